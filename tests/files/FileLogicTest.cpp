// The files tab's rules without a window: the allowed file-name characters, the description
// template, local names that stay in their folder, the statements, and the size and time texts.
#include "files/FileInfoText.h"
#include "files/FileNames.h"
#include "files/FilesSql.h"

#include <gtest/gtest.h>

namespace orvex {
namespace {

// Each expected name has one x per replaced character; the flag says whether any was replaced.
TEST(FileNamesTest, SanitizeReplacesEveryCharacterOutsideTheAllowedSet)
{
  struct Case
  {
    const char* Name;
    const char* Expected;
    bool Replaced;
  };
  const Case cases[] = {
      {"kuva ä.jpg", "kuvaxx.jpg", true},
      {"Raportti_2004-05.PDF", "Raportti_2004-05.PDF", false},
      {"o'brien \"x\".txt", "oxbrienxxxx.txt", true},
      {"../etc/passwd", "..xetcxpasswd", true},
      {"C:\\temp\\a.txt", "Cxxtempxa.txt", true},
      {"€uro.doc", "xuro.doc", true},
      {"𝄞.mid", "x.mid", true}, // one character outside the BMP is one "x"
      {"", "", false},
  };
  for (const Case& c : cases) {
    // Starting from the opposite of the expected flag makes the check fail unless the function
    // writes the flag itself, the empty name included.
    bool replaced = !c.Replaced;
    EXPECT_EQ(file_names::SanitizeFileName(QString::fromUtf8(c.Name), &replaced),
              QString::fromUtf8(c.Expected))
        << c.Name;
    EXPECT_EQ(replaced, c.Replaced) << c.Name;
  }
}

TEST(FileNamesTest, DescriptionTemplateAndLocalNames)
{
  using file_names::DescriptionFromTemplate;
  EXPECT_EQ(DescriptionFromTemplate("Kuva: [nimi]", "talo.jpg"), "Kuva: talo");
  // Only the first [nimi] is replaced; the second stays as text.
  EXPECT_EQ(DescriptionFromTemplate("[nimi] ja [nimi]", "talo.jpg"), "talo ja [nimi]");
  // Only the last extension is cut; a name without a dot is kept whole.
  EXPECT_EQ(DescriptionFromTemplate("[nimi]", "a.jpg.jpg"), "a.jpg");
  EXPECT_EQ(DescriptionFromTemplate("[nimi]", "README"), "README");
  EXPECT_EQ(DescriptionFromTemplate("Liite", "talo.jpg"), "Liite");

  using file_names::LocalName;
  EXPECT_EQ(LocalName("C:\\Omat tiedostot\\logo.png"), "logo.png");
  EXPECT_EQ(LocalName("/home/eeva/kuvat/talo ä.jpg"), "talo ä.jpg");
  // Only the part after the last separator is kept, so leading .. parts are dropped.
  EXPECT_EQ(LocalName("C:\\x\\..\\..\\evil.txt"), "evil.txt");
  // An empty last part, a trailing separator, . or .. give an empty string.
  for (const char* unusable : {"", "C:\\kansio\\", "/tmp/..", "..", ".", "a/./"})
    EXPECT_EQ(LocalName(unusable), QString()) << unusable;

  const QSet<QString> taken = {"/t/kuva.png", "/t/kuva (2).png", "/t/README"};
  EXPECT_EQ(file_names::DistinctPath("/t/", "uusi.png", taken), "/t/uusi.png");
  // kuva.png and kuva (2).png are both taken, so the counter moves on to 3, put before the
  // extension.
  EXPECT_EQ(file_names::DistinctPath("/t/", "kuva.png", taken), "/t/kuva (3).png");
  EXPECT_EQ(file_names::DistinctPath("/t/", "README", taken), "/t/README (2)");
}

TEST(FilesSqlTest, StatementsQuoteTheirValues)
{
  // Empty folder and extension add no condition; the two spaces after SELECT belong to the
  // expected text.
  EXPECT_EQ(files_sql::Filter("", ""), "SELECT  nf_id, nf_filename, nf_serverpath, no_name FROM "
                                       "nodefiles, nodes WHERE nf_id = no_id ORDER BY "
                                       "nf_filename, no_name");
  // .* adds no file-name condition; only the folder is matched.
  EXPECT_EQ(files_sql::Filter("images/", ".*"),
            "SELECT  nf_id, nf_filename, nf_serverpath, no_name FROM nodefiles, nodes WHERE "
            "nf_id = no_id AND nf_serverpath ='images/' ORDER BY nf_filename, no_name");
  EXPECT_EQ(files_sql::Filter("", ".jpg"),
            "SELECT  nf_id, nf_filename, nf_serverpath, no_name FROM nodefiles, nodes WHERE "
            "nf_id = no_id AND nf_filename LIKE '%.jpg' ORDER BY nf_filename, no_name");
  // Each single quote is doubled; the backslashes stay as they are.
  EXPECT_EQ(files_sql::Insert(7, "o'brien.txt", "It's", "a/", "C:\\o'b.txt"),
            "INSERT INTO nodefiles (nf_id, nf_filename, nf_description, nf_serverpath, "
            "nf_originpath) VALUES(7,'o''brien.txt','It''s','a/','C:\\o''b.txt')");
  EXPECT_EQ(files_sql::Delete(7, "x'y"),
            "DELETE FROM nodefiles WHERE nf_id=7 AND nf_filename='x''y'");
}

TEST(FileInfoTextTest, SizesInKilobytesOrBytesAndTransferTimes)
{
  struct Case
  {
    std::int64_t Bytes;
    const char* Text;
  };
  // Below 1024 the size is in bytes with a space between thousands; from 1024 it is kilobytes
  // rounded: 1536/1024 = 1.5 gives 2, 2560/1024 = 2.5 gives 2, 5000000/1024 = 4882.8 gives 4 883.
  const Case sizes[] = {{0, "0 tavua"}, {512, "512 tavua"},   {1023, "1 023 tavua"},
                        {1024, "1 kt"}, {1536, "2 kt"},       {2560, "2 kt"}, // halves to even
                        {5000, "5 kt"}, {5000000, "4 883 kt"}};
  for (const Case& c : sizes) {
    const file_info::SizeText size = file_info::Size(c.Bytes);
    EXPECT_EQ(size.Value + size.Unit, QString::fromUtf8(c.Text)) << c.Bytes;
  }
  EXPECT_EQ(file_info::TransferTime(512, 57344), "~ 0 min 0 sek");
  // The time is the size times 8 over the second argument: 1000000 × 8 / 57344 = 139.51 s, rounded
  // to 140 s, that is 2 min 20 sek.
  EXPECT_EQ(file_info::TransferTime(1000000, 57344), "~ 2 min 20 sek"); // 139.51 s
  EXPECT_EQ(file_info::TransferTime(1000000, 262144), "~ 0 min 31 sek");
  EXPECT_EQ(file_info::TransferTime(28672, 57344), "~ 0 min 4 sek"); // 4.0 s
  EXPECT_EQ(file_info::TransferTime(17920, 57344), "~ 0 min 2 sek"); // 2.5 s: to the even 2
  EXPECT_EQ(file_info::TransferTime(25088, 57344), "~ 0 min 4 sek"); // 3.5 s: to the even 4
}

} // namespace
} // namespace orvex
