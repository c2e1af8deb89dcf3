// Module "file": listing, upload (with the client's multipart body), download, delete, mkdir and
// rmdir, with every path kept inside the site root.

#include "SiteClient.h"
#include "support/FileBytes.h"
#include "support/TestSite.h"

#include "devserver/SiteServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace orvex::test {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh TestSite and a client bound to it, and SetUp signs in as admin, so every
// request below already carries a live session.
class FileTest : public ::testing::Test
{
protected:
  void SetUp() override { ASSERT_TRUE(client.Login("admin", "admin")); }

  // Builds the list query with each flag spelled "true" or "false". The path is appended as given,
  // without encoding. EXPECT rather than ASSERT lets the body come back even on a refusal, so the
  // caller's comparison fails too and shows the message.
  std::string List(const std::string& path, bool recursive, bool files, bool dirs)
  {
    // The lambda returns a string literal, so the concatenations below start from the std::string
    // path pieces.
    const auto word = [](bool b) { return b ? "true" : "false"; };
    const SiteAnswer answer = client.Get("file", "list",
                                         "&path=" + path + "&recursive=" + word(recursive) +
                                             "&files=" + word(files) + "&dirs=" + word(dirs));
    EXPECT_EQ(answer.Code, 0) << path << ": " << answer.Body;
    return answer.Body;
  }
  // Sends the three parts the server needs: the stored name, the target folder and the bytes. The
  // file part carries a Windows-style client path as its own filename. The tests below find the
  // stored file under the filename part, not under that client path.
  SiteAnswer Upload(const std::string& name, const std::string& folder, const std::string& bytes)
  {
    return client.Post("file", "upload",
                       {{"filename", name, ""},
                        {"path", folder, ""},
                        {"file", bytes, "C:\\Omat tiedostot\\" + name}});
  }

  // The site is declared before the client, so it is constructed first, and client can take its
  // BaseUrl in the member initializer.
  TestSite site;
  SiteClient client{site.BaseUrl()};
};

// Every listing names one entry per line, with CR LF after each entry including the last. Folders
// end with "/", and recursive listings give paths relative to the listed folder.
TEST_F(FileTest, ListingsFollowTheirFlagsAndKeepTheClosedTreeOutOfTheRoot)
{
  EXPECT_EQ(List("WEB-INF/templates/", false, false, true), "en/\r\nfi/\r\n");
  EXPECT_EQ(List("WEB-INF/files/", true, false, true), "asiakkaat/\r\nhinnasto/\r\n");
  EXPECT_EQ(List("WEB-INF/templates/fi/htmlkatkelmat/", false, true, false),
            "erotin.html\r\nhuomio.html\r\ntaulukko.html\r\nyhteystiedot.html\r\n");
  // The root lists the public tree only; its folders are what the client offers as public ones.
  EXPECT_EQ(List("/", true, false, true), "images/\r\nimages/tuotteet/\r\ntiedostot/\r\n");
  // An empty path lists the same root as "/", here with files only and without descending.
  EXPECT_EQ(List("", false, true, false), "style.css\r\n");
  // WEB-INF itself lists its folders but never the database.
  const std::string closed = List("WEB-INF/", true, true, true);
  // Inside WEB-INF the recursive listing reaches nested files, and their paths are relative to
  // WEB-INF/.
  EXPECT_NE(closed.find("files/hinnasto/hinnasto.txt\r\n"), std::string::npos) << closed;
  EXPECT_EQ(closed.find("site.db"), std::string::npos) << closed;
  // A missing folder is a refusal with code 2, not an empty listing. This holds even with the
  // files and dirs flags left out.
  EXPECT_EQ(client.Get("file", "list", "&path=nothing/&recursive=false").Code, 2);
}

