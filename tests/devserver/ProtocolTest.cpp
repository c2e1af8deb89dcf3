// The client's request engine against the real server: every server operation round-trips,
// sessions are renewed after they expire, and refusals reach LastError.

#include "support/FileBytes.h"
#include "support/SiteEngineTest.h"

#include "protocol/TSiteManager.h"
#include "protocol/TSiteResultSet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace orvex::test {
namespace {

namespace fs = std::filesystem;

// Runs on SiteEngineTest's engine, site and local folder, and every test starts already signed in.
class ProtocolTest : public SiteEngineTest
{
protected:
  void SetUp() override { ASSERT_TRUE(engine.Login()) << engine.LastError(); }
};

TEST_F(ProtocolTest, FileOperationsRoundTrip)
{
  std::vector<std::string> list;
  // Template folders come back without the trailing "/" that the raw listing shows. The file
  // folder lists keep it.
  ASSERT_TRUE(engine.ListTemplates(&list)) << engine.LastError();
  EXPECT_EQ(list, (std::vector<std::string>{"en", "fi"}));
  ASSERT_TRUE(engine.ListFileFolders(&list));
  EXPECT_EQ(list, (std::vector<std::string>{"asiakkaat/", "hinnasto/"}));
  ASSERT_TRUE(engine.ListAllFolders(&list));
  EXPECT_EQ(list, (std::vector<std::string>{"images/", "images/tuotteet/", "tiedostot/"}));

  // The folder with a blank and "&" is encoded by the engine and decoded by the server.
  ASSERT_TRUE(engine.MakeDir("my files/a&b/")) << engine.LastError();
  // The explicit length of 42 keeps the NUL and the bytes after it. The 200000 added bytes give a
  // body of 200042 bytes.
  std::string bytes("line 1\r\n\0\xff\xe4 --Oyvpyc_OSAM_Lkyqxwv_Jjjulpow\r\n", 42);
  bytes += std::string(200000, 'z');
  {
    // Binary mode keeps CR LF untranslated. The stream is closed at the end of the block, before
    // the upload reads the file.
    std::ofstream(local / "upload.bin", std::ios::binary) << bytes;
  }
  // The remote name holds a blank, and it must come back unchanged in the listing and the download
  // below.
  ASSERT_TRUE(engine.UploadFile((local / "upload.bin").string(), "kuva 1.bin", "my files/a&b/"))
      << engine.LastError();
  EXPECT_EQ(FileBytes(fs::path(site.Root()) / "my files/a&b/kuva 1.bin"), bytes);
  ASSERT_TRUE(engine.ListFiles("my files/a&b/", false, &list));
  EXPECT_EQ(list, (std::vector<std::string>{"kuva 1.bin"}));
  ASSERT_TRUE(engine.DownloadFile((local / "back.bin").string(), "kuva 1.bin", "my files/a&b/"))
      << engine.LastError();
  EXPECT_EQ(FileBytes(local / "back.bin"), bytes);

  ASSERT_TRUE(engine.DeleteFile("kuva 1.bin", "my files/a&b/")) << engine.LastError();
  // After the delete, the download fails with return code 2, the same code the server uses for any
  // refusal.
  EXPECT_FALSE(engine.DownloadFile((local / "gone.bin").string(), "kuva 1.bin", "my files/a&b/"));
  EXPECT_EQ(engine.ReturnCode(), 2);
  ASSERT_TRUE(engine.RemoveDir("my files/a&b/")) << engine.LastError();
  EXPECT_FALSE(fs::exists(fs::path(site.Root()) / "my files/a&b"));
}

TEST_F(ProtocolTest, ContentAndTableOperationsRoundTrip)
{
  // The content tab doubles single quotes before sending; the stored text has them single.
  ASSERT_TRUE(engine.UpdateContent(2, 7, "<p>Tuote''n \xe4</p>\r\n", "fi")) << engine.LastError();
  std::string text;
  ASSERT_TRUE(engine.GetContent(2, 7, text, "fi")) << engine.LastError();
  EXPECT_EQ(text, "<p>Tuote'n \xe4</p>\r\n");
  // A content id with nothing stored still succeeds, with empty text.
  ASSERT_TRUE(engine.GetContent(2, 99, text, "fi"));
  EXPECT_EQ(text, "");

  int count = -1;
  // The label uses a double-quoted literal with doubled quotes, and the date uses dots. The select
  // below reads the label back with single quote marks and the date in dash-and-colon form. count
  // receives the number of changed rows.
  ASSERT_TRUE(engine.ExecuteUpdate("UPDATE nodes SET no_label=\"Uusi \"\"nimi\"\"\", "
                                   "no_publishdate='2004.05.17 13.45.00' WHERE no_id=2",
                                   count))
      << engine.LastError();
  EXPECT_EQ(count, 1);
  std::unique_ptr<TSiteResultSet> result;
  ASSERT_TRUE(engine.Select("SELECT * FROM nodes WHERE no_id=2", result)) << engine.LastError();
  ASSERT_TRUE(result && result->Next());
  // Field names are matched without regard to case.
  EXPECT_EQ(result->FieldValue("NO_LABEL"), "Uusi \"nimi\"");
  EXPECT_EQ(result->FieldValue("no_publishdate"), "2004-05-17 13:45:00");
  EXPECT_FALSE(result->Next());

  ASSERT_TRUE(engine.GetGroupRights(2, result)) << engine.LastError();
  // Locate moves to the row whose groupid is "toimitus" before its fields are read.
  ASSERT_TRUE(result->Locate("groupid", "toimitus"));
  EXPECT_EQ(result->FieldValue("node"), "1");
  EXPECT_EQ(result->FieldValue("rights"), "15");

  std::string document;
  ASSERT_TRUE(engine.QueryTable("SELECT * FROM groups", "groups", document)) << engine.LastError();
  // The table document carries a version attribute, and the key attribute marks key fields.
  EXPECT_NE(document.find("version=\"1.1\""), std::string::npos);
  ASSERT_TRUE(engine.TableQuerySql("SELECT gr_id FROM groups", document));
  EXPECT_NE(document.find("key=\"1\""), std::string::npos);

  const std::string xml = "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>";
  ASSERT_TRUE(engine.TableInsert(xml + "<insert><keys><gr_id value=\"1\"/></keys><values><gr_id>"
                                       "uusi</gr_id><gr_name>Uusi</gr_name></values></insert>",
                                 "groups", document))
      << engine.LastError();
  EXPECT_NE(document.find(">uusi<"), std::string::npos);
  // The update succeeds because the original gr_name still matches the stored row.
  ASSERT_TRUE(engine.TableUpdate(xml + "<update><keys><gr_id value=\"0\">uusi</gr_id></keys>"
                                       "<original><gr_name>Uusi</gr_name></original><values>"
                                       "<gr_name>Toinen</gr_name></values></update>",
                                 "groups", document))
      << engine.LastError();
  EXPECT_EQ(site.Query("SELECT gr_name FROM groups WHERE gr_id='uusi'")[0][0], "Toinen");
  // The row changed meanwhile: the stale original is refused with 401.
  EXPECT_FALSE(engine.TableUpdate(xml + "<update><keys><gr_id value=\"0\">uusi</gr_id></keys>"
                                        "<original><gr_name>Uusi</gr_name></original><values>"
                                        "<gr_name>Kolmas</gr_name></values></update>",
                                  "groups", document));
  EXPECT_EQ(engine.ReturnCode(), 401);
  // A key that matches no row is refused with 400.
  EXPECT_FALSE(engine.TableUpdate(xml + "<update><keys><gr_id value=\"0\">ei</gr_id></keys>"
                                        "<values><gr_name>x</gr_name></values></update>",
                                  "groups", document));
  EXPECT_EQ(engine.ReturnCode(), 400);

  EXPECT_FALSE(engine.ExecuteUpdate("UPDATE nosuchtable SET x = 1", count));
  // A failed statement reports its error text after the prefix "1: java.sql.SQLException: ".
  EXPECT_EQ(engine.LastError().rfind("1: java.sql.SQLException: ", 0), 0u) << engine.LastError();
}

TEST_F(ProtocolTest, ExpiredSessionIsRenewedByTheEngine)
{
  const std::string first = engine.SessionId();
  site.ExpireSessions();
  // A POST answered with 100 logs in again and is repeated once.
  std::unique_ptr<TSiteResultSet> result;
  // Select is a POST, so it is repeated after the engine signs in again, and that gives a new
  // session id.
  ASSERT_TRUE(engine.Select("SELECT gr_id FROM groups", result)) << engine.LastError();
  EXPECT_NE(engine.SessionId(), first);

  // A GET renews only while the session is active for the host.
  site.ExpireSessions();
  std::string text;
  // While inactive, a GET that gets 100 fails and reports that code. Once active again, the same
  // call renews the session and succeeds.
  engine.SetSessionActive(false);
  EXPECT_FALSE(engine.GetContent(2, 1, text, "fi"));
  EXPECT_EQ(engine.ReturnCode(), 100);
  engine.SetSessionActive(true);
  EXPECT_TRUE(engine.GetContent(2, 1, text, "fi")) << engine.LastError();
  EXPECT_NE(text.find("<h1>"), std::string::npos);
}

TEST_F(ProtocolTest, LoginRefusalsReachLastError)
{
  // A second manager with a wrong password shows that the server's refusal message reaches
  // LastError.
  TSiteManager other;
  other.InitSSL();
  other.SetHost(site.BaseUrl());
  other.SetUserName("editor");
  other.SetPassword("wrong");
  EXPECT_FALSE(other.Login());
  EXPECT_EQ(other.ReturnCode(), 2);
  EXPECT_NE(other.LastError().find("salasana"), std::string::npos) << other.LastError();
  // A password with "&" and blanks travels form-encoded.
  site.Exec("UPDATE user SET password = '" + TSiteManager::PasswordHash("editor", "a&b c") +
            "', count = 0 WHERE username = 'editor'");
  other.SetPassword("a&b c");
  EXPECT_TRUE(other.Login()) << other.LastError();
}

} // namespace
} // namespace orvex::test
