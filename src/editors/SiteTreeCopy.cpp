/*
 * Copies the main window's structure tree into a one-column, read-only tree. Each item stores its
 * node number and name in item data roles instead of linking back to the source. CopyFrom rebuilds
 * the whole copy from a SiteTreeSource and has to be called again whenever the source changes.
 * NodeId, NodeName, CurrentNode and ItemOfNode only read back what CopyFrom stored.
 */
#include "editors/SiteTreeCopy.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QTreeWidgetItemIterator>

namespace orvex {

namespace {

// Two roles above Qt::UserRole hold the node number and the name bytes. An item without a node has
// neither set.
constexpr int kIdRole = Qt::UserRole + 1;
constexpr int kNameRole = Qt::UserRole + 2;

} // namespace

SiteTreeCopy::SiteTreeCopy(QWidget* parent) : QTreeWidget(parent)
{
  setObjectName(QStringLiteral("tvSiteClone"));
  setHeaderHidden(true);
  setColumnCount(1);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setIndentation(19);
  // Long captions scroll instead of being cut short.
  header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  header()->setStretchLastSection(false);
}

void SiteTreeCopy::CopyFrom(const SiteTreeSource& source, bool selectCurrent)
{
  // Signals stay blocked for the whole rebuild, so clearing and setting the current item emit no
  // change that a dialog could take for the user's choice.
  const QSignalBlocker quiet(this);
  clear();
  // With no source tree, the copy stays empty.
  if (source.Tree == nullptr) return;
  const QTreeWidgetItem* sourceCurrent = source.Tree->currentItem();
  QTreeWidgetItem* current = nullptr;
  // The lambda is held in a std::function so it can call itself for each child. The recursion goes
  // as deep as the source tree does.
  std::function<void(const QTreeWidgetItem*, QTreeWidgetItem*)> copy =
      [&](const QTreeWidgetItem* from, QTreeWidgetItem* to) {
        to->setText(0, from->text(0));
        to->setIcon(0, from->icon(0));
        int id = 0;
        std::string name;
        if (source.Node && source.Node(from, id, name)) {
          to->setData(0, kIdRole, id);
          // The name is kept as raw bytes, so NodeName returns the server's bytes unchanged,
          // without any charset conversion.
          to->setData(0, kNameRole, QByteArray::fromStdString(name));
        }
        if (from == sourceCurrent) current = to;
        for (int i = 0; i < from->childCount(); ++i)
          copy(from->child(i), new QTreeWidgetItem(to));
        // Expansion is copied only after this item's children have been added.
        to->setExpanded(from->isExpanded());
      };
  for (int i = 0; i < source.Tree->topLevelItemCount(); ++i)
    copy(source.Tree->topLevelItem(i), new QTreeWidgetItem(this));
  // When the source had no current item, or selectCurrent is false, the copy ends with nothing
  // current.
  if (selectCurrent && current != nullptr) {
    setCurrentItem(current);
    current->setExpanded(true);
    scrollToItem(current);
  } else {
    setCurrentItem(nullptr);
  }
}

std::optional<int> SiteTreeCopy::NodeId(const QTreeWidgetItem* item)
{
  if (item == nullptr) return std::nullopt;
  const QVariant id = item->data(0, kIdRole);
  // Checking validity keeps "no node" apart from node number 0.
  if (!id.isValid()) return std::nullopt;
  return id.toInt();
}

std::string SiteTreeCopy::NodeName(const QTreeWidgetItem* item)
{
  if (item == nullptr) return {};
  // An item without a node gives an empty name.
  return item->data(0, kNameRole).toByteArray().toStdString();
}

std::optional<int> SiteTreeCopy::CurrentNode() const
{
  return NodeId(currentItem());
}

QTreeWidgetItem* SiteTreeCopy::ItemOfNode(int id)
{
  // A linear walk in tree order. When a node appears more than once, the first item wins.
  for (QTreeWidgetItemIterator it(this); *it != nullptr; ++it)
    if (NodeId(*it) == id) return *it;
  return nullptr;
}

} // namespace orvex
