/*
 * Holds the rules of the domain grants tab, apart from its widgets. ApplyClick keeps a set of
 * grants consistent after a click, and FromRow reads a nodedomains row into DomainGrants.
 * UpdateSql writes the grants back twice: as one column per grant and as the Mask bit sum in
 * nd_rights. The Grant enum and the Columns array share one order, so On[i], bit 1 << i and
 * Columns[i] all name the same grant. Each statement quotes the user with SqlQuoted and writes the
 * node as a decimal number.
 */
#include "admin/DomainGrantsLogic.h"

#include "protocol/TSiteResultSet.h"
#include "site/SiteValues.h"

namespace orvex {

// grants arrives by value, so the caller's set is unchanged; the adjusted copy is returned.
DomainGrants DomainGrantsLogic::ApplyClick(DomainGrants grants, DomainGrants::Grant clicked)
{
  auto& on = grants.On;
  switch (clicked) {
  case DomainGrants::Publish:
    // This runs only when Publish has just been cleared. If Insert was on, both Insert and Delete
    // end up off.
    if (!on[DomainGrants::Publish]) on[DomainGrants::Insert] = on[DomainGrants::Delete] = false;
    break;
  case DomainGrants::Insert:
  case DomainGrants::Delete:
    // The enum values are the indices into On, so clicked selects its own box.
    if (on[clicked]) on[DomainGrants::Publish] = true;
    break;
  case DomainGrants::Content:
    if (!on[DomainGrants::Content]) on[DomainGrants::OnlyNew] = false;
    break;
  case DomainGrants::OnlyNew:
    if (on[DomainGrants::OnlyNew]) on[DomainGrants::Content] = true;
    break;
  // Files, Tags, Privileges and Templates are tied to no other box.
  default:
    break;
  }
  return grants;
}

int DomainGrantsLogic::Mask(const DomainGrants& grants)
{
  int mask = 0;
  for (int i = 0; i < DomainGrants::Count; ++i)
    if (grants.On[static_cast<std::size_t>(i)]) mask |= 1 << i;
  return mask;
}

DomainGrants DomainGrantsLogic::FromRow(const TSiteResultSet& row)
{
  DomainGrants grants;
  for (std::size_t i = 0; i < Columns.size(); ++i)
    grants.On[i] = ReadFlag(row.FieldValue(Columns[i]));
  return grants;
}

std::string DomainGrantsLogic::DomainsSql(std::string_view user)
{
  return "SELECT no_id, no_name FROM nodes, nodedomains WHERE nd_username=" + SqlQuoted(user) +
         " AND no_id=nd_node";
}

std::string DomainGrantsLogic::GrantsSql(std::string_view user, int node)
{
  return "SELECT * FROM nodedomains WHERE nd_username=" + SqlQuoted(user) +
         " AND nd_node=" + std::to_string(node);
}

std::string DomainGrantsLogic::UpdateSql(std::string_view user, int node,
                                         const DomainGrants& grants)
{
  std::string sql = "UPDATE nodedomains SET ";
  for (std::size_t i = 0; i < Columns.size(); ++i)
    sql += std::string(Columns[i]) + "=" + SqlFlag(grants.On[i]) + ",";
  return sql + "nd_rights=" + std::to_string(Mask(grants)) +
         " WHERE nd_username=" + SqlQuoted(user) + " AND nd_node=" + std::to_string(node);
}

std::string DomainGrantsLogic::AddSql(std::string_view user, int node)
{
  return "INSERT INTO nodedomains (nd_username, nd_node) VALUES(" + SqlQuoted(user) + "," +
         std::to_string(node) + ")";
}

std::string DomainGrantsLogic::RemoveSql(std::string_view user, int node)
{
  return "DELETE FROM nodedomains WHERE nd_username=" + SqlQuoted(user) +
         " AND nd_node=" + std::to_string(node);
}

} // namespace orvex
