// The world window: layout figures, uniform mode, grid-step bounds, the
// mappings with their rounding, the window setters and their events, and
// degenerate windows and areas.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "TestUtil.hpp"
#include "PanelFixture.hpp"
#include "chart/Scope.hpp"
#include "chart/detail/Numeric.hpp"

using namespace quorvadel;

namespace {

using quorvadel::testing::TCountingOwner;

// Inf and NaN are fed through the window setters and the mappings, where the expected outcome is a
// kept extent, a clamped pixel or the origin pixel.
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::int32_t PixelLimit = 1 << 30;

// An indicator over R with the given margins and window, as an owner would
// set it up.
void LayOut(TIndicator& I, const TRect& R, int ML, int MR, int MT, int MB, double X0, double X1, double Y0,
           double Y1) {
  I.FSetMARGIN_LEFT(ML);
  I.FSetMARGIN_RIGHT(MR);
  I.FSetMARGIN_TOP(MT);
  I.FSetMARGIN_BOTTOM(MB);
  I.SetBounds(R);
  // The window goes in after the margins and the bounds, so the closing layout sees the final
  // pixel area. Both pairs replace the window that construction gave the panel.
  I.SetWorldWidth(DPoint(X0, X1));
  I.SetWorldHeight(DPoint(Y0, Y1));
}

// The single-panel scope's panel: 100 x 100, default margins, x -10 .. 10,
// y -1 .. 1.
class ScopePanel : public ::testing::Test {
protected:
  // OnAfterScale is hooked up after the two window setters, so Scaled still stands at 0 when a
  // test body starts and counts just what the test itself triggers.
  ScopePanel() {
    I.SetOwner(&Owner, nullptr, nullptr);
    I.SetWorldWidth(DPoint(-10, 10));
    I.SetWorldHeight(DPoint(-1, 1));
    I.OnAfterScale = [this](TPersistent* Sender) {
      ++Scaled;
      EXPECT_EQ(Sender, &I);
    };
  }
  TIndicator I{Rect(0, 0, 100, 100), clBlue, clBlack, clRed};
  TCountingOwner Owner;
  int Scaled = 0;
};

}  // namespace

// ================================================================= layout

TEST(Layout, ConstructionLaysOutWithoutMargins) {
  const TIndicator I(Rect(0, 0, 100, 100), clBlue, clBlack, clRed);
  // The frame takes one pixel on each side: 100 - 2 = 98. The new panel's window is one unit in
  // each direction, so the scale is 98 pixels per unit as well.
  EXPECT_EQ(I.Width(), 98);
  EXPECT_EQ(I.Height(), 98);
  EXPECT_DOUBLE_EQ(I.ScaleX(), 98.0);
  EXPECT_DOUBLE_EQ(I.ScaleY(), 98.0);
  // The start step for an extent of 1 is 0.1, or 9.8 pixels. Across, it doubles until the rounded
  // spacing reaches 40: 19.6, 39.2, then 78.4 pixels at 0.8. Down, the bound is 15, so one
  // doubling to 19.6 pixels gives 0.2.
  EXPECT_DOUBLE_EQ(I.GridStepX(), 0.8);
  EXPECT_DOUBLE_EQ(I.GridStepY(), 0.2);
  EXPECT_EQ(I.GraphicRect(), Rect(1, 1, 99, 99));
}

// One row holds the inputs, from the bounds to the mode, and then the figures the layout must
// produce. Left to Bottom are the edges after a uniform adaptation, so they can differ from X0 to
// Y1.
struct TLayoutCase {
  const char* Name;
  TRect R;
  int ML, MR, MT, MB;
  double X0, X1, Y0, Y1;
  bool Uniform;
  int Width, Height;
  double ScaleX, ScaleY, StepX, StepY;
  TRect Graphic;
  double Left, Right, Top, Bottom;
};

class LayoutFigures : public ::testing::TestWithParam<TLayoutCase> {};

TEST_P(LayoutFigures, Match) {
  const TLayoutCase& C = GetParam();
  TIndicator I(Rect(0, 0, 100, 100), clBlue, clBlack, clRed);
  LayOut(I, C.R, C.ML, C.MR, C.MT, C.MB, C.X0, C.X1, C.Y0, C.Y1);
  // A tag other than 1 is planted here, so that the later check for 1 proves a layout ran after
  // this point and not just inside LayOut.
  I.SetTag(5);
  // Uniform mode is switched on after the window is set, so the adaptation starts from the row's
  // own X0 to Y1.
  I.FSetUniform(C.Uniform);
  // A row that stays non-uniform gets its layout from setting the same bounds again; the tag check
  // below needs one to have run since SetTag.
  if (!C.Uniform) I.SetBounds(C.R);
  EXPECT_EQ(I.Tag(), 1);
  EXPECT_EQ(I.Width(), C.Width);
  EXPECT_EQ(I.Height(), C.Height);
  EXPECT_DOUBLE_EQ(I.ScaleX(), C.ScaleX);
  EXPECT_DOUBLE_EQ(I.ScaleY(), C.ScaleY);
  EXPECT_DOUBLE_EQ(I.GridStepX(), C.StepX);
  EXPECT_DOUBLE_EQ(I.GridStepY(), C.StepY);
  EXPECT_EQ(I.GraphicRect(), C.Graphic);
  EXPECT_DOUBLE_EQ(I.WorldLeft(), C.Left);
  EXPECT_DOUBLE_EQ(I.WorldRight(), C.Right);
  EXPECT_DOUBLE_EQ(I.WorldTop(), C.Top);
  EXPECT_DOUBLE_EQ(I.WorldBottom(), C.Bottom);
  // The origin is the top-left corner of the world window, since world y grows upwards while pixel
  // y grows downwards. The height is therefore top minus bottom.
  EXPECT_DOUBLE_EQ(I.OriginX(), C.Left);
  EXPECT_DOUBLE_EQ(I.OriginY(), C.Top);
  EXPECT_DOUBLE_EQ(I.WorldWidth(), C.Right - C.Left);
  EXPECT_DOUBLE_EQ(I.WorldHeight(), C.Top - C.Bottom);
}

