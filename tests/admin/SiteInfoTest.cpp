// The site statistics dialog opened from the real main window's menu against the site server:
// its lines from the site database, rebuilt at each showing, and the line of each failed query.

#include "MainWindowFixture.h"

#include "admin/TdlgSiteInfo.h"
#include "shell/MainMenu.h"

#include <QAction>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace orvex::test {
namespace {

class SiteInfoTest : public MainWindowFixture
{
protected:
  // "Tietoja sivustosta": the dialog's text while it shows.
  QString Shown()
  {
    QString text;
    window_->RunDialog = [this, &text](QDialog& dialog) {
      auto* info = dynamic_cast<TdlgSiteInfo*>(&dialog);
      if (info == nullptr) return Drive(dialog);
      EXPECT_EQ(info->windowTitle(), "Tietoja sivustosta");
      auto* memo = info->findChild<QPlainTextEdit*>("Memo1");
      EXPECT_TRUE(memo != nullptr && memo->isReadOnly());
      text = memo->toPlainText();
      return 1;
    };
    QAction* command = window_->Menu().ietojasivustosta1;
    EXPECT_TRUE(command->isVisible());
    command->trigger();
    return text;
  }
  QString Head()
  {
    return "Nimi: Demo\nVerkko-osoite: " + QString::fromStdString(site_->BaseUrl());
  }
  QString Count(const std::string& table)
  {
    return QString::fromStdString(Db("SELECT COUNT(*) FROM " + table));
  }
};

TEST_F(SiteInfoTest, LinesComeFromTheSiteDatabaseEachTimeTheDialogShows)
{
  SignIn("editor");
  QString modules;
  for (const auto& row :
       site_->Query("SELECT nm_module, COUNT(*) FROM nodemodules GROUP BY nm_module"))
    modules += QString::fromStdString("\n   [" + row[0] + "] " + row[1] + " kohdassa");
  ASSERT_FALSE(modules.isEmpty());
  const auto expected = [&] {
    return Head() + modules + "\nKohtien lkm: " + Count("nodes") +
           "\nTiedostojen lkm: " + Count("nodefiles") + "\nKäyttäjäryhmien lkm: " + Count("groups");
  };
  EXPECT_EQ(Shown(), expected());
  site_->Exec("INSERT INTO groups (gr_id, gr_name) VALUES ('uusi', 'Uusi')");
  modules.clear();
  site_->Exec("DELETE FROM nodemodules");
  // A site without modules in use has no module lines.
  EXPECT_EQ(Shown(), expected());
  EXPECT_TRUE(prompts_.Calls().empty());
}

TEST_F(SiteInfoTest, AServerThatRefusesEveryQueryLeavesTheNameAndAddress)
{
  SignIn("admin");
  BreakServer();
  EXPECT_EQ(Shown(), Head() + "\n Virhe haussa.\nKohtien lkm:  ????\nTiedostojen lkm:  ????\n"
                              "Käyttäjäryhmien lkm:  ????");
  MendServer();
  EXPECT_TRUE(prompts_.Calls().empty());
}

} // namespace
} // namespace orvex::test
