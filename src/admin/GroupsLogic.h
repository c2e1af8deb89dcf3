#pragma once
// The statements of the users window's membership and group maintenance tabs, without widgets.
// Texts are the server's bytes; every typed value and id is written between single quotes with its
// quotes doubled (SqlQuoted).

#include <string>
#include <string_view>
#include <vector>

namespace orvex {

struct Signer;

// The group box as a save reads it (server bytes, untrimmed; the description's lines joined by
// CR LF).
struct GroupForm
{
  std::string Id;
  std::string Name;
  std::string Description;
  bool Administrative = false;
  bool Existing = false;  // an existing group is loaded (not a new one being entered)
  std::string SelectedId; // the id of the list entry the box belongs to
};

class GroupsLogic
{
public:
  // --- Membership -----------------------------------------------------------------------------
  // The groups the user belongs to (their ids are ug_group).
  static std::string UserGroupsSql(std::string_view user);
  // The ids as the NOT IN list writes them: '{id1}','{id2}',...
  static std::string IdList(const std::vector<std::string>& ids);
  // The groups the user is not in that the signer may offer: a restricted signer sees only the
  // groups they own and the common ones.
  static std::string OtherGroupsSql(const Signer& signer,
                                    const std::vector<std::string>& userGroups);
  // The groups "<<" joins the user to: every missing group for the superuser; for a restricted
  // signer only the ones they may offer, as "<" does.
  static std::string JoinAllSourceSql(const Signer& signer,
                                      const std::vector<std::string>& userGroups);
  static std::string JoinSql(std::string_view user, std::string_view groupId);
  static std::string LeaveSql(std::string_view user, std::string_view groupId);
  static std::string LeaveAllSql(std::string_view user);
  // The members of a group with their names.
  static std::string MembersSql(std::string_view groupId);

  // --- Group maintenance ----------------------------------------------------------------------
  // The groups the signer maintains: all for the superuser, their own for a restricted signer.
  static std::string GroupListSql(const Signer& signer);
  static std::string GroupSql(std::string_view groupId);
  // The UPDATE of an existing group or the INSERT of a new one (owned by a restricted signer,
  // unowned when the superuser creates it). The id and name are trimmed.
  static std::string SaveSql(const GroupForm& form, const Signer& signer);
  // The membership check before a deletion, then the deletions in their order.
  static std::string GroupMembersSql(std::string_view groupId);
  static std::string DeleteRightsSql(std::string_view groupId);
  static std::string DeleteGroupSql(std::string_view groupId);
};

} // namespace orvex
