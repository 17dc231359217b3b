// Frame-rate drawing (FrameDrawing) of a live feed: a frame of N points fed
// as a batch into a 1000 x 400 graphic area that shows the last 10,000
// points (HistoryLimit 1e6), then the frame drawn, against the baseline of
// one full Draw of that window plus a memcpy of the frame's points. The
// same feed point by point (the default road) is shown beside it. The
// ratios are printed at the end.
//
// Contents
//   1. The walk, the scope and the ratio table
//   2. The baseline: a full Draw and a memcpy
//   3. Frames of 10,000, 100 and 1 points; the default road
//   4. History drops at 20 M points a second: the slowest frames
//   5. main
#include <benchmark/benchmark.h>

#include "BenchRatio.hpp"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "chart/Scope.hpp"

using namespace quorvadel;

namespace {

// ============================================== walk, scope, ratios

constexpr std::int32_t kAreaWidth = 1000, kAreaHeight = 400, kMargin = 10;
constexpr double kShown = 10'000;  // points across the window
constexpr std::int32_t kHistory = 1'000'000;

// A seeded random walk at x = 0, 1, 2, ..., kept inside -1 .. 1.
struct TWalk {
  std::vector<TDPoint> Points;
  explicit TWalk(std::size_t N) {
    std::mt19937_64 Rng(26);
    std::uniform_real_distribution<double> Step(-0.02, 0.02);
    double Y = 0;
    for (std::size_t K = 0; K < N; ++K) {
      Y += Step(Rng);
      if (Y > 0.95 || Y < -0.95) Y = -0.9 * Y;
      Points.push_back(DPoint(static_cast<double>(K), Y));
    }
  }
};

const TWalk& Walk() {
  static const TWalk W(4 * kHistory);
  return W;
}

void Prepare(TOffscreenScope& S, bool Frames) {
  TIndicator& I = S.Indicator();
  S.BeginUpdate();
  S.SetBounds(kAreaWidth + 2 * kMargin + 2, kAreaHeight + 2 * kMargin + 2);
  I.FSetMARGIN_LEFT(kMargin);
  I.FSetMARGIN_RIGHT(kMargin);
  I.FSetMARGIN_TOP(kMargin);
  I.FSetMARGIN_BOTTOM(kMargin);
  I.FSetSlide(true);
  I.SetStoreData(true);
  I.FSetHistoryLimit(kHistory);
  I.SetWorldWidth(DPoint(-kShown, 0));
  I.SetWorldHeight(DPoint(-1, 1));
  I.FSetFrameDrawing(Frames);
  S.EndUpdate();
}

const quorvadel::bench::TRatio kRatios[] = {
    {"frame of 10,000 points / Draw + memcpy", "BM_Frame_10000", "BM_Draw_And_Memcpy_10000", 1.2},
    {"frame of 100 points / Draw + memcpy", "BM_Frame_100", "BM_Draw_And_Memcpy_10000", 0.5},
    {"frame of 1 point / Draw + memcpy", "BM_Frame_1", "BM_Draw_And_Memcpy_10000", 0.5},
    {"10,000 points one by one / Draw + memcpy", "BM_PerPoint_10000", "BM_Draw_And_Memcpy_10000", 0},
};

// ================================================ the baseline

// The window of the last 10,000 points drawn in full (the reduced path),
// and the frame's points copied once, as the feed's store would take them.
void BM_Draw_And_Memcpy_10000(benchmark::State& State) {
  TOffscreenScope S;
  Prepare(S, false);
  const std::vector<TDPoint>& P = Walk().Points;
  S.Indicator().AddPoints(std::span<const TDPoint>(P.data(), kShown));
  std::vector<TDPoint> Copy(static_cast<std::size_t>(kShown));
  for (auto _ : State) {
    std::memcpy(Copy.data(), P.data(), Copy.size() * sizeof(TDPoint));
    benchmark::DoNotOptimize(Copy.data());
    S.Indicator().Draw();
    benchmark::ClobberMemory();
  }
}

// ================================================ frames

// N points a frame, from where the last frame left off; the history fills
// up to its bound and then drops as it goes.
void Frames(benchmark::State& State, std::size_t N, bool FrameDrawing) {
  TOffscreenScope S;
  Prepare(S, FrameDrawing);
  const std::vector<TDPoint>& P = Walk().Points;
  // A full window to start from, as a running feed has.
  S.Indicator().AddPoints(std::span<const TDPoint>(P.data(), kShown));
  S.DrawFrames();
  std::size_t At = static_cast<std::size_t>(kShown);
  for (auto _ : State) {
    if (At + N > P.size()) {
      State.PauseTiming();
      S.Indicator().ClearData();
      At = 0;
      State.ResumeTiming();
    }
    S.Indicator().AddPoints(std::span<const TDPoint>(P.data() + At, N));
    At += N;
    S.DrawFrames();
  }
  quorvadel::bench::Check(State, S.Indicator().Data().Count() > 0, "nothing stored");
  State.SetItemsProcessed(static_cast<std::int64_t>(State.iterations()) * static_cast<std::int64_t>(N));
}

void BM_Frame_10000(benchmark::State& State) { Frames(State, 10'000, true); }
void BM_Frame_100(benchmark::State& State) { Frames(State, 100, true); }
void BM_Frame_1(benchmark::State& State) { Frames(State, 1, true); }
void BM_PerPoint_10000(benchmark::State& State) { Frames(State, 10'000, false); }

// ================================================ history drops

// 20 M points a second at 60 frames a second: 333,333 points a frame into a
// history bounded at 1e7, so that an eighth of it (1.25 M points) goes
// every 3.75 frames.
// Each frame is timed on its own; the p99 frame against the median tells
// whether a drop makes a slow frame.
std::vector<double> GFrameSeconds;

void BM_HistoryFrames_20M(benchmark::State& State) {
  constexpr std::int32_t History = 10'000'000;
  TOffscreenScope S;
  Prepare(S, true);
  S.Indicator().FSetHistoryLimit(History);
  const std::vector<TDPoint>& P = Walk().Points;
  constexpr std::size_t N = 333'333;
  std::vector<TDPoint> Frame(N);
  std::size_t Fed = 0;
  // x runs on across the walk's restarts: the window keeps sliding.
  const auto Next = [&] {
    for (std::size_t K = 0; K < N; ++K, ++Fed) Frame[K] = DPoint(static_cast<double>(Fed), P[Fed % P.size()][1]);
  };
  // A running feed: the history full and its memory touched before timing.
  while (Fed < 2 * static_cast<std::size_t>(History)) {
    Next();
    S.Indicator().AddPoints(Frame);
    S.DrawFrames();
  }
  GFrameSeconds.clear();
  for (auto _ : State) {
    Next();
    const auto Start = std::chrono::steady_clock::now();
    S.Indicator().AddPoints(Frame);
    S.DrawFrames();
    GFrameSeconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count());
  }
  quorvadel::bench::Check(State, S.Indicator().Data().Count() <= History, "history past its bound");
  State.SetItemsProcessed(static_cast<std::int64_t>(State.iterations()) * static_cast<std::int64_t>(N));
}

void PrintFrameSpread() {
  if (GFrameSeconds.size() < 20) return;
  if (std::getenv("QUORVADEL_FRAME_TIMES") != nullptr)
    for (std::size_t K = 0; K < GFrameSeconds.size(); ++K) std::printf("frame %zu: %.3f ms\n", K, GFrameSeconds[K] * 1e3);
  std::vector<double> T = GFrameSeconds;
  std::sort(T.begin(), T.end());
  const double Median = T[T.size() / 2];
  const double P99 = T[std::min(T.size() - 1, T.size() * 99 / 100)];
  std::printf("history drops at 20M/s: %zu frames, median %.3f ms, p99 %.3f ms, p99 / median %.2fx (goal 1.3x %s)\n",
              T.size(), Median * 1e3, P99 * 1e3, P99 / Median, P99 / Median <= 1.3 ? "ok" : "MISSED");
}

BENCHMARK(BM_Draw_And_Memcpy_10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame_10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame_100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame_1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PerPoint_10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryFrames_20M)->Unit(benchmark::kMillisecond)->Iterations(120);

}  // namespace

// ============================================================== main

int main(int argc, char** argv) {
  return quorvadel::bench::RunWithRatios(argc, argv, kRatios, [](const auto&) { PrintFrameSpread(); });
}
