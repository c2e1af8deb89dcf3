// Typed documents (querytable, tablequerysql) and the remote dataset's write-back documents
// (tableinsert, tableupdate with the codes 400 to 404).

#include "ResultReader.h"
#include "SiteClient.h"
#include "support/TestSite.h"

#include "devserver/TableModule.h"

#include <gtest/gtest.h>

namespace orvex::test {
namespace {

// The prolog placed in front of every write-back document these tests send.
const std::string kXml = "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>";

// Each test gets a new site and an admin session. Update and Insert post the document as the query
// part and the table name as the table part, the two fields these actions need.
class WriteBackTest : public ::testing::Test
{
protected:
  void SetUp() override { ASSERT_TRUE(client.Login("admin", "admin")); }

  SiteAnswer Update(const std::string& table, const std::string& document)
  {
    return client.Post("table", "tableupdate", {{"query", document, ""}, {"table", table, ""}});
  }
  SiteAnswer Insert(const std::string& table, const std::string& document)
  {
    return client.Post("table", "tableinsert", {{"query", document, ""}, {"table", table, ""}});
  }

  TestSite site;
  SiteClient client{site.BaseUrl()};
};

TEST_F(WriteBackTest, TypedDocumentsDescribeTypesSizesAndKeys)
{
  // querytable takes the statement together with the table whose columns the types, sizes and keys
  // describe.
  const SiteAnswer answer = client.Post(
      "table", "querytable",
      {{"query", "SELECT * FROM user WHERE username='editor'", ""}, {"table", "user", ""}});
  ASSERT_EQ(answer.Code, 0) << answer.Body;
  const ResultTable table = ReadResult(answer.Body);
  ASSERT_TRUE(table.Parsed) << table.Error;
  EXPECT_EQ(table.Version, "1.1");
  EXPECT_FALSE(table.HasWhitespaceNodes);
  // The lambda copies the field that the column name maps to. Type, Size and Key are compared as
  // attribute texts.
  const auto field = [&](const std::string& name) { return table.Fields[table.Column(name)]; };
  EXPECT_EQ(field("username").Type, "12");
  EXPECT_EQ(field("username").Size, "40");
  EXPECT_EQ(field("username").Key, "1");
  EXPECT_EQ(field("count").Type, "4");
  EXPECT_EQ(field("count").Key, "0");
  EXPECT_EQ(field("validfrom").Type, "93");
  ASSERT_EQ(table.Rows.size(), 1u);
  // Every value is written in field order, NULL with n="1".
  EXPECT_TRUE(table.IsNull(0, "fax"));
  // The raw body is searched as well, because IsNull is also true for a missing f element.
  EXPECT_NE(answer.Body.find("n=\"1\""), std::string::npos);
  EXPECT_EQ(table.Value(0, "validfrom"), "2004-01-01 00:00:00");
}

TEST_F(WriteBackTest, TableQuerySqlMarksKeysOnlyForOneTable)
{
  // Keys lists the expected key columns in field order, because the collected names are compared
  // as a whole vector.
  struct Case
  {
    std::string Sql;
    std::vector<std::string> Keys; // names of the key columns expected
  };
  // Keys are marked only when the statement reads one table. rights has both r_node and r_group as
  // keys, and nodes has no_id even when it is not the first column. A join or an aggregate has
  // none.
  const std::vector<Case> cases = {
      {"SELECT * FROM rights WHERE r_node = 1", {"r_node", "r_group"}},
      {"SELECT no_name, no_id FROM nodes WHERE no_id = 1", {"no_id"}},
      {"SELECT no_id, r_group FROM nodes, rights WHERE no_id = r_node", {}},
      {"SELECT COUNT(*) AS n FROM nodes", {}},
  };
  for (const Case& c : cases) {
    const SiteAnswer answer = client.Post("table", "tablequerysql", {{"query", c.Sql, ""}});
    ASSERT_EQ(answer.Code, 0) << answer.Body;
    const ResultTable table = ReadResult(answer.Body);
    EXPECT_EQ(table.Version, "1.1");
    std::vector<std::string> keys;
    for (const ResultField& field : table.Fields)
      if (field.Key == "1") keys.push_back(field.Name);
    EXPECT_EQ(keys, c.Keys) << c.Sql;
  }
  // An expression takes its type from its values.
  const ResultTable count = ReadResult(
      client.Post("table", "tablequerysql", {{"query", "SELECT COUNT(*) AS n FROM nodes", ""}})
          .Body);
  ASSERT_EQ(count.Fields.size(), 1u);
  // This is the same type code "4" that the user table's count column has in the typed document
  // above.
  EXPECT_EQ(count.Fields[0].Type, "4");
}

TEST_F(WriteBackTest, InsertStoresTheRowAndAnswersItWithItsNewKey)
{
  // no_id with value="0" leaves the key to the database. no_label with n="1" stores NULL, and the
  // unpadded time is normalised before it is stored.
  const SiteAnswer answer =
      Insert("nodes", kXml + "<insert><keys><no_id value=\"0\"/></keys><values>"
                             "<no_parent>1</no_parent><no_lang>fi</no_lang>"
                             "<no_name>Uusi &amp; \xe4</no_name><no_label n=\"1\"/>"
                             "<no_publishdate>2004-03-07 9:05:00</no_publishdate>"
                             "</values></insert>");
  ASSERT_EQ(answer.Code, 0) << answer.Body;
  // The answer is the stored row as a typed document, and the new key is read from it.
  const ResultTable row = ReadResult(answer.Body);
  EXPECT_EQ(row.Version, "1.1");
  ASSERT_EQ(row.Rows.size(), 1u);
  const std::string id = row.Value(0, "no_id");
  EXPECT_EQ(row.Fields[row.Column("no_id")].Key, "1");
  EXPECT_EQ(row.Value(0, "no_name"), "Uusi & \xe4");
  EXPECT_TRUE(row.IsNull(0, "no_label"));
  EXPECT_EQ(row.Value(0, "no_publishdate"), "2004-03-07 09:05:00");
  // no_label IS NULL yields "1", which shows that NULL was stored rather than an empty text.
  const auto stored = site.Query("SELECT no_name, no_publishdate, no_label IS NULL FROM nodes "
                                 "WHERE no_id = " +
                                 id);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0], (std::vector<std::string>{"Uusi & \xe4", "2004-03-07 09:05:00", "1"}));
}