TEST_F(FileTest, UploadStoresTheBytesAndRecordsThemInTheNodesFileRow)
{
  // Two rows share the name but differ in folder, so the upload must pick its row by folder as
  // well as by name.
  site.Exec("INSERT INTO nodefiles (nf_id, nf_filename, nf_serverpath) VALUES "
            "(5, 'raportti.bin', 'WEB-INF/files/raportit/'), (6, 'raportti.bin', 'images/')");
  // The explicit length of 20 keeps the NUL and everything after it. The head mixes CR LF, a line
  // that starts like a multipart delimiter, and high bytes. Since 7 is odd, i * 7 modulo 256
  // cycles through all 256 byte values, so the body has 5020 bytes in all.
  std::string bytes("\0\r\n--Oyvpyc_OSAM\r\n\xff\xe4", 20);
  for (int i = 0; i < 5000; ++i)
    bytes += static_cast<char>(i * 7);
  // The folder is created when missing.
  const SiteAnswer answer = Upload("raportti.bin", "WEB-INF/files/raportit/", bytes);
  // ASSERT stops the test here, so the file and row checks never run after a failed upload.
  ASSERT_EQ(answer.Code, 0) << answer.Body;
  EXPECT_EQ(FileBytes(fs::path(site.Root()) / "WEB-INF/files/raportit/raportti.bin"), bytes);
  const auto rows = site.Query("SELECT nf_id, nf_filesize, nf_actualfilename, nf_fileuploaded "
                               "FROM nodefiles WHERE nf_filename = 'raportti.bin' ORDER BY nf_id");
  ASSERT_EQ(rows.size(), 2u);
  // The size is stored as decimal text of the byte count, here "5020".
  EXPECT_EQ(rows[0][1], std::to_string(bytes.size()));
  EXPECT_EQ(rows[0][2], "WEB-INF/files/raportit/raportti.bin");
  // Nineteen characters is the length of the timestamp form given in the comment.
  EXPECT_EQ(rows[0][3].size(), 19u) << rows[0][3]; // yyyy-mm-dd hh:mm:ss
  EXPECT_EQ(rows[1][1], ""); // the same name in another folder is another file

  // A second upload replaces the file; download gives back exactly the bytes.
  ASSERT_EQ(Upload("raportti.bin", "WEB-INF/files/raportit/", "short").Code, 0);
  // The second upload replaced the 5020 bytes with 5 bytes. The size check below shows row 5
  // updated to "5" rather than a new row being added.
  const SiteAnswer download =
      client.Get("file", "download", "&filename=raportti.bin&path=WEB-INF/files/raportit/");
  EXPECT_EQ(download.Code, 0);
  EXPECT_EQ(download.Body, "short");
  EXPECT_EQ(site.Query("SELECT nf_filesize FROM nodefiles WHERE nf_id = 5")[0][0], "5");
}

TEST_F(FileTest, PercentEncodedFoldersAndNamesAreDecoded)
{
  // %20 decodes to a blank and %26 to "&", so the server creates the nested folder "my files/a&b".
  ASSERT_EQ(client.Get("file", "mkdir", "&path=my%20files/a%26b/").Code, 0);
  EXPECT_TRUE(fs::is_directory(fs::path(site.Root()) / "my files/a&b"));
  // In the multipart body, the name and folder travel as raw part data, so no encoding is applied
  // to them.
  ASSERT_EQ(Upload("a+b c.txt", "my files/a&b/", "x").Code, 0);
  // %2B decodes to "+", so the name matches the stored "a+b c.txt".
  EXPECT_EQ(client.Get("file", "download", "&filename=a%2Bb%20c.txt&path=my%20files/a%26b/").Body,
            "x");
  // A name sent without encoding keeps its "+".
  EXPECT_EQ(client.Get("file", "download", "&filename=a+b%20c.txt&path=my%20files/a%26b/").Body,
            "x");
}

// Walks one folder through its whole life: create, fill, refused removal while not empty, file
// delete, repeated delete, then removal.
TEST_F(FileTest, DeleteMkdirAndRmdirActOnTheNamedEntries)
{
  const fs::path root = site.Root();
  ASSERT_EQ(client.Get("file", "mkdir", "&path=uusi/alikansio/").Code, 0);
  ASSERT_EQ(Upload("a.txt", "uusi/alikansio/", "a").Code, 0);
  const SiteAnswer notEmpty = client.Get("file", "rmdir", "&path=uusi/alikansio/");
  // Removing a folder that still holds a file is refused with 2, and the file is left in place.
  EXPECT_EQ(notEmpty.Code, 2);
  EXPECT_TRUE(fs::exists(root / "uusi/alikansio/a.txt"));
  ASSERT_EQ(client.Get("file", "delete", "&filename=a.txt&path=uusi/alikansio/").Code, 0);
  EXPECT_FALSE(fs::exists(root / "uusi/alikansio/a.txt"));
  // Deleting a file that is already gone is a refusal, not a silent success.
  EXPECT_EQ(client.Get("file", "delete", "&filename=a.txt&path=uusi/alikansio/").Code, 2);
  ASSERT_EQ(client.Get("file", "rmdir", "&path=uusi/alikansio/").Code, 0);
  EXPECT_FALSE(fs::exists(root / "uusi/alikansio"));
  // The site's own folders stay.
  EXPECT_EQ(client.Get("file", "rmdir", "&path=/").Code, 2);
  EXPECT_EQ(client.Get("file", "rmdir", "&path=WEB-INF/templates/").Code, 2);
}

