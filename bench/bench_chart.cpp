// The chart engine against the plain work that bounds it, each pair measured
// in the same run; the ratios are printed at the end.
//
// Contents
//   1. Seeded data, scopes and the ratio table
//   2. Feed: AddPoint with slide (1000 x 400 area, one pixel per point,
//      lines of width 2) vs one memmove of the area per point
//   3. Draw of 1 million visible points vs one pass summing them
//   4. Draw of 10 million points, the last 1,000 visible, vs Draw of 1,000
//   5. main
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "chart/Scope.hpp"

using namespace quorvadel;

namespace {

// ================================================ data, scopes, ratios

// Graphic area of FWidth 1000 x FHeight 400 (1001 x 401 pixels inside the
// frame), margins of 10.
constexpr std::int32_t kAreaWidth = 1000, kAreaHeight = 400, kMargin = 10;
constexpr std::int32_t kFeedPoints = 100'000;
constexpr std::int32_t kVisiblePoints = 1'000'000;
constexpr std::int32_t kLongHistory = 10'000'000;
constexpr std::int32_t kShortHistory = 1'000;
constexpr TColor kTrace = 16744448;

// A seeded random walk in (-1, 1), small steps like a sampled signal.
std::vector<double> Walk(std::int32_t N, unsigned Seed) {
  std::mt19937_64 Rng(Seed);
  std::normal_distribution<double> Step(0.0, 0.01);
  std::vector<double> V(static_cast<std::size_t>(N));
  double Y = 0;
  for (double& Out : V) {
    Y = std::clamp(Y + Step(Rng), -0.95, 0.95);
    Out = Y;
  }
  return V;
}

// A scope over the benchmark area, window x 0 .. Width, y -1 .. 1, with
// the demo's look: full grid, labels, a trace of width Pen.
void Prepare(TOffscreenScope& S, double Left, double Width, std::int32_t Pen) {
  S.BeginUpdate();
  S.SetBounds(kAreaWidth + 2 * kMargin + 2, kAreaHeight + 2 * kMargin + 2);
  TIndicator& I = S.Indicator();
  I.FSetMARGIN_LEFT(kMargin);
  I.FSetMARGIN_RIGHT(kMargin);
  I.FSetMARGIN_TOP(kMargin);
  I.FSetMARGIN_BOTTOM(kMargin);
  I.FSetGraphicColor(kTrace);
  I.FSetGraphicWidth(Pen);
  I.FSetFullGrid(true);
  I.FSetLabels(true);
  I.FSetSlide(true);
  I.SetStoreData(true);
  I.SetWorldWidth(DPoint(Left, Left + Width));
  I.SetWorldHeight(DPoint(-1, 1));
  S.EndUpdate();
}

// Stores x = First, First + 1, ... with the walk's values, in one block.
void Store(TIndicator& I, std::int32_t N, double First) {
  const std::vector<double> Y = Walk(N, 20261215u + static_cast<unsigned>(N));
  TPline& Data = I.Data();
  Data.SetCount(N);
  double* V = Data.GetVertex(0);
  for (std::int32_t K = 0; K < N; ++K) {
    V[2 * K] = First + K;
    V[2 * K + 1] = Y[static_cast<std::size_t>(K)];
  }
}

std::int64_t CountTrace(const TBitmap& B) {
  const std::uint32_t P = ColorToPixel(kTrace);
  return std::count(B.Bits(), B.Bits() + static_cast<std::size_t>(B.Width()) * B.Height(), P);
}

void Check(benchmark::State& State, bool Ok, const char* What) {
  if (!Ok) State.SkipWithError(What);
}

// Pairs of (candidate, baseline, goal) printed after the run.
struct TRatio {
  const char* Name;
  const char* Candidate;
  const char* Baseline;
  double Goal;
};
const TRatio kRatios[] = {
    {"Feed 100k, slide", "BM_AddPoint_Slide", "BM_Memmove_AreaPerPoint", 3.0},
    {"Draw 1M visible", "BM_Draw_1M_Visible", "BM_Sum_1M_Coordinates", 0},
    {"Draw 10M, 1k visible", "BM_Draw_10M_Last1kVisible", "BM_Draw_1k", 2.0},
};

// ============================================================== the feed

// The demo's feed at one pixel per point: every point at or beyond the right
// edge scrolls the picture by trunc(1) + 1 = 2 pixels, so the picture moves
// on every other point.
void BM_AddPoint_Slide(benchmark::State& State) {
  const std::vector<double> Y = Walk(kFeedPoints, 7u);
  for (auto _ : State) {
    State.PauseTiming();
    TOffscreenScope S;
    Prepare(S, 0, kAreaWidth, 2);
    TIndicator& I = S.Indicator();
    State.ResumeTiming();
    for (std::int32_t K = 0; K < kFeedPoints; ++K) I.AddPoint(DPoint(K + 1, Y[static_cast<std::size_t>(K)]));
    State.PauseTiming();
    // The window followed the data and the last segment is on the picture.
    const double Last = kFeedPoints;
    const TPoint P = I.WorldToScreen(DPoint(Last, Y.back()));
    Check(State,
          I.OriginX() < Last && Last < I.OriginX() + I.WorldWidth() && I.OriginX() > Last - kAreaWidth &&
              S.Bitmap().GetPixel(P.X, P.Y) == kTrace && I.Data().Count() == kFeedPoints,
          "the window did not follow the feed");
    State.ResumeTiming();
  }
  State.SetItemsProcessed(State.iterations() * kFeedPoints);
}

// One scroll of the graphic area by one pixel per point, row by row, as the
// least a scrolling chart must do.
void BM_Memmove_AreaPerPoint(benchmark::State& State) {
  TBitmap B(kAreaWidth + 2 * kMargin + 2, kAreaHeight + 2 * kMargin + 2);
  const std::int32_t Columns = kAreaWidth + 1, Rows = kAreaHeight + 1;
  for (std::int32_t X = 0; X < B.Width(); ++X) B.ScanLine(kMargin + 1 + Rows / 2)[X] = static_cast<std::uint32_t>(X);
  for (auto _ : State) {
    for (std::int32_t K = 0; K < kFeedPoints; ++K) {
      for (std::int32_t R = 0; R < Rows; ++R) {
        std::uint32_t* Row = B.ScanLine(kMargin + 1 + R) + kMargin + 1;
        std::memmove(Row, Row + 1, static_cast<std::size_t>(Columns - 1) * sizeof(std::uint32_t));
      }
      benchmark::ClobberMemory();
    }
  }
  // Every column of the marked row moved left by the number of scrolls.
  const std::uint32_t* Row = B.ScanLine(kMargin + 1 + Rows / 2) + kMargin + 1;
  Check(State, State.iterations() > 0 && Row[0] == static_cast<std::uint32_t>(kMargin + Columns),
        "the area did not move");
  State.SetItemsProcessed(State.iterations() * kFeedPoints);
}

// ==================================================== 1 million visible

void BM_Draw_1M_Visible(benchmark::State& State) {
  TOffscreenScope S;
  Prepare(S, 0, kVisiblePoints, 1);
  Store(S.Indicator(), kVisiblePoints, 0);
  S.Draw();
  const std::int64_t Expected = CountTrace(S.Bitmap());
  for (auto _ : State) S.Draw();
  Check(State, Expected > kAreaWidth && CountTrace(S.Bitmap()) == Expected, "the trace is not drawn");
  State.SetItemsProcessed(State.iterations() * kVisiblePoints);
}

void BM_Sum_1M_Coordinates(benchmark::State& State) {
  TOffscreenScope S;
  Prepare(S, 0, kVisiblePoints, 1);
  Store(S.Indicator(), kVisiblePoints, 0);
  const TPline& Data = S.Indicator().Data();
  double Sum = 0;
  for (auto _ : State) {
    Sum = 0;
    const double* V = Data.GetVertex(0);
    for (std::int32_t K = 0; K < kVisiblePoints; ++K) Sum += V[2 * K] + V[2 * K + 1];
    benchmark::DoNotOptimize(Sum);
  }
  Check(State, Sum > 4.9e11, "the sum is wrong");
  State.SetItemsProcessed(State.iterations() * kVisiblePoints);
}

// ================================================ 10 million, 1,000 visible

void BM_Draw_10M_Last1kVisible(benchmark::State& State) {
  TOffscreenScope S;
  Prepare(S, kLongHistory - kShortHistory, kShortHistory, 1);
  Store(S.Indicator(), kLongHistory, 0);
  S.Draw();  // the first draw learns that the data ascend
  const std::int64_t Expected = CountTrace(S.Bitmap());
  for (auto _ : State) S.Draw();
  Check(State, Expected > kAreaWidth / 2 && CountTrace(S.Bitmap()) == Expected, "the trace is not drawn");
  State.SetItemsProcessed(State.iterations() * kShortHistory);
}

void BM_Draw_1k(benchmark::State& State) {
  TOffscreenScope S;
  Prepare(S, 0, kShortHistory, 1);
  Store(S.Indicator(), kShortHistory, 0);
  S.Draw();
  const std::int64_t Expected = CountTrace(S.Bitmap());
  for (auto _ : State) S.Draw();
  Check(State, Expected > kAreaWidth / 2 && CountTrace(S.Bitmap()) == Expected, "the trace is not drawn");
  State.SetItemsProcessed(State.iterations() * kShortHistory);
}

BENCHMARK(BM_Memmove_AreaPerPoint)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AddPoint_Slide)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Sum_1M_Coordinates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Draw_1M_Visible)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Draw_1k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Draw_10M_Last1kVisible)->Unit(benchmark::kMicrosecond);

