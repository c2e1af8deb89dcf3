/*
 * Serves the table actions: Handle checks the multipart fields, logs statement SQL and then
 * dispatches. The query actions run SQL, translated by TranslateSql, under the database lock and
 * answer plain or typed result documents, or a change count. Insert and update parse the client's
 * XML and match its elements to the table's columns without regard to case. They bind the values
 * as parameters and answer with the written row, read back as a typed document. Update first finds
 * the row by its old key values and compares the sent original values with the stored ones through
 * SameValue. It then updates by rowid, all under one hold of the database lock.
 */
#include "devserver/TableModule.h"

#include "devserver/Latin9.h"
#include "devserver/ResultDocument.h"
#include "devserver/SiteDatabase.h"
#include "devserver/SqlDialect.h"
#include "devserver/TextHelpers.h"

#include <cctype>
#include <cstdlib>
#include <map>

namespace orvex::devserver {

namespace {

// Prefixed to every SQL error text in a refusal.
const char* kSqlPrefix = "java.sql.SQLException: ";

// Doubles embedded double quotes, so my"t becomes "my""t".
std::string QuotedName(std::string_view name)
{
  std::string out = "\"";
  for (const char c : name) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

// Whether the SQL holds nothing but blanks, semicolons and comments.
bool IsEmptySql(std::string_view sql)
{
  for (std::size_t i = 0; i < sql.size(); ++i) {
    const char c = sql[i];
    if (std::isspace(static_cast<unsigned char>(c)) || c == ';') continue;
    // A line comment with no newline after it takes the rest of the text, so the text is empty.
    if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      const std::size_t eol = sql.find('\n', i);
      if (eol == std::string_view::npos) return true;
      i = eol;
      continue;
    }
    if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
      const std::size_t close = sql.find("*/", i + 2);
      // An unclosed block comment counts as content, so the statement is run rather than refused
      // as empty.
      if (close == std::string_view::npos) return false;
      i = close + 1;
      continue;
    }
    return false;
  }
  return true;
}

bool IsNumericType(const std::string& declType)
{
  const std::string type = Lower(declType);
  // Matching on substrings of the lowered type, so BIGINT, DOUBLE PRECISION and FLOAT8 all count
  // as numeric.
  return type.find("int") != std::string::npos || type.find("real") != std::string::npos ||
         type.find("floa") != std::string::npos || type.find("doub") != std::string::npos ||
         type.find("numeric") != std::string::npos || type.find("decimal") != std::string::npos;
}

bool ReadNumber(const std::string& text, double& value)
{
  if (text.empty()) return false;
  char* end = nullptr;
  // The whole text must parse: "1.5" gives true, while "1.5x" and "" give false.
  value = std::strtod(text.c_str(), &end);
  return end && *end == '\0';
}

// A text as the client holds it after sending it back: its character filter for XML values
// (a fixed set of bytes kept, 0x80 written as "EUR") with carriage returns left out, because the
// client turns LF into CR LF when it reads a row.
std::string AsClientSees(const std::string& text)
{
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes outside the kept set are dropped, CR among them, so "a\r\nb" and "a\nb" give the same
    // text.
    if (byte == 0x80) {
      out += "EUR";
    } else if (byte == 8 || byte == 10 || (byte >= 32 && byte <= 126) || byte == 0xB0 ||
               byte == 0xBA || byte == 0xC4 || byte == 0xC5 || byte == 0xD6 || byte == 0xE4 ||
               byte == 0xE5 || byte == 0xF6) {
      out += c;
    }
  }
  return out;
}

// The text of an element of a client document, as ISO-8859-15 bytes; nothing when it carries "n".
std::optional<std::string> ElementValue(pugi::xml_node element)
{
  // The attribute "n" marks a null value.
  if (element.attribute("n")) return std::nullopt;
  std::string text;
  // Only text and CDATA children are joined; nested elements add nothing.
  for (pugi::xml_node child : element.children())
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
      text += child.value();
  return Latin9(text);
}

const TableColumn* FindColumn(const std::vector<TableColumn>& columns, std::string_view name)
{
  // Compared in lower case; the first match wins, and the pointer stays valid as long as the
  // vector lives.
  const std::string wanted = Lower(name);
  for (const TableColumn& column : columns)
    if (Lower(column.Name) == wanted) return &column;
  return nullptr;
}

