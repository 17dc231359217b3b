// The feed step's forecast of a batch (detail/LiveEdge.hpp), without a
// bitmap: for each feed in the table, the window's origin the forecast
// steps to after each point equals the one a panel fed point by point
// reaches, and the forecast stops exactly where it cannot see through the
// next point (an autoscale, a change of following).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "chart/PanelStateAccess.hpp"
#include "chart/Scope.hpp"
#include "chart/detail/LiveEdge.hpp"

namespace quorvadel {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

struct TCase {
  const char* Name;
  TDataOrientation O;
  bool AutoScale;
  // Points fed before the batch, along the data axis and the value axis.
  std::vector<std::pair<double, double>> Before;
  std::vector<std::pair<double, double>> Batch;
  // How many of the batch's points the forecast covers.
  std::size_t Covered;
  // Where the window is panned along the data axis before the batch (NaN:
  // not), with one more point fed after the pan.
  double PanTo = NaN;
  // The window's start along the data axis (NaN: -3 or -2).
  double Window = NaN;
};

TDPoint At(TDataOrientation O, double Data, double Value) {
  return O == doLeftToRight ? DPoint(Data, Value) : DPoint(Value, Data);
}

// A 170 x 110 panel without an owner, window x -3 .. 7, y -2 .. 4: 10 world
// units over 133 columns (13.3 a unit) or 6 over 93 rows.
struct TPanel {
  TIndicator I{Rect(0, 0, 170, 110), clLime, clBlack, clWhite};
  int FollowChanged = 0;
  TPanel(TDataOrientation O, bool AutoScale) {
    I.FSetOrientation(O);
    I.FSetSlide(true);
    I.FSetAutoScale(AutoScale);
    I.SetWorldWidth(DPoint(-3, 7));
    I.SetWorldHeight(DPoint(-2, 4));
    I.OnFollowChanged = [this](TPersistent*) { ++FollowChanged; };
  }
  double Origin(TDataOrientation O) const { return O == doLeftToRight ? I.OriginX() : I.OriginY(); }
};

std::vector<std::pair<double, double>> Steps(double From, double Step, int N, double Value = 0) {
  std::vector<std::pair<double, double>> Out;
  for (int K = 0; K < N; ++K) Out.push_back({From + K * Step, Value});
  return Out;
}

TEST(FeedForecast, StepsTheWindowAsTheFeedDoesAndStopsWhereItCannotSee) {
  const std::vector<TCase> Cases = {
      {"ltr: steps past the edge", doLeftToRight, false, {{0, 0}}, Steps(6, 0.25, 40), 40},
      {"ttb: steps past the edge", doTopToBottom, false, {{0, 0}}, Steps(3, 0.25, 40), 40},
      {"ltr: first points at and past the edge", doLeftToRight, false, {}, Steps(7, 0.5, 12), 12},
      {"ttb: first points at and past the edge", doTopToBottom, false, {}, Steps(4, 0.5, 12), 12},
      {"ltr: gaps in time and value", doLeftToRight, false, {{6.5, 0}},
       {{7, 0}, {NaN, 1}, {7.5, 0}, {8, NaN}, {Inf, 0}, {8.5, 0}, {9, 1}, {9.2, -1}}, 8},
      {"ttb: gaps in time and value", doTopToBottom, false, {{3.5, 0}},
       {{4, 0}, {NaN, 1}, {4.5, 0}, {5, NaN}, {-Inf, 0}, {5.5, 0}, {6, 1}, {6.2, -1}}, 8},
      {"ltr: steps back and repeats", doLeftToRight, false, {{6.9, 0}},
       {{7.1, 0}, {7.0, 0}, {7.0, 0}, {7.3, 0}, {7.2, 0}, {7.6, 0}}, 6},
      {"ltr: a far jump slides by its distance", doLeftToRight, false, {{6, 0}}, {{7, 0}, {500, 0}, {501, 0}}, 3},
      {"ttb: a far jump slides by its distance", doTopToBottom, false, {{3, 0}}, {{4, 0}, {500, 0}, {501, 0}}, 3},
      {"ltr: panned away, a step back into view resumes following", doLeftToRight, false, {{0, 0}, {5, 0}},
       {{6, 0}, {7, 0}, {-25, 0}, {-24, 0}}, 2, -30},
      {"ttb: panned away, a step back into view resumes following", doTopToBottom, false, {{0, 0}, {5, 0}},
       {{6, 0}, {7, 0}, {-25, 0}, {-24, 0}}, 2, -20},
      {"ltr: an autoscale ends it", doLeftToRight, true, {{6, 0}}, {{7, 0}, {7.5, 1}, {8, 9}, {8.5, 0}}, 2},
      {"ttb: an autoscale ends it", doTopToBottom, true, {{3, 0}}, {{4, 0}, {4.5, 1}, {5, -9}, {5.5, 0}}, 2},
      {"ltr: a huge step", doLeftToRight, false, {{6, 0}}, {{7, 0}, {1e300, 0}}, 1},
      // A pixel is below the resolution of y there: the first point's slide
      // leaves the edge on it, and the origin goes just above it.
      {"ttb: a first point where a pixel is below the resolution", doTopToBottom, false, {},
       {{1e16 + 6, 0}, {1e16 + 8, 0}}, 2, NaN, 1e16},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TPanel Fed(C.O, C.AutoScale);
    if (!std::isnan(C.Window)) {
      if (C.O == doLeftToRight) {
        Fed.I.SetWorldWidth(DPoint(C.Window, C.Window + 10));
      } else {
        Fed.I.SetWorldHeight(DPoint(C.Window, C.Window + 6));
      }
    }
    for (const auto& [D, V] : C.Before) Fed.I.AddPoint(At(C.O, D, V));
    if (!std::isnan(C.PanTo)) {
      if (C.O == doLeftToRight) {
        Fed.I.SetWorldWidth(DPoint(C.PanTo, C.PanTo + 10));
      } else {
        Fed.I.SetWorldHeight(DPoint(C.PanTo, C.PanTo + 6));
      }
      Fed.I.AddPoint(At(C.O, C.Before.back().first + 0.5, 0));
      ASSERT_FALSE(Fed.I.FollowsLiveEdge());
    }
    // The forecast from the panel's state, with the origin after each point.
    detail::TForecastRules Rules;
    Rules.Feed = TIndicatorTestAccess::FeedRules(Fed.I);
    Rules.Length = 1000;
    Rules.AutoScale = C.AutoScale;
    std::vector<double> Origins;
    const auto Get = [&](std::size_t K) { return At(C.O, C.Batch[K].first, C.Batch[K].second); };
    const std::vector<std::int64_t> Scrolls = detail::ForecastScrolls(
        TIndicatorTestAccess::View(Fed.I), TIndicatorTestAccess::Live(Fed.I), Rules, C.Batch.size(), Get, &Origins);
    ASSERT_EQ(Scrolls.size(), C.Covered);
    ASSERT_EQ(Origins.size(), C.Covered);
    // The feed itself, point by point: the same origins, bit for bit, and no
    // event before the forecast's end.
    const int Events = Fed.FollowChanged;
    bool Moved = false;
    for (std::size_t K = 0; K < C.Covered; ++K) {
      const double Before = Fed.Origin(C.O);
      Fed.I.AddPoint(Get(K));
      ASSERT_EQ(Fed.Origin(C.O), Origins[K]) << "point " << K;
      // A point that scrolls moves the origin, and one that moves it scrolls.
      EXPECT_EQ(Scrolls[K] > 0, Fed.Origin(C.O) != Before) << "point " << K;
      Moved = Moved || Scrolls[K] > 0;
    }
    EXPECT_EQ(Fed.FollowChanged, Events);
    // Panned away, the window stays.
    EXPECT_EQ(Moved, std::isnan(C.PanTo));
    // Where it stopped, the next point widens the range or changes following.
    if (C.Covered < C.Batch.size()) {
      const auto Edges = [&] {
        return std::vector<double>{Fed.I.WorldLeft(), Fed.I.WorldRight(), Fed.I.WorldTop(), Fed.I.WorldBottom()};
      };
      const std::vector<double> Before = Edges();
      Fed.I.AddPoint(Get(C.Covered));
      EXPECT_TRUE(Fed.FollowChanged != Events || Edges() != Before || C.Batch[C.Covered].first > 1e299);
    }
  }
}

TEST(FeedForecast, SkipsThePointsTheRestScrollsOut) {
  // Scrolls of 3, 3, 3, 1 over an area of 6: the first point's pixels are
  // scrolled out by the next two (6), the second's by 3 + 1 < 6 are not.
  EXPECT_EQ(detail::SkippedLead({3, 3, 3, 1}, 6), 1u);
  EXPECT_EQ(detail::SkippedLead({3, 3, 3, 3}, 6), 2u);
  EXPECT_EQ(detail::SkippedLead({}, 6), 0u);
  EXPECT_EQ(detail::SkippedLead({0, 0, 7}, 6), 2u);
}

}  // namespace
}  // namespace quorvadel

