/*
 * Turns a SqlResult into one-line XML result documents: Plain writes only the column names, while
 * Typed adds each column's JDBC type code, size and key flag from TypeOf. Both use AppendRows for
 * the data part and AppendEscaped for every name and value. Values of date-time columns pass
 * through NormaliseDateTime first. The plain form leaves NULL fields out, and the typed form
 * writes them as empty elements marked n="1".
 */
#include "devserver/ResultDocument.h"

#include "devserver/SqlDialect.h"

#include <sqlite3.h>

#include <cctype>
#include <cstdlib>

namespace orvex::devserver {

namespace {

// Size reported for unbounded text, for expression columns without a declared type and for sizes
// that cannot be read.
constexpr int kTextSize = 65535; // TEXT columns and values of expressions

std::string Upper(std::string_view text)
{
  std::string out(text);
  for (char& c : out)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The number in "VARCHAR(40)", or fallback; a negative one ("VARCHAR(-1)": unbounded) as it is.
int SizeIn(const std::string& declType, int fallback)
{
  const std::size_t open = declType.find('(');
  if (open == std::string::npos) return fallback;
  // atoi reads the digits after '(' and stops at the first non-digit: VARCHAR(40) gives 40 and
  // DECIMAL(10,2) gives 10, while VARCHAR() or VARCHAR(x) give 0 and so the fallback.
  const int size = std::atoi(declType.c_str() + open + 1);
  return size != 0 ? size : fallback;
}

// A column declared with the name of a JDBC type has that type.
struct JdbcName
{
  const char* Name;
  int Code;
};
// Looked up by the whole upper-case name before any '(', ahead of the prefix and substring rules
// in TypeOf, so NUMERIC(10,2) gets 2 and TINYINT gets -6 from here.
constexpr JdbcName kJdbcNames[] = {
    {"BIT", -7},           {"TINYINT", -6},   {"BOOLEAN", 16},       {"LONGVARCHAR", -1},
    {"BINARY", -2},        {"VARBINARY", -3}, {"LONGVARBINARY", -4}, {"NUMERIC", 2},
    {"FLOAT", 6},          {"REAL", 7},       {"CLOB", 2005},        {"OTHER", 1111},
    {"JAVA_OBJECT", 2000}, {"STRUCT", 2002},  {"ARRAY", 2003},       {"REF", 2006},
};

const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>";

void AppendRows(std::string& out, const SqlResult& result, bool typed)
{
  const std::size_t columns = result.Columns.size();
  // Per-column work (date-time test, opening tag, NULL element) is done once, not once for each
  // row.
  std::vector<bool> dateTime(columns);
  std::vector<std::string> open(columns), null(columns);
  std::size_t bytes = 0;
  for (std::size_t c = 0; c < columns; ++c) {
    dateTime[c] = ResultDocument::IsDateTimeType(result.Columns[c].DeclType);
    open[c] = "<f id=\"" + std::to_string(c) + "\">";
    null[c] = "<f id=\"" + std::to_string(c) + "\" n=\"1\"/>";
  }
  // The reservation guesses 16 bytes of markup per field plus its value, and 24 per row; escaping
  // can exceed it, which only costs a reallocation.
  for (const SqlRow& row : result.Rows)
    for (const SqlValue& value : row)
      bytes += 16 + (value ? value->size() : 0);
  out.reserve(out.size() + bytes + result.Rows.size() * 24 + 32);
  out += "<data>";
  std::size_t rowId = 0;
  for (const SqlRow& row : result.Rows) {
    out += "<row id=\"";
    out += std::to_string(rowId++);
    out += "\">";
    // Fields are numbered by their position in the row, so in the plain form a NULL leaves a gap:
    // ids 0 and 2 when field 1 is NULL.
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (!row[c]) {
        if (typed) out += null[c];
        continue;
      }
      out += open[c];
      if (dateTime[c])
        ResultDocument::AppendEscaped(out, NormaliseDateTime(*row[c]));
      else
        ResultDocument::AppendEscaped(out, *row[c]);
      out += "</f>";
    }
    out += "</row>";
  }
  out += "</data>";
}

} // namespace

bool ResultDocument::IsDateTimeType(std::string_view declType)
{
  const std::string type = Upper(declType);
  // A case-insensitive prefix test: DATETIME(3) and timestamp with time zone both match, while
  // plain DATE does not.
  return type.rfind("DATETIME", 0) == 0 || type.rfind("TIMESTAMP", 0) == 0;
}

FieldType ResultDocument::TypeOf(const SqlColumn& column)
{
  const std::string type = Upper(column.DeclType);
  if (!type.empty()) {
    // With no '(' present, find gives npos and substr keeps the whole name.
    const std::string name = type.substr(0, type.find('('));
    for (const JdbcName& jdbc : kJdbcNames)
      if (name == jdbc.Name) return {jdbc.Code, 0};
    // This test comes before the DATE and TIME prefix tests, since DATETIME starts with DATE and
    // TIMESTAMP starts with TIME.
    if (IsDateTimeType(type)) return {93, 0};
    if (type.rfind("DATE", 0) == 0) return {91, 0};
    if (type.rfind("TIME", 0) == 0) return {92, 0};
    if (type.rfind("BIGINT", 0) == 0) return {-5, 0};
    if (type.rfind("SMALLINT", 0) == 0) return {5, 0};
    // Any remaining name containing INT, such as INTEGER or MEDIUMINT, gives code 4 with no size.
    if (type.find("INT") != std::string::npos) return {4, 0};
    if (type.rfind("VARCHAR", 0) == 0 || type.rfind("NVARCHAR", 0) == 0)
      return {12, SizeIn(type, kTextSize)};
    // CHAR with no size counts as one character; CHAR(10) gives {1, 10}.
    if (type.rfind("CHAR", 0) == 0) return {1, SizeIn(type, 1)};
    if (type.find("CHAR") != std::string::npos || type.find("TEXT") != std::string::npos ||
        type.find("CLOB") != std::string::npos)
      return {12, kTextSize};
    if (type.find("BLOB") != std::string::npos) return {2004, 0};
    if (type.find("REAL") != std::string::npos || type.find("FLOA") != std::string::npos ||
        type.find("DOUB") != std::string::npos)
      return {8, 0};
    if (type.rfind("NUMERIC", 0) == 0 || type.rfind("DECIMAL", 0) == 0) return {3, 0};
    // Declared names that no rule above recognises are reported as unbounded text.
    return {12, kTextSize};
  }
  // Without a declared type, as for an expression, the storage class of the column's first
  // non-NULL value decides; an all-NULL column keeps class 0 and counts as text.
  switch (column.StorageClass) {
  case SQLITE_INTEGER:
    // SeenLargeInt is set when any integer value fell outside the 32-bit range.
    return {column.SeenLargeInt ? -5 : 4, 0};
  case SQLITE_FLOAT:
    return {8, 0};
  case SQLITE_BLOB:
    return {2004, 0};
  default:
    return {12, kTextSize};
  }
}

void ResultDocument::AppendEscaped(std::string& out, std::string_view text)
{
  std::size_t plain = 0; // start of the run of bytes that need no escaping
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto byte = static_cast<unsigned char>(c);
    const char* entity = nullptr;
    switch (c) {
    case '&':
      entity = "&amp;";
      break;
    case '<':
      entity = "&lt;";
      break;
    case '>':
      entity = "&gt;";
      break;
    case '"':
      entity = "&quot;";
      break;
    default:
      // Bytes 0x80 and above pass unchanged, since the document is declared ISO-8859-15; so do LF
      // and TAB.
      if (byte >= 0x20 || c == '\n' || c == '\t') continue;
    }
    // The pending run of plain bytes is copied in one append before the replacement is written, so
    // plain text is never appended byte by byte.
    out.append(text.substr(plain, i - plain));
    if (entity)
      out += entity;
    else
      out += "&#" + std::to_string(byte) + ";"; // CR survives line-end normalisation
    plain = i + 1;
  }
  out.append(text.substr(plain));
}

