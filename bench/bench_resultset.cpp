// links: orvex_protocol pugixml::pugixml
// Reading a large result document: parse and read every field of every row of a 20,000-row nodes
// answer, against pugixml's own parse of the same bytes.
#include "BenchSupport.h"
#include "protocol/TSiteResultSet.h"
#include "support/NodesDocument.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdint>
#include <string>

namespace {

constexpr int RowCount = 20000;
// The values array below is sized by this count: more initializers than columns fail to compile,
// fewer leave the rest empty.
constexpr std::size_t ColumnCount = orvex::test::kNodeColumns.size();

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

std::string NodesDocument()
{
  std::string text = orvex::test::NodesDocumentStart();
  for (int n = 1; n <= RowCount; ++n) {
    // Twelve names cycled by n modulo 12: n = 13 picks "Palvelut".
    const std::string name = Names[n % 12];
    // For n = 25: month 10 + 1 = 11, day 10 + 6 = 16, seconds 10 + 25 = 35, so "2004-11-16
    // 13:45:35"; ".0" is appended in the field below.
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
    // Each row's fields are written in column order by AppendField, between the start and end from
    // NodesDocument.h.
    text += "<row>";
    for (std::size_t i = 0; i < ColumnCount; ++i)
      orvex::test::AppendField(text, i, values[i]);
    text += "</row>";
  }
  text += orvex::test::kNodesDocumentEnd;
  return text;
}

const std::string& Document()
{
  // Built once on first call, before the first timed loop, and reused by both benchmarks and by
  // main for the size.
  static const std::string document = NodesDocument();
  return document;
}

void BM_ResultSetReadAll(benchmark::State& state)
{
  const std::string& document = Document();
  for (auto _ : state) {
    std::string error;
    // A failed parse puts its reason in error, which becomes the skip message.
    auto set = orvex::TSiteResultSet::Parse(document, &error);
    if (!set) {
      state.SkipWithError(error.c_str());
      return;
    }
    std::size_t bytes = 0;
    std::size_t rows = 0;
    while (set->Next()) {
      ++rows;
      // Every field of every row is read by column name, so the figure covers reading as well as
      // parsing.
      for (const char* column : orvex::test::kNodeColumns)
        bytes += set->FieldValue(column).size();
    }
    // Any count other than 20,000 rows stops the benchmark.
    if (rows != RowCount) {
      state.SkipWithError("wrong number of rows");
      return;
    }
    benchmark::DoNotOptimize(bytes);
  }
  // Bytes of the document per iteration, so the console report shows a rate.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size()));
}
BENCHMARK(BM_ResultSetReadAll)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_PugixmlParse(benchmark::State& state)
{
  const std::string& document = Document();
  for (auto _ : state) {
    pugi::xml_document tree;
    // Only parses: no field is read, so this is the lower reference for the read benchmark.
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

} // namespace

int main(int argc, char** argv)
{
  using namespace orvex::bench;
  // CPU time of this thread: the work here runs on no other thread.
  const FastestRuns fastest = RunBenchmarks(argc, argv, Clock::Cpu);
  const double read = fastest.Seconds("BM_ResultSetReadAll");
  const double parse = fastest.Seconds("BM_PugixmlParse");
  if (read <= 0 || parse <= 0) return 1;
  // Megabytes here are 1024 × 1024 bytes.
  const double megabytes = static_cast<double>(Document().size()) / (1024.0 * 1024.0);
  PrintFigure("resultset_document_mb", megabytes, 2);
  // For example, 30 MB read in 0.15 s prints 200.0.
  PrintFigure("resultset_read_mb_s", megabytes / read, 1);
  PrintFigure("pugixml_parse_mb_s", megabytes / parse, 1);
  // Above 1 when reading every field is slower than pugixml's bare parse: 0.006 s over 0.004 s
  // prints 1.500.
  PrintFigure("resultset_vs_pugixml_parse", read / parse, 3);
  return 0;
}
