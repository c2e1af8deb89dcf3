/*
 * Builds the membership tab: two flat, sortable, multi-select group lists (the selected user's
 * groups and the other groups), five buttons and a member list below them. Each join or remove
 * button runs its statements through Change for the user selected in the window, and Change then
 * reloads both lists from the server. A click or focus in either list records it in lastEntered_,
 * and "Jäsenet" shows the members of the groups selected there. Group ids stay as the server's
 * bytes in each item's data, and only the shown texts are converted.
 */
#include "admin/UsersMembershipPage.h"

#include "admin/GroupsLogic.h"
#include "admin/TfUsers.h"
#include "admin/UsersControls.h"
#include "app/WaitCursor.h"
#include "protocol/TSiteManager.h"
#include "protocol/TSiteResultSet.h"

#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>
#include <memory>

namespace orvex {

namespace {

// The item data role that holds a group's id as a QByteArray of server bytes, written by
// ReloadLists and read back by IdOf.
constexpr int kIdRole = Qt::UserRole + 1;

// A one-column tree without root decoration serves as a flat list. Extended selection lets one
// click of "<" or ">" act on several groups, and entries sort ascending by name with the sort
// indicator hidden.
QTreeWidget* GroupList(QWidget* parent, const char* name, const QString& caption)
{
  auto* list = new QTreeWidget(parent);
  list->setObjectName(QLatin1String(name));
  list->setColumnCount(1);
  list->setHeaderLabels({caption});
  list->setRootIsDecorated(false);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setSortingEnabled(true);
  list->sortByColumn(0, Qt::AscendingOrder);
  list->header()->setSortIndicatorShown(false);
  return list;
}

// Returns the id bytes unconverted, so they go straight into the statements built by GroupsLogic.
std::string IdOf(const QTreeWidgetItem* item)
{
  return item->data(0, kIdRole).toByteArray().toStdString();
}

} // namespace

UsersMembershipPage::UsersMembershipPage(TfUsers& window, QWidget* parent)
    : QWidget(parent),
      window_(window)
{
  setObjectName(QStringLiteral("tbInGroups"));
  lvUserGroups_ = GroupList(this, "lvUserGroups", QStringLiteral("Kuluu ryhmiin"));
  lvGroups_ = GroupList(this, "lvGroups", QStringLiteral("Ei kuulu ryhmiin"));
  btnInsIntoGroup_ =
      NamedButton(this, "btnInsIntoGroup", QStringLiteral("<"), QStringLiteral("Liitä ryhmään"));
  btnInsertAll_ =
      NamedButton(this, "btnInsertAll", QStringLiteral("<<"), QStringLiteral("Liitä kaikkiin"));
  btnRemoveFromGroup_ = NamedButton(this, "btnRemoveFromGroup", QStringLiteral(">"),
                                    QStringLiteral("Poista ryhmästä"));
  btnRemoveAll_ =
      NamedButton(this, "btnRemoveAll", QStringLiteral(">>"), QStringLiteral("Poista kaikista"));
  btnShowUsers_ = NamedButton(this, "btnShowUsers", QStringLiteral("Jäsenet"),
                              QStringLiteral("Näytä valittujen ryhmien jäsenet"));
  auto* inGroup = new QLabel(QStringLiteral("Ryhmässä"), this);
  lblUsersInGroup_ = new QLabel(this);
  lblUsersInGroup_->setObjectName(QStringLiteral("lblUsersInGroup"));
  lbUsersInGroup_ = new QListWidget(this);
  lbUsersInGroup_->setObjectName(QStringLiteral("lbUsersInGroup"));

  auto* buttons = new QVBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* button : {btnInsIntoGroup_, btnInsertAll_, btnRemoveFromGroup_, btnRemoveAll_})
    buttons->addWidget(button);
  buttons->addSpacing(12);
  buttons->addWidget(btnShowUsers_);
  buttons->addStretch(1);
  auto* grid = new QGridLayout(this);
  grid->addWidget(lvUserGroups_, 0, 0);
  grid->addLayout(buttons, 0, 1);
  grid->addWidget(lvGroups_, 0, 2);
  auto* members = new QHBoxLayout;
  members->addWidget(inGroup);
  members->addWidget(lblUsersInGroup_, 1);
  grid->addLayout(members, 1, 0, 1, 3);
  grid->addWidget(lbUsersInGroup_, 2, 0, 1, 3);
  grid->setRowStretch(0, 3);
  grid->setRowStretch(2, 2);

