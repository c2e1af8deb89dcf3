#pragma once
// The rights of the groups on a node without the rights tab's widgets: the rights pattern, the
// state of a group's entry, the rules of the six boxes and the statements the tab sends. Texts
// are the server's bytes.

#include <string>
#include <string_view>

namespace orvex {

class TSiteManager;

// The bits of r_right.
enum RightBits
{
  RightRead = 1,   // "Luku"
  RightWrite = 2,  // "Kirjoitus"
  RightModify = 4, // "Muutos"
  RightDelete = 8, // "Poisto"
};

// "L", "K", "M", "P" or "-" for the bits 1, 2, 4 and 8: 5 -> "L-M-".
std::string RightsPattern(int rights);

// One group's entry of the rights list.
struct RightsEntry
{
  enum class State
  {
    NotDefined,  // no node above defines the group's rights
    DefinedHere, // the node has its own row for the group
    Inherited,   // the rights in force are defined at an ancestor
  };
  State EntryState = State::NotDefined;
  std::string GroupName;
  std::string GroupId;
  // The name of the node where the rights are defined (empty when not defined).
  std::string DefinedAt;
  int Rights = 0;

  // A row of the group-rights answer for node: its node column 0 is not defined, node itself is
  // defined here, any other node inherited.
  static RightsEntry FromRow(std::string_view groupName, std::string_view groupId,
                             std::string_view definingNode, std::string_view definingName,
                             std::string_view rights, int node);
  // The first column: the pattern, "@" in front when inherited; empty when not defined.
  std::string FirstColumn() const;
};

// The six boxes of the rights being edited.
struct RightsBoxes
{
  bool All = false;
  bool Read = false;
  bool Write = false;
  bool Modify = false;
  bool Delete = false;
  bool None = false;

  // The boxes of a stored value: "Ei mitään" exactly for 0, "Kaikki" exactly when all four bits.
  static RightsBoxes FromValue(int rights);
  // The value the four right boxes make.
  int Value() const;
  // The user set "Kaikki" to on: the four right boxes follow it and "Ei mitään" is cleared.
  void AllClicked(bool on);
  // The user changed "Ei mitään": "Kaikki" and the four right boxes are cleared.
  void NoneClicked(bool on);
};

class RightsLogic
{
public:
  // What an update of an entry sends.
  enum class Write
  {
    Insert, // the entry had no row of its own
    Update, // its row takes the value
    Delete, // its row goes: the node inherits again
  };
  // The entry has a row of its own (own), the boxes make value, "Ei mitään" is checked (none).
  static Write ChooseWrite(bool own, int value, bool none);
  static std::string InsertSql(int node, std::string_view group, int value);
  static std::string UpdateSql(int node, std::string_view group, int value);
  static std::string DeleteSql(int node, std::string_view group);
  // The node's own row for the group, with the node's name.
  static std::string DefinedHereSql(int node, std::string_view group);
  // The names of the group's members.
  static std::string GroupUsersSql(std::string_view group);
  // The children of a node.
  static std::string ChildrenSql(int node);
  // Removes the group's own rows from every node below node, each child's before those of its
  // own children; each node is visited once, so a loop in no_parent ends. False at the first
  // request that fails (the engine's LastError tells why).
  static bool ClearGroupRightsBelow(TSiteManager& engine, int node, const std::string& group);
};

} // namespace orvex
