// The login dialog against a real site server: who gets in, with which role, and what the others
// are told; the server field for an unlisted site.
#include "SiteIniFixture.h"

#include "ScriptedPrompts.h"
#include "TestSite.h"
#include "protocol/TSiteManager.h"
#include "shell/SiteLogin.h"
#include "shell/SiteSettings.h"
#include "shell/TdlgLogin.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

namespace orvex::test {
namespace {

// Each test builds its own engine and dialog through Open; the site, the prompts and both objects
// live in the fixture so checks after SignIn can read them.
class LoginDialogTest : public SiteIniFixture
{
protected:
  // A fresh engine on the site and a shown, active dialog for it.
  TdlgLogin& Open(const std::string& host, const std::string& user, bool serverEditable)
  {
    // A new engine every time, so no session or error from an earlier case carries over; the
    // dialog is bound to it and to the scripted prompts.
    engine_ = std::make_unique<TSiteManager>();
    engine_->SetHost(host);
    engine_->SetUserName(user);
    engine_->InitSSL();
    dialog_ = std::make_unique<TdlgLogin>(*engine_, prompts_);
    dialog_->SetSiteLabel(QStringLiteral("Demosivusto"));
    dialog_->SetServerEditable(serverEditable);
    // Showing and activating the dialog, then processing events, lets it set its first focus
    // before a test checks it.
    dialog_->show();
    dialog_->activateWindow();
    QApplication::processEvents();
    return *dialog_;
  }
  QLineEdit* Edit(const char* name) { return dialog_->findChild<QLineEdit*>(name); }
  // Fills user and password, forgets earlier prompts and clicks OK, so the messages afterwards
  // belong to this attempt alone.
  void SignIn(const char* user, const char* password)
  {
    Edit("edUser")->setText(QString::fromUtf8(user));
    Edit("edPass")->setText(QString::fromUtf8(password));
    prompts_.ClearCalls();
    dialog_->findChild<QPushButton*>("OKBtn")->click();
  }

