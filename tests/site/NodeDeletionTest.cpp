// "Poista kohta" through the real main window against the real site server: the questions, the
// statements and their order, the files question's three answers, a node with children, a node
// not yet stored and a refused statement.

#include "NodeDataFixture.h"
#include "app/Prompts.h"
#include "shell/StructureTree.h"
#include "site/EditState.h"
#include "site/TNode.h"

#include <QAction>
#include <QTreeWidgetItem>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace orvex::test {
namespace {

namespace fs = std::filesystem;

// Builds nodes that fill every table a deletion empties, then checks for each node the rows, the
// files under WEB-INF/files and the tree items that remain.
class NodeDeletionTest : public NodeDataFixture
{
protected:
  // A node under "Asiakkaat" with a row in every table a deletion empties and two files on the
  // server; made before the structure is opened.
  int MakeNode(const std::string& name)
  {
    const int id = AddNode(NodeId("Asiakkaat"), "fi", name, 99, 1);
    const std::string n = std::to_string(id);
    AddContent(id, 1, "fi", "<p>fi</p>");
    // A second content row, in another language and version, gives the node a nodecontents count
    // of 2, as in kAllRows.
    AddContent(id, 2, "en", "<p>en</p>");
    site_->Exec("INSERT INTO nodemodules (nm_id, nm_tag, nm_module, nm_restricted) VALUES (" + n +
                ", 'uutiset', 'com.lumora.site.modules.News', 1)");
    site_->Exec("INSERT INTO moduleusage (mu_id, mu_tag, mu_group) VALUES (" + n +
                ", 'uutiset', 'toimitus')");
    site_->Exec("INSERT INTO rights VALUES (" + n + ", 'toimitus', 3)");
    site_->Exec("INSERT INTO nodedomains (nd_username, nd_node, nd_rights) VALUES ('editor', " + n +
                ", 0)");
    // Each file lies in a folder named after the node, which FileOnServer rebuilds from the same
    // name; the two files give nodefiles its count of 2.
    for (const std::string file : {"a.txt", "b.txt"}) {
      const std::string folder = "WEB-INF/files/" + name + "/";
      fs::create_directories(fs::path(site_->Root()) / folder);
      std::ofstream(fs::path(site_->Root()) / folder / file) << name;
      site_->Exec("INSERT INTO nodefiles (nf_id, nf_filename, nf_serverpath) VALUES (" + n + ", '" +
                  file + "', '" + folder + "')");
    }
    return id;
  }
  // Rows of the node in each table a deletion empties, in the order they are deleted.
  std::vector<std::string> RowsOf(int id)
  {
    const std::string n = std::to_string(id);
    std::vector<std::string> counts;
    for (const std::string& query :
         {"moduleusage WHERE mu_id=" + n, "nodemodules WHERE nm_id=" + n,
          "nodefiles WHERE nf_id=" + n, "nodecontents WHERE nc_id=" + n, "rights WHERE r_node=" + n,
          "nodedomains WHERE nd_node=" + n, "nodes WHERE no_id=" + n})
      counts.push_back(Db("SELECT COUNT(*) FROM " + query));
    return counts;
  }
  bool FileOnServer(const std::string& name, const std::string& file)
  {
    return fs::exists(fs::path(site_->Root()) / "WEB-INF/files" / name / file);
  }
  bool InTree(int id)
  {
    for (QTreeWidgetItem* item : tree()->ItemsInOrder())
      if (const TNode* node = StructureTree::Record(item); node && node->Id == id) return true;
    return false;
  }
  void Delete() { Find<QAction>("Poistakohta1")->trigger(); }
};

// Counts in RowsOf's order (moduleusage, nodemodules, nodefiles, nodecontents, rights,
// nodedomains, nodes) as MakeNode leaves them.
const std::vector<std::string> kAllRows = {"1", "1", "2", "2", "1", "1", "1"};
const std::vector<std::string> kNoRows = {"0", "0", "0", "0", "0", "0", "0"};

TEST_F(NodeDeletionTest, TheFilesAnswerDecidesWhatLeavesTheServer)
{
  struct Case
  {
    const char* name;
    int answer;
    bool deleted;       // the node's rows and item went
    bool filesOnServer; // its files are still on the server afterwards
  };
  // The answer to the files question: Yes removes rows and files, No removes the rows but keeps
  // the files, and Cancel keeps both.
  const Case cases[] = {{"ok", Prompts::AnswerYes, true, false},
                        {"ei", Prompts::AnswerNo, true, true},
                        {"peruuta", Prompts::AnswerCancel, false, true}};
  std::map<std::string, int> ids;
  for (const Case& c : cases)
    ids[c.name] = MakeNode(c.name);
  OpenAs("admin");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int id = ids[c.name];
    ASSERT_TRUE(ShowNode(id));
    // Calls are cleared so that calls[0] and calls[1] are this deletion's two questions; the first
    // queued answer confirms the deletion, the second answers the files question.
    prompts_.ClearCalls();
    MarkLog();
    prompts_.Answer(Prompts::AnswerYes);
    prompts_.Answer(c.answer);
    Delete();

    const auto& calls = prompts_.Calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].Text, QStringLiteral("Haluatko poistaa kohdan ") + c.name +
                                 QStringLiteral(" ja kaikki siihen liityvät tiedot?"));
    EXPECT_EQ(calls[0].Buttons, Prompts::Ok | Prompts::Cancel);
    EXPECT_EQ(calls[1].Text,
              QStringLiteral("Poistetaanko kohtaan liittyvät tiedostot myös serveriltä?"));
    EXPECT_EQ(calls[1].Buttons, Prompts::Ok | Prompts::No | Prompts::Cancel);
    EXPECT_EQ(RowsOf(id), c.deleted ? kNoRows : kAllRows);
    EXPECT_EQ(InTree(id), !c.deleted);
    EXPECT_EQ(FileOnServer(c.name, "a.txt"), c.filesOnServer);
    EXPECT_EQ(FileOnServer(c.name, "b.txt"), c.filesOnServer);
    const std::string n = std::to_string(id);
    // Compared verbatim, so the spacing of each text counts as well as the order, which is
    // RowsOf's order.
    const std::vector<std::string> statements = {
        "DELETE FROM moduleusage WHERE mu_id = " + n, "DELETE FROM nodemodules WHERE nm_id=" + n,
        "DELETE FROM nodefiles WHERE nf_id=" + n,     "DELETE FROM nodecontents WHERE nc_id=" + n,
        "DELETE FROM rights WHERE r_node=" + n,       "DELETE FROM nodedomains WHERE nd_node=" + n,
        "DELETE FROM nodes WHERE no_id=" + n};
    // Cancel on the files question sends no DELETE at all.
    EXPECT_EQ(StatementsStartingWith("DELETE"),
              c.deleted ? statements : std::vector<std::string>{});
  }
  // The demo's own file container goes with its files.
  ASSERT_TRUE(ShowNode(NodeId("Projekti Ranta")));
  prompts_.Answer(Prompts::AnswerYes);
  prompts_.Answer(Prompts::AnswerYes);
  Delete();
  EXPECT_EQ(NodeId("Projekti Ranta"), -1);
  EXPECT_FALSE(fs::exists(fs::path(site_->Root()) / "WEB-INF/files/asiakkaat/tontti.png"));
}

