#pragma once
// Module "table": runs the SQL of the multipart field "query" (select, executeupdate), answers
// typed documents (querytable, tablequerysql) and writes single rows from the insert and update
// documents of the remote dataset (tableinsert, tableupdate, codes 400 to 404).

#include "devserver/Module.h"

#include <pugixml.hpp>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orvex::devserver {

struct SqlResult;
struct TableColumn;

class TableModule
{
public:
  explicit TableModule(SiteContext& site) : site_(site) {}
  void Handle(const ModuleRequest& request, ModuleReply& reply);

  // Whether a stored value and the value the client sent back as the row's original are the same
  // value as the client saw it: date-times and numbers by value, texts after the client's own
  // filtering of characters and line breaks.
  static bool SameValue(const std::string& declType, const std::optional<std::string>& stored,
                        const std::optional<std::string>& sent);

private:
  void Select(const std::string& sql, ModuleReply& reply);
  void ExecuteUpdate(const std::string& sql, ModuleReply& reply);
  void QueryTyped(const std::string& sql, const std::string& table, ModuleReply& reply);
  void Insert(const std::string& document, const std::string& table, ModuleReply& reply);
  void Update(const std::string& document, const std::string& table, ModuleReply& reply);
  // Answers the typed document of the row of table found by where/params; false when none.
  bool AnswerRow(const std::string& quotedTable, const std::vector<TableColumn>& columns,
                 const std::string& where, const std::vector<std::optional<std::string>>& params,
                 ModuleReply& reply);

  SiteContext& site_;
};

} // namespace orvex::devserver
