// Storing node records: the statement texts, the round trip through the real site server, the
// consistency check and the refusals.

#include "site/NodeStore.h"
#include "MainWindowFixture.h"
#include "shell/NodeTabHost.h"
#include "site/AddNode.h"
#include "site/EditState.h"
#include "site/SiteValues.h"
#include "site/TNode.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace orvex::test {
namespace {

// A record with a double quote in its name and URL, a publication date and no unpublication date,
// so the statement texts show how quotes, dates and a missing date are written.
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
  // Text values go in double quotes with each inner quote doubled, so Tuote "X" becomes "Tuote
  // ""X"""; the date goes in single quotes as 2005.01.03 09.05.07, the unset unpublication date as
  // null, and flags as 0 or 1. The insert takes the parent 7 and the language given, never the
  // record's number 12.
  EXPECT_EQ(NodeInsertSql(node, "fi"),
            "INSERT INTO nodes (no_parent,no_lang,no_name,no_label,no_type,no_restricted,"
            "no_replace,no_canpublish,no_publishdate,no_unpublishdate,no_notusetemplate,"
            "no_template,no_menutemplate,no_url,no_target,no_order,no_hascontent,no_level,"
            "no_version,no_lastversion,no_firstversion,no_changedby,no_changedon,no_metadata,"
            "no_usessl) VALUES(7,\"fi\",\"Tuote \"\"X\"\"\",\"Tuote\",1,1,0,1,"
            "'2005.01.03 09.05.07',null,0,\"sivu.html\",\"valikko.html\","
            "\"http://example.com/?a=\"\"b\"\"\",\"_blank\",3,1,2,2,3,1,\"Matti\","
            "\"3.1.2005 9:05:07\",\"k=v\",1)");
  // The update sets neither no_parent nor no_lang and finds the row by no_id alone.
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

// Storing through the real main window signed in to the site server.
class StoreNodeTest : public MainWindowFixture
{
protected:
  void SetUp() override
  {
    MainWindowFixture::SetUp();
    // Every store test runs signed in as admin against the site server.
    OpenAs("admin");
  }
};

TEST_F(StoreNodeTest, NewNodeIsInsertedWithItsFirstContent)
{
  const int parent = RootId();
  TNode node = SampleNode();
  // IsNew and the pending insert are set together; the refusal test below shows that a record
  // where they disagree is refused.
  node.Id = 0;
  node.IsNew = true;
  node.Parent = parent;
  edits().SetInsertPending(true);

  const int id = StoreNode(window_->Tabs(), node);

  // The new row's number is above the root's; StoreNode writes it back into the record and clears
  // IsNew and the pending insert.
  ASSERT_GT(id, parent);
  EXPECT_EQ(node.Id, id);
  EXPECT_FALSE(node.IsNew);
  EXPECT_FALSE(edits().InsertPending());
  // no_unpublishdate IS NULL reads 1 when null was stored, and the date written as 2005.01.03
  // 09.05.07 reads back as 2005-01-03 09:05:07.
  const auto rows = site_->Query(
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
  // Inserting also stores a first content, &nbsp;, in fi version 1.
  EXPECT_EQ(Db("SELECT nc_content FROM nodecontents WHERE nc_id=" + std::to_string(id) +
               " AND nc_lang='fi' AND nc_version=1"),
            "&nbsp;");
}

TEST_F(StoreNodeTest, UpdateWritesTheRecordButNeverItsParentOrLanguage)
{
  const int id = AddNode(RootId(), "fi", "Vanha", 0, 0);
  TNode node = SampleNode();
  node.Id = id;
  // The parent 999 is left out of the update, so the row keeps the root as its parent.
  node.Parent = 999;
  node.UnpublishDate = DateTime{2006, 12, 31, 23, 59, 0};

  EXPECT_EQ(StoreNode(window_->Tabs(), node), id);

  const auto rows = site_->Query("SELECT no_parent, no_lang, no_name, no_unpublishdate,"
                                 " no_lastversion, no_url FROM nodes WHERE no_id=" +
                                 std::to_string(id));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0],
            (std::vector<std::string>{std::to_string(RootId()), "fi", "Tuote \"X\"",
                                      "2006-12-31 23:59:00", "3", "http://example.com/?a=\"b\""}));
  // A plain update asks and shows nothing.
  EXPECT_TRUE(prompts_.Calls().empty());
}

TEST_F(StoreNodeTest, RecordNotMatchingInsertPendingIsRefusedAndTheStructureReloaded)
{
  struct Case
  {
    bool isNew;
    bool insertPending;
  };
  // The two ways IsNew and the pending insert can disagree: a new record without a pending insert,
  // and a stored one with it.
  for (const Case& c : {Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(c.isNew);
    const int id = AddNode(RootId(), "fi", "Kohta", 0, 0);
    TNode node = SampleNode();
    node.Id = c.isNew ? 0 : id;
    node.IsNew = c.isNew;
    edits().SetInsertPending(c.insertPending);
    // Row count followed by the greatest name; the same value after the call means nothing was
    // inserted or updated to the sample's name.
    const std::string before = Db("SELECT COUNT(*) || max(no_name) FROM nodes");

    // -1 marks the refusal, and the user sees the message checked next.
    EXPECT_EQ(StoreNode(window_->Tabs(), node), -1);

    EXPECT_EQ(prompts_.Messages(),
              QStringList{"Lisäysvirhe: virheellinen muistiosoite. Ilmoita tukihenkilölle."});
    EXPECT_EQ(Db("SELECT COUNT(*) || max(no_name) FROM nodes"), before);
    // The structure is loaded again once the command that stored has returned.
    prompts_.ClearCalls();
    // The queued false declines the reload question, which is asked only when processEvents runs
    // the deferred reload.
    prompts_.Answer(false); // "Uudistetaanko näkymä?"
    QApplication::processEvents();
    ASSERT_EQ(prompts_.Calls().size(), 1u);
    EXPECT_EQ(prompts_.Calls()[0].Text, QStringLiteral("Uudistetaanko näkymä?"));
  }
}

TEST_F(StoreNodeTest, RefusedStatementRaisesItsTextWithTheServerError)
{
  const int id = AddNode(RootId(), "fi", "Kohta", 0, 0);
  // With the table renamed, every statement on nodes fails on the server.
  site_->Exec("ALTER TABLE nodes RENAME TO nodes_gone");
  TNode node = SampleNode();
  node.Id = id;
  try {
    StoreNode(window_->Tabs(), node);
    // Reached only when StoreNode returns instead of throwing.
    FAIL() << "no error raised";
  } catch (const NodeStoreError& error) {
    // The error's text is the statement's fixed text, then the number 1 and the server's
    // exception.
    EXPECT_TRUE(error.Message().startsWith(
        QStringLiteral("Julkaisutietojen päivitys epäonnistui.1: java.sql.SQLException: ")))
        << error.Message().toStdString();
  }

  // Inserting a new child record fails the same way and leaves it IsNew, with the insert still
  // pending.
  TNode fresh = NewChildRecord(node, "Matti");
  edits().SetInsertPending(true);
  EXPECT_THROW(StoreNode(window_->Tabs(), fresh), NodeStoreError);
  EXPECT_TRUE(fresh.IsNew);
  EXPECT_TRUE(edits().InsertPending());
}

} // namespace
} // namespace orvex::test
