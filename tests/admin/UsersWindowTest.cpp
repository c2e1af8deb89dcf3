// The users window's user list and user tab through the real main window against the site
// server: what a restricted signer sees and may give, saving, validity dates, passwords, deleting,
// unlocking, and the pending-changes rules on every road away from an edited user.

#include "UsersWindowFixture.h"

#include "admin/UsersLogic.h"
#include "app/ServerText.h"
#include "protocol/ValueHelpers.h"
#include "shell/MainMenu.h"
#include "site/EditState.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace orvex::test {
namespace {

// Stored as QColor::name() output so that it compares directly with the strings that Background()
// returns.
const QString kSilver = QColor(192, 192, 192).name();

// Adds helpers for the role combo, its entry colours and clicks on labels to the users window
// fixture.
class UsersWindowTest : public UsersWindowFixture
{
protected:
  // Child also records a test failure naming the widget when no child has that object name.
  QComboBox* Roles() { return Child<QComboBox>("cbRoles"); }
  // A left click on a label (the lock notice).
  void ClickLabel(const char* name)
  {
    // Child is used because ClickLabel is handed only an object name; both events below go
    // straight to the label through sendEvent, with the global point mapped from the same local
    // point (2, 2).
    auto* label = Child<QLabel>(name);
    const QPointF at(2, 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, label->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(label, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, label->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(label, &release);
  }
  QString Background(int entry)
  {
    // The colour is read from the combo's item data, not from its drawn look.
    const QVariant colour = Roles()->itemData(entry, Qt::BackgroundRole);
    // An entry with no BackgroundRole data gives an empty string, so "" in an expectation means
    // the entry is not coloured at all.
    return colour.isValid() ? colour.value<QColor>().name() : QString();
  }
};

TEST_F(UsersWindowTest, ARestrictedSignerSeesOwnUsersAndMayNotGiveReservedRoles)
{
  // The restricted signer's list leaves out "Pääkäyttäjä Admin", which the superuser's list in the
  // next test includes.
  SignIn("valvoja");
  Users([&] {
    EXPECT_EQ(Entries("lvUsers"), (QStringList{"Eeva Editori", "Valtteri Valvoja", "Wilma Web"}));
    // The first entry is loaded.
    EXPECT_EQ(Current("lvUsers"), "Eeva Editori");
    EXPECT_EQ(Edit("edUserName")->text(), "editor");
    EXPECT_TRUE(Edit("edUserName")->isReadOnly());
    EXPECT_EQ(Edit("edPassword")->text(), "***");
    EXPECT_EQ(Edit("edPassCheck")->text(), "***");
    EXPECT_EQ(Edit("edValidFrom")->text(), "1.1.2004");
    EXPECT_EQ(Roles()->currentText(), "Ylläpitäjä");
    EXPECT_TRUE(Roles()->isEnabled());
    // Owners are the superuser's business.
    EXPECT_TRUE(Edit("edUserOwnedBy")->isHidden());
    EXPECT_TRUE(Child<QLabel>("lblUserOwnedBy")->isHidden());
    EXPECT_TRUE(Edit("edGroupOwnedBy")->isHidden());
    // Only the first two role entries are shaded for this signer; entries 2 and 3 carry no colour.
    EXPECT_EQ(QStringList({Background(0), Background(1), Background(2), Background(3)}),
              (QStringList{kSilver, kSilver, "", ""}));

    // The window must be active before Focus() is read after the refused save.
    ShowActive();
    // Choosing the shaded entry 1 and saving is refused with one message, the focus goes to the
    // role combo and the edits stay pending.
    Roles()->setCurrentIndex(1);
    Edit("edTel")->setText("040 1");
    Click("btnUpdateUser");
    EXPECT_EQ(prompts_.Messages(), QStringList{"Rooli voi olla Ylläpitäjä tai Web-käyttäjä."});
    EXPECT_EQ(Focus(), "cbRoles");
    EXPECT_TRUE(users().Modified());

    // Dropping the edits, then the own account: its role cannot be changed, so it is not
    // checked.
    Click("btnRemoveUser");
    EXPECT_EQ(Roles()->currentText(), "Ylläpitäjä");
    EXPECT_FALSE(users().Modified());
    // On the signer's own account the role combo is disabled, so the telephone change below is
    // saved without the role rule being applied.
    Pick("lvUsers", "Valtteri Valvoja");
    EXPECT_FALSE(Roles()->isEnabled());
    EXPECT_EQ(Roles()->currentText(), "Valtuusaluevalvoja");
    Edit("edTel")->setText("040 2");
    Click("btnUpdateUser");
  });
  // The second save showed nothing, so the only message is the role refusal from before.
  EXPECT_EQ(prompts_.Messages().size(), 1);
  // The editor's row keeps its old role and telephone: the refused save wrote nothing and
  // btnRemoveUser threw the edits away.
  EXPECT_EQ(UserRow("editor", "role, tel"), "1|09 123 4567");
  // The own account keeps role 2 and takes only the new telephone.
  EXPECT_EQ(UserRow("valvoja", "role, tel"), "2|040 2");
}

TEST_F(UsersWindowTest, TheSuperuserSeesEveryoneAndTheOwners)
{
  SignIn("admin");
  Users([&] {
    EXPECT_EQ(Entries("lvUsers"),
              (QStringList{"Eeva Editori", "Pääkäyttäjä Admin", "Valtteri Valvoja", "Wilma Web"}));
    EXPECT_FALSE(Edit("edUserOwnedBy")->isHidden());
    EXPECT_EQ(Edit("edUserOwnedBy")->text(), "valvoja");
    // For the superuser the first role entry has no shading, unlike the restricted signer's first
    // two.
    EXPECT_EQ(Background(0), "");
    // "Lukitut" lists the accounts with failed sign-ins.
    Click("cbLocked");
    EXPECT_EQ(Entries("lvUsers"), QStringList{"Wilma Web"});
    // isVisibleTo(&users()) checks the label's own state relative to the window, whatever the
    // window's state on screen.
    EXPECT_TRUE(Child<QLabel>("stUserLocked")->isVisibleTo(&users()));
    Pick("lvUsers", "Wilma Web");
    // A search by part of the name or the user name.
    Click("cbLocked");
    // The upper-case "VAL" still finds "Valtteri Valvoja", so the search does not depend on letter
    // case.
    Edit("edSearchName")->setText("VAL");
    Click("btnSearchName");
    EXPECT_EQ(Entries("lvUsers"), QStringList{"Valtteri Valvoja"});
    // The search moved the selection to an account without failed sign-ins, so the lock notice is
    // hidden again.
    EXPECT_FALSE(Child<QLabel>("stUserLocked")->isVisibleTo(&users()));
  });
  EXPECT_TRUE(prompts_.Calls().empty());
}

TEST_F(UsersWindowTest, APasswordLeftAsStarsKeepsTheHashAndANewOneIsHashed)
{
  SignIn("admin");
  // The hash is read before the window opens so that a save which leaves the stars can be checked
  // against it.
  const std::string stored = UserRow("editor", "password");
  Users([&] {
    Edit("edTel")->setText("040 3");
    Click("btnUpdateUser");
    // Checked inside the script because a save is written to the site database at once.
    EXPECT_EQ(UserRow("editor", "password, tel"), stored + "|040 3");

    // Typing a new password empties the confirmation.
    Edit("edPassword")->setText("uusi");
    EXPECT_EQ(Edit("edPassCheck")->text(), "");
    Edit("edPassCheck")->setText("uusi");
    Click("btnUpdateUser");
  });
  EXPECT_TRUE(prompts_.Calls().empty());
  // The new hash is built from the user name together with the password.
  EXPECT_EQ(UserRow("editor", "password"), PasswordHash("editor", "uusi"));
}

TEST_F(UsersWindowTest, ValidityBoundsAreNullOrQuotedDates)
{
  SignIn("admin");
  Users([&] {
    ShowActive();
    // Clearing a date field stores NULL, so the column asked for as "validfrom IS NULL" reads 1.
    Edit("edValidFrom")->setText("");
    Edit("edValidTo")->setText("31.12.2030");
    Click("btnUpdateUser");
    // An end date is stored at the last second of its day, and a start date (below) at midnight.
    EXPECT_EQ(UserRow("editor", "validfrom IS NULL, validto"), "1|2030-12-31 23:59:59");
    Edit("edValidFrom")->setText("1.2.2024");
    Edit("edValidTo")->setText("");
    Click("btnUpdateUser");
    EXPECT_EQ(UserRow("editor", "validfrom, validto IS NULL"), "2024-02-01 00:00:00|1");
    EXPECT_TRUE(prompts_.Calls().empty());

    // Day 32 is refused before anything is written: the message, the focus on the field and the
    // still-NULL end date all show it.
    Edit("edValidTo")->setText("32.1.2030");
    Click("btnUpdateUser");
    EXPECT_EQ(prompts_.Messages(), QStringList{"Voimassa-ajan loppupäivä virheellinen."});
    EXPECT_EQ(Focus(), "edValidTo");
    EXPECT_EQ(UserRow("editor", "validto IS NULL"), "1");
    // The refused edit is dropped so the window can close without asking about pending changes.
    Click("btnRemoveUser");
  });
}

TEST_F(UsersWindowTest, DeletionIsRefusedBeforeAnyQuestion)
{
  struct Case
  {
    const char* Signer;
    const char* Entry;
    const char* User;
    const char* Message;
  };
  // Each case is refused for a different reason: the superuser account, the signer's own account,
  // and an account that still owns other accounts.
  const Case cases[] = {
      {"admin", "Pääkäyttäjä Admin", "admin", "Järjestelmänvalvoja. Ei voi poistaa."},
      {"valvoja", "Valtteri Valvoja", "valvoja", "Et voi poistaa itseäsi."},
      {"admin", "Valtteri Valvoja", "valvoja",
       "Käyttäjällä on ylläpidettäviä käyttäjätunnuksia. Ei voi poistaa."},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh main window and sign-in, and the prompt calls made before are cleared
    // so only the refusal is counted.
    NewWindow();
    SignIn(c.Signer);
    prompts_.ClearCalls();
    Users([&] {
      Pick("lvUsers", c.Entry);
      Click("btnRemoveUser");
      // The refused entry is still listed exactly once.
      EXPECT_EQ(Entries("lvUsers").count(c.Entry), 1) << c.Entry;
    });
    // Exactly one message and no question proves the refusal comes before any confirmation is
    // asked.
    ASSERT_EQ(prompts_.Calls().size(), 1u) << c.Entry;
    EXPECT_EQ(prompts_.Calls()[0].Kind, "Message");
    EXPECT_EQ(prompts_.Calls()[0].Text, c.Message);
    EXPECT_EQ(UserRow(c.User, "username"), c.User);
  }
}

TEST_F(UsersWindowTest, OnlyOkDeletesAUserWithMembershipsAndDomains)
{
  SignIn("admin");
  // A domain row for "web" on the root node makes the deletion also have to remove domains.
  site_->Exec("INSERT INTO nodedomains (nd_username, nd_node) VALUES ('web', " +
              std::to_string(RootId()) + ")");
  Users([&] {
    Pick("lvUsers", "Wilma Web");
    // Closing the question and "Ei" change nothing.
    for (int answer : {int(Prompts::AnswerCancel), int(Prompts::AnswerNo)}) {
      prompts_.Answer(answer);
      Click("btnRemoveUser");
      EXPECT_EQ(UserRow("web", "username"), "web") << answer;
      EXPECT_EQ(GroupsOf("web"), "asiakkaat,vieraat") << answer;
    }
    // The dialog offers OK rather than Yes (checked below), and the OK button answers AnswerYes.
    prompts_.Answer(int(Prompts::AnswerYes));
    Click("btnRemoveUser");
    // The entry above the removed one takes its place.
    EXPECT_EQ(Entries("lvUsers"),
              (QStringList{"Eeva Editori", "Pääkäyttäjä Admin", "Valtteri Valvoja"}));
    // Removing the last entry makes "Valtteri Valvoja", the entry above it, current, and the form
    // loads that user.
    EXPECT_EQ(Current("lvUsers"), "Valtteri Valvoja");
    EXPECT_EQ(Edit("edUserName")->text(), "valvoja");
  });
  // All three questions, including the two that were turned down, had the same text and OK/No
  // buttons.
  for (const auto& call : prompts_.Calls()) {
    EXPECT_EQ(call.Kind, "Question");
    EXPECT_EQ(call.Text, "Poistetaanko käyttäjä web?");
    EXPECT_EQ(call.Buttons, Prompts::Ok | Prompts::No);
  }
  // Deletion removes the user row, its memberships and its domain rows together.
  EXPECT_EQ(UserRow("web", "username"), "<none>");
  EXPECT_EQ(GroupsOf("web"), "");
  EXPECT_EQ(Db("SELECT COUNT(*) FROM nodedomains WHERE nd_username = 'web'"), "0");
}

TEST_F(UsersWindowTest, NoUsersVisibleSwitchesToNewUserMode)
{
  SignIn("admin");
  Users([&] {
    // A search that matches nobody empties the list and switches the form into new-user mode.
    Edit("edSearchName")->setText("nobody");
    Click("btnSearchName");
    EXPECT_EQ(prompts_.Messages(), QStringList{"Ei käyttäjiä. Lisäystilassa."});
    EXPECT_TRUE(Entries("lvUsers").isEmpty());
    EXPECT_FALSE(Edit("edUserName")->isReadOnly());
    EXPECT_EQ(Edit("edUserName")->text(), "");
    EXPECT_EQ(Edit("edCount")->text(), "0");
    // In new-user mode the user name can be typed, the count starts at 0 and no role is selected
    // (-1).
    EXPECT_EQ(Roles()->currentIndex(), -1);
  });
}

TEST_F(UsersWindowTest, AListThatCannotBeReadLeavesTheListAndTheForm)
{
  SignIn("admin");
  Users([&] {
    Pick("lvUsers", "Wilma Web");
    // The server is broken only around the click, so that only the list request fails and the
    // fixture's later reads work.
    BreakServer();
    Click("cbLocked");
    MendServer();
    ASSERT_EQ(prompts_.Messages().size(), 1);
    EXPECT_TRUE(prompts_.Messages()[0].startsWith("Virhe: "))
        << prompts_.Messages()[0].toStdString();
    // After the failed read the filter box is unchecked again, and the old four entries and the
    // loaded user are kept.
    EXPECT_FALSE(Child<QCheckBox>("cbLocked")->isChecked());
    EXPECT_EQ(Entries("lvUsers").size(), 4);
    EXPECT_EQ(Current("lvUsers"), "Wilma Web");
    EXPECT_EQ(Edit("edUserName")->text(), "web");
    EXPECT_TRUE(Edit("edUserName")->isReadOnly());
  });
}

TEST_F(UsersWindowTest, ANewUserIsStoredWithTypedQuotesAndTheDigestOfItsStoredName)
{
  SignIn("valvoja");
  Users([&] {
    // The new-user form starts with a count of 0.
    Click("btnNewUser");
    EXPECT_EQ(Edit("edCount")->text(), "0");
    // Opening the role list while no role is selected selects its first entry.
    Roles()->showPopup();
    EXPECT_EQ(Roles()->currentIndex(), 0);
    Roles()->hidePopup();
    // The leading and trailing spaces are trimmed before storing (the form then shows "obrien").
    Edit("edUserName")->setText(" obrien ");
    Edit("edName")->setText("Oona O'Brien");
    Edit("edPassword")->setText("sala'sana");
    Edit("edPassCheck")->setText("sala'sana");
    Edit("edEmail")->setText("o'brien@example.com");
    Edit("edAddress")->setText("Rue d'Artois 1");
    // Combo index 3 is stored as role 0, so the combo's index is not the stored role number.
    Roles()->setCurrentIndex(3);
    Click("btnUpdateUser");
    // After the save the new user is current and its user name becomes read-only.
    EXPECT_EQ(Current("lvUsers"), "Oona O'Brien");
    EXPECT_EQ(Edit("edUserName")->text(), "obrien");
    EXPECT_TRUE(Edit("edUserName")->isReadOnly());
    // A search holding a quote finds her.
    Edit("edSearchName")->setText("O'Brien");
    Click("btnSearchName");
    EXPECT_EQ(Entries("lvUsers"), QStringList{"Oona O'Brien"});
  });
  EXPECT_TRUE(prompts_.Calls().empty());
  // Quotes typed into the fields are stored as typed, and the owning user is the signer,
  // "valvoja".
  EXPECT_EQ(UserRow("obrien", "name, email, address, role, ownedbyuser, count, isadmin"),
            "Oona O'Brien|o'brien@example.com|Rue d'Artois 1|0|valvoja|0|0");
  // The digest is that of the stored name, as the server checks it at sign-in.
  EXPECT_EQ(UserRow("obrien", "password"), PasswordHash("obrien", "sala'sana"));
}

TEST_F(UsersWindowTest, AFieldTheCharsetCannotHoldIsRefused)
{
  SignIn("admin");
  Users([&] {
    // The em dash is outside the field's charset; the refusal message quotes the character and the
    // edits stay pending.
    Edit("edPosition")->setText(QStringLiteral("Johtaja — vt."));
    Click("btnUpdateUser");
    ASSERT_EQ(prompts_.Messages().size(), 1);
    EXPECT_TRUE(prompts_.Messages()[0].contains(QStringLiteral("—")))
        << prompts_.Messages()[0].toStdString();
    EXPECT_TRUE(users().Modified());
    // The pending edit is dropped so the window can close, leaving the stored position as it was.
    Click("btnRemoveUser");
  });
  EXPECT_EQ(UserRow("editor", "position"), "Toimittaja");
}

TEST_F(UsersWindowTest, SelectingAnotherUserSavesFirstAndAFailedSaveKeepsTheUser)
{
  struct Case
  {
    const char* Name;
    const char* Count;
    bool Broken;
    const char* Message; // start of the one message; empty when the save goes through
  };
  const Case cases[] = {
      {"refused by a check", "x", false, "Virh. kirjautumisia on oltava luku."},
      {"refused by the server", "2", true, "Virhe."},
      {"saved", "2", false, ""},
  };
  for (const Case& c : cases) {
    NewWindow();
    SignIn("admin");
    prompts_.ClearCalls();
    Users([&] {
      Edit("edName")->setText("Eeva Muokattu");
      Edit("edCount")->setText(c.Count);
      // The server is broken only during the Pick, which first tries to save the edited user.
      if (c.Broken) BreakServer();
      Pick("lvUsers", "Wilma Web");
      if (c.Broken) MendServer();
      // Cases with a message expect the save to fail, and the selection then stays on the edited
      // user.
      if (*c.Message != '\0') {
        ASSERT_EQ(prompts_.Messages().size(), 1) << c.Name;
        EXPECT_TRUE(prompts_.Messages()[0].startsWith(QString::fromUtf8(c.Message)))
            << c.Name << ": " << prompts_.Messages()[0].toStdString();
        // The edited user stays selected with the edits, still marked.
        EXPECT_EQ(Current("lvUsers"), "Eeva Editori") << c.Name;
        EXPECT_EQ(Edit("edName")->text(), "Eeva Muokattu") << c.Name;
        EXPECT_EQ(Edit("edCount")->text(), c.Count) << c.Name;
        EXPECT_TRUE(users().Modified()) << c.Name;
        // The edits are dropped so the window closes without the pending-changes question.
        Click("btnRemoveUser");
      } else {
        EXPECT_TRUE(prompts_.Calls().empty()) << c.Name;
        EXPECT_EQ(Current("lvUsers"), "Wilma Web") << c.Name;
        // After the save the list shows the new name for the first entry.
        EXPECT_EQ(Entries("lvUsers")[0], "Eeva Muokattu") << c.Name;
      }
    });
    // The row changes only in the case where the save went through.
    EXPECT_EQ(UserRow("editor", "name, count"),
              *c.Message == '\0' ? "Eeva Muokattu|2" : "Eeva Editori|0")
        << c.Name;
  }
}

TEST_F(UsersWindowTest, EveryRoadThatReplacesTheFormSavesItsEditsFirst)
{
  struct Case
  {
    const char* Name;
    const char* Road; // the control the user clicks
  };
  // Button1 is the control for the case named "Tark. haku".
  const Case cases[] = {
      {"Lukitut", "cbLocked"},
      {"Hae", "btnSearchName"},
      {"Tark. haku", "Button1"},
      {"Lisää uusi käyttäjä", "btnNewUser"},
  };
  for (const Case& c : cases) {
    NewWindow();
    SignIn("admin");
    // The telephone is emptied first so that the value each case types there can be told apart in
    // the row.
    site_->Exec("UPDATE user SET tel = '' WHERE username = 'editor'");
    prompts_.ClearCalls();
    Users([&] {
      // A refused save keeps the form, its edits and the filter as they were.
      Edit("edTel")->setText(QString::fromUtf8(c.Name));
      Edit("edCount")->setText("x");
      Click(c.Road);
      EXPECT_EQ(prompts_.Messages(), QStringList{"Virh. kirjautumisia on oltava luku."}) << c.Name;
      EXPECT_EQ(Edit("edTel")->text(), QString::fromUtf8(c.Name)) << c.Name;
      EXPECT_TRUE(users().Modified()) << c.Name;
      // The refused save also stopped the click itself: the filter is off and all four entries are
      // still listed.
      EXPECT_FALSE(Child<QCheckBox>("cbLocked")->isChecked()) << c.Name;
      EXPECT_EQ(Entries("lvUsers").size(), 4) << c.Name;
      // A save that goes through lets the road go on.
      Edit("edCount")->setText("0");
      Click(c.Road);
      EXPECT_FALSE(users().Modified()) << c.Name;
    });
    // ToServer is applied to the expectation because the name is stored in the server's text form.
    EXPECT_EQ(UserRow("editor", "tel"), ToServer(QString::fromUtf8(c.Name)));
  }
}

TEST_F(UsersWindowTest, ATruncatedValueCountsAsSavedAndTheUserIsTold)
{
  // The server keeps the row with the value cut to its column and reports the truncation.
  site_->Exec("CREATE TRIGGER cut AFTER UPDATE OF name ON user WHEN length(NEW.name) > 20 BEGIN "
              "UPDATE user SET name = substr(NEW.name, 1, 20) WHERE username = NEW.username; "
              "SELECT RAISE(FAIL, 'com.mysql.jdbc.MysqlDataTruncation: Data truncation: Data too "
              "long for column ''name'' at row 1'); END");
  SignIn("admin");
  Users([&] {
    // This name has 25 characters, so the stored name becomes its first 20, "Eeva
    // Editori-Esimerk".
    Edit("edName")->setText("Eeva Editori-Esimerkkinen");
    Click("btnUpdateUser");
    ASSERT_EQ(prompts_.Messages().size(), 1);
    EXPECT_TRUE(prompts_.Messages()[0].startsWith(
        "Tiedot tallennettiin, mutta palvelin lyhensi arvon, joka ei mahtunut kenttäänsä.\r\n"));
    EXPECT_TRUE(prompts_.Messages()[0].contains("MysqlDataTruncation"));
    // A truncation counts as saved, so nothing is pending afterwards.
    EXPECT_FALSE(users().Modified());
    // The list shows the full typed name, not the cut value that was stored.
    EXPECT_EQ(Entries("lvUsers")[0], "Eeva Editori-Esimerkkinen");
    // Done: moving on saves nothing again.
    Pick("lvUsers", "Wilma Web");
    EXPECT_EQ(prompts_.Messages().size(), 1);
  });
  EXPECT_EQ(UserRow("editor", "name"), "Eeva Editori-Esimerk");
}

TEST_F(UsersWindowTest, TheLockNoticeUnlocksAndTheEmailIsSuggested)
{
  SignIn("admin");
  Users([&] {
    Pick("lvUsers", "Wilma Web");
    ASSERT_TRUE(Child<QLabel>("stUserLocked")->isVisibleTo(&users()));
    // Clicking the lock notice resets the failed sign-in count in the database at once; it is not
    // a pending edit of the form.
    ClickLabel("stUserLocked");
    EXPECT_EQ(UserRow("web", "count"), "0");
    EXPECT_FALSE(Child<QLabel>("stUserLocked")->isVisibleTo(&users()));
    EXPECT_FALSE(users().Modified());

    QLineEdit* email = Edit("edEmail");
    const QPointF at(2, 2);
    // Double-clicking the e-mail field fills in a suggestion built from the name; unlike the
    // unlock, this is a pending edit.
    QMouseEvent click(QEvent::MouseButtonDblClick, at, email->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(email, &click);
    EXPECT_EQ(email->text(), "wilma.web@");
    EXPECT_TRUE(users().Modified());
    // The suggestion is dropped so the window closes without asking.
    Click("btnRemoveUser");
  });
  EXPECT_TRUE(prompts_.Calls().empty());
}

TEST_F(UsersWindowTest, PendingChangesRefuseTheTabChangeAndAreAskedAboutOnClosing)
{
  struct Case
  {
    const char* Name;
    const char* Count;
    int Answer;
    bool Closes;
    const char* Stored; // the stored tel afterwards
  };
  const Case cases[] = {
      {"OK saves", "0", Prompts::AnswerYes, true, "040 9"},
      {"Ei drops", "0", Prompts::AnswerNo, true, "09 123 4567"},
      {"Peruuta stays", "0", Prompts::AnswerCancel, false, "09 123 4567"},
      {"a refused save stays", "x", Prompts::AnswerYes, false, "09 123 4567"},
  };
  for (const Case& c : cases) {
    NewWindow();
    SignIn("admin");
    site_->Exec("UPDATE user SET tel = '09 123 4567' WHERE username = 'editor'");
    Users([&] {
      bool closed = false;
      // QDialog::finished tells whether OK actually closed the window.
      QObject::connect(&users(), &QDialog::finished, [&closed] { closed = true; });
      Edit("edTel")->setText("040 9");
      Edit("edCount")->setText(c.Count);
      // A tab change with pending edits is refused with a message and tab 0 stays current.
      ShowUsersTab(1);
      EXPECT_EQ(UsersTab(), 0) << c.Name;
      EXPECT_EQ(prompts_.Messages(), QStringList{"Päivitä ensin tiedot."}) << c.Name;
      // The earlier message is cleared so that the first call seen is the closing question,
      // answered by the case's scripted answer.
      prompts_.ClearCalls();
      prompts_.Answer(c.Answer);
      Click("OKBtn");
      EXPECT_EQ(closed, c.Closes) << c.Name;
      ASSERT_FALSE(prompts_.Calls().empty()) << c.Name;
      EXPECT_EQ(prompts_.Calls()[0].Text, "Tietoja muutettu. Pävitetäänkö?") << c.Name;
      // The closing question has three buttons, and OK gives AnswerYes, which saves.
      EXPECT_EQ(prompts_.Calls()[0].Buttons, Prompts::Ok | Prompts::No | Prompts::Cancel);
      // In the cases where the window stays open, the edits are dropped and OK then closes without
      // asking.
      if (!c.Closes) {
        EXPECT_EQ(Edit("edTel")->text(), "040 9") << c.Name;
        EXPECT_TRUE(users().Modified()) << c.Name;
        Click("btnRemoveUser");
        Click("OKBtn");
        EXPECT_TRUE(closed) << c.Name;
      }
    });
    // Only the OK answer with a valid count stored the new telephone.
    EXPECT_EQ(UserRow("editor", "tel"), c.Stored) << c.Name;
  }
}

TEST_F(UsersWindowTest, TheCommandIsShownToRolesFourAndTwoOnly)
{
  // The earlier tests store role 1 for "editor" and role 2 for "valvoja"; only the second of them
  // sees the menu command.
  SignIn("editor");
  EXPECT_FALSE(window_->Menu().Kayttajat1->isVisible());
  NewWindow();
  SignIn("valvoja");
  EXPECT_TRUE(window_->Menu().Kayttajat1->isVisible());
}

} // namespace
} // namespace orvex::test
