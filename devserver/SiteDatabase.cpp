/*
 * Wraps one SQLite connection opened in serialized mode. Run carries every statement: it prepares
 * and steps each statement of a possibly multi-statement text, binds the parameters to the first
 * statement only, and keeps the columns and rows of the last statement that has result columns.
 * For each column it also notes the storage class of the first value and whether any integer left
 * the 32-bit range. Exec, TableName and Columns are built on Run.
 */
#include "devserver/SiteDatabase.h"

#include <sqlite3.h>

#include <limits>

namespace orvex::devserver {

namespace {

std::string Text(const unsigned char* text, int bytes)
{
  // The length from sqlite3_column_bytes is used instead of the terminator, so values holding NUL
  // bytes are kept whole.
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(bytes))
              : std::string();
}

std::string CText(const char* text)
{
  return text ? std::string(text) : std::string();
}

} // namespace

SiteDatabase::~SiteDatabase()
{
  sqlite3_close_v2(db_);
}

std::unique_ptr<SiteDatabase> SiteDatabase::Open(const std::string& path, std::string& error)
{
  sqlite3* db = nullptr;
  const int rc =
      sqlite3_open_v2(path.c_str(), &db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // A handle can exist even when opening failed; the message then comes from it, and it must
    // still be closed.
    error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    return nullptr;
  }
  // A statement waits up to 5000 ms on a locked database before it fails with a busy error.
  sqlite3_busy_timeout(db, 5000);
  std::unique_ptr<SiteDatabase> site(new SiteDatabase(db));
  // WAL keeps readers and the writer apart; NORMAL sync is what a development server needs.
  if (!site->Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=OFF;",
                  error))
    return nullptr;
  return site;
}

bool SiteDatabase::Run(std::string_view sql, SqlResult& result, std::string& error,
                       const std::vector<SqlValue>& params)
{
  result = SqlResult{};
  const char* tail = sql.data();
  const char* end = sql.data() + sql.size();
  bool first = true;
  // Changes is the difference of the connection's total change counter, so it sums the changes of
  // every statement in the text.
  const sqlite3_int64 changesBefore = sqlite3_total_changes64(db_);
  while (tail < end) {
    sqlite3_stmt* stmt = nullptr;
    const char* next = nullptr;
    // On a prepare error, the statements earlier in the text have already run.
    if (sqlite3_prepare_v2(db_, tail, static_cast<int>(end - tail), &stmt, &next) != SQLITE_OK) {
      error = sqlite3_errmsg(db_);
      return false;
    }
    tail = next;
    if (!stmt) continue; // blank or comment only
    // Parameters bind to the first statement only; extra values are ignored, and parameters with
    // no value stay unbound, which SQLite treats as NULL.
    if (first) {
      const int count = sqlite3_bind_parameter_count(stmt);
      for (int i = 0; i < count && static_cast<std::size_t>(i) < params.size(); ++i) {
        const SqlValue& value = params[static_cast<std::size_t>(i)];
        if (value)
          sqlite3_bind_text(stmt, i + 1, value->data(), static_cast<int>(value->size()),
                            SQLITE_TRANSIENT);
        else
          sqlite3_bind_null(stmt, i + 1);
      }
    }
    first = false;
    const int columnCount = sqlite3_column_count(stmt);
    // Only a statement with result columns replaces the result: in "SELECT ...; UPDATE ..." the
    // rows of the select remain, while a later select replaces those of an earlier one.
    if (columnCount > 0) {
      result.Columns.clear();
      result.Rows.clear();
      for (int c = 0; c < columnCount; ++c) {
        SqlColumn column;
        column.Name = CText(sqlite3_column_name(stmt, c));
        column.DeclType = CText(sqlite3_column_decltype(stmt, c));
        column.Table = CText(sqlite3_column_table_name(stmt, c));
        column.Origin = CText(sqlite3_column_origin_name(stmt, c));
        result.Columns.push_back(std::move(column));
      }
    }
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      SqlRow row;
      row.reserve(static_cast<std::size_t>(columnCount));
      for (int c = 0; c < columnCount; ++c) {
        const int type = sqlite3_column_type(stmt, c);
        SqlColumn& column = result.Columns[static_cast<std::size_t>(c)];
        if (type == SQLITE_NULL) {
          row.emplace_back(std::nullopt);
          continue;
        }
        // StorageClass 0 means no non-NULL value has been seen yet, so the first one sets it.
        if (column.StorageClass == 0) column.StorageClass = type;
        if (type == SQLITE_INTEGER) {
          const sqlite3_int64 v = sqlite3_column_int64(stmt, c);
          // A value such as 3000000000 sets SeenLargeInt, which TypeOf turns into code -5 for a
          // column without a declared type.
          if (v > std::numeric_limits<std::int32_t>::max() ||
              v < std::numeric_limits<std::int32_t>::min())
            column.SeenLargeInt = true;
        }
        // Every value, numbers and blobs included, is stored as the text or bytes SQLite gives for
        // it.
        const unsigned char* text = sqlite3_column_text(stmt, c);
        row.emplace_back(Text(text, sqlite3_column_bytes(stmt, c)));
      }
      result.Rows.push_back(std::move(row));
    }
    // On a step error, result keeps the rows read before the failure.
    if (rc != SQLITE_DONE) {
      error = sqlite3_errmsg(db_);
      sqlite3_finalize(stmt);
      return false;
    }
    sqlite3_finalize(stmt);
  }
  result.Changes = sqlite3_total_changes64(db_) - changesBefore;
  return true;
}

bool SiteDatabase::Exec(std::string_view sql, std::string& error,
                        const std::vector<SqlValue>& params)
{
  SqlResult ignored;
  return Run(sql, ignored, error, params);
}

std::string SiteDatabase::TableName(std::string_view name)
{
  SqlResult result;
  std::string error;
  // A case-insensitive lookup that returns the stored spelling: "Users" finds a table named users
  // and returns "users"; "" means no such table.
  if (!Run("SELECT name FROM sqlite_schema WHERE type='table' AND name = ? COLLATE NOCASE", result,
           error, {std::string(name)}) ||
      result.Rows.empty() || !result.Rows.front().front())
    return {};
  return *result.Rows.front().front();
}

std::vector<TableColumn> SiteDatabase::Columns(const std::string& table)
{
  std::vector<TableColumn> columns;
  const std::string real = TableName(table);
  if (real.empty()) return columns;
  SqlResult result;
  std::string error;
  std::string quoted = "\"";
  for (const char c : real) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  quoted += '"';
  // cid, name, type, notnull, dflt_value, pk
  if (!Run("PRAGMA table_info(" + quoted + ")", result, error)) return columns;
  for (const SqlRow& row : result.Rows) {
    TableColumn column;
    column.Name = row[1].value_or("");
    column.DeclType = row[2].value_or("");
    // pk is 0 for a column outside the primary key and otherwise its 1-based position in the key.
    column.KeyPosition = std::stoi(row[5].value_or("0"));
    columns.push_back(std::move(column));
  }
  return columns;
}

std::int64_t SiteDatabase::LastInsertRowId() const
{
  // The rowid of the most recent successful insert on this connection, whichever statement or
  // thread made it.
  return sqlite3_last_insert_rowid(db_);
}

} // namespace orvex::devserver
