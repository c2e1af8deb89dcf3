/*
 * Builds and runs the group tab: a sorted list of groups beside an edit box, where typing marks
 * the window modified and the buttons follow. Data comes from the server through Shown, which
 * fills the list, and LoadGroup, which fills the box with one group. It goes back through
 * btnSaveGroupClick, which checks the fields and runs the statement GroupsLogic builds, and
 * btnDeleteGroupClick, which refuses a group that still has members. Three pieces of state tie the
 * methods together: loading_ stops Edited while the program fills fields, existing_ chooses
 * between updating and inserting, and shownGroup_ names the group a save writes to.
 */
#include "admin/UsersGroupPage.h"

#include "admin/GroupsLogic.h"
#include "admin/TfUsers.h"
#include "admin/UsersControls.h"
#include "admin/UsersListView.h"
#include "app/Prompts.h"
#include "app/ServerText.h"
#include "app/WaitCursor.h"
#include "protocol/TSiteManager.h"
#include "protocol/TSiteResultSet.h"
#include "site/SiteValues.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>

namespace orvex {

namespace {

// The entry's value holds the group id as server bytes, and it comes back as a std::string with no
// charset conversion; a null item gives an empty id.
std::string IdOf(const QTreeWidgetItem* item)
{
  return UsersListView::Value(item).toByteArray().toStdString();
}

} // namespace

// The box starts hidden and not editing, and stays that way until a group is loaded or "Uusi"
// starts a new one.
UsersGroupPage::UsersGroupPage(TfUsers& window, QWidget* parent) : QWidget(parent), window_(window)
{
  setObjectName(QStringLiteral("tbGroupUpdate"));
  lvBasGroups_ = new UsersListView("lvBasGroups", QStringLiteral("Ryhmä"), this);
  lvBasGroups_->SortByText();
  gbGroup_ = NamedControl<QGroupBox>(this, "gbGroup");
  edGrId_ = NamedControl<QLineEdit>(gbGroup_, "edGrId");
  edGrName_ = NamedControl<QLineEdit>(gbGroup_, "edGrName");
  meDescr_ = NamedControl<QPlainTextEdit>(gbGroup_, "meDescr");
  cbAdmins_ = NamedControl<QCheckBox>(gbGroup_, "cbAdmins");
  cbAdmins_->setText(QStringLiteral("Pääkäyttäjiä"));
  edGroupOwnedBy_ = NamedControl<QLineEdit>(gbGroup_, "edGroupOwnedBy");
  edGroupOwnedBy_->setReadOnly(true);
  btnSaveGroup_ = NamedButton(gbGroup_, "btnSaveGroup", QStringLiteral("Tallenna"), {});
  btnGroupCancel_ = NamedButton(gbGroup_, "btnGroupCancel", QStringLiteral("Peruuta"),
                                QStringLiteral("Peruuta muutokset"));
  btnInsertGroup_ = NamedButton(gbGroup_, "btnInsertGroup", QStringLiteral("Uusi"),
                                QStringLiteral("Lisää uusi ryhmä"));
  btnDeleteGroup_ = NamedButton(gbGroup_, "btnDeleteGroup", QStringLiteral("Poista"), {});

  auto* grid = new QGridLayout(gbGroup_);
  int row = 0;
  // Each call fills the next grid row and returns the label, so that ShowOwner can hide the
  // owner's label together with its field.
  const auto addRow = [&](const QString& caption, QWidget* field) {
    auto* label = new QLabel(caption, gbGroup_);
    label->setBuddy(field);
    grid->addWidget(label, row, 0, Qt::AlignTop);
    grid->addWidget(field, row, 1);
    ++row;
    return label;
  };
  addRow(QStringLiteral("Tunnus"), edGrId_);
  addRow(QStringLiteral("Nimi"), edGrName_);
  addRow(QStringLiteral("Selite"), meDescr_);
  // The checkbox carries its own text, so it sits in the field column with no label.
  grid->addWidget(cbAdmins_, row++, 1);
  lblGroupOwnedBy_ = addRow(QStringLiteral("Luonut"), edGroupOwnedBy_);
  lblGroupOwnedBy_->setObjectName(QStringLiteral("lblGroupOwnedBy"));
  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {btnSaveGroup_, btnGroupCancel_, btnInsertGroup_, btnDeleteGroup_})
    buttons->addWidget(button);
  buttons->addStretch(1);
  grid->addLayout(buttons, row, 0, 1, 2);
  // Row 2 is the description row, so it takes any extra height when the box grows.
  grid->setRowStretch(2, 1);

