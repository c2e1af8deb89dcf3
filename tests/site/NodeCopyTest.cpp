// Copying nodes by a Ctrl-drop through the real main window against the real site server: a
// subtree of three levels with its contents by version, tags with their groups and the copy's
// dates, and rights; the children question; a copy the server refuses; the parts that fail on
// their own; and a copy into the source's own subtree.

#include "NodeDataFixture.h"
#include "app/Prompts.h"
#include "protocol/TSiteManager.h"
#include "shell/StructurePane.h"
#include "shell/StructureTree.h"
#include "site/EditState.h"
#include "site/SiteWorkspace.h"
#include "site/TNode.h"

#include <QTreeWidgetItem>
#include <gtest/gtest.h>

namespace orvex::test {
namespace {

class NodeCopyTest : public NodeDataFixture
{
protected:
  // The user Ctrl-drops the node source (the demo's own, not a copy) onto target and answers the
  // copy question with yes and, when the source has children, the children question with
  // children.
  void CopyDrop(const QString& source, const QString& target, int children = Prompts::AnswerYes)
  {
    ASSERT_TRUE(ShowNode(NodeId(source.toStdString())));
    prompts_.Answer(true);
    if (tree()->currentItem()->childCount() > 0) prompts_.Answer(children);
    window_->Pane().SetCopyOnDrop(true);
    window_->Pane().tvSiteDragDrop(ItemNamed(target));
  }
  // The number of the node named name under parent (-1 when none).
  int Under(int parent, const std::string& name)
  {
    const std::string id = Db("SELECT no_id FROM nodes WHERE no_parent=" + std::to_string(parent) +
                              " AND no_name='" + Latin(name) + "'");
    return id == "<none>" ? -1 : std::stoi(id);
  }
  std::string N(int id) { return std::to_string(id); }
};

TEST_F(NodeCopyTest, ASubtreeOfThreeLevelsIsCopiedWithItsContentsTagsAndRights)
{
  // Content of a version in another language lands in the current language.
  AddContent(NodeId("Työmaa"), 2, "en", "<p>it''s v2</p>");
  // The source's tags run for periods of their own.
  site_->Exec("UPDATE nodemodules SET nm_startdate='2003-01-01 00:00:00', "
              "nm_enddate='2003-06-30 00:00:00'");
  OpenAs("admin");
  MarkLog();
  CopyDrop(QStringLiteral("Asiakasprojektit"), QStringLiteral("Palvelut"));
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('\n')).toStdString();

