// The main window against a real site server: opening a site, the structure for administrators
// and domain users, the re-read of a shown node, moves by drop, the keys and the error handler.
#include "MainWindowFixture.h"

#include "app/Prompts.h"
#include "editors/SourceEditorPanel.h"
#include "protocol/TSiteManager.h"
#include "shell/NodeTabHost.h"
#include "shell/StructurePane.h"
#include "shell/StructureTree.h"
#include "shell/TdlgLogin.h"
#include "shell/TdlgSelectSite.h"
#include "shell/TfSite.h"
#include "site/ContentTab.h"
#include "site/EditState.h"
#include "site/Session.h"
#include "site/SiteWorkspace.h"
#include "site/TNode.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <deque>
#include <filesystem>
#include <memory>

namespace orvex::test {
namespace {

// The last of the three messages a failed node fetch shows, in the moved-node test.
const QString kFetchFailed = QStringLiteral(
    "Kohdan tietojen haku epäonnistui!\r\nÄlä päivitä tietoja!\r\nYritä avata sivusto uudelleen.");

class MainWindowTest : public MainWindowFixture
{
protected:
  // Names of an item's direct children in tree order, used to compare a whole level at once.
  static QStringList Children(const QTreeWidgetItem* item)
  {
    QStringList names;
    for (int i = 0; i < item->childCount(); ++i)
      names << item->child(i)->text(0);
    return names;
  }
};

TEST_F(MainWindowTest, AdministratorOpensTheLanguageAndSeesItsTreeInOrder)
{
  const int root = RootId();
  // Equal positions fall back to the name; a row under a missing parent never shows.
  AddNode(root, "fi", "Zeta", 50, 0);
  AddNode(root, "fi", "Alfa", 50, 0);
  AddNode(99999, "fi", "Orpo", 0, 5);
  // Signing in alone shows user and server in status panels 1 and 2, offers "Avaa rakenne" and
  // keeps the domain label hidden for an administrator.
  SignIn("admin");
  EXPECT_EQ(window_->StatusText(1), QStringLiteral("Pääkäyttäjä: Pääkäyttäjä Admin [admin]"));
  EXPECT_EQ(window_->StatusText(2),
            QStringLiteral("Palvelin osoitteessa: ") + QString::fromStdString(site_->BaseUrl()));
  EXPECT_EQ(Find<QPushButton>("btnOpenSite")->text(), QStringLiteral("Avaa rakenne"));
  EXPECT_FALSE(Find<QLabel>("lblDomain")->isVisibleTo(window_.get()));

  // The load gives one top item, the site root; its children are sorted by position, and Alfa and
  // Zeta, both at 50, come after the others in name order.
  OpenStructure();
  ASSERT_EQ(tree()->topLevelItemCount(), 1);
  QTreeWidgetItem* top = tree()->topLevelItem(0);
  EXPECT_EQ(top->text(0), QStringLiteral("Lumora Demo"));
  EXPECT_EQ(Children(top), (QStringList{"Tervetuloa", "Yritys", "Tuotteet", "Palvelut", "Uutiset",
                                        "Asiakkaat", "Linkit", "Sivukartta", "Etusivun kopio",
                                        "Henkilöstölle", "Alfa", "Zeta"}));
  EXPECT_EQ(Children(ItemNamed("Tuotteet")), (QStringList{"Ohjelmistot", "Laitteet", "Hinnasto"}));
  for (QTreeWidgetItem* item : tree()->ItemsInOrder())
    EXPECT_NE(item->text(0), QStringLiteral("Orpo"));
  // The administrator may select the root, and it is current right after the load; the button
  // becomes "Uudista näkymä" and the title carries the root id.
  EXPECT_TRUE(window_->Pane().RootSelectable());
  EXPECT_EQ(tree()->currentItem(), top);
  EXPECT_EQ(window_->StatusText(0), QStringLiteral("Rakenne haettu."));
  EXPECT_EQ(Find<QPushButton>("btnOpenSite")->text(), QStringLiteral("Uudista näkymä"));
  EXPECT_EQ(window_->windowTitle(),
            QStringLiteral("Lumora Orvex Manager - Demo - Kohta #%1").arg(root));
  EXPECT_EQ(tree()->indentation(), 19);
  auto* tabs = Find<QTabWidget>("pcSite");
  // Every node tab is visible for an administrator, while an editor's grants hide some of them in
  // a later test.
  for (int i = 0; i < tabs->count(); ++i)
    EXPECT_TRUE(tabs->isTabVisible(i)) << i;

  // The label view shows a node's display text; off, every item shows its name.
  Find<QAction>("miShowText")->trigger();
  EXPECT_EQ(top->child(0)->text(0), QStringLiteral("Etusivu"));
  Find<QAction>("miShowText")->trigger();
  EXPECT_EQ(top->child(0)->text(0), QStringLiteral("Tervetuloa"));

  // A refresh asks first and keeps the selected node.
  tree()->setCurrentItem(ItemNamed("Historia"));
  prompts_.Answer(true);
  OpenStructure();
  EXPECT_EQ(tree()->currentItem()->text(0), QStringLiteral("Historia"));
  EXPECT_EQ(prompts_.Calls().back().Text, QStringLiteral("Uudistetaanko näkymä?"));
}

TEST_F(MainWindowTest, DomainUserSeesOnlyTheDomainBelowItsParent)
{
  SignIn("valvoja");
  // valvoja has two domains, and the first, Palvelut, is chosen at sign-in.
  auto* domains = Find<QComboBox>("cbDomains");
  EXPECT_TRUE(domains->isVisibleTo(window_.get()));
  ASSERT_EQ(domains->count(), 2);
  EXPECT_EQ(domains->currentText(), QStringLiteral("Palvelut"));

  // The root shows only as a frame above the domain node, with the domain's own children beneath
  // it.
  OpenStructure();
  QTreeWidgetItem* top = tree()->topLevelItem(0);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->text(0), QStringLiteral("Lumora Demo"));
  EXPECT_EQ(Children(top), QStringList{"Palvelut"});
  EXPECT_EQ(Children(top->child(0)), (QStringList{"Koulutus", "Tuki", "Konsultointi"}));
  EXPECT_EQ(tree()->currentItem(), top->child(0));
  // The top item is outside the domain: it cannot be selected nor dropped onto.
  EXPECT_FALSE(window_->Pane().RootSelectable());
  // Trying to make the root current is undone, and the domain node becomes current again.
  tree()->setCurrentItem(top);
  EXPECT_EQ(tree()->currentItem(), top->child(0));
  tree()->setCurrentItem(ItemNamed("Tuki"));
  // Dragging Tuki onto the root is refused.
  EXPECT_FALSE(window_->Pane().tvSiteDragOver(top));
  // The domain's grants reach the session: privileges are granted, templates are not.
  EXPECT_TRUE(session().GrantPrivileges);
  EXPECT_FALSE(session().GrantTemplates);

