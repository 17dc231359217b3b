// Ratios against a baseline measured in the same run: every benchmark
// program registers its pairs and calls RunWithRatios from main. The
// machines are shared and noisy, so a ratio of two figures taken side by
// side means more than either figure alone.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace quorvadel::bench {

// A subject benchmark, its baseline and the goal for subject / baseline
// (0: shown for information only).
struct TRatio {
  const char* Name;
  const char* Candidate;
  const char* Baseline;
  double Goal;
};

// Stops a benchmark whose result is wrong: a figure is only worth its check.
inline void Check(benchmark::State& State, bool Ok, const char* What) {
  if (!Ok) State.SkipWithError(What);
}

// Seconds per iteration of each benchmark, real and CPU.
struct TTimes {
  double Real = 0;
  double Cpu = 0;
};

// Shows every run as usual and keeps each benchmark's time per iteration:
// the median when repetitions are asked for, otherwise the single run.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
  TRatioReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& Runs) override {
    ConsoleReporter::ReportRuns(Runs);
    for (const Run& R : Runs) {
      if (R.error_occurred || R.iterations <= 0) continue;
      const bool Median = R.run_type == Run::RT_Aggregate && R.aggregate_name == "median";
      if (R.run_type == Run::RT_Aggregate && !Median) continue;
      const std::string Name = R.run_name.function_name;
      if (!Median && FFromMedian.count(Name)) continue;
      const double N = static_cast<double>(R.iterations);
      Times[Name] = {R.real_accumulated_time / N, R.cpu_accumulated_time / N};
      if (Median) FFromMedian[Name] = true;
    }
  }
  std::map<std::string, TTimes> Times;

private:
  std::map<std::string, bool> FFromMedian;
};

// Runs the registered benchmarks, then prints one line per ratio: the two
// figures in milliseconds, the real-time ratio (which the goal judges) and
// the CPU-time ratio beside it (a loaded machine skews the real one).
// Extra, if given, prints more figures from the same times.
inline int RunWithRatios(int argc, char** argv, std::span<const TRatio> Ratios,
                         const std::function<void(const std::map<std::string, TTimes>&)>& Extra = {}) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TRatioReporter Reporter;
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  benchmark::Shutdown();

  std::printf("\n%-28s %12s %12s %8s %8s %7s\n", "comparison", "subject ms", "baseline ms", "ratio",
              "cpu", "goal");
  for (const TRatio& R : Ratios) {
    const auto C = Reporter.Times.find(R.Candidate);
    const auto B = Reporter.Times.find(R.Baseline);
    if (C == Reporter.Times.end() || B == Reporter.Times.end() || B->second.Real <= 0 ||
        B->second.Cpu <= 0)
      continue;
    const double Real = C->second.Real / B->second.Real;
    const double Cpu = C->second.Cpu / B->second.Cpu;
    std::printf("%-28s %12.3f %12.3f %7.2fx %7.2fx", R.Name, C->second.Real * 1e3, B->second.Real * 1e3,
                Real, Cpu);
    if (R.Goal > 0) {
      std::printf(" %6.1fx %s\n", R.Goal, Real <= R.Goal ? "ok" : "MISSED");
    } else {
      std::printf("      -\n");
    }
  }
  if (Extra) Extra(Reporter.Times);
  return 0;
}

}  // namespace quorvadel::bench
