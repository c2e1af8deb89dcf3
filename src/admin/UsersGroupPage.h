#pragma once
// The group maintenance tab "Ryhmien ylläpito" of the users window: the groups the signer
// maintains and the box of the selected group, with save, cancel, new and delete. A restricted
// signer maintains only the groups they own; groups they create are owned by them.

#include <QWidget>
#include <optional>
#include <string>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidgetItem;

namespace orvex {

class TfUsers;
class UsersListView;

class UsersGroupPage : public QWidget
{
public:
  UsersGroupPage(TfUsers& window, QWidget* parent = nullptr);

  // The tab became the shown one: the list is loaded when empty and its first group selected.
  void Shown();
  // The owner field and its label are shown to the superuser only.
  void ShowOwner(bool visible);
  // The id of the selected group; nothing when none is selected.
  std::optional<std::string> SelectedGroupId() const;

  // Reads the group of a list entry into the box.
  void LoadGroup(QTreeWidgetItem* item);
  // "Uusi", "Tallenna", "Peruuta", "Poista". Save and cancel answer whether they did their work.
  void btnInsertGroupClick();
  bool btnSaveGroupClick();
  bool btnGroupCancelClick();
  void btnDeleteGroupClick();

private:
  void Edited();
  // Save and Cancel enabled exactly while edited; Delete and New the other way round.
  void SetEditing(bool editing);
  bool DescriptionFits();

  TfUsers& window_;
  bool loading_ = false;
  // An existing group is in the box (clear while a new one is entered), and the entry it
  // belongs to.
  bool existing_ = false;
  std::string shownGroup_;

  UsersListView* lvBasGroups_ = nullptr;
  QGroupBox* gbGroup_ = nullptr;
  QLineEdit* edGrId_ = nullptr;
  QLineEdit* edGrName_ = nullptr;
  QPlainTextEdit* meDescr_ = nullptr;
  QCheckBox* cbAdmins_ = nullptr;
  QLabel* lblGroupOwnedBy_ = nullptr;
  QLineEdit* edGroupOwnedBy_ = nullptr;
  QPushButton* btnSaveGroup_ = nullptr;
  QPushButton* btnGroupCancel_ = nullptr;
  QPushButton* btnInsertGroup_ = nullptr;
  QPushButton* btnDeleteGroup_ = nullptr;
};

} // namespace orvex