TEST_F(WriteBackTest, UpdateChangesTheRowAndAnswersTheStoredRow)
{
  // The description is stored with a bare LF; the name starts as 'Old' and then gets a tab and
  // byte 233 added.
  site.Exec("INSERT INTO groups (gr_id, gr_name, gr_description) VALUES "
            "('g1', 'Old', 'line 1\nline 2')");
  // The client's original holds the text with CR LF (its line-break normalisation) and without
  // the characters its filter drops; the row is still the same.
  site.Exec("UPDATE groups SET gr_name = 'Old' || char(9) || 'caf' || char(233) WHERE gr_id='g1'");
  // The original's name and description differ from the stored row only in ways SameValue
  // forgives: CR LF in place of LF, and no tab and no byte 233. If the comparison did not forgive
  // these, the answer would be 401.
  const SiteAnswer answer =
      Update("groups", kXml + "<update><keys><gr_id value=\"0\">g1</gr_id></keys><original>"
                              "<gr_id>g1</gr_id><gr_name>Oldcaf</gr_name><gr_description>line 1"
                              "\r\nline 2</gr_description><gr_administrative>0"
                              "</gr_administrative><gr_ownedbyuser></gr_ownedbyuser></original>"
                              "<values><gr_name>New &lt;name&gt;</gr_name><gr_description>a\r\nb"
                              "</gr_description></values></update>");
  ASSERT_EQ(answer.Code, 0) << answer.Body;
  const ResultTable row = ReadResult(answer.Body);
  ASSERT_EQ(row.Rows.size(), 1u);
  // The answer is read back from the database: the escaped <name> is stored unescaped, and the CR
  // LF in the new value is kept as it is.
  EXPECT_EQ(row.Value(0, "gr_name"), "New <name>");
  EXPECT_EQ(row.Value(0, "gr_description"), "a\r\nb");
  EXPECT_EQ(site.Query("SELECT gr_name, gr_description FROM groups WHERE gr_id='g1'")[0],
            (std::vector<std::string>{"New <name>", "a\r\nb"}));
}

