#pragma once
// TNDBDataSet: one server table, or the result of one SQL query, as a navigable record set with
// typed fields. Every read goes to the table module through the connection (TableQuerySql,
// QueryTable) and the typed result document is held, parsed, while the set is open; values are
// read from the held rows, never copied out. Tables (cmdTable, cmdFilteredTable) can be edited:
// field assignments wait in an edit buffer until Post sends an update or insert document
// (TableUpdate, TableInsert) and merges the server's answer into the held row; Delete sends a
// DELETE statement (ExecuteUpdate). A cmdSQL set is read-only.
//
// Texts are ISO-8859-15 bytes as the server holds them; QString values are converted with
// TextCharset. Failures are raised as EDatabaseError; nothing in the held rows changes before the
// server has accepted a change. Views follow the set through the data-link signals (a model
// over the set: DataSetModel).

#include "database/FieldInfo.h"
#include "platform/Codec.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QIODevice;

namespace orvex {

class TSiteManager;

// How CommandText is read.
enum class TNDBDataSetCommand
{
  cmdSQL,           // an SQL query (TableQuerySql); read-only
  cmdTable,         // a table name; "SELECT * FROM" it, with FilterText and SortColumn
  cmdFilteredTable, // a table name; FilterText is the whole query (QueryTable)
};

enum class TDataSetState
{
  dsInactive,
  dsBrowse,
  dsEdit,
  dsInsert,
};

// Options of Locate.
struct TLocateOptions
{
  bool CaseInsensitive = false;
  bool PartialKey = false;
};

class TNDBDataSet : public QObject
{
  Q_OBJECT

public:
  explicit TNDBDataSet(QObject* parent = nullptr);
  ~TNDBDataSet() override;
  TNDBDataSet(const TNDBDataSet&) = delete;
  TNDBDataSet& operator=(const TNDBDataSet&) = delete;

  // --- Properties -----------------------------------------------------------------------------
  bool Active() const { return state_ != TDataSetState::dsInactive; }
  // Opens or closes the set.
  void SetActive(bool value);
  const std::string& CommandText() const { return commandText_; }
  void SetCommandText(std::string value) { commandText_ = std::move(value); }
  TNDBDataSetCommand CommandType() const { return commandType_; }
  void SetCommandType(TNDBDataSetCommand value) { commandType_ = value; }
  TSiteManager* Connection() const { return connection_; }
  void SetConnection(TSiteManager* value) { connection_ = value; }
  // Free text; nothing reads it.
  const QString& Description() const { return description_; }
  void SetDescription(const QString& value) { description_ = value; }
  // A condition (cmdTable, used when Filtered) or a whole query (cmdFilteredTable).
  const std::string& FilterText() const { return filterText_; }
  void SetFilterText(std::string value) { filterText_ = std::move(value); }
  bool Filtered() const { return filtered_; }
  void SetFiltered(bool value) { filtered_ = value; }
  // Re-read the current record from the server on every scroll and before every edit.
  bool RefreshActive() const { return refreshActive_; }
  void SetRefreshActive(bool value) { refreshActive_ = value; }
  // With cmdTable, appended as " ORDER BY " + SortColumn.
  const std::string& SortColumn() const { return sortColumn_; }
  void SetSortColumn(std::string value) { sortColumn_ = std::move(value); }
  // Show the SQL-wait cursor (through WaitCursor) while a request runs.
  bool ChangeCursor() const { return changeCursor_; }
  void SetChangeCursor(bool value) { changeCursor_ = value; }
  // The character set of the string values' bytes (ISO-8859-15 unless told otherwise).
  Charset TextCharset() const { return charset_; }
  void SetTextCharset(Charset value) { charset_ = value; }
  // Shows (true) and puts back (false) the SQL-wait cursor; a window sets it. Unset: nothing.
  std::function<void(bool show)> WaitCursor;

  // --- Opening --------------------------------------------------------------------------------
  // Sends the query and holds its rows; the cursor stands on the first row. A failed open leaves
  // the set closed.
  void Open();
  // Drops the rows and the fields (a pending edit or insert is dropped too).
  void Close();
  // Close and Open: the whole query is sent again.
  void Refresh();
  TDataSetState State() const { return state_; }
  // Only cmdTable and cmdFilteredTable sets can be modified.
  bool CanModify() const;

