#include "shell/StructureTree.h"

#include "app/GuardedSelection.h"
#include "site/TNode.h"

#include <QContextMenuEvent>
#include <QDateTime>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QMouseEvent>

namespace orvex {

namespace {

constexpr int kRecordRole = Qt::UserRole + 1;
const char* const kDragFormat = "application/x-orvex-node";

qint64 NowMs()
{
  return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

StructureTree::StructureTree(QWidget* parent) : QTreeWidget(parent)
{
  setObjectName(QStringLiteral("tvSite"));
  setHeaderHidden(true);
  setColumnCount(1);
  setIndentation(19);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::MoveAction);
  setUniformRowHeights(true);
  // Every change of the current item is put to the window's guard before it happens, so that the
  // pending save runs while the old node is still the selected one. The view's own current-item
  // signal stays with the model it was built with; the guarded one reports here.
  auto* selection = new GuardedSelection(this);
  selection->MayChange = [this](const QModelIndex& target) {
    return AllowChange(itemFromIndex(target));
  };
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            if (!guardSuspended_ && CurrentChanged) CurrentChanged(itemFromIndex(current));
          });
  connect(this, &QTreeWidget::itemExpanded, this, [this] { lastExpandMs_ = NowMs(); });
  connect(this, &QTreeWidget::itemCollapsed, this, [this] { lastExpandMs_ = NowMs(); });
}

TNode* StructureTree::Record(const QTreeWidgetItem* item)
{
  if (item == nullptr) return nullptr;
  return reinterpret_cast<TNode*>(item->data(0, kRecordRole).value<quintptr>());
}

void StructureTree::SetRecord(QTreeWidgetItem* item, TNode* node)
{
  item->setData(0, kRecordRole, QVariant::fromValue(reinterpret_cast<quintptr>(node)));
}

bool StructureTree::IsInside(const QTreeWidgetItem* item, const QTreeWidgetItem* root)
{
  if (item == nullptr || root == nullptr) return false;
  for (const QTreeWidgetItem* p = item->parent(); p != nullptr; p = p->parent())
    if (p == root) return true;
  return false;
}

std::vector<QTreeWidgetItem*> StructureTree::ItemsInOrder() const
{
  std::vector<QTreeWidgetItem*> items;
  std::vector<QTreeWidgetItem*> stack;
  for (int i = topLevelItemCount() - 1; i >= 0; --i)
    stack.push_back(topLevelItem(i));
  while (!stack.empty()) {
    QTreeWidgetItem* item = stack.back();
    stack.pop_back();
    items.push_back(item);
    for (int i = item->childCount() - 1; i >= 0; --i)
      stack.push_back(item->child(i));
  }
  return items;
}

bool StructureTree::AllowChange(QTreeWidgetItem* item)
{
  if (guardSuspended_ || !Changing) return true;
  return Changing(item);
}

void StructureTree::startDrag(Qt::DropActions supportedActions)
{
  // The drop itself rearranges the tree (or refuses); the view must not remove the dragged row
  // when the drag ends, so the drag is run here rather than by the view. Only the item on show
  // is dragged: a press the guard refused leaves another item current.
  if (currentItem() == nullptr || pressedItem_ != currentItem()) return;
  auto* mime = new QMimeData;
  mime->setData(QString::fromLatin1(kDragFormat), QByteArray());
  auto* drag = new QDrag(this);
  drag->setMimeData(mime);
  drag->exec(supportedActions & (Qt::MoveAction | Qt::CopyAction), Qt::MoveAction);
}

void StructureTree::dragEnterEvent(QDragEnterEvent* event)
{
  if (event->source() == this && event->mimeData()->hasFormat(QString::fromLatin1(kDragFormat))) {
    event->acceptProposedAction();
    return;
  }
  event->ignore();
}

bool StructureTree::OverExpandButton(QTreeWidgetItem* item, const QPoint& pos) const
{
  if (item == nullptr || item->childCount() == 0) return false;
  const QRect rect = visualItemRect(item);
  return pos.x() < rect.x() && pos.x() >= rect.x() - indentation();
}

void StructureTree::dragMoveEvent(QDragMoveEvent* event)
{
  if (event->source() != this) {
    event->ignore();
    return;
  }
  const QPoint pos = event->position().toPoint();
  QTreeWidgetItem* target = itemAt(pos);
  if (OverExpandButton(target, pos) && NowMs() - lastExpandMs_ > kDragExpandDelayMs)
    target->setExpanded(!target->isExpanded());
  const bool allowed = DragOver && DragOver(target, event->modifiers());
  if (allowed)
    event->acceptProposedAction();
  else
    event->ignore();
}

void StructureTree::dropEvent(QDropEvent* event)
{
  QTreeWidgetItem* target = itemAt(event->position().toPoint());
  if (event->source() != this || !DragOver || !DragOver(target, event->modifiers())) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::IgnoreAction);
  event->accept();
  if (Dropped) Dropped(target);
}

void StructureTree::mousePressEvent(QMouseEvent* event)
{
  pressedItem_ = itemAt(event->position().toPoint());
  // The right button selects the item it is pressed on (through the guard) before the popup.
  if (event->button() == Qt::RightButton) {
    if (pressedItem_ != nullptr && pressedItem_ != currentItem()) setCurrentItem(pressedItem_);
    event->accept();
    return;
  }
  QTreeWidget::mousePressEvent(event);
}

void StructureTree::contextMenuEvent(QContextMenuEvent* event)
{
  // The press has already put the item to the guard; a refused item gets no popup and no second
  // question. From the keyboard the popup belongs to the current item.
  QTreeWidgetItem* item =
      event->reason() == QContextMenuEvent::Keyboard ? currentItem() : itemAt(event->pos());
  if (item == nullptr || item != currentItem() || !PopupRequested) return;
  PopupRequested(item, event->globalPos());
}

} // namespace orvex
