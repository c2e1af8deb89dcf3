// Feeds arbitrary bytes to the result document reader and, when it accepts them, drives every
// operation over every row: nothing may crash, leak or read out of bounds, and the cursor must
// keep its promises.
#include "protocol/TSiteResultSet.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using orvex::TSiteResultSet;

namespace {

void Check(bool condition)
{
  if (!condition) std::abort();
}

std::string Upper(std::string text)
{
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  const std::string_view document(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto set = TSiteResultSet::Parse(document, &error);
  if (!set) {
    Check(!error.empty());
    return 0;
  }
  const auto& columns = set->ColumnNames();
  const std::size_t rows = set->RowCount();
  Check(set->BeforeFirst());
  Check(set->Eof() == (rows == 0));

  std::size_t seen = 0;
  std::string lastValue;
  while (set->Next()) {
    ++seen;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const std::string value = set->FieldValue(columns[i]);
      // Any case finds the same column, unless an earlier column has the same name.
      if (!columns[i].empty() && set->FieldIndex(columns[i]) == std::to_string(i))
        Check(set->FieldValue(Upper(columns[i])) == value);
      if (!value.empty()) lastValue = value;
    }
    set->FieldValue("");
    set->FieldValue("no such column");
  }
  Check(seen == rows);
  Check(set->Eof());
  Check(!set->Next());

  // Every row is reachable again from the top, and Locate finds a value that was read.
  set->SetBeforeFirst(true);
  set->SetEof(false);
  Check(set->FirstRow() == (rows > 0));
  if (!columns.empty() && !columns[0].empty()) {
    const std::string column = columns[0];
    set->SetBeforeFirst(true);
    set->SetEof(false);
    std::size_t found = 0;
    while (set->Locate(column, lastValue)) {
      Check(set->FieldValue(column) == lastValue);
      ++found;
    }
    Check(found <= rows);
    Check(set->Eof());
  }
  return 0;
}