  auto* layout = new QHBoxLayout(this);
  layout->addWidget(lvBasGroups_, 2);
  layout->addWidget(gbGroup_, 3);
  gbGroup_->hide();
  SetEditing(false);

  lvBasGroups_->Changing = [this](QTreeWidgetItem*) {
    // Another group would replace edits of the shown one: they are saved or dropped first.
    return !window_.Pending() || window_.ConfirmPending(false);
  };
  // A null current item leaves the box as it was.
  lvBasGroups_->Selected = [this](QTreeWidgetItem* item) {
    if (item != nullptr) LoadGroup(item);
  };
  connect(edGrId_, &QLineEdit::textChanged, this, [this] { Edited(); });
  connect(edGrName_, &QLineEdit::textChanged, this, [this] { Edited(); });
  connect(meDescr_, &QPlainTextEdit::textChanged, this, [this] { Edited(); });
  connect(cbAdmins_, &QCheckBox::toggled, this, [this] { Edited(); });
  connect(btnSaveGroup_, &QPushButton::clicked, this, [this] { btnSaveGroupClick(); });
  connect(btnGroupCancel_, &QPushButton::clicked, this, [this] { btnGroupCancelClick(); });
  connect(btnInsertGroup_, &QPushButton::clicked, this, [this] { btnInsertGroupClick(); });
  connect(btnDeleteGroup_, &QPushButton::clicked, this, [this] { btnDeleteGroupClick(); });
}

void UsersGroupPage::ShowOwner(bool visible)
{
  lblGroupOwnedBy_->setVisible(visible);
  edGroupOwnedBy_->setVisible(visible);
}

std::optional<std::string> UsersGroupPage::SelectedGroupId() const
{
  const QTreeWidgetItem* item = lvBasGroups_->currentItem();
  if (item == nullptr) return std::nullopt;
  return IdOf(item);
}

void UsersGroupPage::SetEditing(bool editing)
{
  btnSaveGroup_->setEnabled(editing);
  btnGroupCancel_->setEnabled(editing);
  btnDeleteGroup_->setEnabled(!editing);
  btnInsertGroup_->setEnabled(!editing);
}

void UsersGroupPage::Edited()
{
  // LoadGroup and btnInsertGroupClick set loading_ while they fill the fields, so those signals do
  // not count as edits or mark the window modified.
  if (loading_) return;
  SetEditing(true);
  window_.SetModified(true);
}

void UsersGroupPage::Shown()
{
  // The list is only queried while it is empty, so a later showing keeps its entries and
  // selection; a list that came back empty is queried again on each showing.
  if (lvBasGroups_->topLevelItemCount() > 0) return;
  WaitCursor wait;
  TSiteManager& engine = window_.Engine();
  std::unique_ptr<TSiteResultSet> result;
  // The group list statement is built for the current signer, so which groups appear depends on
  // who signed in.
  if (!engine.Select(GroupsLogic::GroupListSql(window_.CurrentSigner()), result)) {
    window_.ShowServerError(QStringLiteral("Virhe: "));
    return;
  }
  while (result->Next())
    lvBasGroups_->AddEntry(window_.FromBytes(result->FieldValue("gr_name")),
                           QByteArray::fromStdString(result->FieldValue("gr_id")));
  // With no group to show, the box opens in insert mode so that the first group can be entered at
  // once.
  if (lvBasGroups_->topLevelItemCount() == 0) {
    btnInsertGroupClick();
    window_.ShowMessage(QStringLiteral("Ei ryhmiä. Lisäystilassa."));
    return;
  }
  // Making the first entry current runs the Selected handler, which loads that group into the box.
  lvBasGroups_->setCurrentItem(lvBasGroups_->topLevelItem(0));
}