  const int target = NodeId("Palvelut");
  const std::pair<const char*, const char*> pairs[] = {{"Asiakasprojektit", nullptr},
                                                       {"Projekti Aalto", "Asiakasprojektit"},
                                                       {"Työmaa", "Projekti Aalto"},
                                                       {"Projekti Ranta", "Asiakasprojektit"}};
  std::map<std::string, int> copy;
  for (const auto& [name, parent] : pairs) {
    SCOPED_TRACE(name);
    copy[name] = Under(parent ? copy[parent] : target, name);
    ASSERT_GT(copy[name], 0);
    const int source = NodeId(name);
    // Every column but the number, parent and level is the source's.
    const std::string columns =
        "no_lang, no_name, no_label, no_type, no_restricted, no_replace, no_canpublish, "
        "no_publishdate, no_unpublishdate, no_template, no_menutemplate, no_url, no_target, "
        "no_order, no_hascontent, no_version, no_lastversion, no_firstversion, no_changedby, "
        "no_changedon, no_metadata, no_usessl";
    EXPECT_EQ(Rows("SELECT " + columns + " FROM nodes WHERE no_id=" + N(copy[name])),
              Rows("SELECT " + columns + " FROM nodes WHERE no_id=" + N(source)));
    const int parentLevel = std::stoi(
        Db("SELECT no_level FROM nodes WHERE no_id=" + N(parent ? copy[parent] : target)));
    EXPECT_EQ(Db("SELECT no_level FROM nodes WHERE no_id=" + N(copy[name])),
              std::to_string(parentLevel + 1));
    // Contents by version, in the current language.
    EXPECT_EQ(Rows("SELECT nc_lang, nc_version, nc_content FROM nodecontents WHERE nc_id=" +
                   N(copy[name]) + " ORDER BY nc_version"),
              std::string(name) == "Projekti Ranta"
                  ? std::vector<std::string>{"fi|1|&nbsp;"}
                  : Rows("SELECT 'fi', nc_version, nc_content FROM nodecontents WHERE nc_id=" +
                         N(source) + " ORDER BY nc_version, nc_lang='fi'"));
    // Tags run for the copy's publication period; their groups go with them.
    EXPECT_EQ(Rows("SELECT nm_tag, nm_module, nm_param, nm_run, nm_startdate, nm_enddate, "
                   "nm_tplonnotrun, nm_restricted, nm_tplonnotusg FROM nodemodules WHERE nm_id=" +
                   N(copy[name]) + " ORDER BY nm_tag"),
              Rows("SELECT nm_tag, nm_module, nm_param, nm_run, '2004-02-01 08:00:00', "
                   "'2030-12-31 00:00:00', nm_tplonnotrun, nm_restricted, nm_tplonnotusg FROM "
                   "nodemodules WHERE nm_id=" +
                   N(source) + " ORDER BY nm_tag"));
    EXPECT_EQ(Rows("SELECT mu_tag, mu_group, mu_startdate, mu_enddate FROM moduleusage WHERE "
                   "mu_id=" +
                   N(copy[name]) + " ORDER BY mu_tag, mu_group"),
              Rows("SELECT mu_tag, mu_group, '2004-02-01 08:00:00', '2030-12-31 00:00:00' FROM "
                   "moduleusage WHERE mu_id=" +
                   N(source) + " ORDER BY mu_tag, mu_group"));
    EXPECT_EQ(Rows("SELECT r_group, r_right FROM rights WHERE r_node=" + N(copy[name]) +
                   " ORDER BY r_group"),
              Rows("SELECT r_group, r_right FROM rights WHERE r_node=" + N(source) +
                   " ORDER BY r_group"));
    // Files and domain grants stay with the source.
    EXPECT_EQ(Db("SELECT COUNT(*) FROM nodefiles WHERE nf_id=" + N(copy[name])), "0");
  }
  EXPECT_EQ(Db("SELECT nc_content FROM nodecontents WHERE nc_lang='fi' AND nc_version=2 AND "
               "nc_id=" +
               N(copy["Työmaa"])),
            "<p>it's v2</p>");
  // Each copy is inserted before its own children.
  std::vector<std::string> inserted;
  for (const std::string& sql : StatementsStartingWith("INSERT INTO nodes "))
    for (const auto& [name, parent] : pairs)
      if (sql.find(",\"" + Latin(name) + "\",") != std::string::npos) inserted.push_back(name);
  EXPECT_EQ(inserted, (std::vector<std::string>{"Asiakasprojektit", "Projekti Aalto", "Työmaa",
                                                "Projekti Ranta"}));
  EXPECT_EQ(StatementsStartingWith("INSERT INTO rights ").front(),
            "INSERT INTO rights (r_node, r_group, r_right) VALUES(" + N(copy["Asiakasprojektit"]) +
                ", 'kumppanit', 1)");

