// links: orvex_protocol orvex_devserver
// A 50 MB file through the request engine and the development site server on loopback: upload
// and download rates, the engine's upload time over curl's for the same multipart request, and
// the engine's peak resident memory while uploading, which must not grow with the file's size
// (the body is streamed from disk). The server runs in a child process, so the memory measured
// is the client's alone.
#include "BenchSupport.h"
#include "devserver/PasswordDigest.h"
#include "devserver/SiteDatabase.h"
#include "devserver/SiteServer.h"
#include "protocol/TSiteManager.h"

#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using orvex::TSiteManager;

constexpr std::size_t kMegabyte = 1000 * 1000;
constexpr std::size_t kBigFile = 50 * kMegabyte;
constexpr std::size_t kSmallFile = 5 * kMegabyte;

fs::path g_scratch;
int g_port = 0;
pid_t g_server = -1;

// The site server in a child process: a fresh site with its administrator; writes its port to
// the pipe and serves until it is killed.
[[noreturn]] void ServeSite(int pipeOut)
{
  const fs::path root = g_scratch / "site";
  std::string error;
  orvex::devserver::SiteServerOptions options;
  options.Root = root;
  options.MaxUploadBytes = 2 * kBigFile;
  int port = 0;
  if (orvex::devserver::SiteServer::PrepareRoot(root, false, error)) {
    static orvex::devserver::SiteServer server(options);
    if (server.Open(error)) {
      auto& database = server.Database();
      auto lock = database.Lock();
      if (database.Exec("INSERT INTO user (username, password, role) VALUES ('admin', ?, 4)", error,
                        {orvex::devserver::PasswordDigest("admin", "admin")}))
        port = server.Port();
    }
    if (port != 0) {
      (void)!write(pipeOut, &port, sizeof port);
      close(pipeOut);
      server.Run();
    }
  }
  std::fprintf(stderr, "site server: %s\n", error.c_str());
  (void)!write(pipeOut, &port, sizeof port);
  std::_Exit(1);
}

void MakeFile(const fs::path& path, std::size_t size)
{
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::string block(1 << 16, '\0');
  for (std::size_t i = 0; i < block.size(); ++i)
    block[i] = static_cast<char>((i * 131) ^ (i >> 7));
  for (std::size_t written = 0; written < size; written += block.size())
    out.write(block.data(), static_cast<std::streamsize>(std::min(block.size(), size - written)));
}

TSiteManager& Engine()
{
  static TSiteManager engine;
  static bool ready = [] {
    engine.InitSSL();
    engine.SetHost("http://127.0.0.1:" + std::to_string(g_port) + "/");
    engine.SetUserName("admin");
    engine.SetPassword("admin");
    engine.SetClientName("Orvex Manager");
    return engine.Login();
  }();
  (void)ready;
  return engine;
}

double PeakRssMb()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double g_rssSmall = 0;
double g_rssBig = 0;

void Upload(benchmark::State& state, const fs::path& file)
{
  TSiteManager& engine = Engine();
  for (auto _ : state)
    if (!engine.UploadFile(file.string(), file.filename().string(), "bench/")) {
      state.SkipWithError(engine.LastError().c_str());
      return;
    }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(file)));
}

void BM_UploadSmall(benchmark::State& state)
{
  Upload(state, g_scratch / "small.bin");
  g_rssSmall = PeakRssMb();
}
void BM_Upload(benchmark::State& state)
{
  Upload(state, g_scratch / "big.bin");
  g_rssBig = PeakRssMb();
}

void BM_CurlUpload(benchmark::State& state)
{
  TSiteManager& engine = Engine();
  // The same request: three parts, the session cookie, no 100-continue pause.
  const std::string command =
      "curl -s -f -o /dev/null -H 'Expect:' -H 'Cookie: JSESSIONID=" + engine.SessionId() +
      "' -F filename=big.bin -F path=bench/ -F 'file=@" + (g_scratch / "big.bin").string() +
      "' 'http://127.0.0.1:" + std::to_string(g_port) + "/manager?module=file&action=upload'";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("curl failed");
      return;
    }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBigFile));
}

void BM_Download(benchmark::State& state)
{
  TSiteManager& engine = Engine();
  const fs::path target = g_scratch / "back.bin";
  for (auto _ : state)
    if (!engine.DownloadFile(target.string(), "big.bin", "bench/")) {
      state.SkipWithError(engine.LastError().c_str());
      return;
    }
  if (fs::file_size(target) != kBigFile) state.SkipWithError("short download");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBigFile));
}

// Uploads first: the peak resident memory is read right after them.
BENCHMARK(BM_UploadSmall)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(2);
BENCHMARK(BM_Upload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(6);
// As many repetitions as the engine's upload: both figures are the fastest run on a shared machine.
BENCHMARK(BM_CurlUpload)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(6);
BENCHMARK(BM_Download)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

} // namespace

int main(int argc, char** argv)
{
  using namespace orvex::bench;
  std::string pattern = (fs::temp_directory_path() / "orvex-transfer.XXXXXX").string();
  if (!mkdtemp(pattern.data())) return 1;
  g_scratch = pattern;
  int channel[2];
  if (pipe(channel) != 0) return 1;
  // Before any thread or large allocation of this process.
  g_server = fork();
  if (g_server == 0) {
    close(channel[0]);
    ServeSite(channel[1]);
  }
  close(channel[1]);
  if (read(channel[0], &g_port, sizeof g_port) != sizeof g_port || g_port == 0) return 1;
  close(channel[0]);
  MakeFile(g_scratch / "small.bin", kSmallFile);
  MakeFile(g_scratch / "big.bin", kBigFile);

  const FastestRuns runs = RunBenchmarks(argc, argv, Clock::Real);
  kill(g_server, SIGTERM);
  waitpid(g_server, nullptr, 0);
  std::error_code ec;
  fs::remove_all(g_scratch, ec);

  const double upload = runs.Seconds("BM_Upload");
  const double curl = runs.Seconds("BM_CurlUpload");
  const double download = runs.Seconds("BM_Download");
  if (upload <= 0 || curl <= 0 || download <= 0) return 1;
  const double megabytes = static_cast<double>(kBigFile) / kMegabyte;
  PrintFigure("upload_mb_s", megabytes / upload, 1);
  PrintFigure("download_mb_s", megabytes / download, 1);
  PrintFigure("upload_vs_curl", upload / curl, 2);
  PrintFigure("upload_peak_rss_mb", g_rssBig, 1);
  // Peak after the 50 MB upload over the peak after the 5 MB one: near 0 when streamed.
  PrintFigure("upload_rss_growth_mb", g_rssBig - g_rssSmall, 1);
  return 0;
}
