// links: orvex_database orvex_devserver
// The remote dataset against the development site server on loopback: opening a 20,000-row
// cmdTable dataset (the site's nodes table) and reading every field of every row as a typed value,
// against fetching the same typed document with QueryTable and reading every field of it with
// TSiteResultSet; and the database console running a script of 1,000 statements. The server's
// time is part of every figure.
#include "BenchSite.h"
#include "BenchSupport.h"
#include "database/SqlConsole.h"
#include "database/TNDBDataSet.h"
#include "protocol/TSiteManager.h"
#include "protocol/TSiteResultSet.h"

#include <QCoreApplication>
#include <QVariant>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Used by the insert statement, by the row checks and by the rows-per-second figure, so all three
// agree.
constexpr int kRows = 20000;
constexpr int kStatements = 1000;

// The site's nodes table with every column filled (8-bit letters and line breaks in the texts) and
// a counter the console's script updates.
const std::vector<std::string> kTables = {
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(kRows) +
        ") INSERT INTO nodes (no_parent, no_lang, no_name, no_label, no_type, no_restricted, "
        "no_replace, no_canpublish, no_publishdate, no_unpublishdate, no_notusetemplate, "
        "no_template, no_menutemplate, no_url, no_target, no_order, no_hascontent, no_level, "
        "no_version, no_lastversion, no_firstversion, no_changedby, no_changedon, no_metadata, "
        "no_usessl) SELECT CASE WHEN i = 1 THEN -1 ELSE i / 7 + 1 END, 'fi', "
        "'Sivu ' || i || ' \xe4\xf6', 'Otsikko ' || i, i % 5, i % 2, 0, 1, '2004-05-17 13:45:00', "
        "CASE WHEN i % 4 = 0 THEN '2010-12-31 23:59:59' END, 0, 'perus.html', 'valikko.html', "
        "'http://www.example.com/?a=1&b=' || i, '_blank', i % 40, 1, 2, 1, 2, 1, "
        "'P\xe4\xe4k\xe4ytt\xe4j\xe4', '12.3.2004 9:15:00', 'rivi 1' || char(10) || 'rivi 2', 0 "
        "FROM n",
    "CREATE TABLE counter (id INTEGER PRIMARY KEY, n INTEGER)",
    "INSERT INTO counter VALUES (1, 0)",
};

struct Workbench
{
  // Members are made in declaration order: the site is built and filled first, so error can copy
  // site.Error() below.
  orvex::bench::BenchSite site{kTables};
  orvex::TSiteManager engine;
  std::string error = site.Error();

  // On any failure error keeps the reason and the engine stays signed out; every benchmark then
  // skips with that text.
  Workbench()
  {
    if (!error.empty()) return;
    engine.InitSSL();
    engine.SetHost(site.BaseUrl());
    engine.SetUserName("admin");
    engine.SetPassword("admin");
    if (!engine.Login()) error = "sign-in failed: " + engine.LastError();
  }
};

std::unique_ptr<Workbench> bench;

// Built on the first benchmark's call, outside its timed loop, and shared by the later ones.
Workbench& Bench()
{
  if (!bench) bench = std::make_unique<Workbench>();
  return *bench;
}