// Scope100 by hand: 100 - 35 - 5 - 2 = 58 pixels over 20 units is 2.9, and the start step 1
// doubles to 16 (46.4 pixels). UniformWide keeps y at 120 / 10 = 12 pixels per unit, so x needs
// 200 / 12 = 16.67 units, centred on 5: -3.33 to 13.33. UniformSquareKeepsX has a square area and
// keeps x, so y shrinks from 20 units to 10 around its centre 10, giving 5 to 15.
INSTANTIATE_TEST_SUITE_P(
    Table, LayoutFigures,
    ::testing::Values(
        TLayoutCase{"Scope100", Rect(0, 0, 100, 100), 35, 5, 15, 5, -10, 10, -1, 1, false, 58, 78, 2.9, 39, 16, 0.4,
                    Rect(36, 16, 94, 94), -10, 10, 1, -1},
        TLayoutCase{"Wide394", Rect(0, 0, 394, 160), 55, 5, 25, 5, -100, 100, -1, 10, false, 332, 128, 1.66,
                    128.0 / 11, 40, 2, Rect(56, 26, 388, 154), -100, 100, 10, -1},
        TLayoutCase{"Offset", Rect(10, 20, 110, 120), 35, 5, 15, 5, -10, 10, -1, 1, false, 58, 78, 2.9, 39, 16, 0.4,
                    Rect(46, 36, 104, 114), -10, 10, 1, -1},
        TLayoutCase{"UniformWide", Rect(0, 0, 242, 142), 35, 5, 15, 5, 0, 10, 0, 10, true, 200, 120, 12, 12, 4, 2,
                    Rect(36, 16, 236, 136), -10.0 / 3, 40.0 / 3, 10, 0},
        TLayoutCase{"UniformSquareKeepsX", Rect(0, 0, 140, 120), 35, 5, 15, 5, 0, 10, 0, 20, true, 98, 98, 9.8, 9.8,
                    8, 2, Rect(36, 16, 134, 114), 0, 10, 15, 5},
        TLayoutCase{"UniformTall", Rect(0, 0, 102, 202), 0, 0, 0, 0, 0, 10, 0, 10, true, 100, 200, 10, 10, 4, 2,
                    Rect(1, 1, 101, 201), 0, 10, 15, -5}),
    [](const ::testing::TestParamInfo<TLayoutCase>& Info) { return std::string(Info.param.Name); });

// ============================================================ grid steps

struct TGridCase {
  const char* Name;
  // These are pixels inside the frame; the test adds 2 to each to get the bounds, with margins of
  // 0.
  int Width, Height;  // graphic pixels
  double ExtentX, ExtentY;
  double StepX, StepY;
};

class GridSteps : public ::testing::TestWithParam<TGridCase> {};

TEST_P(GridSteps, StayWithinTheirBounds) {
  const TGridCase& C = GetParam();
  TIndicator I(Rect(0, 0, 100, 100), clBlue, clBlack, clRed);
  // The window starts at 0 on both axes, so the upper edge equals the extent and the scale is
  // simply pixels divided by extent.
  LayOut(I, Rect(0, 0, C.Width + 2, C.Height + 2), 0, 0, 0, 0, 0, C.ExtentX, 0, C.ExtentY);
  EXPECT_DOUBLE_EQ(I.GridStepX(), C.StepX);
  EXPECT_DOUBLE_EQ(I.GridStepY(), C.StepY);
}

// LargeWindow by hand: 2e6 units across start at a step of 1e5, which is 16.6 pixels on 332, and
// two doublings reach 66.4 pixels at 4e5. Down, 3e-4 starts at 1e-4, about 42.7 pixels on 128,
// which already lies between 15 and 50 and is kept.
INSTANTIATE_TEST_SUITE_P(
    Table, GridSteps,
    ::testing::Values(
        // 100 (50) pixels apart is not halved; 40 (15) is not doubled.
        TGridCase{"Exactly100And50", 1000, 500, 10, 10, 1, 1},
        TGridCase{"Exactly40And15", 400, 150, 10, 10, 1, 1},
        // 100.5 and 50.5 round to 100 and 50 (halves to even): kept.
        TGridCase{"HalvesToEvenKept", 1005, 505, 10, 10, 1, 1},
        // 101.5 and 51.5 round to 102 and 52: halved.
        TGridCase{"HalvesUpHalved", 1015, 515, 10, 10, 0.5, 0.5},
        // 39.5 rounds to 40: kept; 14.5 rounds to 14: doubled.
        TGridCase{"HalvesAtTheLowerBound", 395, 145, 10, 10, 1, 2},
        // The start step: 0.5 gives 0.1 (integer part of -0.30 is 0), 0.05
        // gives 0.01 (60 pixels apart: kept across, halved down).
        TGridCase{"StartStepOfHalf", 300, 300, 0.5, 0.05, 0.1, 0.005},
        TGridCase{"StartStepOfTwentieth", 300, 300, 0.05, 0.5, 0.01, 0.05},
        TGridCase{"LargeWindow", 332, 128, 2e6, 3e-4, 4e5, 1e-4}),
    [](const ::testing::TestParamInfo<TGridCase>& Info) { return std::string(Info.param.Name); });

// ================================================================ mapping

