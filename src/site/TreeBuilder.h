#pragma once
// Builds the structure of one language from its rows: the rows are indexed by parent once, in the
// answer's order ("ORDER BY no_order, no_name"), and the tree is walked depth first, so building
// is linear in the number of rows. Rows whose parent is not reached never appear, and every row
// appears at most once even when the table holds duplicate numbers or cycles.

#include "site/NodeRow.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace orvex {

class NodeRegistry;

// One tree item in depth-first order: its record and the position of its parent item in the same
// list (-1 for the top item).
struct TreeItem
{
  TNode* Node = nullptr;
  int Parent = -1;
};

class TreeBuilder
{
public:
  // Indexes rows by parent; rows must outlive the builder. A row's record is moved into the
  // registry when its item is made (each row is used at most once).
  explicit TreeBuilder(std::vector<NodeRowRecord>& rows);

  // Appends to items, depth first, a registered record for every row below parentId, hanging the
  // first level under items[parentItem]. Stops at the first row whose values did not convert and
  // returns its error (the items added so far stay); empty when all went in.
  std::string AddSubtree(int parentId, int parentItem, NodeRegistry& registry,
                         std::vector<TreeItem>& items);

private:
  std::vector<NodeRowRecord>& rows_;
  // Compact copies of what the walk needs, so that it does not wander through the records.
  std::vector<int> ids_;
  std::vector<bool> failed_;
  std::vector<bool> used_;
  std::unordered_map<int, std::vector<std::uint32_t>> children_;
};

} // namespace orvex