// The keys give the current key values, and ug_group with value="1" marks the key column that the
// values change.
TEST_F(WriteBackTest, UpdateOfAKeyAnswersTheRowUnderItsNewKey)
{
  const SiteAnswer answer = Update(
      "usergroups", kXml + "<update><keys><ug_user value=\"0\">web</ug_user><ug_group "
                           "value=\"1\">asiakkaat</ug_group></keys><original><ug_user>web</ug_user>"
                           "<ug_group>asiakkaat</ug_group></original><values><ug_group>kumppanit"
                           "</ug_group></values></update>");
  ASSERT_EQ(answer.Code, 0) << answer.Body;
  const ResultTable row = ReadResult(answer.Body);
  ASSERT_EQ(row.Rows.size(), 1u);
  // The row is found again under kumppanit rather than under its old key.
  EXPECT_EQ(row.Value(0, "ug_group"), "kumppanit");
}

TEST_F(WriteBackTest, RefusalsCarryTheirCodesAndChangeNothing)
{
  // Two rows that the refusals must leave alone; the final check proves both are unchanged and
  // that g3 never appears.
  site.Exec("INSERT INTO groups (gr_id, gr_name) VALUES ('g1', 'Name'), ('g2', 'Other')");
  struct Case
  {
    const char* What;
    std::string Table;
    std::string Document;
    int Code;
  };
  const std::string original = "<original><gr_id>g1</gr_id><gr_name>Name</gr_name></original>";
  // The codes as these cases show them: 402 when the keys element is missing or a key column is
  // missing from keys or values. 400 when no row has the keys, and 401 when the original differs
  // from the stored row, NULL included. 404 for unknown tables or columns and for key violations,
  // and 2 when the document cannot be parsed.
  const std::vector<Case> cases = {
      {"no keys element", "groups",
       "<update>" + original + "<values><gr_name>X</gr_name></values></update>", 402},
      {"key column missing", "rights",
       "<update><keys><r_node value=\"0\">1</r_node></keys><values><r_right>1</r_right></values>"
       "</update>",
       402},
      {"no row with the keys", "groups",
       "<update><keys><gr_id value=\"0\">nobody</gr_id></keys>" + original +
           "<values><gr_name>X</gr_name></values></update>",
       400},
      {"changed by another user", "groups",
       "<update><keys><gr_id value=\"0\">g1</gr_id></keys><original><gr_id>g1</gr_id>"
       "<gr_name>Stale</gr_name></original><values><gr_name>X</gr_name></values></update>",
       401},
      {"NULL where a value is stored", "groups",
       "<update><keys><gr_id value=\"0\">g1</gr_id></keys><original><gr_name n=\"1\"/></original>"
       "<values><gr_name>X</gr_name></values></update>",
       401},
      {"key changed to an existing one", "groups",
       "<update><keys><gr_id value=\"1\">g1</gr_id></keys>" + original +
           "<values><gr_id>g2</gr_id></values></update>",
       404},
      {"unknown column", "groups",
       "<update><keys><gr_id value=\"0\">g1</gr_id></keys>" + original +
           "<values><nonsense>X</nonsense></values></update>",
       404},
      {"unknown table", "nosuchtable",
       "<update><keys><a value=\"0\">1</a></keys><values><a>2</a></values></update>", 404},
      {"unknown column in the original", "groups",
       "<update><keys><gr_id value=\"0\">g1</gr_id></keys><original><nonsense>X</nonsense>"
       "</original><values><gr_name>X</gr_name></values></update>",
       404},
      {"insert into an unknown table", "nosuchtable",
       "<insert><keys/><values><a>1</a></values></insert>", 404},
      {"insert of an unknown column", "groups",
       "<insert><keys><gr_id value=\"1\"/></keys><values><gr_id>g3</gr_id><nonsense>X</nonsense>"
       "</values></insert>",
       404},
      {"insert without keys", "groups", "<insert><values><gr_id>g3</gr_id></values></insert>", 402},
      {"insert of a key said to be set but missing", "groups",
       "<insert><keys><gr_id value=\"1\"/></keys><values><gr_name>X</gr_name></values></insert>",
       402},
      {"insert that violates the key", "groups",
       "<insert><keys><gr_id value=\"1\"/></keys><values><gr_id>g1</gr_id></values></insert>", 404},
      {"not a document", "groups", "<update><keys>", 2},
  };
  for (const Case& c : cases) {
    // The action follows from the root element the document opens with.
    const std::string action = c.Document.rfind("<insert", 0) == 0 ? "tableinsert" : "tableupdate";
    // Every document gets the prolog in front, even the broken one.
    const SiteAnswer answer =
        client.Post("table", action, {{"query", kXml + c.Document, ""}, {"table", c.Table, ""}});
    EXPECT_EQ(answer.Code, c.Code) << c.What << ": " << answer.Body;
    EXPECT_FALSE(answer.Body.empty()) << c.What;
  }
  // None of the refused changes reached the database.
  EXPECT_EQ(site.Query("SELECT gr_id, gr_name FROM groups WHERE gr_id IN ('g1','g2','g3') "
                       "ORDER BY gr_id"),
            (std::vector<std::vector<std::string>>{{"g1", "Name"}, {"g2", "Other"}}));
}

