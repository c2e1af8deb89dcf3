#pragma once
// Result documents of table nodes as the server writes them, for tests and benchmarks that feed
// the client's readers without a server: the structure of every column, then the rows' fields.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace orvex::test {

// Every column of table nodes, in the order "SELECT * FROM nodes" answers them.
inline constexpr std::array<const char*, 26> kNodeColumns = {
    "no_id",          "no_parent",       "no_lang",          "no_name",
    "no_label",       "no_type",         "no_restricted",    "no_replace",
    "no_canpublish",  "no_publishdate",  "no_unpublishdate", "no_notusetemplate",
    "no_template",    "no_menutemplate", "no_url",           "no_target",
    "no_order",       "no_hascontent",   "no_level",         "no_version",
    "no_lastversion", "no_firstversion", "no_changedby",     "no_changedon",
    "no_metadata",    "no_usessl"};

// The declaration, the structure of kNodeColumns and the opening of the data: rows follow as
// "<row>" + fields + "</row>", and kNodesDocumentEnd closes the document.
inline std::string NodesDocumentStart()
{
  std::string xml = "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?><result><structure>";
  for (std::size_t i = 0; i < kNodeColumns.size(); ++i)
    xml += "<field id=\"" + std::to_string(i) + "\" name=\"" + kNodeColumns[i] + "\"/>";
  xml += "</structure><data>";
  return xml;
}

inline constexpr std::string_view kNodesDocumentEnd = "</data></result>";

// Appends the field of column id: <f id="id">value</f>, an empty value as <f id="id"/>. The value
// is document text (markup already escaped).
inline void AppendField(std::string& xml, std::size_t id, std::string_view value)
{
  xml += "<f id=\"";
  xml += std::to_string(id);
  if (value.empty()) {
    xml += "\"/>";
    return;
  }
  xml += "\">";
  xml += value;
  xml += "</f>";
}

} // namespace orvex::test
