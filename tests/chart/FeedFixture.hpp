// Two panels fed alike for the feed's differential suites: the settings of
// a feed (TConfig, every combination in AllConfigs), an off-screen panel
// counting its events, seeded random feeds with gaps, and a pan gesture.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "chart/PanelFixture.hpp"
#include "chart/Scope.hpp"

namespace quorvadel::testing {

inline constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double Inf = std::numeric_limits<double>::infinity();

// ---------------------------------------------------------- two panels

struct TConfig {
  TDataOrientation O;
  TDrawType Type;
  std::int32_t Width;
  bool Labels;
  bool FullGrid;
  bool Slide;
  bool AutoScale;
};

inline std::string ConfigName(const TConfig& C) {
  return std::string(C.O == doLeftToRight ? "LeftToRight" : "TopToBottom") + (C.Type == dtLines ? "Lines" : "Points") +
         "W" + std::to_string(C.Width) + (C.Labels ? "Labels" : "") + (C.FullGrid ? "FullGrid" : "") +
         (C.Slide ? "Slide" : "Jump") + (C.AutoScale ? "AutoScale" : "");
}

// A panel with counters on every event it can raise.
struct TCountedScope {
  TOffscreenScope S;
  TIndicator& I = S.Indicator();
  int AfterScale = 0, ScopeAfterScale = 0, AfterPan = 0, FollowChanged = 0;

  explicit TCountedScope(const TConfig& C) {
    S.BeginUpdate();
    S.SetBounds(170, 110);
    I.FSetOrientation(C.O);
    I.FSetMARGIN_LEFT(30);
    I.FSetMARGIN_RIGHT(6);
    I.FSetMARGIN_TOP(12);
    I.FSetMARGIN_BOTTOM(14);
    I.FSetDrawType(C.Type);
    I.FSetGraphicWidth(C.Width);
    I.FSetLabels(C.Labels);
    I.FSetFullGrid(C.FullGrid);
    I.FSetSlide(C.Slide);
    I.FSetAutoScale(C.AutoScale);
    I.SetStoreData(true);
    I.SetWorldWidth(DPoint(-3, 7));
    I.SetWorldHeight(DPoint(-2, 4));
    I.OnAfterScale = [this](TPersistent*) { ++AfterScale; };
    I.OnAfterPan = [this](TPersistent*) { ++AfterPan; };
    I.OnFollowChanged = [this](TPersistent*) { ++FollowChanged; };
    S.OnAfterScale = [this](TPersistent*) { ++ScopeAfterScale; };
    S.EndUpdate();
  }
};

// The stored vertices, bit for bit (NaN included).
inline ::testing::AssertionResult SameData(TIndicator& A, TIndicator& B) {
  const TPline& DA = A.Data();
  const TPline& DB = B.Data();
  if (DA.Count() != DB.Count()) return ::testing::AssertionFailure() << "count " << DA.Count() << " vs " << DB.Count();
  if (DA.Count() > 0 && std::memcmp(DA.GetReference(0), DB.GetReference(0),
                                    sizeof(double) * 2 * static_cast<std::size_t>(DA.Count())) != 0)
    return ::testing::AssertionFailure() << "vertices differ";
  return ::testing::AssertionSuccess();
}

inline void ExpectSameState(TCountedScope& Batch, TCountedScope& One, const std::string& Where) {
  SCOPED_TRACE(Where);
  ASSERT_TRUE(quorvadel::testing::SameBitmap(Batch.S.Bitmap(), One.S.Bitmap()));
  ASSERT_TRUE(SameData(Batch.I, One.I));
  ASSERT_EQ(Batch.I.OriginX(), One.I.OriginX());
  ASSERT_EQ(Batch.I.OriginY(), One.I.OriginY());
  ASSERT_EQ(Batch.I.WorldLeft(), One.I.WorldLeft());
  ASSERT_EQ(Batch.I.WorldRight(), One.I.WorldRight());
  ASSERT_EQ(Batch.I.WorldTop(), One.I.WorldTop());
  ASSERT_EQ(Batch.I.WorldBottom(), One.I.WorldBottom());
  ASSERT_EQ(Batch.I.FollowsLiveEdge(), One.I.FollowsLiveEdge());
  ASSERT_EQ(Batch.AfterScale, One.AfterScale);
  ASSERT_EQ(Batch.ScopeAfterScale, One.ScopeAfterScale);
  ASSERT_EQ(Batch.AfterPan, One.AfterPan);
  ASSERT_EQ(Batch.FollowChanged, One.FollowChanged);
  ASSERT_EQ(Batch.S.DrawCount(), One.S.DrawCount());
}

// A random feed along the data axis: mostly small steps forward, some
// repeats, some steps back, some jumps ahead; values in a walk that leaves
// the window now and then; NaN and infinite gaps on either coordinate.
inline std::vector<TDPoint> RandomFeed(std::mt19937& Rng, TDataOrientation O, std::size_t N, double& Data, double& Value) {
  std::uniform_real_distribution<double> U(0, 1);
  std::vector<TDPoint> Out;
  for (std::size_t K = 0; K < N; ++K) {
    const double R = U(Rng);
    Data += R < 0.05 ? -0.3 * U(Rng) : R < 0.1 ? 0 : R < 0.13 ? 3 + 8 * U(Rng) : 0.05 + 0.2 * U(Rng);
    Value += (U(Rng) - 0.5) * (U(Rng) < 0.05 ? 6 : 0.6);
    double D = Data, V = Value;
    const double G = U(Rng);
    if (G < 0.02) D = NaN;
    else if (G < 0.03) V = NaN;
    else if (G < 0.035) D = Inf;
    else if (G < 0.04) V = -Inf;
    Out.push_back(O == doLeftToRight ? DPoint(D, V) : DPoint(V, D));
  }
  return Out;
}

// A left-button drag in pan mode, on both panels alike.
inline void Pan(TIndicator& I, int Dx, int Dy) {
  const TRect& G = I.GraphicRect();
  const int X = (G.Left + G.Right) / 2, Y = (G.Top + G.Bottom) / 2;
  I.FSetMouseMode(mmPan);
  I.MouseDown(mbLeft, Shift(ssLeft), X, Y);
  I.MouseMove(Shift(ssLeft), X + Dx, Y + Dy);
  I.MouseUp(mbLeft, Shift(ssLeft), X + Dx, Y + Dy);
  I.FSetMouseMode(mmNothing);
}

inline std::vector<TConfig> AllConfigs() {
  std::vector<TConfig> Out;
  for (const TDataOrientation O : {doLeftToRight, doTopToBottom})
    for (const TDrawType T : {dtLines, dtPoints})
      for (const std::int32_t W : {1, 3})
        for (const bool Grid : {false, true})
          for (const bool Slide : {true, false})
            for (const bool Auto : {false, true}) Out.push_back({O, T, W, Grid, Grid, Slide, Auto});
  // Labels without the full grid, and the full grid without labels.
  Out.push_back({doLeftToRight, dtLines, 1, true, false, true, true});
  Out.push_back({doTopToBottom, dtLines, 3, false, true, true, false});
  return Out;
}

}  // namespace quorvadel::testing