TEST_F(ScopePanel, CornersMapToTheGraphicRectangle) {
  // The world's top-left corner lands one frame pixel inside the margins: 35 + 1 and 15 + 1. The
  // opposite corner lies 58 and 78 pixels further on, at (94, 94).
  EXPECT_EQ(I.WorldToScreen(DPoint(-10, 1)), Point(36, 16));
  EXPECT_EQ(I.WorldToScreen(DPoint(10, -1)), Point(94, 94));
  // Panel pixels subtract the margins but not the frame, which is why the first graphic pixel is
  // (1, 1) and not (0, 0).
  EXPECT_EQ(I.ScopeToIndicator(Point(36, 16)), Point(1, 1));
  EXPECT_EQ(I.IndicatorToScope(Point(1, 1)), Point(36, 16));
  EXPECT_EQ(I.ScreenToWorld(Point(36, 16)), DPoint(-10, 1));
  // The far corner goes through a division by the scale, so it is compared with a tolerance of a
  // few units in the last place; the near corner has an offset of zero and must match exactly.
  const TDPoint Far = I.ScreenToWorld(Point(94, 94));
  EXPECT_DOUBLE_EQ(Far[0], 10.0);
  EXPECT_DOUBLE_EQ(Far[1], -1.0);
}

TEST(Mapping, IndicatorPixelsCountFromTheFrameCorner) {
  TIndicator I(Rect(0, 0, 100, 100), clBlue, clBlack, clRed);
  LayOut(I, Rect(20, 30, 220, 230), 35, 5, 15, 5, -10, 10, -1, 1);
  // The panel's own position counts too: 20 + 35 = 55 and 30 + 15 = 45 is the frame corner. Points
  // left of it or above it give negative panel pixels instead of being cut off at 0.
  EXPECT_EQ(I.ScopeToIndicator(Point(55, 45)), Point(0, 0));
  EXPECT_EQ(I.ScopeToIndicator(Point(0, 0)), Point(-55, -45));
  EXPECT_EQ(I.IndicatorToScope(Point(-55, -45)), Point(0, 0));
  EXPECT_EQ(I.WorldToScreen(DPoint(-10, 1)), Point(56, 46));
}

struct TRoundCase {
  double World;
  std::int32_t Offset;
};

// One pixel per unit, origin (0, 0) on pixel (1, 1).
class UnitPanel : public ::testing::Test {
protected:
  // Bounds of 102 leave 100 pixels for 100 units. The y window runs from -100 to 0, so its top
  // edge, and with it the origin, is 0.
  UnitPanel() { LayOut(I, Rect(0, 0, 102, 102), 0, 0, 0, 0, 0, 100, -100, 0); }
  TIndicator I{Rect(0, 0, 100, 100), clBlue, clBlack, clRed};
};

class Rounding : public UnitPanel, public ::testing::WithParamInterface<TRoundCase> {};

TEST_P(Rounding, HalvesGoToEven) {
  const TRoundCase& C = GetParam();
  // World y is negated because pixels grow downwards, so both axes see the same offset. The offset
  // is rounded before the origin pixel is added: 2.5 gives 2 and then pixel 3, whereas rounding 1
  // + 2.5 = 3.5 would give 4.
  EXPECT_EQ(I.WorldToScreen(DPoint(C.World, -C.World)), Point(1 + C.Offset, 1 + C.Offset));
}

// Ties of both signs are paired with values just beside 2.5, so neither truncation nor rounding
// halves upwards would pass. The entry 1e9 stays below 2^30 and must come through unclamped.
INSTANTIATE_TEST_SUITE_P(Table, Rounding,
                         ::testing::Values(TRoundCase{2.5, 2}, TRoundCase{3.5, 4}, TRoundCase{0.5, 0},
                                           TRoundCase{1.5, 2}, TRoundCase{-2.5, -2}, TRoundCase{-3.5, -4},
                                           TRoundCase{2.4999, 2}, TRoundCase{2.5001, 3}, TRoundCase{-0.5, 0},
                                           TRoundCase{1e9, 1000000000}));

// Pixels beyond +-2^30 are clamped there, so clipping arithmetic on two of
// them cannot overflow; NaN has no position and maps to the origin pixel.
struct TFarCase {
  double World;
  // This is the final pixel with the origin pixel 1 already added, unlike the Offset of the
  // rounding cases.
  std::int32_t Pixel;
};

class FarPoints : public UnitPanel, public ::testing::WithParamInterface<TFarCase> {};

TEST_P(FarPoints, AreClampedIntoASafeRange) {
  const TFarCase& C = GetParam();
  EXPECT_EQ(I.WorldToScreen(DPoint(C.World, 0)).X, C.Pixel);
  EXPECT_EQ(I.WorldToScreen(DPoint(0, -C.World)).Y, C.Pixel);
}

// The first entry reaches the limit without clamping: 2^30 - 1 plus the origin pixel 1 is exactly
// 2^30. On the other side, -(2^30 + 1) + 1 is exactly -2^30, and one unit further is the first
// value to be clamped.
INSTANTIATE_TEST_SUITE_P(Table, FarPoints,
                         ::testing::Values(TFarCase{PixelLimit - 1.0, PixelLimit}, TFarCase{PixelLimit, PixelLimit},
                                           TFarCase{3e9, PixelLimit}, TFarCase{1e300, PixelLimit},
                                           TFarCase{Inf, PixelLimit}, TFarCase{-(PixelLimit + 1.0), -PixelLimit},
                                           TFarCase{-(PixelLimit + 2.0), -PixelLimit}, TFarCase{-1e300, -PixelLimit},
                                           TFarCase{-Inf, -PixelLimit}, TFarCase{NaN, 1}));

// ================================================================= window