  connect(btnInsIntoGroup_, &QPushButton::clicked, this, [this] { btnInsIntoGroupClick(); });
  connect(btnInsertAll_, &QPushButton::clicked, this, [this] { btnInsertAllClick(); });
  connect(btnRemoveFromGroup_, &QPushButton::clicked, this, [this] { btnRemoveFromGroupClick(); });
  connect(btnRemoveAll_, &QPushButton::clicked, this, [this] { btnRemoveAllClick(); });
  connect(btnShowUsers_, &QPushButton::clicked, this, [this] { btnShowUsersClick(); });
  // Clicking an entry marks its list as the one entered last and refreshes the member view at
  // once. The event filter covers focus that arrives by keyboard, which sends no click.
  for (QTreeWidget* list : {lvUserGroups_, lvGroups_}) {
    list->installEventFilter(this);
    connect(list, &QTreeWidget::itemClicked, this, [this, list] {
      lastEntered_ = list;
      btnShowUsersClick();
    });
  }
}

// Tracks which of the two lists took focus last. The event is always passed on, so the filter
// never consumes it.
bool UsersMembershipPage::eventFilter(QObject* watched, QEvent* event)
{
  if (event->type() == QEvent::FocusIn) {
    if (watched == lvUserGroups_) lastEntered_ = lvUserGroups_;
    if (watched == lvGroups_) lastEntered_ = lvGroups_;
  }
  return QWidget::eventFilter(watched, event);
}

// Reloading clears both lists and their selections, so the member view, which reflects a
// selection, is emptied too.
void UsersMembershipPage::Shown()
{
  ReloadLists();
  lblUsersInGroup_->clear();
  lbUsersInGroup_->clear();
}

// With no user selected, both lists are simply emptied and nothing is read.
void UsersMembershipPage::ReloadLists()
{
  const auto user = window_.SelectedUser();
  if (!user) {
    lvUserGroups_->clear();
    lvGroups_->clear();
    return;
  }
  WaitCursor wait;
  TSiteManager& engine = window_.Engine();
  // Both lists change only when both answers came.
  using Entries = std::vector<std::pair<std::string, std::string>>; // name, id
  Entries mine;
  Entries others;
  std::unique_ptr<TSiteResultSet> result;
  bool read = engine.Select(GroupsLogic::UserGroupsSql(*user), result);
  if (read) {
    std::vector<std::string> ids;
    while (result->Next()) {
      mine.emplace_back(result->FieldValue("gr_name"), result->FieldValue("ug_group"));
      ids.push_back(mine.back().second);
    }
    // The second statement is built from the ids the first one returned, so the two reads must run
    // in this order.
    read = engine.Select(GroupsLogic::OtherGroupsSql(window_.CurrentSigner(), ids), result);
    if (read)
      while (result->Next())
        others.emplace_back(result->FieldValue("gr_name"), result->FieldValue("gr_id"));
  }
  // On a failed read the error is shown and both lists keep their previous entries.
  if (!read) {
    window_.ShowServerError(QStringLiteral("Virhe: "));
    return;
  }
  // Each list is cleared and refilled. Sorting is on, so the items end up in name order whatever
  // order the server returned.
  for (const auto& [list, entries] :
       {std::pair{lvUserGroups_, &mine}, std::pair{lvGroups_, &others}}) {
    list->clear();
    for (const auto& [name, id] : *entries) {
      auto* item = new QTreeWidgetItem(list);
      item->setText(0, window_.FromBytes(name));
      item->setData(0, kIdRole, QByteArray::fromStdString(id));
    }
  }
}

