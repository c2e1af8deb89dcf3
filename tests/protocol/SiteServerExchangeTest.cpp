/*
 * Runs the engine against a live development server through the SiteEngineTest fixture, whose
 * engine, site and local members these tests use. One test takes a file through upload, listing,
 * download and delete under a folder and name that need percent-encoding. Another expires the
 * server's sessions before table and content calls, which must still succeed. The last checks that
 * a wrong password leaves the engine disconnected with the server's error text.
 */
#include "protocol/TSiteManager.h"
#include "protocol/TSiteResultSet.h"
#include "support/FileBytes.h"
#include "support/SiteEngineTest.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace orvex {
namespace {

// The engine against the real development server: what the scripted cases check byte for byte
// must also be what the server understands.
class SiteServerExchangeTest : public test::SiteEngineTest
{
};

TEST_F(SiteServerExchangeTest, FilesMakeTheRoundTripUnderNamesThatNeedEncoding)
{
  ASSERT_TRUE(engine.Login()) << engine.LastError();
  // The space, the ampersand and the single Latin-1 byte \xE4 all have to be encoded in the query
  // string.
  const std::string folder = "WEB-INF/files/my files/a&b/";
  const std::string name = "a b&c=\xE4.bin";
  ASSERT_TRUE(engine.MakeDir(folder)) << engine.LastError();

  std::string bytes;
  // 300000 bytes cycling through all 256 values, so a transfer that altered line endings or
  // stopped at a NUL would not compare equal.
  for (int i = 0; i < 300000; ++i)
    bytes += static_cast<char>((i * 31) & 0xFF);
  const auto source = local / "lähde.bin";
  std::ofstream(source, std::ios::binary) << bytes;
  ASSERT_TRUE(engine.UploadFile(source.string(), name, folder)) << engine.LastError();

  std::vector<std::string> list;
  ASSERT_TRUE(engine.ListFiles(folder, false, &list)) << engine.LastError();
  EXPECT_EQ(list, std::vector<std::string>{name});

  const auto copy = local / "kopio.bin";
  ASSERT_TRUE(engine.DownloadFile(copy.string(), name, folder)) << engine.LastError();
  EXPECT_TRUE(test::FileBytes(copy) == bytes);

  ASSERT_TRUE(engine.DeleteFile(name, folder)) << engine.LastError();
  ASSERT_TRUE(engine.ListFiles(folder, false, &list));
  EXPECT_TRUE(list.empty());
  EXPECT_TRUE(engine.RemoveDir(folder)) << engine.LastError();

  // A file the server does not have leaves the local copy as it was.
  EXPECT_FALSE(engine.DownloadFile(copy.string(), name, folder));
  // The failed download must not have truncated or replaced the copy written earlier.
  EXPECT_TRUE(test::FileBytes(copy) == bytes);

  ASSERT_TRUE(engine.ListTemplates(&list)) << engine.LastError();
  std::sort(list.begin(), list.end());
  // The listing is sorted because the test does not rely on the server's order.
  EXPECT_EQ(list, (std::vector<std::string>{"en", "fi"}));
}

TEST_F(SiteServerExchangeTest, TableAndContentCallsRenewAnExpiredSession)
{
  ASSERT_TRUE(engine.Login()) << engine.LastError();
  std::unique_ptr<TSiteResultSet> rows;
  ASSERT_TRUE(
      engine.Select("SELECT no_id, no_name FROM nodes WHERE no_lang='fi' ORDER BY no_id", rows))
      << engine.LastError();
  ASSERT_TRUE(rows->Next());
  const std::string node = rows->FieldValue("no_id");

  // With every session expired, each following call has to renew the session itself for its
  // assertion to pass.
  site.ExpireSessions();
  int count = 0;
  // The doubled quotes are SQL escapes, so the stored name holds single quotes.
  ASSERT_TRUE(
      engine.ExecuteUpdate("UPDATE nodes SET no_name='Uusi ''nimi''' WHERE no_id=" + node, count))
      << engine.LastError();
  EXPECT_EQ(count, 1);
  EXPECT_EQ(site.Query("SELECT no_name FROM nodes WHERE no_id=" + node)[0][0], "Uusi 'nimi'");

  // GET requests renew the session too, as every successful login makes it active.
  site.ExpireSessions();
  const std::string content = "<p>\xC4ly &amp; ''lainaus''</p>\r\n";
  ASSERT_TRUE(engine.UpdateContent(std::stoi(node), 7, content, "fi")) << engine.LastError();
  site.ExpireSessions();
  std::string text;
  ASSERT_TRUE(engine.GetContent(std::stoi(node), 7, text, "fi")) << engine.LastError();
  // The content went up with doubled quotes and comes back with single ones, so the server
  // unescapes them on the way in.
  EXPECT_EQ(text, "<p>\xC4ly &amp; 'lainaus'</p>\r\n");

  EXPECT_FALSE(engine.Select("SELECT nothing FROM nowhere", rows));
  EXPECT_EQ(rows, nullptr);
  // A server-side SQL failure comes back as code 1 followed by the server's exception text.
  EXPECT_EQ(engine.LastError().rfind("1: java.sql.SQLException: ", 0), 0u) << engine.LastError();
}

TEST_F(SiteServerExchangeTest, AWrongPasswordIsRefusedWithTheServersText)
{
  engine.SetPassword("väärä&salasana");
  EXPECT_FALSE(engine.Login());
  EXPECT_FALSE(engine.Connected());
  // 101 is the code of a successful login, so any other code shows the login was refused.
  EXPECT_NE(engine.ReturnCode(), 101);
  EXPECT_NE(engine.ErrorText(), "");
  EXPECT_EQ(engine.SessionId(), "");
}

} // namespace
} // namespace orvex