TEST_F(ScopePanel, EdgeOrderDoesNotMatter) {
  // The edges are passed in descending order on both axes; the setters must sort them, or the
  // extents and scales would come out negative.
  I.SetWorldWidth(DPoint(10, -10));
  I.SetWorldHeight(DPoint(1, -1));
  EXPECT_EQ(I.OriginX(), -10.0);
  EXPECT_EQ(I.WorldWidth(), 20.0);
  EXPECT_EQ(I.WorldLeft(), -10.0);
  EXPECT_EQ(I.WorldRight(), 10.0);
  EXPECT_EQ(I.OriginY(), 1.0);
  EXPECT_EQ(I.WorldHeight(), 2.0);
  EXPECT_EQ(I.WorldTop(), 1.0);
  EXPECT_EQ(I.WorldBottom(), -1.0);
  EXPECT_EQ(Owner.Draws, 0);  // window operations lay out but do not draw
  // Each of the two setters raises the panel's event once.
  EXPECT_EQ(Scaled, 2);
}

struct TEdgeCase {
  const char* Name;
  // The action runs against the fixture's window of x -10 to 10 and y -1 to 1.
  std::function<void(TIndicator&)> Act;
  double Left, Right, Top, Bottom;
  // This doubles as the expected number of OnAfterScale events: an edge setter that changes
  // something lays out and draws once, and one that gets the present value does neither.
  int Draws;
};

class EdgeSetters : public ScopePanel, public ::testing::WithParamInterface<TEdgeCase> {};

TEST_P(EdgeSetters, BuildTheWindowFromTheOppositeEdge) {
  const TEdgeCase& C = GetParam();
  C.Act(I);
  EXPECT_EQ(I.WorldLeft(), C.Left);
  EXPECT_EQ(I.WorldRight(), C.Right);
  EXPECT_EQ(I.WorldTop(), C.Top);
  EXPECT_EQ(I.WorldBottom(), C.Bottom);
  EXPECT_EQ(I.OriginX(), C.Left);
  EXPECT_EQ(I.OriginY(), C.Top);
  EXPECT_EQ(Owner.Draws, C.Draws);
  EXPECT_EQ(Scaled, C.Draws);
}

// LeftBeyondRightSwaps moves the left edge to 20 while the right edge is 10, so the pair is
// reordered to 10 and 20. FormLoadingOrder makes four calls but expects three draws, because the
// bottom edge already is -1.
INSTANTIATE_TEST_SUITE_P(
    Table, EdgeSetters,
    ::testing::Values(
        TEdgeCase{"LeftBeyondRightSwaps", [](TIndicator& I) { I.FSetWorldLeft(20); }, 10, 20, 1, -1, 1},
        TEdgeCase{"RightBelowLeftSwaps", [](TIndicator& I) { I.FSetWorldRight(-30); }, -30, -10, 1, -1, 1},
        TEdgeCase{"TopBelowBottomSwaps", [](TIndicator& I) { I.FSetWorldTop(-5); }, -10, 10, -1, -5, 1},
        TEdgeCase{"BottomAboveTopSwaps", [](TIndicator& I) { I.FSetWorldBottom(5); }, -10, 10, 5, 1, 1},
        TEdgeCase{"SameValueDoesNothing", [](TIndicator& I) { I.FSetWorldRight(10); }, -10, 10, 1, -1, 0},
        TEdgeCase{"FormLoadingOrder",
                  [](TIndicator& I) {
                    // The right edge is still 10 at this point, so the window is briefly -100 to
                    // 10. Every intermediate pair here is in order, and no swap disturbs the edges
                    // that are set later.
                    I.FSetWorldLeft(-100);
                    EXPECT_EQ(I.WorldRight(), 10.0);
                    I.FSetWorldRight(100);
                    I.FSetWorldTop(10);
                    EXPECT_EQ(I.WorldBottom(), -1.0);
                    I.FSetWorldBottom(-1);
                  },
                  -100, 100, 10, -1, 3}),
    [](const ::testing::TestParamInfo<TEdgeCase>& Info) { return std::string(Info.param.Name); });

TEST_F(ScopePanel, NonUniformZoneTakesBothExtents) {
  // The two corners are a mixed pair: the first has the larger x and the smaller y. Each axis is
  // sorted on its own, giving 10 by 5 units and scales of 58 / 10 and 78 / 5.
  I.SetWorldZone(DPoint(5, -2), DPoint(-5, 3));
  EXPECT_EQ(I.WorldLeft(), -5.0);
  EXPECT_EQ(I.WorldRight(), 5.0);
  EXPECT_EQ(I.WorldTop(), 3.0);
  EXPECT_EQ(I.WorldBottom(), -2.0);
  EXPECT_DOUBLE_EQ(I.ScaleX(), 5.8);
  EXPECT_DOUBLE_EQ(I.ScaleY(), 15.6);
  EXPECT_EQ(Owner.Draws, 0);
}

struct TZoneCase {
  const char* Name;
  TRect R;  // margins 0
  TDPoint P1, P2;
  double Left, Right, Top, Bottom;
};

class UniformZone : public ::testing::TestWithParam<TZoneCase> {};

TEST_P(UniformZone, TakesTheAspectOfTheGraphicArea) {
  const TZoneCase& C = GetParam();
  TIndicator I(Rect(0, 0, 100, 100), clBlue, clBlack, clRed);
  LayOut(I, C.R, 0, 0, 0, 0, -1, 1, -1, 1);
  // The mode is switched on before the zone is set, so SetWorldZone itself must fit the zone to
  // the area.
  I.FSetUniform(true);
  I.SetWorldZone(C.P1, C.P2);
  EXPECT_DOUBLE_EQ(I.WorldLeft(), C.Left);
  EXPECT_DOUBLE_EQ(I.WorldRight(), C.Right);
  EXPECT_DOUBLE_EQ(I.WorldTop(), C.Top);
  EXPECT_DOUBLE_EQ(I.WorldBottom(), C.Bottom);
  EXPECT_DOUBLE_EQ(I.OriginX(), C.Left);
  EXPECT_DOUBLE_EQ(I.OriginY(), C.Top);
  // Equal scales on both axes are what uniform mode promises, whichever extent was kept.
  EXPECT_DOUBLE_EQ(I.ScaleX(), I.ScaleY());
}

