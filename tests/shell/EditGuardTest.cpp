// The edit guard of the real main window: every road away from edited data goes through it, a
// save that fails inside it keeps the user on the node and tab with the edits shown and marked,
// and a tab saves only into the node, language and version its data belong to.

#include "MainWindowFixture.h"

#include "app/Prompts.h"
#include "editors/SourceEditorPanel.h"
#include "protocol/TSiteManager.h"
#include "shell/MainMenu.h"
#include "shell/NodeTabHost.h"
#include "shell/StructurePane.h"
#include "shell/StructureTree.h"
#include "shell/TdlgLogin.h"
#include "shell/TdlgSelectSite.h"
#include "site/ContentTab.h"
#include "site/EditState.h"
#include "site/PublicationTab.h"
#include "site/Session.h"
#include "site/SiteWorkspace.h"
#include "site/TNode.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <functional>

namespace orvex::test {
namespace {

// Adds to the window fixture the helpers the guard tests share: a Ctrl+S keystroke, the content
// editor's text, the page shown in pcSite, and a search through the messages the scripted prompts
// recorded.
class EditGuardTest : public MainWindowFixture
{
public:
  // Sends both the press and the release of Ctrl+S to the structure tree, so the shortcut arrives
  // as a full keystroke while the tree has focus and no key is left held down for later steps.
  void PressCtrlS()
  {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier);
    QApplication::sendEvent(tree(), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_S, Qt::ControlModifier);
    QApplication::sendEvent(tree(), &release);
  }
  QString EditorText() { return content()->Editor()->Text(); }
  // The node page the user sees; tests compare it with content() or publication() to tell which
  // tab the guard kept.
  QWidget* ShownPage() { return Find<QTabWidget>("pcSite")->currentWidget(); }
  // True when any recorded message begins with start, so the rest of a message, after its fixed
  // first line, does not have to be known.
  bool HasMessageStarting(const QString& start)
  {
    for (const QString& message : prompts_.Messages())
      if (message.startsWith(start)) return true;
    return false;
  }
};

// One road away from the shown data; refresh: "Uudistetaanko näkymä?" is asked (and answered
// yes) before the guard runs.
struct Road
{
  // Put into SCOPED_TRACE so that a failure names the road it happened on.
  const char* name;
  // Moves away from the shown data on the given test; some roads assert their own result, as
  // closing the window expects close() to return false.
  std::function<void(EditGuardTest&)> take;
  bool refresh = false;
};

TEST_F(EditGuardTest, AFailedSaveKeepsTheUserWithTheEditsOnEveryRoad)
{
  // Ten roads, from tree selection and clicks to menu actions, the language box and closing the
  // window; each must run into the guard while the content edit is unsaved.
  const std::vector<Road> roads = {
      {"tree selection", [](EditGuardTest& t) { t.Select("Tuotteet"); }},
      {"click on the tree", [](EditGuardTest& t) { t.Click(t.ItemNamed("Tuotteet")); }},
      {"node tab", [](EditGuardTest& t) { t.ShowTab("tsData"); }},
      {"version tab", [](EditGuardTest& t) { t.ClickVersionTab("3"); }},
      {"Uudista tiedot", [](EditGuardTest& t) { t.Find<QAction>("actRefresh")->trigger(); }},
      {"Uudista näkymä", [](EditGuardTest& t) { t.OpenStructure(); }, true},
      {"language",
       [](EditGuardTest& t) { t.Find<QComboBox>("cbLang")->setCurrentText(QStringLiteral("en")); }},
      {"Vaihda sivustoa", [](EditGuardTest& t) { t.Find<QAction>("Vaihdasivustoa1")->trigger(); }},
      {"Sulje sivusto", [](EditGuardTest& t) { t.Find<QAction>("Suljesivusto1")->trigger(); }},
      {"closing the window", [](EditGuardTest& t) { EXPECT_FALSE(t.window_->close()); }},
  };
  // Each road runs twice: without ConfirmUpdate the guard saves without asking, and with it the
  // queued AnswerYes chooses to save; either way the save meets the broken server.
  for (const bool confirm : {false, true}) {
    for (const Road& road : roads) {
      SCOPED_TRACE(std::string(road.name) + (confirm ? ", asked" : ""));
      // A fresh window for each road, so one road's outcome, such as a closed site or another
      // language, cannot carry over into the next.
      NewWindow();
      OpenAs("admin");
      window_->show();
      edits().SetConfirmUpdate(confirm);
      const int home = IdOf(QStringLiteral("Tervetuloa"));
      const int products = IdOf(QStringLiteral("Tuotteet"));
      // Tuotteet's stored text before anything happens; it is compared at the end to show the save
      // landed nowhere else.
      const std::string productsBefore = Stored(products, 1);
      Select("Tervetuloa");
      ShowTab("tsContent");
      TypeContent(QStringLiteral("<p>Muokattu</p>"));
      const QString edited = EditorText();
      // The edit as the server receives it, in ISO-8859-15; the final check compares these bytes
      // with what is stored, not the QString text.
      const std::string editedBytes = content()->Editor()->ServerText(Charset::Iso8859_15);
      selections_ = 0; // a selection dialog would cancel
      // From here every request fails, so whatever the road triggers, the guard's save must fail.
      BreakServer();
      // Forgets earlier calls so HasMessageStarting sees only what this road produced.
      prompts_.ClearCalls();
      // Answers are queued in the order the questions come: the refresh question first, then the
      // guard's own question.
      if (road.refresh) prompts_.Answer(true);
      if (confirm) prompts_.Answer(Prompts::AnswerYes); // "&OK": save
      road.take(*this);

      // The failure message shows the guard did try to save; all messages, joined by |, are
      // printed to show what came instead.
      EXPECT_TRUE(HasMessageStarting(QStringLiteral("Sisällön päivitys ei onnistunut.\r\n")))
          << prompts_.Messages().join(u'|').toStdString();
      // After the failed save the user must still be on Tervetuloa, with the tree's selection
      // equal to its current item, the content page shown, version 2, the typed text, the modified
      // flag and an enabled save button.
      ASSERT_NE(window_->SelectedNode(), nullptr);
      EXPECT_EQ(window_->SelectedNode()->Id, home);
      EXPECT_EQ(tree()->selectedItems(), QList<QTreeWidgetItem*>{tree()->currentItem()});
      EXPECT_EQ(ShownPage(), static_cast<QWidget*>(content()));
      EXPECT_EQ(content()->SelectedVersion(), 2);
      EXPECT_EQ(EditorText(), edited);
      EXPECT_TRUE(edits().Modified());
      EXPECT_TRUE(content()->findChild<QToolButton*>("tbSaveContent")->isEnabled());
      // Neither the language road nor the site and window roads may have taken effect: the
      // language stays fi in the session and in the box, and the session stays logged in.
      EXPECT_EQ(session().CurrentLanguage, "fi");
      EXPECT_EQ(Find<QComboBox>("cbLang")->currentText(), QStringLiteral("fi"));
      EXPECT_TRUE(session().LoggedIn);

      // Back online, Ctrl+S writes the edits where they belong and nowhere else.
      MendServer();
      PressCtrlS();
      EXPECT_FALSE(edits().Modified());
      // Version 2 of Tervetuloa now holds exactly the bytes captured before the road was taken,
      // while Tuotteet's stored text is as it was.
      EXPECT_EQ(Stored(home, 2), editedBytes);
      EXPECT_EQ(Stored(products, 1), productsBefore);
    }
  }
}

// A rename typed into edName on the publication page is the unsaved edit here; the roads are a
// tree selection and a switch to the content tab.
TEST_F(EditGuardTest, AFailedStoreOfThePublicationDataKeepsTheNodeAndItsEdits)
{
  OpenAs("admin");
  const std::vector<Road> roads = {
      {"tree selection", [](EditGuardTest& t) { t.Select("Tuotteet"); }},
      {"node tab", [](EditGuardTest& t) { t.ShowTab("tsContent"); }},
  };
  // The window is opened once; each round starts on Historia and ends by restoring the name, so
  // the next road meets the same data.
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    Select("Historia");
    const int history = IdOf(QStringLiteral("Historia"));
    Find<QLineEdit>("edName")->setText(QStringLiteral("Historiamme"));
    BreakServer();
    prompts_.ClearCalls();
    road.take(*this);
    // The publication store's failure message shows the guard tried; the node, the publication
    // page and the typed name all stay.
    EXPECT_TRUE(HasMessageStarting(QStringLiteral("Julkaisutietojen päivitys epäonnistui.")));
    EXPECT_EQ(window_->SelectedNode()->Id, history);
    EXPECT_EQ(ShownPage(), static_cast<QWidget*>(publication()));
    EXPECT_EQ(Find<QLineEdit>("edName")->text(), QStringLiteral("Historiamme"));
    EXPECT_EQ(window_->SelectedNode()->Name, "Historia") << "the record keeps the stored values";
    EXPECT_TRUE(edits().Modified());

    MendServer();
    PressCtrlS();
    EXPECT_FALSE(edits().Modified());
    // Db reads the nodes table directly, so this checks the server and not the window's record.
    EXPECT_EQ(Db("SELECT no_name FROM nodes WHERE no_id=" + std::to_string(history)),
              "Historiamme");
    // Puts the name back in the database and refreshes the window, so the next road starts again
    // from an unedited Historia.
    site_->Exec("UPDATE nodes SET no_name='Historia' WHERE no_id=" + std::to_string(history));
    window_->actRefreshExecute();
  }
}