  // The second domain replaces the tree at once.
  prompts_.Answer(true); // "Uudistetaanko näkymä?"
  // Changing the domain reloads the tree at once, after the refresh question answered above.
  domains->setCurrentIndex(1);
  EXPECT_EQ(Children(tree()->topLevelItem(0)), QStringList{"Asiakkaat"});
}

TEST_F(MainWindowTest, DomainOnTheRootMakesTheTopSelectableAndGrantsDecideTheTabs)
{
  // Gives editor a domain on the root itself with only the publish and content grants set; every
  // other grant column is 0.
  site_->Exec("INSERT INTO nodedomains (nd_username, nd_node, nd_grantedpublish, "
              "nd_grantedinsert, nd_granteddelete, nd_grantedcontent, nd_grantedonlynew, "
              "nd_grantedfiles, nd_grantedtags, nd_grantedprivileges, nd_grantedtemplates, "
              "nd_rights) VALUES ('editor', " +
              std::to_string(RootId()) + ", 1, 0, 0, 1, 0, 0, 0, 0, 0, 9)");
  SignIn("editor");
  auto* domains = Find<QComboBox>("cbDomains");
  const int rootEntry = domains->findText(QStringLiteral("Lumora Demo"));
  ASSERT_GE(rootEntry, 0);
  {
    // The blocker keeps the combo box from reacting to this change, so the choice takes effect
    // only when OpenStructure loads the tree.
    const QSignalBlocker quiet(domains);
    domains->setCurrentIndex(rootEntry);
  }
  OpenStructure();
  QTreeWidgetItem* top = tree()->topLevelItem(0);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->text(0), QStringLiteral("Lumora Demo"));
  EXPECT_TRUE(window_->Pane().RootSelectable());
  // All ten children of the root show because the domain is the root; the first child is current,
  // yet the root can be selected as well.
  EXPECT_EQ(Children(top).size(), 10);
  EXPECT_EQ(tree()->currentItem(), top->child(0));
  tree()->setCurrentItem(top);
  EXPECT_EQ(tree()->currentItem(), top);

  auto* tabs = Find<QTabWidget>("pcSite");
  // With only the publish and content grants set, two of the five tabs stay visible and the first
  // is current.
  const std::vector<bool> visible = {true, true, false, false, false};
  for (int i = 0; i < tabs->count(); ++i)
    EXPECT_EQ(tabs->isTabVisible(i), visible[static_cast<std::size_t>(i)]) << i;
  EXPECT_EQ(tabs->currentIndex(), 0);
}

