#pragma once
// What every benchmark program shares: the run that keeps the fastest repetition of each
// benchmark, and the figure lines ("name: value") it prints after the console report.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace orvex::bench {

// Which time a figure is taken from: the CPU time of the benchmark thread, which other work on a
// shared machine disturbs far less than the wall clock, or the wall clock for a benchmark whose
// work runs on other threads (a server).
enum class Clock
{
  Cpu,
  Real
};

// Seconds per iteration of the fastest repetition of each benchmark, by "function" or
// "function/args" ("BM_TreeLoad/2000").
class FastestRuns
{
public:
  // The seconds of the benchmark, or 0 when it did not run or failed.
  double Seconds(const std::string& name) const
  {
    const auto found = seconds_.find(name);
    return found == seconds_.end() ? 0 : found->second;
  }
  void Add(const std::string& name, double seconds)
  {
    auto [it, inserted] = seconds_.try_emplace(name, seconds);
    if (!inserted) it->second = std::min(it->second, seconds);
  }

private:
  std::map<std::string, double> seconds_;
};

// Keeps the fastest repetition of each benchmark while the console report goes on as usual.
class FastestRunReporter : public benchmark::ConsoleReporter
{
public:
  // Plain text: colour codes would spoil the figure lines that follow the report.
  explicit FastestRunReporter(Clock clock) : ConsoleReporter(OO_Tabular), clock_(clock) {}

  void ReportRuns(const std::vector<Run>& runs) override
  {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
      const double total =
          clock_ == Clock::Cpu ? run.cpu_accumulated_time : run.real_accumulated_time;
      std::string name = run.run_name.function_name;
      if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
      fastest.Add(name, total / static_cast<double>(run.iterations));
    }
    ConsoleReporter::ReportRuns(runs);
  }

  FastestRuns fastest;

private:
  Clock clock_;
};

// Runs the benchmarks the command line selects with the console report and answers the fastest
// repetition of each.
inline FastestRuns RunBenchmarks(int& argc, char** argv, Clock clock)
{
  benchmark::Initialize(&argc, argv);
  FastestRunReporter reporter(clock);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return reporter.fastest;
}

// One figure line: "name: value" with the given number of decimals.
inline void PrintFigure(const char* name, double value, int decimals)
{
  std::printf("%s: %.*f\n", name, decimals, value);
}

} // namespace orvex::bench
