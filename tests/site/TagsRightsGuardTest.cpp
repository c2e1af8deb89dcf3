// Edited tags and rights when the server refuses their save inside a guard: on every road away
// from them (another list entry, another node, another tab, closing the window), with and without
// the question, the user stays with the edits shown and marked, and Ctrl+S writes them once the
// server takes them again.

#include "NodeDataFixture.h"
#include "app/Prompts.h"
#include "shell/StructureTree.h"
#include "site/EditState.h"
#include "site/TNode.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

namespace orvex::test {
namespace {

// Fixture helpers that address the controls of one node tab, picked by tab_, inside the pcSite tab
// widget.
class TagsRightsGuardTest : public NodeDataFixture
{
public:
  // Finds a page by object name; returns null when the tab widget has no such child.
  QWidget* Page(const char* name)
  {
    return Find<QTabWidget>("pcSite")->findChild<QWidget*>(QLatin1String(name));
  }
  QTreeWidget* List(const char* name) { return Page(tab_)->findChild<QTreeWidget*>(name); }
  // Matches entries on the list's last column and makes every match current, so with duplicates
  // the last match wins. No match leaves the current item as it was.
  void Choose(const char* list, const QString& text)
  {
    QTreeWidget* entries = List(list);
    for (int i = 0; i < entries->topLevelItemCount(); ++i)
      if (entries->topLevelItem(i)->text(entries->columnCount() - 1) == text)
        entries->setCurrentItem(entries->topLevelItem(i));
  }
  // Sends the shortcut to the structure tree as a key press and a release, so the save runs from
  // the keyboard path rather than from a direct call.
  void PressCtrlS()
  {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier);
    QApplication::sendEvent(tree(), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_S, Qt::ControlModifier);
    QApplication::sendEvent(tree(), &release);
  }