TEST_F(MainWindowTest, LanguagesWithoutDomainOrWithoutNodesAreTold)
{
  SignIn("valvoja");
  prompts_.ClearCalls();
  // valvoja maintains domains in fi only.
  Find<QComboBox>("cbLang")->setCurrentText(QStringLiteral("en"));
  // Switching to en shows one message, empties the domain list and leaves the tree empty.
  EXPECT_EQ(prompts_.Messages(), QStringList{"Ei valtuusalueita valitulla kielellä."});
  EXPECT_EQ(Find<QComboBox>("cbDomains")->count(), 0);
  EXPECT_EQ(tree()->topLevelItemCount(), 0);
}

TEST_F(MainWindowTest, EmptyLanguageGetsARootNamedAfterTheSiteOnlyForAnAdministrator)
{
  AddLanguage("sv");
  // An editor's domain in sv hangs under a parent that does not exist.
  AddNode(99999, "sv", "Irrallinen", 0, 0);
  // The id of the only sv node, which becomes the editor's domain.
  const std::string loose = Db("SELECT no_id FROM nodes WHERE no_lang='sv'");
  site_->Exec("INSERT INTO nodedomains (nd_username, nd_node, nd_grantedpublish, nd_rights) "
              "VALUES ('editor', " +
              loose + ", 1, 1)");
  // An editor whose domain has no structure above it is told the site is not set up, and no root
  // row is created for sv.
  SignIn("editor", "sv");
  prompts_.ClearCalls();
  OpenStructure();
  EXPECT_EQ(prompts_.Messages(), QStringList{"Sivustoa ei vielä perustettu."});
  EXPECT_EQ(Db("SELECT COUNT(*) FROM nodes WHERE no_lang='sv' AND no_parent=-1"), "0");

  // The sv node is removed so the administrator finds the language empty.
  site_->Exec("DELETE FROM nodes WHERE no_lang='sv'");
  NewWindow();
  SignIn("admin", "sv");
  OpenStructure();
  // The administrator's load created exactly one root row, named after the site (Demo), with level
  // -1 and version 1.
  const auto root =
      site_->Query("SELECT no_name, no_level, no_version, no_id FROM nodes WHERE no_lang='sv' AND "
                   "no_parent=-1");
  ASSERT_EQ(root.size(), 1u);
  EXPECT_EQ(root[0][0], "Demo");
  EXPECT_EQ(root[0][1], "-1");
  EXPECT_EQ(root[0][2], "1");
  ASSERT_EQ(tree()->topLevelItemCount(), 1);
  EXPECT_EQ(tree()->topLevelItem(0)->text(0), QStringLiteral("Demo"));
  // The tree item's record holds the new row's id and is not marked new, and no insert is pending,
  // so the root was stored and not just added to the tree.
  const TNode* record = StructureTree::Record(tree()->topLevelItem(0));
  EXPECT_EQ(std::to_string(record->Id), root[0][3]);
  EXPECT_FALSE(record->IsNew);
  EXPECT_FALSE(window_->Edits().InsertPending());
}

TEST_F(MainWindowTest, ANodeMovedByAnotherClientIsReportedWhenReadAgain)
{
  SignIn("admin");
  OpenStructure();
  // Historia is shown once and left, so selecting it again below reads a node the window already
  // knows.
  QTreeWidgetItem* history = ItemNamed("Historia");
  tree()->setCurrentItem(history);
  tree()->setCurrentItem(ItemNamed("Tervetuloa"));
  // Another client's move: Historia's parent becomes Tuotteet directly in the database.
  site_->Exec("UPDATE nodes SET no_parent=" + std::to_string(IdOf("Tuotteet")) +
              " WHERE no_id=" + std::to_string(IdOf("Historia")));
  prompts_.ClearCalls();
  tree()->setCurrentItem(history);
  // Three messages, in order: the changed structure, the call to refresh the site, then
  // kFetchFailed; the item stays current and no load is left running.
  EXPECT_EQ(prompts_.Messages(),
            (QStringList{"Tiedoissa virheitä.\r\nRakenne muuttunut (toinen käyttäjä). Uudista "
                         "sivusto",
                         "Virhe: \r\nKlikkaa uudista sivusto.", kFetchFailed}));
  EXPECT_EQ(tree()->currentItem(), history);
  EXPECT_FALSE(window_->Edits().Loading());
}

TEST_F(MainWindowTest, AWrongLevelIsRepairedOnTheServerWhenTheNodeIsShown)
{
  SignIn("admin");
  OpenStructure();
  const std::string id = std::to_string(IdOf("Historia"));
  // Level 7 is wrong for Historia; the name is changed as well to show that the other columns also
  // come from the server.
  site_->Exec("UPDATE nodes SET no_level=7, no_name='Historiikki' WHERE no_id=" + id);
  prompts_.ClearCalls();
  tree()->setCurrentItem(ItemNamed("Historia"));
  EXPECT_EQ(prompts_.Messages(),
            QStringList{"Sisäinen virheelllinen tasonumero korjattu automaattisesti."});
  // Repaired to 1: with the root at -1, as the sv test shows, Yritys under it is at 0 and Historia
  // under Yritys at 1.
  EXPECT_EQ(Db("SELECT no_level FROM nodes WHERE no_id=" + id), "1");
  // Every other column silently takes the server's value.
  EXPECT_EQ(window_->SelectedNode()->Name, "Historiikki");
  EXPECT_EQ(window_->SelectedNode()->Level, 1);
}

