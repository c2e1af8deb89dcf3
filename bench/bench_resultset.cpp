// links: orvex_protocol pugixml::pugixml
// Reading a large result document: parse and read every field of every row of a 20,000-row nodes
// answer, against pugixml's own parse of the same bytes.
#include "protocol/TSiteResultSet.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int RowCount = 20000;

const char* const Columns[] = {
    "no_id",          "no_parent",       "no_lang",          "no_name",
    "no_label",       "no_type",         "no_restricted",    "no_replace",
    "no_canpublish",  "no_publishdate",  "no_unpublishdate", "no_notusetemplate",
    "no_template",    "no_menutemplate", "no_url",           "no_target",
    "no_order",       "no_hascontent",   "no_level",         "no_version",
    "no_lastversion", "no_firstversion", "no_changedby",     "no_changedon",
    "no_metadata",    "no_usessl",
};
constexpr int ColumnCount = sizeof Columns / sizeof Columns[0];

// Names with Finnish letters as raw ISO-8859-15 bytes and as references, and escaped markup.
const char* const Names[] = {
    "Etusivu",
    "Palvelut",
    "Yhteystiedot",
    "Ty\xF6paikat",
    "Tiedotteet &amp; uutiset",
    "P&#228;iv&#228;n aiheet",
    "Henkil\xF6st\xF6",
    "Hinnasto &#8364;",
    "Ajankohtaista",
    "\xC4ij\xE4n \xE5\xE4\xF6",
    "Lomakkeet",
    "Usein kysytyt",
};

std::string Field(int id, const std::string& value)
{
  if (value.empty()) return "<f id=\"" + std::to_string(id) + "\"/>";
  return "<f id=\"" + std::to_string(id) + "\">" + value + "</f>";
}

std::string NodesDocument()
{
  std::string text = "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?><result><structure>";
  for (int i = 0; i < ColumnCount; ++i)
    text += "<field id=\"" + std::to_string(i) + "\" name=\"" + Columns[i] + "\"/>";
  text += "</structure><data>";
  for (int n = 1; n <= RowCount; ++n) {
    const std::string name = Names[n % 12];
    const std::string date = "2004-" + std::to_string(10 + n % 3) + "-" +
                             std::to_string(10 + n % 19) + " 13:45:" + std::to_string(10 + n % 50);
    const std::string values[ColumnCount] = {
        std::to_string(n),
        std::to_string(n == 1 ? -1 : n / 7 + 1),
        "fi",
        name,
        n % 3 ? name + " " + std::to_string(n) : "",
        std::to_string(n % 6),
        std::to_string(n % 5 == 0),
        "0",
        "1",
        date + ".0",
        n % 4 ? "" : "2010-12-31 23:59:59.0",
        "0",
        n % 2 ? "sivu.html" : "etusivu.html",
        "valikko.html",
        n % 6 == 1 ? "http://www.example.com/polku?a=1&amp;b=2" : "",
        n % 6 == 1 ? "_blank" : "",
        std::to_string(n % 40),
        "1",
        std::to_string(n % 5),
        "1",
        std::to_string(1 + n % 3),
        "1",
        n % 2 ? "P\xE4\xE4k\xE4ytt\xE4j\xE4" : "Maija Meik&#228;l&#228;inen",
        std::to_string(1 + n % 28) + ".3.2004 9:05:00",
        n % 10 ? "" : "&lt;meta name=&quot;keywords&quot; content=&quot;a, b&quot;/&gt;",
        std::to_string(n % 9 == 0),
    };
    text += "<row>";
    for (int i = 0; i < ColumnCount; ++i)
      text += Field(i, values[i]);
    text += "</row>";
  }
  text += "</data></result>";
  return text;
}

const std::string& Document()
{
  static const std::string document = NodesDocument();
  return document;
}

void BM_ResultSetReadAll(benchmark::State& state)
{
  const std::string& document = Document();
  for (auto _ : state) {
    std::string error;
    auto set = orvex::TSiteResultSet::Parse(document, &error);
    if (!set) {
      state.SkipWithError(error.c_str());
      return;
    }
    std::size_t bytes = 0;
    std::size_t rows = 0;
    while (set->Next()) {
      ++rows;
      for (const char* column : Columns)
        bytes += set->FieldValue(column).size();
    }
    if (rows != RowCount) {
      state.SkipWithError("wrong number of rows");
      return;
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size()));
}
BENCHMARK(BM_ResultSetReadAll)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_PugixmlParse(benchmark::State& state)
{
  const std::string& document = Document();
  for (auto _ : state) {
    pugi::xml_document tree;
    const pugi::xml_parse_result result = tree.load_buffer(document.data(), document.size());
    if (!result) {
      state.SkipWithError(result.description());
      return;
    }
    benchmark::DoNotOptimize(tree.first_child());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size()));
}
BENCHMARK(BM_PugixmlParse)->Unit(benchmark::kMillisecond)->Repetitions(5);

// Keeps the fastest repetition of each benchmark while the console report goes on as usual. The
// figures use the CPU time of the benchmark thread, which other work on a shared machine disturbs
// far less than the wall clock; both benchmarks are single-threaded.
class FastestRunReporter : public benchmark::ConsoleReporter
{
public:
  // Plain text: colour codes would spoil the figure lines that follow the report.
  FastestRunReporter() : ConsoleReporter(OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override
  {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
      const double seconds = run.cpu_accumulated_time / static_cast<double>(run.iterations);
      auto [it, inserted] = fastest.try_emplace(run.run_name.function_name, seconds);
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

  const auto read = reporter.fastest.find("BM_ResultSetReadAll");
  const auto parse = reporter.fastest.find("BM_PugixmlParse");
  if (read == reporter.fastest.end() || parse == reporter.fastest.end()) return 1;
  const double megabytes = static_cast<double>(Document().size()) / (1024.0 * 1024.0);
  std::printf("resultset_document_mb: %.2f\n", megabytes);
  std::printf("resultset_read_mb_s: %.1f\n", megabytes / read->second);
  std::printf("pugixml_parse_mb_s: %.1f\n", megabytes / parse->second);
  std::printf("resultset_vs_pugixml_parse: %.3f\n", read->second / parse->second);
  return 0;
}