// ================================================================= main

// Shows every run as usual and keeps the real and CPU seconds per iteration
// of each benchmark (the medians when repetitions are asked for). On a
// loaded machine the CPU times are the steadier figures.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
  TRatioReporter() : ConsoleReporter(OO_Tabular) {}
  struct TTimes {
    double Real = 0, Cpu = 0;
    bool Median = false;
  };
  void ReportRuns(const std::vector<Run>& Runs) override {
    ConsoleReporter::ReportRuns(Runs);
    for (const Run& R : Runs) {
      if (R.error_occurred) continue;
      const bool Median = R.run_type == Run::RT_Aggregate && R.aggregate_name == "median";
      if (R.run_type == Run::RT_Aggregate && !Median) continue;
      TTimes& Slot = Times[R.run_name.function_name];
      const double N = static_cast<double>(R.iterations);
      if (Median || !Slot.Median) Slot = {R.real_accumulated_time / N, R.cpu_accumulated_time / N, Median};
    }
  }
  std::map<std::string, TTimes> Times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TRatioReporter Reporter;
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  benchmark::Shutdown();

  std::printf("\n%-22s %11s %11s %7s %11s %11s %7s %6s\n", "comparison", "chart s", "base s", "ratio",
              "chart cpu", "base cpu", "ratio", "goal");
  for (const TRatio& R : kRatios) {
    const auto C = Reporter.Times.find(R.Candidate);
    const auto B = Reporter.Times.find(R.Baseline);
    if (C == Reporter.Times.end() || B == Reporter.Times.end()) continue;
    const double Real = C->second.Real / B->second.Real;
    const double Cpu = C->second.Cpu / B->second.Cpu;
    std::printf("%-22s %11.6f %11.6f %6.2fx %11.6f %11.6f %6.2fx", R.Name, C->second.Real, B->second.Real,
                Real, C->second.Cpu, B->second.Cpu, Cpu);
    if (R.Goal > 0) {
      std::printf(" %5.1fx %s\n", R.Goal, Real <= R.Goal ? "ok" : "MISSED");
    } else {
      std::printf("      -\n");
    }
  }
  const auto Draw = Reporter.Times.find("BM_Draw_1M_Visible");
  if (Draw != Reporter.Times.end()) {
    const double Real = Draw->second.Real * 1e9 / kVisiblePoints;
    const double Cpu = Draw->second.Cpu * 1e9 / kVisiblePoints;
    std::printf("Draw 1M visible: %.1f ns per point real, %.1f cpu (goal 30): %s\n", Real, Cpu,
                Real <= 30 ? "ok" : "MISSED");
  }
  return 0;
}