std::string ResultDocument::Plain(const SqlResult& result)
{
  std::string out = kDeclaration;
  out += "<resultset><structure>";
  for (std::size_t c = 0; c < result.Columns.size(); ++c) {
    out += "<field id=\"" + std::to_string(c) + "\" name=\"";
    AppendEscaped(out, result.Columns[c].Name);
    out += "\"/>";
  }
  out += "</structure>";
  AppendRows(out, result, false);
  out += "</resultset>";
  return out;
}

std::string ResultDocument::Typed(const SqlResult& result, const std::set<std::size_t>& keyColumns)
{
  std::string out = kDeclaration;
  // The version attribute marks the typed form, which also writes NULL fields.
  out += "<resultset version=\"1.1\"><structure>";
  for (std::size_t c = 0; c < result.Columns.size(); ++c) {
    const FieldType type = TypeOf(result.Columns[c]);
    out += "<field id=\"" + std::to_string(c) + "\" name=\"";
    AppendEscaped(out, result.Columns[c].Name);
    out += "\" type=\"" + std::to_string(type.Code) + "\" size=\"" + std::to_string(type.Size) +
           "\" key=\"" + (keyColumns.count(c) ? "1" : "0") + "\"/>";
  }
  out += "</structure>";
  AppendRows(out, result, true);
  out += "</resultset>";
  return out;
}

} // namespace orvex::devserver