  TestSite site_;
  ScriptedPrompts prompts_;
  std::unique_ptr<TSiteManager> engine_;
  std::unique_ptr<TdlgLogin> dialog_;
};

TEST_F(LoginDialogTest, RolesDecideWhoMayMaintainTheSite)
{
  // Role 4 without the isadmin mark, and isadmin without role 4.
  site_.Exec("UPDATE user SET role = 4, isadmin = '0' WHERE username = 'valvoja'");
  site_.Exec("UPDATE user SET isadmin = '1' WHERE username = 'editor'");
  // A user whose name needs quoting in the group query.
  site_.Exec("INSERT INTO user (username, name, password, isadmin, role) VALUES ('o\"k', "
             "'Olli', '" +
             TSiteManager::PasswordHash("o\"k", "pw") + "', '0', 1)");
  site_.Exec("INSERT INTO usergroups VALUES ('o\"k', 'henkilosto')");
  // A user who belongs to no group.
  site_.Exec("INSERT INTO user (username, name, password, isadmin, role) VALUES ('yksin', "
             "'Yksinäinen', '" +
             TSiteManager::PasswordHash("yksin", "yksin") + "', '0', 1)");

  // One sign-in attempt and everything it should leave behind in the dialog and in the engine.
  struct Case
  {
    const char* User;
    const char* Password;
    bool Accepted;
    QString Message; // the whole message, or its beginning for a server error
    // UserRole() after the attempt; every refused case expects 0.
    int Role;
    // IsAdmin() after the attempt; valvoja with role 4 and isadmin '0' expects true and editor
    // with isadmin '1' expects false, so the role alone decides.
    bool IsAdmin;
    std::string EngineUser; // the name the engine carries afterwards
  };
  // Accepted users differ in role and admin mark; web has no right to maintain, yksin belongs to
  // no group, and the wrong password gets the server error.
  const Case cases[] = {
      {"admin", "admin", true, "", 4, true, "admin"},
      {"ADMIN", "admin", true, "", 4, true, "admin"}, // the database's spelling is taken
      {"valvoja", "valvoja", true, "", 4, true, "valvoja"},
      {"editor", "editor", true, "", 1, false, "editor"},
      {"web", "web", false, "Ei oikeutta ylläpitoon.", 0, false, "web"},
      {"yksin", "yksin", false, "Käyttäjää ei tunnistettu ylläpitäjäksi.", 0, false, "yksin"},
      {"editor", "väärä", false, "Toiminto ei onnistunut. \r\n", 0, false, "editor"},
      {"o\"k", "pw", true, "", 1, false, "o\"k"},
  };
  // Each case opens a fresh dialog with an empty user, so the typed name is the only input.
  for (const Case& c : cases) {
    Open(site_.BaseUrl(), "", false);
    SignIn(c.User, c.Password);
    // Accepted means both an Accepted result and a dialog that has closed.
    EXPECT_EQ(dialog_->result() == QDialog::Accepted && !dialog_->isVisible(), c.Accepted)
        << c.User << ": " << prompts_.Messages().join("|").toStdString();
    if (c.Accepted) {
      EXPECT_TRUE(prompts_.Messages().isEmpty()) << c.User;
    } else {
      // A refused login shows exactly one message, keeps the dialog open and clears the password
      // field.
      ASSERT_EQ(prompts_.Messages().size(), 1) << c.User;
      EXPECT_TRUE(prompts_.Messages()[0].startsWith(c.Message))
          << c.User << ": " << prompts_.Messages()[0].toStdString();
      EXPECT_TRUE(dialog_->isVisible()) << c.User;
      EXPECT_TRUE(Edit("edPass")->text().isEmpty()) << c.User;
    }
    // Role, admin mark and engine user are checked for refused cases too, so a refusal must leave
    // role 0 and no admin mark.
    EXPECT_EQ(dialog_->UserRole(), c.Role) << c.User;
    EXPECT_EQ(dialog_->IsAdmin(), c.IsAdmin) << c.User;
    EXPECT_EQ(engine_->UserName(), c.EngineUser) << c.User;
  }
}

TEST_F(LoginDialogTest, ResultsOfASuccessfulLogin)
{
  Open(site_.BaseUrl(), "editor", false);
  // Opened with a user name, the dialog shows that name in edUser and puts the focus on the
  // password, which is masked.
  EXPECT_EQ(dialog_->windowTitle(), "Kirjaudu palvelimelle");
  EXPECT_EQ(dialog_->findChild<QLabel*>("stSite")->text(), "Demosivusto");
  EXPECT_EQ(Edit("edUser")->text(), "editor");
  EXPECT_TRUE(Edit("edPass")->hasFocus());
  EXPECT_EQ(Edit("edPass")->echoMode(), QLineEdit::Password);
  SignIn("editor", "editor");
  ASSERT_EQ(dialog_->result(), QDialog::Accepted) << prompts_.Messages().join("|").toStdString();
  EXPECT_EQ(dialog_->DisplayName(), "Eeva Editori");
  // A nonempty session id is how a successful login shows in the engine.
  EXPECT_TRUE(engine_->SessionId().size() > 0);
}

TEST_F(LoginDialogTest, WrongPasswordShowsTheServerErrorOnItsOwnLine)
{
  Open(site_.BaseUrl(), "editor", false);
  SignIn("editor", "väärä");
  ASSERT_EQ(prompts_.Messages().size(), 1);
  // The message is the fixed first line ending in a space and CRLF, then the engine's last error
  // read as Latin-1, so the error stands on its own line.
  const QString expected = QStringLiteral("Toiminto ei onnistunut. \r\n") +
                           QString::fromLatin1(engine_->LastError().c_str());
  EXPECT_EQ(prompts_.Messages()[0], expected);
  EXPECT_FALSE(engine_->LastError().empty());
  EXPECT_TRUE(Edit("edPass")->text().isEmpty());
  // The user name survives the failure; only the password is cleared.
  EXPECT_EQ(Edit("edUser")->text(), "editor");

  // Closing the window is refused; "Peruuta" closes it.
  dialog_->close();
  EXPECT_TRUE(dialog_->isVisible());
  dialog_->findChild<QPushButton*>("CancelBtn")->click();
  EXPECT_FALSE(dialog_->isVisible());
  EXPECT_EQ(dialog_->result(), QDialog::Rejected);
}

TEST_F(LoginDialogTest, FailedGroupQueryIsShownWithItsError)
{
  // Without the groups table the group query fails after the password was accepted; the message is
  // "Virhe: " followed by the engine's error.
  site_.Exec("DROP TABLE groups");
  Open(site_.BaseUrl(), "", false);
  SignIn("admin", "admin");
  ASSERT_EQ(prompts_.Messages().size(), 1);
  EXPECT_EQ(prompts_.Messages()[0],
            QStringLiteral("Virhe: ") + QString::fromLatin1(engine_->LastError().c_str()));
  EXPECT_TRUE(dialog_->isVisible());
}

// GroupQuery puts the name between double quotes and doubles any quote inside it: the name a"b is
// written "a""b".
TEST(SiteLoginTest, GroupQueryQuotesTheNameBetweenDoubleQuotes)
{
  EXPECT_EQ(SiteLogin::GroupQuery("editor"),
            "SELECT * FROM usergroups, groups, user WHERE ug_user=\"editor\" AND ug_group = gr_id "
            "AND ug_user = username");
  EXPECT_EQ(SiteLogin::GroupQuery("a\"b"),
            "SELECT * FROM usergroups, groups, user WHERE ug_user=\"a\"\"b\" AND ug_group = gr_id "
            "AND ug_user = username");
}

// For a listed site the server field shows the site's address, is read-only and has a grey base
// colour of 192,192,192, and focus goes to the user field.
TEST_F(LoginDialogTest, ListedSiteServerIsReadOnly)
{
  Open(site_.BaseUrl(), "", false);
  QLineEdit* server = Edit("edServer");
  EXPECT_EQ(server->text().toStdString(), site_.BaseUrl());
  EXPECT_TRUE(server->isReadOnly());
  EXPECT_EQ(server->palette().color(QPalette::Base), QColor(192, 192, 192));
  EXPECT_TRUE(Edit("edUser")->hasFocus());
}

TEST_F(LoginDialogTest, UnlistedSiteStartsFromTheLastTypedAddress)
{
  // An ini whose only setting is LastOtherSite; ReadOtherSiteConfig takes the base URL from it.
  WriteIni("[Settings]\nLastOtherSite=" + site_.BaseUrl() + "\n");
  const SiteConfig other = ReadOtherSiteConfig(IniFile(IniPath()));
  // With serverEditable true the field is writable, has a white base colour and gets the focus.
  Open(other.BaseUrl, other.User, true);
  QLineEdit* server = Edit("edServer");
  EXPECT_EQ(server->text().toStdString(), site_.BaseUrl());
  EXPECT_FALSE(server->isReadOnly());
  EXPECT_EQ(server->palette().color(QPalette::Base), QColor(Qt::white));
  EXPECT_TRUE(server->hasFocus());
  SignIn("admin", "admin");
  EXPECT_EQ(dialog_->result(), QDialog::Accepted) << prompts_.Messages().join("|").toStdString();
}

TEST_F(LoginDialogTest, TypedServerAddressIsCompletedAndUsed)
{
  Open("", "", true);
  QLineEdit* server = Edit("edServer");
  ASSERT_TRUE(server->hasFocus());
  EXPECT_EQ(server->text(), "http://");
  EXPECT_EQ(server->cursorPosition(), 7);
  std::string typed = site_.BaseUrl();
  typed.pop_back(); // without the closing "/"
  server->setText(QString::fromStdString(typed));
  // Leaving the field completes the address: the missing closing slash is added back, giving
  // exactly BaseUrl.
  Edit("edUser")->setFocus();
  EXPECT_EQ(server->text().toStdString(), site_.BaseUrl());
  SignIn("admin", "admin");
  EXPECT_EQ(dialog_->result(), QDialog::Accepted) << prompts_.Messages().join("|").toStdString();
  // The engine's host is the completed address, so the login used what the field showed.
  EXPECT_EQ(engine_->Host(), site_.BaseUrl());
}

TEST_F(LoginDialogTest, ComingBackFromAnotherWindowKeepsWhatWasTyped)
{
  Open(site_.BaseUrl(), "editor", true);
  Edit("edServer")->setText("http://typed.example/");
  Edit("edUser")->setText("maija");
  Edit("edPass")->setText("salasana");
  // Another shown and activated widget takes activation away from the dialog; it is activated
  // again below.
  QWidget other;
  other.show();
  other.activateWindow();
  QApplication::processEvents();
  ASSERT_FALSE(dialog_->isActiveWindow());
  dialog_->activateWindow();
  QApplication::processEvents();
  ASSERT_TRUE(dialog_->isActiveWindow());
  // Activation alone keeps all three fields as typed, the password too.
  EXPECT_EQ(Edit("edServer")->text(), "http://typed.example/");
  EXPECT_EQ(Edit("edUser")->text(), "maija");
  EXPECT_EQ(Edit("edPass")->text(), "salasana");

  // Shown again, it starts from the engine.
  dialog_->hide();
  dialog_->show();
  QApplication::processEvents();
  // Showing it again refills the fields from the engine: its host, the user editor and an empty
  // password.
  EXPECT_EQ(Edit("edServer")->text().toStdString(), site_.BaseUrl());
  EXPECT_EQ(Edit("edUser")->text(), "editor");
  EXPECT_EQ(Edit("edPass")->text(), "");
}

TEST_F(LoginDialogTest, EmptyNameOrPasswordIsRefusedBeforeAnythingIsSent)
{
  struct Case
  {
    const char* User;
    const char* Password;
    QString Message;
    const char* Focus;
  };
  // With both fields empty the user name is reported first and gets the focus.
  const Case cases[] = {
      {"editor", "", "Salasana annettava.", "edPass"},
      {"", "editor", "Tunnus annettava.", "edUser"},
      {"", "", "Tunnus annettava.", "edUser"},
  };
  for (const Case& c : cases) {
    Open(site_.BaseUrl(), "", false);
    int attempts = 0;
    // OnLogin counts the requests the engine sends; the check after the second SignIn shows none
    // was added.
    engine_->OnLogin = [&attempts] { ++attempts; };
    SignIn("editor", "väärä"); // leaves an error in the engine
    // Exactly one request for the wrong password, the baseline for the checks below.
    ASSERT_EQ(attempts, 1);
    SignIn(c.User, c.Password);
    // Exactly one message, the refusal, and not the engine error left by the first attempt.
    EXPECT_EQ(prompts_.Messages(), QStringList{c.Message}) << c.User << "/" << c.Password;
    EXPECT_EQ(attempts, 1) << c.User << "/" << c.Password << ": a request was sent";
    EXPECT_TRUE(dialog_->isVisible());
    QWidget* focus = QApplication::focusWidget();
    // A null focus widget compares as an empty name, which matches no case.
    EXPECT_EQ(focus ? focus->objectName().toStdString() : "", c.Focus);
  }
}

} // namespace
} // namespace orvex::test