  // --- Navigation -----------------------------------------------------------------------------
  void First();
  void Last();
  // Moves one row on (back); at the end (start) sets Eof (Bof) and stays.
  void Next();
  void Prior();
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  // Rows held (a record being inserted is not among them yet).
  int RecordCount() const;
  // The cursor, 0-based: -1 before the first row (an empty set), RecordCount() after the last.
  int RecNo() const { return cursor_; }
  // Sets the cursor only (no refetch, no scroll events).
  void SetRecNo(int value) { cursor_ = value; }
  // Moves the cursor to row with the scroll events (and RefreshActive's refresh).
  void MoveTo(int row);

  // --- Fields ---------------------------------------------------------------------------------
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  // The field at a 0-based position (field number - 1).
  const TFieldInfo& Field(int index) const { return fields_.at(static_cast<std::size_t>(index)); }
  // Position of the field whose name equals name exactly; -1 when none.
  int FieldIndex(std::string_view name) const;
  // The names in field order; refused when the set is closed.
  std::vector<std::string> FieldNames() const;

  // --- Values of the current record (the record being inserted while inserting) -------------
  // Whether the field holds SQL NULL.
  bool IsNull(int field) const;
  // The value's text form as the server writes it; nothing for NULL.
  std::optional<std::string> Text(int field) const;
  // The value by the field's type: QString, int, qlonglong, bool, double, QDate, QTime,
  // QDateTime, QByteArray (blobs and types without a conversion). An invalid QVariant for NULL,
  // for an empty text of any type but strings, and for the date "0000-00-00". A text that does
  // not convert raises ConversionError.
  QVariant Value(int field) const;
  // Value of the field found by name (Values by name).
  QVariant FieldValue(std::string_view name) const;
  // A read-only in-memory stream over the field's text (NULL reads as empty); writes to it are
  // not sent anywhere.
  std::unique_ptr<QIODevice> CreateBlobStream(int field) const;

  // --- Values of any row, for views -----------------------------------------------------------
  // The text of the field in row (0-based; RecordCount() is the record being inserted), with the
  // edit buffer's value for the row being edited.
  std::optional<std::string> RowText(int row, int field) const;
  // The row that is being edited (RecordCount() while inserting); -1 in browse state.
  int EditingRow() const;
  // The field was set since the edit or insert began.
  bool FieldChanged(int field) const;
  // Some field was set since the edit or insert began.
  bool Modified() const;

  // --- Editing --------------------------------------------------------------------------------
  // Starts editing the current row (an empty set starts an insert).
  void Edit();
  // Starts a new record, shown after the last row; a pending edit is posted first.
  void Insert();
  // Sets a field of the record being edited or inserted: QString, integers, bool, double, QDate,
  // QTime, QDateTime; an invalid (null) QVariant sets NULL. Strings longer than the field's size,
  // and characters TextCharset cannot hold, are refused.
  void SetFieldValue(int field, const QVariant& value);
  void SetFieldNull(int field) { SetFieldValue(field, QVariant()); }
  // Sends the edit (TableUpdate) or the insert (TableInsert) and takes the server's row. A refused
  // post keeps the state and the edit buffer.
  void Post();
  // Drops the edit and re-reads the row from the server; drops a new record without a request.
  void Cancel();
  // Deletes the current row on the server (ExecuteUpdate), then here.
  void Delete();
  // Re-reads the current row by its keys (TableQuerySql) and merges it into the held row.
  void RefreshCurrentRecord();

  // The documents Post would send now, and the statement Delete would send.
  std::string UpdateDocument() const;
  std::string InsertDocument() const;
  std::string DeleteStatement() const;

  // --- Searching ------------------------------------------------------------------------------
  // Moves to the first row whose key fields (names separated by ";") hold the values (one value,
  // or a QVariantList with one per name); false when none does (the cursor stays).
  bool Locate(const std::string& keyFields, const QVariant& keyValues, TLocateOptions options = {});
  // The result fields (names separated by ";") of the first row matching as Locate does: one
  // value, or a QVariantList of them; an invalid QVariant when no row matches. The cursor stays.
  QVariant Lookup(const std::string& keyFields, const QVariant& keyValues,
                  const std::string& resultFields);

