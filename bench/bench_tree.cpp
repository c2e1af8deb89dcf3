// links: orvex_site orvex_protocol
// Client time of a structure load: the language's whole answer ("SELECT * FROM nodes WHERE
// no_lang = ... ORDER BY no_order, no_name", every column of table nodes) parsed as a result
// document, every row read into a record, and the tree built depth first below the root, for a
// language of 2,000 and of 20,000 nodes. The load is linear when the 20,000-node figure is about
// ten times the 2,000-node one (tree_load_scaling near 1).
#include "protocol/TSiteResultSet.h"
#include "site/NodeRegistry.h"
#include "site/NodeRow.h"
#include "site/SiteValues.h"
#include "site/TreeBuilder.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

const char* const kColumns[] = {
    "no_id",          "no_parent",       "no_lang",          "no_name",
    "no_label",       "no_type",         "no_restricted",    "no_replace",
    "no_canpublish",  "no_publishdate",  "no_unpublishdate", "no_notusetemplate",
    "no_template",    "no_menutemplate", "no_url",           "no_target",
    "no_order",       "no_hascontent",   "no_level",         "no_version",
    "no_lastversion", "no_firstversion", "no_changedby",     "no_changedon",
    "no_metadata",    "no_usessl"};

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

  std::string xml = "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?><result><structure>";
  for (std::size_t i = 0; i < std::size(kColumns); ++i)
    xml += "<field id=\"" + std::to_string(i) + "\" name=\"" + kColumns[i] + "\"/>";
  xml += "</structure><data>";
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
    for (std::size_t i = 0; i < std::size(values); ++i)
      if (!values[i].empty()) xml += "<f id=\"" + std::to_string(i) + "\">" + values[i] + "</f>";
    xml += "</row>";
  }
  xml += "</data></result>";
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

// Keeps the fastest repetition of each size (CPU time of the benchmark thread) while the console
// report goes on as usual.
class FastestRunReporter : public benchmark::ConsoleReporter
{
public:
  FastestRunReporter() : ConsoleReporter(OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override
  {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
      const double seconds = run.cpu_accumulated_time / static_cast<double>(run.iterations);
      auto [it, inserted] = fastest.try_emplace(run.run_name.args, seconds);
      if (!inserted) it->second = std::min(it->second, seconds);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> fastest;
};

} // namespace

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  FastestRunReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const auto small = reporter.fastest.find("2000");
  const auto large = reporter.fastest.find("20000");
  if (small == reporter.fastest.end() || large == reporter.fastest.end()) return 1;
  std::printf("tree_load_2000_ms: %.2f\n", small->second * 1000.0);
  std::printf("tree_load_20000_ms: %.2f\n", large->second * 1000.0);
  std::printf("tree_load_scaling: %.3f\n", large->second / (10.0 * small->second));
  return 0;
}
