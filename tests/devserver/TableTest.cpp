// Module "table": select and executeupdate with the client's statements, the SQL dialect bridge,
// result documents and SQL errors.

#include "ResultReader.h"
#include "SiteClient.h"
#include "support/TestSite.h"

#include <gtest/gtest.h>

namespace orvex::test {
namespace {

// Every test gets a new TestSite and a client logged in as admin. site is declared before client,
// so its BaseUrl exists when client is built.
class TableTest : public ::testing::Test
{
protected:
  void SetUp() override { ASSERT_TRUE(client.Login("admin", "admin")); }

  TestSite site;
  SiteClient client{site.BaseUrl()};
};

TEST_F(TableTest, SelectAnswersOneLineDocumentWithEscapedValuesAndNulls)
{
  // site.Exec writes straight into the database, so the answer shows only what select does with
  // stored text.
  site.Exec("INSERT INTO groups (gr_id, gr_name, gr_description) VALUES "
            "('g1', 'A & B <c> \"d\"', NULL)");
  const std::string body =
      client.Select("SELECT gr_id, gr_name, gr_description FROM groups WHERE gr_id = 'g1'");
  // rfind at position 0 matches only at the start, so this checks that the prolog comes first and
  // is followed directly by the root element.
  EXPECT_EQ(body.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?><", 0), 0u) << body;
  EXPECT_EQ(body.find('\n'), std::string::npos);
  // The value of the column with id 1 has &, <, > and the double quote escaped.
  EXPECT_NE(body.find("<f id=\"1\">A &amp; B &lt;c&gt; &quot;d&quot;</f>"), std::string::npos)
      << body;
  const ResultTable table = ReadResult(body);
  ASSERT_TRUE(table.Parsed) << table.Error;
  EXPECT_FALSE(table.HasWhitespaceNodes);
  ASSERT_EQ(table.Fields.size(), 3u);
  EXPECT_EQ(table.Fields[0].Name, "gr_id");
  ASSERT_EQ(table.Rows.size(), 1u);
  EXPECT_EQ(table.Value(0, "gr_name"), "A & B <c> \"d\"");
  // A NULL comes back as IsNull, not as an empty string.
  EXPECT_TRUE(table.IsNull(0, "gr_description"));
}

TEST_F(TableTest, TextKeepsItsBytesAndLineBreaks)
{
  // ISO-8859-15 bytes (ä, €) and CR LF must come back unchanged through the XML answer.
  const std::string text = "R\xe4ksy \xa4 1\r\nrivi 2\tsarake";
  site.Exec("INSERT INTO groups (gr_id, gr_name) VALUES ('g2', '" + text + "')");
  const ResultTable table =
      ReadResult(client.Select("SELECT gr_name FROM groups WHERE gr_id='g2'"));
  ASSERT_EQ(table.Rows.size(), 1u);
  // The tab, CR LF and high bytes must compare equal byte for byte after the XML round trip.
  EXPECT_EQ(table.Value(0, "gr_name"), text);
}

TEST_F(TableTest, ClientsNodeStatementsRunUnchanged)
{
  // The INSERT and UPDATE of a node as the client writes them: double-quoted texts with the
  // quote doubled inside, dotted date-times, null for no date.
  EXPECT_EQ(client.ExecuteUpdate(
                "INSERT INTO nodes (no_parent,no_lang,no_name,no_label,no_type,no_publishdate,"
                "no_unpublishdate,no_template,no_level) VALUES(1,\"fi\",\"Uusi \"\"kohta\"\"\","
                "\"it's\",0,'2004.05.17 13.45.00',null,\"perus.html\",0)"),
            "1");
  // The new node's id is read through select and then checked against the database directly.
  const ResultTable newest = ReadResult(client.Select("SELECT MAX(no_id) as no_id FROM nodes"));
  ASSERT_EQ(newest.Rows.size(), 1u);
  const std::string id = newest.Value(0, "no_id");
  EXPECT_EQ(site.Query("SELECT MAX(no_id) FROM nodes")[0][0], id);

  EXPECT_EQ(client.ExecuteUpdate("UPDATE nodes SET no_name=\"Nimi\", no_unpublishdate="
                                 "'2005.01.03 09.05.07' WHERE no_id=" +
                                 id),
            "1");
  const auto stored = site.Query(
      "SELECT no_name, no_label, no_publishdate, no_unpublishdate FROM nodes WHERE no_id=" + id);
  ASSERT_EQ(stored.size(), 1u);
  // The dotted date-times were stored with dashes and colons, and the single quote of "it's"
  // survived the rewrite into a single-quoted literal.
  EXPECT_EQ(stored[0], (std::vector<std::string>{"Nimi", "it's", "2004-05-17 13:45:00",
                                                 "2005-01-03 09:05:07"}));
  // Compared as dates: the dotted literal in a condition means the same date.
  const ResultTable found = ReadResult(
      client.Select("SELECT no_id FROM nodes WHERE no_publishdate >= '2004.05.17 13.45.00' AND "
                    "no_id=" +
                    id));
  EXPECT_EQ(found.Rows.size(), 1u);
}

TEST_F(TableTest, DateTimeColumnsAnswerTheFixedForm)
{
  // The database holds the unpadded '2004-3-7 9:05' and a bare date; the answer pads them and adds
  // midnight.
  site.Exec("UPDATE user SET validfrom = '2004-3-7 9:05', validto = '2004-12-31' WHERE "
            "username = 'editor'");
  const ResultTable table =
      ReadResult(client.Select("SELECT validfrom, validto FROM user WHERE username = 'editor'"));
  ASSERT_EQ(table.Rows.size(), 1u);
  EXPECT_EQ(table.Value(0, "validfrom"), "2004-03-07 09:05:00");
  EXPECT_EQ(table.Value(0, "validto"), "2004-12-31 00:00:00");
}

TEST_F(TableTest, ExecuteUpdateCountsRowsOfEveryKindOfStatement)
{
  // The cases run in order on one database. The row inserted first is the one the DELETE removes,
  // and the two-statement batch needs the table created just before it. SELECT and CREATE count no
  // rows, while a batch adds up the counts of its statements.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"INSERT INTO rights VALUES(2,'asiakkaat',1)", "1"},
      {"UPDATE rights SET r_right = 3 WHERE r_group = 'toimitus'", "2"}, // fi and en roots
      {"DELETE FROM rights WHERE r_node = 2 AND r_group = 'asiakkaat'", "1"},
      {"UPDATE rights SET r_right = 3 WHERE r_group = 'nobody'", "0"},
      {"SELECT * FROM nodes;", "0"},
      {"CREATE TABLE extra (x INTEGER);", "0"},
      {"INSERT INTO extra VALUES (1); INSERT INTO extra VALUES (2);", "2"},
  };
  for (const auto& [sql, count] : cases)
    EXPECT_EQ(client.ExecuteUpdate(sql), count) << sql;
}

TEST_F(TableTest, SqlErrorsAnswerCodeOneWithTheExceptionPrefix)
{
  // A missing table or column, a duplicate row, a statement SQLite does not know, a bare ';' and
  // an empty query must all fail in the same way.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"select", "SELECT * FROM no_such_table"},
      {"executeupdate", "UPDATE nodes SET no_such_column = 1"},
      {"executeupdate", "INSERT INTO rights VALUES(1,'toimitus',1)"}, // defined already
      {"executeupdate", "SHOW TABLES"},
      {"executeupdate", ";"},
      {"select", ""},
  };
  for (const auto& [action, sql] : cases) {
    const SiteAnswer answer = client.Post("table", action, {{"query", sql, ""}});
    EXPECT_EQ(answer.Status, 200);
    EXPECT_EQ(answer.Code, 1) << sql;
    // The prefix is 23 characters long, so a size above 23 means a message follows it.
    EXPECT_EQ(answer.Body.rfind("java.sql.SQLException: ", 0), 0u) << sql << ": " << answer.Body;
    EXPECT_GT(answer.Body.size(), 23u) << sql;
  }
}

TEST_F(TableTest, LoginQueryOfTheClientFindsTheUsersGroups)
{
  // The statement of the login dialog, with the tables named user and groups.
  const ResultTable table = ReadResult(client.Select(
      "SELECT * FROM usergroups, groups, user WHERE ug_user=\"Editor\" AND ug_group = gr_id "
      "AND ug_user = username"));
  // The double-quoted "Editor" still finds the stored "editor". Two rows mean the user belongs to
  // two groups, and each row carries the columns of all three tables.
  ASSERT_EQ(table.Rows.size(), 2u);
  EXPECT_EQ(table.Value(0, "username"), "editor");
  EXPECT_EQ(table.Value(0, "role"), "1");
  EXPECT_EQ(table.Value(0, "name"), "Eeva Editori");
}

TEST_F(TableTest, MissingFieldsAndUnknownActionsAreRefused)
{
  // A select without a query, a querytable or tableinsert without a table, and an unknown action
  // must all answer code 2.
  const std::vector<std::pair<std::string, std::vector<SiteClient::Part>>> cases = {
      {"select", {{"table", "nodes", ""}}},
      {"querytable", {{"query", "SELECT * FROM nodes", ""}}},
      {"tableinsert", {{"query", "<insert/>", ""}}},
      {"nosuchaction", {{"query", "SELECT 1", ""}}},
  };
  for (const auto& [action, parts] : cases) {
    const SiteAnswer answer = client.Post("table", action, parts);
    EXPECT_EQ(answer.Code, 2) << action;
    EXPECT_FALSE(answer.Body.empty()) << action;
  }
  // A body that is not multipart at all has no fields either.
  const SiteAnswer plain =
      client.PostRaw("/manager?module=table&action=select", "SELECT 1", "text/plain");
  EXPECT_EQ(plain.Code, 2);
}

} // namespace
} // namespace orvex::test
