// The rules of the image, link and fragment dialogs: the statements as they are written, and what
// they find on a real site server (the demo site), the addresses of pictures, files and nodes, and
// the description of a fragment.
#include "editors/ReferenceLogic.h"
#include "protocol/TSiteResultSet.h"
#include "support/SiteEngineTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace orvex {
namespace {

// Base of every picture statement; the dialog's expected strings are compared character for
// character, so its column order and its join, written no_id = nf_id, must match exactly.
const std::string kPictures = "SELECT no_id, no_name, nf_filename, nf_description, nf_serverpath "
                              "FROM nodefiles, nodes WHERE no_id = nf_id";
// Added only when no ending is given: with ".bmp" the case below swaps it for a single LIKE on
// that ending. It comes after any node or folder condition and before ORDER BY.
const std::string kKinds =
    " AND (nf_filename LIKE '%.jpg' OR nf_filename LIKE '%.gif' OR nf_filename LIKE '%.png')";
// Unlike kPictures, this puts nf_serverpath before nf_description and writes the join as nf_id =
// no_id.
const std::string kFiles = "SELECT no_id, no_name, nf_filename, nf_serverpath, nf_description "
                           "FROM nodefiles, nodes WHERE nf_id = no_id";

TEST(ReferenceLogicTest, StatementsAreWrittenAsTheDialogsSendThem)
{
  struct Case
  {
    std::string sql;
    std::string expected;
  };
  // Traced: PictureQuery(42, "", "", "") gives kPictures + " AND nf_id = 42" + kKinds with no
  // ORDER BY, because the order text is empty. LinkFilesQuery(7) writes "nf_id=7" with no spaces.
  // For LinkFilesFilter, ".*" adds no name condition and an empty folder adds no path condition.
  const Case cases[] = {
      {ReferenceLogic::PictureQuery(std::nullopt, "", "", "nf_filename, no_name"),
       kPictures + kKinds + " ORDER BY nf_filename, no_name"},
      {ReferenceLogic::PictureQuery(42, "", "", ""), kPictures + " AND nf_id = 42" + kKinds},
      {ReferenceLogic::PictureQuery(std::nullopt, "images/", ".bmp", "nf_filename"),
       kPictures + " AND nf_serverpath = 'images/' AND nf_filename LIKE '%.bmp' ORDER BY "
                   "nf_filename"},
      // Typed and listed texts have their quotes doubled.
      {ReferenceLogic::PictureQuery(std::nullopt, "kuvat/it's/", "x'", ""),
       kPictures + " AND nf_serverpath = 'kuvat/it''s/' AND nf_filename LIKE '%x'''"},
      {ReferenceLogic::LinkFilesQuery(std::nullopt), kFiles},
      {ReferenceLogic::LinkFilesQuery(7), kFiles + " AND nf_id=7"},
      {ReferenceLogic::LinkFilesFilter("", ""), kFiles},
      {ReferenceLogic::LinkFilesFilter("WEB-INF/files/x/", ".*"),
       kFiles + " AND nf_serverpath ='WEB-INF/files/x/'"},
      {ReferenceLogic::LinkFilesFilter("", ".doc"), kFiles + " AND nf_filename LIKE '%.doc'"},
      {ReferenceLogic::LinkFilesFilter("a'b/", "'.x"),
       kFiles + " AND nf_serverpath ='a''b/' AND nf_filename LIKE '%''.x'"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.sql, c.expected);
  // Index 0 orders by node name and then file name, and index 1 by file name alone. Index 2 gives
  // an empty order, which the cases above show adds no ORDER BY.
  EXPECT_EQ(ReferenceLogic::ColumnOrder(0), "no_name, nf_filename");
  EXPECT_EQ(ReferenceLogic::ColumnOrder(1), "nf_filename");
  EXPECT_EQ(ReferenceLogic::ColumnOrder(2), "");
}

TEST(ReferenceLogicTest, AddressesOfPicturesFilesAndNodes)
{
  const std::vector<std::string> folders = {"images/", "tiedostot/", "WEB-INF/files/kuvat/"};
  // With index 2, the folder listed at that index counts as closed and "images/" at index 0 does
  // not.
  EXPECT_FALSE(ReferenceLogic::IsClosedFolder(folders, 2, "images/"));
  EXPECT_TRUE(ReferenceLogic::IsClosedFolder(folders, 2, "WEB-INF/files/kuvat/"));
  // A folder the box does not hold counts as public.
  EXPECT_FALSE(ReferenceLogic::IsClosedFolder(folders, 2, "WEB-INF/files/muu/"));

  EXPECT_EQ(ReferenceLogic::ImageAddress("images/", "logo.gif", 42, false), "images/logo.gif");
  // A closed folder's picture is addressed through "files/" with the node id as a parameter, not
  // through its own folder path.
  EXPECT_EQ(ReferenceLogic::ImageAddress("WEB-INF/files/kuvat/", "logo.gif", 42, true),
            "files/logo.gif?node_id=42");
  // A WEB-INF folder turns into "files/<node>/<name>", with the prefix matched regardless of case.
  // Any other folder keeps folder + name, and an empty folder leaves the bare name.
  EXPECT_EQ(ReferenceLogic::FileLinkAddress("WEB-INF/files/x/", "doc.pdf", 42), "files/42/doc.pdf");
  EXPECT_EQ(ReferenceLogic::FileLinkAddress("web-inf/files/x/", "doc.pdf", 42), "files/42/doc.pdf");
  EXPECT_EQ(ReferenceLogic::FileLinkAddress("tiedostot/", "doc.pdf", 42), "tiedostot/doc.pdf");
  EXPECT_EQ(ReferenceLogic::FileLinkAddress("", "doc.pdf", 42), "doc.pdf");
  EXPECT_EQ(ReferenceLogic::NodeLinkAddress(7), "site?node_id=7");
  EXPECT_EQ(ReferenceLogic::FragmentFolder("fi"), "WEB-INF/templates/fi/htmlkatkelmat");
}

TEST(ReferenceLogicTest, FragmentDescriptionIsTheTextOfItsFirstComment)
{
  struct Case
  {
    const char* fragment;
    const char* description;
  };
  // Only the first complete comment counts and its spaces are kept: "Huomio" wins over "toinen".
  // An unclosed or empty comment gives "".
  const Case cases[] = {
      {"<!-- Taulukko --><table></table>", " Taulukko "},
      {"<p>a</p>\r\n<!--Huomio-->\r\n<!-- toinen -->", "Huomio"},
      {"<hr>\r\n<p>&nbsp;</p>", ""},
      {"<!---->", ""},
      // A "-->" before the comment, or one overlapping its opening, closes nothing.
      {"a --> b <!-- c -->", ""},
      {"<!-->x-->", ""},
      {"<!-- ei loppua", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReferenceLogic::FragmentDescription(c.fragment), c.description) << c.fragment;
}

// The statements against the demo site: what each finds.
class ReferenceQueryTest : public test::SiteEngineTest
{
protected:
  // Every query test needs a logged-in engine; the ASSERT stops the test before any statement
  // runs.
  void SetUp() override { ASSERT_TRUE(engine.Login()) << engine.LastError(); }
  // "folder + name" of every row, in the answer's order.
  std::vector<std::string> Files(const std::string& sql)
  {
    std::unique_ptr<TSiteResultSet> result;
    // A failed Select reports the statement and leaves result empty, so the loop below yields no
    // rows.
    EXPECT_TRUE(engine.Select(sql, result)) << engine.LastError() << "\n" << sql;
    std::vector<std::string> files;
    // Rows keep the answer's order; tests that asked for no ORDER BY compare through Sorted.
    while (result && result->Next())
      files.push_back(result->FieldValue("nf_serverpath") + result->FieldValue("nf_filename"));
    return files;
  }
  std::vector<std::string> Sorted(std::vector<std::string> files)
  {
    std::sort(files.begin(), files.end());
    return files;
  }
  int NodeId(const std::string& name)
  {
    // Takes the first column of the first row, so the Finnish-language node with that name must
    // exist; std::stoi throws if the answer is not a number.
    return std::stoi(
        site.Query("SELECT no_id FROM nodes WHERE no_lang='fi' AND no_name='" + name + "'")[0][0]);
  }
};

TEST_F(ReferenceQueryTest, PictureQueriesFindTheirPictures)
{
  // A node's pictures: only .jpg, .gif and .png (its .bmp and .ico stay out).
  EXPECT_EQ(Sorted(Files(ReferenceLogic::PictureQuery(NodeId("Etusivu"), "", "", ""))),
            (std::vector<std::string>{"images/banneri.gif", "images/logo.png"}));
  // A folder's pictures on every node, in the order asked.
  EXPECT_EQ(Files(ReferenceLogic::PictureQuery(std::nullopt, "WEB-INF/files/asiakkaat/", "",
                                               "nf_filename")),
            (std::vector<std::string>{
                "WEB-INF/files/asiakkaat/kartta.png", "WEB-INF/files/asiakkaat/organisaatio.png",
                "WEB-INF/files/asiakkaat/ryhmakuva.jpg", "WEB-INF/files/asiakkaat/tiimi.gif",
                "WEB-INF/files/asiakkaat/tontti.png"}));
  // A folder whose name holds a quote.
  site.Exec("INSERT INTO nodefiles (nf_id, nf_filename, nf_serverpath, nf_originpath, "
            "nf_description) VALUES (" +
            std::to_string(NodeId("Arkisto 2004")) +
            ", 'kevatjuhla.png', 'images/kev\xE4t ''04/', '', '')");
  // The INSERT above doubles the quote itself, while PictureQuery receives the raw quote and must
  // double it for the folder to match.
  EXPECT_EQ(Files(ReferenceLogic::PictureQuery(std::nullopt, "images/kev\xE4t '04/", "", "")),
            (std::vector<std::string>{"images/kev\xE4t '04/kevatjuhla.png"}));
  // Every folder, ordered by the node's name first.
  const auto all = Files(
      ReferenceLogic::PictureQuery(std::nullopt, "", "", ReferenceLogic::DefaultPictureOrder));
  // Counts every picture row by the same three endings, so the statement with no node or folder
  // condition must drop none and repeat none through the join.
  EXPECT_EQ(all.size(), std::stoul(site.Query("SELECT COUNT(*) FROM nodefiles WHERE nf_filename "
                                              "LIKE '%.jpg' OR nf_filename LIKE '%.gif' OR "
                                              "nf_filename LIKE '%.png'")[0][0]));
}

TEST_F(ReferenceQueryTest, LinkFileQueriesFindTheirFiles)
{
  const auto count = [&](const std::string& where) {
    // The where text is appended as given, so it needs its own leading space.
    return std::stoul(site.Query("SELECT COUNT(*) FROM nodefiles" + where)[0][0]);
  };
  // ".*" lists files of every name; an ending only those names.
  EXPECT_EQ(Files(ReferenceLogic::LinkFilesFilter("", ".*")).size(), count(""));
  EXPECT_EQ(Files(ReferenceLogic::LinkFilesFilter("", ".txt")).size(),
            count(" WHERE nf_filename LIKE '%.txt'"));
  // For one folder, ".*" and an empty ending must give the same set.
  EXPECT_EQ(Sorted(Files(ReferenceLogic::LinkFilesFilter("WEB-INF/files/asiakkaat/", ".*"))),
            Sorted(Files(ReferenceLogic::LinkFilesFilter("WEB-INF/files/asiakkaat/", ""))));
  EXPECT_EQ(Sorted(Files(ReferenceLogic::LinkFilesQuery(NodeId("Lomakkeet")))),
            (std::vector<std::string>{"WEB-INF/files/asiakkaat/ryhmakuva.jpg",
                                      "WEB-INF/files/asiakkaat/tilauslomake.rtf",
                                      "WEB-INF/files/hinnasto/hintalaskelma.csv"}));
  // No folder holds a quote here, so nothing is found; Files still expects the statement to run,
  // so the doubled quote must keep it valid.
  EXPECT_TRUE(Files(ReferenceLogic::LinkFilesFilter("it's/", "")).empty());
}

} // namespace
} // namespace orvex
