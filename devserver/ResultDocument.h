#pragma once
// Result documents of the table and rights modules: one line of ISO-8859-15 XML,
//   <resultset><structure><field id="0" name="no_id"/>...</structure>
//   <data><row id="0"><f id="0">12</f>...</row></data></resultset>
// The typed form (version "1.1") adds the JDBC type, size and key flag of every field and writes
// every value of a row, NULL as <f id="i" n="1"/>.

#include "devserver/SiteDatabase.h"

#include <set>
#include <string>
#include <string_view>

namespace orvex::devserver {

struct FieldType
{
  int Code = 12; // java.sql.Types
  int Size = 0;
};

class ResultDocument
{
public:
  // The JDBC type of a result column, from its declared type or else from its values.
  static FieldType TypeOf(const SqlColumn& column);
  // Whether the declared type is a date-time type (values are written "yyyy-mm-dd hh:mm:ss").
  static bool IsDateTimeType(std::string_view declType);
  // Escapes & < > " and the control characters (CR stays CR through a parser as &#13;).
  static void AppendEscaped(std::string& out, std::string_view text);

  // The plain document of a select.
  static std::string Plain(const SqlResult& result);
  // The typed document; keyColumns holds the indexes of the result columns that are keys.
  static std::string Typed(const SqlResult& result, const std::set<std::size_t>& keyColumns);
};

} // namespace orvex::devserver