TEST_F(WriteBackTest, RowThatCannotBeReadBackAnswers403)
{
  // A trigger moves the updated row away, so the row is gone under its keys afterwards.
  site.Exec("CREATE TRIGGER hide AFTER UPDATE ON groups BEGIN "
            "UPDATE groups SET gr_id = 'moved' WHERE gr_id = NEW.gr_id; END");
  site.Exec("INSERT INTO groups (gr_id, gr_name) VALUES ('g1', 'Name')");
  const SiteAnswer answer =
      Update("groups", kXml + "<update><keys><gr_id value=\"0\">g1</gr_id></keys><original>"
                              "<gr_name>Name</gr_name></original><values><gr_name>X</gr_name>"
                              "</values></update>");
  EXPECT_EQ(answer.Code, 403) << answer.Body;
}

// SameValue is called directly, without a server, to compare a stored value with the one the
// client sent under a column's declared type.
TEST(WriteBackCompare, ValuesCompareAsTheClientSawThem)
{
  using devserver::TableModule;
  struct Case
  {
    const char* Type;
    std::optional<std::string> Stored, Sent;
    bool Same;
  };
  // Texts compare after line breaks are unified and tabs and byte 233 are dropped, and the stored
  // byte \x80 matches the sent text EUR. An empty text differs from NULL, while two NULLs are
  // equal. Numbers compare by value, so 1.5 equals 1.50, and date-times compare after normalising,
  // so a bare date means midnight.
  const std::vector<Case> cases = {
      {"VARCHAR(40)", "a\nb", "a\r\nb", true},
      {"VARCHAR(40)", "tab\there", "tabhere", true},
      {"VARCHAR(40)", "caf\xe9 \xe4", "caf \xe4", true},
      {"VARCHAR(40)", "x\x80", "xEUR", true},
      {"VARCHAR(40)", "abc", "abd", false},
      {"VARCHAR(40)", "", std::nullopt, false},
      {"VARCHAR(40)", std::nullopt, std::nullopt, true},
      {"INTEGER", "7", "7", true},
      {"INTEGER", "7", "8", false},
      {"REAL", "1.5", "1.50", true},
      {"DATETIME", "2004-03-07 09:05:00", "2004-03-07 9:05:00", true},
      {"DATETIME", "2004-03-07 00:00:00", "2004-03-07", true},
      {"DATETIME", "2004-03-07 00:00:00", "2004-03-08", false},
  };
  // value_or prints NULL for an absent side, so a failing case can still be read.
  for (const Case& c : cases)
    EXPECT_EQ(TableModule::SameValue(c.Type, c.Stored, c.Sent), c.Same)
        << c.Type << " " << c.Stored.value_or("NULL") << " / " << c.Sent.value_or("NULL");
}

} // namespace
} // namespace orvex::test