void BM_DataSetOpenAndRead(benchmark::State& state)
{
  Workbench& site = Bench();
  if (!site.error.empty()) {
    state.SkipWithError(site.error.c_str());
    return;
  }
  std::size_t values = 0;
  // Each iteration builds a new dataset, so every figure includes opening and fetching the table,
  // not only reading.
  for (auto _ : state) {
    orvex::TNDBDataSet set;
    set.SetConnection(&site.engine);
    set.SetCommandType(orvex::TNDBDataSetCommand::cmdTable);
    set.SetCommandText("nodes");
    set.Open();
    const int fields = set.FieldCount();
    for (set.First(); !set.Eof(); set.Next())
      for (int field = 0; field < fields; ++field) {
        const QVariant value = set.Value(field);
        // Counting valid values and handing the count to DoNotOptimize keeps the reads from being
        // dropped.
        values += value.isValid();
      }
    // Checked after the read: anything other than all 20,000 rows stops the benchmark, so no
    // figure is printed for it.
    if (set.RecordCount() != kRows) {
      state.SkipWithError("the dataset did not open all rows");
      return;
    }
  }
  benchmark::DoNotOptimize(values);
}
// Five repetitions on the wall clock; the main program keeps the fastest.
BENCHMARK(BM_DataSetOpenAndRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

void BM_ResultSetRead(benchmark::State& state)
{
  Workbench& site = Bench();
  if (!site.error.empty()) {
    state.SkipWithError(site.error.c_str());
    return;
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string document;
    if (!site.engine.QueryTable("SELECT * FROM nodes", "nodes", document)) {
      state.SkipWithError("the fetch failed");
      return;
    }
    // Parse returns null when the document cannot be read.
    std::unique_ptr<orvex::TSiteResultSet> rows = orvex::TSiteResultSet::Parse(document);
    if (!rows) {
      state.SkipWithError("the document did not parse");
      return;
    }
    // Column names are taken once per result and every row is read by name, field for field
    // against the dataset benchmark.
    const std::vector<std::string> columns = rows->ColumnNames();
    int count = 0;
    while (rows->Next()) {
      ++count;
      for (const std::string& column : columns)
        bytes += rows->FieldValue(column).size();
    }
    if (count != kRows) {
      state.SkipWithError("the result set did not hold all rows");
      return;
    }
  }
  benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_ResultSetRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

void BM_ConsoleScript(benchmark::State& state)
{
  Workbench& site = Bench();
  if (!site.error.empty()) {
    state.SkipWithError(site.error.c_str());
    return;
  }
  std::string script;
  // Each statement spans a line break and ends with ';', so the console must split on the
  // semicolon, not on lines; 1,000 copies make 1,000 statements.
  for (int i = 0; i < kStatements; ++i)
    script += "UPDATE counter SET n = n + 1\nWHERE id = 1;\n";
  for (auto _ : state) {
    // A new console per iteration; the log callback counts one entry per statement, and both that
    // count and Ok must reach 1,000.
    orvex::SqlConsole console(site.engine, orvex::Charset::Iso8859_15);
    int entries = 0;
    console.OnLog = [&entries](const QString&, bool) { ++entries; };
    const orvex::SqlConsole::Counts counts = console.Run(script);
    if (counts.Ok != kStatements || entries != kStatements) {
      state.SkipWithError("a statement failed");
      return;
    }
  }
}
BENCHMARK(BM_ConsoleScript)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);

} // namespace

int main(int argc, char** argv)
{
  using namespace orvex::bench;
  QCoreApplication app(argc, argv);
  // The server works on its own threads, so the figures are wall-clock times.
  const FastestRuns runs = RunBenchmarks(argc, argv, Clock::Real);
  // Releases the engine and the site, which stops the server and deletes the temporary folder,
  // while the application object still exists.
  bench.reset();
  const double dataset = runs.Seconds("BM_DataSetOpenAndRead");
  const double resultSet = runs.Seconds("BM_ResultSetRead");
  const double console = runs.Seconds("BM_ConsoleScript");
  // Seconds gives 0 for a benchmark that failed or did not run, so any missing figure makes the
  // program fail with no figure lines.
  if (dataset <= 0 || resultSet <= 0 || console <= 0) return 1;
  // For example, 20,000 rows in 0.5 s prints 40000.
  PrintFigure("dataset_open_rows_per_s", kRows / dataset, 0);
  // Above 1 when the dataset is slower: 0.8 s over 0.4 s prints 2.00.
  PrintFigure("dataset_vs_resultset", dataset / resultSet, 2);
  // For example, 1,000 statements in 0.25 s prints 4000.
  PrintFigure("console_statements_per_s", kStatements / console, 0);
  return 0;
}
