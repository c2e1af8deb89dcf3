/*
 * Builds the SQL text for the files features; each function only concatenates pieces, writing node
 * ids as decimal numbers and passing text values through Quoted. Rows of nodefiles are picked by
 * nf_id, which holds the node's id, together with nf_filename. The listing queries join nodes on
 * no_id = nf_id, so each row also carries the node's name.
 */
#include "files/FilesSql.h"

#include "protocol/ValueHelpers.h"

namespace orvex::files_sql {

namespace {

std::string Quoted(const std::string& value)
{
  // Escaping is applied to the value alone, and the surrounding quotes are added afterwards, so
  // the delimiters themselves are never doubled.
  return "'" + SqlEscape(value) + "'";
}

} // namespace

std::string NodeFiles(int nodeId)
{
  return "SELECT nf_id, nf_filename, nf_serverpath, no_name FROM nodefiles, nodes WHERE nf_id=" +
         std::to_string(nodeId) + " AND no_id = nf_id ORDER BY nf_filename, no_name";
}

std::string Filter(const std::string& folder, const std::string& extension)
{
  std::string sql = "SELECT  nf_id, nf_filename, nf_serverpath, no_name FROM nodefiles, nodes "
                    "WHERE nf_id = no_id";
  if (!folder.empty()) sql += " AND nf_serverpath =" + Quoted(folder);
  // The leading % makes LIKE match names that end in the extension: ".pdf" matches "ohje.pdf".
  if (!extension.empty() && extension != ".*")
    sql += " AND nf_filename LIKE " + Quoted("%" + extension);
  return sql + " ORDER BY nf_filename, no_name";
}

std::string Entry(int nodeId, const std::string& folder, const std::string& name)
{
  return "SELECT nodefiles.*, no_name FROM nodefiles, nodes WHERE nf_id=" + std::to_string(nodeId) +
         " AND nf_serverpath=" + Quoted(folder) + " AND nf_filename=" + Quoted(name) +
         " AND no_id = nf_id ORDER BY no_name, nf_filename";
}

std::string SameName(int nodeId, const std::string& name)
{
  // The folder plays no part here, so a name used in any folder of the node counts as taken.
  return "SELECT nf_id FROM nodefiles WHERE nf_id = " + std::to_string(nodeId) +
         " AND nf_filename = " + Quoted(name);
}

std::string Insert(int nodeId, const std::string& name, const std::string& description,
                   const std::string& folder, const std::string& originPath)
{
  return "INSERT INTO nodefiles (nf_id, nf_filename, nf_description, nf_serverpath, "
         "nf_originpath) VALUES(" +
         std::to_string(nodeId) + "," + Quoted(name) + "," + Quoted(description) + "," +
         Quoted(folder) + "," + Quoted(originPath) + ")";
}

std::string UpdateDescription(int nodeId, const std::string& name, const std::string& description)
{
  // The node and the name pick the row; only the description changes.
  return "UPDATE nodefiles SET nf_description = " + Quoted(description) +
         " WHERE nf_id = " + std::to_string(nodeId) + " AND nf_filename = " + Quoted(name);
}

std::string Delete(int nodeId, const std::string& name)
{
  // As in SameName, the folder plays no part in choosing the row.
  return "DELETE FROM nodefiles WHERE nf_id=" + std::to_string(nodeId) +
         " AND nf_filename=" + Quoted(name);
}

std::string Info(int nodeId, const std::string& name)
{
  return "SELECT nf_filesize, nf_fileuploaded, nf_actualfilename FROM nodefiles WHERE nf_id = " +
         std::to_string(nodeId) + " AND nf_filename = " + Quoted(name);
}

std::string Count(int nodeId)
{
  // The alias filecount names the result column for the reader of the result set.
  return "SELECT COUNT(nf_filename) as filecount FROM nodefiles WHERE nf_id=" +
         std::to_string(nodeId);
}

std::string AllOfNode(int nodeId)
{
  return "SELECT * FROM nodefiles WHERE nf_id=" + std::to_string(nodeId) + " ORDER BY nf_filename";
}

std::string UpdateOrigin(int nodeId, const std::string& name, const std::string& localPath)
{
  // Rewrites only the stored origin path of the node's file with this name.
  return "UPDATE nodefiles SET nf_originpath = " + Quoted(localPath) +
         " WHERE nf_id = " + std::to_string(nodeId) + " AND nf_filename = " + Quoted(name);
}

} // namespace orvex::files_sql