TEST_F(MainWindowTest, MovingANodeRewritesTheLevelsOfItsWholeSubtree)
{
  SignIn("admin");
  OpenStructure();
  QTreeWidgetItem* company = ItemNamed("Yritys");
  QTreeWidgetItem* software = ItemNamed("Ohjelmistot");
  tree()->setCurrentItem(company);
  prompts_.ClearCalls();
  // The drop asks once; answering true moves Yritys to the end of Ohjelmistot's children and keeps
  // it current.
  prompts_.Answer(true);
  window_->Pane().tvSiteDragDrop(software);
  EXPECT_EQ(prompts_.Calls().front().Text,
            QStringLiteral("Haluatko siirtää kohdan Yritys kohdan Ohjelmistot alakohdaksi?"));
  EXPECT_EQ(company->parent(), software);
  EXPECT_EQ(software->indexOfChild(company), software->childCount() - 1);
  EXPECT_EQ(tree()->currentItem(), company);

  const std::string companyId = std::to_string(IdOf("Yritys"));
  // Ohjelmistot sits at level 1 under Tuotteet, so Yritys becomes 2 and all its children 3, in the
  // database and in the records alike.
  EXPECT_EQ(Db("SELECT no_parent FROM nodes WHERE no_id=" + companyId),
            std::to_string(IdOf("Ohjelmistot")));
  EXPECT_EQ(Db("SELECT no_level FROM nodes WHERE no_id=" + companyId), "2");
  const auto children =
      site_->Query("SELECT DISTINCT no_level FROM nodes WHERE no_parent=" + companyId);
  ASSERT_EQ(children.size(), 1u);
  EXPECT_EQ(children[0][0], "3");
  EXPECT_EQ(StructureTree::Record(company->child(0))->Level, 3);

  // Declining the question leaves everything where it is.
  tree()->setCurrentItem(ItemNamed("Tuki"));
  prompts_.Answer(false);
  window_->Pane().tvSiteDragDrop(ItemNamed("Uutiset"));
  EXPECT_EQ(ItemNamed("Tuki")->parent()->text(0), QStringLiteral("Palvelut"));
}

TEST_F(MainWindowTest, DropsOntoTheParentTheItemItselfOrItsSubtreeAreRefused)
{
  SignIn("admin");
  OpenStructure();
  // Tuotteet is the dragged item in every case.
  tree()->setCurrentItem(ItemNamed("Tuotteet"));
  struct Case
  {
    const char* target;
    bool copy;
    bool allowed;
  };
  // Refused: the item itself, its parent the root, its child Ohjelmistot and Orvex Pro further
  // down its subtree; allowed: unrelated nodes, and the parent only for a copy.
  const Case cases[] = {
      {"Tuotteet", false, false},  {"Lumora Demo", false, false}, {"Ohjelmistot", false, false},
      {"Orvex Pro", false, false}, {"Palvelut", false, true},     {"Historia", false, true},
      {"Lumora Demo", true, true}, // a copy onto the parent is offered
  };
  for (const Case& c : cases) {
    window_->Pane().SetCopyOnDrop(c.copy);
    EXPECT_EQ(window_->Pane().tvSiteDragOver(ItemNamed(QString::fromUtf8(c.target))), c.allowed)
        << c.target << " copy " << c.copy;
  }
  window_->Pane().SetCopyOnDrop(false);
  // A drop over no item is refused.
  EXPECT_FALSE(window_->Pane().tvSiteDragOver(nullptr));
  // The top item itself is never dragged.
  tree()->setCurrentItem(tree()->topLevelItem(0));
  EXPECT_FALSE(window_->Pane().tvSiteDragOver(ItemNamed("Palvelut")));
  // A refused drop changes nothing.
  tree()->setCurrentItem(ItemNamed("Tuotteet"));
  // Laitteet is Tuotteet's own child, so this drop is refused and Tuotteet stays under the root.
  window_->Pane().tvSiteDragDrop(ItemNamed("Laitteet"));
  EXPECT_EQ(ItemNamed("Tuotteet")->parent(), tree()->topLevelItem(0));
}