// WideKeepsHeight keeps 10 units down, so 200 by 100 pixels needs 20 across, centred on 5: -5 to
// 15. SquareKeepsHeight narrows a zone of 8 by 2 to 2 by 2 around x 4, giving 3 to 5. Here a
// square area keeps y, while switching uniform mode on for a square area keeps x.
INSTANTIATE_TEST_SUITE_P(
    Table, UniformZone,
    ::testing::Values(
        // 200 x 100: the vertical extent stays.
        TZoneCase{"WideKeepsHeight", Rect(0, 0, 202, 102), DPoint(0, 0), DPoint(10, 10), -5, 15, 10, 0},
        // 100 x 200: the horizontal extent stays.
        TZoneCase{"TallKeepsWidth", Rect(0, 0, 102, 202), DPoint(10, 4), DPoint(0, 0), 0, 10, 12, -8},
        // Square: the vertical extent stays.
        TZoneCase{"SquareKeepsHeight", Rect(0, 0, 102, 102), DPoint(0, 0), DPoint(8, 2), 3, 5, 2, 0}),
    [](const ::testing::TestParamInfo<TZoneCase>& Info) { return std::string(Info.param.Name); });

struct TEventCase {
  const char* Name;
  bool Uniform;
  // Locked is the scope's FUpdating flag during the zone call. It holds back the scope's event but
  // not the panel's.
  bool Locked;
  int PanelEvents;
  int ScopeEvents;
};

class ZoneEvents : public ::testing::TestWithParam<TEventCase> {};

TEST_P(ZoneEvents, RaiseAfterScale) {
  const TEventCase& C = GetParam();
  TOffscreenScope Scope;
  TIndicator& I = Scope.Indicator();
  Scope.FUpdating = true;  // switch modes without drawing
  I.FSetUniform(C.Uniform);
  // The flag takes its tested value only now, after the mode switch. The handlers are attached
  // later still, so events from the switch are not counted.
  Scope.FUpdating = C.Locked;
  int Panel = 0;
  int Owner = 0;
  I.OnAfterScale = [&](TPersistent* Sender) {
    ++Panel;
    EXPECT_EQ(Sender, &I);
  };
  Scope.OnAfterScale = [&](TPersistent* Sender) {
    ++Owner;
    EXPECT_EQ(Sender, &I);  // the panel, not the owner
  };
  I.SetWorldZone(DPoint(-2, -1), DPoint(2, 1));
  EXPECT_EQ(Panel, C.PanelEvents);
  EXPECT_EQ(Owner, C.ScopeEvents);
  // Setting a zone does not draw, whether or not the scope is locked.
  EXPECT_EQ(Scope.DrawCount(), 0);
}

// A non-uniform zone raises the panel's event three times and a uniform one once. The lock turns
// the scope's count to 0 and leaves the panel's count as it was.
INSTANTIATE_TEST_SUITE_P(Table, ZoneEvents,
                         ::testing::Values(TEventCase{"Plain", false, false, 3, 3},
                                           TEventCase{"PlainLocked", false, true, 3, 0},
                                           TEventCase{"Uniform", true, false, 1, 1},
                                           TEventCase{"UniformLocked", true, true, 1, 0}),
                         [](const ::testing::TestParamInfo<TEventCase>& Info) { return std::string(Info.param.Name); });

TEST_F(ScopePanel, OwnerWithoutScopeEventsGetsNoCall) {
  I.SetWorldZone(DPoint(0, 0), DPoint(1, 1));
  // The panel's own events match the Plain row of ZoneEvents, so an owner without a scope event
  // does not change them.
  EXPECT_EQ(Scaled, 3);
}

TEST(WindowEvents, NoOwnerStillRaisesThePanelEvent) {
  TIndicator I(Rect(0, 0, 100, 100), clBlue, clBlack, clRed);
  int Scaled = 0;
  I.OnAfterScale = [&](TPersistent*) { ++Scaled; };
  // No SetOwner call comes before this, so the setters must cope with a panel that has no owner.
  I.SetWorldWidth(DPoint(0, 1));
  I.SetWorldHeight(DPoint(0, 1));
  EXPECT_EQ(Scaled, 2);
}

TEST_F(ScopePanel, UpdatePropsCopiesTheLiveWindow) {
  // The graphic area is 58 by 78 pixels, so x keeps its 20 units and y grows to 78 / 2.9, about
  // 26.9 units. The live window therefore differs from the fixture's when UpdateProps runs.
  I.FSetUniform(true);  // adapts y and its stored edges
  I.UpdateProps();
  EXPECT_EQ(I.WorldLeft(), I.OriginX());
  EXPECT_EQ(I.WorldRight(), I.OriginX() + I.WorldWidth());
  EXPECT_EQ(I.WorldTop(), I.OriginY());
  EXPECT_EQ(I.WorldBottom(), I.OriginY() - I.WorldHeight());
  EXPECT_EQ(I.Tag(), 1);
}

// ============================================================= degenerate

// A zero (or unusable) extent keeps the previous extent along that axis and
// takes the new origin.
struct TZeroExtentCase {
  const char* Name;
  std::function<void(TIndicator&)> Act;
  double Left, Right, Top, Bottom;
};

