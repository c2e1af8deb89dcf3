/*
 * Tests IniFile against one temporary file per test: reading with trimmed, case-insensitive names
 * and lenient values, writing that changes only the touched lines of an existing file, and the
 * rules for flushing. Writes stay in memory until UpdateFile or the destructor writes the file,
 * and a failed flush leaves the old file as it was. Put and Get move raw bytes so the expectations
 * compare exact text, line endings included.
 */
#include "platform/IniFile.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace orvex {
namespace {

namespace fs = std::filesystem;

class IniFileTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The folder name holds the process id and the test name, so parallel runs and separate tests
    // do not share a folder; anything left by an earlier crashed run is removed first.
    dir_ = fs::temp_directory_path() /
           ("orvex-ini-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "site.ini").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Put(const std::string& text)
  {
    // Binary mode keeps CR LF and a missing final line break exactly as written.
    std::ofstream out(path_, std::ios::binary);
    out << text;
  }
  std::string Get() const
  {
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path dir_;
  std::string path_;
};

// A file written by hand or by another program: mixed-case names, comments,
// blank lines, a line without "=", CR LF endings and no final line break.
const char* const kForeign = "; settings written elsewhere\r\n"
                             "\r\n"
                             "[settings]\r\n"
                             "  LASTUSED = Demo Site \r\n"
                             "# a comment inside\r\n"
                             "helpurl=\"http://help.example/\"\r\n"
                             "garbage line without separator\r\n"
                             "SelWidth=12px\r\n"
                             "\r\n"
                             "; about the site\r\n"
                             "[Demo Site]\r\n"
                             "SiteName=Demo Site\r\n"
                             "UseProxyServer=-3\r\n"
                             "ProxyPort=  8080  \r\n"
                             "Flag=TRUE";

TEST_F(IniFileTest, ReadsValuesOfAForeignFileByTheirRules)
{
  Put(kForeign);
  IniFile ini(path_);
  struct Case
  {
    const char* section;
    const char* key;
    const char* text; // ReadString with default "?"
    int number;       // ReadInteger with default 77
    bool flag;        // ReadBool with default true
  };
  const Case cases[] = {
      {"Settings", "LastUsed", "Demo Site", 77, true},           // case-insensitive, trimmed
      {"SETTINGS", "HelpURL", "http://help.example/", 77, true}, // quotes removed
      {"Settings", "SelWidth", "12px", 77, true},                // not a number: default
      {"demo site", "UseProxyServer", "-3", -3, true},           // any non-zero is true
      {"Demo Site", "ProxyPort", "8080", 8080, true},            // spaces around a number
      {"Demo Site", "Flag", "TRUE", 77, true},                   // text is not a boolean
      {"Demo Site", "Missing", "?", 77, true},                   // missing key: defaults
      {"Nowhere", "SiteName", "?", 77, true},                    // missing section
      {"Settings", "garbage line without separator", "?", 77, true},
  };
  // Each key is read three ways, so one row fixes how the same text parses as string, integer and
  // boolean; e.g. -3 reads as integer -3 and as true, while 12px fails as an integer and keeps the
  // default 77.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(ini.ReadString(c.section, c.key, "?"), c.text);
    EXPECT_EQ(ini.ReadInteger(c.section, c.key, 77), c.number);
    EXPECT_EQ(ini.ReadBool(c.section, c.key, true), c.flag);
  }
  // With default false, the unparsable SelWidth still gives false, so a value that is not a number
  // falls back to the default rather than counting as true.
  EXPECT_FALSE(ini.ReadBool("Settings", "SelWidth", false));
  // Names are listed as spelt in the file and in file order; the line without '=' is not a key.
  EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"settings", "Demo Site"}));
  EXPECT_EQ(ini.SectionKeys("SETTINGS"),
            (std::vector<std::string>{"LASTUSED", "helpurl", "SelWidth"}));
}

