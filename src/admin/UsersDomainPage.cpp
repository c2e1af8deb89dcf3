/*
 * Shows the domains (tree nodes) granted to the user selected in the users window, the grant check
 * boxes of one domain, and a copy of the site tree from which domains are added. Choosing a list
 * entry runs LoadGrants, which remembers the user and node so Update and Cancel act on them.
 * Ticking a box enables Update and Cancel, and GrantsPending reports that enabled state. Adds and
 * removes go straight to the server. The page gets the selected user, signer and engine from the
 * owning window and sets the window's shared modified flag.
 */
#include "admin/UsersDomainPage.h"

#include "admin/TfUsers.h"
#include "admin/UsersControls.h"
#include "admin/UsersListView.h"
#include "app/WaitCursor.h"
#include "protocol/TSiteManager.h"
#include "protocol/TSiteResultSet.h"
#include "site/SiteValues.h"
#include "site/TNode.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <memory>

namespace orvex {

UsersDomainPage::UsersDomainPage(TfUsers& window, const UsersNodeTree& structure, QWidget* parent)
    : QWidget(parent),
      window_(window),
      structure_(structure)
{
  setObjectName(QStringLiteral("tsDomain"));
  pnlDomain_ = new QWidget(this);
  pnlDomain_->setObjectName(QStringLiteral("pnlDomain"));
  lvDomains_ = new UsersListView("lvDomains", QStringLiteral("Valtuusalue"), pnlDomain_);
  tvNodes_ = new QTreeWidget(pnlDomain_);
  tvNodes_->setObjectName(QStringLiteral("tvNodes"));
  tvNodes_->setHeaderHidden(true);
  tvNodes_->setColumnCount(1);
  tvNodes_->setIndentation(19);
  tvNodes_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  sbAddDomain_ = NamedButton(pnlDomain_, "sbAddDomain", QStringLiteral("<"));
  sbAddDomain_->setToolTip(QStringLiteral("Lisää valittu kohta valtuusalueeksi"));
  sbRemoveDomain_ = NamedButton(pnlDomain_, "sbRemoveDomain", QStringLiteral(">"));
  sbRemoveDomain_->setToolTip(QStringLiteral("Poista valtuusalue"));
  rbGranted_ = new QGroupBox(QStringLiteral("Valtuusalueen oikeudet"), pnlDomain_);
  rbGranted_->setObjectName(QStringLiteral("rbGranted"));
  auto* grants = new QGridLayout(rbGranted_);
  // The boxes fill columns of five rows, so grant 7 goes to row 2, column 1. The click handler
  // passes the loop index, so the box order must match the DomainGrants::Grant order.
  for (int i = 0; i < DomainGrants::Count; ++i) {
    const auto index = static_cast<std::size_t>(i);
    auto* box = new QCheckBox(QString::fromUtf8(DomainGrantsLogic::Captions[index]), rbGranted_);
    box->setObjectName(QLatin1String(DomainGrantsLogic::BoxNames[index]));
    grants->addWidget(box, i % 5, i / 5);
    boxes_[index] = box;
    connect(box, &QCheckBox::clicked, this,
            [this, i] { GrantClicked(static_cast<DomainGrants::Grant>(i)); });
  }
  btnPrivUpdate_ = NamedButton(rbGranted_, "btnPrivUpdate", QStringLiteral("Päivitä"));
  btnPrivCancel_ = NamedButton(rbGranted_, "btnPrivCancel", QStringLiteral("Peruuta"));
  auto* grantButtons = new QHBoxLayout;
  grantButtons->addStretch(1);
  grantButtons->addWidget(btnPrivUpdate_);
  grantButtons->addWidget(btnPrivCancel_);
  grants->addLayout(grantButtons, 5, 0, 1, 2);

  auto* middle = new QVBoxLayout;
  middle->addStretch(1);
  middle->addWidget(sbAddDomain_);
  middle->addWidget(sbRemoveDomain_);
  middle->addStretch(1);
  auto* top = new QHBoxLayout;
  top->addWidget(lvDomains_, 2);
  top->addLayout(middle);
  top->addWidget(tvNodes_, 3);
  auto* panel = new QVBoxLayout(pnlDomain_);
  panel->setContentsMargins(0, 0, 0, 0);
  panel->addLayout(top, 1);
  panel->addWidget(rbGranted_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pnlDomain_);
  rbGranted_->hide();
  SetGrantButtons(false);

  // Leaving the selected domain is allowed at once when there are no grant edits and no modified
  // flag. Otherwise the window's pending check decides, and it allows the move only when nothing
  // remains pending.
  lvDomains_->Changing = [this](QTreeWidgetItem*) {
    return !(GrantsPending() || window_.Modified()) || window_.ConfirmPending(false);
  };
  lvDomains_->Selected = [this](QTreeWidgetItem* item) {
    if (item != nullptr) LoadGrants(item);
  };
  // Only the user's own choice of a tree node reaches the window, because FillTree and LoadGrants
  // block these signals.
  connect(tvNodes_, &QTreeWidget::currentItemChanged, this,
          [this] { window_.DomainFilterChanged(); });
  connect(sbAddDomain_, &QPushButton::clicked, this, [this] { sbAddDomainClick(); });
  connect(sbRemoveDomain_, &QPushButton::clicked, this, [this] { sbRemoveDomainClick(); });
  connect(btnPrivUpdate_, &QPushButton::clicked, this, [this] { btnPrivUpdateClick(); });
  connect(btnPrivCancel_, &QPushButton::clicked, this, [this] { btnPrivCancelClick(); });
}

void UsersDomainPage::FillTree()
{
  const QSignalBlocker quiet(tvNodes_);
  tvNodes_->clear();
  if (structure_.Tree == nullptr) return;
  for (int i = 0; i < structure_.Tree->topLevelItemCount(); ++i) {
    // clone copies the whole subtree, but only the top-level items are expanded.
    QTreeWidgetItem* copy = structure_.Tree->topLevelItem(i)->clone();
    tvNodes_->addTopLevelItem(copy);
    copy->setExpanded(true);
  }
}

void UsersDomainPage::Shown()
{
  // The earlier domain's grants are hidden and its pending state is dropped before the list is
  // read again.
  rbGranted_->hide();
  SetGrantButtons(false);
  grantsShown_ = false;
  const auto user = window_.SelectedUser();
  if (!user) {
    lvDomains_->ClearQuietly();
    return;
  }
  const Signer& signer = window_.CurrentSigner();
  // A restricted signer does not hand out domains to themselves.
  const bool own = !signer.Superuser && *user == signer.UserName;
  pnlDomain_->setVisible(!own);
  lvDomains_->ClearQuietly();
  if (own) return;
  WaitCursor wait;
  TSiteManager& engine = window_.Engine();
  std::unique_ptr<TSiteResultSet> result;
  if (!engine.Select(DomainGrantsLogic::DomainsSql(*user), result)) {
    window_.ShowServerError(QStringLiteral("Virhe: "));
    return;
  }
  // Each row becomes an entry that carries the node id as its value; an unreadable id gives 0.
  while (result->Next())
    lvDomains_->AddEntry(window_.FromBytes(result->FieldValue("no_name")),
                         ReadInteger(result->FieldValue("no_id")).value_or(0));
}

void UsersDomainPage::ClearGrants()
{
  SetBoxes({});
  SetGrantButtons(false);
}

bool UsersDomainPage::GrantsPending() const
{
  // The enabled Update button is the record of unsaved grant edits; saving, cancelling and
  // reloading each disable it.
  return btnPrivUpdate_->isEnabled();
}

std::optional<int> UsersDomainPage::SelectedNodeId() const
{
  const QTreeWidgetItem* item = tvNodes_->currentItem();
  // Nothing is returned when no node is current, when the tree has no record lookup, or when the
  // item maps to no record.
  const TNode* node = item != nullptr && structure_.Record ? structure_.Record(item) : nullptr;
  if (node == nullptr) return std::nullopt;
  return node->Id;
}

DomainGrants UsersDomainPage::BoxGrants() const
{
  DomainGrants grants;
  for (std::size_t i = 0; i < boxes_.size(); ++i)
    grants.On[i] = boxes_[i]->isChecked();
  return grants;
}

void UsersDomainPage::SetBoxes(const DomainGrants& grants)
{
  for (std::size_t i = 0; i < boxes_.size(); ++i)
    boxes_[i]->setChecked(grants.On[i]);
}

void UsersDomainPage::SetGrantButtons(bool enabled)
{
  btnPrivUpdate_->setEnabled(enabled);
  btnPrivCancel_->setEnabled(enabled);
}

void UsersDomainPage::LoadGrants(QTreeWidgetItem* item)
{
  rbGranted_->hide();
  SetGrantButtons(false);
  grantsShown_ = false;
  const auto user = window_.SelectedUser();
  if (!user) return;
  const int node = UsersListView::Value(item).toInt();
  WaitCursor wait;
  TSiteManager& engine = window_.Engine();
  std::unique_ptr<TSiteResultSet> result;
  if (!engine.Select(DomainGrantsLogic::GrantsSql(*user, node), result)) {
    window_.ShowServerError(QStringLiteral("Virhe: "));
    return;
  }
  // Only the first row is used.
  result->Next();
  SetBoxes(DomainGrantsLogic::FromRow(*result));
  // The user and node are kept so Update and Cancel act on this domain even after the list
  // selection moves.
  grantUser_ = *user;
  grantNode_ = node;
  grantsShown_ = true;
  rbGranted_->show();
  // The tree follows the domain; the user list does not (only the user's own choice of a node
  // filters it).
  {
    const QSignalBlocker quiet(tvNodes_);
    QTreeWidgetItemIterator it(tvNodes_);
    for (; *it != nullptr; ++it) {
      const TNode* record = structure_.Record ? structure_.Record(*it) : nullptr;
      // The first item whose record has the domain's node id is made current; when none matches,
      // the tree stays as it was.
      if (record != nullptr && record->Id == node) {
        tvNodes_->setCurrentItem(*it);
        tvNodes_->scrollToItem(*it);
        break;
      }
    }
  }
  // A fresh load has nothing unsaved, so the shared flag is cleared.
  window_.SetModified(false);
}

void UsersDomainPage::GrantClicked(DomainGrants::Grant grant)
{
  // ApplyClick returns the whole set of grants, so every box is set from its result and not only
  // the clicked one.
  SetBoxes(DomainGrantsLogic::ApplyClick(BoxGrants(), grant));
  SetGrantButtons(true);
  window_.SetModified(true);
}

bool UsersDomainPage::btnPrivUpdateClick()
{
  // Nothing shown or nothing edited counts as a successful save.
  if (!grantsShown_ || !GrantsPending()) return true;
  WaitCursor wait;
  TSiteManager& engine = window_.Engine();
  int count = 0;
  if (!engine.ExecuteUpdate(DomainGrantsLogic::UpdateSql(grantUser_, grantNode_, BoxGrants()),
                            count)) {
    window_.ShowServerError(QStringLiteral("Virhe: "));
    // On failure the buttons stay enabled and the flag stays set, so the edits remain pending.
    return false;
  }
  SetGrantButtons(false);
  window_.SetModified(false);
  return true;
}

bool UsersDomainPage::btnPrivCancelClick()
{
  // The pending state is cleared before the reload so that LoadGrants reads the stored grants.
  // When the domain is gone from the list, only the state is cleared and the boxes keep the edited
  // ticks.
  window_.SetModified(false);
  SetGrantButtons(false);
  if (QTreeWidgetItem* item = lvDomains_->FindValue(grantNode_); grantsShown_ && item != nullptr)
    LoadGrants(item);
  return true;
}

bool UsersDomainPage::Genuine(const QTreeWidgetItem* item, const TNode* node) const
{
  // A node counts only when the main tree still registers it and, below the top level, the parent
  // item's record is its parent. For example, a node with Parent 12 under an item whose record has
  // Id 12 passes.
  if (node == nullptr || !structure_.Registered || !structure_.Registered(node)) return false;
  if (item->parent() == nullptr) return true;
  const TNode* parent = structure_.Record(item->parent());
  return parent != nullptr && parent->Id == node->Parent;
}

void UsersDomainPage::sbAddDomainClick()
{
  QTreeWidgetItem* item = tvNodes_->currentItem();
  if (item == nullptr || !structure_.Record) return;
  const TNode* node = structure_.Record(item);
  if (!Genuine(item, node)) {
    // The message shows the node's address as a number. The site tree is then loaded again, and
    // the window closes without asking about pending edits.
    window_.ShowMessage(
        QStringLiteral("Sisäinen virhe: muistiosoite ") +
        QString::number(reinterpret_cast<quintptr>(node)) +
        QStringLiteral(" virheellinen. Ilmoita tukihenkilölle.\r\nSivusto avataan uudelleen."));
    if (structure_.Reload) structure_.Reload();
    window_.CloseAtOnce();
    return;
  }
  const auto user = window_.SelectedUser();
  if (!user) return;
  WaitCursor wait;
  TSiteManager& engine = window_.Engine();
  int count = 0;
  if (!engine.ExecuteUpdate(DomainGrantsLogic::AddSql(*user, node->Id), count)) {
    window_.ShowServerError(QStringLiteral("Virhe: "));
    return;
  }
  // The new entry is added to the list directly, without reading the list again, and is made
  // current.
  lvDomains_->setCurrentItem(lvDomains_->AddEntry(window_.FromBytes(node->Name), node->Id));
}

void UsersDomainPage::sbRemoveDomainClick()
{
  QTreeWidgetItem* item = lvDomains_->currentItem();
  const auto user = window_.SelectedUser();
  if (item == nullptr || !user) return;
  const int node = UsersListView::Value(item).toInt();
  WaitCursor wait;
  TSiteManager& engine = window_.Engine();
  int count = 0;
  if (!engine.ExecuteUpdate(DomainGrantsLogic::RemoveSql(*user, node), count)) {
    window_.ShowServerError(QStringLiteral("Virhe: "));
    return;
  }
  // Edits of the removed domain's grants have nothing left to be saved into.
  if (grantsShown_ && grantNode_ == node) {
    SetGrantButtons(false);
    window_.SetModified(false);
    grantsShown_ = false;
    rbGranted_->hide();
  }
  // The selection is cleared quietly before the item is deleted, so the list never holds a deleted
  // current item. The first remaining entry then becomes current.
  lvDomains_->SelectQuietly(nullptr);
  delete item;
  if (lvDomains_->topLevelItemCount() > 0) lvDomains_->setCurrentItem(lvDomains_->topLevelItem(0));
}

} // namespace orvex
