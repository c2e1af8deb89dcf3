#include "site/TreeBuilder.h"

#include "site/NodeRegistry.h"

#include <utility>

namespace orvex {

TreeBuilder::TreeBuilder(const std::vector<NodeRowRecord>& rows)
    : rows_(rows),
      used_(rows.size(), false)
{
  children_.reserve(rows.size());
  for (std::uint32_t i = 0; i < rows.size(); ++i)
    if (rows[i].Linked) children_[rows[i].Node.Parent].push_back(i);
}

std::string TreeBuilder::AddSubtree(int parentId, int parentItem, NodeRegistry& registry,
                                    std::vector<TreeItem>& items)
{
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
  pushChildren(parentId, parentItem);
  while (!stack.empty()) {
    const auto [row, under] = stack.back();
    stack.pop_back();
    if (used_[row]) continue;
    used_[row] = true;
    const NodeRowRecord& record = rows_[row];
    if (!record.Error.empty()) return record.Error;
    items.push_back({registry.NewNodeRecord(record.Node), under});
    pushChildren(record.Node.Id, static_cast<int>(items.size()) - 1);
  }
  return {};
}

} // namespace orvex