TEST_F(IniFileTest, WritingOneKeyLeavesEveryOtherByteOfAForeignFile)
{
  Put(kForeign);
  struct Case
  {
    const char* section;
    const char* key;
    const char* value;
    std::string expected;
  };
  const std::string text = kForeign;
  // Each expectation is kForeign with one substitution at the first match, so it states exactly
  // which bytes may change.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = text;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  const Case cases[] = {
      // an existing key keeps its spelling and the spacing before its value
      {"SETTINGS", "lastused", "Other", replaced("LASTUSED = Demo Site ", "LASTUSED = Other")},
      // a new key goes after the section's last key, before the comment of the next section
      {"Settings", "HelpOnFloat", "1",
       replaced("SelWidth=12px\r\n", "SelWidth=12px\r\nHelpOnFloat=1\r\n")},
      // a new key at the end of a file without a final line break
      {"demo site", "User", "admin", text + "\r\nUser=admin\r\n"},
      // a new section is appended after a blank line
      {"System", "HtmlEdit", "true", text + "\r\n\r\n[System]\r\nHtmlEdit=true\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // The file is reset for each case, and the inner block ends the IniFile before the file is
    // read back.
    Put(kForeign);
    {
      IniFile ini(path_);
      ini.WriteString(c.section, c.key, c.value);
      ASSERT_TRUE(ini.UpdateFile());
    }
    EXPECT_EQ(Get(), c.expected);
    // A fresh object reads the value back, proving the edit is in the file and not only in the
    // first object's memory.
    IniFile again(path_);
    EXPECT_EQ(again.ReadString(c.section, c.key, "?"), c.value);
  }
}

TEST_F(IniFileTest, EraseSectionRemovesAllItsLinesAndKeepsTheRest)
{
  Put("[A]\nx=1\n; note\n[b]\ny=2\n[B]\nz=3\n[C]\nw=4\n");
  IniFile ini(path_);
  // Erasing B also removes [b], since names match without regard to case; deleting w leaves [C] as
  // an empty header, and the comment before [b] stays with [A].
  ini.EraseSection("B");
  ini.DeleteKey("c", "W");
  ASSERT_TRUE(ini.UpdateFile());
  EXPECT_EQ(Get(), "[A]\nx=1\n; note\n[C]\n");
  EXPECT_FALSE(ini.SectionExists("b"));
  EXPECT_TRUE(ini.SectionExists("c"));
}

TEST_F(IniFileTest, NumbersAndFlagsRoundTripAndWritesWaitForTheFlush)
{
  {
    IniFile ini(path_);
    ini.WriteBool("Settings", "Images", true);
    ini.WriteBool("Settings", "MultiUser", false);
    ini.WriteInteger("Settings", "SelWidth", -216);
    // The line break inside the value is written as two spaces, one per character, so a value
    // cannot split into extra lines.
    ini.WriteString("Settings", "Text", "two\r\nlines");
    EXPECT_TRUE(ini.Modified());
    // Nothing reaches the disk before UpdateFile, while Modified already reports the pending
    // writes.
    EXPECT_FALSE(fs::exists(path_));
    ASSERT_TRUE(ini.UpdateFile());
  }
  EXPECT_EQ(Get(), "[Settings]\nImages=1\nMultiUser=0\nSelWidth=-216\nText=two  lines\n");
  IniFile ini(path_);
  EXPECT_TRUE(ini.ReadBool("settings", "images", false));
  EXPECT_FALSE(ini.ReadBool("settings", "multiuser", true));
  EXPECT_EQ(ini.ReadInteger("settings", "selwidth", 0), -216);
  // "two  lines" is not a number, so the default 5 comes back.
  EXPECT_EQ(ini.ReadInteger("settings", "text", 5), 5);
}

TEST_F(IniFileTest, DestructionFlushesAndAFailedFlushKeepsTheOldFile)
{
  {
    IniFile ini(path_);
    ini.WriteString("S", "k", "v");
  }
  EXPECT_EQ(Get(), "[S]\nk=v\n");

  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  // With the folder read-only the flush fails even though the file itself stays writable, so a
  // flush needs to create a file in the folder, and the old content must survive.
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  IniFile ini(path_);
  ini.WriteString("S", "k", "changed");
  EXPECT_FALSE(ini.UpdateFile());
  // Write permission is restored so TearDown can remove the folder.
  fs::permissions(dir_, fs::perms::owner_all);
  EXPECT_EQ(Get(), "[S]\nk=v\n");
}