TEST_F(FileTest, PathsOutsideTheSiteRootAreRefusedAndTouchNothing)
{
  // The victim file sits beside the site root, one level up, where any "../" that got through
  // would reach it.
  const fs::path outside = fs::path(site.Root()).parent_path() / "orvex-outside.txt";
  {
    // The temporary stream is destroyed at the end of its statement, so "keep" is flushed to disk
    // before the first request.
    std::ofstream(outside) << "keep";
  }
  // The cases cover plain, nested and percent-encoded "..", absolute paths, ".." as a file name,
  // the database and its WAL file, a backslash (%5C) in a name or folder, and a NUL byte (%00)
  // inside a name.
  const std::vector<std::pair<std::string, std::string>> gets = {
      {"download", "&filename=orvex-outside.txt&path=../"},
      {"download", "&filename=orvex-outside.txt&path=images/../../"},
      {"download", "&filename=orvex-outside.txt&path=%2E%2E%2F"},
      {"download", "&filename=passwd&path=/etc/"},
      {"download", "&filename=..&path=images/"},
      {"download", "&filename=site.db&path=WEB-INF/"},
      {"download", "&filename=a%5Cb&path=images/"},
      {"delete", "&filename=orvex-outside.txt&path=../"},
      {"delete", "&filename=logo.png&path=images%5C"},
      {"delete", "&filename=logo.png%00.txt&path=images/"},
      {"delete", "&filename=site.db-wal&path=WEB-INF/"},
      {"mkdir", "&path=../orvex-new/"},
      {"rmdir", "&path=/tmp/"},
      {"list", "&path=../&recursive=true"},
  };
  for (const auto& [action, query] : gets) {
    const SiteAnswer answer = client.Get("file", action, query);
    EXPECT_EQ(answer.Code, 2) << action << query;
    // A refusal must also explain itself with a non-empty body.
    EXPECT_FALSE(answer.Body.empty()) << action << query;
  }
  // With the same name, an upload to "../" that got through would overwrite "keep".
  const SiteAnswer upload = Upload("orvex-outside.txt", "../", "overwritten");
  EXPECT_EQ(upload.Code, 2);
  EXPECT_EQ(FileBytes(outside), "keep");
  // This checks that the refused mkdir case created nothing.
  EXPECT_FALSE(fs::exists(fs::path(site.Root()).parent_path() / "orvex-new"));
  // This checks that the backslash-folder and NUL-name delete cases left logo.png in place.
  EXPECT_TRUE(fs::exists(fs::path(site.Root()) / "images/logo.png"));
  fs::remove(outside);
}

TEST_F(FileTest, IncompleteUploadsAreRefused)
{
  // The cases are a missing file part, a missing filename part, and an empty filename with
  // everything else present.
  const std::vector<std::vector<SiteClient::Part>> cases = {
      {{"filename", "a.txt", ""}, {"path", "images/", ""}},
      {{"path", "images/", ""}, {"file", "x", "a.txt"}},
      {{"filename", "", ""}, {"path", "images/", ""}, {"file", "x", "a.txt"}},
  };
  for (const auto& parts : cases)
    EXPECT_EQ(client.Post("file", "upload", parts).Code, 2);
  // Cutting 40 bytes off the end loses the closing delimiter. The content type still names the
  // client's boundary, so only the truncated body can be at fault.
  const std::string broken = SiteClient::Multipart({{"filename", "a.txt", ""}});
  const SiteAnswer answer =
      client.PostRaw("/manager?module=file&action=upload", broken.substr(0, broken.size() - 40),
                     std::string("multipart/form-data; boundary=") + SiteClient::Boundary());
  EXPECT_EQ(answer.Code, 2);
  // The refusal message names the multipart reading as the cause.
  EXPECT_NE(answer.Body.find("multipart"), std::string::npos) << answer.Body;
}

TEST(FileLimits, UploadsAboveTheLimitAreRefusedWithAMessage)
{
  // The same server with a small limit: what is refused at 64 MiB is refused here at 1 KiB.
  TestSite prepared(false);
  // This row is the account the test signs in with below, as both name and password.
  prepared.Exec("INSERT INTO user (username, password, role) VALUES ('editor', "
                "'DB2932B7968FA213E32645B8BDE9C182', 1)");
  devserver::SiteServerOptions options;
  options.Root = prepared.Root();
  // The limit is inclusive: exactly 1024 bytes is stored, and 1025 is refused.
  options.MaxUploadBytes = 1024;
  devserver::SiteServer server(options);
  std::string error;
  ASSERT_TRUE(server.Open(error)) << error;
  server.Start();
  SiteClient client(server.BaseUrl());
  ASSERT_TRUE(client.Login("editor", "editor"));
  // Every call writes the same name in images/, so a refused upload that went through anyway would
  // change the stored size.
  const auto upload = [&](std::size_t size) {
    return client.Post("file", "upload",
                       {{"filename", "big.bin", ""},
                        {"path", "images/", ""},
                        {"file", std::string(size, 'x'), "big.bin"}});
  };
  EXPECT_EQ(upload(1024).Code, 0);
  const SiteAnswer justOver = upload(1025);
  EXPECT_EQ(justOver.Code, 2);
  // The refusal message states the limit in MiB.
  EXPECT_NE(justOver.Body.find("MiB"), std::string::npos) << justOver.Body;
  // At 3 * 1024 * 1024 = 3145728 bytes, the answer is still HTTP 200. The refusal comes as return
  // code 2, not as an HTTP error.
  const SiteAnswer huge = upload(3 * 1024 * 1024); // beyond the body limit itself
  EXPECT_EQ(huge.Status, 200);
  EXPECT_EQ(huge.Code, 2);
  // Still 1024 bytes means neither refused upload replaced the first one.
  EXPECT_EQ(fs::file_size(fs::path(prepared.Root()) / "images/big.bin"), 1024u);
  server.Stop();
}

} // namespace
} // namespace orvex::test
