#include "database/SqlScript.h"

#include "protocol/ValueHelpers.h"

#include <algorithm>
#include <array>

namespace orvex {

namespace {

constexpr std::string_view kSqlException = "1: java.sql.SQLException: ";

bool IsBlank(char c)
{
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string Lower(std::string_view text)
{
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Where a scan of SQL text stands: in plain text, in a quoted text ('...' or "...", the quote
// doubled inside), in a comment to the end of the line ("--") or in a block comment (/* */).
class SqlScanner
{
public:
  enum class Place
  {
    Plain,
    Quoted,
    LineComment,
    BlockComment,
  };

  // Steps over the character at text[i] (and the one after it where two belong together);
  // answers the index of the next character to look at.
  std::size_t Step(std::string_view text, std::size_t i)
  {
    const char c = text[i];
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    switch (place_) {
    case Place::Plain:
      if (c == '\'' || c == '"') {
        place_ = Place::Quoted;
        quote_ = c;
      } else if (c == '-' && next == '-') {
        place_ = Place::LineComment;
        return i + 2;
      } else if (c == '/' && next == '*') {
        place_ = Place::BlockComment;
        return i + 2;
      }
      return i + 1;
    case Place::Quoted:
      if (c == quote_) {
        if (next == quote_) return i + 2; // a doubled quote stays inside
        place_ = Place::Plain;
      }
      return i + 1;
    case Place::LineComment:
      if (c == '\n') place_ = Place::Plain;
      return i + 1;
    case Place::BlockComment:
      if (c == '*' && next == '/') {
        place_ = Place::Plain;
        return i + 2;
      }
      return i + 1;
    }
    return i + 1;
  }
  // A line ends: a comment to the end of the line is over.
  void EndLine()
  {
    if (place_ == Place::LineComment) place_ = Place::Plain;
  }
  Place Where() const { return place_; }

private:
  Place place_ = Place::Plain;
  char quote_ = '\'';
};

// Where the statement's text begins: after blanks and comments in front of it (npos when
// nothing else is there).
std::size_t TextStart(std::string_view statement)
{
  std::size_t i = 0;
  while (i < statement.size()) {
    if (IsBlank(statement[i])) {
      ++i;
    } else if (statement.substr(i).starts_with("--")) {
      i = statement.find('\n', i);
      if (i == std::string_view::npos) return i;
    } else if (statement.substr(i).starts_with("/*")) {
      i = statement.find("*/", i + 2);
      if (i == std::string_view::npos) return i;
      i += 2;
    } else {
      return i;
    }
  }
  return std::string_view::npos;
}

} // namespace

std::vector<std::string> SqlScript::Statements(std::string_view script)
{
  // Joining: outside quoted texts and block comments a line is trimmed, and a line whose first
  // visible characters are "#" or "--" is left out; the lines are joined with a line break.
  std::string joined;
  SqlScanner lines;
  std::size_t start = 0;
  while (start < script.size()) {
    std::size_t end = script.find('\n', start);
    if (end == std::string_view::npos) end = script.size();
    std::string_view line = script.substr(start, end - start);
    start = end + 1;
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (lines.Where() == SqlScanner::Place::Plain) {
      line = Trimmed(line);
      if (line.starts_with("#") || line.starts_with("--")) continue;
    }
    if (!joined.empty()) joined += '\n';
    const std::size_t from = joined.size();
    joined += line;
    for (std::size_t i = from; i < joined.size();)
      i = lines.Step(joined, i);
    lines.EndLine();
  }

  // Splitting at each ";" outside quoted texts and comments.
  std::vector<std::string> statements;
  const auto take = [&statements](std::string_view piece) {
    piece = Trimmed(piece);
    if (TextStart(piece) == std::string_view::npos) return; // blanks and comments only
    statements.emplace_back(piece);
    statements.back() += ';';
  };
  SqlScanner pieces;
  std::size_t pieceStart = 0;
  for (std::size_t i = 0; i < joined.size();) {
    if (joined[i] == ';' && pieces.Where() == SqlScanner::Place::Plain) {
      take(std::string_view(joined).substr(pieceStart, i - pieceStart));
      pieceStart = ++i;
      continue;
    }
    i = pieces.Step(joined, i);
  }
  take(std::string_view(joined).substr(pieceStart));
  return statements;
}

std::string SqlScript::FirstWord(std::string_view statement)
{
  const std::size_t start = TextStart(statement);
  if (start == std::string_view::npos) return {};
  std::size_t end = start;
  while (end < statement.size() && !IsBlank(statement[end]))
    ++end;
  return Lower(statement.substr(start, end - start));
}

bool SqlScript::Accepted(std::string_view statement)
{
  if (std::none_of(statement.begin(), statement.end(), IsBlank)) return true;
  static constexpr std::array<std::string_view, 7> kinds = {"insert", "alter",  "create", "drop",
                                                            "update", "delete", "select"};
  const std::string word = FirstWord(statement);
  return std::find(kinds.begin(), kinds.end(), word) != kinds.end();
}

std::string SqlScript::ErrorText(std::string_view lastError)
{
  if (lastError.starts_with(kSqlException)) lastError.remove_prefix(kSqlException.size());
  return std::string(lastError);
}

} // namespace orvex
