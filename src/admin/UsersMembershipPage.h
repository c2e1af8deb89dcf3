#pragma once
// The membership tab "Ryhmiin kuuluminen" of the users window: the selected user's groups and the
// other groups the signer may offer, the four buttons that join and remove, and the members of the
// groups selected in the list entered last.

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;

namespace orvex {

class TfUsers;

class UsersMembershipPage : public QWidget
{
public:
  UsersMembershipPage(TfUsers& window, QWidget* parent = nullptr);

  // The tab became the shown one: both lists reloaded, the members emptied.
  void Shown();
  // Reads the user's groups and the groups the user is not in.
  void ReloadLists();
  // "<", "<<", ">", ">>" and "Jäsenet".
  void btnInsIntoGroupClick();
  void btnInsertAllClick();
  void btnRemoveFromGroupClick();
  void btnRemoveAllClick();
  void btnShowUsersClick();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // The ids of the user's groups, as the last reload found them.
  std::vector<std::string> UserGroupIds() const;
  std::vector<std::string> SelectedIds(QTreeWidget* list) const;
  // The statement; a refusal is shown. True when it went through.
  bool Run(const std::string& sql);
  // A membership change for the selected user (nothing without one), then both lists reloaded.
  void Change(const std::function<void(const std::string& user)>& work);

  TfUsers& window_;
  QTreeWidget* lvUserGroups_ = nullptr;
  QTreeWidget* lvGroups_ = nullptr;
  QTreeWidget* lastEntered_ = nullptr;
  QPushButton* btnInsIntoGroup_ = nullptr;
  QPushButton* btnInsertAll_ = nullptr;
  QPushButton* btnRemoveFromGroup_ = nullptr;
  QPushButton* btnRemoveAll_ = nullptr;
  QPushButton* btnShowUsers_ = nullptr;
  QLabel* lblUsersInGroup_ = nullptr;
  QListWidget* lbUsersInGroup_ = nullptr;
};

} // namespace orvex
