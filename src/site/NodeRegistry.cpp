/*
 * Owns node records through unique_ptr, so their addresses stay fixed as records_ grows. It also
 * keeps a set of those addresses for Contains.
 */
#include "site/NodeRegistry.h"

namespace orvex {

void ClampVersion(TNode& node)
{
  // The upper bound is applied first. With FirstVersion 1, LastVersion 5 and Version 7 the result
  // is 5, and if FirstVersion exceeds LastVersion, FirstVersion wins.
  if (node.Version > node.LastVersion) node.Version = node.LastVersion;
  if (node.Version < node.FirstVersion) node.Version = node.FirstVersion;
}

TNode* NodeRegistry::NewNodeRecord(TNode fields)
{
  ClampVersion(fields);
  records_.push_back(std::make_unique<TNode>(std::move(fields)));
  TNode* record = records_.back().get();
  known_.insert(record);
  return record;
}

bool NodeRegistry::Contains(const TNode* node) const
{
  return node != nullptr && known_.count(node) != 0;
}

TNode* NodeRegistry::Find(int id, bool isNew) const
{
  for (const auto& record : records_)
    if (record->Id == id && record->IsNew == isNew) return record.get();
  return nullptr;
}

void NodeRegistry::Clear()
{
  known_.clear();
  records_.clear();
}

void NodeRegistry::Reserve(std::size_t count)
{
  records_.reserve(records_.size() + count);
  known_.reserve(known_.size() + count);
}

} // namespace orvex