class ZeroExtent : public ScopePanel, public ::testing::WithParamInterface<TZeroExtentCase> {};

TEST_P(ZeroExtent, KeepsThePreviousExtent) {
  const TZeroExtentCase& C = GetParam();
  C.Act(I);
  EXPECT_EQ(I.WorldLeft(), C.Left);
  EXPECT_EQ(I.WorldRight(), C.Right);
  EXPECT_EQ(I.WorldTop(), C.Top);
  EXPECT_EQ(I.WorldBottom(), C.Bottom);
  // The window may move but must not be resized, so the extents, scales and grid steps are the
  // same fixture figures in every row.
  EXPECT_EQ(I.WorldWidth(), 20.0);
  EXPECT_EQ(I.WorldHeight(), 2.0);
  EXPECT_DOUBLE_EQ(I.ScaleX(), 2.9);
  EXPECT_DOUBLE_EQ(I.ScaleY(), 39.0);
  EXPECT_DOUBLE_EQ(I.GridStepX(), 16.0);
  EXPECT_DOUBLE_EQ(I.GridStepY(), 0.4);
}

// The new origin is the left edge across and the top edge down: equal x edges at 5 give 5 to 25,
// and equal y edges at 3 give 3 to 1. A width of 1e-310 is not zero, but 58 pixels divided by it
// would overflow to infinity, so it counts as unusable too.
INSTANTIATE_TEST_SUITE_P(
    Table, ZeroExtent,
    ::testing::Values(
        TZeroExtentCase{"EqualXEdges", [](TIndicator& I) { I.SetWorldWidth(DPoint(5, 5)); }, 5, 25, 1, -1},
        TZeroExtentCase{"LeftSetToRight", [](TIndicator& I) { I.FSetWorldLeft(10); }, 10, 30, 1, -1},
        TZeroExtentCase{"SubnormalWidth", [](TIndicator& I) { I.SetWorldWidth(DPoint(0, 1e-310)); }, 0, 20, 1, -1},
        TZeroExtentCase{"InfiniteWidth", [](TIndicator& I) { I.SetWorldWidth(DPoint(0, Inf)); }, 0, 20, 1, -1},
        TZeroExtentCase{"NaNWidth", [](TIndicator& I) { I.SetWorldWidth(DPoint(0, NaN)); }, 0, 20, 1, -1},
        TZeroExtentCase{"EqualYEdges", [](TIndicator& I) { I.SetWorldHeight(DPoint(3, 3)); }, -10, 10, 3, 1},
        TZeroExtentCase{"TopSetToBottom", [](TIndicator& I) { I.FSetWorldTop(-1); }, -10, 10, -1, -3},
        TZeroExtentCase{"ZeroHeightZone", [](TIndicator& I) { I.SetWorldZone(DPoint(-10, 3), DPoint(10, 3)); }, -10,
                        10, 3, 1}),
    [](const ::testing::TestParamInfo<TZeroExtentCase>& Info) { return std::string(Info.param.Name); });

TEST_F(ScopePanel, OverflowingExtentKeepsThePreviousOne) {
  // Both edges are finite, yet their difference of 2e308 is beyond the largest double, about
  // 1.8e308. The extent is rejected while the left edge is still taken as the origin.
  I.SetWorldWidth(DPoint(-1e308, 1e308));
  EXPECT_EQ(I.WorldWidth(), 20.0);
  EXPECT_EQ(I.OriginX(), -1e308);
  EXPECT_DOUBLE_EQ(I.ScaleX(), 2.9);
}

TEST_F(ScopePanel, UniformPointZoneStaysFinite) {
  I.FSetUniform(true);
  I.SetWorldZone(DPoint(3, 4), DPoint(3, 4));
  // A point has no aspect to adapt, so no exact extents are expected here, just finite positive
  // ones with one common scale.
  EXPECT_TRUE(std::isfinite(I.WorldWidth()) && I.WorldWidth() > 0);
  EXPECT_TRUE(std::isfinite(I.WorldHeight()) && I.WorldHeight() > 0);
  EXPECT_GT(I.ScaleX(), 0.0);
  EXPECT_EQ(I.ScaleX(), I.ScaleY());
}

// Rectangles smaller than their margins plus the frame: the layout ends,
// scales are zero or negative, the grid keeps its start step, the window its
// extents; nothing becomes infinite.
struct TEmptyAreaCase {
  const char* Name;
  TRect R;  // default margins 35, 5, 15, 5
  bool Uniform;
  // These are bounds minus margins minus the frame, and they may go negative: 30 - 35 - 5 - 2 =
  // -12.
  int Width, Height;
};

class EmptyArea : public ScopePanel, public ::testing::WithParamInterface<TEmptyAreaCase> {};