TEST_F(MainWindowTest, RussianTurnsTheTreeTheLabelAndTheSourceEditorToWindows1251)
{
  AddLanguage("ru");
  // "Мир" with the display text "Привет" and content "<p>Привет</p>", as Windows-1251 bytes.
  site_->Exec("INSERT INTO nodes (no_parent, no_lang, no_name, no_label, no_type, no_order, "
              "no_level, no_version, no_lastversion, no_firstversion, no_canpublish, "
              "no_publishdate, no_hascontent) VALUES (-1, 'ru', '\xCC\xE8\xF0', "
              "'\xCF\xF0\xE8\xE2\xE5\xF2', 0, 0, -1, 1, 1, 1, 1, '2004-01-01 08:00:00', 1)");
  site_->Exec("INSERT INTO nodecontents VALUES (" + std::to_string(RootId("ru")) +
              ", 'ru', 1, '<p>\xCF\xF0\xE8\xE2\xE5\xF2</p>')");
  SignIn("admin", "ru");
  OpenStructure();
  ASSERT_EQ(tree()->topLevelItemCount(), 1);
  // The name and the display text both come through as Cyrillic; miShowText switches which one the
  // item shows, and edLabel holds the display text.
  EXPECT_EQ(tree()->topLevelItem(0)->text(0), QStringLiteral("Привет"));
  Find<QAction>("miShowText")->trigger();
  EXPECT_EQ(tree()->topLevelItem(0)->text(0), QStringLiteral("Мир"));
  EXPECT_EQ(Find<QLineEdit>("edLabel")->text(), QStringLiteral("Привет"));
  // Index 1 of pcSite is the content page, whose editor decodes the stored bytes the same way.
  Find<QTabWidget>("pcSite")->setCurrentIndex(1);
  EXPECT_EQ(content()->Editor()->Text(), QStringLiteral("<p>Привет</p>"));

  // Back in Finnish the same bytes mean Latin-9 letters again.
  Find<QComboBox>("cbLang")->setCurrentText(QStringLiteral("fi"));
  OpenStructure();
  // Henkilöstölle reads right again once the language is fi.
  EXPECT_EQ(ItemNamed(QStringLiteral("Henkilöstölle"))->text(0), QStringLiteral("Henkilöstölle"));
}

TEST_F(MainWindowTest, LeavingEditedDataSavesItIntoTheNodeItWasTypedFor)
{
  SignIn("admin");
  OpenStructure();
  const std::string history = std::to_string(IdOf("Historia"));
  const std::string staff = std::to_string(IdOf("Henkilöstö"));
  tree()->setCurrentItem(ItemNamed("Historia"));
  auto* name = Find<QLineEdit>("edName");
  name->setText(QStringLiteral("Historiamme"));
  ASSERT_TRUE(window_->Edits().Modified());
  // Without ConfirmUpdate the edits are saved without a question.
  tree()->setCurrentItem(ItemNamed("Henkilöstö"));
  // Db returns raw bytes: the untouched name of Henkilöstö is stored in Latin-9, with ö as the
  // byte 0xF6.
  EXPECT_EQ(Db("SELECT no_name FROM nodes WHERE no_id=" + history), "Historiamme");
  EXPECT_EQ(Db("SELECT no_name FROM nodes WHERE no_id=" + staff), "Henkil\xF6st\xF6");
  EXPECT_EQ(name->text(), QStringLiteral("Henkilöstö"));

  // With ConfirmUpdate, "&Peruuta" keeps the node and its edits.
  window_->Edits().SetConfirmUpdate(true);
  name->setText(QStringLiteral("Väki"));
  prompts_.Answer(Prompts::AnswerCancel);
  // Cancel refuses the move to Historiamme, the saved name; Henkilöstö stays selected with Väki
  // still typed.
  tree()->setCurrentItem(ItemNamed("Historiamme"));
  EXPECT_EQ(prompts_.Calls().back().Text, QStringLiteral("Tietoja muutettu. Pävitetäänkö?"));
  EXPECT_EQ(window_->SelectedNode()->Id, std::stoi(staff));
  EXPECT_EQ(name->text(), QStringLiteral("Väki"));
  // The same holds for the tabs; "&Ei" drops the edits and lets the tab change.
  auto* tabs = Find<QTabWidget>("pcSite");
  // Cancel keeps pcSite on page 0, while AnswerNo lets it move to page 1 without writing Väki to
  // the server.
  prompts_.Answer(Prompts::AnswerCancel);
  tabs->setCurrentIndex(1);
  EXPECT_EQ(tabs->currentIndex(), 0);
  prompts_.Answer(Prompts::AnswerNo);
  tabs->setCurrentIndex(1);
  EXPECT_EQ(tabs->currentIndex(), 1);
  EXPECT_EQ(Db("SELECT no_name FROM nodes WHERE no_id=" + staff), "Henkil\xF6st\xF6");
  EXPECT_FALSE(window_->Edits().Modified());
}