// Every road here runs with ConfirmUpdate on and gets AnswerCancel; the road must then stop with
// nothing changed, on the server or in the window.
TEST_F(EditGuardTest, CancelKeepsEverythingOnTheRoadsThatUsedToDropTheEdits)
{
  const std::vector<Road> roads = {
      {"Sulje sivusto", [](EditGuardTest& t) { t.Find<QAction>("Suljesivusto1")->trigger(); }},
      {"Vaihda sivustoa", [](EditGuardTest& t) { t.Find<QAction>("Vaihdasivustoa1")->trigger(); }},
      {"language",
       [](EditGuardTest& t) { t.Find<QComboBox>("cbLang")->setCurrentText(QStringLiteral("en")); }},
      {"Uudista näkymä", [](EditGuardTest& t) { t.OpenStructure(); }, true},
      {"closing the window", [](EditGuardTest& t) { EXPECT_FALSE(t.window_->close()); }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    NewWindow();
    OpenAs("admin");
    edits().SetConfirmUpdate(true);
    const int history = IdOf(QStringLiteral("Historia"));
    Select("Historia");
    Find<QLineEdit>("edName")->setText(QStringLiteral("Historiamme"));
    selections_ = 0;
    prompts_.ClearCalls();
    if (road.refresh) prompts_.Answer(true);
    prompts_.Answer(Prompts::AnswerCancel);
    road.take(*this);
    // Without any call the road bypassed the guard, and the checks below would pass without
    // testing anything.
    ASSERT_FALSE(prompts_.Calls().empty()) << "the road did not ask";
    // The last call is the guard's question, since the refresh question, when a road asks it,
    // comes first.
    EXPECT_EQ(prompts_.Calls().back().Text, QStringLiteral("Tietoja muutettu. Pävitetäänkö?"));
    ASSERT_NE(window_->SelectedNode(), nullptr);
    EXPECT_EQ(window_->SelectedNode()->Id, history);
    EXPECT_EQ(Find<QLineEdit>("edName")->text(), QStringLiteral("Historiamme"));
    EXPECT_TRUE(edits().Modified());
    EXPECT_TRUE(session().LoggedIn);
    EXPECT_EQ(session().CurrentLanguage, "fi");
    // The tree is still visible in the window, so neither closing the site nor closing the window
    // went ahead.
    EXPECT_TRUE(tree()->isVisibleTo(window_.get()));
    // No row carries the edited name, so Cancel stored nothing.
    EXPECT_EQ(Db("SELECT COUNT(*) FROM nodes WHERE no_name='Historiamme'"), "0");
  }
}

// A node added under Yritys with Liskohta1 leaves an insert pending; every road must clear it,
// whether the guard's answer is AnswerYes or AnswerNo.
TEST_F(EditGuardTest, ANewNodeLeftByAnyRoadLeavesNoPendingInsertBehind)
{
  const std::vector<Road> roads = {
      {"Uudista näkymä", [](EditGuardTest& t) { t.OpenStructure(); }, true},
      {"language and back",
       [](EditGuardTest& t) {
         // Switches to en and back to fi, then opens the structure again so the tree is loaded
         // before the checks.
         t.Find<QComboBox>("cbLang")->setCurrentText(QStringLiteral("en"));
         t.Find<QComboBox>("cbLang")->setCurrentText(QStringLiteral("fi"));
         t.OpenStructure();
       }},
      {"Sulje sivusto",
       [](EditGuardTest& t) {
         // Lets one selection dialog through, so after the site is closed it can be opened again;
         // the language is then set to fi and the structure opened.
         t.selections_ = 1;
         t.Find<QAction>("Suljesivusto1")->trigger();
         t.Find<QComboBox>("cbLang")->setCurrentText(QStringLiteral("fi"));
         t.OpenStructure();
       }},
  };
  for (const int answer : {Prompts::AnswerYes, Prompts::AnswerNo}) {
    for (const Road& road : roads) {
      SCOPED_TRACE(std::string(road.name) + (answer == Prompts::AnswerYes ? ", stored" : ""));
      NewWindow();
      OpenAs("admin");
      edits().SetConfirmUpdate(true);
      Select("Yritys");
      Find<QAction>("Liskohta1")->trigger();
      ASSERT_TRUE(edits().InsertPending());
      // The refresh question comes before the guard's, so its answer is queued first.
      if (road.refresh) prompts_.Answer(true);
      prompts_.Answer(answer);
      road.take(*this);
      // Whatever the answer, nothing is left pending once the road has been taken.
      EXPECT_FALSE(edits().InsertPending());

      // Storing an existing node afterwards works.
      prompts_.ClearCalls();
      Select("Historia");
      Find<QLineEdit>("edName")->setText(QStringLiteral("Historiamme"));
      // A record that does not match a pending insert is refused, as
      // VersionCommandsOutliveTheReloadOfARefusedStore shows; here storing an existing node
      // succeeds with no message, so no stale insert is left.
      EXPECT_TRUE(publication()->UpdateExecute());
      EXPECT_EQ(prompts_.Messages(), QStringList());
      EXPECT_EQ(Db("SELECT COUNT(*) FROM nodes WHERE no_name='Historiamme'"), "1");
      // Undoes the rename and removes any Uusi row an AnswerYes round stored, so the next round
      // counts from the same data.
      site_->Exec("UPDATE nodes SET no_name='Historia' WHERE no_name='Historiamme'");
      site_->Exec("DELETE FROM nodes WHERE no_name='Uusi'");
    }
  }
}

TEST_F(EditGuardTest, AFailedContentFetchLeavesNothingToSaveUntilTheUserTypes)
{
  OpenAs("admin");
  ShowTab("tsContent");
  Select("Tervetuloa");
  const int history = IdOf(QStringLiteral("Historia"));
  const std::string before = Stored(history, 1);
  // From here the fixture counts requests, so the test can show that Ctrl+S sends no update.
  RecordRequests();
  // With the table renamed, the content fetch for Historia fails on the server, and the first
  // status panel reports there is no content yet.
  site_->Exec("ALTER TABLE nodecontents RENAME TO nodecontents_away");
  Select("Historia");
  EXPECT_EQ(window_->StatusText(0), QStringLiteral("Sisältöä ei vielä ole"));
  // The table is back before Ctrl+S, so a save, had one been sent, would succeed and show in the
  // stored text.
  site_->Exec("ALTER TABLE nodecontents_away RENAME TO nodecontents");
  PressCtrlS();
  // No update request at all: the failed fetch left nothing modified, so there is nothing to save.
  EXPECT_EQ(Requests("module=content&action=update"), 0);
  EXPECT_EQ(Stored(history, 1), before);

  // What the user types is theirs to save.
  TypeContent(QStringLiteral("<p>Uusi</p>"));
  PressCtrlS();
  // One request, and the stored text equals what was typed: typing made the content modified
  // again.
  EXPECT_EQ(Requests("module=content&action=update"), 1);
  EXPECT_EQ(Stored(history, 1), "<p>Uusi</p>");
}

// StoreNode's consistency check loads the structure again; the version commands went on writing
// through the record that reload had freed.
TEST_F(EditGuardTest, VersionCommandsOutliveTheReloadOfARefusedStore)
{
  OpenAs("admin");
  ShowTab("tsContent");
  Select("Tervetuloa");
  const int home = IdOf(QStringLiteral("Tervetuloa"));
  // Joins no_version and no_lastversion so a single string compare covers both columns.
  const std::string row = "SELECT no_version || no_lastversion FROM nodes WHERE no_id=";
  const std::string stored = Db(row + std::to_string(home));
  // Both version commands go through the same refused store and the reload that follows it.
  for (const char* command : {"NewVersion", "ActivateVer"}) {
    SCOPED_TRACE(command);
    ClickVersionTab("3");
    // A record that does not match InsertPending is refused and the structure reloaded.
    edits().SetInsertPending(true);
    prompts_.ClearCalls();
    prompts_.Answer(true); // "Uudistetaanko näkymä?"
    content()->findChild<QAction*>(command)->trigger();
    // The refused store shows this single message, and neither version column may change (compared
    // with stored below).
    EXPECT_EQ(prompts_.Messages(),
              QStringList{"Lisäysvirhe: virheellinen muistiosoite. Ilmoita tukihenkilölle."});
    // The reload is not run inside the command; events must be processed before its question
    // appears.
    QApplication::processEvents();
    EXPECT_EQ(prompts_.Calls().back().Text, QStringLiteral("Uudistetaanko näkymä?"));
    EXPECT_FALSE(edits().InsertPending());
    EXPECT_EQ(Db(row + std::to_string(home)), stored);
    // The reload rebuilt the tree, so Tervetuloa is selected again before the next command.
    Select("Tervetuloa");
  }
}

TEST_F(EditGuardTest, ARefusedClickLeavesTheHighlightTheCurrentItemAndTheShownNodeTogether)
{
  OpenAs("admin");
  window_->show();
  edits().SetConfirmUpdate(true);
  // The item whose edit stays unsaved while the clicks on Tuotteet are refused.
  QTreeWidgetItem* history = ItemNamed("Historia");
  Click(history);
  Find<QLineEdit>("edName")->setText(QStringLiteral("Historiamme"));
  // Both buttons must be refused the same way: one question, highlight and current item still on
  // Historia, the typed name kept, and for the right button no popup.
  for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
    SCOPED_TRACE(button);
    prompts_.ClearCalls();
    prompts_.Answer(Prompts::AnswerCancel);
    Click(ItemNamed("Tuotteet"), button);
    EXPECT_EQ(prompts_.Calls().size(), 1u) << "the guard asks once";
    EXPECT_EQ(tree()->currentItem(), history);
    EXPECT_EQ(tree()->selectedItems(), QList<QTreeWidgetItem*>{history});
    EXPECT_EQ(Find<QLineEdit>("edName")->text(), QStringLiteral("Historiamme"));
    EXPECT_FALSE(window_->Menu().PopUpTV->isVisible());
  }
  // Allowed, a right click selects the item and opens the popup there.
  prompts_.Answer(Prompts::AnswerNo);
  Click(ItemNamed("Tuotteet"), Qt::RightButton);
  EXPECT_EQ(tree()->selectedItems(), QList<QTreeWidgetItem*>{ItemNamed("Tuotteet")});
  EXPECT_EQ(Find<QLineEdit>("edName")->text(), QStringLiteral("Tuotteet"));
  EXPECT_TRUE(window_->Menu().PopUpTV->isVisible());
  // Closes the popup so it does not stay open after the test.
  window_->Menu().PopUpTV->hide();
}

