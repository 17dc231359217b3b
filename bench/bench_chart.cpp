// The chart engine against the plain work that bounds it, each pair measured
// in the same run; the ratios are printed at the end.
//
// Contents
//   1. Seeded data, scopes and the ratio table
//   2. Feed: AddPoint with slide (1000 x 400 area, one pixel per point,
//      lines of width 2) vs one memmove of the area per point
//      AddPoints of the same feed in batches of 1,000 vs AddPoint of each,
//      and its segments alone (the least an exact batch draws)
//   3. Draw of 1 million visible points vs one pass summing them
//   4. Draw of 10 million points, the last 1,000 visible, vs Draw of 1,000
//   5. main
#include <benchmark/benchmark.h>

#include "BenchRatio.hpp"
#include "chart/detail/Numeric.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <span>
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

// A scope over the benchmark area (or one of the size given), window
// x Left .. Left + Width, y -1 .. 1, with the demo's look: full grid,
// labels, a trace of width Pen.
void Prepare(TOffscreenScope& S, double Left, double Width, std::int32_t Pen, std::int32_t AreaWidth = kAreaWidth,
             std::int32_t AreaHeight = kAreaHeight) {
  S.BeginUpdate();
  S.SetBounds(AreaWidth + 2 * kMargin + 2, AreaHeight + 2 * kMargin + 2);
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

using quorvadel::bench::Check;

const quorvadel::bench::TRatio kRatios[] = {
    {"Feed 100k, slide", "BM_AddPoint_Slide", "BM_Memmove_AreaPerPoint", 3.0},
    {"Feed 100k, batches of 1k", "BM_AddPoints_Slide_Batches", "BM_AddPoint_Slide", 0.05},
    {"Its 100k wide segments alone", "BM_Segments_Alone", "BM_AddPoint_Slide", 0},
    {"Draw 1M visible", "BM_Draw_1M_Visible", "BM_Sum_1M_Coordinates", 0},
    {"First slide at 1920x1080", "BM_FirstSlide_FullScreen", "BM_Copy_FullScreenArea", 0},
    {"Draw 10M, 1k visible", "BM_Draw_10M_Last1kVisible", "BM_Draw_1k", 2.0},
    {"Rounding of mapped points: one instruction vs portable", "BM_RoundHalfEven", "BM_RoundHalfEvenPlain", 0},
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

// The same feed as BM_AddPoint_Slide in batches of 1,000; the picture and
// the store must be those of the one-at-a-time feed.
void BM_AddPoints_Slide_Batches(benchmark::State& State) {
  constexpr std::size_t kBatch = 1'000;
  const std::vector<double> Y = Walk(kFeedPoints, 7u);
  std::vector<double> X(Y.size());
  for (std::size_t K = 0; K < X.size(); ++K) X[K] = static_cast<double>(K + 1);
  TOffscreenScope Reference;
  Prepare(Reference, 0, kAreaWidth, 2);
  for (std::int32_t K = 0; K < kFeedPoints; ++K)
    Reference.Indicator().AddPoint(DPoint(X[static_cast<std::size_t>(K)], Y[static_cast<std::size_t>(K)]));
  const TBitmap& Want = Reference.Bitmap();
  for (auto _ : State) {
    State.PauseTiming();
    TOffscreenScope S;
    Prepare(S, 0, kAreaWidth, 2);
    TIndicator& I = S.Indicator();
    State.ResumeTiming();
    for (std::size_t K = 0; K < X.size(); K += kBatch) {
      const std::size_t N = std::min(kBatch, X.size() - K);
      I.AddPoints(std::span<const double>(X).subspan(K, N), std::span<const double>(Y).subspan(K, N));
    }
    State.PauseTiming();
    const TBitmap& Got = S.Bitmap();
    Check(State,
          I.OriginX() == Reference.Indicator().OriginX() && I.Data().Count() == kFeedPoints &&
              std::equal(Got.Bits(), Got.Bits() + static_cast<std::size_t>(Got.Width()) * Got.Height(), Want.Bits()),
          "the batches drew another picture");
    State.ResumeTiming();
  }
  State.SetItemsProcessed(State.iterations() * kFeedPoints);
}

// The least an exact batch must do for that feed: its 100,000 segments,
// two pixels wide, each drawn once where the feed draws it (a pixel apart
// at the right edge), with nothing else.
void BM_Segments_Alone(benchmark::State& State) {
  const std::vector<double> Y = Walk(kFeedPoints, 7u);
  TOffscreenScope S;
  Prepare(S, 0, kAreaWidth, 2);
  TIndicator& I = S.Indicator();
  std::vector<TPoint> From(Y.size()), To(Y.size());
  for (std::size_t K = 1; K < Y.size(); ++K) {
    From[K] = I.WorldToScreen(DPoint(kAreaWidth - 1, Y[K - 1]));
    To[K] = I.WorldToScreen(DPoint(kAreaWidth, Y[K]));
  }
  TCanvas& C = *I.BitmapCanvas();
  for (auto _ : State) {
    C.Pen().Color = kTrace;
    C.Pen().Width = 2;
    for (std::size_t K = 1; K < Y.size(); ++K) I.DrawLine(From[K], To[K]);
  }
  Check(State, S.Bitmap().GetPixel(To.back().X - 1, To.back().Y) == kTrace, "the segments were not drawn");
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

// ======================================================= the first slide

constexpr std::int32_t kFullWidth = 1920, kFullHeight = 1080;

// The first slide of a fresh full-screen scope, the moment its graphic area
// is first held apart: what it costs beyond the slides after it is memory
// the buffer touches for the first time.
void BM_FirstSlide_FullScreen(benchmark::State& State) {
  for (auto _ : State) {
    State.PauseTiming();
    auto S = std::make_unique<TOffscreenScope>();
    Prepare(*S, 0, kFullWidth, 1, kFullWidth, kFullHeight);
    TIndicator& I = S->Indicator();
    for (std::int32_t K = 0; K < kFullWidth - 1; ++K) I.AddPoint(DPoint(K, std::sin(K * 0.01)));
    const double Before = I.OriginX();
    State.ResumeTiming();
    I.AddPoint(DPoint(kFullWidth, 0.5));
    State.PauseTiming();
    TIndicatorOwner::THeldArea Area{};
    Check(State, I.OriginX() > Before && I.HeldArea(Area), "the first point at the edge did not slide");
    S.reset();
    State.ResumeTiming();
  }
}

// One copy of that scope's graphic area between two buffers in use.
void BM_Copy_FullScreenArea(benchmark::State& State) {
  std::vector<std::uint32_t> From(static_cast<std::size_t>(kFullWidth) * kFullHeight, 0xFF000000u);
  std::vector<std::uint32_t> Into(From.size(), 0xFFFFFFFFu);
  for (auto _ : State) {
    std::memcpy(Into.data(), From.data(), From.size() * sizeof(std::uint32_t));
    benchmark::ClobberMemory();
  }
  Check(State, Into.back() == From.back(), "nothing was copied");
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

// ======================================================== pixel rounding

// The rounding every mapped point goes through, over a million pixel
// positions; the sum is checked so that neither loop can be dropped.
template <std::int64_t (*Round)(double)>
void RoundPixels(benchmark::State& State) {
  std::vector<double> V(1'000'000);
  std::mt19937_64 Rng(5);
  std::uniform_real_distribution<double> Pixel(-5000, 5000);
  for (double& X : V) X = Pixel(Rng);
  std::int64_t Expected = 0;
  for (double X : V) Expected += quorvadel::detail::RoundHalfEvenPlain(X);
  for (auto _ : State) {
    std::int64_t Sum = 0;
    for (double X : V) Sum += Round(X);
    benchmark::DoNotOptimize(Sum);
    Check(State, Sum == Expected, "the two roundings differ");
  }
  State.SetItemsProcessed(State.iterations() * static_cast<std::int64_t>(V.size()));
}
void BM_RoundHalfEven(benchmark::State& State) { RoundPixels<quorvadel::detail::RoundHalfEven>(State); }
void BM_RoundHalfEvenPlain(benchmark::State& State) { RoundPixels<quorvadel::detail::RoundHalfEvenPlain>(State); }

BENCHMARK(BM_RoundHalfEven)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoundHalfEvenPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memmove_AreaPerPoint)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AddPoint_Slide)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AddPoints_Slide_Batches)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Segments_Alone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstSlide_FullScreen)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Copy_FullScreenArea)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sum_1M_Coordinates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Draw_1M_Visible)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Draw_1k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Draw_10M_Last1kVisible)->Unit(benchmark::kMicrosecond);

// ================================================================= main

}  // namespace

int main(int argc, char** argv) {
  return quorvadel::bench::RunWithRatios(argc, argv, kRatios, [](const auto& Times) {
    const auto Draw = Times.find("BM_Draw_1M_Visible");
    if (Draw == Times.end()) return;
    const double Real = Draw->second.Real * 1e9 / kVisiblePoints;
    const double Cpu = Draw->second.Cpu * 1e9 / kVisiblePoints;
    std::printf("Draw 1M visible: %.1f ns per point real, %.1f cpu (goal 30): %s\n", Real, Cpu,
                Real <= 30 ? "ok" : "MISSED");
  });
}