TEST_F(MainWindowTest, ANewNodeLeftWithoutSavingLeavesTheTree)
{
  SignIn("admin");
  OpenStructure();
  tree()->setCurrentItem(ItemNamed("Yritys"));
  // Liskohta1 adds a node named Uusi under the current item, makes it current and leaves the
  // insert pending.
  Find<QAction>("Liskohta1")->trigger();
  ASSERT_EQ(tree()->currentItem()->text(0), QStringLiteral("Uusi"));
  EXPECT_EQ(tree()->currentItem()->parent()->text(0), QStringLiteral("Yritys"));
  EXPECT_TRUE(window_->Edits().InsertPending());
  // Asked, "&Ei" drops the new node; the click still reaches the node after it.
  window_->Edits().SetConfirmUpdate(true);
  prompts_.Answer(Prompts::AnswerNo);
  QTreeWidgetItem* next = ItemNamed("Tuotteet");
  tree()->setCurrentItem(next);
  EXPECT_EQ(tree()->currentItem(), next);
  // Yritys is back to its four children, and the database has no Uusi row.
  EXPECT_EQ(Children(ItemNamed("Yritys")),
            (QStringList{"Historia", "Henkilöstö", "Yhteystiedot", "Työpaikat"}));
  EXPECT_EQ(Db("SELECT COUNT(*) FROM nodes WHERE no_name='Uusi'"), "0");
  EXPECT_FALSE(window_->Edits().InsertPending());
}

// Turning to the publication data is the add command's own step: the new node's pending state
// is no edit to save or ask about, and no content is written for a node not yet stored.
TEST_F(MainWindowTest, AddingANodeFromTheContentTabAsksNothingAndWritesNoContent)
{
  SignIn("admin");
  OpenStructure();
  auto* tabs = Find<QTabWidget>("pcSite");
  const std::string contents = Db("SELECT COUNT(*) FROM nodecontents");
  for (const bool confirm : {false, true}) {
    window_->Edits().SetConfirmUpdate(confirm);
    tree()->setCurrentItem(ItemNamed("Yritys"));
    // Starts from the content page, index 1, so the add command has to switch to the publication
    // page itself.
    tabs->setCurrentIndex(1);
    ASSERT_EQ(tabs->currentIndex(), 1);
    prompts_.ClearCalls();
    Find<QAction>("Liskohta1")->trigger();
    // No question at all, in either ConfirmUpdate mode.
    EXPECT_TRUE(prompts_.Calls().empty())
        << confirm << prompts_.Messages().join(u'|').toStdString();
    EXPECT_EQ(tabs->currentIndex(), 0) << confirm;
    EXPECT_EQ(Db("SELECT COUNT(*) FROM nodecontents"), contents) << confirm;
    // The new node's data counts as modified and its insert is pending, yet neither made the guard
    // ask.
    EXPECT_TRUE(window_->Edits().Modified()) << confirm;
    EXPECT_TRUE(window_->Edits().InsertPending()) << confirm;
    // CancelPub drops the pending node so the second round starts clean.
    Find<QAction>("CancelPub")->trigger();
    EXPECT_FALSE(window_->Edits().InsertPending()) << confirm;
  }
}

TEST_F(MainWindowTest, FirstSelectionCancelledEndsTheProgramWithItsMessage)
{
  // With no selection allowed the first site choice is cancelled, and Start returns false after
  // its message.
  selections_ = 0;
  EXPECT_FALSE(window_->Start());
  EXPECT_EQ(prompts_.Messages(), QStringList{"Ei yhteyttä Palvelimeen.\r\nLopetetaan."});
}

TEST_F(MainWindowTest, AFailedLoginBringsTheSelectionBack)
{
  // Two selections and one wrong password: the failed login brings the selection back, the next
  // attempt signs in, and both selections are used up.
  selections_ = 2;
  passwords_ = {QStringLiteral("wrong")};
  EXPECT_TRUE(window_->Start());
  ASSERT_FALSE(prompts_.Messages().isEmpty());
  EXPECT_TRUE(prompts_.Messages().front().startsWith(QStringLiteral("Toiminto ei onnistunut.")));
  EXPECT_TRUE(session().LoggedIn);
  EXPECT_EQ(selections_, 0);
}

TEST_F(MainWindowTest, ARefusedLoginLeavesNoServerInTheStatusBar)
{
  // The wrong password makes Start fail; the status bar then shows an unknown user and no server.
  passwords_ = {QStringLiteral("wrong")};
  EXPECT_FALSE(window_->Start());
  EXPECT_EQ(window_->StatusText(1), QStringLiteral("Käyttäjä: ???"));
  EXPECT_EQ(window_->StatusText(2), QString());
  EXPECT_EQ(prompts_.Messages().back(), QStringLiteral("Ei yhteyttä Palvelimeen.\r\nLopetetaan."));
}

