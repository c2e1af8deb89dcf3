#pragma once
// The site database: one SQLite connection behind one mutex. Every caller that runs statements
// holds the lock (Lock()) for as long as its statements must see one state of the data.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace orvex::devserver {

// A value as text; no value is NULL.
using SqlValue = std::optional<std::string>;
using SqlRow = std::vector<SqlValue>;

struct SqlColumn
{
  std::string Name;
  std::string DeclType;      // declared type of the source column, empty for expressions
  std::string Table;         // source table, empty for expressions
  std::string Origin;        // source column name, empty for expressions
  int StorageClass = 0;      // SQLite storage class of the first non-NULL value (0: none seen)
  bool SeenLargeInt = false; // an integer value beyond the 32-bit range was seen
};

struct SqlResult
{
  std::vector<SqlColumn> Columns;
  std::vector<SqlRow> Rows;
  std::int64_t Changes = 0; // rows inserted, updated or deleted by the statements
};

struct TableColumn
{
  std::string Name;
  std::string DeclType;
  int KeyPosition = 0; // 1-based position in the primary key, 0 when not a key column
};

class SiteDatabase
{
public:
  ~SiteDatabase();
  SiteDatabase(const SiteDatabase&) = delete;
  SiteDatabase& operator=(const SiteDatabase&) = delete;

  // Opens (creating when missing) the database file; null with error set on failure.
  static std::unique_ptr<SiteDatabase> Open(const std::string& path, std::string& error);

  // Serialises every use of the connection.
  std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(mutex_); }

  // Runs every statement of sql in turn, binding params (as text, or NULL) to the "?" of the
  // first statement. The columns and rows are those of the last statement that had columns.
  // False with SQLite's message in error; statements before the failing one stay done.
  bool Run(std::string_view sql, SqlResult& result, std::string& error,
           const std::vector<SqlValue>& params = {});
  // Run without result rows; false with the message on failure.
  bool Exec(std::string_view sql, std::string& error, const std::vector<SqlValue>& params = {});

  // Columns of a table in order, with their key positions; empty when there is no such table.
  std::vector<TableColumn> Columns(const std::string& table);
  // The real name of a table (its case as created), or empty when there is none.
  std::string TableName(std::string_view name);
  std::int64_t LastInsertRowId() const;

private:
  explicit SiteDatabase(sqlite3* db) : db_(db) {}

  sqlite3* db_ = nullptr;
  std::mutex mutex_;
};

} // namespace orvex::devserver
