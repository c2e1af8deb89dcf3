// The membership and group maintenance tabs of the users window through the real main window
// against the site server: what a restricted signer may offer, the four membership buttons, the
// members list, creating, editing and deleting groups.

#include "UsersWindowFixture.h"

#include "app/ServerText.h"
#include "site/EditState.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace orvex::test {
namespace {

// Adds helpers for the group tabs: reading the members list, clicking an entry as a user would,
// and reading one stored group row.
class UsersGroupsTest : public UsersWindowFixture
{
protected:
  // Keeps the texts in the order lbUsersInGroup shows them, so comparisons also check the list's
  // order.
  QStringList Members()
  {
    QStringList names;
    auto* list = Child<QListWidget>("lbUsersInGroup");
    for (int i = 0; i < list->count(); ++i)
      names << list->item(i)->text();
    return names;
  }
  // A click on an entry of a membership list.
  void ClickEntry(const char* list, const QString& text)
  {
    // Selects the entry first so that a handler reading the selection sees it, then emits
    // itemClicked for each item with that text; a text that is not found fails inside Mark.
    Mark(list, {text});
    auto* view = Child<QTreeWidget>(list);
    for (int i = 0; i < view->topLevelItemCount(); ++i)
      if (view->topLevelItem(i)->text(0) == text) emit view->itemClicked(view->topLevelItem(i), 0);
  }
  // Doubles single quotes in the id so that ids such as o'b stay inside the literal. For example,
  // o'b with four columns gives the name, the description, 0 and the owner joined by "|".
  std::string GroupRow(const std::string& id, const std::string& columns)
  {
    const auto rows =
        site_->Query("SELECT " + columns + " FROM groups WHERE gr_id = '" +
                     QString::fromStdString(id).replace("'", "''").toStdString() + "'");
    // Lets a test compare a missing row as a plain string.
    if (rows.empty()) return "<none>";
    std::string text;
    for (const std::string& value : rows[0])
      text += (text.empty() ? "" : "|") + value;
    return text;
  }
};

TEST_F(UsersGroupsTest, ARestrictedSignerJoinsUsersOnlyToOwnAndCommonGroups)
{
  // A restricted signer, so the offered groups are limited and the expectations below differ from
  // the superuser's.
  SignIn("valvoja");
  Users([&] {
    Pick("lvUsers", "Eeva Editori");
    ShowUsersTab(1);
    // lvUserGroups shows the selected user's groups by name; lvGroups shows only the groups the
    // signer may still offer.
    EXPECT_EQ(Entries("lvUserGroups"), (QStringList{"Henkilöstö", "Toimitus"}));
    // Johtoryhmä belongs to admin: not offered.
    EXPECT_EQ(Entries("lvGroups"),
              (QStringList{"Aluevalvojat", "Asiakkaat", "Kumppanit", "Vieraat", "Ylläpitäjät"}));

    // GroupsOf reports sorted ids rather than names, so the expectation below mixes the marked ids
    // with the existing ones.
    Mark("lvGroups", {"Asiakkaat", "Vieraat"});
    Click("btnInsIntoGroup");
    EXPECT_EQ(GroupsOf("editor"), "asiakkaat,henkilosto,toimitus,vieraat");
    // Groups just joined leave the offered list.
    EXPECT_EQ(Entries("lvGroups"), (QStringList{"Aluevalvojat", "Kumppanit", "Ylläpitäjät"}));

    Mark("lvUserGroups", {"Asiakkaat", "Toimitus"});
    Click("btnRemoveFromGroup");
    EXPECT_EQ(GroupsOf("editor"), "henkilosto,vieraat");

    // "<<" joins what "<" could: never a group owned by someone else.
    Click("btnInsertAll");
    // Seven ids, with johto absent, because "<<" offers only what lvGroups offered.
    EXPECT_EQ(GroupsOf("editor"),
              "asiakkaat,henkilosto,kumppanit,toimitus,valvojat,vieraat,yllapito");
    EXPECT_TRUE(Entries("lvGroups").isEmpty());

    // Removes every membership the user had, leaving none.
    Click("btnRemoveAll");
    EXPECT_EQ(GroupsOf("editor"), "");
    EXPECT_EQ(Entries("lvUserGroups"), QStringList{});
  });
  // Membership changes ask nothing and report nothing.
  EXPECT_TRUE(prompts_.Calls().empty());
  // The other user's memberships are untouched by all four buttons.
  EXPECT_EQ(GroupsOf("web"), "asiakkaat,vieraat");
}

TEST_F(UsersGroupsTest, TheSuperuserJoinsEveryMissingGroupAndSeesTheMembers)
{
  SignIn("admin");
  Users([&] {
    Pick("lvUsers", "Eeva Editori");
    ShowUsersTab(1);
    // Clicking one of the user's groups shows that group's id in the label and its members by
    // name.
    ClickEntry("lvUserGroups", "Henkilöstö");
    EXPECT_EQ(Child<QLabel>("lblUsersInGroup")->text(), "henkilosto");
    EXPECT_EQ(Members(), (QStringList{"Eeva Editori", "Valtteri Valvoja"}));
    Mark("lvGroups", {"Johtoryhmä", "Vieraat"});
    // Clicks only the first item while two are marked; btnShowUsers then shows both marked ids
    // joined by ", " and the members of both.
    emit Child<QTreeWidget>("lvGroups")
        ->itemClicked(Child<QTreeWidget>("lvGroups")->topLevelItem(0), 0);
    Click("btnShowUsers");
    EXPECT_EQ(Child<QLabel>("lblUsersInGroup")->text(), "johto, vieraat");
    EXPECT_EQ(Members(), (QStringList{"Pääkäyttäjä Admin", "Wilma Web"}));
    // For the superuser "<<" also joins johto, which a restricted signer is never offered.
    Click("btnInsertAll");
    // Another user selected while the tab shows gets their own lists.
    Pick("lvUsers", "Wilma Web");
    EXPECT_EQ(Entries("lvUserGroups"), (QStringList{"Asiakkaat", "Vieraat"}));
  });
  // Nine ids: the two groups the user had plus every group that was missing.
  EXPECT_EQ(GroupsOf("editor"),
            "asiakkaat,henkilosto,johto,kumppanit,lukupiiri,toimitus,valvojat,vieraat,yllapito");
}

TEST_F(UsersGroupsTest, GroupsAreCreatedAndEditedWithTheirOwner)
{
  // Owner is what gr_ownedbyuser must hold for a group the signer creates: empty for the
  // superuser, the signer's own id otherwise.
  struct Case
  {
    const char* Signer;
    QStringList Groups; // the list when the tab is first shown
    const char* Owner;  // of a new group
  };
  const Case cases[] = {
      {"admin",
       {"Aluevalvojat", "Asiakkaat", "Henkilöstö", "Johtoryhmä", "Kumppanit", "Lukupiiri",
        "Toimitus", "Vieraat", "Ylläpitäjät"},
       ""},
      {"valvoja", {"Kumppanit", "Vieraat"}, "valvoja"},
  };
  for (const Case& c : cases) {
    // A fresh window for each case, so state from the previous signer does not carry over.
    NewWindow();
    SignIn(c.Signer);
    prompts_.ClearCalls();
    Users([&] {
      ShowUsersTab(2);
      // The user list is disabled while the group tab shows, and it is enabled again once tab 0 is
      // back.
      EXPECT_FALSE(Child<QTreeWidget>("lvUsers")->isEnabled());
      EXPECT_EQ(Entries("lvBasGroups"), c.Groups) << c.Signer;
      EXPECT_EQ(Current("lvBasGroups"), c.Groups[0]);
      // Until btnInsertGroup is pressed, the id cannot be typed and there is nothing to save.
      EXPECT_TRUE(Edit("edGrId")->isReadOnly());
      EXPECT_FALSE(Child<QWidget>("btnSaveGroup")->isEnabled());
      Click("btnInsertGroup");
      // Leading and trailing blanks and a quote: the id is stored trimmed, as the check below
      // shows.
      Edit("edGrId")->setText(" o'b ");
      Edit("edGrName")->setText("O'Brienin ryhmä");
      Child<QPlainTextEdit>("meDescr")->setPlainText("rivi 1\nrivi '2'");
      Child<QCheckBox>("cbAdmins")->setChecked(true);
      // Insert stays disabled while a new group is being edited.
      EXPECT_FALSE(Child<QWidget>("btnInsertGroup")->isEnabled());
      Click("btnSaveGroup");
      // The new group becomes current and is found by its name.
      EXPECT_EQ(Current("lvBasGroups"), "O'Brienin ryhmä");
      EXPECT_TRUE(Edit("edGrId")->isReadOnly());
      EXPECT_EQ(Edit("edGrId")->text(), "o'b");
      EXPECT_FALSE(users().Modified());
      // Editing it: the list follows the name.
      Edit("edGrName")->setText("Ryhmä O'B");
      Child<QCheckBox>("cbAdmins")->setChecked(false);
      Click("btnSaveGroup");
      EXPECT_EQ(Current("lvBasGroups"), "Ryhmä O'B");
      ShowUsersTab(0);
      EXPECT_TRUE(Child<QTreeWidget>("lvUsers")->isEnabled());
    });
    EXPECT_TRUE(prompts_.Calls().empty()) << c.Signer;
    // The row holds the second save's name and administrative 0, the description with its line
    // break in the form ToServer gives, and the signer's owner.
    EXPECT_EQ(GroupRow("o'b", "gr_name, gr_description, gr_administrative, gr_ownedbyuser"),
              ToServer(QStringLiteral("Ryhmä O'B|rivi 1\r\nrivi '2'|0|")) + c.Owner)
        << c.Signer;
    // Lets the next case create the same id again.
    site_->Exec("DELETE FROM groups WHERE gr_id = 'o''b'");
  }
}

TEST_F(UsersGroupsTest, SavingAGroupIsRefusedWithoutIdOrName)
{
  SignIn("admin");
  Users([&] {
    ShowUsersTab(2);
    // The dialog must be shown and active for QApplication::focusWidget to report where a refusal
    // put the focus.
    ShowActive();
    Click("btnInsertGroup");
    Edit("edGrName")->setText("Nimi");
    Click("btnSaveGroup");
    EXPECT_EQ(Focus(), "edGrId");
    Edit("edGrId")->setText("uusi");
    // A name of blanks counts as missing.
    Edit("edGrName")->setText(" ");
    Click("btnSaveGroup");
    EXPECT_EQ(Focus(), "edGrName");
    // An id that is taken: the server refuses, the box keeps the typed values.
    Edit("edGrId")->setText("toimitus");
    Edit("edGrName")->setText("Toinen");
    Click("btnSaveGroup");
    EXPECT_EQ(Edit("edGrName")->text(), "Toinen");
    EXPECT_TRUE(Child<QWidget>("btnSaveGroup")->isEnabled());
    // Cancel discards the typed values and shows the current group again, which here is the first
    // in the list.
    Click("btnGroupCancel");
    EXPECT_EQ(Edit("edGrName")->text(), "Aluevalvojat");
  });
  // The three refusals in order; the third carries the server's error text after its prefix.
  const QStringList messages = prompts_.Messages();
  ASSERT_EQ(messages.size(), 3);
  EXPECT_EQ(messages[0], "Tunnus annettava.");
  EXPECT_EQ(messages[1], "Nimi annettava.");
  EXPECT_TRUE(messages[2].startsWith("Virhe1: ")) << messages[2].toStdString();
  // The refused save did not touch the existing group.
  EXPECT_EQ(GroupRow("toimitus", "gr_name"), "Toimitus");
}

TEST_F(UsersGroupsTest, AGroupWithMembersIsNotDeletedAndRightsGoFirst)
{
  SignIn("admin");
  // The server refuses to delete a group that still has rights rows.
  site_->Exec("CREATE TRIGGER rights_first BEFORE DELETE ON groups WHEN EXISTS (SELECT 1 FROM "
              "rights WHERE r_group = OLD.gr_id) BEGIN SELECT RAISE(ABORT, 'rights remain'); END");
  Users([&] {
    ShowUsersTab(2);
    Pick("lvBasGroups", "Toimitus");
    Click("btnDeleteGroup");
    // A group with members is refused with a message and no question is asked.
    EXPECT_EQ(prompts_.Messages(), QStringList{"Ryhmässä käyttäjiä. Ei voi poistaa."});
    prompts_.ClearCalls();

    Pick("lvBasGroups", "Kumppanit");
    // Closing the question and "Ei" change nothing; "Kyllä" deletes.
    for (int answer : {int(Prompts::AnswerCancel), int(Prompts::AnswerNo), int(Prompts::AnswerYes)})
      prompts_.Answer(answer);
    for (int i = 0; i < 3; ++i) {
      Click("btnDeleteGroup");
      if (i < 2) {
        // After the cancelled and the declined question, the group is still stored.
        EXPECT_NE(GroupRow("kumppanit", "gr_id"), "<none>");
      }
    }
    EXPECT_EQ(Entries("lvBasGroups").count("Kumppanit"), 0);
    // Once the group is deleted, the list drops it and the first group becomes current.
    EXPECT_EQ(Current("lvBasGroups"), "Aluevalvojat");
  });
  // All three calls are the same Yes/No question.
  for (const auto& call : prompts_.Calls()) {
    EXPECT_EQ(call.Kind, "Question");
    EXPECT_EQ(call.Text, "Poistetaanko ryhmä Kumppanit?");
    EXPECT_EQ(call.Buttons, Prompts::Yes | Prompts::No);
  }
  EXPECT_EQ(GroupRow("kumppanit", "gr_id"), "<none>");
  // The rights rows of the deleted group went with it.
  EXPECT_EQ(Db("SELECT COUNT(*) FROM rights WHERE r_group = 'kumppanit'"), "0");
  EXPECT_EQ(GroupRow("toimitus", "gr_id"), "toimitus");
}

TEST_F(UsersGroupsTest, AGroupIsNotDeletedWhenItsMembersCannotBeRead)
{
  SignIn("admin");
  Users([&] {
    ShowUsersTab(2);
    Pick("lvBasGroups", "Johtoryhmä");
    // Renaming the table makes the member query fail. It is renamed back right after the click so
    // that the checks after the window still work.
    site_->Exec("ALTER TABLE usergroups RENAME TO usergroups_away");
    Click("btnDeleteGroup");
    site_->Exec("ALTER TABLE usergroups_away RENAME TO usergroups");
  });
  // Only the error message is shown; no delete question follows a failed member read.
  ASSERT_EQ(prompts_.Calls().size(), 1u);
  EXPECT_TRUE(prompts_.Messages()[0].startsWith("Virhe: 1: "))
      << prompts_.Messages()[0].toStdString();
  EXPECT_EQ(GroupRow("johto", "gr_id"), "johto");
  EXPECT_NE(Db("SELECT COUNT(*) FROM rights WHERE r_group = 'yllapito'"), "0");
}

TEST_F(UsersGroupsTest, AnotherGroupSavesTheEditsOrAsksFirst)
{
  // Confirm sets whether a pending edit is asked about. Answer is queued only when it is asked.
  // Stored is the name expected in the database afterwards.
  struct Case
  {
    const char* Name;
    bool Confirm;
    int Answer;    // when asked
    QString Shown; // the group shown afterwards
    const char* Stored;
  };
  // Without a question, or with Yes, the edit is saved and the picked group shows. No drops the
  // edit and moves on. Cancel stays on the edited group with its typed name.
  const Case cases[] = {
      {"saved without a question", false, 0, "Asiakkaat", "Aluevalvojat 2"},
      {"OK", true, Prompts::AnswerYes, "Asiakkaat", "Aluevalvojat 2"},
      {"Ei", true, Prompts::AnswerNo, "Asiakkaat", "Aluevalvojat"},
      {"Peruuta", true, Prompts::AnswerCancel, "Aluevalvojat 2", "Aluevalvojat"},
  };
  for (const Case& c : cases) {
    NewWindow();
    SignIn("admin");
    // Resets the stored name, so each case starts from the same value whatever the previous case
    // saved.
    site_->Exec("UPDATE groups SET gr_name = 'Aluevalvojat' WHERE gr_id = 'valvojat'");
    edits().SetConfirmUpdate(c.Confirm);
    prompts_.ClearCalls();
    if (c.Confirm) prompts_.Answer(c.Answer);
    Users([&] {
      ShowUsersTab(2);
      // Edits the group that is current when the tab opens.
      Edit("edGrName")->setText("Aluevalvojat 2");
      Pick("lvBasGroups", "Asiakkaat");
      EXPECT_EQ(Edit("edGrName")->text(), c.Shown) << c.Name;
      // In the Cancel case the edit is still pending; cancelling it before the window closes
      // leaves Stored depending only on the answer.
      if (users().Modified()) Click("btnGroupCancel");
    });
    // One question when confirmation is on, none when it is off.
    EXPECT_EQ(prompts_.Calls().size(), c.Confirm ? 1u : 0u) << c.Name;
    EXPECT_EQ(GroupRow("valvojat", "gr_name"), c.Stored) << c.Name;
  }
}

} // namespace
} // namespace orvex::test