  // The tree shows the copy under the target, three levels deep, and the copy is selected.
  const TNode* selected = window_->SelectedNode();
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(selected->Id, copy["Asiakasprojektit"]);
  QTreeWidgetItem* made = tree()->currentItem();
  EXPECT_EQ(made->parent(), ItemNamed(QStringLiteral("Palvelut")));
  ASSERT_EQ(made->childCount(), 2);
  EXPECT_EQ(made->child(0)->text(0), QStringLiteral("Projekti Aalto"));
  ASSERT_EQ(made->child(0)->childCount(), 1);
  EXPECT_EQ(StructureTree::Record(made->child(0)->child(0))->Id, copy["Työmaa"]);
  EXPECT_FALSE(edits().InsertPending());
}

TEST_F(NodeCopyTest, AnsweringNoToTheChildrenQuestionCopiesTheNodeAlone)
{
  OpenAs("admin");
  // Cancel copies nothing.
  MarkLog();
  CopyDrop(QStringLiteral("Projekti Aalto"), QStringLiteral("Palvelut"), Prompts::AnswerCancel);
  EXPECT_TRUE(StatementsStartingWith("INSERT").empty());
  CopyDrop(QStringLiteral("Projekti Aalto"), QStringLiteral("Palvelut"), Prompts::AnswerNo);
  EXPECT_EQ(StatementsStartingWith("INSERT INTO nodes ").size(), 1u);
  const int copy = Under(NodeId("Palvelut"), "Projekti Aalto");
  ASSERT_GT(copy, 0);
  EXPECT_EQ(tree()->currentItem()->childCount(), 0);
  // The tag whose text holds a quote is copied as it is.
  EXPECT_EQ(Db("SELECT COUNT(*) FROM nodemodules WHERE nm_tag='asiakkaan ''palaute''' AND nm_id=" +
               N(copy)),
            "1");
}

TEST_F(NodeCopyTest, ACopyTheServerRefusesEndsTheCopyingAndLeavesNoItem)
{
  Refuse("INSERT", "nodes", "NEW.no_name='" + Latin("Työmaa") + "'");
  OpenAs("admin");
  const std::size_t items = tree()->ItemsInOrder().size();
  CopyDrop(QStringLiteral("Asiakasprojektit"), QStringLiteral("Palvelut"));
  const QStringList messages = Messages();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Julkaisutietojen päivitys epäonnistui.1: ")))
      << messages[0].toStdString();
  // The copies stored before stay; the refused one and everything after it are not made.
  const int top = Under(NodeId("Palvelut"), "Asiakasprojektit");
  ASSERT_GT(top, 0);
  EXPECT_GT(Under(top, "Projekti Aalto"), 0);
  EXPECT_EQ(Under(top, "Projekti Ranta"), -1);
  EXPECT_EQ(tree()->ItemsInOrder().size(), items + 2);
  for (QTreeWidgetItem* item : tree()->ItemsInOrder())
    EXPECT_FALSE(StructureTree::Record(item)->IsNew) << item->text(0).toStdString();
  EXPECT_FALSE(edits().InsertPending());
  EXPECT_EQ(window_->SelectedNode()->Id, top);
}

TEST_F(NodeCopyTest, APartThatFailsIsReportedAndTheCopyGoesOn)
{
  struct Case
  {
    const char* table;
    QStringList messages;
    const char* kept; // a part that is copied nevertheless
  };
  const QString refused = QStringLiteral("\r\n1: java.sql.SQLException: ");
  const Case cases[] = {
      {"rights",
       {QStringLiteral("Oikeuksien kopioinnissa tapahtui virhe. Kaikkia oikeuksia ei kopioitu."),
        QStringLiteral("Oikeuksien kopioinnissa tapahtui virhe. Kaikkia oikeuksia ei kopioitu.")},
       "SELECT COUNT(*) FROM moduleusage WHERE mu_id="},
      {"moduleusage",
       {QStringLiteral("Tunnisteen projektilista ryhmän kumppanit oikeuden kopioinnissa virhe."),
        QStringLiteral("Tunnisteen projektilista ryhmän toimitus oikeuden kopioinnissa virhe.")},
       "SELECT COUNT(*) FROM rights WHERE r_node="},
      {"nodemodules",
       {QStringLiteral("Omien tunnisteiden kopioinnissa tapahtui virhe. Tunnistetta projektilista "
                       "ei kopioitu.")},
       "SELECT COUNT(*) FROM rights WHERE r_node="},
  };
  OpenAs("admin");
  int copies = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    const std::string trigger = Refuse("INSERT", c.table);
    prompts_.ClearCalls();
    CopyDrop(QStringLiteral("Asiakasprojektit"), QStringLiteral("Uutiset"), Prompts::AnswerNo);
    Allow(trigger);
    ++copies;
    const QStringList messages = Messages();
    ASSERT_EQ(messages.size(), c.messages.size()) << messages.join('\n').toStdString();
    for (int i = 0; i < messages.size(); ++i)
      EXPECT_TRUE(messages[i].startsWith(c.messages[i] + refused)) << messages[i].toStdString();
    const int copy = window_->SelectedNode()->Id;
    EXPECT_EQ(Db("SELECT COUNT(*) FROM nodes WHERE no_parent=" + N(NodeId("Uutiset")) +
                 " AND no_name='Asiakasprojektit'"),
              std::to_string(copies));
    EXPECT_NE(Db(c.kept + N(copy)), "0");
  }
}

TEST_F(NodeCopyTest, ACopyIntoTheSourcesOwnSubtreeCopiesEachNodeOnce)
{
  OpenAs("admin");
  // The drag refuses such a drop; the copy itself must end even when asked for it.
  int requests = 0;
  window_->Workspace().Engine().OnRequest = [&](bool, const std::string&) {
    if (++requests == 400) BreakServer();
  };
  MarkLog();
  prompts_.ClearCalls();
  QTreeWidgetItem* made = window_->Pane().CopyDrop(ItemNamed(QStringLiteral("Asiakasprojektit")),
                                                   ItemNamed(QString::fromUtf8("Työmaa")), true);
  window_->Workspace().Engine().OnRequest = nullptr;
  EXPECT_LT(requests, 400);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(StatementsStartingWith("INSERT INTO nodes ").size(), 4u);
  EXPECT_TRUE(Messages().isEmpty());
  const int top = Under(NodeId("Työmaa"), "Asiakasprojektit");
  EXPECT_EQ(StructureTree::Record(made)->Id, top);
  const int aalto = Under(top, "Projekti Aalto");
  EXPECT_GT(Under(aalto, "Työmaa"), 0);
  EXPECT_GT(Under(top, "Projekti Ranta"), 0);
}

} // namespace
} // namespace orvex::test
