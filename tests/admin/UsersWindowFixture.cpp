/*
 * Drives the users window through the main window's menu and reads back its widgets and the site
 * database. Users temporarily replaces the window's RunDialog hook, so that when the users dialog
 * opens the test script runs against it while it is open, and every other dialog still goes to
 * Drive. The widget helpers find children by object name and act the way a user would: picking,
 * marking, clicking and switching tabs. UserRow and GroupsOf query the database directly to check
 * what the window stored.
 */
#include "UsersWindowFixture.h"

#include "shell/MainMenu.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeWidget>

namespace orvex::test {

void UsersWindowFixture::Users(const std::function<void()>& script)
{
  // What signing in asked or told is not the window's.
  prompts_.ClearCalls();
  bool shown = false;
  // The script runs while the dialog is being run, with users_ pointing at it. Returning 0 ends
  // the run, and dialogs of any other type still go to Drive.
  window_->RunDialog = [this, &script, &shown](QDialog& dialog) {
    auto* users = dynamic_cast<TfUsers*>(&dialog);
    if (users == nullptr) return Drive(dialog);
    shown = true;
    users_ = users;
    script();
    users_ = nullptr;
    return 0;
  };
  QAction* command = window_->Menu().Kayttajat1;
  // The command must be visible to the signer, which is the same condition a user would face
  // before opening the window.
  ASSERT_TRUE(command->isVisible());
  command->trigger();
  // Restores plain Drive, so later dialogs do not rerun the script.
  window_->RunDialog = [this](QDialog& dialog) { return Drive(dialog); };
  // Fails if the command never opened a TfUsers dialog.
  EXPECT_TRUE(shown);
}

QLineEdit* UsersWindowFixture::Edit(const char* name)
{
  return Child<QLineEdit>(name);
}

void UsersWindowFixture::Click(const char* name)
{
  auto* button = Child<QAbstractButton>(name);
  // Refuses a disabled button, so a test cannot press what a user could not.
  ASSERT_TRUE(button->isEnabled()) << name;
  button->click();
}

QStringList UsersWindowFixture::Entries(const char* list)
{
  QStringList texts;
  auto* view = Child<QTreeWidget>(list);
  for (int i = 0; i < view->topLevelItemCount(); ++i)
    texts << view->topLevelItem(i)->text(0);
  return texts;
}

QString UsersWindowFixture::Current(const char* list)
{
  const QTreeWidgetItem* item = Child<QTreeWidget>(list)->currentItem();
  // Empty when the list has no current item.
  return item == nullptr ? QString() : item->text(0);
}

void UsersWindowFixture::Pick(const char* list, const QString& text)
{
  auto* view = Child<QTreeWidget>(list);
  for (int i = 0; i < view->topLevelItemCount(); ++i)
    if (view->topLevelItem(i)->text(0) == text) {
      // Only the first matching entry becomes current.
      view->setCurrentItem(view->topLevelItem(i));
      return;
    }
  ADD_FAILURE() << "no entry " << text.toStdString() << " in " << list;
}

void UsersWindowFixture::Mark(const char* list, const QStringList& texts)
{
  auto* view = Child<QTreeWidget>(list);
  // Replaces the earlier selection; every item with a marked text is selected.
  view->clearSelection();
  for (const QString& text : texts) {
    bool found = false;
    for (int i = 0; i < view->topLevelItemCount(); ++i)
      if (view->topLevelItem(i)->text(0) == text) {
        view->topLevelItem(i)->setSelected(true);
        found = true;
      }
    EXPECT_TRUE(found) << text.toStdString();
  }
}

void UsersWindowFixture::ShowUsersTab(int index)
{
  Child<QTabWidget>("pcUsers")->setCurrentIndex(index);
}

int UsersWindowFixture::UsersTab()
{
  return Child<QTabWidget>("pcUsers")->currentIndex();
}

void UsersWindowFixture::ShowActive()
{
  users_->show();
  users_->activateWindow();
  // Lets the show and the activation take effect before Focus is read.
  QApplication::processEvents();
}

std::string UsersWindowFixture::Focus()
{
  const QWidget* focus = QApplication::focusWidget();
  return focus == nullptr ? std::string() : focus->objectName().toStdString();
}

std::string UsersWindowFixture::UserRow(const std::string& user, const std::string& columns)
{
  const auto rows =
      site_->Query("SELECT " + columns + " FROM user WHERE username = '" + user + "'");
  if (rows.empty()) return "<none>";
  std::string text;
  for (const std::string& value : rows[0]) {
    if (!text.empty()) text += "|";
    text += value;
  }
  return text;
}

std::string UsersWindowFixture::GroupsOf(const std::string& user)
{
  // Ids sorted and joined by ",", or empty when the user has no groups.
  std::string text;
  for (const auto& row : site_->Query("SELECT ug_group FROM usergroups WHERE ug_user = '" + user +
                                      "' ORDER BY ug_group")) {
    if (!text.empty()) text += ",";
    text += row[0];
  }
  return text;
}

} // namespace orvex::test
