// Storing node records: the statement texts, the round trip through the real site server, the
// consistency check and the refusals.

#include "site/NodeStore.h"
#include "TabSiteDouble.h"
#include "site/AddNode.h"
#include "site/SiteValues.h"

#include <gtest/gtest.h>

namespace orvex::test {
namespace {

TNode SampleNode()
{
  TNode node;
  node.Id = 12;
  node.Parent = 7;
  node.Name = "Tuote \"X\"";
  node.Label = "Tuote";
  node.NodeType = 1;
  node.Restricted = true;
  node.CanPublish = true;
  node.PublishDate = DateTime{2005, 1, 3, 9, 5, 7};
  node.Template = "sivu.html";
  node.MenuTemplate = "valikko.html";
  node.Url = "http://example.com/?a=\"b\"";
  node.Target = "_blank";
  node.Order = 3;
  node.HasContent = true;
  node.Level = 2;
  node.Version = 2;
  node.LastVersion = 3;
  node.FirstVersion = 1;
  node.ChangedBy = "Matti";
  node.ChangedOn = "3.1.2005 9:05:07";
  node.Metadata = "k=v";
  node.UseSsl = true;
  return node;
}

TEST(NodeStatements, InsertAndUpdateTextsQuoteEveryTextValue)
{
  const TNode node = SampleNode();
  EXPECT_EQ(NodeInsertSql(node, "fi"),
            "INSERT INTO nodes (no_parent,no_lang,no_name,no_label,no_type,no_restricted,"
            "no_replace,no_canpublish,no_publishdate,no_unpublishdate,no_notusetemplate,"
            "no_template,no_menutemplate,no_url,no_target,no_order,no_hascontent,no_level,"
            "no_version,no_lastversion,no_firstversion,no_changedby,no_changedon,no_metadata,"
            "no_usessl) VALUES(7,\"fi\",\"Tuote \"\"X\"\"\",\"Tuote\",1,1,0,1,"
            "'2005.01.03 09.05.07',null,0,\"sivu.html\",\"valikko.html\","
            "\"http://example.com/?a=\"\"b\"\"\",\"_blank\",3,1,2,2,3,1,\"Matti\","
            "\"3.1.2005 9:05:07\",\"k=v\",1)");
  EXPECT_EQ(NodeUpdateSql(node),
            "UPDATE nodes SET no_name=\"Tuote \"\"X\"\"\", no_label=\"Tuote\", no_type=1,"
            " no_restricted=1, no_replace=0, no_canpublish=1,"
            " no_publishdate='2005.01.03 09.05.07', no_unpublishdate=null,"
            " no_notusetemplate=0, no_template=\"sivu.html\", no_menutemplate=\"valikko.html\","
            " no_url=\"http://example.com/?a=\"\"b\"\"\", no_target=\"_blank\", no_order=3,"
            " no_hascontent=1, no_level=2, no_version=2, no_lastversion=3, no_firstversion=1,"
            " no_changedby=\"Matti\", no_changedon=\"3.1.2005 9:05:07\", no_metadata=\"k=v\","
            " no_usessl=1 WHERE no_id=12");
}

TEST(StoreNode, NewNodeIsInsertedWithItsFirstContent)
{
  TabSiteDouble site;
  const int parent = site.InsertNodeRow("Juuri", -1, -1);
  TNode node = SampleNode();
  node.Id = 0;
  node.IsNew = true;
  node.Parent = parent;
  site.EditValues.SetInsertPending(true);

  const int id = StoreNode(site, node);

  ASSERT_GT(id, parent);
  EXPECT_EQ(node.Id, id);
  EXPECT_FALSE(node.IsNew);
  EXPECT_FALSE(site.EditValues.InsertPending());
  const auto rows = site.Server.Query(
      "SELECT no_parent, no_lang, no_name, no_label, no_type, no_restricted, no_replace,"
      " no_canpublish, no_publishdate, no_unpublishdate IS NULL, no_notusetemplate, no_template,"
      " no_menutemplate, no_url, no_target, no_order, no_hascontent, no_level, no_version,"
      " no_lastversion, no_firstversion, no_changedby, no_changedon, no_metadata, no_usessl"
      " FROM nodes WHERE no_id=" +
      std::to_string(id));
  ASSERT_EQ(rows.size(), 1u);
  const std::vector<std::string> expected = {std::to_string(parent),
                                             "fi",
                                             "Tuote \"X\"",
                                             "Tuote",
                                             "1",
                                             "1",
                                             "0",
                                             "1",
                                             "2005-01-03 09:05:07",
                                             "1",
                                             "0",
                                             "sivu.html",
                                             "valikko.html",
                                             "http://example.com/?a=\"b\"",
                                             "_blank",
                                             "3",
                                             "1",
                                             "2",
                                             "2",
                                             "3",
                                             "1",
                                             "Matti",
                                             "3.1.2005 9:05:07",
                                             "k=v",
                                             "1"};
  EXPECT_EQ(rows[0], expected);
  EXPECT_EQ(site.Value("SELECT nc_content FROM nodecontents WHERE nc_id=" + std::to_string(id) +
                       " AND nc_lang='fi' AND nc_version=1"),
            "&nbsp;");
}

TEST(StoreNode, UpdateWritesTheRecordButNeverItsParentOrLanguage)
{
  TabSiteDouble site;
  const int id = site.InsertNodeRow("Vanha", -1, -1);
  TNode node = SampleNode();
  node.Id = id;
  node.Parent = 999;
  node.UnpublishDate = DateTime{2006, 12, 31, 23, 59, 0};

  EXPECT_EQ(StoreNode(site, node), id);

  const auto rows = site.Server.Query("SELECT no_parent, no_lang, no_name, no_unpublishdate,"
                                      " no_lastversion, no_url FROM nodes WHERE no_id=" +
                                      std::to_string(id));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"-1", "fi", "Tuote \"X\"", "2006-12-31 23:59:00",
                                               "3", "http://example.com/?a=\"b\""}));
  EXPECT_TRUE(site.Prompts.Calls().empty());
}