// A value on its way into a column: date-times in the one stored form.
std::optional<std::string> Stored(const TableColumn& column, std::optional<std::string> value)
{
  // A value that is not a date-time, or a date text that cannot be read, passes through unchanged.
  if (value && ResultDocument::IsDateTimeType(column.DeclType)) return NormaliseDateTime(*value);
  return value;
}

bool ParseDocument(const std::string& text, const char* rootName, pugi::xml_document& document,
                   pugi::xml_node& root, ModuleReply& reply)
{
  // Parsed as ISO-8859-1 so every byte comes back (Latin9); line ends are kept as sent.
  const pugi::xml_parse_result parsed = document.load_buffer(
      text.data(), text.size(), pugi::parse_default & ~pugi::parse_eol, pugi::encoding_latin1);
  if (!parsed) {
    reply.Refuse(kRefused, Latin9("XML-dokumentti ei kelpaa: ") + parsed.description());
    return false;
  }
  root = document.document_element();
  // The root name must match exactly, in case too. The root node is valid only as long as the
  // document lives.
  if (std::string(root.name()) != rootName) {
    reply.Refuse(kRefused, Latin9("XML-dokumentin juurielementin pitää olla ") + rootName);
    return false;
  }
  return true;
}

// The column of the table that a document element names; null after refusing an unknown one.
const TableColumn* DocumentColumn(const std::vector<TableColumn>& columns, pugi::xml_node element,
                                  ModuleReply& reply)
{
  // An unknown column is refused as a failed statement.
  const TableColumn* column = FindColumn(columns, element.name());
  if (!column)
    reply.Refuse(kStatementFailed, Latin9("Taulussa ei ole saraketta ") + Latin9(element.name()));
  return column;
}

// The real name and the columns of the table a write-back names; false after refusing a table
// that does not exist. The caller holds the database lock.
bool WriteTable(SiteDatabase& database, const std::string& table, std::string& realTable,
                std::vector<TableColumn>& columns, ModuleReply& reply)
{
  // TableName gives the stored name for the client's name; an empty column list is taken to mean
  // that there is no such table.
  realTable = database.TableName(table);
  columns = database.Columns(realTable);
  if (columns.empty()) {
    reply.Refuse(kStatementFailed, Latin9("Taulua ei ole: ") + table);
    return false;
  }
  return true;
}

// Runs the SQL of a query action; false after refusing an empty or failing statement. The caller
// holds the database lock.
bool RunQuery(SiteDatabase& database, const std::string& sql, SqlResult& result, ModuleReply& reply)
{
  // The emptiness test looks at the untranslated text.
  if (IsEmptySql(sql)) {
    reply.Refuse(kSqlError, std::string(kSqlPrefix) + "Query was empty");
    return false;
  }
  std::string error;
  if (!database.Run(TranslateSql(sql), result, error)) {
    reply.Refuse(kSqlError, kSqlPrefix + error);
    return false;
  }
  return true;
}

std::set<std::size_t> KeyColumnsOf(const SqlResult& result, const std::string& table,
                                   const std::vector<TableColumn>& tableColumns)
{
  std::set<std::size_t> keys;
  for (std::size_t c = 0; c < result.Columns.size(); ++c) {
    const SqlColumn& column = result.Columns[c];
    // Only result columns drawn from the given table, compared in lower case, are considered; the
    // indices returned are positions in the result.
    if (Lower(column.Table) != Lower(table)) continue;
    const TableColumn* source = FindColumn(tableColumns, column.Origin);
    if (source && source->KeyPosition > 0) keys.insert(c);
  }
  return keys;
}

} // namespace

bool TableModule::SameValue(const std::string& declType, const std::optional<std::string>& stored,
                            const std::optional<std::string>& sent)
{
  // Two nulls are equal, and a null never equals a value.
  if (!stored || !sent) return !stored && !sent;
  if (ResultDocument::IsDateTimeType(declType))
    return NormaliseDateTime(*stored) == NormaliseDateTime(*sent);
  double a = 0, b = 0;
  // For example, "1.50" equals "1.5"; when either side is not a number, the texts are compared
  // instead.
  if (IsNumericType(declType) && ReadNumber(*stored, a) && ReadNumber(*sent, b)) return a == b;
  return AsClientSees(*stored) == AsClientSees(*sent);
}

