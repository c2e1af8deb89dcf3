/*
 * The rights tab page: every group's rights on the selected node, six boxes for the current group
 * and an optional list of the group's users. Load, run by Shown and Reload, binds the tab to the
 * selected node, registers the tab's save and cancel as the pending actions, and fills entries_
 * and the list row for row, so a row index is an entries_ index. Moving the current row asks
 * MayLeaveEntry first, then ShowEntry sets the boxes. A box click marks the edit state modified.
 * UpdateRightsExecute writes only the shown entry, then brings entries_ in line with what the
 * server now holds.
 */
#include "site/RightsTab.h"

#include "app/GuardedSelection.h"
#include "app/Prompts.h"
#include "app/ServerText.h"
#include "app/WaitCursor.h"
#include "protocol/TSiteManager.h"
#include "protocol/TSiteResultSet.h"
#include "site/EditState.h"
#include "site/SiteValues.h"
#include "site/TNode.h"

#include <QAction>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

namespace orvex {

namespace {

QCheckBox* Box(QWidget* parent, const char* name, const QString& text)
{
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(QLatin1String(name));
  return box;
}

QAction* ToolAction(QToolBar* bar, const char* name, const QString& text)
{
  QAction* action = bar->addAction(text);
  action->setObjectName(QLatin1String(name));
  return action;
}

// Used on its own when the bound node is not found, and with the engine's error on a new line when
// a request is refused.
const QString kUpdateFailed = QStringLiteral("Oikeuksien päivitys ei onnistunut.");

} // namespace

RightsTab::RightsTab(SiteContext& site, QWidget* parent) : QWidget(parent), site_(site)
{
  setObjectName(QStringLiteral("tsRights"));
  BuildControls();
  ConnectControls();
}

void RightsTab::BuildControls()
{
  toolBar6_ = new QToolBar(this);
  toolBar6_->setObjectName(QStringLiteral("ToolBar6"));
  toolBar6_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  updateRights_ = ToolAction(toolBar6_, "UpdateRights", QStringLiteral("Päivitä oikeudet"));
  cancelRights_ =
      ToolAction(toolBar6_, "CancelRights", QStringLiteral("Peruuta oikeuksien muutokset"));
  toolBar6_->addSeparator();
  refresh_ = ToolAction(toolBar6_, "actRefresh", QStringLiteral("Uudista tiedot"));
  toolBar6_->addSeparator();
  showUsers_ = ToolAction(toolBar6_, "ShowUsers", QStringLiteral("Käyttäjät"));
  showUsers_->setCheckable(true);
  toolBar6_->widgetForAction(showUsers_)->setObjectName(QStringLiteral("tbShowUsers"));

  lvRights_ = new QTreeWidget(this);
  lvRights_->setObjectName(QStringLiteral("lvRights"));
  // Column 0 holds the rights pattern and column 1 the group name.
  lvRights_->setColumnCount(2);
  lvRights_->setHeaderLabels({QStringLiteral("Oikeudet"), QStringLiteral("Ryhmä")});
  lvRights_->setRootIsDecorated(false);
  lvRights_->setUniformRowHeights(true);
  lvRights_->setSelectionMode(QAbstractItemView::SingleSelection);
  lvRights_->header()->setStretchLastSection(true);
  lvRights_->setColumnWidth(0, 80);
  // Its currentChanged drives ShowEntry, and ConnectControls sets its MayChange hook to
  // MayLeaveEntry.
  selection_ = new GuardedSelection(lvRights_);

  label25_ = new QLabel(QStringLiteral("Huomio: Oikeudet vaikuttavat vain, kun kohdan "
                                       "julkaisutiedoissa on valittu \"Rajoitetut oikeudet\"."),
                        this);
  label25_->setObjectName(QStringLiteral("Label25"));
  label25_->setWordWrap(true);

  gbRights_ = new QGroupBox(QStringLiteral("Oikeudet"), this);
  gbRights_->setObjectName(QStringLiteral("gbRights"));
  cbAll_ = Box(gbRights_, "cbAll", QStringLiteral("Kaikki"));
  cbRead_ = Box(gbRights_, "cbRead", QStringLiteral("Luku"));
  cbWrite_ = Box(gbRights_, "cbWrite", QStringLiteral("Kirjoitus"));
  cbModify_ = Box(gbRights_, "cbModify", QStringLiteral("Muutos"));
  cbDelete_ = Box(gbRights_, "cbDelete", QStringLiteral("Poisto"));
  cbNone_ = Box(gbRights_, "cbNone", QStringLiteral("Ei mitään"));
  stInherit_ = new QLabel(gbRights_);
  stInherit_->setObjectName(QStringLiteral("stInherit"));
  stInherit_->setWordWrap(true);
  cbCopyToChildren_ = Box(gbRights_, "cbCopyToChildren", QStringLiteral("Kopioi alakohtiin"));
  auto* boxes = new QVBoxLayout(gbRights_);
  boxes->addWidget(cbAll_);
  auto* four = new QVBoxLayout;
  four->setContentsMargins(16, 0, 0, 0);
  for (QCheckBox* box : {cbRead_, cbWrite_, cbModify_, cbDelete_})
    four->addWidget(box);
  boxes->addLayout(four);
  boxes->addWidget(cbNone_);
  boxes->addSpacing(8);
  boxes->addWidget(stInherit_);
  boxes->addSpacing(8);
  boxes->addWidget(cbCopyToChildren_);
  // The boxes stay disabled until a load gets an answer; Clear disables them again.
  gbRights_->setEnabled(false);

  gbUsers_ = new QGroupBox(QStringLiteral("Käyttäjät"), this);
  gbUsers_->setObjectName(QStringLiteral("gbUsers"));
  lbUsers_ = new QListWidget(gbUsers_);
  lbUsers_->setObjectName(QStringLiteral("lbUsers"));
  auto* users = new QVBoxLayout(gbUsers_);
  users->addWidget(lbUsers_);
  // Shown only while the ShowUsers action is checked.
  gbUsers_->setVisible(false);

  auto* side = new QVBoxLayout;
  side->addWidget(label25_);
  side->addWidget(gbRights_);
  side->addStretch(1);
  auto* sideBox = new QWidget(this);
  sideBox->setLayout(side);
  sideBox->setFixedWidth(260);

  auto* body = new QHBoxLayout;
  body->addWidget(lvRights_);
  body->addWidget(sideBox);
  body->addWidget(gbUsers_);
  body->addStretch(1);
  lvRights_->setFixedWidth(340);
  gbUsers_->setFixedWidth(220);

  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->addWidget(toolBar6_);
  page->addLayout(body, 1);
}

void RightsTab::ConnectControls()
{
  connect(updateRights_, &QAction::triggered, this, [this] { UpdateRightsExecute(); });
  connect(cancelRights_, &QAction::triggered, this, [this] { CancelRightsExecute(); });
  connect(refresh_, &QAction::triggered, this, &RightsTab::RefreshRequested);
  // Turning the list on refills it for the shown entry, and stays empty when none is shown.
  // Turning it off only hides it.
  connect(showUsers_, &QAction::toggled, this, [this](bool on) {
    gbUsers_->setVisible(on);
    if (!on) return;
    lbUsers_->clear();
    if (shown_ >= 0) FillUsers(entries_[static_cast<std::size_t>(shown_)].GroupId);
  });
  // Every box, Kopioi alakohtiin included, goes through BoxClicked.
  for (QCheckBox* box :
       {cbAll_, cbRead_, cbWrite_, cbModify_, cbDelete_, cbNone_, cbCopyToChildren_})
    connect(box, &QCheckBox::clicked, this, [this, box](bool on) { BoxClicked(box, on); });
  selection_->MayChange = [this](const QModelIndex&) { return MayLeaveEntry(); };
  connect(
      selection_, &QItemSelectionModel::currentChanged, this,
      [this](const QModelIndex& current) { ShowEntry(current.isValid() ? current.row() : -1); });
}

void RightsTab::Shown()
{
  Load();
}

void RightsTab::Reload()
{
  Load();
}

void RightsTab::Clear()
{
  // Unbound, UpdateRightsExecute does nothing until the next load.
  bound_ = false;
  // Clearing the list must not reach ShowEntry through currentChanged while entries_ is being
  // emptied.
  const QSignalBlocker quiet(selection_);
  lvRights_->clear();
  entries_.clear();
  shown_ = -1;
  own_ = false;
  SetBoxes({});
  stInherit_->clear();
  lbUsers_->clear();
  gbRights_->setEnabled(false);
}

void RightsTab::Load()
{
  EditState& edits = site_.Edits();
  // These are registered before the null check, so the window's save and cancel reach this tab
  // even with no node. Both then return true.
  edits.PendingSave = [this] { return UpdateRightsExecute(); };
  edits.PendingCancel = [this] { return CancelRightsExecute(); };
  TNode* node = site_.SelectedNode();
  // With no selected node the previous list and binding stay as they are.
  if (node == nullptr) return;
  Clear();
  bound_ = true;
  // The node is found again by id and IsNew when an update runs, not through the selection.
  boundId_ = node->Id;
  boundNew_ = node->IsNew;
  WaitCursor wait;
  site_.SetStatusText(QStringLiteral("Haetaan oikeuksia..."));
  TSiteManager& engine = site_.Engine();
  std::unique_ptr<TSiteResultSet> rows;
  // On failure the tab is bound but empty, and the boxes stay disabled.
  if (!engine.GetGroupRights(node->Id, rows)) {
    Message(QStringLiteral("Virhe: ") + Text(engine.LastError()));
    return;
  }
  while (rows->Next()) {
    RightsEntry entry = RightsEntry::FromRow(
        rows->FieldValue("groupname"), rows->FieldValue("groupid"), rows->FieldValue("node"),
        rows->FieldValue("nodename"), rows->FieldValue("rights"), node->Id);
    auto* item = new QTreeWidgetItem(lvRights_);
    // Patterns line up letter under letter.
    item->setFont(0, QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The pattern is ASCII; the group name is server bytes and goes through Text.
    item->setText(0, QString::fromStdString(entry.FirstColumn()));
    item->setText(1, Text(entry.GroupName));
    entries_.push_back(std::move(entry));
  }
  // Making the first row current fires currentChanged, which shows its entry.
  if (lvRights_->topLevelItemCount() > 0) lvRights_->setCurrentItem(lvRights_->topLevelItem(0));
  gbRights_->setEnabled(true);
  site_.SetStatusText(QStringLiteral("Oikeudet haettu."));
  lvRights_->setFocus();
}

void RightsTab::ShowEntry(int index)
{
  if (index < 0 || index >= static_cast<int>(entries_.size())) {
    shown_ = -1;
    own_ = false;
    SetBoxes({});
    stInherit_->clear();
    return;
  }
  WaitCursor wait;
  RightsEntry& entry = entries_[static_cast<std::size_t>(index)];
  shown_ = index;
  // The users are fetched only while the list is visible.
  if (showUsers_->isChecked()) FillUsers(entry.GroupId);
  // Only an own row is read again. If the select fails, no row comes back, or r_right does not
  // read as an integer, the loaded value stays.
  if (entry.EntryState == RightsEntry::State::DefinedHere) {
    // The row as it stands now, not as the list was loaded.
    TSiteManager& engine = site_.Engine();
    std::unique_ptr<TSiteResultSet> row;
    if (!engine.Select(RightsLogic::DefinedHereSql(boundId_, entry.GroupId), row))
      Message(QStringLiteral("Virhe: ") + Text(engine.LastError()));
    else if (row->Next())
      entry.Rights = ReadInteger(row->FieldValue("r_right")).value_or(entry.Rights);
  }
  ShowEntryText(index);
  // Showing an entry drops any unsaved box edits, so the data are no longer modified.
  site_.Edits().NotifyChange(false);
}

void RightsTab::ShowEntryText(int index)
{
  const RightsEntry& entry = entries_[static_cast<std::size_t>(index)];
  // own_ decides between insert and update in ChooseWrite.
  own_ = entry.EntryState == RightsEntry::State::DefinedHere;
  switch (entry.EntryState) {
  case RightsEntry::State::DefinedHere:
    SetBoxes(RightsBoxes::FromValue(entry.Rights));
    stInherit_->setText(QStringLiteral("Määritetty tässä kohdassa"));
    break;
  case RightsEntry::State::Inherited:
    SetBoxes(RightsBoxes::FromValue(entry.Rights));
    stInherit_->setText(QStringLiteral("Määritetty kohdassa ") + Text(entry.DefinedAt));
    break;
  case RightsEntry::State::NotDefined:
    SetBoxes({});
    stInherit_->setText(QStringLiteral("Ei määritetty"));
    break;
  }
  // The first column is redrawn because the rights may just have been read again.
  if (QTreeWidgetItem* item = lvRights_->topLevelItem(index))
    item->setText(0, QString::fromStdString(entry.FirstColumn()));
}

void RightsTab::FillUsers(const std::string& group)
{
  lbUsers_->clear();
  TSiteManager& engine = site_.Engine();
  std::unique_ptr<TSiteResultSet> rows;
  if (!engine.Select(RightsLogic::GroupUsersSql(group), rows)) {
    Message(QStringLiteral("Virhe: ") + Text(engine.LastError()));
    return;
  }
  while (rows->Next())
    lbUsers_->addItem(Text(rows->FieldValue("name")));
}

void RightsTab::SetBoxes(const RightsBoxes& boxes)
{
  cbAll_->setChecked(boxes.All);
  cbRead_->setChecked(boxes.Read);
  cbWrite_->setChecked(boxes.Write);
  cbModify_->setChecked(boxes.Modify);
  cbDelete_->setChecked(boxes.Delete);
  cbNone_->setChecked(boxes.None);
}

RightsBoxes RightsTab::Boxes() const
{
  RightsBoxes boxes;
  boxes.All = cbAll_->isChecked();
  boxes.Read = cbRead_->isChecked();
  boxes.Write = cbWrite_->isChecked();
  boxes.Modify = cbModify_->isChecked();
  boxes.Delete = cbDelete_->isChecked();
  boxes.None = cbNone_->isChecked();
  return boxes;
}

// Qt has already toggled the clicked box when this runs. Only All and None pull other boxes along.
void RightsTab::BoxClicked(QCheckBox* box, bool on)
{
  // Boxes set by the rules are set quietly (clicked is the user's signal only).
  RightsBoxes boxes = Boxes();
  if (box == cbAll_) boxes.AllClicked(on);
  if (box == cbNone_) boxes.NoneClicked(on);
  SetBoxes(boxes);
  site_.Edits().NotifyChange(true);
}

bool RightsTab::MayLeaveEntry()
{
  EditState& edits = site_.Edits();
  // Unmodified data may be left freely. Otherwise this tab's save becomes the pending save again,
  // and EditState decides.
  if (!edits.Modified()) return true;
  edits.PendingSave = [this] { return UpdateRightsExecute(); };
  return edits.MayLeave();
}

bool RightsTab::UpdateRightsExecute()
{
  WaitCursor wait;
  // Nothing bound or shown counts as saved, so a pending save never blocks leaving.
  if (!bound_ || shown_ < 0) return true;
  TNode* node = site_.FindNode(boundId_, boundNew_);
  if (node == nullptr) {
    Message(kUpdateFailed);
    return false;
  }
  // The record check runs only while the bound node is still the selected one, and its refusal
  // stops before any statement is sent.
  if (node == site_.SelectedNode() && !site_.CheckNodeRecord(node)) return false;
  RightsEntry& entry = entries_[static_cast<std::size_t>(shown_)];
  const int value = Boxes().Value();
  // Example: an own row holding 5, all boxes cleared and None unchecked gives 0, so Delete, and
  // the node inherits again.
  const RightsLogic::Write write = RightsLogic::ChooseWrite(own_, value, cbNone_->isChecked());
  std::string sql;
  switch (write) {
  case RightsLogic::Write::Insert:
    sql = RightsLogic::InsertSql(node->Id, entry.GroupId, value);
    break;
  case RightsLogic::Write::Update:
    sql = RightsLogic::UpdateSql(node->Id, entry.GroupId, value);
    break;
  case RightsLogic::Write::Delete:
    sql = RightsLogic::DeleteSql(node->Id, entry.GroupId);
    break;
  }
  TSiteManager& engine = site_.Engine();
  const auto refused = [&] {
    Message(kUpdateFailed + QStringLiteral("\r\n") + Text(engine.LastError()));
    return false;
  };
  int count = 0;
  // On refusal the entry keeps its old state and the boxes keep the edits, so the data stay
  // modified.
  if (!engine.ExecuteUpdate(sql, count)) return refused();

  // The entry is what the node now has, so a second update writes the right statement.
  if (write == RightsLogic::Write::Delete) {
    // After a delete, the rights in force come from an ancestor or from nowhere, which only the
    // server can tell.
    RereadEntry(node->Id, entry);
    ShowEntryText(shown_);
  } else {
    // An insert or update leaves the node with its own row holding value.
    entry.EntryState = RightsEntry::State::DefinedHere;
    entry.Rights = value;
    entry.DefinedAt = node->Name;
    own_ = true;
    stInherit_->setText(QStringLiteral("Määritetty tässä kohdassa"));
    lvRights_->topLevelItem(shown_)->setText(0, QString::fromStdString(entry.FirstColumn()));
  }
  // The children's rows go after the node's own write, so they inherit from it. If that fails, the
  // node's write stands, the box stays checked and the data stay modified.
  if (cbCopyToChildren_->isChecked()) {
    if (!RightsLogic::ClearGroupRightsBelow(engine, node->Id, entry.GroupId)) return refused();
    cbCopyToChildren_->setChecked(false);
  }
  site_.Edits().NotifyChange(false);
  return true;
}

void RightsTab::RereadEntry(int node, RightsEntry& entry)
{
  // The group is kept and everything else starts as NotDefined.
  RightsEntry now;
  now.GroupName = entry.GroupName;
  now.GroupId = entry.GroupId;
  std::unique_ptr<TSiteResultSet> rows;
  // Without an answer the row is known to be gone: the next update inserts one.
  if (site_.Engine().GetGroupRights(node, rows) && rows->Locate("groupid", entry.GroupId))
    now = RightsEntry::FromRow(entry.GroupName, entry.GroupId, rows->FieldValue("node"),
                               rows->FieldValue("nodename"), rows->FieldValue("rights"), node);
  entry = now;
}

bool RightsTab::CancelRightsExecute()
{
  // Showing the entry again reloads its boxes and drops the edits. This always returns true.
  if (shown_ >= 0) ShowEntry(shown_);
  site_.Edits().NotifyChange(false);
  return true;
}

void RightsTab::Message(const QString& text)
{
  site_.UserPrompts().Message(site_.DialogParent(), text);
}

QString RightsTab::Text(const std::string& bytes) const
{
  // Server texts are bytes, converted by FromServer.
  return FromServer(bytes);
}

} // namespace orvex