TEST_P(EmptyArea, LaysOutWithoutHangingOrOverflowing) {
  const TEmptyAreaCase& C = GetParam();
  I.SetBounds(C.R);
  I.FSetUniform(C.Uniform);
  // The window is set again after the mode switch, so the extents checked below come from a layout
  // made on the empty area.
  I.SetWorldWidth(DPoint(-10, 10));
  I.SetWorldHeight(DPoint(-1, 1));
  EXPECT_EQ(I.Width(), C.Width);
  EXPECT_EQ(I.Height(), C.Height);
  EXPECT_EQ(I.WorldWidth(), 20.0);
  EXPECT_EQ(I.WorldHeight(), 2.0);
  EXPECT_TRUE(std::isfinite(I.ScaleX()));
  EXPECT_TRUE(std::isfinite(I.ScaleY()));
  // Without uniform mode the scale is still pixels over extent, even when negative: -12 / 20 =
  // -0.6. In uniform mode the test asks just for finite values.
  if (!C.Uniform) {
    EXPECT_DOUBLE_EQ(I.ScaleX(), C.Width / 20.0);
    EXPECT_DOUBLE_EQ(I.ScaleY(), C.Height / 2.0);
  }
  // With a scale of 0, doubling the step never widens the spacing, so a search for 40 or 15 pixels
  // would not end. The start steps for extents of 20 and 2 are kept instead.
  EXPECT_DOUBLE_EQ(I.GridStepX(), 1.0);  // start steps
  EXPECT_DOUBLE_EQ(I.GridStepY(), 0.1);

  // Zooming into such an area stays finite as well.
  I.SetWorldZone(DPoint(0, 0), DPoint(4, 2));
  EXPECT_TRUE(std::isfinite(I.OriginX()) && std::isfinite(I.OriginY()));
  EXPECT_TRUE(std::isfinite(I.WorldWidth()) && I.WorldWidth() > 0);
  EXPECT_TRUE(std::isfinite(I.WorldHeight()) && I.WorldHeight() > 0);
  EXPECT_TRUE(std::isfinite(I.ScaleX()) && std::isfinite(I.ScaleY()));
}

// 42 by 22 is exactly the default margins plus the frame, which leaves 0 by 0. FlatUniform mixes a
// negative width with a zero height, so the ratio of the two sides is unusable in one direction.
INSTANTIATE_TEST_SUITE_P(
    Table, EmptyArea,
    ::testing::Values(TEmptyAreaCase{"Zero", Rect(0, 0, 42, 22), false, 0, 0},
                      TEmptyAreaCase{"Negative", Rect(0, 0, 30, 10), false, -12, -12},
                      TEmptyAreaCase{"ZeroUniform", Rect(0, 0, 42, 22), true, 0, 0},
                      TEmptyAreaCase{"NegativeUniform", Rect(0, 0, 30, 10), true, -12, -12},
                      TEmptyAreaCase{"FlatUniform", Rect(0, 0, 30, 22), true, -12, 0}),
    [](const ::testing::TestParamInfo<TEmptyAreaCase>& Info) { return std::string(Info.param.Name); });

TEST_F(ScopePanel, UniformZoneOnAFlatAreaTakesTheZoneAsItIs) {
  I.FSetUniform(true);
  // Just the height is used up: 300 - 42 = 258 and 22 - 22 = 0. With no usable aspect the zone's
  // edges are taken unchanged, and the scale across is 0 despite the 258 pixels.
  I.SetBounds(Rect(0, 0, 300, 22));  // 258 x 0 pixels
  I.SetWorldZone(DPoint(0, 0), DPoint(4, 2));
  EXPECT_EQ(I.WorldLeft(), 0.0);
  EXPECT_EQ(I.WorldRight(), 4.0);
  EXPECT_EQ(I.WorldTop(), 2.0);
  EXPECT_EQ(I.WorldBottom(), 0.0);
  EXPECT_EQ(I.ScaleX(), 0.0);
}

TEST_F(ScopePanel, ZeroScaleMapsEveryPixelToTheOrigin) {
  I.SetBounds(Rect(0, 0, 42, 22));
  // The inverse mapping would divide by the scale, so a zero scale needs its own answer: the
  // window's origin for any pixel. In the other direction each offset is multiplied by 0 and ends
  // on the origin pixel.
  EXPECT_EQ(I.ScreenToWorld(Point(80, 90)), DPoint(-10, 1));
  EXPECT_EQ(I.WorldToScreen(DPoint(5, 5)), Point(36, 16));
}

