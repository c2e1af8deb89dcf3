// The rules behind the templates window without a window: folder paths and lists, typed names,
// the ranges of "replace all", the colour code under the caret, the class search text, the answers
// to upload clashes and the reuse of tab records.

#include "admin/TemplateFolders.h"
#include "admin/TemplateNames.h"
#include "admin/TemplateTabRecords.h"
#include "admin/TemplateTextTools.h"
#include "admin/UploadClashes.h"

#include <gtest/gtest.h>

namespace orvex::test {
namespace {

// The cases show "." standing for the language's template folder and "/" for the site root. Any
// other entry is put under the language folder with a trailing "/" added. SubfolderEntry only
// appends the name and "/" to the entry as written, so "a/b" gives "a/buusi/" while its server
// path gets "a/b/uusi/".
TEST(TemplateFolders, EntriesNameTheirServerFolders)
{
  struct Case
  {
    QString entry, path, subfolder, subEntry;
  };
  // The subfolder columns: a folder "uusi" made inside the entry.
  const Case cases[] = {
      {"/", "/", "uusi/", "/uusi/"},
      {".", "WEB-INF/templates/fi/", "WEB-INF/templates/fi/uusi/", "uusi/"},
      {"uutiset/", "WEB-INF/templates/fi/uutiset/", "WEB-INF/templates/fi/uutiset/uusi/",
       "uutiset/uusi/"},
      {"a/b", "WEB-INF/templates/fi/a/b/", "WEB-INF/templates/fi/a/b/uusi/", "a/buusi/"},
  };
  for (const Case& c : cases) {
    const QString path = FolderServerPath(c.entry, QStringLiteral("fi"));
    EXPECT_EQ(path, c.path) << c.entry.toStdString();
    EXPECT_EQ(SubfolderServerPath(path, QStringLiteral("uusi")), c.subfolder);
    EXPECT_EQ(SubfolderEntry(c.entry, QStringLiteral("uusi")), c.subEntry);
  }
}

// "a.HTM" is left out at the root although "perus.html" is kept, so the root's name match is
// case-sensitive; away from the root every name that is not a folder is kept, in the listing's
// order.
TEST(TemplateFolders, ListsKeepFoldersApartAndTheRootShowsOnlyPages)
{
  const QStringList listing = {"htmlkatkelmat/", "perus.html", "kuva.png", "tyyli.css",
                               "lue.txt",        "data.xml",   "a.HTM",    "x.shtml"};
  EXPECT_EQ(FolderEntries(listing), QStringList{"htmlkatkelmat/"});
  EXPECT_EQ(TemplateEntries(listing, false),
            (QStringList{"perus.html", "kuva.png", "tyyli.css", "lue.txt", "data.xml", "a.HTM",
                         "x.shtml"}));
  // The root: only names containing "htm", "css" or "txt", as written.
  EXPECT_EQ(TemplateEntries(listing, true),
            (QStringList{"perus.html", "tyyli.css", "lue.txt", "x.shtml"}));
}

TEST(TemplateFolders, CaptionNamesSiteLanguageAndWhatIsShown)
{
  // With nothing shown the caption ends after "mallipohjat", with no colon.
  EXPECT_EQ(TemplatesCaption("Demo", "fi", {}), QStringLiteral("Demo-fi- mallipohjat"));
  EXPECT_EQ(TemplatesCaption("Demo", "en", "./basic.html"),
            QStringLiteral("Demo-en- mallipohjat: ./basic.html"));
}

// The expected messages count characters from 1, so the blank in "ab cd.html" is the 3rd. A clash
// ignores case, and a folder name also clashes with a file of that name ("Style.css"). "..." and
// "perus.htm" are accepted because only "." and ".." and exact names in any case are refused.
TEST(TemplateNames, TypedNamesAreCheckedBeforeUse)
{
  const QStringList folder = {"perus.html", "style.css", "uutiset/"};
  struct Case
  {
    QString name;
    NameKind kind;
    QString problem;
  };
  const QString file = QStringLiteral("Tiedosto on jo. Anna uusi nimi");
  const QString dir = QStringLiteral("Kansio on jo. Anna uusi nimi");
  const Case cases[] = {
      {"uusi-1_A.html", NameKind::File, {}},
      {"ab cd.html", NameKind::File, "Nimen 3. merkki virheellinen."},
      {"ä.html", NameKind::File, "Nimen 1. merkki virheellinen."},
      {"a/b", NameKind::Folder, "Nimen 2. merkki virheellinen."},
      {"a\\b", NameKind::Folder, "Nimen 2. merkki virheellinen."},
      {"..", NameKind::Folder, "Nimi \"..\" ei kelpaa. Anna uusi nimi"},
      {".", NameKind::File, "Nimi \".\" ei kelpaa. Anna uusi nimi"},
      {"...", NameKind::File, {}},
      {"perus.html", NameKind::File, file},
      {"Perus.HTML", NameKind::File, file},
      {"UUTISET", NameKind::Folder, dir},
      {"Style.css", NameKind::Folder, dir},
      {"perus.htm", NameKind::File, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TypedNameProblem(c.name, folder, c.kind), c.problem) << c.name.toStdString();
}

// Ranges are start and end positions with the end excluded. Case 2: after the selection only one
// "a" is left, and the match at 0..2 overlaps the selection at 1, so only the selection is
// replaced. The cases show the first option making case count and the second keeping to whole
// words. An empty selection or an empty search text gives no ranges.
TEST(TemplateTextTools, ReplaceAllGoesOnceRoundFromTheSelection)
{
  struct Case
  {
    QString text;
    QString what;
    TextRange selection;
    SearchOptions options;
    std::vector<TextRange> ranges;
  };
  const Case cases[] = {
      // From the selection to the end, then from the start up to where it began.
      {"a a a a", "a", {4, 5}, {}, {{4, 5}, {6, 7}, {0, 1}, {2, 3}}},
      // A match that reaches into the selection is not taken on the way round.
      {"aaaa", "aa", {1, 3}, {}, {{1, 3}}},
      // The selection is replaced whatever it holds.
      {"x b b", "b", {0, 1}, {}, {{0, 1}, {2, 3}, {4, 5}}},
      {"Ab ab AB", "ab", {3, 5}, {true, false}, {{3, 5}}},
      {"ab abc ab", "ab", {0, 2}, {false, true}, {{0, 2}, {7, 9}}},
      {"abc", "b", {1, 1}, {}, {}},
      {"abc", "", {0, 1}, {}, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReplaceAllRanges(c.text, c.what, c.selection, c.options), c.ranges)
        << c.text.toStdString() << " / " << c.what.toStdString();
}

// The caret at 14 lies inside "#C00000": the walk goes back to the "#" at 11 and on to the code's
// end at 18. With the caret at 0 nothing precedes it. A selection that is not a code as a whole
// ("a #1 b") gives nothing, even though it contains "#1". A selected "#" with seven digits is
// taken as it is.
TEST(TemplateTextTools, ColourCodeComesFromTheSelectionOrBeforeTheCaret)
{
  struct Case
  {
    QString text;
    TextRange selection;
    qsizetype caret;
    std::optional<TextRange> code;
  };
  const QString css = QStringLiteral("a { color: #C00000; }");
  const Case cases[] = {
      {css, {11, 18}, 18, TextRange{11, 18}},
      {css, {14, 14}, 14, TextRange{11, 18}},
      {css, {18, 18}, 18, TextRange{11, 18}},
      // A blank, ":" or "{" before any "#" ends the walk.
      {css, {10, 10}, 10, std::nullopt},
      {"p{#abc", {6, 6}, 6, TextRange{2, 6}},
      {"x:#12", {5, 5}, 5, TextRange{2, 5}},
      {"#123456", {0, 0}, 0, std::nullopt},
      {"a #1 b", {0, 6}, 6, std::nullopt},
      {"#1234567", {0, 7}, 7, TextRange{0, 7}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ColourCodeRange(c.text, c.selection, c.caret), c.code)
        << c.text.toStdString() << " at " << c.caret;
}

TEST(TemplateTextTools, ClassSearchTextEndsAtTheFirstComma)
{
  // The comma itself is kept in the search text.
  EXPECT_EQ(ClassSearchText(".arkisto li, .arkisto a"), QStringLiteral(".arkisto li,"));
  EXPECT_EQ(ClassSearchText(".nosto"), QStringLiteral(".nosto"));
}

// Each case answers every question alike over clashes at steps 1, 3 and 4; the clash-free step 2
// is sent without a question. A to-all answer is asked once and then holds, and -1 is treated like
// "No".
TEST(UploadClashes, ToAllAnswersHoldForEveryLaterClash)
{
  struct Case
  {
    int answer;
    std::vector<bool> sent; // for clash, no clash, clash, clash
    int questions;
  };
  const Case cases[] = {
      {UploadClashes::Yes, {true, true, true, true}, 3},
      {UploadClashes::No, {false, true, false, false}, 3},
      {UploadClashes::YesToAll, {true, true, true, true}, 1},
      {UploadClashes::NoToAll, {false, true, false, false}, 1},
      {-1, {false, true, false, false}, 3},
  };
  for (const Case& c : cases) {
    UploadClashes clashes;
    int questions = 0;
    // Counts how often Send asks, so that the to-all cases can show a single question.
    const auto ask = [&] {
      ++questions;
      return c.answer;
    };
    std::vector<bool> sent;
    for (const bool clash : {true, false, true, true})
      sent.push_back(clashes.Send(clash, ask));
    EXPECT_EQ(sent, c.sent) << c.answer;
    EXPECT_EQ(questions, c.questions) << c.answer;
  }
  EXPECT_EQ(UploadClashes::Buttons(), (QStringList{"&Yes", "&No", "N&o to All", "Yes to &All"}));
}

// Release empties a slot; as the FileName check shows, this covers its file name too. Acquire
// takes the lowest free slot first: after 1 and 0 are freed, "d.css" gets 0 and "e.css" gets 1,
// and "f.css" grows the array to index 3, as slot 2 is still held.
TEST(TemplateTabRecords, FreeSlotsAreTakenBeforeTheArrayGrows)
{
  TemplateTabRecords records;
  EXPECT_EQ(records.Acquire("a.html", "."), 0);
  EXPECT_EQ(records.Acquire("b.html", "."), 1);
  EXPECT_EQ(records.Acquire("c.html", "uutiset/"), 2);
  records.At(1).Modified = true;
  records.At(1).Text = "teksti";
  records.Release(1);
  records.Release(0);
  EXPECT_TRUE(records.At(1).FileName.isEmpty());
  const int reused = records.Acquire("d.css", "/");
  EXPECT_EQ(reused, 0);
  EXPECT_EQ(records.Acquire("e.css", "/"), 1);
  // A taken slot starts fresh.
  EXPECT_FALSE(records.At(1).Modified);
  EXPECT_TRUE(records.At(1).Text.isEmpty());
  EXPECT_EQ(records.At(1).FolderEntry, QStringLiteral("/"));
  EXPECT_EQ(records.Acquire("f.css", "/"), 3);
  EXPECT_EQ(records.Size(), 4);
}

} // namespace
} // namespace orvex::test
