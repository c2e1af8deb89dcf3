#pragma once
// The structure tree tvSite: read-only captions, one node record per item, indent 19. A change of
// the current item is first put to the window's selection guard (which may save or keep pending
// edits, or refuse); drags move only within the tree and the window decides every drop.

#include <QTreeWidget>
#include <functional>

class QTimer;

namespace orvex {

struct TNode;

class StructureTree : public QTreeWidget
{
public:
  explicit StructureTree(QWidget* parent = nullptr);

  // The record an item carries (null when none).
  static TNode* Record(const QTreeWidgetItem* item);
  static void SetRecord(QTreeWidgetItem* item, TNode* node);
  // Whether item lies inside root's subtree (root itself excluded).
  static bool IsInside(const QTreeWidgetItem* item, const QTreeWidgetItem* root);
  // Items in tree order (depth first, as shown when everything is expanded).
  std::vector<QTreeWidgetItem*> ItemsInOrder() const;

  // The current item changed (not while the guard is suspended).
  std::function<void(QTreeWidgetItem* current)> CurrentChanged;
  // Asked before the current item becomes item; false keeps the old one.
  std::function<bool(QTreeWidgetItem* item)> Changing;
  // Whether the selected item may be dropped onto target (target null: over no item), with the
  // keyboard modifiers of the drag.
  std::function<bool(QTreeWidgetItem* target, Qt::KeyboardModifiers modifiers)> DragOver;
  // A drop of the selected item onto target.
  std::function<void(QTreeWidgetItem* target)> Dropped;
  // The right mouse button on an item, at a global position (the item is already selected).
  std::function<void(QTreeWidgetItem* item, const QPoint& globalPos)> PopupRequested;

  // Bypasses Changing while the program itself moves or removes items.
  void SetGuardSuspended(bool suspended) { guardSuspended_ = suspended; }
  bool GuardSuspended() const { return guardSuspended_; }
  // Runs the change guard for item (what a click would do); true when the change is allowed.
  bool AllowChange(QTreeWidgetItem* item);

  // Milliseconds a drag must rest on an expand button after the last expand or collapse before
  // it toggles that item.
  static constexpr int kDragExpandDelayMs = 20 * 50;

protected:
  void startDrag(Qt::DropActions supportedActions) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

private:
  bool OverExpandButton(QTreeWidgetItem* item, const QPoint& pos) const;

  bool guardSuspended_ = false;
  // The item under the last mouse press (a drag starts from it).
  QTreeWidgetItem* pressedItem_ = nullptr;
  qint64 lastExpandMs_ = 0;
};

} // namespace orvex