void UsersGroupPage::LoadGroup(QTreeWidgetItem* item)
{
  WaitCursor wait;
  TSiteManager& engine = window_.Engine();
  std::unique_ptr<TSiteResultSet> result;
  const std::string id = IdOf(item);
  if (!engine.Select(GroupsLogic::GroupSql(id), result)) {
    window_.ShowServerError(QStringLiteral("Virhe: "));
    return;
  }
  // A missing row does not return early: the flags and buttons are still reset, and the box is
  // hidden below because found is false.
  const bool found = result->Next();
  loading_ = true;
  edGrId_->setText(window_.FromBytes(result->FieldValue("gr_id")));
  edGrName_->setText(window_.FromBytes(result->FieldValue("gr_name")));
  edGroupOwnedBy_->setText(window_.FromBytes(result->FieldValue("gr_ownedbyuser")));
  meDescr_->setPlainText(
      FromServerText(result->FieldValue("gr_description"), window_.TextCharset()));
  // The administrative flag is checked only when the stored value is exactly "1".
  cbAdmins_->setChecked(result->FieldValue("gr_administrative") == "1");
  loading_ = false;
  existing_ = true;
  shownGroup_ = id;
  // The id of an existing group cannot be edited; only btnInsertGroupClick makes the field
  // writable again.
  edGrId_->setReadOnly(true);
  SetEditing(false);
  window_.SetModified(false);
  gbGroup_->setVisible(found);
  window_.GroupFilterChanged();
}

void UsersGroupPage::btnInsertGroupClick()
{
  // With existing_ cleared, the next save inserts a new group instead of updating one.
  existing_ = false;
  loading_ = true;
  edGrId_->setReadOnly(false);
  edGrId_->clear();
  edGrName_->clear();
  edGroupOwnedBy_->clear();
  meDescr_->clear();
  cbAdmins_->setChecked(false);
  loading_ = false;
  gbGroup_->show();
  edGrId_->setFocus();
  SetEditing(true);
  // Save and Cancel are enabled at once, but the window is not marked modified until the user
  // types in a field.
  window_.SetModified(false);
}

bool UsersGroupPage::DescriptionFits()
{
  const QString text = meDescr_->toPlainText();
  // When FirstUnheld reports something in the text that the server charset cannot hold, a message
  // built from it is shown and the description gets the focus.
  const auto unheld = FirstUnheld(text, window_.TextCharset());
  if (!unheld) return true;
  window_.ShowMessage(
      UnheldMessage(QStringLiteral("Selite"), text, *unheld, window_.TextCharset()));
  meDescr_->setFocus();
  return false;
}

