// The SQL log of --log-sql: every statement the table module receives, one per line, exactly as
// the client sent it.

#include "SiteClient.h"
#include "support/FileBytes.h"
#include "support/TestSite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvex::test {
namespace {

namespace fs = std::filesystem;

// Each test gets its own empty temporary folder, which is removed again afterwards.
class SqlLogTest : public ::testing::Test
{
protected:
  SqlLogTest()
  {
    std::string pattern = (fs::temp_directory_path() / "orvex-sqllog.XXXXXX").string();
    // mkdtemp replaces the X's of the pattern in place, so the writable buffer is passed and then
    // kept as the folder name.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    folder_ = pattern;
  }
  ~SqlLogTest() override
  {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(folder_, ec);
  }
  fs::path folder_;
};

TEST_F(SqlLogTest, EveryStatementOfTheTableModuleIsAppendedOnItsOwnLine)
{
  const fs::path log = folder_ / "sql.log";
  // This line is written before the server starts and must still be there afterwards, which shows
  // the log is appended to.
  std::ofstream(log, std::ios::binary) << "earlier run\n";
  struct Call
  {
    const char* action;
    std::string query;
    std::string table; // empty: the action takes none
  };
  const std::vector<Call> calls = {
      {"select", "SELECT gr_id FROM groups\r\nWHERE gr_name = 'a\\nb'", ""},
      {"executeupdate", "UPDATE groups SET gr_description = 'x\ny' WHERE 1 = 0", ""},
      {"querytable", "SELECT * FROM groups", "groups"},
      {"tablequerysql", "SELECT no_id FROM nodes WHERE no_id = 1", ""},
      // A statement that fails is logged as well; texts keep their ISO-8859-15 bytes.
      {"select", "SELECT * FROM ei_ole WHERE a = '\xe4\r'", ""},
      // The write-back actions carry documents, no statements.
      {"tableinsert", "<insert/>", "groups"},
      {"tableupdate", "<update/>", "groups"},
  };
  {
    // The inner block stops the site before the log file is read.
    TestSite site(true, log.string());
    SiteClient client(site.BaseUrl());
    ASSERT_TRUE(client.Login("admin", "admin"));
    for (const Call& call : calls) {
      std::vector<SiteClient::Part> parts = {{"query", call.query, ""}};
      if (!call.table.empty()) parts.push_back({"table", call.table, ""});
      EXPECT_EQ(client.Post("table", call.action, parts).Status, 200) << call.action;
    }
  }
  // Each CR and LF is written as an escaped \r or \n and each backslash is doubled, so every
  // statement stays on one line. The failing select is logged too, with its byte \xe4 kept raw.
  // The tableinsert and tableupdate calls add no lines.
  EXPECT_EQ(FileBytes(log), "earlier run\n"
                            "SELECT gr_id FROM groups\\r\\nWHERE gr_name = 'a\\\\nb'\n"
                            "UPDATE groups SET gr_description = 'x\\ny' WHERE 1 = 0\n"
                            "SELECT * FROM groups\n"
                            "SELECT no_id FROM nodes WHERE no_id = 1\n"
                            "SELECT * FROM ei_ole WHERE a = '\xe4\\r'\n");
}

TEST_F(SqlLogTest, ALogThatCannotBeOpenedStopsTheServerFromStarting)
{
  // The missing subfolder makes the log path impossible to open, and TestSite reports this as a
  // runtime_error.
  EXPECT_THROW(TestSite(true, (folder_ / "missing" / "sql.log").string()), std::runtime_error);
}

} // namespace
} // namespace orvex::test
