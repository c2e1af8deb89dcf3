// The domain tab of the users window through the real main window against the site server: the
// copy of the structure tree, adding and removing domains, the grant box rules and nd_rights, the
// pending grants on every road away, and a restricted signer's own account.

#include "UsersWindowFixture.h"

#include "shell/StructureTree.h"
#include "site/EditState.h"
#include "site/TNode.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace orvex::test {
namespace {

// Fixture helpers find the users window's widgets by object name and read a user's stored grants
// straight from the site database, so each test can check both the screen and what was saved.
class UsersDomainTest : public UsersWindowFixture
{
protected:
  // Shorthand for the grant check boxes, which the tests tick through click() so the window's box
  // rules and modified state react as they do to a user.
  QCheckBox* Box(const char* name) { return Child<QCheckBox>(name); }
  // The user's choice of a node in the domain tab's tree.
  void PickNode(const QString& caption)
  {
    // The iterator walks every item, nested ones included, so a node deep in the copied structure
    // tree is found too; the first item with a matching caption wins.
    auto* tree = Child<QTreeWidget>("tvNodes");
    QTreeWidgetItemIterator it(tree);
    for (; *it != nullptr; ++it)
      if ((*it)->text(0) == caption) {
        tree->setCurrentItem(*it);
        return;
      }
    // ADD_FAILURE is non-fatal, so the test carries on with whatever node was current before.
    ADD_FAILURE() << "no node " << caption.toStdString();
  }
  QString NodeShown()
  {
    const QTreeWidgetItem* item = Child<QTreeWidget>("tvNodes")->currentItem();
    // An empty string means no node is current in the tree.
    return item == nullptr ? QString() : item->text(0);
  }
  std::string Grants(const std::string& user, int node)
  {
    const auto rows = site_->Query(
        "SELECT nd_grantedpublish, nd_grantedinsert, nd_granteddelete, nd_grantedcontent, "
        "nd_grantedonlynew, nd_grantedfiles, nd_grantedtags, nd_grantedprivileges, "
        "nd_grantedtemplates, nd_rights FROM nodedomains WHERE nd_username = '" +
        user + "' AND nd_node = " + std::to_string(node));
    if (rows.empty()) return "<none>";
    std::string text;
    for (const std::string& value : rows[0])
      text += (text.empty() ? "" : " ") + (value.empty() ? std::string("-") : value);
    return text;
  }
};

TEST_F(UsersDomainTest, ADomainIsAddedFromTheTreeAndItsGrantsFollowTheBoxRules)
{
  OpenAs("admin");
  const int services = IdOf("Palvelut");
  Users([&] {
    Pick("lvUsers", "Eeva Editori");
    ShowUsersTab(3);
    // The grant boxes stay hidden until a domain is chosen.
    EXPECT_FALSE(Child<QGroupBox>("rbGranted")->isVisibleTo(&users()));
    QStringList domains = Entries("lvDomains");
    domains.sort();
    EXPECT_EQ(domains, (QStringList{"Products", "Tuotteet"}));
    // The tree is the main window's, expanded at its top.
    auto* tree = Child<QTreeWidget>("tvNodes");
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    // Only the top captions are compared, which is enough to tell that the tab holds a copy of the
    // main window's tree.
    EXPECT_EQ(tree->topLevelItem(0)->text(0), this->tree()->topLevelItem(0)->text(0));

    PickNode("Palvelut");
    Click("sbAddDomain");
    EXPECT_EQ(Current("lvDomains"), "Palvelut");
    EXPECT_TRUE(Child<QGroupBox>("rbGranted")->isVisibleTo(&users()));
    // A freshly added domain has nothing pending, so there is nothing to update yet.
    EXPECT_FALSE(Child<QWidget>("btnPrivUpdate")->isEnabled());
    for (const char* name : {"cbGrantedPublish", "cbGrantedInsert", "cbGrantedTemplates"})
      EXPECT_FALSE(Box(name)->isChecked()) << name;

    // Ticking "Lisäys" ticks "Julkaisu"; "Vain versio" ticks "Sisältö", clearing "Sisältö"
    // clears it again.
    Box("cbGrantedInsert")->click();
    EXPECT_TRUE(Box("cbGrantedPublish")->isChecked());
    Box("cbGrantedOnlyNew")->click();
    EXPECT_TRUE(Box("cbGrantedContent")->isChecked());
    Box("cbGrantedContent")->click();
    EXPECT_FALSE(Box("cbGrantedOnlyNew")->isChecked());
    EXPECT_TRUE(users().Modified());
    Click("btnPrivUpdate");
    EXPECT_FALSE(users().Modified());
    EXPECT_FALSE(Child<QWidget>("btnPrivUpdate")->isEnabled());
    // Only publish and insert survive the clicks above, giving rights 3.
    EXPECT_EQ(Grants("editor", services), "1 1 0 0 0 0 0 0 0 3");

    Box("cbGrantedPublish")->click();
    EXPECT_FALSE(Box("cbGrantedInsert")->isChecked());
    // Cancel goes back to the stored row, where insert is set, and clears the pending change.
    Click("btnPrivCancel");
    EXPECT_TRUE(Box("cbGrantedInsert")->isChecked());
    EXPECT_FALSE(users().Modified());

    // The domain row is deleted, with no prompt, as checked after the window has closed.
    Click("sbRemoveDomain");
    EXPECT_EQ(Entries("lvDomains").count("Palvelut"), 0);
  });
  EXPECT_TRUE(prompts_.Calls().empty());
  EXPECT_EQ(Grants("editor", services), "<none>");
}

TEST_F(UsersDomainTest, AnotherDomainOrUserSavesTheGrantsFirst)
{
  struct Case
  {
    const char* Name;
    bool Confirm;
    int Answer;
    bool AnotherUser; // else another domain
    const char* Stored;
  };
  // valvoja's domain Palvelut holds 1|2|4|8|32|64|128; "Mallipohjat" adds 256.
  const Case cases[] = {
      {"another domain", false, 0, false, "1 1 1 1 0 1 1 1 1 495"},
      {"another domain, Ei", true, Prompts::AnswerNo, false, "1 1 1 1 0 1 1 1 0 239"},
      {"another user", false, 0, true, "1 1 1 1 0 1 1 1 1 495"},
  };
  for (const Case& c : cases) {
    // Each case starts from a new window so that settings and grants from the previous case do not
    // carry over.
    NewWindow();
    OpenAs("admin");
    edits().SetConfirmUpdate(c.Confirm);
    const int services = IdOf("Palvelut");
    // Clears the template grant so that the click below always makes a pending change from a known
    // 239.
    site_->Exec("UPDATE nodedomains SET nd_grantedtemplates = 0, nd_rights = 239 WHERE "
                "nd_username = 'valvoja' AND nd_node = " +
                std::to_string(services));
    if (c.Confirm) prompts_.Answer(c.Answer);
    // Saving grants must leave the user's own fields untouched; this snapshot is compared at the
    // end.
    const std::string before = UserRow("valvoja", "name, tel, password");
    Users([&] {
      Pick("lvUsers", "Valtteri Valvoja");
      ShowUsersTab(3);
      Pick("lvDomains", "Palvelut");
      Box("cbGrantedTemplates")->click();
      if (c.AnotherUser) {
        Pick("lvUsers", "Eeva Editori");
        EXPECT_EQ(Current("lvUsers"), "Eeva Editori") << c.Name;
      } else {
        Pick("lvDomains", "Asiakkaat");
        EXPECT_EQ(Current("lvDomains"), "Asiakkaat") << c.Name;
        EXPECT_EQ(NodeShown(), "Asiakkaat") << c.Name;
      }
      // The window is unmodified after the move whether the grants were saved or dropped.
      EXPECT_FALSE(users().Modified()) << c.Name;
    });
    EXPECT_EQ(prompts_.Calls().size(), c.Confirm ? 1u : 0u) << c.Name;
    EXPECT_EQ(Grants("valvoja", services), c.Stored) << c.Name;
    EXPECT_EQ(UserRow("valvoja", "name, tel, password"), before) << c.Name;
  }
}

TEST_F(UsersDomainTest, AFailedGrantSaveKeepsTheDomainAndTheWindow)
{
  OpenAs("admin");
  const int services = IdOf("Palvelut");
  prompts_.Answer(int(Prompts::AnswerYes));
  Users([&] {
    bool closed = false;
    QObject::connect(&users(), &QDialog::finished, [&closed] { closed = true; });
    Pick("lvUsers", "Valtteri Valvoja");
    ShowUsersTab(3);
    Pick("lvDomains", "Palvelut");
    Box("cbGrantedTemplates")->click();
    // From here every server call fails, so saving the pending grant on leaving the domain fails.
    BreakServer();
    Pick("lvDomains", "Asiakkaat");
    // A failed save keeps the user on the domain with the pending change instead of moving.
    EXPECT_EQ(Current("lvDomains"), "Palvelut");
    ShowUsersTab(0);
    EXPECT_EQ(UsersTab(), 3);
    Click("OKBtn");
    // OK does not close the window while the grant is still unsaved; the three messages checked
    // below are all shown before the server is mended.
    EXPECT_FALSE(closed);
    MendServer();
    // The pending tick and the enabled update button survive the failures, so the same change can
    // be saved once the server works again.
    EXPECT_TRUE(Box("cbGrantedTemplates")->isChecked());
    EXPECT_TRUE(Child<QWidget>("btnPrivUpdate")->isEnabled());
    Click("btnPrivUpdate");
    Click("OKBtn");
    EXPECT_TRUE(closed);
  });
  const QStringList messages = prompts_.Messages();
  ASSERT_EQ(messages.size(), 3);
  EXPECT_TRUE(messages[0].startsWith("Virhe: ")) << messages[0].toStdString();
  EXPECT_EQ(messages[1], "Päivitä ensin tiedot.");
  EXPECT_TRUE(messages[2].startsWith("Virhe: ")) << messages[2].toStdString();
  // The retried update stored the full 495, templates included.
  EXPECT_EQ(Grants("valvoja", services), "1 1 1 1 0 1 1 1 1 495");
}

TEST_F(UsersDomainTest, ARestrictedSignersOwnAccountShowsNoDomainPage)
{
  OpenAs("valvoja");
  Users([&] {
    Pick("lvUsers", "Valtteri Valvoja");
    ShowUsersTab(3);
    // For the signer's own account the domain panel is hidden and no domains are listed, while
    // another user's domains show as they do for admin.
    EXPECT_TRUE(Child<QWidget>("pnlDomain")->isHidden());
    EXPECT_TRUE(Entries("lvDomains").isEmpty());
    Pick("lvUsers", "Eeva Editori");
    EXPECT_FALSE(Child<QWidget>("pnlDomain")->isHidden());
    QStringList domains = Entries("lvDomains");
    domains.sort();
    EXPECT_EQ(domains, (QStringList{"Products", "Tuotteet"}));
  });
  EXPECT_TRUE(prompts_.Calls().empty());
}

TEST_F(UsersDomainTest, TheDomainFilterFollowsTheUsersChoiceOfNodeOnly)
{
  OpenAs("admin");
  Users([&] {
    Pick("lvUsers", "Valtteri Valvoja");
    ShowUsersTab(3);
    Click("cbOnlyDomain");
    // Picking the same user again keeps the filter's starting point fixed before the node choices
    // below.
    Pick("lvUsers", "Valtteri Valvoja");
    // Choosing a domain shows its node in the tree; the user list stays.
    Pick("lvDomains", "Asiakkaat");
    EXPECT_EQ(NodeShown(), "Asiakkaat");
    // Selecting a domain moves the tree to its node but does not filter, so all four users stay
    // listed.
    EXPECT_EQ(Entries("lvUsers").size(), 4);
    EXPECT_EQ(Current("lvUsers"), "Valtteri Valvoja");
    // The user's own choice of a node filters the list.
    PickNode("Tuotteet");
    // Only a node picked in the tree by the user filters the list, here down to the one user
    // holding Tuotteet.
    EXPECT_EQ(Entries("lvUsers"), QStringList{"Eeva Editori"});
    EXPECT_EQ(Current("lvUsers"), "Eeva Editori");
  });
  EXPECT_TRUE(prompts_.Calls().empty());
}

TEST_F(UsersDomainTest, ANodeRecordThatFailsItsCheckClosesTheWindowAndReloads)
{
  OpenAs("admin");
  // The answer is queued for the reload question asked after the error.
  prompts_.Answer(true); // "Uudistetaanko näkymä?"
  Users([&] {
    bool closed = false;
    QObject::connect(&users(), &QDialog::finished, [&closed] { closed = true; });
    Pick("lvUsers", "Eeva Editori");
    ShowUsersTab(3);
    PickNode("Palvelut");
    // Points the node's parent at an id not in the structure, so its check fails when the domain
    // is added.
    StructureTree::Record(Child<QTreeWidget>("tvNodes")->currentItem())->Parent = 99999;
    Click("sbAddDomain");
    EXPECT_TRUE(closed);
  });
  ASSERT_EQ(prompts_.Messages().size(), 1);
  EXPECT_TRUE(prompts_.Messages()[0].startsWith("Sisäinen virhe: muistiosoite "));
  EXPECT_TRUE(prompts_.Messages()[0].endsWith(
      " virheellinen. Ilmoita tukihenkilölle.\r\nSivusto avataan uudelleen."));
  // The failed check added no row: the editor still has the two domains seen earlier.
  EXPECT_EQ(Db("SELECT COUNT(*) FROM nodedomains WHERE nd_username = 'editor'"), "2");
  // The structure is loaded again once the command is over.
  for (int i = 0; i < 20 && prompts_.PendingAnswers() > 0; ++i)
    QApplication::processEvents();
  EXPECT_EQ(prompts_.PendingAnswers(), 0u);
  // After the reload the node's record again has the root as its parent, so the broken record was
  // replaced.
  EXPECT_EQ(StructureTree::Record(ItemNamed("Palvelut"))->Parent, RootId());
}

} // namespace
} // namespace orvex::test