void TableModule::Handle(const ModuleRequest& request, ModuleReply& reply)
{
  const std::string& action = request.Action;
  const bool needsTable =
      action == "querytable" || action == "tableinsert" || action == "tableupdate";
  // Unknown actions are refused before any field is looked at.
  if (action != "select" && action != "executeupdate" && action != "tablequerysql" && !needsTable) {
    reply.Refuse(kRefused, Latin9("Tuntematon toiminto: table/") + action);
    return;
  }
  // Parts may be null, and then both fields count as missing.
  const MultipartPart* query = request.Parts ? request.Parts->Find("query") : nullptr;
  const MultipartPart* table = request.Parts ? request.Parts->Find("table") : nullptr;
  if (!query) {
    reply.Refuse(kRefused, Latin9("Pyynnöstä puuttuu kenttä \"query\"."));
    return;
  }
  if (needsTable && !table) {
    reply.Refuse(kRefused, Latin9("Pyynnöstä puuttuu kenttä \"table\"."));
    return;
  }
  const std::string sql(query->Data);
  // The SQL log takes the statements of select, executeupdate, querytable and tablequerysql; the
  // write-back actions carry documents, no statements.
  const bool statement = action != "tableinsert" && action != "tableupdate";
  // Logged before it is run, so failing statements appear in the log too.
  if (statement && site_.LogSql) site_.LogSql(sql);
  if (action == "select")
    Select(sql, reply);
  else if (action == "executeupdate")
    ExecuteUpdate(sql, reply);
  else if (action == "querytable")
    QueryTyped(sql, std::string(table->Data), reply);
  else if (action == "tablequerysql")
    QueryTyped(sql, std::string(), reply);
  else if (action == "tableinsert")
    Insert(sql, std::string(table->Data), reply);
  else
    Update(sql, std::string(table->Data), reply);
}

void TableModule::Select(const std::string& sql, ModuleReply& reply)
{
  // The lock is held while the statement runs and the document is built.
  auto lock = site_.Database.Lock();
  SqlResult result;
  if (!RunQuery(site_.Database, sql, result, reply)) return;
  reply.Xml(ResultDocument::Plain(result));
}

void TableModule::ExecuteUpdate(const std::string& sql, ModuleReply& reply)
{
  auto lock = site_.Database.Lock();
  SqlResult result;
  if (!RunQuery(site_.Database, sql, result, reply)) return;
  // The body is just the number of changed rows, as text.
  reply.Body = std::to_string(result.Changes);
}

void TableModule::QueryTyped(const std::string& sql, const std::string& table, ModuleReply& reply)
{
  auto lock = site_.Database.Lock();
  SqlResult result;
  if (!RunQuery(site_.Database, sql, result, reply)) return;
  std::string keyTable = table;
  if (keyTable.empty()) {
    // A query over one table marks that table's keys.
    std::set<std::string> sources;
    // Columns with no source table, such as expressions, are ignored; a result drawn from two
    // tables marks no keys.
    for (const SqlColumn& column : result.Columns)
      if (!column.Table.empty()) sources.insert(Lower(column.Table));
    if (sources.size() == 1) keyTable = *sources.begin();
  }
  std::set<std::size_t> keys;
  // The key columns come from the table named or inferred, which is passed to Columns as it is.
  if (!keyTable.empty()) keys = KeyColumnsOf(result, keyTable, site_.Database.Columns(keyTable));
  reply.Xml(ResultDocument::Typed(result, keys));
}

bool TableModule::AnswerRow(const std::string& quotedTable, const std::vector<TableColumn>& columns,
                            const std::string& where,
                            const std::vector<std::optional<std::string>>& params,
                            ModuleReply& reply)
{
  SqlResult result;
  std::string error;
  // Any failure gives false with no refusal, so the caller chooses the refusal.
  if (!site_.Database.Run("SELECT * FROM " + quotedTable + " WHERE " + where, result, error,
                          params) ||
      result.Rows.empty())
    return false;
  // Only the first matching row is answered.
  result.Rows.resize(1);
  std::set<std::size_t> keys;
  // Key columns are marked by matching the result's column names with the table's columns.
  for (std::size_t c = 0; c < result.Columns.size(); ++c) {
    const TableColumn* column = FindColumn(columns, result.Columns[c].Name);
    if (column && column->KeyPosition > 0) keys.insert(c);
  }
  reply.Code = kOk;
  reply.Xml(ResultDocument::Typed(result, keys));
  return true;
}

