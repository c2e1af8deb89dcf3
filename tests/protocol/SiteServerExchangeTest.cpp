#include "TestSite.h"
#include "protocol/TSiteManager.h"
#include "protocol/TSiteResultSet.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace orvex {
namespace {

// The engine against the real development server: what the scripted cases check byte for byte
// must also be what the server understands.
class SiteServerExchangeTest : public ::testing::Test
{
protected:
  SiteServerExchangeTest()
  {
    engine_.SetHost(site_.BaseUrl());
    engine_.SetUserName("admin");
    engine_.SetPassword("admin");
    engine_.SetClientName("Orvex Manager");
    engine_.SetClientVersion("3.12.1.4");
    engine_.InitSSL();
    local_ = std::filesystem::path(site_.Root()).parent_path() /
             (std::filesystem::path(site_.Root()).filename().string() + "-local");
    std::filesystem::create_directories(local_);
  }
  ~SiteServerExchangeTest() override { std::filesystem::remove_all(local_); }

  static std::string Contents(const std::filesystem::path& path)
  {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  test::TestSite site_;
  TSiteManager engine_;
  std::filesystem::path local_;
};

TEST_F(SiteServerExchangeTest, FilesMakeTheRoundTripUnderNamesThatNeedEncoding)
{
  ASSERT_TRUE(engine_.Login()) << engine_.LastError();
  const std::string folder = "WEB-INF/files/my files/a&b/";
  const std::string name = "a b&c=\xE4.bin";
  ASSERT_TRUE(engine_.MakeDir(folder)) << engine_.LastError();

  std::string bytes;
  for (int i = 0; i < 300000; ++i)
    bytes += static_cast<char>((i * 31) & 0xFF);
  const auto source = local_ / "lähde.bin";
  std::ofstream(source, std::ios::binary) << bytes;
  ASSERT_TRUE(engine_.UploadFile(source.string(), name, folder)) << engine_.LastError();

  std::vector<std::string> list;
  ASSERT_TRUE(engine_.ListFiles(folder, false, &list)) << engine_.LastError();
  EXPECT_EQ(list, std::vector<std::string>{name});

  const auto copy = local_ / "kopio.bin";
  ASSERT_TRUE(engine_.DownloadFile(copy.string(), name, folder)) << engine_.LastError();
  EXPECT_TRUE(Contents(copy) == bytes);

  ASSERT_TRUE(engine_.DeleteFile(name, folder)) << engine_.LastError();
  ASSERT_TRUE(engine_.ListFiles(folder, false, &list));
  EXPECT_TRUE(list.empty());
  EXPECT_TRUE(engine_.RemoveDir(folder)) << engine_.LastError();

  // A file the server does not have leaves the local copy as it was.
  EXPECT_FALSE(engine_.DownloadFile(copy.string(), name, folder));
  EXPECT_TRUE(Contents(copy) == bytes);

  ASSERT_TRUE(engine_.ListTemplates(&list)) << engine_.LastError();
  std::sort(list.begin(), list.end());
  EXPECT_EQ(list, (std::vector<std::string>{"en", "fi"}));
}

TEST_F(SiteServerExchangeTest, TableAndContentCallsRenewAnExpiredSession)
{
  ASSERT_TRUE(engine_.Login()) << engine_.LastError();
  std::unique_ptr<TSiteResultSet> rows;
  ASSERT_TRUE(
      engine_.Select("SELECT no_id, no_name FROM nodes WHERE no_lang='fi' ORDER BY no_id", rows))
      << engine_.LastError();
  ASSERT_TRUE(rows->Next());
  const std::string node = rows->FieldValue("no_id");

  site_.ExpireSessions();
  int count = 0;
  ASSERT_TRUE(
      engine_.ExecuteUpdate("UPDATE nodes SET no_name='Uusi ''nimi''' WHERE no_id=" + node, count))
      << engine_.LastError();
  EXPECT_EQ(count, 1);
  EXPECT_EQ(site_.Query("SELECT no_name FROM nodes WHERE no_id=" + node)[0][0], "Uusi 'nimi'");

  // GET requests renew the session too, as every successful login makes it active.
  site_.ExpireSessions();
  const std::string content = "<p>\xC4ly &amp; ''lainaus''</p>\r\n";
  ASSERT_TRUE(engine_.UpdateContent(std::stoi(node), 7, content, "fi")) << engine_.LastError();
  site_.ExpireSessions();
  std::string text;
  ASSERT_TRUE(engine_.GetContent(std::stoi(node), 7, text, "fi")) << engine_.LastError();
  EXPECT_EQ(text, "<p>\xC4ly &amp; 'lainaus'</p>\r\n");

  EXPECT_FALSE(engine_.Select("SELECT nothing FROM nowhere", rows));
  EXPECT_EQ(rows, nullptr);
  EXPECT_EQ(engine_.LastError().rfind("1: java.sql.SQLException: ", 0), 0u) << engine_.LastError();
}

TEST_F(SiteServerExchangeTest, AWrongPasswordIsRefusedWithTheServersText)
{
  engine_.SetPassword("väärä&salasana");
  EXPECT_FALSE(engine_.Login());
  EXPECT_FALSE(engine_.Connected());
  EXPECT_NE(engine_.ReturnCode(), 101);
  EXPECT_NE(engine_.ErrorText(), "");
  EXPECT_EQ(engine_.SessionId(), "");
}

} // namespace
} // namespace orvex
