// links: orvex_site orvex_protocol
// Client time of a structure load: the language's whole answer ("SELECT * FROM nodes WHERE
// no_lang = ... ORDER BY no_order, no_name", every column of table nodes) parsed as a result
// document, every row read into a record, and the tree built depth first below the root, for a
// language of 2,000 and of 20,000 nodes. The load is linear when the 20,000-node figure is about
// ten times the 2,000-node one (tree_load_scaling near 1).
#include "BenchSupport.h"
#include "protocol/TSiteResultSet.h"
#include "site/NodeRegistry.h"
#include "site/NodeRow.h"
#include "site/SiteValues.h"
#include "site/TreeBuilder.h"
#include "support/NodesDocument.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct Node
{
  int Id;
  int Parent;
  int Order;
  int Level;
  std::string Name;
};

// A site of count nodes: one root, every other node under an earlier one (wide near the top,
// some deep chains), rows in the server's order: no_order, then no_name, over the whole language.
std::string Answer(int count)
{
  std::mt19937 random(20040517);
  std::vector<Node> nodes;
  nodes.reserve(static_cast<std::size_t>(count));
  nodes.push_back({1, -1, 0, -1, "Sivusto"});
  std::map<int, int> childCount;
  for (int i = 1; i < count; ++i) {
    const int span = std::max(1, i / (1 + static_cast<int>(random() % 4)));
    const int parentIndex = i - 1 - static_cast<int>(random() % static_cast<unsigned>(span));
    const Node& parent = nodes[static_cast<std::size_t>(parentIndex)];
    const int order = childCount[parent.Id]++;
    nodes.push_back(
        {i + 1, parent.Id, order, parent.Level + 1, "Kohta " + std::to_string(random() % 100000)});
  }
  std::sort(nodes.begin(), nodes.end(), [](const Node& a, const Node& b) {
    return std::tie(a.Order, a.Name, a.Id) < std::tie(b.Order, b.Name, b.Id);
  });

  std::string xml = orvex::test::NodesDocumentStart();
  for (const Node& node : nodes) {
    const std::string values[] = {std::to_string(node.Id),
                                  std::to_string(node.Parent),
                                  "fi",
                                  node.Name,
                                  "",
                                  "2",
                                  "0",
                                  "0",
                                  "1",
                                  "2004-01-01 08:00:00",
                                  "",
                                  "0",
                                  "perus.html",
                                  "valikko.html",
                                  "",
                                  "",
                                  std::to_string(node.Order),
                                  "1",
                                  std::to_string(node.Level),
                                  "2",
                                  "3",
                                  "1",
                                  "P\xe4\xe4k\xe4ytt\xe4j\xe4 Admin",
                                  "12.3.2004 9:15:00",
                                  "",
                                  "0"};
    xml += "<row>";
    // Empty columns are left out, as the server leaves out null values.
    for (std::size_t i = 0; i < std::size(values); ++i)
      if (!values[i].empty()) orvex::test::AppendField(xml, i, values[i]);
    xml += "</row>";
  }
  xml += orvex::test::kNodesDocumentEnd;
  return xml;
}

const std::string& Document(int count)
{
  static std::map<int, std::string> documents;
  auto found = documents.find(count);
  if (found == documents.end()) found = documents.emplace(count, Answer(count)).first;
  return found->second;
}

void BM_TreeLoad(benchmark::State& state)
{
  const int count = static_cast<int>(state.range(0));
  const std::string& document = Document(count);
  const orvex::DateTime now = orvex::Now();
  for (auto _ : state) {
    auto rows = orvex::TSiteResultSet::Parse(document);
    if (!rows) {
      state.SkipWithError("the answer did not parse");
      return;
    }
    auto records = orvex::ReadNodeRows(*rows, now);
    orvex::NodeRegistry registry;
    registry.Reserve(records.size() + 1);
    orvex::TNode top;
    top.Id = 1;
    std::vector<orvex::TreeItem> items = {{registry.NewNodeRecord(top), -1}};
    orvex::TreeBuilder builder(records);
    const std::string error = builder.AddSubtree(1, 0, registry, items);
    if (!error.empty() || static_cast<int>(items.size()) != count) {
      state.SkipWithError("the tree did not take every node");
      return;
    }
    benchmark::DoNotOptimize(items.data());
  }
}
BENCHMARK(BM_TreeLoad)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
  using namespace orvex::bench;
  const FastestRuns fastest = RunBenchmarks(argc, argv, Clock::Cpu);
  const double small = fastest.Seconds("BM_TreeLoad/2000");
  const double large = fastest.Seconds("BM_TreeLoad/20000");
  if (small <= 0 || large <= 0) return 1;
  PrintFigure("tree_load_2000_ms", small * 1000.0, 2);
  PrintFigure("tree_load_20000_ms", large * 1000.0, 2);
  PrintFigure("tree_load_scaling", large / (10.0 * small), 3);
  return 0;
}
