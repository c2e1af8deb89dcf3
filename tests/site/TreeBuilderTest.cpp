// Records from node rows and the tree built from a language's rows, read from real result
// documents.
#include "site/TreeBuilder.h"
#include "protocol/TSiteResultSet.h"
#include "site/NodeIcons.h"
#include "site/NodeRegistry.h"
#include "site/NodeRow.h"
#include "site/SiteValues.h"
#include "support/NodesDocument.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orvex {
namespace {

using Row = std::map<std::string, std::string>;

// A node row with sensible values; fields override them.
Row NodeRow(int id, int parent, const std::string& name, Row fields = {})
{
  // The defaults describe a node of language "fi" that can be published, with version 1 between
  // first and last version 1, and a fixed start date. Row is a std::map, so each column appears at
  // most once.
  Row row = {{"no_id", std::to_string(id)},
             {"no_parent", std::to_string(parent)},
             {"no_lang", "fi"},
             {"no_name", name},
             {"no_type", "0"},
             {"no_restricted", "0"},
             {"no_replace", "0"},
             {"no_canpublish", "1"},
             {"no_publishdate", "2004-05-17 13:45:00"},
             {"no_unpublishdate", ""},
             {"no_notusetemplate", "0"},
             {"no_order", "0"},
             {"no_hascontent", "1"},
             {"no_level", "0"},
             {"no_version", "1"},
             {"no_lastversion", "1"},
             {"no_firstversion", "1"},
             {"no_usessl", "0"}};
  // Each entry of fields replaces the default of the same key or adds a column the defaults lack.
  // For example, {{"no_order", "4x"}} turns no_order from "0" into "4x", and no_label or no_url
  // are added this way.
  for (auto& [key, value] : fields)
    row[key] = value;
  return row;
}

// Writes the rows as an XML result document and parses it with TSiteResultSet::Parse. The parser's
// error text is printed with the failed expectation when parsing gives null.
std::unique_ptr<TSiteResultSet> Document(const std::vector<Row>& rows)
{
  std::string xml = test::NodesDocumentStart();
  for (const Row& row : rows) {
    xml += "<row>";
    // Walking kNodeColumns instead of the map hands AppendField the column index i, so fields are
    // written in column order. A row key that is no column is never written, and a column the row
    // lacks is left out of that row.
    for (std::size_t i = 0; i < test::kNodeColumns.size(); ++i) {
      const auto found = row.find(test::kNodeColumns[i]);
      if (found != row.end()) test::AppendField(xml, i, found->second);
    }
    xml += "</row>";
  }
  xml += test::kNodesDocumentEnd;
  std::string error;
  auto set = TSiteResultSet::Parse(xml, &error);
  EXPECT_NE(set, nullptr) << error;
  return set;
}

// A fixed load time is handed to ReadNodeRows, NodeFromRow and NodeStateIcon, so results about
// blank dates and publication periods never depend on the clock.
const DateTime kNow{2024, 6, 1, 12, 0, 0, 0};

// Builds below topId and answers "name<parentName" for each item in order.
std::vector<std::string> Build(const std::vector<Row>& rows, int topId,
                               std::string* error = nullptr)
{
  // Reads every row into records first, then lets TreeBuilder attach the rows below topId to the
  // item list. The string AddSubtree returns is passed out through error when one is asked for.
  auto set = Document(rows);
  auto records = ReadNodeRows(*set, kNow);
  NodeRegistry registry;
  TNode top;
  top.Id = topId;
  top.Name = "TOP";
  // The top item at index 0 has parent index -1 and the name "TOP". AddSubtree gets 0 as its
  // index, so rows directly under topId show "<TOP".
  std::vector<TreeItem> items = {{registry.NewNodeRecord(top), -1}};
  TreeBuilder builder(records);
  const std::string failure = builder.AddSubtree(topId, 0, registry, items);
  if (error) *error = failure;
  std::vector<std::string> out;
  // Starts at 1 to skip the top item. Each built item's Parent is read as an index into items, and
  // its Node must be a record of the same registry.
  for (std::size_t i = 1; i < items.size(); ++i) {
    EXPECT_TRUE(registry.Contains(items[i].Node));
    out.push_back(items[i].Node->Name + "<" +
                  items[static_cast<std::size_t>(items[i].Parent)].Node->Name);
  }
  return out;
}

// Expects depth-first order. Alpha comes first with Alpha.1, Alpha.1.1 and Alpha.2, then Beta with
// Beta.1. Orphan (parent 999) and OrphanChild cannot be reached from 1, so they are dropped.
// Building below 5 hangs Alpha's children directly under TOP.
TEST(TreeBuilderTest, BuildsDepthFirstInTheAnswersOrderAndDropsUnreachableRows)
{
  // The answer is already ordered by no_order, no_name; children keep that order.
  const std::vector<Row> rows = {
      NodeRow(1, -1, "Root"),   NodeRow(5, 1, "Alpha"),     NodeRow(3, 1, "Beta"),
      NodeRow(8, 5, "Alpha.1"), NodeRow(40, 999, "Orphan"), NodeRow(41, 40, "OrphanChild"),
      NodeRow(9, 5, "Alpha.2"), NodeRow(12, 3, "Beta.1"),   NodeRow(13, 8, "Alpha.1.1")};
  EXPECT_EQ(Build(rows, 1),
            (std::vector<std::string>{"Alpha<TOP", "Alpha.1<Alpha", "Alpha.1.1<Alpha.1",
                                      "Alpha.2<Alpha", "Beta<TOP", "Beta.1<Beta"}));
  // A subtree alone (the domain of a user).
  EXPECT_EQ(Build(rows, 5),
            (std::vector<std::string>{"Alpha.1<TOP", "Alpha.1.1<Alpha.1", "Alpha.2<TOP"}));
}

// Id 2 appears twice. "A" hangs under TOP, "A again" (parent 2) under A, and "Under A" only once,
// under "A again". Loop6 and Loop7 point at each other and are never reached from 1.
TEST(TreeBuilderTest, DuplicateNumbersAndCyclesStillGiveEveryRowAtMostOnce)
{
  const std::vector<Row> rows = {NodeRow(1, -1, "Root"),   NodeRow(2, 1, "A"),
                                 NodeRow(2, 2, "A again"), NodeRow(3, 2, "Under A"),
                                 NodeRow(6, 7, "Loop6"),   NodeRow(7, 6, "Loop7")};
  const auto built = Build(rows, 1);
  EXPECT_EQ(built, (std::vector<std::string>{"A<TOP", "A again<A", "Under A<A again"}));
}

// Row 3 has the date "31.2.2004", which does not convert. Only Good, the row before it, is kept;
// Later is not added, and the returned error quotes the bad value.
TEST(TreeBuilderTest, ARowThatDoesNotConvertStopsTheBuildingWithTheItemsSoFar)
{
  const std::vector<Row> rows = {NodeRow(1, -1, "Root"), NodeRow(2, 1, "Good"),
                                 NodeRow(3, 1, "Bad", {{"no_publishdate", "31.2.2004"}}),
                                 NodeRow(4, 1, "Later")};
  std::string error;
  EXPECT_EQ(Build(rows, 1, &error), (std::vector<std::string>{"Good<TOP"}));
  EXPECT_NE(error.find("31.2.2004"), std::string::npos) << error;
}

// The first row checks the rules of loading. A start date of " " gives kNow, while an end date of
// "not a date" gives no date and no error. Restricted "2" counts as yes, and an empty
// no_canpublish counts as no. The second row's no_order "4x" gives an error that quotes the text
// and leaves Linked true.
TEST(NodeRowTest, ConvertsEachColumnByItsRule)
{
  auto set = Document({NodeRow(7, 3, "Nimi",
                               {{"no_label", "Teksti"},
                                {"no_publishdate", " "},
                                {"no_unpublishdate", "not a date"},
                                {"no_restricted", "2"},
                                {"no_replace", "-1"},
                                {"no_canpublish", ""},
                                {"no_usessl", "1"},
                                {"no_metadata", "k=v"},
                                {"no_url", "http://x/"},
                                {"no_target", "_blank"},
                                {"no_order", "4"},
                                {"no_level", "2"},
                                {"no_type", "5"},
                                {"no_version", "3"},
                                {"no_lastversion", "4"},
                                {"no_firstversion", "2"},
                                {"no_changedby", "Pekka"},
                                {"no_changedon", "1.2.2004 10:00:00"}}),
                       NodeRow(8, 3, "Strict", {{"no_order", "4x"}})});
  ASSERT_TRUE(set->Next());
  const NodeRowRecord good = NodeFromRow(*set, kNow);
  ASSERT_TRUE(good.Error.empty()) << good.Error;
  const TNode& n = good.Node;
  EXPECT_EQ(n.Id, 7);
  EXPECT_EQ(n.Parent, 3);
  EXPECT_EQ(n.PublishDate, kNow); // blank start date: the time of the load
  EXPECT_TRUE(IsNoDate(n.UnpublishDate));
  EXPECT_TRUE(n.Restricted);
  EXPECT_FALSE(n.Replace); // yes only above 0
  EXPECT_FALSE(n.CanPublish);
  EXPECT_TRUE(n.UseSsl);
  EXPECT_EQ(n.Metadata, "k=v");
  EXPECT_EQ(n.Label, "Teksti");
  EXPECT_EQ(n.Url, "http://x/");
  EXPECT_EQ(n.Target, "_blank");
  EXPECT_EQ(n.Order, 4);
  EXPECT_EQ(n.Level, 2);
  EXPECT_EQ(n.NodeType, 5);
  EXPECT_EQ(n.Version, 3);
  EXPECT_EQ(n.ChangedOn, "1.2.2004 10:00:00");
  EXPECT_FALSE(n.IsNew);

  ASSERT_TRUE(set->Next());
  const NodeRowRecord bad = NodeFromRow(*set, kNow);
  EXPECT_NE(bad.Error.find("4x"), std::string::npos) << bad.Error;
  EXPECT_TRUE(bad.Linked);
}

// A refresh uses rules of its own. An empty start date gives no date rather than the load time,
// and no_replace "-1" counts as yes. The version is taken even above no_lastversion. An empty
// string is returned on success.
TEST(NodeRowTest, RefreshTakesTheServersValuesWithItsOwnRules)
{
  auto set = Document({NodeRow(7, 3, "Uusi nimi",
                               {{"no_publishdate", ""},
                                {"no_unpublishdate", "2030-01-02 03:04:05"},
                                {"no_replace", "-1"},
                                {"no_notusetemplate", "1"},
                                {"no_version", "9"},
                                {"no_lastversion", "2"}})});
  ASSERT_TRUE(set->Next());
  TNode node;
  node.Id = 7;
  node.Parent = 3;
  node.Level = 5;
  node.NotUseTemplate = true;
  EXPECT_EQ(RefreshNodeFields(node, *set), "");
  EXPECT_EQ(node.Name, "Uusi nimi");
  EXPECT_TRUE(IsNoDate(node.PublishDate));
  EXPECT_EQ(node.UnpublishDate, (DateTime{2030, 1, 2, 3, 4, 5, 0}));
  EXPECT_TRUE(node.Replace); // not 0 counts as yes here
  EXPECT_FALSE(node.NotUseTemplate);
  EXPECT_EQ(node.Version, 9); // no version clamp on a refresh
  EXPECT_EQ(node.Level, 5);   // the level is the re-read's own business

  // An end date that does not convert makes RefreshNodeFields return an error naming the text.
  auto broken = Document({NodeRow(7, 3, "X", {{"no_unpublishdate", "huomenna"}})});
  ASSERT_TRUE(broken->Next());
  EXPECT_NE(RefreshNodeFields(node, *broken).find("huomenna"), std::string::npos);
}

// Traced: version 5 within 1..3 becomes 3, and 0 becomes 1. When the first version exceeds the
// last (4..2), both 5 and 1 become 4, so the first version wins.
TEST(NodeRegistryTest, ClampsTheVersionBetweenItsBoundsAndKnowsItsRecords)
{
  struct Case
  {
    int version, first, last, expected;
  };
  const Case cases[] = {{2, 1, 3, 2}, {5, 1, 3, 3}, {0, 1, 3, 1}, {5, 4, 2, 4}, {1, 4, 2, 4}};
  NodeRegistry registry;
  for (const Case& c : cases) {
    TNode node;
    node.Version = c.version;
    node.FirstVersion = c.first;
    node.LastVersion = c.last;
    const TNode* record = registry.NewNodeRecord(node);
    EXPECT_EQ(record->Version, c.expected) << c.version << " " << c.first << ".." << c.last;
    EXPECT_TRUE(registry.Contains(record));
  }
  // Contains only answers true for records this registry made. After Clear, an earlier record is
  // no longer contained and Count is 0.
  TNode outside;
  EXPECT_FALSE(registry.Contains(&outside));
  const TNode* kept = registry.NewNodeRecord(TNode{});
  registry.Clear();
  EXPECT_FALSE(registry.Contains(kept));
  EXPECT_EQ(registry.Count(), 0u);
}

TEST(NodeStateIconTest, FollowsRestrictionPublicationAndPeriod)
{
  const DateTime before{2024, 5, 1, 0, 0, 0, 0};
  const DateTime after{2024, 7, 1, 0, 0, 0, 0};
  struct Case
  {
    bool images, restricted, canPublish;
    DateTime publish, unpublish;
    int expected;
  };
  // Without images the answer is -1 whatever the node. A restricted node gives 0 even when it
  // cannot be published. An unrestricted node gives 2 when it cannot be published, starts after
  // kNow, or ended before kNow. It gives 1 when there is no end, the end is later, or the end
  // equals kNow.
  const Case cases[] = {
      {false, true, true, before, {}, -1},  {true, true, false, after, {}, 0},
      {true, false, false, before, {}, 2},  {true, false, true, after, {}, 2},
      {true, false, true, before, {}, 1},   {true, false, true, before, after, 1},
      {true, false, true, before, kNow, 1}, {true, false, true, before, before, 2},
  };
  for (const Case& c : cases) {
    TNode node;
    node.Restricted = c.restricted;
    node.CanPublish = c.canPublish;
    node.PublishDate = c.publish;
    node.UnpublishDate = c.unpublish;
    EXPECT_EQ(NodeStateIcon(node, c.images, kNow), c.expected)
        << c.images << c.restricted << c.canPublish << " " << FormatDateTime(c.unpublish);
  }
}

// A selected item shows the same picture as an unselected one (no highlight tint).
TEST(NodeStateIconTest, SelectedItemsShowTheNormalPicture)
{
  // Indexes 0 to 2 must each give an icon. The 16-pixel pictures of the Selected and Normal modes
  // are compared as images.
  for (int index = 0; index < 3; ++index) {
    const QIcon icon = StateIcon(index);
    ASSERT_FALSE(icon.isNull()) << index;
    EXPECT_EQ(icon.pixmap(16, QIcon::Selected).toImage(), icon.pixmap(16, QIcon::Normal).toImage())
        << index;
  }
}

} // namespace
} // namespace orvex