TEST_F(EditGuardTest, HintsReachTheFirstStatusPanel)
{
  OpenAs("admin");
  window_->show();
  ShowTab("tsContent");
  // A tool bar command's hint, as hovering its button shows it.
  content()->findChild<QAction*>("CancelContent")->showStatusText(content());
  EXPECT_EQ(window_->StatusText(0), QStringLiteral("Peruuta sisällön muutokset"));
  // A control's hint when the pointer enters it.
  QWidget* versions = content()->VersionTabs();
  // An enter event at (1,1) inside the version tabs, with the matching global position, makes the
  // control show its own hint.
  QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), versions->mapToGlobal(QPointF(1, 1)));
  QApplication::sendEvent(versions, &enter);
  EXPECT_EQ(window_->StatusText(0), QStringLiteral("Versiot"));
}

TEST_F(EditGuardTest, TheSessionNamesTheSiteAndItsNormalisedAddress)
{
  // Signing in to a listed site gives the session the name Demo and the site's base URL.
  SignIn("admin");
  EXPECT_EQ(session().SiteName, "Demo");
  EXPECT_EQ(session().BaseUrl, site_->BaseUrl());

  // An unlisted site typed without its scheme is named by the address the login normalised.
  NewWindow();
  window_->RunDialog = [this](QDialog& dialog) {
    if (auto* select = dynamic_cast<TdlgSelectSite*>(&dialog)) {
      select->btnOtherClick();
      return select->result();
    }
    if (auto* login = dynamic_cast<TdlgLogin*>(&dialog)) {
      login->Activate();
      QString address = QString::fromStdString(site_->BaseUrl());
      // The scheme is stripped so the login has to put it back.
      address.remove(QStringLiteral("http://"));
      login->findChild<QLineEdit*>("edServer")->setText(address);
      login->findChild<QLineEdit*>("edUser")->setText(QStringLiteral("admin"));
      login->findChild<QLineEdit*>("edPass")->setText(QStringLiteral("admin"));
      login->OKBtnClick();
      return login->result();
    }
    return static_cast<int>(QDialog::Rejected);
  };
  ASSERT_TRUE(window_->Start());
  const std::string host = window_->Workspace().Engine().Host();
  EXPECT_EQ(host.rfind("http://", 0), 0u) << host;
  // The session's name, its base URL and the end of the window title all use that normalised host.
  EXPECT_EQ(session().SiteName, host);
  EXPECT_EQ(session().BaseUrl, host);
  EXPECT_TRUE(window_->windowTitle().endsWith(QString::fromStdString(host)));
}

} // namespace
} // namespace orvex::test