// Read from the list rather than the server, so the result is only as current as the last reload.
std::vector<std::string> UsersMembershipPage::UserGroupIds() const
{
  std::vector<std::string> ids;
  for (int i = 0; i < lvUserGroups_->topLevelItemCount(); ++i)
    ids.push_back(IdOf(lvUserGroups_->topLevelItem(i)));
  return ids;
}

std::vector<std::string> UsersMembershipPage::SelectedIds(QTreeWidget* list) const
{
  // In list order, not in the order the entries were picked.
  std::vector<std::string> ids;
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    if (list->topLevelItem(i)->isSelected()) ids.push_back(IdOf(list->topLevelItem(i)));
  return ids;
}

// The count of affected rows is ignored; only whether the server accepted the statement matters.
bool UsersMembershipPage::Run(const std::string& sql)
{
  TSiteManager& engine = window_.Engine();
  int count = 0;
  if (engine.ExecuteUpdate(sql, count)) return true;
  window_.ShowServerError(QStringLiteral("Virhe: "));
  return false;
}

// The lists are reloaded even when a statement failed, so they show what the server actually
// holds. The wait cursor covers both the work and the reload.
void UsersMembershipPage::Change(const std::function<void(const std::string& user)>& work)
{
  const auto user = window_.SelectedUser();
  if (!user) return;
  WaitCursor wait;
  work(*user);
  ReloadLists();
}

// Each selected group is joined with its own statement. A refusal shows the error, but the loop
// still goes on to the next group.
void UsersMembershipPage::btnInsIntoGroupClick()
{
  Change([this](const std::string& user) {
    for (const std::string& id : SelectedIds(lvGroups_))
      Run(GroupsLogic::JoinSql(user, id));
  });
}

// The candidate groups are chosen by the server from the signer and the ids currently listed as
// the user's. If that read fails, nothing is joined, but Change still reloads.
void UsersMembershipPage::btnInsertAllClick()
{
  Change([this](const std::string& user) {
    std::unique_ptr<TSiteResultSet> groups;
    if (!window_.Engine().Select(
            GroupsLogic::JoinAllSourceSql(window_.CurrentSigner(), UserGroupIds()), groups)) {
      window_.ShowServerError(QStringLiteral("Virhe: "));
      return;
    }
    // The first refusal ends the loop.
    while (groups->Next())
      if (!Run(GroupsLogic::JoinSql(user, groups->FieldValue("gr_id")))) break;
  });
}

// The mirror of "<": each selected group of the user is left with its own statement, and a refusal
// does not stop the rest.
void UsersMembershipPage::btnRemoveFromGroupClick()
{
  Change([this](const std::string& user) {
    for (const std::string& id : SelectedIds(lvUserGroups_))
      Run(GroupsLogic::LeaveSql(user, id));
  });
}

// A single statement removes every membership of the user.
void UsersMembershipPage::btnRemoveAllClick()
{
  Change([this](const std::string& user) { Run(GroupsLogic::LeaveAllSql(user)); });
}

// The label shows the selected group ids converted to text, joined with ", ". Members are appended
// group by group, and a group whose read fails is skipped without a message. For example, groups
// with 3 and 2 members give 5 rows, and a user in both appears twice.
void UsersMembershipPage::btnShowUsersClick()
{
  lblUsersInGroup_->clear();
  lbUsersInGroup_->clear();
  if (lastEntered_ == nullptr) return;
  const std::vector<std::string> ids = SelectedIds(lastEntered_);
  QStringList shown;
  for (const std::string& id : ids)
    shown << window_.FromBytes(id);
  lblUsersInGroup_->setText(shown.join(QStringLiteral(", ")));
  WaitCursor wait;
  for (const std::string& id : ids) {
    std::unique_ptr<TSiteResultSet> members;
    if (!window_.Engine().Select(GroupsLogic::MembersSql(id), members)) continue;
    while (members->Next())
      lbUsersInGroup_->addItem(window_.FromBytes(members->FieldValue("name")));
  }
}

} // namespace orvex