TEST_F(MainWindowTest, ACancelledChangeOfSiteKeepsTheOpenSiteInTheStatusBar)
{
  SignIn("admin");
  const QString user = window_->StatusText(1);
  const QString server = window_->StatusText(2);
  ASSERT_TRUE(server.startsWith(QStringLiteral("Palvelin osoitteessa: ")));
  // The change of site is cancelled at the selection dialog, and the open site's session and
  // status texts remain.
  selections_ = 0;
  Find<QAction>("Vaihdasivustoa1")->trigger();
  EXPECT_TRUE(session().LoggedIn);
  EXPECT_EQ(window_->StatusText(1), user);
  EXPECT_EQ(window_->StatusText(2), server);
}

TEST_F(MainWindowTest, AnUnreadableSiteOffersARetryAndDecliningEndsTheProgram)
{
  // An ini that picks Demo with the proxy setting on; with it the site cannot be chosen, and Start
  // asks a Yes/No question about trying again.
  WriteIni("[Settings]\nLastUsed=Demo\n\n[Demo]\nSiteName=Demo\nBaseURL=" + site_->BaseUrl() +
           "\nUser=admin\nUseProxyServer=1\nProxyPwd=ZZZ\n");
  // Declining the retry makes Start return false.
  prompts_.Answer(Prompts::AnswerNo);
  EXPECT_FALSE(window_->Start());
  ASSERT_FALSE(prompts_.Calls().empty());
  const auto& question = prompts_.Calls().front();
  EXPECT_EQ(question.Kind, QStringLiteral("Question"));
  EXPECT_TRUE(question.Text.startsWith(QStringLiteral("Sivuston valinta ei onnistu.\r\n")));
  EXPECT_TRUE(question.Text.endsWith(QStringLiteral("\r\nUudestaan?")));
  EXPECT_EQ(question.Buttons, Prompts::Yes | Prompts::No);
}

TEST_F(MainWindowTest, MenusFollowTheLoadAndTheGrants)
{
  struct Case
  {
    const char* user;
    bool insertGrant; // the domains' insert grant (administrators need none)
    bool insert;
  };
  const Case cases[] = {{"admin", false, true}, {"valvoja", true, true}, {"valvoja", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.user) + (c.insertGrant ? " granted" : ""));
    // Sets the insert grant on every domain row at once, before the window reads them.
    site_->Exec(std::string("UPDATE nodedomains SET nd_grantedinsert=") +
                (c.insertGrant ? "1" : "0"));
    NewWindow();
    // Items whose windows are not part of the program stay out of sight.
    for (const char* name : {"Kayttajat1", "mDatabase", "ietojasivustosta1"})
      EXPECT_FALSE(Find<QAction>(name)->isVisible()) << name;
    SignIn(c.user);
    // Before the structure is open the edit menu is disabled and the site menu enabled; once it is
    // open, both insert items follow the grant.
    EXPECT_FALSE(Find<QMenu>("Muokkaa1")->isEnabled());
    EXPECT_TRUE(Find<QMenu>("Sivusto1")->isEnabled());
    OpenStructure();
    EXPECT_TRUE(Find<QMenu>("Muokkaa1")->isEnabled());
    EXPECT_EQ(Find<QAction>("Liskohta1")->isEnabled(), c.insert);
    EXPECT_EQ(Find<QAction>("Liskohta2")->isEnabled(), c.insert);
    EXPECT_TRUE(Find<QAction>("Liskohta1")->isVisible());
    EXPECT_TRUE(Find<QAction>("Asetukset1")->isEnabled());
  }
}

