#pragma once
// The style-sheet selector reader: the selector text of every rule of a style sheet, in order,
// comments ("/* */" and "<!-- -->") left out and white space trimmed. Several comma-separated
// selectors of one rule stay one entry.

#include <string>
#include <string_view>
#include <vector>

namespace orvex {

class TCSSUtils
{
public:
  // Clears the list and reads the selectors of css; true when at least one was found. Reading
  // ends when no further "{" follows.
  bool Parse(std::string_view css);
  // The selectors of the last Parse.
  const std::vector<std::string>& Selectors() const { return selectors_; }

private:
  std::vector<std::string> selectors_;
};

} // namespace orvex
