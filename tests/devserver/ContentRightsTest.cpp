// Modules "content" (page content by node, version and language) and "rights" (group rights in
// force on a node, inherited from the nearest node that defines them).

#include "ResultReader.h"
#include "SiteClient.h"
#include "support/TestSite.h"

#include <gtest/gtest.h>

namespace orvex::test {
namespace {

// Each test gets a fresh site and a client already logged in as the editor.
class ContentRightsTest : public ::testing::Test
{
protected:
  // An empty site with one user, editor/editor (the stored digest of "editor&editor&").
  void SetUp() override
  {
    site.Exec("INSERT INTO user (username, password, role) VALUES ('editor', "
              "'DB2932B7968FA213E32645B8BDE9C182', 1)");
    // ASSERT in SetUp: a failed login stops the test before any request is made.
    ASSERT_TRUE(client.Login("editor", "editor"));
  }

  SiteAnswer GetContent(const std::string& node, const std::string& version,
                        const std::string& language)
  {
    // Values are appended to the query unescaped; the refusal tests pass empty and non-numeric
    // ones on purpose.
    return client.Get("content", "get",
                      "&node=" + node + "&version=" + version + "&language=" + language);
  }
  SiteAnswer UpdateContent(const std::string& node, const std::string& version,
                           const std::string& language, const std::string& text)
  {
    return client.Post("content", "update", {{"data", text, ""}},
                       "&node=" + node + "&version=" + version + "&language=" + language);
  }

