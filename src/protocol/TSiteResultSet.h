#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvex {

// Forward cursor over one XML result document of the table or rights module: a root element with
// "structure" (one "field" per column: id, name) and "data" (one "row" per row, holding "f"
// elements whose id names the column). Texts come back as ISO-8859-15 bytes, character references
// and entities decoded.
//
// A document that does not parse, lacks "structure" or "data", or has a field id that is not a
// decimal number below the number of fields is rejected by Parse (an error value, never an
// exception or a crash).
class TSiteResultSet
{
public:
  ~TSiteResultSet();
  TSiteResultSet(const TSiteResultSet&) = delete;
  TSiteResultSet& operator=(const TSiteResultSet&) = delete;

  // Parses an ISO-8859-15 document (with or without an XML declaration). Returns nullptr and, if
  // error is given, a readable reason when the text is not a result document.
  static std::unique_ptr<TSiteResultSet> Parse(std::string_view document,
                                               std::string* error = nullptr);

  // Moves to the next row (the first one on the first call); false when there is none.
  bool Next();
  // Value of the column (name in any case) in the current row; empty when there is no such
  // column, no current row or the row has no value for it.
  std::string FieldValue(std::string_view name) const;
  // Scans forward from the row after the current one (from the first row when BeforeFirst) for the
  // first row whose column (name exactly as stored: lower case) holds exactly value. When no row
  // does, the cursor ends past the last row: Eof is set and BeforeFirst cleared.
  bool Locate(std::string_view name, std::string_view value);
  // Puts the cursor on the first row without touching the flags; false when there are no rows.
  bool FirstRow();
  // Column position in decimal for a lower-case name, empty when it is not a column.
  std::string FieldIndex(std::string_view name) const;

  // The cursor stands before the first row. Set it (and clear Eof) to scan again from the top.
  bool BeforeFirst() const { return beforeFirst_; }
  void SetBeforeFirst(bool value) { beforeFirst_ = value; }
  // The cursor has run past the last row.
  bool Eof() const { return eof_; }
  void SetEof(bool value) { eof_ = value; }

  // Lower-cased column names by position (a position no field names is empty).
  const std::vector<std::string>& ColumnNames() const { return columns_; }
  // Number of "row" elements of the document.
  std::size_t RowCount() const;

private:
  struct Impl;
  TSiteResultSet();
  int ColumnPosition(std::string_view lowerName) const;
  int ColumnPositionAnyCase(std::string_view name) const;

  std::unique_ptr<Impl> impl_;
  std::vector<std::string> columns_;
  bool beforeFirst_ = true;
  bool eof_ = true;
};

} // namespace orvex
