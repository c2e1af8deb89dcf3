// The database console's statements: joining, splitting, the kinds it runs and failure texts.

#include "database/SqlScript.h"

#include <gtest/gtest.h>

namespace orvex::test {
namespace {

using Statements = std::vector<std::string>;

TEST(SqlScript, ScriptsBecomeStatementsEachEndingInOneSemicolon)
{
  struct Case
  {
    const char* What;
    std::string Script;
    Statements Expected;
  };
  // Each statement ends in exactly one semicolon, added when missing. Lines starting with # or --,
  // even after blanks, are dropped, and lines are joined by a line feed with their leading blanks
  // removed. CR LF becomes a line feed, and semicolons inside quotes or block comments do not
  // split. A comment after code goes with the next statement, and empty pieces are dropped.
  const std::vector<Case> cases = {
      {"two on one line",
       "INSERT INTO a VALUES(1); INSERT INTO a VALUES(2)",
       {"INSERT INTO a VALUES(1);", "INSERT INTO a VALUES(2);"}},
      {"comment lines", "# note\n-- note\nSELECT 1", {"SELECT 1;"}},
      {"comment lines indented by blanks",
       "  # note\n\t-- note\nSELECT 1\n  -- end",
       {"SELECT 1;"}},
      {"lines joined with a line break",
       "SELECT *\nFROM t WHERE x=1\n  AND y=2;",
       {"SELECT *\nFROM t WHERE x=1\nAND y=2;"}},
      {"lines ending in CR LF", "UPDATE t\r\nSET x=1;\r\n", {"UPDATE t\nSET x=1;"}},
      {"one word", "COMMIT", {"COMMIT;"}},
      {"empty", "", {}},
      {"blanks only", " \n\t\n", {}},
      {"semicolon in a quoted text",
       "INSERT INTO t VALUES('a;b', 'it''s; ok')",
       {"INSERT INTO t VALUES('a;b', 'it''s; ok');"}},
      {"semicolon in a double-quoted text",
       "INSERT INTO t VALUES(\"x;y\");SELECT 2",
       {"INSERT INTO t VALUES(\"x;y\");", "SELECT 2;"}},
      {"quoted text over lines",
       "INSERT INTO t VALUES('a\n;b')",
       {"INSERT INTO t VALUES('a\n;b');"}},
      {"semicolon in a comment after code",
       "SELECT 1; -- first; then\nSELECT 2",
       {"SELECT 1;", "-- first; then\nSELECT 2;"}},
      {"semicolon in a block comment",
       "/* a; b */ UPDATE t SET x=1",
       {"/* a; b */ UPDATE t SET x=1;"}},
      {"comment after the last statement", "SELECT 1; -- done", {"SELECT 1;"}},
      {"empty pieces", "DELETE FROM a;;  ;DELETE FROM b;", {"DELETE FROM a;", "DELETE FROM b;"}},
      {"hash inside a line", "SELECT '#' FROM t", {"SELECT '#' FROM t;"}},
  };
  // c.What names the failing case.
  for (const Case& c : cases)
    EXPECT_EQ(SqlScript::Statements(c.Script), c.Expected) << c.What;
}

TEST(SqlScript, TheConsoleRunsItsKindsOfStatementAndOneWordOnes)
{
  struct Case
  {
    std::string Statement;
    std::string FirstWord;
    bool Accepted;
  };
  const std::vector<Case> cases = {
      {"INSERT INTO t VALUES(1);", "insert", true},
      {"alter table t add x int;", "alter", true},
      {"Create TABLE t (x INT);", "create", true},
      {"DROP TABLE t;", "drop", true},
      {"UPDATE t SET x=1;", "update", true},
      {"DELETE FROM t;", "delete", true},
      {"SELECT 1;", "select", true},
      {"SHOW TABLES;", "show", false},
      {"COMMIT;", "commit;", true},
      {"SELECT\n*\nFROM t;", "select", true},
      {"SHOW\tTABLES;", "show", false},
      {"-- why\nDELETE FROM t;", "delete", true},
      {"/* why */ SHOW TABLES;", "show", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SqlScript::FirstWord(c.Statement), c.FirstWord) << c.Statement;
    EXPECT_EQ(SqlScript::Accepted(c.Statement), c.Accepted) << c.Statement;
  }
}

TEST(SqlScript, FailureTextsLoseTheExceptionPrefix)
{
  // The exception prefix is removed only after code 1. A code-2 text with the same prefix, and a
  // 404 text, are left whole.
  EXPECT_EQ(SqlScript::ErrorText("1: java.sql.SQLException: no such table: x"), "no such table: x");
  EXPECT_EQ(SqlScript::ErrorText("404: Cannot execute"), "404: Cannot execute");
  EXPECT_EQ(SqlScript::ErrorText("2: java.sql.SQLException: x"), "2: java.sql.SQLException: x");
}

} // namespace
} // namespace orvex::test
