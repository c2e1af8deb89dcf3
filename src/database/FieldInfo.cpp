#include "database/FieldInfo.h"

namespace orvex {

MappedType FieldTypeOf(int typeCode, int size)
{
  using enum TFieldType;
  switch (typeCode) {
  case -7: // BIT
  case -6: // TINYINT: a yes/no column, not a small number
  case 16: // BOOLEAN
    return {ftBoolean, 0};
  case -5: // BIGINT
    return {ftLargeint, 0};
  case -4:   // LONGVARBINARY
  case -3:   // VARBINARY
  case -2:   // BINARY
  case 1111: // OTHER
  case 2004: // BLOB
  case 2005: // CLOB
    return {ftBlob, 0};
  case -1: // LONGVARCHAR
    return {ftFixedChar, 8192};
  case 0: // NULL
    return {ftVariant, 0};
  case 1: // CHAR
    return {ftFixedChar, size};
  case 12: // VARCHAR; -1 means unbounded
    return {ftFixedChar, size == -1 ? 65535 : size};
  case 2: // NUMERIC
  case 3: // DECIMAL
  case 6: // FLOAT
  case 7: // REAL
  case 8: // DOUBLE
    return {ftFloat, 0};
  case 4: // INTEGER
    return {ftInteger, 0};
  case 5: // SMALLINT
    return {ftSmallint, 0};
  case 91: // DATE
    return {ftDate, 0};
  case 92: // TIME
    return {ftTime, 0};
  case 93: // TIMESTAMP
    return {ftDateTime, 0};
  case 2003: // ARRAY
    return {ftArray, 0};
  case 2006: // REF
    return {ftReference, 0};
  default: // JAVA_OBJECT, DISTINCT, STRUCT and codes nobody knows
    return {ftUnknown, 0};
  }
}

const char* FieldTypeName(TFieldType type)
{
  switch (type) {
  case TFieldType::ftBoolean:
    return "ftBoolean";
  case TFieldType::ftSmallint:
    return "ftSmallint";
  case TFieldType::ftInteger:
    return "ftInteger";
  case TFieldType::ftLargeint:
    return "ftLargeint";
  case TFieldType::ftFloat:
    return "ftFloat";
  case TFieldType::ftFixedChar:
    return "ftFixedChar";
  case TFieldType::ftDate:
    return "ftDate";
  case TFieldType::ftTime:
    return "ftTime";
  case TFieldType::ftDateTime:
    return "ftDateTime";
  case TFieldType::ftBlob:
    return "ftBlob";
  case TFieldType::ftVariant:
    return "ftVariant";
  case TFieldType::ftArray:
    return "ftArray";
  case TFieldType::ftReference:
    return "ftReference";
  case TFieldType::ftUnknown:
    break;
  }
  return "ftUnknown";
}

std::string EscapeFieldText(TFieldType type, std::string_view text)
{
  (void)type; // every type: a text in a non-string column must not break the document either
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (const char c : text) {
    switch (c) {
    case '&':
      out += "&amp;";
      continue;
    case '<':
      out += "&lt;";
      continue;
    case '>':
      out += "&gt;";
      continue;
    default:
      break;
    }
    // XML 1.0 has no place for the other control characters, not even as references.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 && c != '\t' && c != '\n' && c != '\r') continue;
    out += c;
  }
  return out;
}

std::string FieldValueXml(const TFieldInfo& field, const std::string* value)
{
  if (value == nullptr) return "<" + field.Name + " n=\"1\"/>";
  return "<" + field.Name + ">" + EscapeFieldText(field.Type, *value) + "</" + field.Name + ">";
}

} // namespace orvex
