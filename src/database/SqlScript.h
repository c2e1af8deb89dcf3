#pragma once
// The text of the database console as statements: comment lines left out, the lines of a
// statement joined with a line break, the text cut at every ";" outside quoted texts and
// comments, each statement ending in one ";". And the console's rules for statements: the kinds
// it runs and the text of a failure. Texts are bytes of the site's charset.

#include <string>
#include <string_view>
#include <vector>

namespace orvex {

class SqlScript
{
public:
  // The statements of a script, in order; none for an empty script. A line whose first visible
  // characters are "#" or "--" is a comment line; a piece holding nothing but blanks and comments
  // is no statement.
  static std::vector<std::string> Statements(std::string_view script);
  // The first word of a statement, lower-cased: the text before its first blank, comments in
  // front of it left out.
  static std::string FirstWord(std::string_view statement);
  // Whether the console runs the statement: one without a blank, or one whose first word is
  // insert, alter, create, drop, update, delete or select.
  static bool Accepted(std::string_view statement);
  // The failure text of a statement: LastError without its leading "1: java.sql.SQLException: ".
  static std::string ErrorText(std::string_view lastError);
};

} // namespace orvex
