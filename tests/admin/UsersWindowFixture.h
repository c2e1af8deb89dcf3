#pragma once
// The users window opened from the real main window's menu, signed in to a real site server: a
// test plays the user inside the window's modal showing and checks the site database afterwards.

#include "MainWindowFixture.h"

#include <QStringList>
#include <functional>
#include <string>

class QAbstractButton;
class QLineEdit;
class QTreeWidget;

namespace orvex {
class TfUsers;
}

namespace orvex::test {

class UsersWindowFixture : public MainWindowFixture
{
protected:
  // Opens "Käyttäjät" and runs script while the window shows (after its showing steps); the calls
  // of the prompts made before are forgotten.
  void Users(const std::function<void()>& script);

  // --- Inside the script ----------------------------------------------------------------------
  TfUsers& users() { return *users_; }
  template <class T> T* Child(const char* name);
  QLineEdit* Edit(const char* name);
  void Click(const char* name);
  // The texts of a list's entries, in order.
  QStringList Entries(const char* list);
  // The text of the current entry of a list ("" when none).
  QString Current(const char* list);
  // Picks the entry with this text as the user's click does (through the list's guard).
  void Pick(const char* list, const QString& text);
  // Selects the entries with these texts (a multi-selection list).
  void Mark(const char* list, const QStringList& texts);
  // The user's click on the tab with this index (0 Tiedot ... 3 Valtuusalue).
  void ShowUsersTab(int index);
  int UsersTab();
  // Shows the window and makes it active, so the focus can be checked.
  void ShowActive();
  // The objectName of the widget with the focus.
  std::string Focus();

  // The values of the columns asked for in the user's row, joined by "|" ("<none>" without a row).
  std::string UserRow(const std::string& user, const std::string& columns);
  // The groups of a user, ids sorted and comma-separated.
  std::string GroupsOf(const std::string& user);

private:
  TfUsers* users_ = nullptr;
};

} // namespace orvex::test

#include "admin/TfUsers.h"

template <class T> T* orvex::test::UsersWindowFixture::Child(const char* name)
{
  auto* found = users_->findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(found, nullptr) << name;
  return found;
}