  TestSite site{false};
  SiteClient client{site.BaseUrl()};
};

TEST_F(ContentRightsTest, ContentRoundTripsWithTheQuoteDoublingUndone)
{
  // The client doubles every single quote of the page; CR LF and 8-bit bytes pass unchanged.
  const std::string sent = "<p>It''s ''quoted'' \xe4\r\n''''</p>";
  // Each doubled quote becomes one, so the trailing four quotes are stored as two.
  const std::string stored = "<p>It's 'quoted' \xe4\r\n''</p>";
  ASSERT_EQ(UpdateContent("7", "2", "fi", sent).Code, 0);
  // Storage is read straight from the table, so what was stored is checked apart from how get
  // returns it.
  EXPECT_EQ(site.Query("SELECT nc_content FROM nodecontents WHERE nc_id=7 AND nc_version=2 AND "
                       "nc_lang='fi'")[0][0],
            stored);
  const SiteAnswer got = GetContent("7", "2", "fi");
  EXPECT_EQ(got.Code, 0);
  EXPECT_EQ(got.Body, stored);

  // A second update replaces the row; other languages and versions are separate rows.
  ASSERT_EQ(UpdateContent("7", "2", "fi", "v2").Code, 0);
  ASSERT_EQ(UpdateContent("7", "2", "en", "english").Code, 0);
  EXPECT_EQ(GetContent("7", "2", "fi").Body, "v2");
  EXPECT_EQ(GetContent("7", "2", "en").Body, "english");
  // Two rows: node 7 version 2 in fi and in en; the second fi update replaced its row.
  EXPECT_EQ(site.Query("SELECT COUNT(*) FROM nodecontents")[0][0], "2");

  // Version -1 is the node's active version; a missing row is an empty success.
  site.Exec("INSERT INTO nodes (no_id, no_parent, no_lang, no_name, no_version) VALUES "
            "(7, -1, 'fi', 'x', 2)");
  EXPECT_EQ(GetContent("7", "-1", "fi").Body, "v2");
  const SiteAnswer missing = GetContent("7", "9", "fi");
  EXPECT_EQ(missing.Code, 0);
  EXPECT_EQ(missing.Body, "");
  // An unknown node is an empty success as well, not a refusal.
  EXPECT_EQ(GetContent("99", "-1", "fi").Code, 0);
}

TEST_F(ContentRightsTest, ContentRequestsWithoutTheirValuesAreRefused)
{
  // A non-numeric node, an empty version and an empty language are each refused with code 2.
  EXPECT_EQ(GetContent("x", "1", "fi").Code, 2);
  EXPECT_EQ(GetContent("1", "", "fi").Code, 2);
  EXPECT_EQ(GetContent("1", "1", "").Code, 2);
  // Content posted under a field other than data is refused the same way.
  EXPECT_EQ(
      client.Post("content", "update", {{"text", "x", ""}}, "&node=1&version=1&language=fi").Code,
      2);
  // None of the refused requests wrote a row.
  EXPECT_EQ(site.Query("SELECT COUNT(*) FROM nodecontents")[0][0], "0");
}

TEST_F(ContentRightsTest, RightsInForceComeFromTheNearestDefiningNode)
{
  // 1 Juuri > 2 Tuotteet > 3 Laitteet > 4 Palvelin; 5 is a node whose parent is itself.
  site.Exec("INSERT INTO nodes (no_id, no_parent, no_lang, no_name) VALUES (1, -1, 'fi', 'Juuri'),"
            "(2, 1, 'fi', 'Tuotteet'), (3, 2, 'fi', 'Laitteet'), (4, 3, 'fi', 'Palvelin'),"
            "(5, 5, 'fi', 'Silmukka')");
  site.Exec("INSERT INTO groups (gr_id, gr_name) VALUES ('a', 'Asiakkaat'), ('h', 'Henkilosto'),"
            "('k', 'Kumppanit'), ('t', 'Toimitus')");
  // Each rights row is node, group, value; group a is defined on both nodes 2 and 3, so the nearer
  // one decides for node 4.
  site.Exec("INSERT INTO rights VALUES (1, 't', 15), (2, 'a', 1), (3, 'a', 3), (2, 'h', 0),"
            "(4, 'k', 8), (5, 'k', 2)");
  struct Expected
  {
    std::string Group, Node, NodeName, Rights;
  };
  // Rows come in group-name order, one per group. For node 4, Asiakkaat finds nothing on 4 and
  // stops at 3 with 3; Henkilosto reaches 2, whose value 0 still counts as defined; Kumppanit on
  // node 2 has no defining ancestor, so node is 0 and the rest empty. Node 5, its own parent,
  // gives only its own row, and node 77 gives no rights at all.
  const std::vector<std::pair<std::string, std::vector<Expected>>> cases = {
      {"4",
       {{"Asiakkaat", "3", "Laitteet", "3"},
        {"Henkilosto", "2", "Tuotteet", "0"},
        {"Kumppanit", "4", "Palvelin", "8"},
        {"Toimitus", "1", "Juuri", "15"}}},
      {"2",
       {{"Asiakkaat", "2", "Tuotteet", "1"},
        {"Henkilosto", "2", "Tuotteet", "0"},
        {"Kumppanit", "0", "", ""},
        {"Toimitus", "1", "Juuri", "15"}}},
      {"5",
       {{"Asiakkaat", "0", "", ""},
        {"Henkilosto", "0", "", ""},
        {"Kumppanit", "5", "Silmukka", "2"},
        {"Toimitus", "0", "", ""}}},
      {"77",
       {{"Asiakkaat", "0", "", ""},
        {"Henkilosto", "0", "", ""},
        {"Kumppanit", "0", "", ""},
        {"Toimitus", "0", "", ""}}},
  };
  for (const auto& [node, expected] : cases) {
    const SiteAnswer answer = client.Get("rights", "get_group_rights", "&node=" + node);
    ASSERT_EQ(answer.Code, 0) << answer.Body;
    const ResultTable table = ReadResult(answer.Body);
    // Every group is listed even when no node defines its rights.
    ASSERT_EQ(table.Rows.size(), expected.size()) << node;
    for (std::size_t r = 0; r < expected.size(); ++r) {
      EXPECT_EQ(table.Value(r, "groupname"), expected[r].Group) << node;
      EXPECT_EQ(table.Value(r, "node"), expected[r].Node) << node << " " << expected[r].Group;
      EXPECT_EQ(table.Value(r, "nodename"), expected[r].NodeName) << node;
      EXPECT_EQ(table.Value(r, "rights"), expected[r].Rights) << node << " " << expected[r].Group;
    }
  }
  // A non-numeric node is refused with the same code as the content requests.
  EXPECT_EQ(client.Get("rights", "get_group_rights", "&node=abc").Code, 2);
}

} // namespace
} // namespace orvex::test