TEST(StoreNode, RecordNotMatchingInsertPendingIsRefusedAndTheStructureReloaded)
{
  struct Case
  {
    bool isNew;
    bool insertPending;
  };
  for (const Case& c : {Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(c.isNew);
    TabSiteDouble site;
    const int id = site.InsertNodeRow("Kohta", -1, -1);
    TNode node = SampleNode();
    node.Id = c.isNew ? 0 : id;
    node.IsNew = c.isNew;
    site.EditValues.SetInsertPending(c.insertPending);
    const std::string before = site.Value("SELECT COUNT(*) || max(no_name) FROM nodes");

    EXPECT_EQ(StoreNode(site, node), -1);

    EXPECT_EQ(site.Prompts.Messages(),
              QStringList{"Lisäysvirhe: virheellinen muistiosoite. Ilmoita tukihenkilölle."});
    EXPECT_EQ(site.Calls, QStringList{"ReloadStructure"});
    EXPECT_EQ(site.Value("SELECT COUNT(*) || max(no_name) FROM nodes"), before);
  }
}

TEST(StoreNode, RefusedStatementRaisesItsTextWithTheServerError)
{
  TabSiteDouble site;
  const int id = site.InsertNodeRow("Kohta", -1, -1);
  site.Server.Exec("ALTER TABLE nodes RENAME TO nodes_gone");
  TNode node = SampleNode();
  node.Id = id;
  try {
    StoreNode(site, node);
    FAIL() << "no error raised";
  } catch (const NodeStoreError& error) {
    EXPECT_TRUE(error.Message().startsWith(
        QStringLiteral("Julkaisutietojen päivitys epäonnistui.1: java.sql.SQLException: ")))
        << error.Message().toStdString();
  }

  TNode fresh = NewChildRecord(node, "Matti");
  site.EditValues.SetInsertPending(true);
  EXPECT_THROW(StoreNode(site, fresh), NodeStoreError);
  EXPECT_TRUE(fresh.IsNew);
  EXPECT_TRUE(site.EditValues.InsertPending());
}

} // namespace
} // namespace orvex::test