void TableModule::Insert(const std::string& document, const std::string& table, ModuleReply& reply)
{
  pugi::xml_document parsed;
  pugi::xml_node root;
  if (!ParseDocument(document, "insert", parsed, root, reply)) return;
  const pugi::xml_node keys = root.child("keys");
  // The keys element is required even when it holds no keys.
  if (!keys) {
    reply.Refuse(kKeysMissing, Latin9("Avainkentät puuttuvat."));
    return;
  }
  // The lock is taken only after parsing, so a malformed document never holds it.
  auto lock = site_.Database.Lock();
  std::string realTable;
  std::vector<TableColumn> columns;
  if (!WriteTable(site_.Database, table, realTable, columns, reply)) return;
  std::string names, marks;
  std::vector<std::optional<std::string>> params;
  const pugi::xml_node values = root.child("values");
  // A missing values element gives no children, which leads to DEFAULT VALUES.
  for (pugi::xml_node element : values.children()) {
    if (element.type() != pugi::node_element) continue;
    const TableColumn* column = DocumentColumn(columns, element, reply);
    if (!column) return;
    names += (names.empty() ? "" : ", ") + QuotedName(column->Name);
    marks += marks.empty() ? "?" : ", ?";
    // Parameters follow the order of names and marks, one per element.
    params.push_back(Stored(*column, ElementValue(element)));
  }
  // A key the document says is set must come with its value.
  for (pugi::xml_node key : keys.children()) {
    if (key.type() != pugi::node_element) continue;
    // Only keys with value="1" need a value; other keys are not checked.
    if (std::string(key.attribute("value").value()) == "1" && !values.child(key.name())) {
      reply.Refuse(kKeysMissing, Latin9("Avainkentän arvo puuttuu: ") + Latin9(key.name()));
      return;
    }
  }
  const std::string quotedTable = QuotedName(realTable);
  const std::string statement =
      names.empty() ? "INSERT INTO " + quotedTable + " DEFAULT VALUES"
                    : "INSERT INTO " + quotedTable + " (" + names + ") VALUES (" + marks + ")";
  std::string error;
  if (!site_.Database.Exec(statement, error, params)) {
    reply.Refuse(kStatementFailed, kSqlPrefix + error);
    return;
  }
  // Read under the same lock, so no other write from this server comes between the insert and the
  // read-back.
  const std::string rowId = std::to_string(site_.Database.LastInsertRowId());
  // The new row is read back by its rowid, which is bound as text.
  if (!AnswerRow(quotedTable, columns, "rowid = ?", {rowId}, reply))
    reply.Refuse(kUpdatedRecordLost, Latin9("Lisättyä riviä ei löydy."));
}

