#pragma once
// The typed fields of the remote dataset: the field types, the field description read from the
// server's typed document (id, name, key flag, type, size), the mapping of the server's JDBC type
// codes to field types, and the escaping of values in the insert and update documents.

#include <string>
#include <string_view>

namespace orvex {

enum class TFieldType
{
  ftUnknown,
  ftBoolean,
  ftSmallint,
  ftInteger,
  ftLargeint,
  ftFloat,
  ftFixedChar, // every string field
  ftDate,
  ftTime,
  ftDateTime,
  ftBlob,
  ftVariant,
  ftArray,
  ftReference,
};

// One field of the dataset as the server's "field" element describes it.
struct TFieldInfo
{
  int Id = 0;       // the element's id: the field's position in every row
  std::string Name; // used verbatim (ISO-8859-15 bytes)
  bool Key = false; // identifies a row in update, delete and record refresh
  TFieldType Type = TFieldType::ftUnknown;
  int Size = 0; // the largest string in bytes; 0 where the type has none
};

// The field type and size of a JDBC type code (java.sql.Types) with the "size" attribute.
struct MappedType
{
  TFieldType Type = TFieldType::ftUnknown;
  int Size = 0;
};
MappedType FieldTypeOf(int typeCode, int size);

// The name of a field type as the program writes it ("ftInteger").
const char* FieldTypeName(TFieldType type);

// Whether values of the type are read and written as text (string fields).
inline bool IsStringField(TFieldType type)
{
  return type == TFieldType::ftFixedChar;
}

// A value's text for an element of an insert or update document (bytes of the set's charset): "&",
// "<" and ">" become entity references; the characters XML 1.0 cannot carry (control characters
// other than tab, line feed and carriage return) are dropped; every other byte is kept.
std::string EscapeFieldText(TFieldType type, std::string_view text);

// "<name>" + escaped value + "</name>", or "<name n="1"/>" for a null value.
std::string FieldValueXml(const TFieldInfo& field, const std::string* value);

} // namespace orvex
