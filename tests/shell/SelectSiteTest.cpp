// The site selection dialog: the list, the site used last, the first start, "Muu" and the road
// through the settings window.
#include "SiteIniFixture.h"

#include "ScriptedPrompts.h"
#include "shell/TdlgSelectSite.h"
#include "shell/TdlgSettings.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>

namespace orvex::test {
namespace {

// Fixture for the site selection dialog: each test writes site.ini through SiteIniFixture, opens
// TdlgSelectSite with Open and checks the combo box, siteName_ and the file afterwards.
class SelectSiteTest : public SiteIniFixture
{
protected:
  // siteName_ is set before the dialog is built because the dialog is given siteName_ and writes
  // the chosen site back into it, which the tests then read; processEvents lets the showing settle
  // before any check.
  TdlgSelectSite& Open(const std::string& current = "")
  {
    siteName_ = current;
    dialog_ = std::make_unique<TdlgSelectSite>(prompts_, crypt_, siteName_);
    dialog_->show();
    QApplication::processEvents();
    return *dialog_;
  }
  QComboBox* Sites() { return dialog_->findChild<QComboBox*>("cbSites"); }
  QStringList Entries()
  {
    QStringList entries;
    for (int i = 0; i < Sites()->count(); ++i)
      entries << Sites()->itemText(i);
    return entries;
  }
  void Click(const char* name) { dialog_->findChild<QPushButton*>(name)->click(); }
  // Presses button of the settings window the dialog opens, after act has run on it.
  void WhenSettingsOpen(std::function<void(TdlgSettings&)> act, const char* button)
  {
    // Reset here so each test can tell whether the settings window really appeared for the click
    // that follows.
    settingsSeen_ = false;
    // singleShot(0) queues the lambda, and it runs only once the settings window's own modal loop
    // is turning, so it must be queued before the click that opens that window; activeModalWidget
    // then finds the settings window, not this dialog. A failed ASSERT here only ends the lambda,
    // leaving settingsSeen_ false for the test's own check.
    QTimer::singleShot(0, [this, act, button] {
      auto* settings = dynamic_cast<TdlgSettings*>(QApplication::activeModalWidget());
      ASSERT_NE(settings, nullptr);
      settingsSeen_ = true;
      act(*settings);
      settings->findChild<QPushButton*>(button)->click();
    });
  }

