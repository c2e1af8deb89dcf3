/*
 * Builds the SQL statements and addresses that the image, link and fragment dialogs use, as
 * free-standing functions over strings that keep no state between calls. Each query builder starts
 * from a fixed base statement and appends " AND" clauses only for the filters that are given,
 * passing every text value through Quoted. The address helpers choose between a plain folder path
 * and a "files/" path that names the node.
 */
#include "editors/ReferenceLogic.h"

#include "protocol/ValueHelpers.h"

#include <algorithm>
#include <cctype>

namespace orvex {

namespace {

// Wraps a value in single quotes after SqlEscape, so the result can follow an operator such as "="
// or "LIKE" directly; a folder of images/ becomes 'images/'.
std::string Quoted(const std::string& value)
{
  std::string quoted = "'";
  quoted += SqlEscape(value);
  quoted += '\'';
  return quoted;
}

// Shared base of both link-file statements. It ends inside the WHERE clause, so every addition
// must start with " AND". Its columns come in a different order from PictureQuery's, with
// nf_serverpath before nf_description.
const char* const kLinkFiles = "SELECT no_id, no_name, nf_filename, nf_serverpath, nf_description "
                               "FROM nodefiles, nodes WHERE nf_id = no_id";

} // namespace

std::string ReferenceLogic::PictureQuery(std::optional<int> node, const std::string& folder,
                                         const std::string& ending, const std::string& order)
{
  std::string sql = "SELECT no_id, no_name, nf_filename, nf_description, nf_serverpath FROM "
                    "nodefiles, nodes WHERE no_id = nf_id";
  // The node is an int and goes in unquoted: node 12 adds " AND nf_id = 12".
  if (node) sql += " AND nf_id = " + std::to_string(*node);
  if (!folder.empty()) sql += " AND nf_serverpath = " + Quoted(folder);
  // An ending becomes a suffix pattern, so ".png" gives LIKE '%.png'. With no ending the three
  // picture endings apply instead, so this query never lists every file.
  if (!ending.empty())
    sql += " AND nf_filename LIKE " + Quoted("%" + ending);
  else
    sql += " AND (nf_filename LIKE '%.jpg' OR nf_filename LIKE '%.gif' OR nf_filename LIKE "
           "'%.png')";
  // order is appended verbatim, so it must be a column list such as DefaultPictureOrder or a
  // result of ColumnOrder.
  if (!order.empty()) sql += " ORDER BY " + order;
  return sql;
}

std::string ReferenceLogic::ColumnOrder(int column)
{
  // Column 0 sorts by node name and then by file name within each node. Any column other than 0 or
  // 1 gives an empty order, which PictureQuery leaves out.
  switch (column) {
  case 0:
    return "no_name, nf_filename";
  case 1:
    return "nf_filename";
  default:
    return {};
  }
}

std::string ReferenceLogic::LinkFilesQuery(std::optional<int> node)
{
  std::string sql = kLinkFiles;
  if (node) sql += " AND nf_id=" + std::to_string(*node);
  return sql;
}

std::string ReferenceLogic::LinkFilesFilter(const std::string& folder, const std::string& ending)
{
  std::string sql = kLinkFiles;
  if (!folder.empty()) sql += " AND nf_serverpath =" + Quoted(folder);
  // ".*" counts as "any ending" and adds no clause.
  if (!ending.empty() && ending != ".*") sql += " AND nf_filename LIKE " + Quoted("%" + ending);
  return sql;
}

bool ReferenceLogic::IsClosedFolder(const std::vector<std::string>& folders, int publicCount,
                                    const std::string& folder)
{
  const auto found = std::find(folders.begin(), folders.end(), folder);
  // Only position decides. With folders {a, b, c} and publicCount 2, c at index 2 is closed while
  // a and b are public.
  return found != folders.end() && found - folders.begin() >= publicCount;
}

std::string ReferenceLogic::ImageAddress(const std::string& folder, const std::string& name,
                                         int node, bool closed)
{
  // A closed folder is never addressed by its path. The file is requested by name together with
  // its node, for example "files/x.png?node_id=5".
  if (closed) return "files/" + name + "?node_id=" + std::to_string(node);
  return folder + name;
}

std::string ReferenceLogic::FileLinkAddress(const std::string& folder, const std::string& name,
                                            int node)
{
  // Only the first seven characters are compared after lowercasing, so "WEB-INF/files/" matches
  // and "webinf/" does not. substr also accepts folders shorter than seven characters.
  std::string start = folder.substr(0, 7);
  std::transform(start.begin(), start.end(), start.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (start != "web-inf") return folder + name;
  return "files/" + std::to_string(node) + "/" + name;
}

std::string ReferenceLogic::NodeLinkAddress(int node)
{
  return "site?node_id=" + std::to_string(node);
}

std::string ReferenceLogic::FragmentFolder(const std::string& language)
{
  return "WEB-INF/templates/" + language + "/" + "htmlkatkelmat";
}

std::string ReferenceLogic::FragmentDescription(std::string_view fragment)
{
  const std::size_t open = fragment.find("<!--");
  if (open == std::string_view::npos) return {};
  const std::size_t close = fragment.find("-->");
  // The first "-->" must come after the first "<!--"; one that overlaps it closes nothing.
  if (close == std::string_view::npos || close < open + 4) return {};
  // For "<!-- hi -->", open is 0 and close is 8, so the four characters from index 4 are returned,
  // " hi ", with their spaces kept.
  return std::string(fragment.substr(open + 4, close - open - 4));
}

} // namespace orvex