  // --- Held rows ------------------------------------------------------------------------------
  // Every LF of the row's string values becomes CR LF (CR CR becomes CR afterwards).
  void NormaliseLineBreaks(int row);
  // Merges the first row of a typed document into the held row (after an update and a refresh).
  void MergeRowDocument(int row, const std::string& response);
  // Appends the first row of a typed document as a new held row and moves there (after insert).
  void AppendRowDocument(const std::string& response);

signals:
  // The events of the set.
  void BeforeOpen();
  void AfterOpen();
  void BeforeClose();
  void AfterClose();
  void BeforeInsert();
  void AfterInsert();
  void BeforeEdit();
  void AfterEdit();
  void BeforePost();
  void AfterPost();
  void BeforeCancel();
  void AfterCancel();
  void BeforeDelete();
  void AfterDelete();
  void BeforeScroll();
  void AfterScroll();
  void OnNewRecord();
  // A post or delete was refused; message as it will be raised.
  void OnPostError(const QString& message);
  void OnDeleteError(const QString& message);

  // Data links: what a view needs to follow the rows. Each pair brackets a change with nothing
  // in between that asks the server, so a view painted while a request runs sees a whole state.
  void AboutToReset();
  void Reset();
  void RowsAboutToBeInserted(int first, int last);
  void RowsInserted(int first, int last);
  void RowsAboutToBeRemoved(int first, int last);
  void RowsRemoved(int first, int last);
  // Values of a row changed (an assignment, a post, a refresh).
  void RowChanged(int row);
  void StateChanged(TDataSetState state);

private:
  struct Held;
  struct EditData
  {
    bool Changed = false;
    bool Null = false;
    std::string Value;
  };
  class CursorGuard;

  // Raises EDatabaseError with the set's name.
  [[noreturn]] void Fail(const QString& message) const;
  [[noreturn]] void Fail(const std::string& message) const;
  void CheckConnection();
  void CheckActive() const;
  void SetState(TDataSetState state);
  // Post in edit or insert state before a move (nothing set: the edit or insert is dropped).
  void CheckBrowseMode();
  void ClearEditBuffer();
  // The row whose values the current record shows: the edited row, the cursor; -1 for none.
  int ActiveRow() const;
  // Value of a field in a held row, with the edit buffer where the state says.
  std::optional<std::string> StoredText(int row, int field) const;
  std::optional<std::string> BufferedText(int row, int field) const;
  QVariant Convert(int field, const std::optional<std::string>& text) const;
  // The field of Values by name; raises "Field '%s' not found".
  int FieldByName(std::string_view name) const;
  // The text of a search value for a key field; nothing for NULL.
  std::optional<std::string> SearchText(int field, const QVariant& value) const;
  int FindRow(const std::string& keyFields, const QVariant& keyValues, TLocateOptions options);
  // " AND "-joined key conditions of a held row: name = 'value' (quotes doubled) or name IS
  // NULL; empty without key fields.
  std::string KeyCondition(int row) const;
  // The work of Post inside its error wrapping: sends the edit or the insert and takes the
  // server's row.
  void ApplyPost();
  // A move of the cursor: a pending edit is posted first, the scroll events and the refresh of
  // RefreshActive come around it.
  void Scroll(const std::function<void()>& move);

  std::unique_ptr<Held> held_;
  std::vector<TFieldInfo> fields_;
  std::vector<EditData> edits_;
  TDataSetState state_ = TDataSetState::dsInactive;
  int cursor_ = -1;
  int editedRow_ = -1;
  bool eof_ = true;
  bool bof_ = true;

  std::string commandText_;
  TNDBDataSetCommand commandType_ = TNDBDataSetCommand::cmdSQL;
  TSiteManager* connection_ = nullptr;
  QString description_;
  std::string filterText_;
  bool filtered_ = false;
  bool refreshActive_ = false;
  std::string sortColumn_;
  bool changeCursor_ = true;
  Charset charset_ = Charset::Iso8859_15;
  int cursorDepth_ = 0;
};

} // namespace orvex
