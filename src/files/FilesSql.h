#pragma once
// The statements of the files tab and the transfer dialogs over table nodefiles. Values are the
// server's bytes; every quoted value has its quote character doubled (SqlEscape).

#include <string>

namespace orvex::files_sql {

// The files of one node: "SELECT nf_id, nf_filename, nf_serverpath, no_name FROM nodefiles, nodes
// WHERE nf_id=" + id + " AND no_id = nf_id ORDER BY nf_filename, no_name".
std::string NodeFiles(int nodeId);
// The files of every node, limited to a folder (when not empty) and to names ending in extension
// (when not empty and not ".*").
std::string Filter(const std::string& folder, const std::string& extension);
// The record of one list entry, with the node's name.
std::string Entry(int nodeId, const std::string& folder, const std::string& name);
// A file of this name on the node already.
std::string SameName(int nodeId, const std::string& name);
std::string Insert(int nodeId, const std::string& name, const std::string& description,
                   const std::string& folder, const std::string& originPath);
std::string UpdateDescription(int nodeId, const std::string& name, const std::string& description);
std::string Delete(int nodeId, const std::string& name);
// Size, upload time and stored name as the server recorded them.
std::string Info(int nodeId, const std::string& name);
// "SELECT COUNT(nf_filename) as filecount FROM nodefiles WHERE nf_id=" + id.
std::string Count(int nodeId);
// Every row of the node's files by name.
std::string AllOfNode(int nodeId);
std::string UpdateOrigin(int nodeId, const std::string& name, const std::string& localPath);

} // namespace orvex::files_sql