TEST_F(MainWindowTest, KeysSaveTheShownTabAndMarkACopyingDrag)
{
  SignIn("admin");
  OpenStructure();
  bool saved = false;
  // PendingSave takes the place of the save, so the test only sees that Ctrl+S reached it.
  window_->Edits().PendingSave = [&saved] {
    saved = true;
    return true;
  };
  QKeyEvent ctrlS(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier);
  QApplication::sendEvent(tree(), &ctrlS);
  EXPECT_TRUE(saved);

  // Holding Control marks a drag as a copy; releasing it clears the mark.
  QKeyEvent ctrl(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
  QApplication::sendEvent(tree(), &ctrl);
  EXPECT_TRUE(window_->Pane().CopyOnDrop());
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
  QApplication::sendEvent(tree(), &release);
  EXPECT_FALSE(window_->Pane().CopyOnDrop());

  bool found = false;
  // F3 on the tree calls FindAgain.
  window_->FindAgain = [&found] { found = true; };
  QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
  QApplication::sendEvent(tree(), &f3);
  EXPECT_TRUE(found);
}

TEST_F(MainWindowTest, AStrayRecordIsReportedAndTheStructureLoadedAgain)
{
  SignIn("admin");
  OpenStructure();
  // A default-constructed TNode belongs to no tree item, so CheckNodeRecord refuses it with one
  // message.
  TNode stray;
  prompts_.ClearCalls();
  EXPECT_FALSE(window_->Pane().CheckNodeRecord(&stray));
  ASSERT_EQ(prompts_.Messages().size(), 1);
  EXPECT_TRUE(
      prompts_.Messages().front().startsWith(QStringLiteral("Sisäinen virhe: muistiosoite ")));
  EXPECT_TRUE(prompts_.Messages().front().endsWith(
      QStringLiteral(" virheellinen. Ilmoita tukihenkilölle.\r\nSivusto avataan uudelleen.")));
  // The reload question comes later from the event loop, so it is answered no here and seen after
  // processEvents.
  prompts_.Answer(false); // "Uudistetaanko näkymä?"
  QApplication::processEvents();
  EXPECT_EQ(prompts_.Calls().back().Text, QStringLiteral("Uudistetaanko näkymä?"));
}

TEST_F(MainWindowTest, TheErrorHandlerShowsTheErrorAndEndsTheProgram)
{
  bool ended = false;
  // EndProgram is replaced so the test process keeps running; the handler must still call it.
  window_->EndProgram = [&ended] { ended = true; };
  // Declines the offer made in the YesNo question.
  prompts_.Answer(false);
  window_->ApplicationError(QStringLiteral("Levy täynnä"));
  ASSERT_EQ(prompts_.Calls().size(), 1u);
  EXPECT_EQ(prompts_.Calls()[0].Kind, QStringLiteral("YesNo"));
  EXPECT_EQ(prompts_.Calls()[0].Title, QString());
  EXPECT_EQ(prompts_.Calls()[0].Text,
            QStringLiteral("Ohjelmassa tapahtui tapahtui virhe, johon ei ennalta ole ennalta "
                           "varauduttu. Ota alla mainittu virhe ylös ja ilmoita "
                           "tukihenkilölle.\r\nVirhe: Levy täynnä\r\nOhjelma lopetetaan.\r\n"
                           "Tukisivuilla voi olla virheeseen liittyvää tietoa. Haluatko avata "
                           "sivut nyt?"));
  EXPECT_TRUE(ended);
}

} // namespace
} // namespace orvex::test

namespace orvex::test {
namespace {

TEST_F(MainWindowTest, TheContentTabShowsTheSelectedNodesVersionTabs)
{
  SignIn("admin");
  OpenStructure();
  // A real size and a shown window, so the version tab bar has geometry to check.
  window_->resize(1000, 700);
  window_->show();
  tree()->setCurrentItem(ItemNamed(QStringLiteral("Tervetuloa")));
  auto* pages = Find<QTabWidget>("pcSite");
  pages->setCurrentWidget(Find<QWidget>("tsContent"));
  QApplication::processEvents();

  auto* versions = Find<QTabBar>("tabVersion");
  QStringList captions;
  for (int i = 0; i < versions->count(); ++i)
    if (versions->isTabVisible(i)) captions << versions->tabText(i);
  // Only visible tabs are counted; the active version's caption is bracketed, [2] here, and that
  // tab is current.
  EXPECT_EQ(captions, (QStringList{"1", "[2]", "3"}));
  EXPECT_EQ(versions->tabText(versions->currentIndex()), QStringLiteral("[2]"));
  // The tabs stand below the editor where the user can reach them.
  EXPECT_TRUE(versions->isVisible());
  EXPECT_GT(versions->height(), 0);
  EXPECT_GT(versions->geometry().top(), Find<QWidget>("pnlContent")->geometry().top());
}

} // namespace
} // namespace orvex::test

namespace orvex::test {
namespace {

// A reload asked inside a command (a record that failed its check) runs once the command's
// questions and requests are over, never from the event loop they run.
TEST_F(MainWindowTest, AReloadAskedInsideACommandWaitsUntilTheCommandIsOver)
{
  OpenAs("admin");
  EXPECT_EQ(window_->Workspace().Engine().ClientName(), "Orvex Manager");
  // ReloadStructure only asks for a reload; while a modal dialog is open, processing events must
  // not bring its question.
  window_->Tabs().ReloadStructure();
  QDialog question(window_.get());
  question.setModal(true);
  question.show();
  QApplication::processEvents();
  EXPECT_TRUE(prompts_.Calls().empty());
  question.hide();
  // Once the dialog is hidden, events are processed in 20 ms steps for at most 5000 ms until the
  // queued question shows up.
  prompts_.Answer(false); // "Uudistetaanko näkymä?"
  QElapsedTimer waited;
  waited.start();
  while (prompts_.Calls().empty() && waited.elapsed() < 5000)
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  // Exactly one question, the refresh question.
  ASSERT_EQ(prompts_.Calls().size(), 1u);
  EXPECT_EQ(prompts_.Calls()[0].Text, QStringLiteral("Uudistetaanko näkymä?"));
}

} // namespace
} // namespace orvex::test
