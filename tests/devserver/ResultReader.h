#pragma once
// Reads a result document of the site server into plain values for assertions.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orvex::test {

struct ResultField
{
  std::string Name;
  std::string Type; // attributes as text ("" when absent)
  std::string Size;
  std::string Key;
};

struct ResultTable
{
  bool Parsed = false;
  std::string Error;
  std::string Root;
  std::string Version;
  std::vector<ResultField> Fields;
  // One entry per row, values by column position; NULL (n="1" or a missing f) is nothing.
  std::vector<std::vector<std::optional<std::string>>> Rows;
  // Whether the document has text between elements (it must not).
  bool HasWhitespaceNodes = false;

  // The value of a named column in a row ("" for NULL); fails the test for an unknown column.
  std::string Value(std::size_t row, const std::string& column) const;
  bool IsNull(std::size_t row, const std::string& column) const;
  std::size_t Column(const std::string& name) const;
};

// Parses the document; ISO-8859-15 bytes come back as they were sent.
ResultTable ReadResult(const std::string& document);

} // namespace orvex::test
