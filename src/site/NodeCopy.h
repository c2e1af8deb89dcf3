#pragma once
// Copying a node, alone or with its whole subtree, under another node (a Ctrl-drop in the tree):
// each copy is stored at once as a new node and takes the source's contents by version, its tags
// with their groups (running for the copy's publication period) and its rights. Files and domain
// grants are not copied.

#include <QString>
#include <functional>
#include <set>
#include <string>

class QTreeWidgetItem;

namespace orvex {

class SiteContext;
struct TNode;

// The tree as the copy sees it; the main window fills these in.
struct NodeCopyTree
{
  // The record an item carries (null when none).
  std::function<TNode*(QTreeWidgetItem* item)> Record;
  // A child item under parent for a stored record, which the registry takes over; captioned and
  // given its icon as every item. Answers the new item.
  std::function<QTreeWidgetItem*(QTreeWidgetItem* parent, const TNode& record)> AddChild;
};

class NodeCopy
{
public:
  NodeCopy(SiteContext& site, NodeCopyTree tree);

  // The statements of a copy from node from to node to (texts are server bytes).
  static std::string ContentsSql(int from);
  static std::string TagsSql(int from);
  static std::string UsageSql(int from, const std::string& tag);
  static std::string RightsSql(int from);

  // The copy of source under target, with its subtree when withChildren: each copy is stored
  // before its children are copied. Unsaved edits are first put to the edit guard (a refusal
  // copies nothing). Each source node is copied once. Answers the top copy's item, or null when
  // it could not be stored; a copy that cannot be stored ends the copying with a message.
  QTreeWidgetItem* CopyNodeTree(QTreeWidgetItem* source, QTreeWidgetItem* target,
                                bool withChildren);
  // One node: source's copy under target; its item, or null when it could not be stored.
  QTreeWidgetItem* CopyNode(QTreeWidgetItem* source, QTreeWidgetItem* target);

private:
  QTreeWidgetItem* CopyBranch(QTreeWidgetItem* source, QTreeWidgetItem* target, bool withChildren);
  // Stores a new record; false (with the message shown) when the server did not take it.
  bool Store(TNode& copy);
  void CopyContents(int from, int to);
  void CopyTags(int from, const TNode& copy);
  void CopyRights(int from, int to);
  void Report(const QString& message);
  // A request failed: message, a line break and the engine's LastError.
  void Failed(const QString& message);
  QString Text(const std::string& bytes) const;
  QString LastError() const;

  SiteContext& site_;
  NodeCopyTree tree_;
  std::set<const TNode*> copied_;
  bool stopped_ = false;
};

} // namespace orvex
