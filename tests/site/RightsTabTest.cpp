// The rights tab through the real main window against the real site server: where each group's
// rights are defined, the statements of an update, the box rules, "Kopioi alakohtiin" at depth
// (also over a loop in no_parent), a refused statement, leaving an edited entry, the group's
// members, and the grants that show the tab and enable deleting.

#include "site/RightsTab.h"
#include "NodeDataFixture.h"
#include "app/Prompts.h"
#include "protocol/TSiteManager.h"
#include "shell/NodeTabHost.h"
#include "site/EditState.h"
#include "site/SiteWorkspace.h"
#include "site/TNode.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace orvex::test {
namespace {

// These tests drive the rights tab of the real main window against site data in which groups and
// rights rows already exist. ShowRights opens the structure as a user, shows a node and switches
// to the rights tab. Each list entry is one group, with its pattern in column 0 and its display
// name in column 1. Choosing an entry fills the boxes and the "where defined" label. Update
// triggers the tab's action, and Right reads r_right back by node name and group id. MarkLog and
// Statements record the statements sent after the mark. kBoxes gives the order in which Checked
// lists the boxes.
const char* const kBoxes[] = {"cbAll", "cbRead", "cbWrite", "cbModify", "cbDelete", "cbNone"};

class RightsTabTest : public NodeDataFixture
{
protected:
  // Opens the structure as user and shows the rights of the node named node.
  void ShowRights(const std::string& node, const std::string& user = "admin")
  {
    OpenAs(user);
    ASSERT_TRUE(ShowNode(NodeId(node)));
    ShowTab("tsRights");
  }
  RightsTab& tab() { return *dynamic_cast<RightsTab*>(window_->Tabs().Tab("tsRights")); }
  QTreeWidget* List() { return tab().findChild<QTreeWidget*>(QStringLiteral("lvRights")); }
  QCheckBox* Box(const char* name) { return tab().findChild<QCheckBox*>(QLatin1String(name)); }
  QString Inherit() { return tab().findChild<QLabel*>(QStringLiteral("stInherit"))->text(); }
  // The entry of the group named name (a failure when none).
  QTreeWidgetItem* Entry(const QString& group)
  {
    for (int i = 0; i < List()->topLevelItemCount(); ++i)
      if (List()->topLevelItem(i)->text(1) == group) return List()->topLevelItem(i);
    ADD_FAILURE() << "no entry " << group.toStdString();
    return nullptr;
  }
  void Choose(const QString& group) { List()->setCurrentItem(Entry(group)); }
  // The checked boxes, as their names.
  std::string Checked()
  {
    // For example, read and write checked gives "cbRead cbWrite". An empty string means no box is
    // checked.
    std::string checked;
    for (const char* name : kBoxes)
      if (Box(name)->isChecked()) checked += std::string(checked.empty() ? "" : " ") + name;
    return checked;
  }
  void Update() { tab().findChild<QAction*>(QStringLiteral("UpdateRights"))->trigger(); }
  std::string Right(const std::string& node, const std::string& group)
  {
    return Db("SELECT r_right FROM rights WHERE r_node=" + std::to_string(NodeId(node)) +
              " AND r_group='" + group + "'");
  }
};

TEST_F(RightsTabTest, EachGroupShowsItsRightsAndWhereTheyAreDefined)
{
  ShowRights("Projekti Aalto");
  struct Expected
  {
    const char* group;
    const char* pattern;
    const char* inherit;
    const char* boxes;
  };
  // A leading "@" marks rights inherited from the node named in the label, and "----" marks an
  // entry defined with no rights. An empty pattern means nothing is defined for that group. "LKM-"
  // is read, write and modify.
  const Expected expected[] = {
      {"Aluevalvojat", "@LK--", "Määritetty kohdassa Asiakasprojektit", "cbRead cbWrite"},
      {"Asiakkaat", "----", "Määritetty tässä kohdassa", "cbNone"},
      {"Henkilöstö", "LKM-", "Määritetty tässä kohdassa", "cbRead cbWrite cbModify"},
      {"Johtoryhmä", "", "Ei määritetty", ""},
      {"Kumppanit", "@L---", "Määritetty kohdassa Asiakasprojektit", "cbRead"},
      {"Lukupiiri", "", "Ei määritetty", ""},
      {"Toimitus", "@LKMP", "Määritetty kohdassa Lumora Demo",
       "cbAll cbRead cbWrite cbModify cbDelete"},
      {"Vieraat", "", "Ei määritetty", ""},
      {"Ylläpitäjät", "@LKMP", "Määritetty kohdassa Lumora Demo",
       "cbAll cbRead cbWrite cbModify cbDelete"},
  };
  ASSERT_EQ(List()->topLevelItemCount(), static_cast<int>(std::size(expected)));
  // After the fetch, the first entry is current.
  EXPECT_EQ(List()->currentItem(), List()->topLevelItem(0));
  EXPECT_EQ(window_->StatusText(0), QStringLiteral("Oikeudet haettu."));
  EXPECT_TRUE(tab().findChild<QGroupBox*>(QStringLiteral("gbRights"))->isEnabled());
  for (int i = 0; i < List()->topLevelItemCount(); ++i) {
    const Expected& e = expected[i];
    SCOPED_TRACE(e.group);
    QTreeWidgetItem* item = List()->topLevelItem(i);
    EXPECT_EQ(item->text(1), QString::fromUtf8(e.group));
    EXPECT_EQ(item->text(0), QString::fromUtf8(e.pattern));
    List()->setCurrentItem(item);
    EXPECT_EQ(Inherit(), QString::fromUtf8(e.inherit));
    EXPECT_EQ(Checked(), e.boxes);
  }
  EXPECT_FALSE(edits().Modified());
}

TEST_F(RightsTabTest, AnInheritedEntryIsInsertedOnceAndThenUpdated)
{
  ShowRights("Projekti Aalto");
  const std::string id = std::to_string(NodeId("Projekti Aalto"));
  Choose(QStringLiteral("Aluevalvojat"));
  // The inherited entry had read and write. Clicking write off leaves read alone.
  Box("cbWrite")->click();
  EXPECT_TRUE(edits().Modified());
  MarkLog();
  Update();
  // The first update of an inherited entry inserts a row. Read alone stores 1, and with write
  // added the next update stores 3.
  EXPECT_EQ(Right("Projekti Aalto", "valvojat"), "1");
  EXPECT_EQ(Entry(QStringLiteral("Aluevalvojat"))->text(0), QStringLiteral("L---"));
  EXPECT_EQ(Inherit(), QStringLiteral("Määritetty tässä kohdassa"));
  EXPECT_FALSE(edits().Modified());
  // The entry is defined here now: the next update changes the row.
  Box("cbWrite")->click();
  Update();
  EXPECT_EQ(Right("Projekti Aalto", "valvojat"), "3");
  EXPECT_EQ(Statements(),
            (std::vector<std::string>{"INSERT INTO rights VALUES(" + id + ",'valvojat',1)",
                                      "UPDATE rights SET r_right = 3 WHERE r_node = " + id +
                                          " AND r_group = 'valvojat'"}));
  EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(RightsTabTest, ClearedBoxesLetTheNodeInheritAndNothingStoresZero)
{
  ShowRights("Projekti Aalto");
  const std::string id = std::to_string(NodeId("Projekti Aalto"));
  Choose(QString::fromUtf8("Henkilöstö"));
  // Clearing every right of a defined entry is meant to delete its row rather than store 0.
  for (const char* name : {"cbRead", "cbWrite", "cbModify"})
    Box(name)->click();
  MarkLog();
  Update();
  EXPECT_EQ(Statements(), std::vector<std::string>{"DELETE FROM rights WHERE r_node = " + id +
                                                   " AND r_group = 'henkilosto'"});
  EXPECT_EQ(Right("Projekti Aalto", "henkilosto"), "<none>");
  // The entry now shows what the node inherits.
  EXPECT_EQ(Entry(QString::fromUtf8("Henkilöstö"))->text(0), QStringLiteral("@LKMP"));
  EXPECT_EQ(Inherit(), QStringLiteral("Määritetty kohdassa Asiakkaat"));

  // "Ei mitään" stores 0: a row of its own for an inherited entry, an update for a defined one.
  Box("cbNone")->click();
  EXPECT_EQ(Checked(), "cbNone");
  Update();
  EXPECT_EQ(Right("Projekti Aalto", "henkilosto"), "0");
  ASSERT_TRUE(ShowNode(NodeId("Työmaa")));
  Choose(QStringLiteral("Kumppanit"));
  EXPECT_EQ(Inherit(), QStringLiteral("Määritetty tässä kohdassa"));
  Box("cbNone")->click();
  MarkLog();
  Update();
  EXPECT_EQ(Right("Työmaa", "kumppanit"), "0");
  EXPECT_EQ(Statements(), std::vector<std::string>{"UPDATE rights SET r_right = 0 WHERE r_node = " +
                                                   std::to_string(NodeId("Työmaa")) +
                                                   " AND r_group = 'kumppanit'"});
  EXPECT_EQ(Entry(QStringLiteral("Kumppanit"))->text(0), QStringLiteral("----"));
}

TEST_F(RightsTabTest, TheBoxRulesApplyOnlyToTheUsersClicks)
{
  ShowRights("Projekti Aalto");
  Choose(QStringLiteral("Aluevalvojat"));
  struct Step
  {
    const char* click;
    const char* after;
  };
  // "None" clears the other boxes. "All" checks the four rights. Unchecking read leaves "All"
  // checked. Read after "None" keeps "None". A second click on "All" clears everything.
  const Step steps[] = {
      {"cbNone", "cbNone"},
      {"cbAll", "cbAll cbRead cbWrite cbModify cbDelete"},
      {"cbRead", "cbAll cbWrite cbModify cbDelete"},
      {"cbNone", "cbNone"},
      {"cbRead", "cbRead cbNone"},
      {"cbAll", "cbAll cbRead cbWrite cbModify cbDelete"},
      {"cbAll", ""},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.click);
    Box(step.click)->click();
    EXPECT_EQ(Checked(), step.after);
    EXPECT_TRUE(edits().Modified());
  }
  // Cancelling restores the stored read and write and drops the edit.
  tab().findChild<QAction*>(QStringLiteral("CancelRights"))->trigger();
  EXPECT_EQ(Checked(), "cbRead cbWrite");
  EXPECT_FALSE(edits().Modified());
}

TEST_F(RightsTabTest, CopyingToChildrenClearsTheGroupsRowsAtEveryDepth)
{
  // Gives a grandchild its own row, so the copy has something to clear below the first level.
  site_->Exec("INSERT INTO rights VALUES (" + std::to_string(NodeId("Projekti Aalto")) +
              ", 'kumppanit', 2)");
  ShowRights("Asiakasprojektit");
  Choose(QStringLiteral("Kumppanit"));
  Box("cbWrite")->click();
  Box("cbCopyToChildren")->click();
  MarkLog();
  Update();
  EXPECT_EQ(Right("Asiakasprojektit", "kumppanit"), "3");
  for (const char* node : {"Projekti Aalto", "Työmaa", "Projekti Ranta"})
    EXPECT_EQ(Right(node, "kumppanit"), "<none>") << node;
  // Other groups keep their rows.
  EXPECT_EQ(Right("Projekti Aalto", "henkilosto"), "7");
  EXPECT_EQ(Right("Projekti Aalto", "asiakkaat"), "0");
  EXPECT_EQ(Right("Asiakasprojektit", "valvojat"), "3");
  // A child's row goes before those of its own children.
  const std::string aalto = std::to_string(NodeId("Projekti Aalto"));
  const std::string site = std::to_string(NodeId("Työmaa"));
  const std::string ranta = std::to_string(NodeId("Projekti Ranta"));
  EXPECT_EQ(StatementsStartingWith("DELETE"),
            (std::vector<std::string>{
                "DELETE FROM rights WHERE r_node = " + aalto + " AND r_group = 'kumppanit'",
                "DELETE FROM rights WHERE r_node = " + site + " AND r_group = 'kumppanit'",
                "DELETE FROM rights WHERE r_node = " + ranta + " AND r_group = 'kumppanit'"}));
  // The copy box clears itself after the update.
  EXPECT_FALSE(Box("cbCopyToChildren")->isChecked());
  EXPECT_FALSE(edits().Modified());
}

TEST_F(RightsTabTest, CopyingToChildrenEndsOnALoopInTheParents)
{
  ShowRights("Asiakasprojektit");
  // Another user makes the node a child of its own grandchild.
  site_->Exec("UPDATE nodes SET no_parent=" + std::to_string(NodeId("Työmaa")) +
              " WHERE no_id=" + std::to_string(NodeId("Asiakasprojektit")));
  int requests = 0;
  // Counts each server request. At 300 the server is broken, so a walk that never ends still lets
  // the test finish instead of hanging.
  window_->Workspace().Engine().OnRequest = [&](bool, const std::string&) {
    if (++requests == 300) BreakServer();
  };
  Choose(QStringLiteral("Kumppanit"));
  Box("cbCopyToChildren")->click();
  MarkLog();
  Update();
  window_->Workspace().Engine().OnRequest = nullptr;
  EXPECT_LT(requests, 300);
  EXPECT_EQ(StatementsStartingWith("DELETE").size(), 3u);
  // Only the copy box was clicked, so the node keeps the 1 it already had.
  EXPECT_EQ(Right("Asiakasprojektit", "kumppanit"), "1");
  EXPECT_EQ(Right("Työmaa", "kumppanit"), "<none>");
  EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(RightsTabTest, ARefusedStatementIsReportedAndTheEditsStay)
{
  // From here the server refuses inserts into rights, until Allow is given the returned handle.
  const std::string refusal = Refuse("INSERT", "rights");
  ShowRights("Projekti Aalto");
  Choose(QStringLiteral("Aluevalvojat"));
  Box("cbWrite")->click();
  Update();
  QStringList messages = Messages();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Oikeuksien päivitys ei onnistunut.\r\n1: ")))
      << messages[0].toStdString();
  // The boxes keep the edit, while the entry and label still show the stored inherited state.
  EXPECT_EQ(Checked(), "cbRead");
  EXPECT_TRUE(edits().Modified());
  EXPECT_EQ(Entry(QStringLiteral("Aluevalvojat"))->text(0), QStringLiteral("@LK--"));
  EXPECT_EQ(Inherit(), QStringLiteral("Määritetty kohdassa Asiakasprojektit"));

  // The guards save first (ConfirmUpdate is off); a refused save keeps the entry and the node.
  prompts_.ClearCalls();
  Choose(QStringLiteral("Kumppanit"));
  EXPECT_EQ(List()->currentItem(), Entry(QStringLiteral("Aluevalvojat")));
  Select(QStringLiteral("Palvelut"));
  EXPECT_EQ(window_->SelectedNode()->Id, NodeId("Projekti Aalto"));
  EXPECT_EQ(Messages().size(), 2);
  EXPECT_EQ(Checked(), "cbRead");
  EXPECT_TRUE(edits().Modified());

  Allow(refusal);
  Update();
  EXPECT_EQ(Right("Projekti Aalto", "valvojat"), "1");
  EXPECT_FALSE(edits().Modified());
}

TEST_F(RightsTabTest, LeavingAnEditedEntryAsksFirst)
{
  ShowRights("Projekti Aalto");
  // With confirmation on, leaving an edited entry asks first.
  edits().SetConfirmUpdate(true);
  Choose(QStringLiteral("Aluevalvojat"));
  Box("cbWrite")->click();
  // Cancel stays on the edited entry and stores nothing.
  prompts_.Answer(Prompts::AnswerCancel);
  Choose(QStringLiteral("Kumppanit"));
  EXPECT_EQ(prompts_.Calls().back().Text, QStringLiteral("Tietoja muutettu. Pävitetäänkö?"));
  EXPECT_EQ(List()->currentItem(), Entry(QStringLiteral("Aluevalvojat")));
  EXPECT_EQ(Checked(), "cbRead");
  EXPECT_EQ(Right("Projekti Aalto", "valvojat"), "<none>");

  // Yes stores the edit and then moves to the other entry.
  prompts_.Answer(Prompts::AnswerYes);
  Choose(QStringLiteral("Kumppanit"));
  EXPECT_EQ(Right("Projekti Aalto", "valvojat"), "1");
  EXPECT_EQ(List()->currentItem(), Entry(QStringLiteral("Kumppanit")));
  EXPECT_EQ(Checked(), "cbRead");
  EXPECT_FALSE(edits().Modified());

  Box("cbDelete")->click();
  // No drops the edit and moves on, so Kumppanit gets no row. The boxes then show Aluevalvojat's
  // stored read.
  prompts_.Answer(Prompts::AnswerNo);
  Choose(QStringLiteral("Aluevalvojat"));
  EXPECT_EQ(Right("Projekti Aalto", "kumppanit"), "<none>");
  EXPECT_EQ(Checked(), "cbRead");
}

TEST_F(RightsTabTest, TheUsersOfTheGroupAreShownOnRequest)
{
  ShowRights("Projekti Aalto");
  auto* users = tab().findChild<QListWidget*>(QStringLiteral("lbUsers"));
  auto* box = tab().findChild<QGroupBox*>(QStringLiteral("gbUsers"));
  auto* button = tab().findChild<QToolButton*>(QStringLiteral("tbShowUsers"));
  // The members box stays hidden until the button is pressed. A second press hides it again.
  EXPECT_FALSE(box->isVisibleTo(&tab()));
  Choose(QString::fromUtf8("Henkilöstö"));
  button->click();
  EXPECT_TRUE(box->isVisibleTo(&tab()));
  const auto names = [users] {
    QStringList list;
    for (int i = 0; i < users->count(); ++i)
      list << users->item(i)->text();
    return list;
  };
  EXPECT_EQ(names(),
            (QStringList{QStringLiteral("Eeva Editori"), QStringLiteral("Valtteri Valvoja")}));
  // While the box is shown, the list follows the chosen entry.
  Choose(QStringLiteral("Toimitus"));
  EXPECT_EQ(names(), QStringList{QStringLiteral("Eeva Editori")});
  button->click();
  EXPECT_FALSE(box->isVisibleTo(&tab()));
}

TEST_F(RightsTabTest, AGroupIdWithAQuoteIsWrittenLikeAnyOther)
{
  // The group id contains a quote, written doubled in SQL. The test shows that the tab's own
  // statements handle it.
  site_->Exec("INSERT INTO groups VALUES ('o''k', 'Oma ''ryhma''', '', 0, '')");
  site_->Exec("INSERT INTO usergroups VALUES ('web', 'o''k')");
  site_->Exec("INSERT INTO rights VALUES (" + std::to_string(NodeId("Työmaa")) + ", 'o''k', 8)");
  ShowRights("Projekti Aalto");
  const QString group = QStringLiteral("Oma 'ryhma'");
  Choose(group);
  tab().findChild<QToolButton*>(QStringLiteral("tbShowUsers"))->click();
  EXPECT_EQ(tab().findChild<QListWidget*>(QStringLiteral("lbUsers"))->count(), 1);
  Box("cbRead")->click();
  Box("cbCopyToChildren")->click();
  Update();
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();
  EXPECT_EQ(Right("Projekti Aalto", "o''k"), "1");
  // The copy also clears the child's row for a quoted id.
  EXPECT_EQ(Right("Työmaa", "o''k"), "<none>");
  Box("cbWrite")->click();
  Update();
  EXPECT_EQ(Right("Projekti Aalto", "o''k"), "3");
  EXPECT_EQ(Entry(group)->text(0), QStringLiteral("LK--"));
}

TEST_F(RightsTabTest, TheDomainsGrantsDecideTheRightsTabTheRestrictedBoxAndDeleting)
{
  struct Case
  {
    const char* user;
    // Only valvoja's domain grants change. Admin and editor do not depend on them.
    bool privileges; // the grants of valvoja's domains (editor's grant neither)
    bool deleting;
    bool tab;
    bool remove;
  };
  const Case cases[] = {{"admin", false, false, true, true},
                        {"valvoja", true, false, true, false},
                        {"valvoja", false, true, false, true},
                        {"editor", false, false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.user) + (c.privileges ? " privileges" : "") +
                 (c.deleting ? " deleting" : ""));
    site_->Exec(std::string("UPDATE nodedomains SET nd_grantedprivileges=") +
                (c.privileges ? "1" : "0") + ", nd_granteddelete=" + (c.deleting ? "1" : "0") +
                " WHERE nd_username='valvoja'");
    // A new window per case, so the grants are read again when the structure opens.
    NewWindow();
    OpenAs(c.user);
    auto* pages = Find<QTabWidget>("pcSite");
    EXPECT_EQ(pages->isTabVisible(pages->indexOf(&tab())), c.tab);
    EXPECT_EQ(Find<QCheckBox>("cbRestricted")->isEnabled(), c.tab);
    // The delete actions stay visible for every user. Only whether they are enabled follows the
    // grants.
    for (const char* name : {"Poistakohta1", "Poistakohta2"}) {
      EXPECT_TRUE(Find<QAction>(name)->isVisible()) << name;
      EXPECT_EQ(Find<QAction>(name)->isEnabled(), c.remove) << name;
    }
  }
}

} // namespace
} // namespace orvex::test