TEST_F(IniFileTest, NamesMatchWithoutRegardToCaseForEveryLetter)
{
  Put("[Ääkköset]\nÖljy=1\n[Σελίδα]\nΌνομα=2\n[Сайт]\nИмя=3\n[straße]\nK=4\n");
  struct Case
  {
    const char* section;
    const char* key;
    int value; // 0: no match
  };
  const Case cases[] = {
      {"ÄÄKKÖSET", "öljy", 1},  {"ääkköset", "ÖLJY", 1}, {"ΣΕΛΊΔΑ", "όνομα", 2},
      {"сайт", "ИМЯ", 3},       {"САЙТ", "имя", 3},      {"STRASSE", "k", 0}, // no expansion
      {"STRAßE", "k", 4},       {"aakkoset", "Oljy", 0}, // a letter is not its base letter
      {"Ääkköset ", "Öljy", 1},                          // names are trimmed
  };
  IniFile ini(path_);
  // Each row checks a key lookup and a section lookup; a value of 0 means neither may be found.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(ini.ReadInteger(c.section, c.key, 0), c.value);
    EXPECT_EQ(ini.SectionExists(c.section), c.value != 0);
  }
  // Writing and erasing find the same sections.
  ini.WriteInteger("ääKKÖSET", "ÖLJY", 5);
  ini.EraseSection("сАЙТ");
  ASSERT_TRUE(ini.UpdateFile());
  EXPECT_EQ(Get(), "[Ääkköset]\nÖljy=5\n[Σελίδα]\nΌνομα=2\n[straße]\nK=4\n");
  // Case is folded letter by letter, so capital and small sigma match, but a letter never matches
  // its accented form.
  EXPECT_TRUE(IniFile::SameName("Σ", "σ"));
  EXPECT_FALSE(IniFile::SameName("a", "ä"));
}

TEST_F(IniFileTest, NewFileIsReadableByItsOwnerOnlyAndAnOldOneKeepsItsMode)
{
  struct stat st
  {
  };
  {
    IniFile ini(path_);
    ini.WriteString("S", "ProxyPwd", "0A10B2");
    ASSERT_TRUE(ini.UpdateFile());
  }
  ASSERT_EQ(::stat(path_.c_str(), &st), 0);
  // A new file is created with mode 0600; masking with 07777 compares only the permission bits,
  // not the file type.
  EXPECT_EQ(st.st_mode & 07777, 0600u);

  // After the owner sets 0640, a rewrite must keep 0640 instead of the 0600 given to new files.
  ASSERT_EQ(::chmod(path_.c_str(), 0640), 0);
  {
    IniFile ini(path_);
    ini.WriteString("S", "User", "maija");
    ASSERT_TRUE(ini.UpdateFile());
  }
  ASSERT_EQ(::stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Get(), "[S]\nProxyPwd=0A10B2\nUser=maija\n");
}

TEST_F(IniFileTest, AFileThatCannotBeReadIsReportedAndNeverReplaced)
{
  struct Case
  {
    const char* name;
    std::function<void(const std::string&)> make;
  };
  const Case cases[] = {
      {"a folder", [](const std::string& p) { fs::create_directory(p); }},
      {"a link to itself", [](const std::string& p) { fs::create_symlink("site.ini", p); }},
      {"no read permission",
       [](const std::string& p) {
         std::ofstream(p) << "[S]\nk=v\n";
         fs::permissions(p, fs::perms::owner_write);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Root reads a file whatever its mode.
    if (std::string(c.name) == "no read permission" && ::geteuid() == 0) continue;
    fs::remove_all(path_);
    c.make(path_);
    // symlink_status looks at the path itself, so a link is compared as a link and not by its
    // target.
    const fs::file_status before = fs::symlink_status(path_);
    {
      IniFile ini(path_);
      // The object reports the file unreadable, Reload fails again, reads give defaults, and a
      // write is held but must not be flushed over the path.
      EXPECT_FALSE(ini.Readable());
      EXPECT_FALSE(ini.Reload());
      EXPECT_EQ(ini.ReadString("S", "k", "?"), "?");
      ini.WriteString("S", "k", "new");
      EXPECT_FALSE(ini.UpdateFile());
    } // the destructor's flush must not replace it either
    // The path's type and permissions match the ones taken before, so neither UpdateFile nor the
    // destructor replaced it.
    EXPECT_EQ(fs::symlink_status(path_).type(), before.type());
    EXPECT_EQ(fs::symlink_status(path_).permissions(), before.permissions());
  }
  // A missing file is an empty store, not an unreadable one.
  fs::remove_all(path_);
  IniFile missing(path_);
  EXPECT_TRUE(missing.Readable());
}

} // namespace
} // namespace orvex
