#include "site/TreeBuilder.h"

#include "site/NodeRegistry.h"

#include <utility>

namespace orvex {

TreeBuilder::TreeBuilder(std::vector<NodeRowRecord>& rows)
    : rows_(rows),
      ids_(rows.size()),
      failed_(rows.size()),
      used_(rows.size(), false)
{
  children_.reserve(rows.size());
  for (std::uint32_t i = 0; i < rows.size(); ++i) {
    ids_[i] = rows[i].Node.Id;
    failed_[i] = !rows[i].Error.empty();
    if (rows[i].Linked) children_[rows[i].Node.Parent].push_back(i);
  }
}

std::string TreeBuilder::AddSubtree(int parentId, int parentItem, NodeRegistry& registry,
                                    std::vector<TreeItem>& items)
{
  // The walk decides the items and their order; the records are moved afterwards in the rows'
  // own order, which keeps a large language's load from jumping about in memory.
  std::vector<int> itemOfRow;
  // Pending rows with the item they hang under; children are pushed in reverse so that they are
  // taken in the answer's order.
  std::vector<std::pair<std::uint32_t, int>> stack;
  const auto pushChildren = [&](int id, int item) {
    const auto found = children_.find(id);
    if (found == children_.end()) return;
    const auto& list = found->second;
    for (auto it = list.rbegin(); it != list.rend(); ++it)
      if (!used_[*it]) stack.emplace_back(*it, item);
  };
  std::string error;
  pushChildren(parentId, parentItem);
  while (!stack.empty()) {
    const auto [row, under] = stack.back();
    stack.pop_back();
    if (used_[row]) continue;
    used_[row] = true;
    if (failed_[row]) {
      error = rows_[row].Error;
      break;
    }
    if (itemOfRow.empty()) itemOfRow.assign(rows_.size(), -1);
    items.push_back({nullptr, under});
    const int item = static_cast<int>(items.size()) - 1;
    itemOfRow[row] = item;
    pushChildren(ids_[row], item);
  }
  for (std::size_t row = 0; row < itemOfRow.size(); ++row)
    if (itemOfRow[row] >= 0)
      items[static_cast<std::size_t>(itemOfRow[row])].Node =
          registry.NewNodeRecord(std::move(rows_[row].Node));
  return error;
}

} // namespace orvex
