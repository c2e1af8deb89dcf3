// The rewrites that let the client's statements run on SQLite unchanged.

#include "devserver/SqlDialect.h"

#include <gtest/gtest.h>

namespace orvex::devserver {
namespace {

TEST(SqlDialect, RewritesDoubleQuotedTextsAndDottedDates)
{
  // Double-quoted texts become single-quoted: a doubled double quote inside becomes one, and a
  // single quote becomes two. A full dotted date-time inside a literal becomes dashes and colons,
  // but the date-only '2004.05.17' stays as written. Comments, backticks, an unterminated quote
  // and backslashes pass through unchanged.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"(SELECT * FROM user WHERE ug_user="editor")", "SELECT * FROM user WHERE ug_user='editor'"},
      {R"(UPDATE nodes SET no_name="Say ""hi""", no_label="it's")",
       R"(UPDATE nodes SET no_name='Say "hi"', no_label='it''s')"},
      {"UPDATE nodes SET no_publishdate='2004.05.17 13.45.00', no_unpublishdate=null",
       "UPDATE nodes SET no_publishdate='2004-05-17 13:45:00', no_unpublishdate=null"},
      {R"(INSERT INTO t VALUES("2005.01.03 09.05.07"))",
       "INSERT INTO t VALUES('2005-01-03 09:05:07')"},
      // single-quoted texts, also with doubled quotes and double quotes inside, stay as written
      {"SELECT 'a''b \"c\"', '2004.05.17'", "SELECT 'a''b \"c\"', '2004.05.17'"},
      {"SELECT `no_id` FROM nodes -- \"x\"\n/* \"y\" */",
       "SELECT `no_id` FROM nodes -- \"x\"\n/* \"y\" */"},
      {"SELECT \"unterminated", "SELECT \"unterminated"},
      {"SELECT 'C:\\temp\\a.png'", "SELECT 'C:\\temp\\a.png'"},
  };
  // Each failure prints its statement, so the failing case can be told apart.
  for (const auto& [sql, expected] : cases)
    EXPECT_EQ(TranslateSql(sql), expected) << sql;
}

TEST(SqlDialect, NormalisesTheDateTimeFormsOfTheClient)
{
  // Missing padding, seconds or time are filled in, and a T separator and its fraction are
  // dropped. A day-first date, month 13, hour 24, the empty string and plain text come back
  // unchanged.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"2004-03-07 09:05:00", "2004-03-07 09:05:00"},
      {"2004-03-07 9:05:00", "2004-03-07 09:05:00"},
      {"2004-03-07", "2004-03-07 00:00:00"},
      {"2004-3-7 9:05", "2004-03-07 09:05:00"},
      {"2004.05.17 13.45.00", "2004-05-17 13:45:00"},
      {"2004-03-07T23:59:59.123", "2004-03-07 23:59:59"},
      {"12.3.2004 9:15:00", "12.3.2004 9:15:00"},
      {"2004-13-01", "2004-13-01"},
      {"2004-03-07 24:00:00", "2004-03-07 24:00:00"},
      {"", ""},
      {"hello", "hello"},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(NormaliseDateTime(text), expected) << text;
}

} // namespace
} // namespace orvex::devserver