TEST_F(NodeDeletionTest, ARefusedStatementStopsTheDeletionAndTheItemStays)
{
  struct Case
  {
    const char* table;
    std::vector<std::string> rowsLeft;
    bool filesOnServer;
  };
  // Deletion stops at the refused statement. With moduleusage, deleted first, refused, nothing
  // goes; with rights refused, the four tables before it are emptied and the files leave the
  // server; with nodes refused, only the node row stays. The files survive only the moduleusage
  // case, so they are removed between the first DELETE and the one on rights.
  const Case cases[] = {
      {"moduleusage", kAllRows, true},
      {"rights", {"0", "0", "0", "0", "1", "1", "1"}, false},
      {"nodes", {"0", "0", "0", "0", "0", "0", "1"}, false},
  };
  // Each node is named after its case's table, which lets NodeId(c.table) find it again.
  for (const Case& c : cases)
    MakeNode(c.table);
  // The condition names each table's key column and this case's node number, so each trigger
  // refuses only its own case's node.
  for (const Case& c : cases)
    Refuse("DELETE", c.table,
           std::string("OLD.") +
               (std::string(c.table) == "moduleusage" ? "mu_id"
                : std::string(c.table) == "rights"    ? "r_node"
                                                      : "no_id") +
               "=" + std::to_string(NodeId(c.table)));
  OpenAs("admin");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    const int id = NodeId(c.table);
    ASSERT_TRUE(ShowNode(id));
    prompts_.ClearCalls();
    prompts_.Answer(Prompts::AnswerYes);
    prompts_.Answer(Prompts::AnswerYes);
    Delete();
    const QStringList messages = Messages();
    ASSERT_EQ(messages.size(), 1);
    // One message per deletion: a fixed text, then the number 1 and the server's error, which
    // carries the trigger's 'kielletty'.
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Tietojen poistossa virheitä.\r\n1: ")))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("kielletty")));
    EXPECT_EQ(RowsOf(id), c.rowsLeft);
    EXPECT_EQ(FileOnServer(c.table, "a.txt"), c.filesOnServer);
    // The item stays and stays selected, even in the case where every row except the node row is
    // gone.
    EXPECT_TRUE(InTree(id));
    EXPECT_EQ(window_->SelectedNode()->Id, id);
  }
}

