/*
 * Reads the XML result documents returned by the site's table and rights queries into a
 * ResultTable that tests can check by column name. The document is loaded as Latin-1, with
 * whitespace text kept and line endings left untranslated. The root name, its version and whether
 * any text sits outside f elements are recorded. Fields come from structure/field, and each
 * data/row becomes one optional value per field, set by the id of its f elements. pugixml hands
 * back UTF-8, so names and values are folded back to single bytes.
 */
#include "ResultReader.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace orvex::test {

namespace {

// UTF-8 (as pugixml gives a document read as ISO-8859-1) back to single bytes.
std::string Bytes(const char* utf8)
{
  std::string out;
  // Two-byte sequences fold back into one byte. For example, C3 A4 gives ((0x03 << 6) | 0x24) =
  // 0xE4. Longer sequences, and a lead byte with nothing after it, become "?".
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8); *p; ++p) {
    if (*p < 0x80) {
      out += static_cast<char>(*p);
    } else if ((*p & 0xE0) == 0xC0 && p[1]) {
      out += static_cast<char>(((*p & 0x1F) << 6) | (p[1] & 0x3F));
      ++p;
    } else {
      out += '?';
    }
  }
  return out;
}

bool HasWhitespace(pugi::xml_node node)
{
  for (pugi::xml_node child : node.children()) {
    // With whitespace text kept, even indentation between elements counts here. Only the text
    // inside f elements is expected.
    if (child.type() == pugi::node_pcdata && node.name() != std::string("f")) return true;
    if (child.type() == pugi::node_element && HasWhitespace(child)) return true;
  }
  return false;
}

} // namespace

ResultTable ReadResult(const std::string& document)
{
  ResultTable table;
  pugi::xml_document xml;
  // parse_ws_pcdata keeps whitespace-only text, and removing parse_eol leaves CR LF in values as
  // sent.
  const pugi::xml_parse_result parsed = xml.load_buffer(
      document.data(), document.size(),
      (pugi::parse_default | pugi::parse_ws_pcdata) & ~pugi::parse_eol, pugi::encoding_latin1);
  if (!parsed) {
    table.Error = parsed.description();
    return table;
  }
  table.Parsed = true;
  const pugi::xml_node root = xml.document_element();
  table.Root = root.name();
  table.Version = root.attribute("version").value();
  table.HasWhitespaceNodes = HasWhitespace(root);
  for (pugi::xml_node field : root.child("structure").children("field"))
    table.Fields.push_back({Bytes(field.attribute("name").value()), field.attribute("type").value(),
                            field.attribute("size").value(), field.attribute("key").value()});
  for (pugi::xml_node row : root.child("data").children("row")) {
    // Every row starts with one empty optional per field, so a field with no f element reads as
    // null.
    std::vector<std::optional<std::string>> values(table.Fields.size());
    for (pugi::xml_node f : row.children("f")) {
      const std::size_t id = f.attribute("id").as_uint();
      // An id beyond the field list is skipped. An f with an n attribute is left as null.
      if (id >= values.size() || f.attribute("n")) continue;
      std::string text;
      // All child nodes are joined, so text split into several pieces comes back whole.
      for (pugi::xml_node child : f.children())
        text += child.value();
      values[id] = Bytes(text.c_str());
    }
    table.Rows.push_back(std::move(values));
  }
  return table;
}

std::size_t ResultTable::Column(const std::string& name) const
{
  for (std::size_t i = 0; i < Fields.size(); ++i)
    if (Fields[i].Name == name) return i;
  // A missing column is reported as a test failure. Fields.size() is then returned as an index
  // that no caller accepts.
  ADD_FAILURE() << "no column " << name;
  return Fields.size();
}

std::string ResultTable::Value(std::size_t row, const std::string& column) const
{
  const std::size_t c = Column(column);
  if (row >= Rows.size() || c >= Fields.size()) {
    ADD_FAILURE() << "no value at row " << row << ", column " << column;
    return {};
  }
  return Rows[row][c].value_or("");
}

bool ResultTable::IsNull(std::size_t row, const std::string& column) const
{
  const std::size_t c = Column(column);
  // An unknown row or column gives false, not a null.
  return row < Rows.size() && c < Fields.size() && !Rows[row][c];
}

} // namespace orvex::test