void TableModule::Update(const std::string& document, const std::string& table, ModuleReply& reply)
{
  pugi::xml_document parsed;
  pugi::xml_node root;
  if (!ParseDocument(document, "update", parsed, root, reply)) return;
  auto lock = site_.Database.Lock();
  std::string realTable;
  std::vector<TableColumn> columns;
  if (!WriteTable(site_.Database, table, realTable, columns, reply)) return;
  const std::string quotedTable = QuotedName(realTable);

  // The keys: every key column of the table (or, for a table without one, the keys sent).
  struct Key
  {
    // Points into columns, which lives until Update returns.
    const TableColumn* Column;
    // The key's value as the client read it, or null when it carries "n".
    std::optional<std::string> Old;
    // Set by value="1": the values element may give this key a new value.
    bool Changed;
  };
  std::vector<Key> keys;
  // A missing keys element gives no keys, which is refused below.
  for (pugi::xml_node element : root.child("keys").children()) {
    if (element.type() != pugi::node_element) continue;
    const TableColumn* column = FindColumn(columns, element.name());
    if (!column) {
      reply.Refuse(kKeysMissing, Latin9("Avainkenttää ei ole taulussa: ") + Latin9(element.name()));
      return;
    }
    keys.push_back(Key{column, Stored(*column, ElementValue(element)),
                       std::string(element.attribute("value").value()) == "1"});
  }
  // Every key column of the table must be among the keys sent; for a table without key columns,
  // any keys that were sent are used.
  for (const TableColumn& column : columns) {
    if (column.KeyPosition == 0) continue;
    bool sent = false;
    for (const Key& key : keys)
      sent = sent || key.Column == &column;
    if (!sent) {
      reply.Refuse(kKeysMissing, Latin9("Avainkenttä puuttuu: ") + column.Name);
      return;
    }
  }
  if (keys.empty()) {
    reply.Refuse(kKeysMissing, Latin9("Avainkentät puuttuvat."));
    return;
  }

  std::string where;
  std::vector<std::optional<std::string>> keyParams;
  for (const Key& key : keys) {
    where += (where.empty() ? "" : " AND ") + QuotedName(key.Column->Name) + " IS ?";
    keyParams.push_back(key.Old);
  }
  SqlResult found;
  std::string error;
  // The rowid comes first, so row[0] is the rowid and the table's columns start at index 1.
  if (!site_.Database.Run("SELECT rowid, * FROM " + quotedTable + " WHERE " + where, found, error,
                          keyParams)) {
    reply.Refuse(kSqlError, kSqlPrefix + error);
    return;
  }
  if (found.Rows.empty()) {
    reply.Refuse(kRecordNotFound, Latin9("Riviä ei löydy."));
    return;
  }
  // Keys matching several rows do not name a single row, so nothing is written.
  if (found.Rows.size() > 1) {
    reply.Refuse(kStatementFailed, Latin9("Avaimet eivät yksilöi riviä."));
    return;
  }
  const SqlRow& row = found.Rows.front();
  const std::string rowId = row[0].value_or("");

  // The row as the client read it must still be the row stored now.
  for (pugi::xml_node element : root.child("original").children()) {
    if (element.type() != pugi::node_element) continue;
    const TableColumn* column = DocumentColumn(columns, element, reply);
    if (!column) return;
    std::optional<std::string> stored;
    // Matched by the exact column name; a column not found in the result compares as null.
    for (std::size_t c = 1; c < found.Columns.size(); ++c)
      if (found.Columns[c].Name == column->Name) stored = row[c];
    if (!SameValue(column->DeclType, stored, ElementValue(element))) {
      reply.Refuse(kRecordChanged,
                   Latin9("Toinen käyttäjä on muuttanut riviä (sarake ") + column->Name + ").");
      return;
    }
  }

  std::string assignments;
  std::vector<std::optional<std::string>> params;
  // Keyed by column: when one column is sent twice, the map keeps the last value, though both
  // assignments are written.
  std::map<const TableColumn*, std::optional<std::string>> newValues;
  for (pugi::xml_node element : root.child("values").children()) {
    if (element.type() != pugi::node_element) continue;
    const TableColumn* column = DocumentColumn(columns, element, reply);
    if (!column) return;
    assignments += (assignments.empty() ? "" : ", ") + QuotedName(column->Name) + " = ?";
    params.push_back(Stored(*column, ElementValue(element)));
    newValues[column] = params.back();
  }
  // With no values, nothing is written, and the row is still answered.
  if (!assignments.empty()) {
    // The rowid binds to the final ? of the WHERE clause.
    params.emplace_back(rowId);
    if (!site_.Database.Exec("UPDATE " + quotedTable + " SET " + assignments + " WHERE rowid = ?",
                             error, params)) {
      reply.Refuse(kStatementFailed, kSqlPrefix + error);
      return;
    }
  }
  // Read back by the keys as they are now: a changed key has its new value.
  for (std::size_t k = 0; k < keys.size(); ++k) {
    const auto changed = newValues.find(keys[k].Column);
    // keyParams[k] belongs to keys[k] because both were built in one loop. A key marked as changed
    // from "A" to "B" is read back with "B".
    if (keys[k].Changed && changed != newValues.end()) keyParams[k] = changed->second;
  }
  // A row that no longer matches its keys after the update is reported as lost.
  if (!AnswerRow(quotedTable, columns, where, keyParams, reply))
    reply.Refuse(kUpdatedRecordLost, Latin9("Päivitettyä riviä ei löydy."));
}

} // namespace orvex::devserver