TEST_F(NodeDeletionTest, ANodeWithChildrenIsRefusedUntilItsChildrenAreGone)
{
  OpenAs("admin");
  const int parent = NodeId("Projekti Aalto");
  const int child = NodeId("Työmaa");
  Select(QStringLiteral("Projekti Aalto"));
  MarkLog();
  // No answer is queued: a node with children is refused before any question, and the earlier
  // MarkLog lets the check below see that no DELETE was sent.
  Delete();
  EXPECT_EQ(Messages(), QStringList{QStringLiteral(
                            "Ei voi poistaa, koska alakohtia. Poista ensin kaikki alakohdat.")});
  EXPECT_TRUE(StatementsStartingWith("DELETE").empty());

  // A node without files is deleted after the one question.
  Select(QString::fromUtf8("Työmaa"));
  prompts_.Answer(Prompts::AnswerYes);
  Delete();
  EXPECT_EQ(RowsOf(child), kNoRows);
  EXPECT_EQ(Db("SELECT COUNT(*) FROM moduleusage WHERE mu_id=" + std::to_string(child)), "0");
  // With Työmaa gone, Projekti Aalto has no children left, and its deletion goes through after one
  // question.
  Select(QStringLiteral("Projekti Aalto"));
  prompts_.Answer(Prompts::AnswerYes);
  Delete();
  EXPECT_EQ(RowsOf(parent), kNoRows);
  EXPECT_FALSE(InTree(parent));
  // The selection moves to another node rather than being left empty.
  EXPECT_NE(window_->SelectedNode(), nullptr);
}

TEST_F(NodeDeletionTest, ANodeNotYetStoredOnlyLeavesTheTree)
{
  OpenAs("admin");
  Select(QStringLiteral("Asiakasprojektit"));
  const int items = static_cast<int>(tree()->ItemsInOrder().size());
  // The Liskohta1 action adds a node that is not yet stored and selects it, as the IsNew check
  // shows.
  Find<QAction>("Liskohta1")->trigger();
  ASSERT_TRUE(window_->SelectedNode()->IsNew);
  MarkLog();
  prompts_.Answer(Prompts::AnswerYes);
  // Only the deletion question is answered; the node has no stored rows, so its item goes without
  // any statement, and the pending insert and the modified state are cleared.
  Delete();
  EXPECT_EQ(static_cast<int>(tree()->ItemsInOrder().size()), items);
  EXPECT_FALSE(edits().InsertPending());
  EXPECT_FALSE(edits().Modified());
  EXPECT_TRUE(StatementsStartingWith("DELETE").empty());
  EXPECT_TRUE(StatementsStartingWith("INSERT").empty());
}

} // namespace
} // namespace orvex::test