TEST_F(ScopePanel, ExtremeMarginsDoNotOverflow) {
  I.FSetMARGIN_LEFT(std::numeric_limits<std::int32_t>::min());
  I.FSetMARGIN_TOP(std::numeric_limits<std::int32_t>::max());
  // 100 minus the smallest int32 is 2^31 + 100, too large for an int32 even after the remaining 7
  // is taken off, so the width saturates. The height, 100 - 2147483647 - 7, still fits and must be
  // exact.
  EXPECT_EQ(I.Width(), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(I.Height(), 100 - std::numeric_limits<std::int32_t>::max() - 5 - 2);
  EXPECT_EQ(I.GraphicRect().Left, std::numeric_limits<std::int32_t>::min() + 1);
  // The largest int32 plus the frame pixel would wrap to a negative value; it saturates instead.
  // The left edge has room for its + 1.
  EXPECT_EQ(I.GraphicRect().Top, std::numeric_limits<std::int32_t>::max());
  // Mapped points obey the tighter limit of 2^30, even where the graphic rectangle itself lies
  // further out.
  EXPECT_EQ(I.WorldToScreen(DPoint(-10, 1)), Point(-PixelLimit, PixelLimit));
  EXPECT_EQ(I.ScopeToIndicator(Point(0, 0)),
            Point(std::numeric_limits<std::int32_t>::max(), -std::numeric_limits<std::int32_t>::max()));
}

// The one-instruction rounding of mapped points against the portable form,
// on random doubles across the whole range, halves and the saturation edges.
TEST(RoundHalfEven, EqualsThePlainForm) {
  // The fixed seed gives the same sequence in each run, so a failing value can be reproduced.
  std::mt19937_64 Rng(20261215);
  // 0.49999999999999994 is the double just below 0.5; adding 0.5 to it rounds to 1, which catches
  // a floor(x + 0.5) shortcut. 4503599627370495.5 is 2^52 - 0.5, the last double with a fraction
  // of one half. 9223372036854775807.0 is stored as 2^63, one past the int64 range, while -2^63
  // still fits.
  std::vector<double> Values{0.5, 1.5, 2.5, -0.5, -1.5, -2.5, 0.49999999999999994, 4503599627370495.5,
                             -4503599627370495.5, 9223372036854775807.0, -9223372036854775808.0, 1e19, -1e19,
                             std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN(), 0.0, -0.0,
                             std::numeric_limits<double>::denorm_min()};
  std::uniform_real_distribution<double> Pixel(-3e9, 3e9);
  for (int I = 0; I < 100000; ++I) {
    Values.push_back(Pixel(Rng));
    // Random doubles almost never hit a tie, so exact halves are built on purpose; within 3e9 the
    // added 0.5 is represented exactly.
    Values.push_back(std::floor(Pixel(Rng)) + 0.5);
    double Any;
    // Raw random bits reach all exponents, and with them huge, tiny and NaN values that a uniform
    // distribution would hardly produce. Copying with memcpy avoids reading an integer object
    // through a double pointer.
    const std::uint64_t Bits = Rng();
    std::memcpy(&Any, &Bits, sizeof Any);
    Values.push_back(Any);
  }
  for (double V : Values) ASSERT_EQ(detail::RoundHalfEven(V), detail::RoundHalfEvenPlain(V)) << V;
}

// ========================================================= shown window

struct TShownCase {
  const char* Name;
  TDataOrientation Orientation;
  bool Slide;
};

class ShownWindow : public ::testing::TestWithParam<TShownCase> {};

// The stored edges keep their set values while the feed slides or jumps
// the view; the shown window follows it, keeps the window's extent, holds
// the newest point, and is what the graphic area's corner maps to.
TEST_P(ShownWindow, FollowsSlidesAndJumps) {
  TOffscreenScope Scope;
  Scope.SetBounds(200, 150);
  TIndicator& I = Scope.Indicator();
  I.FSetOrientation(GetParam().Orientation);
  I.FSetSlide(GetParam().Slide);
  I.SetWorldWidth(DPoint(0, 10));
  I.SetWorldHeight(DPoint(0, 10));
  // Before any data is fed, the shown window equals the stored one.
  EXPECT_EQ(I.ShownLeft(), 0.0);
  EXPECT_EQ(I.ShownRight(), 10.0);
  EXPECT_EQ(I.ShownBottom(), 0.0);
  EXPECT_EQ(I.ShownTop(), 10.0);
  const bool AlongX = GetParam().Orientation == doLeftToRight;
  double Last = 0;
  // The feed runs from 0 to 25 through a window 10 units long, so the view has to move for the
  // newest point to stay visible. Multiplying K by 0.1 avoids summing up rounding errors.
  for (int K = 0; K <= 250; ++K) {
    Last = K * 0.1;
    // Time goes along the orientation's axis while the other coordinate stays at 5, mid-window, so
    // the view has no reason to move along that axis.
    I.AddPoint(AlongX ? DPoint(Last, 5) : DPoint(5, Last));
  }
  EXPECT_EQ(I.WorldLeft(), 0.0);
  EXPECT_EQ(I.WorldRight(), 10.0);
  EXPECT_EQ(I.WorldBottom(), 0.0);
  EXPECT_EQ(I.WorldTop(), 10.0);
  EXPECT_DOUBLE_EQ(I.ShownRight() - I.ShownLeft(), 10.0);
  EXPECT_DOUBLE_EQ(I.ShownTop() - I.ShownBottom(), 10.0);
  if (AlongX) {
    // More than 10 means the view has left the stored window altogether, and the two bounds that
    // follow keep the newest point between the shown edges.
    EXPECT_GT(I.ShownLeft(), 10.0);
    EXPECT_LE(I.ShownLeft(), Last);
    EXPECT_GE(I.ShownRight(), Last);
    EXPECT_EQ(I.ShownBottom(), 0.0);
  } else {
    EXPECT_GT(I.ShownBottom(), 10.0);
    EXPECT_LE(I.ShownBottom(), Last);
    EXPECT_GE(I.ShownTop(), Last);
    EXPECT_EQ(I.ShownLeft(), 0.0);
  }
  // The mapping has to use the moved origin: if it still used the stored edges, this corner would
  // come out at 0 or 10 along the feed's axis.
  const TDPoint Corner = I.ScreenToWorld(Point(I.GraphicRect().Left, I.GraphicRect().Top));
  EXPECT_EQ(Corner[0], I.ShownLeft());
  EXPECT_EQ(Corner[1], I.ShownTop());
}

INSTANTIATE_TEST_SUITE_P(Table, ShownWindow,
                         ::testing::Values(TShownCase{"SlideLeftToRight", doLeftToRight, true},
                                           TShownCase{"JumpLeftToRight", doLeftToRight, false},
                                           TShownCase{"SlideTopToBottom", doTopToBottom, true},
                                           TShownCase{"JumpTopToBottom", doTopToBottom, false}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(ShownWindow, PanMovesTheShownWindowOnly) {
  TOffscreenScope Scope;
  TIndicator& I = Scope.Indicator();
  I.FSetMouseMode(mmPan);
  const TRect G = I.GraphicRect();
  // The drag starts in the middle of the graphic area, so both the press and the move stay inside
  // it.
  const int X = (G.Left + G.Right) / 2;
  const int Y = (G.Top + G.Bottom) / 2;
  I.MouseDown(mbLeft, Shift(ssLeft), X, Y);
  I.MouseMove(Shift(ssLeft), X - 10, Y);
  I.MouseUp(mbLeft, 0, X - 10, Y);
  // Dragging 10 pixels to the left pulls the content along, so the left edge rises by 10 pixels'
  // worth of world units, 10 / ScaleX. The extent stays at 20.
  EXPECT_DOUBLE_EQ(I.ShownLeft(), -10 + 10 / I.ScaleX());
  EXPECT_DOUBLE_EQ(I.ShownRight() - I.ShownLeft(), 20.0);
}