bool UsersGroupPage::btnSaveGroupClick()
{
  GroupForm form;
  form.Id = window_.ToBytes(edGrId_->text());
  form.Name = window_.ToBytes(edGrName_->text());
  // The trimmed id and name must not be empty, but the form keeps the untrimmed bytes; the list
  // entry below uses the trimmed ones.
  if (TrimBlanks(form.Id).empty()) {
    window_.ShowMessage(QStringLiteral("Tunnus annettava."));
    edGrId_->setFocus();
    return false;
  }
  if (TrimBlanks(form.Name).empty()) {
    window_.ShowMessage(QStringLiteral("Nimi annettava."));
    edGrName_->setFocus();
    return false;
  }
  const Charset charset = window_.TextCharset();
  // The checks short-circuit, so only the first failing one shows a message: the id and name
  // lengths first, then the charset of the description.
  if (!ShortFieldsFit(window_.UserPrompts(), &window_,
                      {{edGrId_, charset}, {edGrName_, charset}}) ||
      !DescriptionFits())
    return false;
  // The description's lines are joined by CR LF.
  form.Description =
      window_.ToBytes(meDescr_->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
  form.Administrative = cbAdmins_->isChecked();
  form.Existing = existing_;
  // The id of the loaded group goes with the form, so an update writes to the group that was read
  // even though the id field is read-only.
  form.SelectedId = shownGroup_;
  WaitCursor wait;
  TSiteManager& engine = window_.Engine();
  int count = 0;
  // Only whether the call succeeded matters here; the number of affected rows is not checked.
  if (!engine.ExecuteUpdate(GroupsLogic::SaveSql(form, window_.CurrentSigner()), count)) {
    window_.ShowServerError(QStringLiteral("Virhe"));
    return false;
  }
  window_.SetModified(false);
  SetEditing(false);
  existing_ = true;
  edGrId_->setReadOnly(true);
  // An update changes only the text of the list entry, to the trimmed name; if no entry holds the
  // id, nothing in the list changes.
  if (form.Existing) {
    if (QTreeWidgetItem* item = lvBasGroups_->FindValue(QByteArray::fromStdString(shownGroup_)))
      item->setText(0, window_.FromBytes(std::string(TrimBlanks(form.Name))));
    return true;
  }
  // A new entry keeps the trimmed id, and shownGroup_ takes the same id for the saves that follow.
  const std::string id(TrimBlanks(form.Id));
  QTreeWidgetItem* item = lvBasGroups_->AddEntry(
      window_.FromBytes(std::string(TrimBlanks(form.Name))), QByteArray::fromStdString(id));
  shownGroup_ = id;
  // Making the new entry current runs the Selected handler, which reads the saved group back from
  // the server into the box.
  lvBasGroups_->setCurrentItem(item);
  return true;
}

bool UsersGroupPage::btnGroupCancelClick()
{
  // Cancel drops the box's edits by reading the current group again from the server; with no
  // current entry it returns to a blank new group.
  window_.SetModified(false);
  if (QTreeWidgetItem* item = lvBasGroups_->currentItem())
    LoadGroup(item);
  else
    btnInsertGroupClick();
  return true;
}

void UsersGroupPage::btnDeleteGroupClick()
{
  QTreeWidgetItem* item = lvBasGroups_->currentItem();
  if (item == nullptr) return;
  const std::string id = IdOf(item);
  TSiteManager& engine = window_.Engine();
  {
    WaitCursor wait;
    std::unique_ptr<TSiteResultSet> members;
    // Without the answer nobody knows whether the group still has members.
    if (!engine.Select(GroupsLogic::GroupMembersSql(id), members)) {
      window_.ShowServerError(QStringLiteral("Virhe: "));
      return;
    }
    // A single member row is enough to refuse the delete.
    if (members->Next()) {
      window_.ShowMessage(QStringLiteral("Ryhmässä käyttäjiä. Ei voi poistaa."));
      return;
    }
  }
  // Only "Kyllä" deletes; closing the question changes nothing.
  if (window_.UserPrompts().Question(
          &window_, QStringLiteral("Poistetaanko ryhmä ") + item->text(0) + QStringLiteral("?"),
          Prompts::Yes | Prompts::No) != Prompts::AnswerYes)
    return;
  WaitCursor wait;
  int count = 0;
  // Rights that refer to the group are deleted before the group itself.
  if (!engine.ExecuteUpdate(GroupsLogic::DeleteRightsSql(id), count)) {
    window_.ShowServerError(QStringLiteral("Virhe"));
    return;
  }
  if (!engine.ExecuteUpdate(GroupsLogic::DeleteGroupSql(id), count)) {
    window_.ShowServerError(QStringLiteral("Virhe: "));
    return;
  }
  window_.SetModified(false);
  // The entry stops being current quietly before it is deleted, so neither the guard nor LoadGroup
  // runs for an item that is about to be freed; then the first remaining entry is selected, which
  // loads it, or with none left the box opens in insert mode.
  lvBasGroups_->SelectQuietly(nullptr);
  delete item;
  if (lvBasGroups_->topLevelItemCount() > 0)
    lvBasGroups_->setCurrentItem(lvBasGroups_->topLevelItem(0));
  else
    btnInsertGroupClick();
}

} // namespace orvex