  ScriptedPrompts prompts_;
  std::string siteName_;
  std::unique_ptr<TdlgSelectSite> dialog_;
  bool settingsSeen_ = false;
};

TEST_F(SelectSiteTest, ListsNamedSectionsSortedWithTheLastUsedSelected)
{
  // Only sections with a SiteName are listed, by that value and not by section title: [b] is
  // listed as "beta", while [NoName], [Settings] and [Sites] are not.
  WriteIni("[Settings]\nLastUsed=beta\n[Sites]\nSite1=Uusi sivusto\n[b]\nSiteName=beta\n"
           "[NoName]\nBaseURL=http://x/\n[A]\nSiteName=Alfa\n[c]\nSiteName=Gamma\n");
  TdlgSelectSite& dialog = Open();
  EXPECT_EQ(dialog.windowTitle(), "Sivuston valinta");
  // "beta" between "Alfa" and "Gamma" shows the sort ignores case.
  EXPECT_EQ(Entries(), (QStringList{"Alfa", "beta", "Gamma"}));
  // LastUsed=beta selects that entry and writes it into siteName_ as soon as the dialog opens.
  EXPECT_EQ(Sites()->currentText(), "beta");
  EXPECT_EQ(siteName_, "beta");

  // Index 2 of the sorted list is "Gamma"; changing the selection updates siteName_ at once,
  // before OK.
  Sites()->setCurrentIndex(2);
  EXPECT_EQ(siteName_, "Gamma");
  Click("OKBtn");
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_FALSE(dialog.OtherSite());
  EXPECT_EQ(Value("Settings", "LastUsed"), "Gamma");
}

TEST_F(SelectSiteTest, OkWithoutASiteIsRefusedAndMuuChoosesAnUnlistedSite)
{
  // LastUsed names a site no section holds, so nothing is selected (index -1) and siteName_ keeps
  // the value Open passed in.
  WriteIni("[Settings]\nLastUsed=gone\n[A]\nSiteName=Alfa\n");
  TdlgSelectSite& dialog = Open("previous");
  EXPECT_EQ(Sites()->currentIndex(), -1);
  EXPECT_EQ(siteName_, "previous");
  // OK with nothing selected shows one message and leaves the dialog open.
  Click("OKBtn");
  EXPECT_EQ(prompts_.Messages(), QStringList{"Sivustoa ei valittu"});
  EXPECT_TRUE(dialog.isVisible());
  // btnOther accepts the dialog with OtherSite set but leaves LastUsed as it was.
  Click("btnOther");
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(dialog.OtherSite());
  EXPECT_EQ(Value("Settings", "LastUsed"), "gone");

  // A new showing starts without the unlisted choice.
  dialog.show();
  QApplication::processEvents();
  EXPECT_FALSE(dialog.OtherSite());
}

TEST_F(SelectSiteTest, FirstStartOffersANewSiteAndCancellingItsSettingsCancels)
{
  // No site.ini at all.
  TdlgSelectSite& dialog = Open();
  // With no file the proposed name is the only entry, and it is also stored under [Sites] Site1.
  EXPECT_EQ(Entries(), QStringList{"Uusi sivusto"});
  EXPECT_EQ(siteName_, "Uusi sivusto");
  EXPECT_EQ(Value("Sites", "Site1"), "Uusi sivusto");

  QString proposed;
  WhenSettingsOpen(
      [&](TdlgSettings& s) { proposed = s.findChild<QLineEdit*>("edSiteName")->text(); },
      "CancelBtn");
  // Cancelling the settings window on a first start rejects the selection dialog as well.
  Click("btnSettings");
  EXPECT_TRUE(settingsSeen_);
  EXPECT_EQ(proposed, "Uusi sivusto");
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(SelectSiteTest, CancelledSettingsKeepTheDialogWhenSitesExist)
{
  WriteIni("[A]\nSiteName=Alfa\n");
  TdlgSelectSite& dialog = Open();
  WhenSettingsOpen([](TdlgSettings&) {}, "CancelBtn");
  // With a listed site, cancelling the new site's settings returns to the still open dialog.
  Click("btnNewSite");
  EXPECT_TRUE(settingsSeen_);
  EXPECT_TRUE(dialog.isVisible());
}

TEST_F(SelectSiteTest, NewSiteSavedInTheSettingsIsListedAndSelected)
{
  const QStringList fonts = QFontDatabase::families();
  ASSERT_FALSE(fonts.isEmpty());
  // The content font must be one installed here, or the settings window refuses to save.
  WriteIni("[Settings]\nContentFont=" + fonts.first().toStdString() +
           "\nLastUsed=Alfa\n[A]\nSiteName=Alfa\nBaseURL=http://alfa.example/\n");
  TdlgSelectSite& dialog = Open();
  EXPECT_EQ(siteName_, "Alfa");
  QString proposed;
  WhenSettingsOpen(
      [&](TdlgSettings& s) {
        proposed = s.findChild<QLineEdit*>("edSiteName")->text();
        s.findChild<QLineEdit*>("edSiteName")->setText("Beta");
        s.findChild<QLineEdit*>("edBaseURL")->setText("http://beta.example/");
      },
      "OKBtn");
  Click("btnNewSite");
  EXPECT_TRUE(settingsSeen_);
  // btnNewSite proposes the fixed new name even though "Alfa" is selected.
  EXPECT_EQ(proposed, "Uusi sivusto");
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(Entries(), (QStringList{"Alfa", "Beta"}));
  EXPECT_EQ(Sites()->currentText(), "Beta");
  EXPECT_EQ(siteName_, "Beta");
  // The new site's section is titled by the name typed into the settings window.
  EXPECT_EQ(Value("Beta", "BaseURL"), "http://beta.example/");
  // The site before was not renamed.
  EXPECT_EQ(Value("A", "SiteName"), "Alfa");
}

TEST_F(SelectSiteTest, NewSiteStartsEmptyAndLeavesTheSiteCalledUusiSivusto)
{
  const QStringList fonts = QFontDatabase::families();
  ASSERT_FALSE(fonts.isEmpty());
  // The name the first start proposes, saved as it was.
  WriteIni("[Settings]\nContentFont=" + fonts.first().toStdString() +
           "\nLastUsed=Uusi sivusto\n[Uusi sivusto]\nSiteName=Uusi sivusto\n"
           "BaseURL=http://first.example/\nUser=maija\n");
  TdlgSelectSite& dialog = Open();
  QStringList shown;
  WhenSettingsOpen(
      [&](TdlgSettings& s) {
        for (const char* name : {"edSiteName", "edBaseURL", "User"})
          shown << s.findChild<QLineEdit*>(name)->text();
        s.findChild<QLineEdit*>("edSiteName")->setText("Beta");
        s.findChild<QLineEdit*>("edBaseURL")->setText("http://beta.example/");
      },
      "OKBtn");
  Click("btnNewSite");
  EXPECT_TRUE(settingsSeen_);
  // Name, address and user fields: only the proposed name is filled, not the stored address or
  // user.
  EXPECT_EQ(shown, (QStringList{"Uusi sivusto", "", ""}));
  EXPECT_EQ(Entries(), (QStringList{"Beta", "Uusi sivusto"}));
  // The earlier section keeps its own address and user; the new site got no user.
  EXPECT_EQ(Value("Uusi sivusto", "BaseURL"), "http://first.example/");
  EXPECT_EQ(Value("Uusi sivusto", "User"), "maija");
  EXPECT_EQ(Value("Beta", "User"), "");
  EXPECT_EQ(siteName_, "Beta");
  EXPECT_TRUE(dialog.isVisible());
}

TEST_F(SelectSiteTest, OkAfterACancelledNewSiteOpensTheSelectedSite)
{
  WriteIni("[Settings]\nLastUsed=Beta\n[A]\nSiteName=Alfa\n[B]\nSiteName=Beta\n");
  TdlgSelectSite& dialog = Open();
  EXPECT_EQ(siteName_, "Beta");
  WhenSettingsOpen([](TdlgSettings&) {}, "CancelBtn");
  Click("btnNewSite");
  EXPECT_TRUE(settingsSeen_);
  // Cancelling the new site leaves the earlier selection in place, so OK opens "Beta".
  EXPECT_EQ(Sites()->currentText(), "Beta");
  Click("OKBtn");
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(siteName_, "Beta");
}

TEST_F(SelectSiteTest, UnreadableFileIsReportedAndNeverReplaced)
{
  // A link to itself cannot be read by anyone, root included.
  std::filesystem::create_symlink("site.ini", IniPath());
  Open();
  // The unreadable file is reported once, with its path.
  EXPECT_EQ(prompts_.Messages(), QStringList{QStringLiteral("Asetustiedostoa %1 ei voitu lukea, "
                                                            "joten sitä ei muuteta.")
                                                 .arg(QString::fromStdString(IniPath()))});
  // The dialog still offers the proposed new site, yet pressing OK leaves the link in place
  // instead of writing a file over it.
  EXPECT_EQ(Entries(), QStringList{"Uusi sivusto"});
  Click("OKBtn");
  EXPECT_TRUE(std::filesystem::is_symlink(IniPath()));
}

} // namespace
} // namespace orvex::test
