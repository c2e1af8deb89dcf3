/*
 * Wraps a StructureTree and routes its callbacks to the selection guard, the drag checks and the
 * drop handling. Loading asks the workspace's structure logic for a flat list of TreeItem entries,
 * and Place turns that list into items that point at records in the workspace's registry.
 * QuietTree turns off the guard and the selection reporting while the program itself rearranges
 * items. The node-tab operations act on the current item. The records belong to the registry, so
 * RecordsReleasing clears every item before the records go.
 */
#include "shell/StructurePane.h"

#include "app/Prompts.h"
#include "app/ServerText.h"
#include "app/WaitCursor.h"
#include "shell/StructureTree.h"
#include "site/EditState.h"
#include "site/NodeIcons.h"
#include "site/NodeRegistry.h"
#include "site/Session.h"
#include "site/SiteValues.h"
#include "site/SiteWorkspace.h"
#include "site/StructureLogic.h"

#include <QVBoxLayout>

namespace orvex {

namespace {

// Shown by the guard when an item carries no record; the guard then refuses the move, so the old
// item stays selected.
const QString kNodeFetchFailed = QStringLiteral(
    "Kohdan tietojen haku epäonnistui!\r\nÄlä päivitä tietoja!\r\nYritä avata sivusto uudelleen.");

// Bypasses the selection guard and the selection handling while the program rearranges items.
class QuietTree
{
public:
  // Keeps the earlier suspended flag so nested QuietTrees restore it in order: an outer one sees
  // false and sets true, an inner one sees true and restores true, and the outer one then restores
  // false.
  explicit QuietTree(StructureTree* tree) : tree_(tree), suspended_(tree->GuardSuspended())
  {
    tree_->SetGuardSuspended(true);
  }
  ~QuietTree() { tree_->SetGuardSuspended(suspended_); }
  QuietTree(const QuietTree&) = delete;
  QuietTree& operator=(const QuietTree&) = delete;

private:
  StructureTree* tree_;
  bool suspended_;
};

} // namespace

StructurePane::StructurePane(SiteWorkspace& workspace, QWidget* parent)
    : QWidget(parent),
      workspace_(workspace)
{
  setObjectName(QStringLiteral("pnlTree"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  tvSite_ = new StructureTree(this);
  layout->addWidget(tvSite_);

  // Changing is the guard, asked before the current item moves; CurrentChanged passes on only
  // non-null items.
  tvSite_->Changing = [this](QTreeWidgetItem* item) { return tvSiteChanging(item); };
  tvSite_->CurrentChanged = [this](QTreeWidgetItem* current) {
    if (current != nullptr && NodeSelected) NodeSelected(current);
  };
  tvSite_->DragOver = [this](QTreeWidgetItem* target, Qt::KeyboardModifiers modifiers) {
    // DragOver also runs again from the drop event, so copyOnDrop_ holds the Ctrl state of the
    // drop itself when tvSiteDragDrop reads it.
    copyOnDrop_ = modifiers.testFlag(Qt::ControlModifier);
    return tvSiteDragOver(target);
  };
  tvSite_->Dropped = [this](QTreeWidgetItem* target) { tvSiteDragDrop(target); };
  tvSite_->PopupRequested = [this](QTreeWidgetItem*, const QPoint& pos) {
    if (Popup) Popup(pos);
  };
}

void StructurePane::Status(const QString& text)
{
  if (OnStatus) OnStatus(text);
}

QString StructurePane::FromBytes(const std::string& bytes) const
{
  return FromServer(bytes, workspace_.CurrentSession().LanguageCharset);
}

// --- Loading ----------------------------------------------------------------------------------

bool StructurePane::Load(std::optional<int> domainNode, const std::string& rootName)
{
  // Cleared before the load and set from its result. The callback that releases the workspace's
  // records is handed to the structure logic to call.
  rootSelectable_ = false;
  const StructureLogic::Loaded loaded = workspace_.Structure().LoadStructure(
      domainNode, rootName, [this] { workspace_.ReleaseRecords(); });
  rootSelectable_ = loaded.RootSelectable;
  // An empty load places nothing and answers false.
  if (loaded.Items.empty()) return false;
  EditState& edits = workspace_.Edits();
  // While Loading is set, tvSiteChanging lets every selection change through.
  edits.SetLoading(true);
  Place(loaded.Items);
  edits.SetLoading(false);
  return loaded.Complete;
}

void StructurePane::Place(const std::vector<TreeItem>& items)
{
  std::vector<QTreeWidgetItem*> created;
  created.reserve(items.size());
  const DateTime now = Now();
  const bool images = workspace_.CurrentSession().Images;
  // Parent is an index into earlier entries, so a parent must come before its children. For
  // [root(-1), A(0), B(1)], B is made under A and A under root.
  for (const TreeItem& entry : items) {
    auto* item = entry.Parent < 0
                     ? new QTreeWidgetItem()
                     : new QTreeWidgetItem(created[static_cast<std::size_t>(entry.Parent)]);
    StructureTree::SetRecord(item, entry.Node);
    item->setText(0, Caption(*entry.Node));
    const int icon = NodeStateIcon(*entry.Node, images, now);
    if (icon >= 0) item->setIcon(0, StateIcon(icon));
    created.push_back(item);
  }
  // Only the first item is added at top level; the others already hang below it through their
  // parent constructors. QuietTree keeps the guard out of the insertion.
  const QuietTree quiet(tvSite_);
  tvSite_->addTopLevelItem(created.front());
  created.front()->setExpanded(true);
  // A non-administrator's second item (the domain) is expanded as well.
  if (!workspace_.CurrentSession().IsAdmin && created.size() > 1) created[1]->setExpanded(true);
}

QTreeWidgetItem* StructurePane::SelectFirst()
{
  QTreeWidgetItem* first = tvSite_->topLevelItem(0);
  // Pre-order makes items[1] the first child of the top item; with a single item nothing is
  // selected.
  if (!workspace_.CurrentSession().IsAdmin) {
    const auto items = tvSite_->ItemsInOrder();
    first = items.size() > 1 ? items[1] : nullptr;
  }
  const QuietTree quiet(tvSite_);
  tvSite_->setCurrentItem(first);
  return first;
}

void StructurePane::Clear()
{
  const QuietTree quiet(tvSite_);
  tvSite_->clear();
}

void StructurePane::RecordsReleasing()
{
  Clear();
}

// --- Captions and icons -----------------------------------------------------------------------

void StructurePane::SetLabelView(bool on)
{
  labelView_ = on;
  for (QTreeWidgetItem* item : tvSite_->ItemsInOrder())
    if (const TNode* node = StructureTree::Record(item)) item->setText(0, Caption(*node));
}

QString StructurePane::Caption(const TNode& node) const
{
  // The label wins only in label view and when it is not blank after conversion: a label of "  "
  // shows the name.
  const std::string& text =
      labelView_ && !FromBytes(node.Label).trimmed().isEmpty() ? node.Label : node.Name;
  return FromBytes(text);
}

void StructurePane::SetItemIcon(QTreeWidgetItem* item)
{
  const TNode* node = StructureTree::Record(item);
  if (node == nullptr) return;
  const int icon = NodeStateIcon(*node, workspace_.CurrentSession().Images, Now());
  // Unlike Place, an empty icon is set here, so a stale state icon is cleared.
  item->setIcon(0, icon >= 0 ? StateIcon(icon) : QIcon());
}

void StructurePane::RecaptionSelected(const QString& name, const QString& label)
{
  QTreeWidgetItem* item = tvSite_->currentItem();
  if (item == nullptr) return;
  // Same rule as Caption, applied to texts that are already converted.
  item->setText(0, labelView_ && !label.trimmed().isEmpty() ? label : name);
}

void StructurePane::RefreshSelectedIcon()
{
  if (QTreeWidgetItem* item = tvSite_->currentItem()) SetItemIcon(item);
}

// --- Selection --------------------------------------------------------------------------------

TNode* StructurePane::SelectedNode() const
{
  return StructureTree::Record(tvSite_->currentItem());
}

TNode* StructurePane::SelectedParentNode() const
{
  const QTreeWidgetItem* item = tvSite_->currentItem();
  // For the top item, parent() is null and Record gives null.
  return item == nullptr ? nullptr : StructureTree::Record(item->parent());
}

bool StructurePane::SelectedHasChildren() const
{
  const QTreeWidgetItem* item = tvSite_->currentItem();
  return item != nullptr && item->childCount() > 0;
}

bool StructurePane::tvSiteChanging(QTreeWidgetItem* item)
{
  EditState& edits = workspace_.Edits();
  // Order of checks: a load passes everything, a non-selectable top item is refused silently, an
  // item without a record is refused with a message, and otherwise EditState decides.
  if (edits.Loading()) return true;
  if (item != nullptr && item == tvSite_->topLevelItem(0) && !rootSelectable_) return false;
  if (StructureTree::Record(item) == nullptr) {
    workspace_.UserPrompts().Message(workspace_.DialogParent(), kNodeFetchFailed);
    return false;
  }
  return edits.MayLeave();
}

bool StructurePane::SelectNodeById(int id)
{
  for (QTreeWidgetItem* item : tvSite_->ItemsInOrder()) {
    const TNode* node = StructureTree::Record(item);
    if (node == nullptr || node->Id != id) continue;
    // Moving the current item runs the guard and then the selection handling.
    const bool moved = tvSite_->currentItem() != item;
    if (moved) tvSite_->setCurrentItem(item);
    if (tvSite_->currentItem() != item) return false;
    tvSite_->scrollToItem(item);
    return moved;
  }
  return false;
}

bool StructurePane::CheckNodeRecord(TNode* node)
{
  // Beyond registry membership, node->Parent must equal the record Id of the selected item's
  // parent; when the top item is selected, only membership is checked.
  bool genuine = workspace_.Registry().Contains(node);
  if (genuine) {
    const QTreeWidgetItem* selected = tvSite_->currentItem();
    if (selected != nullptr && selected->parent() != nullptr) {
      const TNode* parent = StructureTree::Record(selected->parent());
      genuine = parent != nullptr && parent->Id == node->Parent;
    }
  }
  if (genuine) return true;
  workspace_.UserPrompts().Message(
      workspace_.DialogParent(),
      QStringLiteral("Sisäinen virhe: muistiosoite ") +
          QString::number(reinterpret_cast<quintptr>(node)) +
          QStringLiteral(" virheellinen. Ilmoita tukihenkilölle.\r\nSivusto avataan uudelleen."));
  // Per the header, ReloadStructure runs after the current command returns.
  if (ReloadStructure) ReloadStructure();
  return false;
}

// --- Operations of the node tabs --------------------------------------------------------------

TNode* StructurePane::AddChildOfSelected(const TNode& record)
{
  QTreeWidgetItem* parent = tvSite_->currentItem();
  if (parent == nullptr) return nullptr;
  TNode* node = workspace_.Registry().NewNodeRecord(record);
  auto* item = new QTreeWidgetItem(parent);
  StructureTree::SetRecord(item, node);
  item->setText(0, Caption(*node));
  SetItemIcon(item);
  parent->setExpanded(true);
  // Not quiet: the guard and the selection handling run for the new item.
  tvSite_->setCurrentItem(item);
  return node;
}

void StructurePane::RemoveSelectedItem()
{
  QTreeWidgetItem* item = tvSite_->currentItem();
  if (item == nullptr) return;
  {
    // The deletion moves Qt's current item; QuietTree stops that from reaching the guard, so the
    // new item is reported by hand below.
    const QuietTree quiet(tvSite_);
    delete item;
  }
  // The item that takes the selection is shown as any selected one.
  if (QTreeWidgetItem* current = tvSite_->currentItem()) {
    // A top item the user may not select is not reported.
    if (current == tvSite_->topLevelItem(0) && !rootSelectable_) return;
    if (NodeSelected) NodeSelected(current);
  }
}

// --- Drag and drop --------------------------------------------------------------------------

bool StructurePane::tvSiteDragOver(QTreeWidgetItem* target)
{
  QTreeWidgetItem* source = tvSite_->currentItem();
  if (source == nullptr || target == nullptr || target == source) return false;
  // The top item has no parent to leave; it is not moved.
  if (source->parent() == nullptr) return false;
  // Dropping onto the current parent would move nothing, but it may still copy.
  if (target == source->parent() && !copyOnDrop_) return false;
  // A drop inside its own subtree would make the item its own ancestor.
  if (StructureTree::IsInside(target, source)) return false;
  const TNode* dragged = StructureTree::Record(source);
  const TNode* onto = StructureTree::Record(target);
  if (dragged == nullptr || onto == nullptr) return false;
  // A node not yet stored has no number to move or to move under.
  if (dragged->IsNew || onto->IsNew) return false;
  // A domain user's top item is outside the domain.
  if (target == tvSite_->topLevelItem(0) && !rootSelectable_) return false;
  // Without CopyDrop, Ctrl-drops are refused.
  if (copyOnDrop_ && !CopyDrop) return false;
  return true;
}

void StructurePane::tvSiteDragDrop(QTreeWidgetItem* target)
{
  // The checks run again, so a direct call keeps the same rules as a drop event.
  if (!tvSiteDragOver(target)) return;
  QTreeWidgetItem* source = tvSite_->currentItem();
  TNode* dragged = StructureTree::Record(source);
  TNode* onto = StructureTree::Record(target);
  Status(QString());
  const bool copy = copyOnDrop_;
  // Cleared before any prompt, so the next drag starts as a move.
  copyOnDrop_ = false;
  Prompts& prompts = workspace_.UserPrompts();
  // Gives a question of the form "Haluatko siirtää kohdan A kohdan B alakohdaksi?".
  const QString names =
      FromBytes(dragged->Name) + QStringLiteral(" kohdan ") + FromBytes(onto->Name);
  const QString question = (copy ? QStringLiteral("Haluatko kopioida kohdan ")
                                 : QStringLiteral("Haluatko siirtää kohdan ")) +
                           names + QStringLiteral(" alakohdaksi?");
  if (!prompts.YesNo(workspace_.DialogParent(), question)) return;

  if (copy) {
    bool withChildren = false;
    // The question about children is asked only when there are children: Cancel stops the copy, No
    // copies the node alone.
    if (source->childCount() > 0) {
      const int answer =
          prompts.YesNoCancel(workspace_.DialogParent(), QStringLiteral("Haluatko kopioida myös ") +
                                                             names + QStringLiteral(" alakohdat?"));
      if (answer == Prompts::AnswerCancel) return;
      withChildren = answer == Prompts::AnswerYes;
    }
    if (QTreeWidgetItem* made = CopyDrop(source, target, withChildren))
      tvSite_->setCurrentItem(made);
    return;
  }

  // The structure logic moves the node first; if that fails, the tree is left unchanged.
  if (!workspace_.Structure().MoveNode(*dragged, *onto)) return;
  {
    const QuietTree quiet(tvSite_);
    QTreeWidgetItem* oldParent = source->parent();
    // The item is moved under QuietTree and goes in as the target's last child.
    oldParent->takeChild(oldParent->indexOfChild(source));
    target->addChild(source);
    target->setExpanded(true);
    tvSite_->setCurrentItem(source);
  }
  // Uses dragged->Level as it reads after MoveNode: a level of 2 gives the children 3 and the
  // grandchildren 4.
  RenumberLevels(source, dragged->Level + 1);
}

void StructurePane::RenumberLevels(QTreeWidgetItem* item, int level)
{
  // Depth-first: each child's subtree is rewritten before the child itself, and item's own level
  // is not written.
  for (int i = 0; i < item->childCount(); ++i) {
    QTreeWidgetItem* child = item->child(i);
    RenumberLevels(child, level + 1);
    if (TNode* node = StructureTree::Record(child)) workspace_.Structure().WriteLevel(*node, level);
  }
}

} // namespace orvex
