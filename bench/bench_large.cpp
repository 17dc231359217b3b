// Large stored data: full Draws, a pan frame and the feed's upkeep of the
// store's index, each against a baseline measured in the same run; the
// ratios are printed at the end, with the index's memory beside the points'.
//
// Contents
//   1. Seeded data, scopes, the ratio table
//   2. Baselines: memcpy of the stored points, one fill of the bitmap
//   3. Full Draws of 10k .. 10 million visible points, as points, and of a
//      walk past the window's top and bottom
//   4. A pan frame over 100 million stored points
//   5. 10 million stored, 1,000 visible; the same after one backward x
//   6. The feed with and without the index's upkeep
//   7. main
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BenchRatio.hpp"
#include "chart/Scope.hpp"
#include "chart/detail/StoreIndex.hpp"

using namespace quorvadel;

namespace {

// ================================================ data, scopes, ratios

// Graphic area 1000 x 400, margins of 10: the data area.
constexpr std::int32_t kAreaWidth = 1000, kAreaHeight = 400, kMargin = 10;
constexpr TColor kTrace = 16744448;

// Stores x = 0, 1, ... and y from a seeded walk (a cheap generator: a
// hundred million values are made per run), Next taking the previous y and
// a step in (-0.02, 0.02) to the next.
template <class TNext>
void StoreWalk(TIndicator& I, std::int32_t N, std::uint64_t Seed, TNext Next) {
  TPline& Data = I.Data();
  Data.SetCount(N);
  double* V = Data.GetVertex(0);
  std::uint64_t S = Seed + static_cast<std::uint64_t>(N);
  double Y = 0;
  for (std::int32_t K = 0; K < N; ++K) {
    S = S * 6364136223846793005ull + 1442695040888963407ull;
    const double Step = (static_cast<double>(S >> 11) * 0x1.0p-53 - 0.5) * 0.04;
    Y = Next(Y, Step);
    V[2 * K] = K;
    V[2 * K + 1] = Y;
  }
}

// A walk in (-1, 1).
void Store(TIndicator& I, std::int32_t N) {
  StoreWalk(I, N, 0x9E3779B97F4A7C15ull, [](double Y, double Step) { return std::clamp(Y + Step, -0.95, 0.95); });
}

// A walk reflected at -Scale and Scale: with Scale beyond 1 it leaves the
// window y -1 .. 1 on both sides (a saturating signal, a zoom in y), below
// 1 it stays that far inside.
void StoreReflected(TIndicator& I, std::int32_t N, double Scale) {
  StoreWalk(I, N, 0x2545F4914F6CDD1Dull, [Scale](double Y, double Step) {
    Y += Scale * Step;
    if (Y > Scale) Y = 2 * Scale - Y;
    if (Y < -Scale) Y = -2 * Scale - Y;
    return Y;
  });
}

// A scope over the area with the demo's look (full grid, labels), window
// x Left .. Left + Width, y -1 .. 1, lines of width 1.
void Prepare(TOffscreenScope& S, double Left, double Width) {
  S.BeginUpdate();
  S.SetBounds(kAreaWidth + 2 * kMargin + 2, kAreaHeight + 2 * kMargin + 2);
  TIndicator& I = S.Indicator();
  I.FSetMARGIN_LEFT(kMargin);
  I.FSetMARGIN_RIGHT(kMargin);
  I.FSetMARGIN_TOP(kMargin);
  I.FSetMARGIN_BOTTOM(kMargin);
  I.FSetGraphicColor(kTrace);
  I.FSetGraphicWidth(1);
  I.FSetFullGrid(true);
  I.FSetLabels(true);
  I.SetStoreData(true);
  I.SetWorldWidth(DPoint(Left, Left + Width));
  I.SetWorldHeight(DPoint(-1, 1));
  S.EndUpdate();
}

std::int64_t CountTrace(const TBitmap& B) {
  const std::uint32_t P = ColorToPixel(kTrace);
  return std::count(B.Bits(), B.Bits() + static_cast<std::size_t>(B.Width()) * B.Height(), P);
}

using quorvadel::bench::Check;

const quorvadel::bench::TRatio kRatios[] = {
    {"Draw 10M all visible", "BM_Draw_10M_Visible", "BM_Memcpy_10M_Points", 0.1},
    {"Draw 100k visible", "BM_Draw_100k_Visible", "BM_Draw_10k_Visible", 1.5},
    {"Draw 1M visible", "BM_Draw_1M_Visible", "BM_Draw_10k_Visible", 1.5},
    {"Draw 10M visible", "BM_Draw_10M_Visible", "BM_Draw_10k_Visible", 1.5},
    {"Pan 1%, 100M stored, 10M vis", "BM_Pan_100M_Stored_10M_Visible", "BM_Draw_10k_Visible", 2.0},
    {"Draw 10M stored, 1k visible", "BM_Draw_10M_Stored_1k_Visible", "BM_Fill_Bitmap", 2.0},
    {"... after one backward x", "BM_Draw_10M_Stored_1k_Visible_Backward", "BM_Draw_10M_Stored_1k_Visible", 1.5},
    {"3 panels, 1k visible: kept", "BM_Draw_Three_Panels_1k_Visible", "BM_Draw_Three_Panels_1k_Visible_Fresh", 0},
    {"Feed with the index upkeep", "BM_Feed_With_Index", "BM_Feed_Without_Index", 1.1},
    {"... reading Data() per point", "BM_Feed_Reading_The_Store", "BM_Feed_With_Index", 1.1},
    {"Draw 10k, layers drawn afresh", "BM_Draw_10k_Visible_Fresh", "BM_Draw_10k_Visible", 0},
    {"Draw 1M, extra polyline", "BM_Draw_1M_Visible_Extra_Pline", "BM_Draw_10k_Visible", 0},
    {"Draw 10M reaching top, bottom", "BM_Draw_10M_Visible_Clipped", "BM_Draw_10M_Visible_Inside", 1.5},
    {"Draw 1M, every segment", "BM_Draw_1M_Visible_Reference", "BM_Draw_1M_Visible", 0},
    {"Draw 1M points, every point", "BM_Draw_1M_Points_EveryPoint", "BM_Draw_1M_Points", 0},
};

// Bytes of the index and of the points, from the 100M pan.
std::size_t gIndexBytes = 0;
std::size_t gPointBytes = 0;

// ============================================================ baselines

void BM_Memcpy_10M_Points(benchmark::State& State) {
  const std::size_t Bytes = std::size_t{10'000'000} * 2 * sizeof(double);
  std::vector<char> From(Bytes, 1), To(Bytes, 0);
  for (auto _ : State) {
    std::memcpy(To.data(), From.data(), Bytes);
    benchmark::DoNotOptimize(To.data());
    benchmark::ClobberMemory();
  }
  Check(State, To[Bytes - 1] == 1, "the copy is wrong");
}

void BM_Fill_Bitmap(benchmark::State& State) {
  TOffscreenScope S;
  Prepare(S, 0, 1000);
  TBitmap& B = S.Bitmap();
  const std::size_t N = static_cast<std::size_t>(B.Width()) * B.Height();
  std::uint32_t Colour = 0xFF102030u;
  for (auto _ : State) {
    FillPixels(B.Bits(), N, Colour);
    benchmark::DoNotOptimize(B.Bits());
    benchmark::ClobberMemory();
    Colour ^= 1;
  }
}

// ========================================================= full Draws

// N points, all visible; Reference: every segment drawn; Fresh: the owner
// draws its static layers every time rather than keep them.
void DrawVisible(benchmark::State& State, std::int32_t N, bool Reference = false, bool Fresh = false) {
  TOffscreenScope S;
  S.SetKeepsStaticLayers(!Fresh);
  Prepare(S, 0, N);
  Store(S.Indicator(), N);
  detail::TStoreIndexAccess::Of(S.Indicator()).ReferencePaths = Reference;
  S.Draw();  // indexes the stored points
  const std::int64_t Expected = CountTrace(S.Bitmap());
  for (auto _ : State) S.Draw();
  Check(State, Expected > kAreaWidth && CountTrace(S.Bitmap()) == Expected, "the trace is not drawn");
  State.SetItemsProcessed(State.iterations() * N);
  // The trace's pixels: a denser walk covers more of each column, and
  // every one of them is stored whatever the path.
  State.counters["trace_px"] = static_cast<double>(Expected);
}
void BM_Draw_10k_Visible(benchmark::State& State) { DrawVisible(State, 10'000); }
void BM_Draw_100k_Visible(benchmark::State& State) { DrawVisible(State, 100'000); }
void BM_Draw_1M_Visible(benchmark::State& State) { DrawVisible(State, 1'000'000); }
void BM_Draw_10M_Visible(benchmark::State& State) { DrawVisible(State, 10'000'000); }
void BM_Draw_1M_Visible_Reference(benchmark::State& State) { DrawVisible(State, 1'000'000, true); }
void BM_Draw_10k_Visible_Fresh(benchmark::State& State) { DrawVisible(State, 10'000, false, true); }

// The million points as points: each pixel written once, or (the
// ReducedPoints fast path off) DrawPoint for every one.
void DrawPoints(benchmark::State& State, bool Reduced) {
  constexpr std::int32_t N = 1'000'000;
  TOffscreenScope S;
  TFastPaths Paths = S.FastPaths();
  Paths.ReducedPoints = Reduced;
  S.SetFastPaths(Paths);
  Prepare(S, 0, N);
  S.Indicator().FSetDrawType(dtPoints);
  Store(S.Indicator(), N);
  S.Draw();
  const std::int64_t Expected = CountTrace(S.Bitmap());
  for (auto _ : State) S.Draw();
  Check(State, Expected > kAreaWidth && CountTrace(S.Bitmap()) == Expected, "the points are not drawn");
  State.SetItemsProcessed(State.iterations() * N);
}
void BM_Draw_1M_Points(benchmark::State& State) { DrawPoints(State, true); }
void BM_Draw_1M_Points_EveryPoint(benchmark::State& State) { DrawPoints(State, false); }

// 10 million points of a walk that reaches past the top and bottom of the
// window (Scale 1.25), against the same walk kept 1% inside (0.99).
void DrawReflected(benchmark::State& State, double Scale) {
  constexpr std::int32_t N = 10'000'000;
  TOffscreenScope S;
  Prepare(S, 0, N);
  StoreReflected(S.Indicator(), N, Scale);
  S.Draw();
  const std::int64_t Expected = CountTrace(S.Bitmap());
  for (auto _ : State) S.Draw();
  Check(State, Expected > kAreaWidth && CountTrace(S.Bitmap()) == Expected, "the trace is not drawn");
  State.SetItemsProcessed(State.iterations() * N);
}
void BM_Draw_10M_Visible_Clipped(benchmark::State& State) { DrawReflected(State, 1.25); }
void BM_Draw_10M_Visible_Inside(benchmark::State& State) { DrawReflected(State, 0.99); }

// The same million points as a host's polyline: no index, one pass.
void BM_Draw_1M_Visible_Extra_Pline(benchmark::State& State) {
  constexpr std::int32_t N = 1'000'000;
  TOffscreenScope S;
  Prepare(S, 0, N);
  Store(S.Indicator(), N);
  TGraphPline* Item = S.Indicator().Plines().Add();
  Item->SetColor(kTrace);
  Item->Pline().Assign(&S.Indicator().Data());
  S.Indicator().Data().Clear();
  S.Draw();
  const std::int64_t Expected = CountTrace(S.Bitmap());
  for (auto _ : State) S.Draw();
  Check(State, Expected > kAreaWidth && CountTrace(S.Bitmap()) == Expected, "the trace is not drawn");
  State.SetItemsProcessed(State.iterations() * N);
}

// ======================================================== the pan frame

// 100 million stored, 10 million visible; each frame moves the window by 1%
// of its width, forth and back.
void BM_Pan_100M_Stored_10M_Visible(benchmark::State& State) {
  constexpr std::int32_t N = 100'000'000;
  constexpr double Width = 10'000'000;
  TOffscreenScope S;
  Prepare(S, 45'000'000, Width);
  TIndicator& I = S.Indicator();
  Store(I, N);
  S.Draw();
  gIndexBytes = detail::TStoreIndexAccess::Of(I).MemoryBytes();
  gPointBytes = static_cast<std::size_t>(N) * 2 * sizeof(double);
  bool Forth = true;
  for (auto _ : State) {
    const double Left = I.OriginX() + (Forth ? 0.01 : -0.01) * Width;
    Forth = !Forth;
    S.BeginUpdate();
    I.SetWorldWidth(DPoint(Left, Left + Width));
    S.EndUpdate();  // one Draw
  }
  Check(State, CountTrace(S.Bitmap()) > kAreaWidth, "the trace is not drawn");
}

// ===================================== 10 million stored, 1,000 visible

void DrawLast1k(benchmark::State& State, bool Backward) {
  constexpr std::int32_t N = 10'000'000;
  TOffscreenScope S;
  Prepare(S, N - 1000, 1000);
  Store(S.Indicator(), N);
  if (Backward) S.Indicator().Data().GetVertex(5)[0] = -1;  // one bad time stamp
  S.Draw();
  const std::int64_t Expected = CountTrace(S.Bitmap());
  for (auto _ : State) S.Draw();
  Check(State, Expected > kAreaWidth / 2 && CountTrace(S.Bitmap()) == Expected, "the trace is not drawn");
}
void BM_Draw_10M_Stored_1k_Visible(benchmark::State& State) { DrawLast1k(State, false); }
void BM_Draw_10M_Stored_1k_Visible_Backward(benchmark::State& State) { DrawLast1k(State, true); }

// ===================================================== three panels

// Three panels stacked in one owner's bitmap (a list's layout), each over
// the same million stored points with the last 1,000 visible.
class TThreePanelOwner : public TIndicatorOwner {
public:
  static constexpr std::int32_t kPanelHeight = 142;
  TThreePanelOwner() : FBitmap(kAreaWidth + 2 * kMargin + 2, 3 * kPanelHeight) {
    for (std::int32_t K = 0; K < 3; ++K) {
      auto I = std::make_unique<TIndicator>(Rect(0, K * kPanelHeight, FBitmap.Width(), (K + 1) * kPanelHeight),
                                            kTrace, clBlack, clWhite);
      I->SetOwner(this, &FBitmap.Canvas(), &FBitmap.Canvas());
      I->FSetMARGIN_LEFT(kMargin);
      I->FSetMARGIN_RIGHT(kMargin);
      I->FSetMARGIN_TOP(kMargin);
      I->FSetMARGIN_BOTTOM(kMargin);
      I->FSetFullGrid(true);
      I->FSetLabels(true);
      I->SetStoreData(true);
      FPanels.push_back(std::move(I));
    }
  }
  std::optional<TColor> FillColor() const override { return clBtnFace; }
  void Draw() override {
    RenderOwnerBitmap(*this, FBitmap, clBtnFace, [this] {
      for (const auto& I : FPanels) I->Draw();
    });
  }
  TIndicator& Panel(std::size_t K) { return *FPanels[K]; }
  const TBitmap& Bitmap() const { return FBitmap; }

private:
  TBitmap FBitmap;
  std::vector<std::unique_ptr<TIndicator>> FPanels;
};

void DrawThreePanels(benchmark::State& State, bool Keep) {
  constexpr std::int32_t N = 1'000'000;
  TThreePanelOwner O;
  O.SetKeepsStaticLayers(Keep);
  O.BeginUpdate();
  for (std::size_t K = 0; K < 3; ++K) {
    Store(O.Panel(K), N);
    O.Panel(K).SetWorldWidth(DPoint(N - 1000, N));
    O.Panel(K).SetWorldHeight(DPoint(-1, 1));
  }
  O.FUpdating = false;
  O.Draw();
  const std::int64_t Expected = CountTrace(O.Bitmap());
  for (auto _ : State) O.Draw();
  Check(State, Expected > kAreaWidth && CountTrace(O.Bitmap()) == Expected, "the traces are not drawn");
}
void BM_Draw_Three_Panels_1k_Visible(benchmark::State& State) { DrawThreePanels(State, true); }
void BM_Draw_Three_Panels_1k_Visible_Fresh(benchmark::State& State) { DrawThreePanels(State, false); }

// =============================================================== feed

// A million points fed one at a time into a window that holds them all (one
// segment drawn per point); Without: the index is left to the next Draw.
// Reading: the host reads the store's count through the non-const Data()
// after each point, which must cost the index nothing.
void Feed(benchmark::State& State, bool WithIndex, bool Reading = false) {
  constexpr std::int32_t N = 1'000'000;
  TOffscreenScope Source;
  Store(Source.Indicator(), N);
  const TPline& Points = static_cast<const TIndicator&>(Source.Indicator()).Data();
  for (auto _ : State) {
    State.PauseTiming();
    TOffscreenScope S;
    Prepare(S, 0, N + 1);
    detail::TStoreIndexAccess::Of(S.Indicator()).ReferencePaths = !WithIndex;
    S.Indicator().Data().SetCapacity(N);
    State.ResumeTiming();
    TIndicator& I = S.Indicator();
    for (std::int32_t K = 0; K < N; ++K) {
      const double* V = Points.GetReference(K);
      I.AddPoint(DPoint(V[0], V[1]));
      if (Reading) benchmark::DoNotOptimize(I.Data().Count());
    }
    State.PauseTiming();
    Check(State, static_cast<const TIndicator&>(I).Data().Count() == N, "points were lost");
    State.ResumeTiming();
  }
  State.SetItemsProcessed(State.iterations() * N);
}
void BM_Feed_With_Index(benchmark::State& State) { Feed(State, true); }
void BM_Feed_Without_Index(benchmark::State& State) { Feed(State, false); }
void BM_Feed_Reading_The_Store(benchmark::State& State) { Feed(State, true, true); }

BENCHMARK(BM_Memcpy_10M_Points)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fill_Bitmap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Draw_10k_Visible)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Draw_10k_Visible_Fresh)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Draw_100k_Visible)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Draw_1M_Visible)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Draw_10M_Visible)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Draw_10M_Visible_Clipped)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Draw_10M_Visible_Inside)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Draw_1M_Visible_Reference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Draw_1M_Points)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Draw_1M_Points_EveryPoint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Draw_1M_Visible_Extra_Pline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pan_100M_Stored_10M_Visible)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Draw_10M_Stored_1k_Visible)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Draw_10M_Stored_1k_Visible_Backward)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Draw_Three_Panels_1k_Visible)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Draw_Three_Panels_1k_Visible_Fresh)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Feed_With_Index)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Feed_Without_Index)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Feed_Reading_The_Store)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// ================================================================= main

int main(int argc, char** argv) {
  return quorvadel::bench::RunWithRatios(argc, argv, kRatios, [](const auto&) {
    if (gPointBytes == 0) return;
    const double Share = static_cast<double>(gIndexBytes) / static_cast<double>(gPointBytes);
    std::printf("Index memory at 100M points: %zu bytes, %.2f%% of the points' %zu (goal 10%%): %s\n", gIndexBytes,
                100 * Share, gPointBytes, Share <= 0.10 ? "ok" : "MISSED");
  });
}