  // Name of the page that List works on; each pass sets it before calling List or Choose.
  const char* tab_ = nullptr;
};

// One tab's edit: how it is made, the refused statement, what shows it and what stores it.
struct TabEdit
{
  const char* tab;
  const char* list;    // the tab's entry list
  const char* entry;   // the entry edited
  const char* another; // another entry of the list
  std::function<void(TagsRightsGuardTest&)> edit;
  std::function<bool(TagsRightsGuardTest&)> shown;
  // Statement kind and table that the server is made to refuse, passed to Refuse.
  const char* refusedKind;
  const char* refusedTable;
  // Start of the single message the refusal must produce.
  const char* message;
  std::string stored; // the query that reads the stored value
  const char* before;
  const char* after;
};

// One way of leaving the edited entry; take performs it on the fixture.
struct Road
{
  const char* name;
  std::function<void(TagsRightsGuardTest&, const TabEdit&)> take;
};

// Runs every combination of the two tab edits, asked or not asked, and the four roads: 2 × 2 × 4 =
// 16 passes, each in a new window signed in as admin.
TEST_F(TagsRightsGuardTest, ARefusedSaveKeepsTheUserWithTheEditsOnEveryRoad)
{
  const std::string aalto = std::to_string(NodeId("Projekti Aalto"));
  const TabEdit edits[] = {
      {"tsModulit", "lbModules", "aikataulu", "asiakkaan 'palaute'",
       [](TagsRightsGuardTest& t) {
         t.Page("tsModulit")
             ->findChild<QLineEdit*>("edTplOnNotRun")
             ->setText(QStringLiteral("muokattu.html"));
       },
       [](TagsRightsGuardTest& t) {
         return t.Page("tsModulit")->findChild<QLineEdit*>("edTplOnNotRun")->text() ==
                QStringLiteral("muokattu.html");
       },
       "UPDATE", "nodemodules", "Virhe (moduli): 1: ",
       "SELECT nm_tplonnotrun FROM nodemodules WHERE nm_tag='aikataulu' AND nm_id=" + aalto,
       "eijulkaistu.html", "muokattu.html"},
      {"tsRights", "lvRights", "Aluevalvojat", "Kumppanit",
       [](TagsRightsGuardTest& t) {
         t.Page("tsRights")->findChild<QCheckBox*>("cbWrite")->click();
       },
       [](TagsRightsGuardTest& t) {
         return !t.Page("tsRights")->findChild<QCheckBox*>("cbWrite")->isChecked() &&
                t.Page("tsRights")->findChild<QCheckBox*>("cbRead")->isChecked();
       },
       "INSERT", "rights", "Oikeuksien päivitys ei onnistunut.\r\n1: ",
       "SELECT r_right FROM rights WHERE r_group='valvojat' AND r_node=" + aalto, "<none>", "1"},
  };
  // Closing the window must be refused, so close() has to return false.
  const Road roads[] = {
      {"another entry", [](TagsRightsGuardTest& t,
                           const TabEdit& e) { t.Choose(e.list, QString::fromUtf8(e.another)); }},
      {"another node", [](TagsRightsGuardTest& t, const TabEdit&) { t.Select("Palvelut"); }},
      {"another tab", [](TagsRightsGuardTest& t, const TabEdit&) { t.ShowTab("tsData"); }},
      {"closing the window",
       [](TagsRightsGuardTest& t, const TabEdit&) { EXPECT_FALSE(t.window_->close()); }},
  };
  for (const TabEdit& e : edits) {
    for (const bool confirm : {false, true}) {
      for (const Road& road : roads) {
        SCOPED_TRACE(std::string(e.tab) + ", " + road.name + (confirm ? ", asked" : ""));
        NewWindow();
        OpenAs("admin");
        window_->show();
        // With confirm on, the road asks first and the scripted answer is Yes, so the refused save
        // comes from the question. With it off, the road tries the save without asking.
        this->edits().SetConfirmUpdate(confirm);
        tab_ = e.tab;
        ASSERT_TRUE(ShowNode(NodeId("Projekti Aalto")));
        ShowTab(e.tab);
        Choose(e.list, QString::fromUtf8(e.entry));
        e.edit(*this);
        // The refusal is set after the edit and the prompt calls are cleared after that, so
        // Messages holds only what the road produced. The returned handle is what Allow takes
        // later.
        const std::string refusal = Refuse(e.refusedKind, e.refusedTable);
        prompts_.ClearCalls();
        if (confirm) AnswerQuestion(Prompts::AnswerYes);
        road.take(*this, e);

        // Exactly one message is expected: the refused save is reported once and the road adds
        // nothing more.
        const QStringList messages = Messages();
        ASSERT_EQ(messages.size(), 1) << messages.join(u'|').toStdString();
        EXPECT_TRUE(messages[0].startsWith(QString::fromUtf8(e.message)))
            << messages[0].toStdString();
        // The user stays on the same node, tab and entry, with the edit still shown and marked,
        // while the server keeps the old value.
        EXPECT_EQ(window_->SelectedNode()->Id, NodeId("Projekti Aalto"));
        EXPECT_EQ(Find<QTabWidget>("pcSite")->currentWidget(), Page(e.tab));
        QTreeWidget* list = List(e.list);
        EXPECT_EQ(list->currentItem()->text(list->columnCount() - 1), QString::fromUtf8(e.entry));
        EXPECT_TRUE(e.shown(*this));
        EXPECT_TRUE(this->edits().Modified());
        EXPECT_EQ(Db(e.stored), e.before);

        // Once the server accepts again, Ctrl+S alone writes the kept edit and clears Modified.
        Allow(refusal);
        PressCtrlS();
        EXPECT_FALSE(this->edits().Modified());
        EXPECT_EQ(Db(e.stored), e.after);
        // Puts both tables back to their starting values so the next pass reads the before value
        // again.
        site_->Exec("DELETE FROM rights WHERE r_group='valvojat' AND r_node=" + aalto);
        site_->Exec("UPDATE nodemodules SET nm_tplonnotrun='eijulkaistu.html'");
      }
    }
  }
}

} // namespace
} // namespace orvex::test
