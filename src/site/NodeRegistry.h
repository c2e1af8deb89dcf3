#pragma once
// The node records of the open tree. Every record made by NewNodeRecord is owned here until the
// registry is emptied (before the tree is rebuilt and when the site closes); tree items only point
// into it, and CheckNodeRecord asks it whether a pointer still names a live record.

#include "site/TNode.h"

#include <cstddef>
#include <memory>
#include <unordered_set>
#include <vector>

namespace orvex {

// FirstVersion <= Version <= LastVersion as far as the bounds allow: Version is first lowered to
// LastVersion, then raised to FirstVersion.
void ClampVersion(TNode& node);

class NodeRegistry
{
public:
  NodeRegistry() = default;
  NodeRegistry(const NodeRegistry&) = delete;
  NodeRegistry& operator=(const NodeRegistry&) = delete;

  // Registers a record with these field values (version clamp applied) and returns it.
  TNode* NewNodeRecord(TNode fields);
  // Whether node is a record of this registry that has not been released.
  bool Contains(const TNode* node) const;
  // The first record with this number and newness (the one node not yet stored has number 0);
  // null when there is none.
  TNode* Find(int id, bool isNew) const;
  // Releases every record.
  void Clear();
  // Number of live records.
  std::size_t Count() const { return records_.size(); }
  // Makes room for count more records (a structure load knows its row count).
  void Reserve(std::size_t count);

private:
  std::vector<std::unique_ptr<TNode>> records_;
  std::unordered_set<const TNode*> known_;
};

} // namespace orvex
