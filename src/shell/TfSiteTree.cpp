// The structure tree side of the main window: selection guard and handling, the re-read of a
// shown node, the record check, drag and drop and the services the node tabs call.
#include "shell/TfSite.h"

#include "app/Prompts.h"
#include "app/ServerText.h"
#include "app/WaitCursor.h"
#include "shell/MainMenu.h"
#include "shell/StructureTree.h"
#include "site/NodeIcons.h"
#include "site/SiteValues.h"
#include "site/StructureLogic.h"

#include <QAction>
#include <QTimer>
#include <exception>

namespace orvex {

namespace {

const QString kNodeFetchFailed = QStringLiteral(
    "Kohdan tietojen haku epäonnistui!\r\nÄlä päivitä tietoja!\r\nYritä avata sivusto uudelleen.");

// Bypasses the selection guard and the selection handling while the program rearranges items.
class QuietTree
{
public:
  // Remembers the tree's earlier suspended state, so a nested scope puts back true rather than
  // false.
  explicit QuietTree(StructureTree* tree) : tree_(tree), suspended_(tree->GuardSuspended())
  {
    tree_->SetGuardSuspended(true);
  }
  // Restores the state saved on entry, even when the scope is left by an exception.
  ~QuietTree() { tree_->SetGuardSuspended(suspended_); }
  QuietTree(const QuietTree&) = delete;
  QuietTree& operator=(const QuietTree&) = delete;

private:
  StructureTree* tree_;
  bool suspended_;
};

} // namespace

QString TfSite::Caption(const TNode& node) const
{
  // In label view the label is shown unless its trimmed text is empty. For example, a Label of "
  // " shows the Name.
  const bool labelView = menu_->miShowText->isChecked();
  const std::string& text =
      labelView && !FromBytes(node.Label).trimmed().isEmpty() ? node.Label : node.Name;
  return FromBytes(text);
}

void TfSite::SetItemIcon(QTreeWidgetItem* item)
{
  const TNode* node = StructureTree::Record(item);
  if (node == nullptr) return;
  const int icon = NodeStateIcon(*node, session_.Images, Now());
  // A negative state number means no state icon; the empty icon clears any icon the item had
  // before.
  item->setIcon(0, icon >= 0 ? StateIcon(icon) : QIcon());
}

// --- Selection ------------------------------------------------------------------------------

bool TfSite::tvSiteChanging(QTreeWidgetItem* item)
{
  // Returning false refuses the move. While the program is loading, every move passes without a
  // question, and a non-selectable top item is always refused.
  if (edits_.Loading()) return true;
  if (item != nullptr && item == tvSite_->topLevelItem(0) && !rootSelectable_) return false;
  if (StructureTree::Record(item) == nullptr) {
    prompts_.Message(this, kNodeFetchFailed);
    return false;
  }
  // Only Cancel keeps the selection where it is; any other answer to the edit guard lets it move.
  if (edits_.Modified()) return edits_.ConfirmPendingChanges() != Prompts::AnswerCancel;
  return true;
}

void TfSite::tvSiteChange(QTreeWidgetItem* item)
{
  TNode* node = StructureTree::Record(item);
  if (node == nullptr) return;
  SetStatus(0, QString());
  // Loading covers the fetch and the tab fills, so they are not counted as user edits, and it is
  // cleared on the failure path too.
  edits_.SetLoading(true);
  if (!ShowNodeData(item)) {
    prompts_.Message(this, kNodeFetchFailed);
    edits_.SetLoading(false);
    return;
  }
  SetItemIcon(item);
  UpdateCaption();
  // Tab 0 was already filled by ShowNodeData, so only another shown tab is reloaded here. A reload
  // error is reported and the handling still completes.
  if (shownTab_ > 0 && shownTab_ < static_cast<int>(tabs_.size()))
    if (NodeTab* tab = tabs_[static_cast<std::size_t>(shownTab_)]) {
      try {
        tab->Reload();
      } catch (const std::exception& e) {
        prompts_.Message(this, QString::fromUtf8(e.what()));
      }
    }
  edits_.SetLoading(false);
  // A new node is marked modified, so it stays pending until stored or cancelled.
  edits_.NotifyChange(node->IsNew);
}

bool TfSite::ShowNodeData(QTreeWidgetItem* item)
{
  TNode* node = StructureTree::Record(item);
  if (node == nullptr) return false;
  WaitCursor wait;
  if (!CheckNodeRecord(node)) return false;
  try {
    // In multi-user use the node is read again from the server together with its parent's record,
    // which is null for a top-level item; a failed reread fails the whole showing.
    if (session_.MultiUser && !structure_->RereadNode(*node, StructureTree::Record(item->parent())))
      return false;
    if (tabs_[0] != nullptr) tabs_[0]->Fill(*node);
    SetItemIcon(item);
    return true;
  } catch (const std::exception& e) {
    prompts_.Message(this,
                     QStringLiteral("Kohdan tietojen haussa ennustamaton virhe (refresh).\r\n") +
                         QString::fromUtf8(e.what()));
    return false;
  }
}

void TfSite::SelectNodeById(int id)
{
  // Finds the first item in tree order with this id; when none has it, nothing changes.
  for (QTreeWidgetItem* item : tvSite_->ItemsInOrder()) {
    const TNode* node = StructureTree::Record(item);
    if (node == nullptr || node->Id != id) continue;
    // Moving the current item runs the guard and then the selection handling.
    if (tvSite_->currentItem() != item) tvSite_->setCurrentItem(item);
    // The guard may refuse the move, so the item is scrolled to only when it really became
    // current.
    if (tvSite_->currentItem() == item) tvSite_->scrollToItem(item);
    return;
  }
}

bool TfSite::CheckNodeRecord(TNode* node)
{
  // A record counts only when the registry holds it and, when the selected item has a parent, the
  // node's Parent equals that parent's Id. The check is made against the selected item, not the
  // node's own item.
  bool genuine = registry_.Contains(node);
  if (genuine) {
    const QTreeWidgetItem* selected = tvSite_->currentItem();
    if (selected != nullptr && selected->parent() != nullptr) {
      const TNode* parent = StructureTree::Record(selected->parent());
      genuine = parent != nullptr && parent->Id == node->Parent;
    }
  }
  if (genuine) return true;
  prompts_.Message(this, QStringLiteral("Sisäinen virhe: muistiosoite ") +
                             QString::number(reinterpret_cast<quintptr>(node)) +
                             QStringLiteral(" virheellinen. Ilmoita tukihenkilölle.\r\n"
                                            "Sivusto avataan uudelleen."));
  // The reload rebuilds the tree: let the command that asked finish first.
  QTimer::singleShot(0, this, [this] { ReloadStructure(); });
  return false;
}

// --- Drag and drop --------------------------------------------------------------------------

bool TfSite::tvSiteDragOver(QTreeWidgetItem* target)
{
  QTreeWidgetItem* source = tvSite_->currentItem();
  // The dragged item is always the current item.
  if (source == nullptr || target == nullptr || target == source) return false;
  // The top item has no parent to leave; it is not moved.
  if (source->parent() == nullptr) return false;
  // A drop on the item's own parent would change nothing unless it copied.
  if (target == source->parent() && !copyOnDrop_) return false;
  // A target that IsInside reports as lying within the dragged item is refused.
  if (StructureTree::IsInside(target, source)) return false;
  const TNode* dragged = StructureTree::Record(source);
  const TNode* onto = StructureTree::Record(target);
  if (dragged == nullptr || onto == nullptr) return false;
  // A node not yet stored has no number to move or to move under.
  if (dragged->IsNew || onto->IsNew) return false;
  // A domain user's top item is outside the domain.
  if (target == tvSite_->topLevelItem(0) && !rootSelectable_) return false;
  // Copying by drop is not available.
  if (copyOnDrop_) return false;
  return true;
}

void TfSite::tvSiteDragDrop(QTreeWidgetItem* target)
{
  // The rules are checked again at the drop, so a drop that the drag-over refused does nothing.
  if (!tvSiteDragOver(target)) return;
  QTreeWidgetItem* source = tvSite_->currentItem();
  TNode* dragged = StructureTree::Record(source);
  TNode* onto = StructureTree::Record(target);
  SetStatus(0, QString());
  const bool copy = copyOnDrop_;
  // The copy flag is cleared before the question, so it lasts for a single drop, whatever the
  // answer.
  copyOnDrop_ = false;
  const QString question = (copy ? QStringLiteral("Haluatko kopioida kohdan ")
                                 : QStringLiteral("Haluatko siirtää kohdan ")) +
                           FromBytes(dragged->Name) + QStringLiteral(" kohdan ") +
                           FromBytes(onto->Name) + QStringLiteral(" alakohdaksi?");
  if (!prompts_.YesNo(this, question)) return;
  // The server moves the node first; the tree is rearranged only after that succeeds.
  if (!structure_->MoveNode(*dragged, *onto)) return;
  {
    // The item is moved and selected again without running the guard or the selection handling.
    const QuietTree quiet(tvSite_);
    QTreeWidgetItem* oldParent = source->parent();
    oldParent->takeChild(oldParent->indexOfChild(source));
    target->addChild(source);
    target->setExpanded(true);
    tvSite_->setCurrentItem(source);
  }
  // Children get the dragged node's Level plus one, taken as it is after MoveNode. For example,
  // Level 3 gives children 4 and grandchildren 5.
  RenumberLevels(source, dragged->Level + 1);
}

void TfSite::RenumberLevels(QTreeWidgetItem* item, int level)
{
  // Depth first: a child's own children are written before the child itself. Items without a
  // record are skipped, but their children are still renumbered.
  for (int i = 0; i < item->childCount(); ++i) {
    QTreeWidgetItem* child = item->child(i);
    RenumberLevels(child, level + 1);
    if (TNode* node = StructureTree::Record(child)) structure_->WriteLevel(*node, level);
  }
}

// --- Services of the node tabs ----------------------------------------------------------------

TNode* TfSite::SelectedNode()
{
  return StructureTree::Record(tvSite_->currentItem());
}

// With nothing selected the result is null; for a top-level item it is the record of its null
// parent.
TNode* TfSite::SelectedParentNode()
{
  const QTreeWidgetItem* item = tvSite_->currentItem();
  return item == nullptr ? nullptr : StructureTree::Record(item->parent());
}

bool TfSite::SelectedHasChildren()
{
  const QTreeWidgetItem* item = tvSite_->currentItem();
  return item != nullptr && item->childCount() > 0;
}

bool TfSite::ShowSelectedNodeData()
{
  return ShowNodeData(tvSite_->currentItem());
}

void TfSite::RecaptionSelected(const QString& name, const QString& label)
{
  QTreeWidgetItem* item = tvSite_->currentItem();
  if (item == nullptr) return;
  const bool labelView = menu_->miShowText->isChecked();
  // Uses the same rule as Caption, but with the texts passed in, so the tab can relabel the item
  // before the record holds the new values.
  item->setText(0, labelView && !label.trimmed().isEmpty() ? label : name);
}

void TfSite::RefreshSelectedIcon()
{
  if (QTreeWidgetItem* item = tvSite_->currentItem()) SetItemIcon(item);
}

TNode* TfSite::AddChildOfSelected(const TNode& record)
{
  QTreeWidgetItem* parent = tvSite_->currentItem();
  if (parent == nullptr) return nullptr;
  // The registry owns the new record; the tree item only points to it.
  TNode* node = registry_.NewNodeRecord(record);
  auto* item = new QTreeWidgetItem(parent);
  StructureTree::SetRecord(item, node);
  item->setText(0, Caption(*node));
  SetItemIcon(item);
  parent->setExpanded(true);
  // This move is not quiet: the guard and the selection handling run for the new item. The
  // function returns null when nothing was selected.
  tvSite_->setCurrentItem(item);
  return node;
}

void TfSite::RemoveSelectedItem()
{
  QTreeWidgetItem* item = tvSite_->currentItem();
  if (item == nullptr) return;
  {
    // Deleting the item lets the tree pick another current item; the guard must not ask about it.
    const QuietTree quiet(tvSite_);
    delete item;
  }
  // The item that takes the selection is shown as any selected one.
  if (QTreeWidgetItem* current = tvSite_->currentItem()) {
    // A non-selectable top item that takes the selection is left without the selection handling.
    if (current == tvSite_->topLevelItem(0) && !rootSelectable_) return;
    tvSiteChange(current);
  }
}

} // namespace orvex
