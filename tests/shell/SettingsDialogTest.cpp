// The settings window: what it shows, how it saves, renames and deletes, and what it refuses.
#include "SiteIniFixture.h"

#include "ScriptedPrompts.h"
#include "app/Prompts.h"
#include "protocol/ValueHelpers.h"
#include "shell/SiteSettings.h"
#include "shell/TdlgSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace orvex::test {
namespace {

// A font the test machine has, so that saving finds one selected.
std::string AvailableFont()
{
  // An empty result makes SetUp fail the test, since no content font could then be selected.
  const QStringList families = QFontDatabase::families();
  return families.isEmpty() ? std::string() : families.first().toStdString();
}

// Fixture for the settings window: tests write site.ini, open TdlgSettings for one site, change
// widgets found by object name, and read back the file, the prompts and siteName_.
class SettingsDialogTest : public SiteIniFixture
{
public:
  void SetUp() override
  {
    SiteIniFixture::SetUp();
    font_ = AvailableFont();
    ASSERT_FALSE(font_.empty()) << "no fonts on this machine";
  }

  // Opens the window for siteName, shown and active.
  TdlgSettings& Open(const std::string& siteName, bool mayDelete = true)
  {
    siteName_ = siteName;
    dialog_ = std::make_unique<TdlgSettings>(prompts_, crypt_, siteName_, mayDelete);
    dialog_->show();
    dialog_->activateWindow();
    QApplication::processEvents();
    return *dialog_;
  }
  // A missing widget records a failure naming it but still returns null, so a later dereference
  // can end the test.
  template <class W> W* Child(const char* name)
  {
    W* widget = dialog_->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  QLineEdit* Edit(const char* name) { return Child<QLineEdit>(name); }
  // Switches to the tab whose page contains widget; a widget on a page not shown is not visible
  // and cannot take the focus.
  void ShowPageOf(QWidget* widget)
  {
    auto* pages = Child<QTabWidget>("pcSettings");
    for (int i = 0; i < pages->count(); ++i)
      if (pages->widget(i)->isAncestorOf(widget)) pages->setCurrentIndex(i);
    QApplication::processEvents();
  }
  void Click(const char* name) { Child<QPushButton>(name)->click(); }
  // True only when the window closed with Accepted, which is how a successful OK or delete ends.
  bool Saved() const { return !dialog_->isVisible() && dialog_->result() == QDialog::Accepted; }
  // Starts the [Settings] section with an installed font; callers append more [Settings] keys
  // right after it, so it must lead the text.
  std::string Settings() const { return "[Settings]\nContentFont=" + font_ + "\n"; }

  ScriptedPrompts prompts_;
  std::string font_;
  std::string siteName_;
  std::unique_ptr<TdlgSettings> dialog_;
};

TEST_F(SettingsDialogTest, ShowsTheSiteAndTheProgramKeys)
{
  // ShowHelpInBrowser=1 should check rbUseBrowser, and UseProxyServer=0 should disable the proxy
  // fields.
  WriteIni(Settings() + "SelWidth=250\nContentFontSize=14\nConfirmUpdate=true\n"
                        "ShowHelpInBrowser=1\nHelpURL=http://help.example/\n"
                        "[S]\nSiteName=S\nUser=maija\nBaseURL=http://s.example/\nUseProxyServer=0\n"
                        "ProxyServer=proxy\nProxyPort=3128\nProxyAuth=Digest\n"
                        "StyleSheet1=site.css\nStyleSheet2=Print.css\nStyleSheet3=admin.css\n");
  TdlgSettings& dialog = Open("S");
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Lumora Orvex Manager - Settings: S"));
  EXPECT_EQ(Child<QTabWidget>("pcSettings")->currentIndex(), 0);
  EXPECT_EQ(Edit("edSiteName")->text(), "S");
  EXPECT_EQ(Edit("edSelWidth")->text(), "250");
  EXPECT_EQ(Child<QComboBox>("cbFontName")->currentText().toStdString(), font_);
  EXPECT_EQ(Child<QSpinBox>("edFontSize")->value(), 14);
  EXPECT_TRUE(Child<QCheckBox>("cbConfirmUpdate")->isChecked());
  EXPECT_EQ(Edit("User")->text(), "maija");
  EXPECT_EQ(Edit("edProxyPort")->text(), "3128");
  EXPECT_EQ(Child<QComboBox>("cbProxyAuth")->currentText(), "Digest");
  EXPECT_TRUE(Child<QRadioButton>("rbUseBrowser")->isChecked());
  EXPECT_FALSE(Child<QRadioButton>("rbUseManager")->isChecked());
  EXPECT_EQ(Edit("edHelpURL")->text(), "http://help.example/");

  // The list is sorted without regard to case.
  QStringList sheets;
  auto* list = Child<QListWidget>("lbStyleSheets");
  for (int i = 0; i < list->count(); ++i)
    sheets << list->item(i)->text();
  // "admin", "Print", "site": the order ignores case.
  EXPECT_EQ(sheets, (QStringList{"admin.css", "Print.css", "site.css"}));

  // Proxy off: its fields are disabled, the authentication kind is not.
  for (const char* name : {"edProxyServer", "edProxyPort", "edProxyUser", "edProxyPwd"})
    EXPECT_FALSE(Edit(name)->isEnabled()) << name;
  EXPECT_TRUE(Child<QComboBox>("cbProxyAuth")->isEnabled());
  // Switching the proxy on enables its four fields.
  Child<QCheckBox>("cbUseProxy")->click();
  for (const char* name : {"edProxyServer", "edProxyPort", "edProxyUser", "edProxyPwd"})
    EXPECT_TRUE(Edit(name)->isEnabled()) << name;
}

TEST_F(SettingsDialogTest, NewSiteIsWrittenInTheFixedKeyOrder)
{
  // No site.ini yet: the save creates it.
  Open("");
  EXPECT_EQ(Edit("edSiteName")->text(), "Uusi sivusto");
  Edit("edBaseURL")->setText("http://new.example/");
  Click("OKBtn");
  ASSERT_TRUE(Saved()) << prompts_.Messages().join("|").toStdString();
  EXPECT_EQ(dialog_->SavedSiteName(), "Uusi sivusto");
  EXPECT_EQ(siteName_, "Uusi sivusto");
  // It holds the scrambled proxy password: only its owner may read it.
  EXPECT_EQ(std::filesystem::status(IniPath()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  const IniFile ini(IniPath());
  // Sections and their keys come out in a fixed order, whatever the window's own order of editing.
  EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"System", "Uusi sivusto", "Settings"}));
  EXPECT_EQ(ini.SectionKeys("Uusi sivusto"),
            (std::vector<std::string>{"SiteName", "User", "BaseURL", "UseProxyServer",
                                      "ProxyServer", "ProxyUser", "ProxyPwd", "ProxyAuth"}));
  EXPECT_EQ(ini.SectionKeys("Settings"),
            (std::vector<std::string>{"SelWidth", "ContentFont", "ContentFontSize", "ConfirmUpdate",
                                      "ShowHelpInManager", "HelpOnFloat", "ShowHelpInBrowser",
                                      "HelpURL"}));
  // Defaults written for a new file: HtmlEdit false, width 200, ConfirmUpdate false, proxy off as
  // 0.
  EXPECT_EQ(Value("System", "HtmlEdit"), "false");
  EXPECT_EQ(Value("Settings", "SelWidth"), "200");
  EXPECT_EQ(Value("Settings", "ConfirmUpdate"), "false");
  EXPECT_EQ(Value("Uusi sivusto", "UseProxyServer"), "0");
}

TEST_F(SettingsDialogTest, RenamingErasesTheOldSectionWithKeysTheWindowDoesNotEdit)
{
  WriteIni(Settings() + "[Old]\nSiteName=Old\nBaseURL=http://old.example/\nUser=maija\n"
                        "Extra=kept only under the old name\n[Other]\nSiteName=Other\n");
  Open("Old");
  // The padding is trimmed, so the section and SiteName become "New".
  Edit("edSiteName")->setText("  New  ");
  Click("OKBtn");
  ASSERT_TRUE(Saved());
  const IniFile ini(IniPath());
  // The old section is erased; the keys the window edits move to the new one, but Extra is lost.
  EXPECT_FALSE(ini.SectionExists("Old"));
  EXPECT_TRUE(ini.SectionExists("Other"));
  EXPECT_EQ(Value("New", "SiteName"), "New");
  EXPECT_EQ(Value("New", "BaseURL"), "http://old.example/");
  EXPECT_EQ(Value("New", "User"), "maija");
  EXPECT_FALSE(ini.ValueExists("New", "Extra"));
  EXPECT_EQ(siteName_, "New");
  EXPECT_EQ(dialog_->SavedSiteName(), "New");
}

TEST_F(SettingsDialogTest, PortFieldAndWidthField)
{
  struct Case
  {
    const char* Port;
    const char* StoredPort; // after the save
    const char* Width;
    const char* StoredWidth;
  };
  // A blank or whitespace port keeps the stored 8080, while " 3128 " is trimmed; a non-numeric or
  // empty width is saved as the default 200. A blank port passes even though the proxy is off.
  const Case cases[] = {
      {"", "8080", "300", "300"}, // a cleared field keeps the port stored before
      {"   ", "8080", "abc", "200"},
      {" 3128 ", "3128", "", "200"},
  };
  for (const Case& c : cases) {
    // Each case rewrites the file and Open replaces the dialog, so cases do not leak into each
    // other.
    WriteIni(Settings() + "[P]\nSiteName=P\nBaseURL=http://p.example/\nProxyPort=8080\n");
    Open("P");
    Edit("edProxyPort")->setText(c.Port);
    Edit("edSelWidth")->setText(c.Width);
    Click("OKBtn");
    ASSERT_TRUE(Saved()) << c.Port;
    EXPECT_EQ(Value("P", "ProxyPort"), c.StoredPort) << '"' << c.Port << '"';
    EXPECT_EQ(Value("Settings", "SelWidth"), c.StoredWidth) << c.Width;
    // After the save the width field shows the value actually stored.
    EXPECT_EQ(Edit("edSelWidth")->text().toStdString(), c.StoredWidth);
  }
}

TEST_F(SettingsDialogTest, StyleSheetListShrinkingFromThreeToOne)
{
  // Loaded sorted as a.css, b.css, c.css, so deleting row 0 twice removes a.css and then b.css.
  WriteIni(Settings() + "[S]\nSiteName=S\nBaseURL=http://s.example/\nStyleSheet1=c.css\n"
                        "StyleSheet2=a.css\nStyleSheet3=b.css\n");
  Open("S");
  auto* list = Child<QListWidget>("lbStyleSheets");
  Click("btnStyleSheetDel"); // nothing selected: nothing removed
  EXPECT_EQ(list->count(), 3);
  for (int n = 0; n < 2; ++n) {
    list->setCurrentRow(0);
    Click("btnStyleSheetDel");
  }
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(list->item(0)->text(), "c.css");
  Click("OKBtn");
  ASSERT_TRUE(Saved());
  const IniFile ini(IniPath());
  // Saving renumbers from 1 and removes the keys beyond the list's length.
  EXPECT_EQ(Value("S", "StyleSheet1"), "c.css");
  EXPECT_FALSE(ini.ValueExists("S", "StyleSheet2"));
  EXPECT_FALSE(ini.ValueExists("S", "StyleSheet3"));
}

TEST_F(SettingsDialogTest, AddedStyleSheetsAreSavedInListOrder)
{
  WriteIni(Settings() + "[S]\nSiteName=S\nBaseURL=http://s.example/\nStyleSheet1=m.css\n");
  Open("S");
  // The empty name adds nothing, but the field is still cleared after each click.
  for (const char* name : {"z.css", "", "B.css"}) {
    Edit("edStyleSheet")->setText(name);
    Click("btnStyleSheetAdd");
    EXPECT_TRUE(Edit("edStyleSheet")->text().isEmpty());
  }
  Click("OKBtn");
  ASSERT_TRUE(Saved());
  // The list is kept sorted without regard to case, so B.css, m.css, z.css are saved in that order
  // and no fourth key is written.
  EXPECT_EQ(Value("S", "StyleSheet1"), "B.css");
  EXPECT_EQ(Value("S", "StyleSheet2"), "m.css");
  EXPECT_EQ(Value("S", "StyleSheet3"), "z.css");
  EXPECT_EQ(Value("S", "StyleSheet4"), "<missing>");
}

TEST_F(SettingsDialogTest, ProxyPasswordEmptyOrScrambled)
{
  for (const std::string password : {"", "sal&ainen äö"}) {
    // The stored password is scrambled with crypt_; the field shows it decoded and hidden.
    WriteIni(Settings() + "[S]\nSiteName=S\nBaseURL=http://s.example/\nProxyPwd=" +
             EncodeProxyPassword("previous", crypt_) + "\n");
    Open("S");
    EXPECT_EQ(Edit("edProxyPwd")->text(), "previous");
    EXPECT_EQ(Edit("edProxyPwd")->echoMode(), QLineEdit::Password);
    Edit("edProxyPwd")->setText(QString::fromStdString(password));
    Click("OKBtn");
    ASSERT_TRUE(Saved());
    const std::string stored = Value("S", "ProxyPwd");
    if (password.empty()) {
      // An empty password is stored as an empty value, not scrambled.
      EXPECT_EQ(stored, "");
    } else {
      EXPECT_NE(stored, HexEncode3(password)); // scrambled, not merely hex
      // Reading back through ReadSiteConfig with the same crypt_ gives the typed text, including
      // the ampersand and non-ASCII letters, and reopening shows it again.
      EXPECT_EQ(ReadSiteConfig(IniFile(IniPath()), "S", crypt_).ProxyPassword, password);
      Open("S");
      EXPECT_EQ(Edit("edProxyPwd")->text().toStdString(), password);
    }
  }
}

TEST_F(SettingsDialogTest, HtmlEditTextTrueInCapitalsShowsUnchecked)
{
  // Only the exact lowercase text "true" checks the box; "TRUE" and "1" leave it unchecked.
  const std::pair<const char*, bool> cases[] = {{"true", true}, {"TRUE", false}, {"1", false}};
  for (const auto& [stored, checked] : cases) {
    WriteIni(Settings() + "[System]\nHtmlEdit=" + stored + "\n");
    Open("S");
    EXPECT_EQ(Child<QCheckBox>("cbHTMLEdit")->isChecked(), checked) << stored;
  }
}

TEST_F(SettingsDialogTest, RefusedSavesWriteNothingAndFocusTheField)
{
  struct Case
  {
    const char* Name;
    std::function<void(SettingsDialogTest&)> Spoil;
    QString Message;
    const char* Focus;
  };
  // A non-numeric port is refused even with the proxy off; its field is then disabled, so the
  // focus goes to cbUseProxy. Reserved names are matched ignoring case and after trimming, and the
  // message repeats the name as trimmed.
  const Case cases[] = {
      {"blank name", [](SettingsDialogTest& t) { t.Edit("edSiteName")->setText("  "); },
       "Sivuston nimi annettava.", "edSiteName"},
      {"address", [](SettingsDialogTest& t) { t.Edit("edBaseURL")->setText("ftp://s.example/"); },
       "PerusURL:ää ei annettu tai se ala merkeillä http:// eikä https://.", "edBaseURL"},
      {"port",
       [](SettingsDialogTest& t) {
         t.Child<QCheckBox>("cbUseProxy")->setChecked(true);
         t.Edit("edProxyPort")->setText("80a");
       },
       "Välityspalvelimen portin on oltava numero.", "edProxyPort"},
      {"port while the proxy is off",
       [](SettingsDialogTest& t) { t.Edit("edProxyPort")->setText("x"); },
       "Välityspalvelimen portin on oltava numero.", "cbUseProxy"},
      {"font", [](SettingsDialogTest& t) { t.Child<QComboBox>("cbFontName")->setCurrentIndex(-1); },
       "Valitse lähdekoodin fontti.", "cbFontName"},
      // Names the file cannot hold as a section title, or that belong to the program.
      {"bracket", [](SettingsDialogTest& t) { t.Edit("edSiteName")->setText("Uusi [testi]"); },
       "Sivuston nimessä ei voi olla merkkiä ].", "edSiteName"},
      {"program section", [](SettingsDialogTest& t) { t.Edit("edSiteName")->setText(" Settings"); },
       "Nimi Settings on varattu ohjelman omille asetuksille.", "edSiteName"},
      {"program section in capitals",
       [](SettingsDialogTest& t) { t.Edit("edSiteName")->setText("SYSTEM"); },
       "Nimi SYSTEM on varattu ohjelman omille asetuksille.", "edSiteName"},
      {"site list section", [](SettingsDialogTest& t) { t.Edit("edSiteName")->setText("sites"); },
       "Nimi sites on varattu ohjelman omille asetuksille.", "edSiteName"},
  };
  for (const Case& c : cases) {
    const std::string before = Settings() + "[S]\nSiteName=S\nBaseURL=http://s.example/\n"
                                            "ProxyPort=8080\n";
    WriteIni(before);
    Open("S");
    // Tab 2 is shown first, so the focus check proves the window switches to the page holding the
    // faulty field.
    Child<QTabWidget>("pcSettings")->setCurrentIndex(2);
    prompts_.ClearCalls();
    c.Spoil(*this);
    Click("OKBtn");
    EXPECT_EQ(prompts_.Messages(), QStringList{c.Message}) << c.Name;
    EXPECT_TRUE(dialog_->isVisible()) << c.Name;
    // A refused save writes nothing: the file text is byte for byte as before.
    EXPECT_EQ(IniText(), before) << c.Name;
    QWidget* focus = QApplication::focusWidget();
    EXPECT_EQ(focus ? focus->objectName().toStdString() : "", c.Focus) << c.Name;
    EXPECT_TRUE(focus && focus->isVisible()) << c.Name << ": its page is shown";
  }
}

TEST_F(SettingsDialogTest, LeavingAnAddressFieldCompletesAndChecksIt)
{
  struct Case
  {
    const char* Field;
    const char* Typed;
    const char* Next; // where the focus goes
    const char* Shown;
    bool Complaint;
  };
  const Case cases[] = {
      {"edBaseURL", "http://s.example", "User", "http://s.example/", false},
      {"edBaseURL", "https://s.example/", "User", "https://s.example/", false},
      {"edBaseURL", "www.s.example", "User", "www.s.example/", true},
      {"edHelpURL", "", "rbUseManager", "/", true},
      // The way out through "Peruuta" is never blocked.
      {"edBaseURL", "www.s.example", "CancelBtn", "www.s.example", false},
  };
  for (const Case& c : cases) {
    WriteIni(Settings());
    Open("S");
    // Focus-out handling only happens in the active window.
    ASSERT_TRUE(dialog_->isActiveWindow());
    QLineEdit* field = Edit(c.Field);
    ShowPageOf(field);
    field->setFocus();
    field->setText(c.Typed);
    prompts_.ClearCalls();
    // Moving the focus away triggers the completion and check; processEvents delivers the focus
    // events.
    Child<QWidget>(c.Next)->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(field->text(), c.Shown) << c.Typed;
    EXPECT_EQ(prompts_.Messages(),
              c.Complaint ? QStringList{"URL:n on alettava merkeillä http:// tai https://."}
                          : QStringList{})
        << c.Typed;
    // On a complaint the focus is put back on the field.
    EXPECT_EQ(field->hasFocus(), c.Complaint)
        << c.Typed << ": the focus goes back to a wrong field";
  }
}

TEST_F(SettingsDialogTest, HelpChoicesStayOpposite)
{
  WriteIni(Settings() + "[S]\nSiteName=S\nBaseURL=http://s.example/\n");
  Open("S");
  auto* manager = Child<QRadioButton>("rbUseManager");
  auto* browser = Child<QRadioButton>("rbUseBrowser");
  auto* floating = Child<QCheckBox>("cbFloat");
  Child<QTabWidget>("pcSettings")->setCurrentIndex(2);
  // Checking cbFloat selects rbUseManager, choosing the browser clears cbFloat, and returning to
  // the manager does not check it again.
  floating->click();
  EXPECT_TRUE(manager->isChecked());
  EXPECT_FALSE(browser->isChecked());
  browser->click();
  EXPECT_TRUE(browser->isChecked());
  EXPECT_FALSE(manager->isChecked());
  EXPECT_FALSE(floating->isChecked());
  manager->click();
  EXPECT_FALSE(browser->isChecked());
  EXPECT_FALSE(floating->isChecked());
  floating->click();
  Click("OKBtn");
  ASSERT_TRUE(Saved()) << prompts_.Messages().join("|").toStdString();
  // Saved as "1"/"0": manager with a floating help window, not the browser.
  EXPECT_EQ(Value("Settings", "ShowHelpInManager"), "1");
  EXPECT_EQ(Value("Settings", "HelpOnFloat"), "1");
  EXPECT_EQ(Value("Settings", "ShowHelpInBrowser"), "0");
}

TEST_F(SettingsDialogTest, DeletingNeedsPermissionAndAYes)
{
  struct Case
  {
    int Answer;
    bool Erased;
  };
  // Only Yes erases; No and Cancel both leave the section and the window.
  const Case cases[] = {
      {Prompts::AnswerYes, true},
      {Prompts::AnswerNo, false},
      {Prompts::AnswerCancel, false}, // the question window closed: no consent
  };
  for (const Case& c : cases) {
    WriteIni(Settings() + "[S]\nSiteName=S\nBaseURL=http://s.example/\n");
    Open("S");
    prompts_.ClearCalls();
    // The queued answer is given to the one question the delete click asks.
    prompts_.Answer(c.Answer);
    Click("btnDelete");
    ASSERT_EQ(prompts_.Calls().size(), 1u);
    EXPECT_EQ(prompts_.Calls()[0].Text, "Haluatko poistaa sivuston määritykset?");
    EXPECT_EQ(prompts_.Calls()[0].Buttons, Prompts::Yes | Prompts::No);
    EXPECT_EQ(IniFile(IniPath()).SectionExists("S"), !c.Erased) << c.Answer;
    EXPECT_EQ(Saved(), c.Erased) << c.Answer;
    // SavedSiteName is empty after a delete attempt, whatever the answer.
    EXPECT_EQ(dialog_->SavedSiteName(), "");
  }

  WriteIni(Settings() + "[S]\nSiteName=S\n");
  Open("S", false);
  // With mayDelete false the button is disabled, so the slot is called directly to show that it
  // refuses on its own too.
  EXPECT_FALSE(Child<QPushButton>("btnDelete")->isEnabled());
  prompts_.ClearCalls();
  dialog_->btnDeleteClick();
  EXPECT_EQ(prompts_.Messages(), QStringList{"Et voi poistaa tässä vaiheessa (sivusto käytössä)."});
  EXPECT_TRUE(IniFile(IniPath()).SectionExists("S"));
}

TEST_F(SettingsDialogTest, OnlyCancelClosesWithoutSaving)
{
  const std::string before = Settings() + "[S]\nSiteName=S\nBaseURL=http://s.example/\n";
  WriteIni(before);
  Open("S");
  Edit("User")->setText("changed");
  // close() is ignored: only CancelBtn closes the window, with Rejected, leaving the file and
  // siteName_ untouched.
  dialog_->close();
  EXPECT_TRUE(dialog_->isVisible());
  Click("CancelBtn");
  EXPECT_FALSE(dialog_->isVisible());
  EXPECT_EQ(dialog_->result(), QDialog::Rejected);
  EXPECT_EQ(IniText(), before);
  EXPECT_EQ(siteName_, "S");
}

TEST_F(SettingsDialogTest, MissingFontSelectsTheSystemFixedPitchFont)
{
  // The family the system's fixed-pitch font resolves to ("monospace" is only an alias).
  const QString fixed = QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family();
  // The test depends on that family being installed and fixed-pitch, or the fallback cannot be
  // checked.
  ASSERT_TRUE(QFontDatabase::families().contains(fixed)) << fixed.toStdString();
  ASSERT_TRUE(QFontDatabase::isFixedPitch(fixed)) << fixed.toStdString();
  // No key (the default "Courier New" is not installed here) and a font that is not installed.
  for (const std::string settings : {"", "[Settings]\nContentFont=Orvex Missing Mono\n"}) {
    WriteIni(settings + "[S]\nSiteName=S\nBaseURL=http://s.example/\n");
    Open("S");
    EXPECT_EQ(Child<QComboBox>("cbFontName")->currentText(), fixed) << settings;
    Click("OKBtn");
    ASSERT_TRUE(Saved()) << settings << prompts_.Messages().join("|").toStdString();
    EXPECT_EQ(Value("Settings", "ContentFont"), fixed.toStdString());
  }
}

TEST_F(SettingsDialogTest, NewSiteStartsEmptyWhateverSiteIsCalledUusiSivusto)
{
  const std::string before = Settings() + "SelWidth=250\n[Uusi sivusto]\nSiteName=Uusi sivusto\n"
                                          "BaseURL=http://first.example/\nUser=maija\n"
                                          "ProxyServer=proxy\nStyleSheet1=a.css\n";
  WriteIni(before);
  // The new site's fields start empty even though a section titled with the proposed name exists;
  // only program-wide keys such as SelWidth are loaded.
  Open("");
  EXPECT_EQ(Edit("edSiteName")->text(), "Uusi sivusto");
  EXPECT_EQ(dialog_->windowTitle(), "Lumora Orvex Manager - Settings: Uusi sivusto");
  for (const char* name : {"edBaseURL", "User", "edProxyServer"})
    EXPECT_EQ(Edit(name)->text(), "") << name;
  EXPECT_EQ(Child<QListWidget>("lbStyleSheets")->count(), 0);
  // The program-wide keys are the program's.
  EXPECT_EQ(Edit("edSelWidth")->text(), "250");

  // "Poista" on a site not yet saved erases nothing.
  prompts_.Answer(Prompts::AnswerYes);
  Click("btnDelete");
  EXPECT_TRUE(Saved());
  EXPECT_EQ(IniText(), before);
}

TEST_F(SettingsDialogTest, SavingOverAnotherSiteAsksFirst)
{
  const std::string before = Settings() + "[Alfa]\nSiteName=Alfa\nBaseURL=http://alfa.example/\n"
                                          "User=a\n[Beta]\nSiteName=Beta\n"
                                          "BaseURL=http://beta.example/\nUser=b\nExtra=beta\n";
  struct Case
  {
    const char* Opened; // "": a new site
    const char* Name;
    std::optional<int> Answer; // nothing: no question
    bool Saved;
    std::size_t Sites; // listed afterwards
  };
  // Names are compared ignoring case. Renaming Alfa to "beta" with Yes replaces Beta and removes
  // Alfa, leaving 1 site; a new site saved as "BETA" replaces Beta, leaving 2. Changing only the
  // case of the opened site's own name, or saving it under its own name, asks nothing.
  const Case cases[] = {
      {"Alfa", "Beta", Prompts::AnswerNo, false, 2}, {"Alfa", "beta", Prompts::AnswerYes, true, 1},
      {"", "Beta", Prompts::AnswerCancel, false, 2}, {"", "BETA", Prompts::AnswerYes, true, 2},
      {"Alfa", "ALFA", std::nullopt, true, 2},       {"", "Gamma", std::nullopt, true, 3},
      {"Beta", "Beta", std::nullopt, true, 2},
  };
  for (const Case& c : cases) {
    const std::string trace = std::string(c.Opened) + " -> " + c.Name;
    WriteIni(before);
    Open(c.Opened);
    Edit("edSiteName")->setText(c.Name);
    Edit("edBaseURL")->setText("http://new.example/");
    Edit("User")->setText("n");
    prompts_.ClearCalls();
    if (c.Answer) prompts_.Answer(*c.Answer);
    Click("OKBtn");
    if (c.Answer) {
      ASSERT_EQ(prompts_.Calls().size(), 1u) << trace;
      EXPECT_EQ(prompts_.Calls()[0].Text, QStringLiteral("Sivusto %1 on jo olemassa. Korvataanko "
                                                         "sen asetukset?")
                                              .arg(c.Name))
          << trace;
      EXPECT_EQ(prompts_.Calls()[0].Buttons, Prompts::Yes | Prompts::No) << trace;
    } else {
      EXPECT_TRUE(prompts_.Calls().empty()) << trace;
    }
    // No answer left queued proves the question was asked exactly when expected.
    EXPECT_EQ(prompts_.PendingAnswers(), 0u) << trace;
    EXPECT_EQ(Saved(), c.Saved) << trace;
    if (!c.Saved) {
      EXPECT_EQ(IniText(), before) << trace;
      // After a refusal the focus is on the name field and the file is unchanged.
      EXPECT_TRUE(Edit("edSiteName")->hasFocus()) << trace;
      continue;
    }
    // The saved section holds what the window showed, and nothing of the site it replaced.
    const IniFile ini(IniPath());
    EXPECT_EQ(Value(c.Name, "SiteName"), c.Name) << trace;
    EXPECT_EQ(Value(c.Name, "BaseURL"), "http://new.example/") << trace;
    EXPECT_EQ(Value(c.Name, "User"), "n") << trace;
    // Extra survives only when Beta is saved over itself; replacing Beta from another site or a
    // new one drops its unedited keys.
    EXPECT_EQ(ini.ValueExists(c.Name, "Extra"), std::string(c.Opened) == "Beta") << trace;
    EXPECT_EQ(ListedSites(ini).size(), c.Sites) << trace;
  }
}

TEST_F(SettingsDialogTest, UnreadableFileIsReportedAndNeverReplaced)
{
  // A link to itself cannot be read by anyone, root included.
  std::filesystem::create_symlink("site.ini", IniPath());
  const QString message = QStringLiteral("Asetustiedostoa %1 ei voitu lukea, joten sitä ei "
                                         "muuteta.")
                              .arg(QString::fromStdString(IniPath()));
  Open("S");
  // The unreadable file is reported on opening, again on OK and again on a consented delete; each
  // time the window stays open and the link is left in place.
  EXPECT_EQ(prompts_.Messages(), QStringList{message});
  Edit("edBaseURL")->setText("http://s.example/");
  prompts_.ClearCalls();
  Click("OKBtn");
  EXPECT_EQ(prompts_.Messages(), QStringList{message});
  EXPECT_TRUE(dialog_->isVisible());
  prompts_.ClearCalls();
  prompts_.Answer(Prompts::AnswerYes);
  Click("btnDelete");
  EXPECT_EQ(prompts_.Messages(), QStringList{message});
  EXPECT_TRUE(dialog_->isVisible());
  EXPECT_TRUE(std::filesystem::is_symlink(IniPath()));
  Click("CancelBtn");
}

} // namespace
} // namespace orvex::test
