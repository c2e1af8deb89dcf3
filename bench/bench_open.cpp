// links: orvex_shell orvex_devserver
// Opening a structure of 20,000 nodes through the real main window against the development site
// server on loopback: from the open command until the tree is shown and the first node's data
// are filled (the server's time included), and the bare fetch of the same rows by the engine.
// structure_open_vs_fetch is the first over the second: the client's own share of the open.
#include "BenchPrompts.h"
#include "BenchSite.h"
#include "BenchSupport.h"
#include "app/Prompts.h"
#include "platform/Folders.h"
#include "protocol/TSiteManager.h"
#include "protocol/TSiteResultSet.h"
#include "shell/StructureTree.h"
#include "shell/TdlgLogin.h"
#include "shell/TdlgSelectSite.h"
#include "shell/TfSite.h"
#include "site/SiteWorkspace.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
constexpr int kNodes = 20000;

// A wide and deep tree: every node below an earlier one, 8-bit letters in the names.
std::vector<std::string> SiteStatements()
{
  return {"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
              std::to_string(kNodes) +
              ") INSERT INTO nodes (no_parent, no_lang, no_name, no_label, no_type, "
              "no_publishdate, no_template, no_menutemplate, no_order, no_level, no_version, "
              "no_lastversion, no_firstversion, no_canpublish, no_changedby, no_changedon) "
              "SELECT CASE WHEN i = 1 THEN -1 ELSE i / 7 + 1 END, 'fi', "
              "'Sivu ' || i || ' \xe4\xf6', 'Otsikko ' || i, i % 5, '2004-05-17 13:45:00', "
              "'perus.html', 'valikko.html', i % 40, 0, 1, 1, 1, 1, "
              "'P\xe4\xe4k\xe4ytt\xe4j\xe4', '12.3.2004 9:15:00' FROM n",
          "INSERT INTO groups VALUES ('yllapito', 'Yll\xe4pit\xe4j\xe4t', '', 1, '')",
          "INSERT INTO usergroups VALUES ('admin', 'yllapito')"};
}

// The members go in reverse order: the window before the server it talks to.
struct Workbench
{
  orvex::bench::BenchSite server{SiteStatements()};
  // Every question answered yes: the benchmark only opens structures.
  orvex::bench::BenchPrompts prompts;
  std::unique_ptr<orvex::TfSite> window;
  std::string error = server.Error();

  Workbench()
  {
    if (!error.empty()) return;
    const fs::path& root = server.Folder();
    fs::create_directories(root / "site" / "WEB-INF" / "templates" / "fi");
    orvex::Folders::SetWorkingFolder(root.string());
    std::ofstream(root / "site.ini") << "[Settings]\nLastUsed=Bench\nMultiUser=1\n\n[Bench]\n"
                                        "SiteName=Bench\nBaseURL="
                                     << server.BaseUrl() << "\nUser=admin\n";
    window = std::make_unique<orvex::TfSite>(prompts);
    window->RunDialog = [](QDialog& dialog) {
      if (auto* select = dynamic_cast<orvex::TdlgSelectSite*>(&dialog)) {
        select->show();
        QApplication::processEvents();
        select->OKBtnClick();
        select->hide();
        return select->result();
      }
      if (auto* login = dynamic_cast<orvex::TdlgLogin*>(&dialog)) {
        login->Activate();
        login->findChild<QLineEdit*>("edUser")->setText(QStringLiteral("admin"));
        login->findChild<QLineEdit*>("edPass")->setText(QStringLiteral("admin"));
        login->OKBtnClick();
        return login->result();
      }
      return static_cast<int>(QDialog::Rejected);
    };
    if (!window->Start()) error = "sign-in failed: " + prompts.lastMessage.toStdString();
  }
};

// Made on first use; it goes before the application object does.
std::unique_ptr<Workbench> bench;

Workbench& Bench()
{
  if (!bench) bench = std::make_unique<Workbench>();
  return *bench;
}

void BM_StructureOpen(benchmark::State& state)
{
  Workbench& site = Bench();
  if (!site.error.empty()) {
    state.SkipWithError(site.error.c_str());
    return;
  }
  auto* open = site.window->findChild<QPushButton*>(QStringLiteral("btnOpenSite"));
  for (auto _ : state) {
    open->click();
    const int items = static_cast<int>(site.window->Tree()->ItemsInOrder().size());
    if (items != kNodes || site.window->SelectedNode() == nullptr) {
      state.SkipWithError("the structure did not open");
      return;
    }
  }
  state.counters["nodes"] = kNodes;
}
BENCHMARK(BM_StructureOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

void BM_BareFetch(benchmark::State& state)
{
  Workbench& site = Bench();
  if (!site.error.empty()) {
    state.SkipWithError(site.error.c_str());
    return;
  }
  orvex::TSiteManager& engine = site.window->Workspace().Engine();
  std::unique_ptr<orvex::TSiteResultSet> rows;
  for (auto _ : state) {
    if (!engine.Select("SELECT * FROM nodes WHERE no_lang = 'fi' ORDER BY no_order, no_name",
                       rows)) {
      state.SkipWithError("the fetch failed");
      return;
    }
  }
}
BENCHMARK(BM_BareFetch)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
  using namespace orvex::bench;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The server works on its own threads, so the figures are wall-clock times.
  const FastestRuns runs = RunBenchmarks(argc, argv, Clock::Real);
  bench.reset();
  const double open = runs.Seconds("BM_StructureOpen");
  const double fetch = runs.Seconds("BM_BareFetch");
  if (open <= 0 || fetch <= 0) return 1;
  PrintFigure("structure_open_20000_ms", open * 1000, 1);
  PrintFigure("structure_open_vs_fetch", open / fetch, 2);
  return 0;
}
