#pragma once
// tvSiteClone: a read-only copy of the main window's structure tree in the image and link
// dialogs. Each copied item carries the number and name of its node (never a pointer to the
// window's records, which a structure load releases).

#include <QTreeWidget>
#include <functional>
#include <optional>
#include <string>

namespace orvex {

// What a copy is made from: the main window's tree, and the node each of its items stands for.
struct SiteTreeSource
{
  const QTreeWidget* Tree = nullptr;
  // The number and name (server bytes) of the item's node; false for an item without one.
  std::function<bool(const QTreeWidgetItem* item, int& id, std::string& name)> Node;
};

class SiteTreeCopy : public QTreeWidget
{
public:
  explicit SiteTreeCopy(QWidget* parent = nullptr);

  // Replaces the items with a copy of the source's (captions, icons, what is expanded). With
  // selectCurrent the copy of the source's current item is made current and expanded, without
  // counting as the user's choice (no signal).
  void CopyFrom(const SiteTreeSource& source, bool selectCurrent);
  // The node of an item; nothing for an item without one.
  static std::optional<int> NodeId(const QTreeWidgetItem* item);
  static std::string NodeName(const QTreeWidgetItem* item);
  // The node of the current item; nothing when none.
  std::optional<int> CurrentNode() const;
  // The first item (in tree order) of a node; null when the copy has none.
  QTreeWidgetItem* ItemOfNode(int id);
};

} // namespace orvex
