/*
 * Collects rule selectors from style-sheet text. Both comment forms are removed first. Then the
 * text before each "{" becomes one trimmed selector, and reading resumes after the next "}".
 */
#include "editors/TCSSUtils.h"

namespace orvex {

namespace {

bool IsBlank(char c)
{
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// The text without its comments; an unclosed comment runs to the end.
std::string WithoutComments(std::string_view text)
{
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const bool slashStar = text.compare(at, 2, "/*") == 0;
    const bool markup = text.compare(at, 4, "<!--") == 0;
    if (!slashStar && !markup) {
      out += text[at++];
      continue;
    }
    const std::string_view close = slashStar ? "*/" : "-->";
    const std::size_t end = text.find(close, at + (slashStar ? 2 : 4));
    // An unclosed comment ends the copy, so everything after its opening mark is dropped.
    if (end == std::string_view::npos) break;
    at = end + close.size();
  }
  return out;
}

std::string Trimmed(std::string_view text)
{
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && IsBlank(text[first]))
    ++first;
  while (last > first && IsBlank(text[last - 1]))
    --last;
  return std::string(text.substr(first, last - first));
}

} // namespace

bool TCSSUtils::Parse(std::string_view css)
{
  selectors_.clear();
  const std::string text = WithoutComments(css);
  std::size_t start = 0;
  for (;;) {
    const std::size_t open = text.find('{', start);
    if (open == std::string::npos) break;
    // Example: "a, b { x } p{}" gives "a, b" from the text before the first brace, then "p" from
    // the text between "}" and the next "{".
    selectors_.push_back(Trimmed(std::string_view(text).substr(start, open - start)));
    const std::size_t close = text.find('}', open);
    // A "{" with no later "}" still adds its selector, and then reading stops.
    if (close == std::string::npos) break;
    start = close + 1;
  }
  return !selectors_.empty();
}

} // namespace orvex