namespace quorvadel {
namespace {

// An infinite data coordinate is a gap: as the first point it moves no
// window (top to bottom it once took the window to the top of the double
// range, where no finite point was ever seen again), and the first finite
// point after it is brought into view.
TEST(FeedStep, AnInfiniteFirstPointMovesNoWindow) {
  for (const TDataOrientation O : {doLeftToRight, doTopToBottom}) {
    for (const double Gap : {Inf, -Inf, NaN}) {
      SCOPED_TRACE(std::string(O == doLeftToRight ? "ltr " : "ttb ") + std::to_string(Gap));
      TPanel Fed(O, false);
      const double Before = Fed.Origin(O);
      Fed.I.AddPoint(At(O, Gap, 0));
      EXPECT_EQ(Fed.Origin(O), Before);
      const double Edge = O == doLeftToRight ? 7 : 4;
      Fed.I.AddPoint(At(O, Edge + 0.5, 0));
      EXPECT_TRUE(Fed.I.FollowsLiveEdge());
      if (O == doLeftToRight) {
        EXPECT_LE(Edge + 0.5, Fed.I.ShownRight());
        EXPECT_GE(Edge + 0.5, Fed.I.ShownLeft());
      } else {
        EXPECT_LT(Edge + 0.5, Fed.I.ShownTop());
        EXPECT_GE(Edge + 0.5, Fed.I.ShownBottom());
      }
    }
  }
}

}  // namespace
}  // namespace quorvadel
