/*
 * Turns a node's group rights into display text and box states, and builds the SQL statements the
 * rights tab sends. RightsEntry::FromRow classifies a row of the group-rights answer by comparing
 * its defining node with the node being shown, and FirstColumn renders it with RightsPattern.
 * RightsBoxes converts between the r_right bit value and the six boxes. ChooseWrite picks insert,
 * update or delete from whether the node has its own row. ClearGroupRightsBelow walks the
 * no_parent tree depth first through the engine, deleting the group's rows at each descendant.
 */
#include "site/RightsLogic.h"

#include "protocol/TSiteManager.h"
#include "protocol/TSiteResultSet.h"
#include "site/SiteValues.h"

#include <memory>
#include <set>
#include <vector>

namespace orvex {

// Each of the four low bits puts its letter at its own position and higher bits are ignored, so 13
// (1 + 4 + 8) gives "L-MP".
std::string RightsPattern(int rights)
{
  std::string pattern = "----";
  const char letters[] = {'L', 'K', 'M', 'P'};
  for (int bit = 0; bit < 4; ++bit)
    if (rights & (1 << bit)) pattern[static_cast<std::size_t>(bit)] = letters[bit];
  return pattern;
}

RightsEntry RightsEntry::FromRow(std::string_view groupName, std::string_view groupId,
                                 std::string_view definingNode, std::string_view definingName,
                                 std::string_view rights, int node)
{
  RightsEntry entry;
  entry.GroupName = groupName;
  entry.GroupId = groupId;
  // A missing or unreadable node column counts as 0, which returns the entry as NotDefined with
  // Rights 0 and an empty DefinedAt.
  const int at = ReadInteger(definingNode).value_or(0);
  if (at == 0) return entry;
  entry.EntryState = at == node ? State::DefinedHere : State::Inherited;
  entry.DefinedAt = definingName;
  entry.Rights = ReadInteger(rights).value_or(0);
  return entry;
}

std::string RightsEntry::FirstColumn() const
{
  switch (EntryState) {
  case State::NotDefined:
    return {};
  case State::DefinedHere:
    return RightsPattern(Rights);
  case State::Inherited:
    return "@" + RightsPattern(Rights);
  }
  // Reached only if EntryState holds a value outside the three enumerators.
  return {};
}

RightsBoxes RightsBoxes::FromValue(int rights)
{
  RightsBoxes boxes;
  boxes.None = rights == 0;
  boxes.Read = (rights & RightRead) != 0;
  boxes.Write = (rights & RightWrite) != 0;
  boxes.Modify = (rights & RightModify) != 0;
  boxes.Delete = (rights & RightDelete) != 0;
  // None needs the value to be exactly 0, but the right boxes look only at the four bits, so 16
  // sets no box at all.
  boxes.All = boxes.Read && boxes.Write && boxes.Modify && boxes.Delete;
  return boxes;
}

int RightsBoxes::Value() const
{
  // Each box adds a distinct bit, so the sum equals a bitwise OR: Read and Modify give 1 + 4 = 5.
  // All and None add nothing.
  return (Read ? RightRead : 0) + (Write ? RightWrite : 0) + (Modify ? RightModify : 0) +
         (Delete ? RightDelete : 0);
}

void RightsBoxes::AllClicked(bool on)
{
  All = Read = Write = Modify = Delete = on;
  // None is cleared whichever way All went, so both summary boxes are never left on after a click
  // on All.
  None = false;
}

void RightsBoxes::NoneClicked(bool on)
{
  None = on;
  // Turning None off also clears the others, so all six boxes end up off and the value is 0.
  All = Read = Write = Modify = Delete = false;
}

RightsLogic::Write RightsLogic::ChooseWrite(bool own, int value, bool none)
{
  // Without an own row the result is always an insert, even for 0. With one, value 0 and None
  // unchecked deletes the row, while None checked keeps the row at 0: own, 0, none gives Update
  // with 0.
  if (!own) return Write::Insert;
  return value != 0 || none ? Write::Update : Write::Delete;
}

std::string RightsLogic::InsertSql(int node, std::string_view group, int value)
{
  return "INSERT INTO rights VALUES(" + std::to_string(node) + "," + SqlQuoted(group) + "," +
         std::to_string(value) + ")";
}

std::string RightsLogic::UpdateSql(int node, std::string_view group, int value)
{
  return "UPDATE rights SET r_right = " + std::to_string(value) +
         " WHERE r_node = " + std::to_string(node) + " AND r_group = " + SqlQuoted(group);
}

std::string RightsLogic::DeleteSql(int node, std::string_view group)
{
  return "DELETE FROM rights WHERE r_node = " + std::to_string(node) +
         " AND r_group = " + SqlQuoted(group);
}

std::string RightsLogic::DefinedHereSql(int node, std::string_view group)
{
  return "SELECT r.*, n.no_name FROM rights r, nodes n WHERE r_node =" + std::to_string(node) +
         " AND r_group = " + SqlQuoted(group) + " AND r_node = no_id";
}

std::string RightsLogic::GroupUsersSql(std::string_view group)
{
  return "SELECT name FROM user, usergroups WHERE ug_group = " + SqlQuoted(group) +
         " AND ug_user = username ORDER BY name";
}

std::string RightsLogic::ChildrenSql(int node)
{
  return "SELECT * FROM nodes WHERE no_parent = " + std::to_string(node) + " ORDER BY no_id";
}

namespace {

// Child ids are read out of the result set before any further request goes through the engine.
// Rows whose no_id does not read as an integer are skipped. Each child's rows are deleted before
// its subtree is walked. visited is shared by the whole walk, so a repeated id is handled only
// once.
bool ClearBelow(TSiteManager& engine, int node, const std::string& group, std::set<int>& visited)
{
  std::unique_ptr<TSiteResultSet> result;
  if (!engine.Select(RightsLogic::ChildrenSql(node), result)) return false;
  std::vector<int> children;
  while (result->Next())
    if (const auto child = ReadInteger(result->FieldValue("no_id"))) children.push_back(*child);
  for (const int child : children) {
    if (!visited.insert(child).second) continue;
    int count = 0;
    if (!engine.ExecuteUpdate(RightsLogic::DeleteSql(child, group), count)) return false;
    if (!ClearBelow(engine, child, group, visited)) return false;
  }
  return true;
}

} // namespace

bool RightsLogic::ClearGroupRightsBelow(TSiteManager& engine, int node, const std::string& group)
{
  // The node itself keeps its rows: a loop leading back to it must not clear them.
  std::set<int> visited{node};
  return ClearBelow(engine, node, group, visited);
}

} // namespace orvex
