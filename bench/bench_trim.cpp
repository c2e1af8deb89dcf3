// links: orvex_editors
// The markup trimmer over a page saved as a web page by a word processor, grown to 1 MB and to
// 10 MB (its head once, then its body over and over): the rate of the 10 MB pass and how the time
// grows with the length (10 MB time over ten times the 1 MB time; 1.0 is linear).
#include "BenchSupport.h"
#include "editors/THTMLUtils.h"
#include "editors/TrimProgress.h"

#include <QFile>
#include <QString>
#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace {

constexpr std::size_t kMb = 1 << 20; // characters

// The page's characters (its bytes are UTF-8; the pass sees characters, as the editor holds them).
std::u16string ReadPage()
{
  QFile file(QStringLiteral(ORVEX_TESTS_DIR "/editors/data/tarjous.html"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll()).toStdU16String();
}

// The page grown to about `size` characters: the part up to its body once, then the body's
// content repeated.
const std::u16string& Page(std::size_t size)
{
  static std::map<std::size_t, std::u16string> pages;
  auto found = pages.find(size);
  if (found != pages.end()) return found->second;
  const std::u16string page = ReadPage();
  if (page.empty()) return pages[size];
  const std::size_t body = page.find(u"<body");
  const std::size_t start = page.find(u'>', body) + 1;
  const std::size_t end = page.rfind(u"</body>");
  const std::u16string content = page.substr(start, end - start);
  std::u16string grown = page.substr(0, start);
  grown.reserve(size + page.size());
  while (grown.size() + content.size() <= size)
    grown += content;
  grown += page.substr(end);
  return pages.emplace(size, std::move(grown)).first->second;
}

// A progress bar that only takes the numbers, as the window's does between repaints.
class Progress : public orvex::TrimProgress
{
public:
  void SetRange(int, int maximum) override { benchmark::DoNotOptimize(maximum); }
  void SetPosition(int position) override { benchmark::DoNotOptimize(position); }
};

void BM_Trim(benchmark::State& state)
{
  const std::u16string& page = Page(static_cast<std::size_t>(state.range(0)) * kMb);
  if (page.size() < kMb / 2) {
    state.SkipWithError("the word-processor page was not found");
    return;
  }
  orvex::THTMLUtils trimmer;
  Progress progress;
  std::u16string out;
  for (auto _ : state) {
    trimmer.TrimMarkUp(page, &progress, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(page.size()));
}
BENCHMARK(BM_Trim)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
  using namespace orvex::bench;
  const FastestRuns fastest = RunBenchmarks(argc, argv, Clock::Cpu);
  const double small = fastest.Seconds("BM_Trim/1");
  const double large = fastest.Seconds("BM_Trim/10");
  if (small <= 0 || large <= 0) return 1;
  PrintFigure("trim_mb_s", static_cast<double>(Page(10 * kMb).size()) / kMb / large, 1);
  PrintFigure("trim_scaling", large / (10.0 * small), 3);
  return 0;
}
