// The software raster against the plainest code that touches the same
// pixels, each pair measured in the same run; the ratios are printed at the end.
//
// Contents
//   1. Seeded data and the ratio table
//   2. 1 million LineTo segments of 1 to 3 pixels vs 1 million SetPixel calls
//   3. BitBlt of a 1000 x 400 area onto itself, 1 pixel to the left, vs memmove
//   4. main
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/Bitmap.hpp"
#include "platform/Canvas.hpp"

using namespace quorvadel;

namespace {

// ------------------------------------------------------------ data, ratios

constexpr int kWidth = 1000;
constexpr int kHeight = 400;
constexpr int kSegments = 1'000'000;

// A seeded random walk inside the bitmap: each step moves 1 to 3 pixels
// (the longer of the two offsets), so each LineTo paints 1 to 3 pixels.
const std::vector<TPoint>& Walk() {
  static std::vector<TPoint> Points;
  if (Points.empty()) {
    std::mt19937 Rng(20240601u);
    std::uniform_int_distribution<int> Step(-3, 3);
    TPoint P{kWidth / 2, kHeight / 2};
    Points.reserve(kSegments + 1);
    Points.push_back(P);
    while (static_cast<int>(Points.size()) <= kSegments) {
      const int DX = Step(Rng), DY = Step(Rng);
      if (DX == 0 && DY == 0) continue;
      const int X = P.X + DX, Y = P.Y + DY;
      if (X < 0 || X >= kWidth || Y < 0 || Y >= kHeight) continue;
      P = {X, Y};
      Points.push_back(P);
    }
  }
  return Points;
}

// Pairs of (candidate, baseline, goal) printed after the run.
struct TRatio {
  const char* Name;
  const char* Candidate;
  const char* Baseline;
  double Goal;
};
const TRatio kRatios[] = {
    {"LineTo 1M x 1-3 px", "BM_Canvas_LineTo", "BM_Canvas_SetPixel", 3.0},
    {"BitBlt 1000x400 by 1 px", "BM_Canvas_BitBlt_Shift", "BM_Memmove_Shift", 1.5},
};

// ------------------------------------------------------------------- lines

void BM_Canvas_SetPixel(benchmark::State& State) {
  const auto& Points = Walk();
  TBitmap B(kWidth, kHeight);
  TCanvas& C = B.Canvas();
  for (auto _ : State) {
    for (int I = 1; I <= kSegments; ++I) C.SetPixel(Points[I].X, Points[I].Y, clBlack);
    benchmark::DoNotOptimize(B.Bits());
    benchmark::ClobberMemory();
  }
  State.SetItemsProcessed(State.iterations() * kSegments);
}

void BM_Canvas_LineTo(benchmark::State& State) {
  const auto& Points = Walk();
  TBitmap B(kWidth, kHeight);
  TCanvas& C = B.Canvas();
  for (auto _ : State) {
    C.MoveTo(Points[0].X, Points[0].Y);
    for (int I = 1; I <= kSegments; ++I) C.LineTo(Points[I].X, Points[I].Y);
    benchmark::DoNotOptimize(B.Bits());
    benchmark::ClobberMemory();
  }
  if (B.GetPixel(Points[0].X, Points[0].Y) != clBlack) State.SkipWithError("LineTo drew nothing");
  State.SetItemsProcessed(State.iterations() * kSegments);
}

// ------------------------------------------------------------------ BitBlt

void BM_Memmove_Shift(benchmark::State& State) {
  std::vector<std::uint32_t> Pixels(static_cast<std::size_t>(kWidth) * kHeight, 0xFFFFFFFFu);
  for (std::size_t I = 0; I < Pixels.size(); ++I) Pixels[I] = 0xFF000000u | static_cast<std::uint32_t>(I);
  for (auto _ : State) {
    // The same bytes as the BitBlt: kWidth - 1 pixels of each of kHeight rows.
    std::memmove(Pixels.data(), Pixels.data() + 1, (Pixels.size() - 1) * sizeof(std::uint32_t));
    benchmark::DoNotOptimize(Pixels.data());
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(kWidth - 1) * kHeight * 4);
}

void BM_Canvas_BitBlt_Shift(benchmark::State& State) {
  TBitmap B(kWidth, kHeight);
  for (std::size_t I = 0; I < static_cast<std::size_t>(kWidth) * kHeight; ++I)
    B.Bits()[I] = 0xFF000000u | static_cast<std::uint32_t>(I);
  TCanvas& C = B.Canvas();
  for (auto _ : State) {
    C.BitBlt(0, 0, kWidth - 1, kHeight, C, 1, 0);
    benchmark::DoNotOptimize(B.Bits());
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(kWidth - 1) * kHeight * 4);
}

BENCHMARK(BM_Canvas_SetPixel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Canvas_LineTo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memmove_Shift)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Canvas_BitBlt_Shift)->Unit(benchmark::kMicrosecond);

// --------------------------------------------------------------------- main

// Shows every run as usual and keeps the real and CPU time per iteration of
// each benchmark (the medians when repetitions are asked for).
class TRatioReporter : public benchmark::ConsoleReporter {
public:
  struct TTimes {
    double Real = 0.0;
    double Cpu = 0.0;
    bool Median = false;
  };
  void ReportRuns(const std::vector<Run>& Runs) override {
    ConsoleReporter::ReportRuns(Runs);
    for (const Run& R : Runs) {
      if (R.error_occurred) continue;
      const bool Median = R.run_type == Run::RT_Aggregate && R.aggregate_name == "median";
      if (R.run_type == Run::RT_Aggregate && !Median) continue;
      auto& Slot = Times[R.run_name.function_name];
      if (Median || !Slot.Median) Slot = {R.GetAdjustedRealTime(), R.GetAdjustedCPUTime(), Median};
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

  // The ratio of real times decides; the CPU-time ratio beside it shows
  // whether a loaded machine skewed the run.
  std::printf("\n%-24s %12s %12s %8s %6s %10s\n", "comparison", "raster", "baseline", "ratio", "goal",
              "cpu ratio");
  for (const TRatio& R : kRatios) {
    const auto C = Reporter.Times.find(R.Candidate);
    const auto B = Reporter.Times.find(R.Baseline);
    if (C == Reporter.Times.end() || B == Reporter.Times.end()) continue;
    const double Ratio = C->second.Real / B->second.Real;
    const double CpuRatio = C->second.Cpu / B->second.Cpu;
    std::printf("%-24s %12.3f %12.3f %7.2fx %5.1fx %9.2fx %s\n", R.Name, C->second.Real, B->second.Real,
                Ratio, R.Goal, CpuRatio, Ratio <= R.Goal ? "ok" : "MISSED");
  }
  std::printf("(real times per iteration in each benchmark's unit: ms for the lines, us for the copies)\n");
  return 0;
}
