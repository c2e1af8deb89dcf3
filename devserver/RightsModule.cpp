/*
 * Answers get_group_rights. It parses the node number, walks up the nodes table to collect the
 * node and its ancestors, reads all groups and every rights row defined on that chain, and keeps
 * for each group the row from the nearest node. The reply is a plain result document with one row
 * per group, in group-name order. The lock taken from site_.Database.Lock() is held for all the
 * reads.
 */
#include "devserver/RightsModule.h"

#include "devserver/Latin9.h"
#include "devserver/ResultDocument.h"
#include "devserver/SiteDatabase.h"

#include <charconv>
#include <map>
#include <set>

namespace orvex::devserver {

void RightsModule::Handle(const ModuleRequest& request, ModuleReply& reply)
{
  if (request.Action != "get_group_rights") {
    reply.Refuse(kRefused, Latin9("Tuntematon toiminto: rights/") + request.Action);
    return;
  }
  const std::string nodeText = request.Param("node");
  long long node = 0;
  // from_chars must consume the whole text, so "", " 5", "5a" and "+5" are refused, while a
  // leading '-' is accepted.
  const auto [ptr, ec] = std::from_chars(nodeText.data(), nodeText.data() + nodeText.size(), node);
  if (nodeText.empty() || ec != std::errc() || ptr != nodeText.data() + nodeText.size()) {
    reply.Refuse(kRefused, Latin9("Kohdan numero puuttuu tai ei ole luku."));
    return;
  }

  auto lock = site_.Database.Lock();
  std::string error;
  // The node and its ancestors, nearest first, with their names. A broken chain (a missing
  // parent, or a loop) ends the walk.
  std::vector<std::pair<std::string, std::string>> chain; // id, name
  std::set<std::string> seen;
  std::string current = std::to_string(node);
  // insert fails for an id already visited, which ends a loop such as 3 to 5 to 3 once both nodes
  // are in the chain.
  while (seen.insert(current).second) {
    SqlResult result;
    if (!site_.Database.Run("SELECT no_id, no_name, no_parent FROM nodes WHERE no_id = ?", result,
                            error, {current})) {
      reply.Refuse(kSqlError, "java.sql.SQLException: " + error);
      return;
    }
    // An unknown node leaves the chain empty; every group is then still listed, with node "0".
    if (result.Rows.empty()) break;
    const SqlRow& row = result.Rows.front();
    chain.emplace_back(row[0].value_or(""), row[1].value_or(""));
    // A NULL parent marks the top of the tree.
    if (!row[2]) break;
    current = *row[2];
  }

  SqlResult groups;
  if (!site_.Database.Run("SELECT gr_name, gr_id FROM groups ORDER BY gr_name", groups, error)) {
    reply.Refuse(kSqlError, "java.sql.SQLException: " + error);
    return;
  }
  SqlResult defined;
  std::string list;
  // The chain ids are joined into an IN list, so chain 7, 3, 1 gives "7,3,1"; with an empty chain
  // the query is skipped and defined stays empty.
  for (const auto& link : chain)
    list += (list.empty() ? "" : ",") + link.first;
  if (!list.empty() &&
      !site_.Database.Run("SELECT r_node, r_group, r_right FROM rights WHERE r_node IN (" + list +
                              ")",
                          defined, error)) {
    reply.Refuse(kSqlError, "java.sql.SQLException: " + error);
    return;
  }
  // group -> (position in the chain, rights)
  std::map<std::string, std::pair<std::size_t, SqlValue>> nearest;
  for (const SqlRow& row : defined.Rows) {
    std::size_t position = 0;
    // position is the row's index in the chain, nearest first, so a smaller position means a
    // nearer node.
    while (position < chain.size() && chain[position].first != row[0].value_or(""))
      ++position;
    const std::string group = row[1].value_or("");
    const auto it = nearest.find(group);
    // For each group the smallest position wins: asked for node 7, rights on node 3 (position 1)
    // beat those on node 1 (position 2). Because the test is strict, the first row read wins on a
    // tie.
    if (it == nearest.end() || position < it->second.first) nearest[group] = {position, row[2]};
  }

  SqlResult answer;
  for (const char* name : {"groupname", "groupid", "node", "nodename", "rights"}) {
    SqlColumn column;
    column.Name = name;
    answer.Columns.push_back(column);
  }
  for (const SqlRow& group : groups.Rows) {
    const std::string id = group[1].value_or("");
    const auto it = nearest.find(id);
    if (it == nearest.end()) {
      // A group with no rights anywhere on the chain gets node "0" and empty node name and rights.
      answer.Rows.push_back({group[0], id, std::string("0"), std::string(), std::string()});
    } else {
      const auto& link = chain[it->second.first];
      // A NULL rights value is passed on as NULL, so the plain document leaves that field out.
      answer.Rows.push_back({group[0], id, link.first, link.second, it->second.second});
    }
  }
  reply.Xml(ResultDocument::Plain(answer));
}

} // namespace orvex::devserver
