/*
 * Builds the SQL text of the membership and group maintenance tabs as strings; nothing is run
 * here. Signer sets the filter: a superuser's statements are unfiltered, and a restricted signer's
 * are bounded by gr_ownedbyuser. The group ids that UserGroupsSql returns are passed back to
 * OtherGroupsSql and JoinAllSourceSql, which leave them out through a NOT IN list. Every typed
 * value and id goes through Q.
 */
#include "admin/GroupsLogic.h"

#include "admin/UsersLogic.h"
#include "site/SiteValues.h"

namespace orvex {

namespace {

std::string Q(std::string_view value)
{
  return SqlQuoted(value);
}

// An empty owner marks a common group. The parentheses keep the OR apart from the AND that
// OtherGroupsSql appends.
std::string OwnedOrCommon(const Signer& signer)
{
  return "(gr_ownedbyuser=" + Q(signer.UserName) + " OR gr_ownedbyuser='')";
}

} // namespace

std::string GroupsLogic::UserGroupsSql(std::string_view user)
{
  return "SELECT * FROM usergroups, groups WHERE ug_user=" + Q(user) +
         " AND ug_group=gr_id order by gr_name";
}

std::string GroupsLogic::IdList(const std::vector<std::string>& ids)
{
  std::string list;
  for (const std::string& id : ids) {
    // The comma goes before every id except the first, so an empty vector gives an empty string.
    if (!list.empty()) list += ",";
    list += Q(id);
  }
  return list;
}

std::string GroupsLogic::OtherGroupsSql(const Signer& signer,
                                        const std::vector<std::string>& userGroups)
{
  // This branch exists because an empty NOT IN () list is not valid SQL, so the exclusion is left
  // out instead.
  if (userGroups.empty())
    return signer.Superuser
               ? "SELECT * FROM groups  ORDER BY gr_name"
               : "SELECT * FROM groups  WHERE  " + OwnedOrCommon(signer) + " ORDER BY gr_name";
  const std::string notIn = "gr_id NOT IN (" + IdList(userGroups) + ")";
  return signer.Superuser ? "SELECT * FROM groups WHERE " + notIn + " ORDER BY gr_name"
                          : "SELECT * FROM groups WHERE " + OwnedOrCommon(signer) + " AND " +
                                notIn + " ORDER BY gr_name";
}

std::string GroupsLogic::JoinAllSourceSql(const Signer& signer,
                                          const std::vector<std::string>& userGroups)
{
  // A restricted signer may not join users to groups owned by others (administrative ones
  // among them): "<<" offers what "<" offers.
  if (!signer.Superuser) return OtherGroupsSql(signer, userGroups);
  // A superuser with no groups yet gets every group.
  if (userGroups.empty()) return "SELECT * FROM groups ORDER BY gr_name";
  return "SELECT * FROM groups WHERE gr_id NOT IN (" + IdList(userGroups) + ") ORDER BY gr_name";
}

std::string GroupsLogic::JoinSql(std::string_view user, std::string_view groupId)
{
  // The values have no column names, so they go in the table's column order: the user, then the
  // group id.
  return "INSERT INTO usergroups VALUES(" + Q(user) + "," + Q(groupId) + ")";
}

std::string GroupsLogic::LeaveSql(std::string_view user, std::string_view groupId)
{
  return "DELETE FROM usergroups WHERE ug_user=" + Q(user) + " and ug_group=" + Q(groupId);
}

std::string GroupsLogic::LeaveAllSql(std::string_view user)
{
  // Removes every membership of the user and leaves the groups themselves in place.
  return "DELETE FROM usergroups WHERE ug_user=" + Q(user);
}

std::string GroupsLogic::MembersSql(std::string_view groupId)
{
  return "SELECT ug_user, name FROM usergroups, user WHERE ug_group = " + Q(groupId) +
         "AND ug_user=username ORDER BY name";
}

std::string GroupsLogic::GroupListSql(const Signer& signer)
{
  if (signer.Superuser) return "SELECT * FROM groups ORDER BY gr_name";
  // Unlike OtherGroupsSql, a restricted signer here gets only the groups they own, not the common
  // ones with an empty owner.
  return "SELECT * FROM groups WHERE gr_ownedbyuser=" + Q(signer.UserName) + " ORDER BY gr_name";
}

std::string GroupsLogic::GroupSql(std::string_view groupId)
{
  return "SELECT * FROM groups WHERE gr_id=" + Q(groupId);
}

std::string GroupsLogic::SaveSql(const GroupForm& form, const Signer& signer)
{
  // The name is trimmed for both the UPDATE and the INSERT; the description is stored untrimmed.
  const std::string name = Q(TrimBlanks(form.Name));
  const std::string administrative = SqlFlag(form.Administrative);
  // The update finds the group by SelectedId and leaves gr_id and gr_ownedbyuser as they were.
  if (form.Existing)
    return "UPDATE groups SET gr_name=" + name + ",gr_description=" + Q(form.Description) +
           ",gr_administrative=" + administrative + "  WHERE gr_id=" + Q(form.SelectedId);
  // The id is trimmed. The owner is the signer's name, or an empty string when the superuser
  // creates the group, which makes the group common.
  return "INSERT INTO groups (gr_id, gr_name, gr_description, gr_administrative, gr_ownedbyuser) "
         "VALUES(" +
         Q(TrimBlanks(form.Id)) + "," + name + "," + Q(form.Description) + "," + administrative +
         "," + Q(signer.Superuser ? std::string() : signer.UserName) + ")";
}

std::string GroupsLogic::GroupMembersSql(std::string_view groupId)
{
  return "SELECT * FROM usergroups WHERE ug_group=" + Q(groupId);
}

std::string GroupsLogic::DeleteRightsSql(std::string_view groupId)
{
  return "DELETE FROM rights WHERE r_group=" + Q(groupId);
}

std::string GroupsLogic::DeleteGroupSql(std::string_view groupId)
{
  return "DELETE FROM groups WHERE gr_id=" + Q(groupId);
}

} // namespace orvex
