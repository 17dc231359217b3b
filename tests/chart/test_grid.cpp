// Grid, axes and labels: NormFloat, the label text, grid lines and ticks
// with the axes through world 0, dotted or solid full grids, label
// placements by orientation, grid mode and sliding, the canvas state left
// behind, windows whose grid values cannot advance, and the time axis.
//
// The usual panel is 247 x 102 pixels with margins 40, 5, 15, 5 and the
// window x -50 .. 50, y -10 .. 10: 2 pixels per unit along x (grid step 20),
// 4 along y (grid step 4). Graphic area (41, 16, 241, 96); world 0 on pixel
// (141, 56); grid columns 61, 101, 181, 221 and rows 24, 40, 72, 88.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "TestUtil.hpp"
#include "chart/detail/GridLabels.hpp"
#include "chart/PanelFixture.hpp"
#include "chart/Scope.hpp"
#include "platform/SysUtils.hpp"

using namespace quorvadel;
using namespace quorvadel::testing;

namespace {

// With these margins the graphic area starts one pixel inside the left and top margins, at 40 + 1
// = 41 and 15 + 1 = 16. It ends at 247 - 5 - 1 = 241 and 102 - 5 - 1 = 96. Every literal pixel
// below rests on these numbers, so changing a margin or the panel size means working them all out
// again.
constexpr TMargins GridMargins{40, 5, 15, 5};
constexpr TWindow CentredWindow{-50, 50, -10, 10};
// Differs from the axis colour, so a comparison can tell a grid line from an axis or a tick drawn
// on the same pixel.
constexpr TColor GridInk = RGB(0x30, 0x60, 0x90);
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// ============================================================ NormFloat

struct TNormCase {
  const char* Name;
  double Value;
  int Digits;
  double Expected;
};

class NormFloatCases : public ::testing::TestWithParam<TNormCase> {};

// NaN needs its own branch because it compares unequal to itself. The sign is compared apart from
// the value because -0.0 == 0.0: without that check, -4e-11 rounded to minus zero would pass.
TEST_P(NormFloatCases, RoundsToDigitsHalvesToEven) {
  const TNormCase& C = GetParam();
  const double R = NormFloat(C.Value, C.Digits);
  if (std::isnan(C.Expected)) {
    EXPECT_TRUE(std::isnan(R));
  } else {
    EXPECT_EQ(R, C.Expected);
    EXPECT_EQ(std::signbit(R), std::signbit(C.Expected));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Grid, NormFloatCases,
    ::testing::Values(TNormCase{"AccumulatedTenths", 0.1 + 0.1 + 0.1, 10, 0.3},
                      TNormCase{"LeftOverNearZero", 0.1 + 0.2 - 0.3, 10, 0.0},
                      TNormCase{"NegativeLeftOverIsPlusZero", -4e-11, 10, 0.0},
                      TNormCase{"JustBelowHalfUnit", 4.9e-11, 10, 0.0},
                      TNormCase{"JustAboveHalfUnit", 5.1e-11, 10, 1e-10},
                      TNormCase{"TenDecimalsKept", 1.23456789012345, 10, 1.2345678901},
                      TNormCase{"HalfToEvenDown", 2.5, 0, 2.0}, TNormCase{"HalfToEvenUp", 3.5, 0, 4.0},
                      TNormCase{"NegativeHalfToEven", -2.5, 0, -2.0},
                      TNormCase{"HalfToEvenTwoDecimals", 0.125, 2, 0.12},
                      TNormCase{"NegativeDigitsRoundToHundreds", 1234.5, -2, 1200.0},
                      TNormCase{"LargestInRange", 922337203.0, 10, 922337203.0},
                      TNormCase{"BeyondRangeUnrounded", 1000000000.123456789, 10, 1000000000.123456789},
                      TNormCase{"HugeNegativeUnrounded", -1e300, 10, -1e300},
                      TNormCase{"InfinityUnchanged", Inf, 10, Inf},
                      TNormCase{"MinusInfinityUnchanged", -Inf, 10, -Inf},
                      TNormCase{"NaNUnchanged", NaN, 10, NaN},
                      TNormCase{"UnscalableDigitsUnchanged", 1.5, 400, 1.5},
                      TNormCase{"UnscalableNegativeDigitsUnchanged", 1.5, -400, 1.5}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// =========================================================== label text

struct TTextCase {
  const char* Name;
  double Value;
  const char* Units;
  const char* Text;
};

class LabelTexts : public ::testing::TestWithParam<TTextCase> {};

// The value is rounded to ten decimals before it is formatted. Otherwise 0.3 - 0.2 - 0.1, which
// leaves about -2.8e-17, would be written as a tiny negative number with an exponent instead of
// "0s".
TEST_P(LabelTexts, GeneralFormatWithNineDigitsAndUnits) {
  const TTextCase& C = GetParam();
  EXPECT_EQ(GridLabelText(NormFloat(C.Value, 10), C.Units), C.Text);
}

// The rows pair up around the points where the format changes. Nine integer digits stay plain and
// ten take an exponent; 999999999.7 rounds to ten digits at nine significant ones, so it becomes
// "1E9". On the small side 0.0001 stays plain and 0.00001 becomes "1E-5". Units follow the number
// without a space.
INSTANTIATE_TEST_SUITE_P(
    Grid, LabelTexts,
    ::testing::Values(TTextCase{"AccumulatedTenths", 0.1 + 0.1 + 0.1, "", "0.3"},
                      TTextCase{"WithUnits", 0.1 + 0.1 + 0.1, "ms", "0.3ms"},
                      TTextCase{"LeftOverNearZero", 0.1 + 0.2 - 0.3, "", "0"},
                      TTextCase{"NegativeLeftOverNearZero", 0.3 - 0.2 - 0.1, "s", "0s"},
                      TTextCase{"Integer", 16, "", "16"}, TTextCase{"Negative", -2.5, "V", "-2.5V"},
                      TTextCase{"NegativeFraction", -0.4, "", "-0.4"},
                      TTextCase{"NineDigitInteger", 123456789, "", "123456789"},
                      TTextCase{"TenDigitInteger", 1234567890, "", "1.23456789E9"},
                      TTextCase{"RoundsUpToTenDigits", 999999999.7, "", "1E9"},
                      TTextCase{"OneAndAHalfBillion", 1.5e9, "", "1.5E9"},
                      TTextCase{"TenToTheTen", 1e10, "", "1E10"},
                      TTextCase{"FourZerosPlain", 0.00012, "", "0.00012"},
                      TTextCase{"TenThousandthPlain", 0.0001, "", "0.0001"},
                      TTextCase{"FiveZerosExponent", 0.000012, "", "1.2E-5"},
                      TTextCase{"HundredThousandth", 0.00001, "", "1E-5"},
                      TTextCase{"NineSignificantDigits", 1.23456789012, "", "1.23456789"},
                      TTextCase{"NineDigitsWithFraction", 12345.6789012, "", "12345.6789"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(LabelText, UsesTheCurrentDecimalSeparator) {
  // DecimalSeparator is global, so it is saved before it is changed and put back by the
  // destructor, however the test is left. A comma left behind would change the texts that later
  // tests in the same process expect.
  struct TRestore {
    char Saved = DecimalSeparator;
    ~TRestore() { DecimalSeparator = Saved; }
  } Restore;
  DecimalSeparator = ',';
  EXPECT_EQ(GridLabelText(NormFloat(0.1 + 0.1 + 0.1, 10), "ms"), "0,3ms");
  EXPECT_EQ(GridLabelText(1.5e9, ""), "1,5E9");
}

// ========================================================= lines, axes

class GridPanel {
public:
  // Labels are off by default so that most pictures can be built from lines alone; a test that
  // wants text turns them on. Expected is prepared from the panel's bitmap before any grid is
  // drawn, and the tests then paint on it by hand.
  explicit GridPanel(TWindow W = CentredWindow) : P(247, 102, GridMargins, W) {
    P.Ind.FSetGridColor(GridInk);
    P.Ind.FSetLabels(false);
    ResetLike(Expected, P.Bitmap);
  }
  // Covers the whole panel. The first flag is the one the strip test passes as false, and with it
  // true the ticks left of the frame are included.
  void DrawFull() { P.Ind.DrawGrid(P.Ind.BoundsRect(), true, true); }

  TPanel P;
  TBitmap Expected;
};

// Every third pixel run along the line, counted from its first pixel.
bool DotOn(std::int32_t Index) { return Index % 6 < 3; }

struct TStyleCase {
  const char* Name;
  bool Slide;
  TPenStyle Style;
  // What the picture should show, which is not always what Style asks for: psDot with Slide on is
  // expected solid.
  bool Dotted;
};

class FullGridStyle : public ::testing::TestWithParam<TStyleCase> {};

TEST_P(FullGridStyle, LinesSkipTheAxisWhichIsDrawnInAxisColour) {
  const TStyleCase& C = GetParam();
  GridPanel G;
  G.P.Ind.FSetFullGrid(true);
  G.P.Ind.FSetSlide(C.Slide);
  G.P.Ind.FSetGridLineStyle(C.Style);
  G.DrawFull();
  TCanvas& E = G.Expected.Canvas();
  // These are the grid columns without 141, where world 0 lies. Rows 17 to 95 are the inside of
  // the graphic area, whose edges are 16 and 96. The dot pattern starts at the first pixel: 17 to
  // 19 are inked, 20 to 22 are not.
  for (std::int32_t X : {61, 101, 181, 221}) {
    for (std::int32_t Y = 17; Y <= 95; ++Y) {
      if (!C.Dotted || DotOn(Y - 17)) E.SetPixel(X, Y, GridInk);
    }
  }
  for (std::int32_t Y : {88, 72, 40, 24}) {  // drawn right to left
    // The direction matters for dotted lines because the pattern is counted from column 240: 240,
    // 239 and 238 are inked, then 237 to 235 are left out. Counting from 42 would put the dots on
    // other pixels.
    for (std::int32_t X = 240; X >= 42; --X) {
      if (!C.Dotted || DotOn(240 - X)) E.SetPixel(X, Y, GridInk);
    }
  }
  // The axes are painted after the grid lines so that they win where they cross. With solid lines,
  // pixel (61, 56) is first grid ink and must end in the axis colour.
  PaintColumn(G.Expected, 141, 17, 95, Axis);
  PaintRow(G.Expected, 56, 42, 240, Axis);
  EXPECT_TRUE(SameBitmap(G.P.Bitmap, G.Expected));
}

INSTANTIATE_TEST_SUITE_P(Grid, FullGridStyle,
                         ::testing::Values(TStyleCase{"SolidStyle", false, psSolid, false},
                                           TStyleCase{"DottedStyle", false, psDot, true},
                                           TStyleCase{"SlideMakesDottedSolid", true, psDot, false}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Ticks (no full grid), labels off: where world 0 lies decides which axes
// and which ticks across them are drawn.
struct TAxisCase {
  const char* Name;
  TWindow Window;
  // Where world 0 must land on the screen. The test asserts it before drawing, so an error in the
  // mapping shows up there and not as an unexplained difference in pixels.
  TPoint Origin;
  // An axis is expected only when world 0 falls strictly inside the graphic area. Column 42 counts
  // as inside and 41 does not, since 41 is the edge itself; the same holds for 240 against 241 and
  // for row 17 against 16.
  bool VAxis, HAxis;
  std::vector<std::int32_t> Columns;  // grid values along x
  std::vector<std::int32_t> Rows;     // grid values along y
};

class TicksAndAxes : public ::testing::TestWithParam<TAxisCase> {};

TEST_P(TicksAndAxes, LabelsOffDrawOnlyTicksAndTheAxesInside) {
  const TAxisCase& C = GetParam();
  GridPanel G(C.Window);
  ASSERT_EQ(G.P.Ind.WorldToScreen(DPoint(0, 0)), C.Origin);
  G.DrawFull();
  const TPoint O = C.Origin;
  for (std::int32_t X : C.Columns) {
    // Ticks for x values exist only across the horizontal axis, five pixels tall and centred on
    // it. With world 0 on the top or bottom edge that axis is gone, and the x values leave no mark
    // at all, unlike the y values, which keep their ticks beside the frame.
    if (C.HAxis) PaintColumn(G.Expected, X, O.Y - 2, O.Y + 2, Axis);
  }
  for (std::int32_t Y : C.Rows) {
    PaintRow(G.Expected, Y, 38, 39, Axis);  // 2-pixel tick left of the frame
    if (C.VAxis) PaintRow(G.Expected, Y, O.X - 2, O.X + 2, Axis);
  }
  if (C.VAxis) PaintColumn(G.Expected, O.X, 17, 95, Axis);
  if (C.HAxis) PaintRow(G.Expected, O.Y, 42, 240, Axis);
  EXPECT_TRUE(SameBitmap(G.P.Bitmap, G.Expected));
}

const std::vector<std::int32_t> CentredColumns{61, 101, 181, 221};
const std::vector<std::int32_t> CentredRows{88, 72, 40, 24};

// The half-unit and quarter-unit shifts move world 0 by exactly one pixel. With x from -0.5, zero
// lies at 41 + 0.5 * 2 = 42 and x = 20 at 41 + 20.5 * 2 = 82. With y up to 0.25, zero lies at 16 +
// 0.25 * 4 = 17 and y = -4 at 16 + 4.25 * 4 = 33. Each such case stands beside the one with zero
// on the edge, where the axis disappears.
INSTANTIATE_TEST_SUITE_P(
    Grid, TicksAndAxes,
    ::testing::Values(
        TAxisCase{"ZeroInside", CentredWindow, Point(141, 56), true, true, CentredColumns, CentredRows},
        TAxisCase{"ZeroOnLeftEdge", {0, 100, -10, 10}, Point(41, 56), false, true, {81, 121, 161, 201},
                  CentredRows},
        TAxisCase{"ZeroOnFirstColumnInside", {-0.5, 99.5, -10, 10}, Point(42, 56), true, true,
                  {82, 122, 162, 202}, CentredRows},
        TAxisCase{"ZeroOnRightEdge", {-100, 0, -10, 10}, Point(241, 56), false, true, {81, 121, 161, 201},
                  CentredRows},
        TAxisCase{"ZeroOnLastColumnInside", {-99.5, 0.5, -10, 10}, Point(240, 56), true, true,
                  {80, 120, 160, 200}, CentredRows},
        TAxisCase{"ZeroOnTopEdge", {-50, 50, -20, 0}, Point(141, 16), true, false, CentredColumns,
                  {80, 64, 48, 32}},
        TAxisCase{"ZeroOnBottomEdge", {-50, 50, 0, 20}, Point(141, 96), true, false, CentredColumns,
                  {80, 64, 48, 32}},
        TAxisCase{"ZeroOnFirstRowInside", {-50, 50, -19.75, 0.25}, Point(141, 17), true, true, CentredColumns,
                  {81, 65, 49, 33}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(GridStrip, WithoutFullWidthDrawsNoTicksLeftOfTheFrame) {
  GridPanel G;
  // Labels are on here to show that a strip gets just the labels of the grid values inside it:
  // "40" is the one text expected, and no y label appears.
  G.P.Ind.FSetLabels(true);
  // The strip a 50-pixel scroll uncovers at the right.
  G.P.Ind.DrawGrid(Rect(190, 0, 242, 102), false, true);
  // x = 40 is the only grid value inside: one tick across the horizontal
  // axis; the vertical axis lies left of the strip.
  PaintColumn(G.Expected, 221, 54, 58, Axis);
  // The axis runs from one pixel inside the strip's left edge, 190 + 1, to one inside its right
  // edge, 242 - 1. This is the same inset that gives 42 to 240 between the edges 41 and 241 of the
  // full picture.
  PaintRow(G.Expected, 56, 191, 241, Axis);
  TCanvas& E = G.Expected.Canvas();
  // The font has to be set before TextWidth and TextHeight are called, or the label would be
  // placed by the measures of another font. The clear brush keeps the text from filling its
  // background over the axis and tick pixels.
  E.Font().Assign(&G.P.Ind.GridFont());
  E.Brush().Style = bsClear;
  const std::string T = "40";
  E.TextRect(G.P.Ind.GraphicRect(), 221 - E.TextWidth(T) / 2, 56 - E.TextHeight(T) - 2, T);
  EXPECT_TRUE(SameBitmap(G.P.Bitmap, G.Expected));
}

TEST(GridCanvas, LeavesGridFontSolidAxisPenAndClearBrush) {
  GridPanel G;
  G.P.Ind.FSetLabels(true);
  G.P.Ind.FSetFullGrid(true);
  G.P.Ind.FSetGridLineStyle(psDot);
  G.P.Ind.GridFont().SetColor(RGB(9, 8, 7));
  TCanvas& C = G.P.Canvas();
  // Each pen, brush and font property checked below starts at a value unlike the expected one. If
  // drawing left one of them untouched, its check would fail instead of passing by chance.
  C.Pen() = TPen{clRed, psDash, 5, pmXor};
  C.Brush() = TBrush{clBlue, bsSolid};
  C.Font().SetName("DejaVu Serif");
  C.Font().SetSize(20);
  G.DrawFull();
  EXPECT_EQ(C.Pen().Color, Axis);
  EXPECT_EQ(C.Pen().Style, psSolid);
  EXPECT_EQ(C.Pen().Width, 1);
  EXPECT_EQ(C.Pen().Mode, pmCopy);
  EXPECT_EQ(C.Brush().Style, bsClear);
  EXPECT_EQ(C.Font().Name(), G.P.Ind.GridFont().Name());
  EXPECT_EQ(C.Font().Height(), G.P.Ind.GridFont().Height());
  EXPECT_EQ(C.Font().Color(), RGB(9, 8, 7));
}

// ============================================================== labels

enum class XLeft { RightAligned, Centred, ZeroRightAligned };
// GridTop and AboveAxis lie in the graphic area and are clipped to it. AboveFrame lies in the top
// margin, so the cases that use it clip to the whole indicator; clipped to the graphic area, those
// labels would vanish.
enum class XTop { GridTop, AboveAxis, AboveFrame };
// The two margin positions differ by the room the ticks need. With the frame at 41 and a gap of 5,
// text ends at column 35 and clears the ticks on 38 and 39. A gap of 2 would run into them, and it
// is used with a full grid, which draws no such ticks.
enum class YLeft { RightOfAxis, MarginGrid, MarginTicks, InsideLeft, LeftOfAxis };
enum class YTop { Centred, Below, Above };

// One row of the placement rules: the settings that choose the rule, then the values labelled
// along each axis, their clip area, their position and whether the label for 0 is left out.
struct TLabelCase {
  const char* Name;
  TDataOrientation Orientation;
  bool FullGrid, Slide;
  TWindow Window;
  std::vector<double> Xs;
  bool XInBounds;  // clipped to the indicator, else to the graphic area
  XLeft XL;
  XTop XT;
  bool XSkipZero;
  std::vector<double> Ys;
  bool YInBounds;
  YLeft YL;
  YTop YT;
  bool YSkipZero;
};

// The cast drops any fraction, so this serves whole grid values alone: -40 with "s" gives "-40s",
// but 0.4 would give "0".
std::string IntText(double V, const char* Units) { return std::to_string(static_cast<int>(V)) + Units; }

class LabelPlacement : public ::testing::TestWithParam<TLabelCase> {};

// The picture with labels equals the one without, plus each expected label
// written where the placement rules put it.
TEST_P(LabelPlacement, LabelsSitWhereTheRulesPutThem) {
  const TLabelCase& C = GetParam();
  GridPanel With(C.Window);
  GridPanel Without(C.Window);
  // Both panels get the same settings and differ later in labels alone, so any difference between
  // the pictures comes from the labels. The margins are set after the orientation, so the expected
  // positions rest on GridMargins whatever changing the orientation does to them.
  for (GridPanel* G : {&With, &Without}) {
    TIndicator& I = G->P.Ind;
    I.FSetOrientation(C.Orientation);
    I.FSetMARGIN_LEFT(GridMargins.Left);
    I.FSetMARGIN_TOP(GridMargins.Top);
    I.FSetFullGrid(C.FullGrid);
    I.FSetSlide(C.Slide);
    I.FSetUnitsX("s");
    I.FSetUnitsY("V");
  }
  With.P.Ind.FSetLabels(true);
  With.DrawFull();
  Without.DrawFull();

  TIndicator& I = Without.P.Ind;
  // The expected labels are written over the finished picture, with the font and brush its drawing
  // left on this canvas. Without.DrawFull() therefore has to come first.
  TCanvas& E = Without.P.Canvas();
  const TRect G = I.GraphicRect();
  const TPoint O = I.WorldToScreen(DPoint(0, 0));
  for (double X : C.Xs) {
    if (C.XSkipZero && X == 0) continue;
    const std::string T = IntText(X, "s");
    const std::int32_t TW = E.TextWidth(T), TH = E.TextHeight(T);
    const std::int32_t PX = I.WorldToScreen(DPoint(X, 0)).X;
    const bool Right = C.XL == XLeft::RightAligned || (C.XL == XLeft::ZeroRightAligned && X == 0);
    // A right-aligned label leaves one free column before its line: with a width of 12 and the
    // line on 141 it starts at 128 and ends at 139. Centred, the same label would start at 135.
    // ZeroRightAligned applies the first rule to 0 alone, which keeps that label off the vertical
    // axis.
    const std::int32_t Left = Right ? PX - TW - 1 : PX - TW / 2;
    const std::int32_t Top = C.XT == XTop::GridTop     ? G.Top + 2
                             : C.XT == XTop::AboveAxis ? O.Y - TH - 2
                                                       : G.Top - TH - 2;
    E.TextRect(C.XInBounds ? I.BoundsRect() : G, Left, Top, T);
  }
  for (double Y : C.Ys) {
    if (C.YSkipZero && Y == 0) continue;
    const std::string T = IntText(Y, "V");
    const std::int32_t TW = E.TextWidth(T), TH = E.TextHeight(T);
    const std::int32_t PY = I.WorldToScreen(DPoint(0, Y)).Y;
    std::int32_t Left = 0;
    switch (C.YL) {
      case YLeft::RightOfAxis: Left = O.X + 2; break;
      case YLeft::MarginGrid: Left = G.Left - TW - 2; break;
      case YLeft::MarginTicks: Left = G.Left - TW - 5; break;
      case YLeft::InsideLeft: Left = G.Left + 2; break;
      case YLeft::LeftOfAxis: Left = O.X - TW - 2; break;
    }
    // Centred puts the middle of the text on the line, Below starts the text on the line's own
    // row, and Above ends it two pixels higher.
    const std::int32_t Top = C.YT == YTop::Centred ? PY - TH / 2 : C.YT == YTop::Below ? PY : PY - TH - 2;
    E.TextRect(C.YInBounds ? I.BoundsRect() : G, Left, Top, T);
  }
  EXPECT_TRUE(SameBitmap(With.P.Bitmap, Without.P.Bitmap));
}

// The grid values inside the centred window: multiples of the step 20 between -50 and 50, and
// below them multiples of 4 between -10 and 10.
const std::vector<double> Xs{-40, -20, 0, 20, 40};
const std::vector<double> Ys{-8, -4, 0, 4, 8};
constexpr bool InBounds = true;
constexpr bool InGraphic = false;
constexpr TDataOrientation LTR = doLeftToRight;
constexpr TDataOrientation TTB = doTopToBottom;

// Where labels stand beside both axes, just one of the two zeros is written, so the texts do not
// meet at the origin: the x label left to right, the y label top to bottom. When world 0 lies on
// an edge, its axis is not drawn and the labels that would stand beside it move into the margin,
// with zero included for y. In the left-edge case the x labels start at 20, because 0 lies on the
// edge column itself.
INSTANTIATE_TEST_SUITE_P(
    Grid, LabelPlacement,
    ::testing::Values(
        TLabelCase{"LeftToRightFullGrid", LTR, true, false, CentredWindow, Xs, InGraphic, XLeft::ZeroRightAligned,
                   XTop::GridTop, false, Ys, InBounds, YLeft::MarginGrid, YTop::Centred, false},
        TLabelCase{"LeftToRightFullGridSlide", LTR, true, true, CentredWindow, Xs, InGraphic, XLeft::RightAligned,
                   XTop::GridTop, false, Ys, InBounds, YLeft::MarginGrid, YTop::Centred, false},
        TLabelCase{"LeftToRightBesideAxes", LTR, false, false, CentredWindow, Xs, InGraphic, XLeft::ZeroRightAligned,
                   XTop::AboveAxis, false, Ys, InGraphic, YLeft::RightOfAxis, YTop::Centred, true},
        TLabelCase{"LeftToRightSlide", LTR, false, true, CentredWindow, Xs, InGraphic, XLeft::RightAligned,
                   XTop::AboveAxis, false, Ys, InBounds, YLeft::MarginTicks, YTop::Centred, false},
        TLabelCase{"LeftToRightAxisOnLeftEdge", LTR, false, false, {0, 100, -10, 10}, {20, 40, 60, 80},
                   InGraphic, XLeft::ZeroRightAligned, XTop::AboveAxis, false, Ys, InBounds, YLeft::MarginTicks,
                   YTop::Centred, false},
        TLabelCase{"TopToBottomBesideAxis", TTB, false, false, CentredWindow, Xs, InGraphic, XLeft::Centred,
                   XTop::AboveAxis, true, Ys, InGraphic, YLeft::LeftOfAxis, YTop::Above, false},
        TLabelCase{"TopToBottomFullGridSlide", TTB, true, true, CentredWindow, Xs, InBounds, XLeft::Centred,
                   XTop::AboveFrame, false, Ys, InGraphic, YLeft::InsideLeft, YTop::Below, false},
        TLabelCase{"TopToBottomFullGrid", TTB, true, false, CentredWindow, Xs, InBounds, XLeft::Centred,
                   XTop::AboveFrame, false, Ys, InGraphic, YLeft::InsideLeft, YTop::Centred, false},
        TLabelCase{"TopToBottomSlide", TTB, false, true, CentredWindow, Xs, InBounds, XLeft::Centred, XTop::AboveFrame,
                   false, Ys, InGraphic, YLeft::LeftOfAxis, YTop::Below, false},
        TLabelCase{"TopToBottomAxisOnBottomEdge", TTB, false, false, {-50, 50, 0, 20}, Xs, InBounds,
                   XLeft::Centred, XTop::AboveFrame, false, {4, 8, 12, 16}, InGraphic, YLeft::LeftOfAxis,
                   YTop::Above, false}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// ==================================================== degenerate steps

TEST(GridSteps, StepBelowTheSpacingOfDoublesEndsAfterOneLine) {
  // At 1e17 neighbouring doubles are 16 apart and the grid step is 4.
  GridPanel G(TWindow{1e17, 1e17 + 16, -10, 10});
  // Adding 4 to 1e17 gives 1e17 again, so a loop that simply added the step until it passed the
  // right edge would never end. One line is expected, at the window's left edge on column 41,
  // while the y lines, whose values do advance, are all there.
  ASSERT_EQ(G.P.Ind.GridStepX(), 4.0);
  G.P.Ind.FSetFullGrid(true);
  G.DrawFull();
  PaintColumn(G.Expected, 41, 17, 95, GridInk);
  for (std::int32_t Y : CentredRows) PaintRow(G.Expected, Y, 42, 240, GridInk);
  PaintRow(G.Expected, 56, 42, 240, Axis);
  EXPECT_TRUE(SameBitmap(G.P.Bitmap, G.Expected));

  G.P.Ind.FSetLabels(true);
  G.DrawFull();
  // The picture with labels is not compared. Getting here shows that the label loops ended too,
  // and the pen colour shows that the drawing ran through to its usual final state.
  EXPECT_EQ(G.P.Canvas().Pen().Color, Axis);
}

TEST(GridSteps, LabelStepBelowTheRoundingEndsAtTheFirstLabel) {
  // Step 2e-11: every label value rounds to 0 at ten decimals.
  GridPanel With(TWindow{0, 1e-10, -10, 10});
  GridPanel Without(TWindow{0, 1e-10, -10, 10});
  // From 0, one step leads to 2e-11; scaled by 1e10 that is 0.2, which rounds back to 0. The label
  // value therefore does not advance although the line position does, and this is the condition
  // under test, so the step is asserted first.
  ASSERT_EQ(With.P.Ind.GridStepX(), 2e-11);
  With.P.Ind.FSetLabels(true);
  With.DrawFull();
  Without.DrawFull();
  // The lines advance as usual; the one label of x, "0" right-aligned left
  // of the origin's column, is clipped away; y labels sit in the margin.
  for (std::int32_t X : {81, 121, 161, 201}) EXPECT_EQ(Without.P.Bitmap.GetPixel(X, 54), Axis) << X;
  TIndicator& I = Without.P.Ind;
  TCanvas& E = Without.P.Canvas();
  for (double Y : Ys) {
    const std::string T = IntText(Y, "");
    // World 0 lies on the left edge, so there is no vertical axis to write beside. The y labels go
    // to the margin with the gap of 5 that clears the ticks.
    E.TextRect(I.BoundsRect(), I.GraphicRect().Left - E.TextWidth(T) - 5,
               I.WorldToScreen(DPoint(0, Y)).Y - E.TextHeight(T) / 2, T);
  }
  EXPECT_TRUE(SameBitmap(With.P.Bitmap, Without.P.Bitmap));
}

// ============================================================ time axis

// Off is the number grid whatever TimeStart says, and after being on and
// off again the panel draws what a panel never switched draws.
TEST(TimeAxisGrid, OffDrawsTheNumberGridPixelForPixel) {
  GridPanel Plain, Switched;
  for (GridPanel* G : {&Plain, &Switched}) {
    G->P.Ind.FSetFullGrid(true);
    G->P.Ind.FSetLabels(true);
    G->P.Ind.FSetUnitsX("s");
  }
  // TimeStart stays set after the time axis is switched off again, so this also shows that the
  // start has no effect on a number grid.
  Switched.P.Ind.FSetTimeStart(1700000000);
  Switched.P.Ind.FSetTimeAxis(taElapsed);
  Switched.P.Ind.FSetTimeAxis(taNone);
  ASSERT_EQ(Switched.P.Ind.GridStepX(), Plain.P.Ind.GridStepX());
  Plain.P.Ind.Draw();
  Switched.P.Ind.Draw();
  EXPECT_TRUE(SameBitmap(Switched.P.Bitmap, Plain.P.Bitmap));
}

// Window x 0 .. 100 over 200 pixels: the number grid steps by 20; a time
// axis allows one label per 100 pixels (three in all) and takes 60 s, on
// whole minutes of elapsed time, or of the clock from TimeStart.
struct TTimeGridCase {
  const char* Name;
  TTimeAxis Kind;
  // The clock time, in seconds, at x = 0. The number and elapsed cases get the same 30 as the
  // clock case, to show that it moves their lines by nothing.
  double Start;
  std::vector<std::int32_t> Columns;
};

class TimeAxisGridLines : public ::testing::TestWithParam<TTimeGridCase> {};

TEST_P(TimeAxisGridLines, FallOnWholeStepsOfTheClock) {
  const TTimeGridCase& C = GetParam();
  GridPanel G(TWindow{0, 100, -10, 10});
  G.P.Ind.FSetFullGrid(true);
  G.P.Ind.FSetTimeStart(C.Start);
  G.P.Ind.FSetTimeAxis(C.Kind);
  G.DrawFull();
  // Column 41 + 2x for x; row 50 crosses no horizontal line.
  std::vector<std::int32_t> Lines;
  // The scan leaves out the edge columns 41 and 241. It collects every grid-coloured column, so an
  // extra line fails the test just as a missing one does.
  for (std::int32_t X = 42; X < 241; ++X) {
    if (G.P.Bitmap.GetPixel(X, 50) == GridInk) Lines.push_back(X);
  }
  EXPECT_EQ(Lines, C.Columns);
}

// Elapsed time has one whole minute inside, x = 60 on column 41 + 120 = 161; x = 0 lies on the
// edge and is not scanned. With the clock starting at 30 s, whole minutes fall at x = 30 and x =
// 90, on columns 101 and 221.
INSTANTIATE_TEST_SUITE_P(
    Grid, TimeAxisGridLines,
    ::testing::Values(TTimeGridCase{"NumbersEveryTwenty", taNone, 30, {81, 121, 161, 201}},
                      TTimeGridCase{"ElapsedWholeMinutes", taElapsed, 30, {161}},
                      TTimeGridCase{"ClockWholeMinutes", taTimeOfDay, 30, {101, 221}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The labels along x read as time, centred on their lines at the top of a
// full grid, without UnitsX; y keeps its number labels.
TEST(TimeAxisGrid, LabelsReadAsTime) {
  GridPanel With(TWindow{0, 100, -10, 10});
  GridPanel Without(TWindow{0, 100, -10, 10});
  for (GridPanel* G : {&With, &Without}) {
    G->P.Ind.FSetFullGrid(true);
    // Set on purpose although no expected text contains it: if the unit were added to time labels,
    // the pictures would differ.
    G->P.Ind.FSetUnitsX("s");
    G->P.Ind.FSetTimeStart(30);
    G->P.Ind.FSetTimeAxis(taTimeOfDay);
  }
  With.P.Ind.FSetLabels(true);
  With.DrawFull();
  Without.DrawFull();
  TIndicator& I = Without.P.Ind;
  TCanvas& E = Without.P.Canvas();
  E.Font().Assign(&I.GridFont());
  // The clock reads 30 s at x = 0, so x = 30 is second 60 and reads "00:01:00", and x = 90 is
  // second 120 and reads "00:02:00".
  for (const auto& [X, T] : {std::pair<double, std::string>{30, "00:01:00"}, {90, "00:02:00"}}) {
    E.TextRect(I.GraphicRect(), I.WorldToScreen(DPoint(X, 0)).X - E.TextWidth(T) / 2, I.GraphicRect().Top + 2, T);
  }
  for (const double Y : {-8.0, -4.0, 0.0, 4.0, 8.0}) {
    const std::string T = IntText(Y, "");
    E.TextRect(I.BoundsRect(), I.GraphicRect().Left - E.TextWidth(T) - 2,
               I.WorldToScreen(DPoint(0, Y)).Y - E.TextHeight(T) / 2, T);
  }
  EXPECT_TRUE(SameBitmap(With.P.Bitmap, Without.P.Bitmap));
}

// ========================================================= edge labels

TEST(EdgeLabels, CentredStartMovesInwardOnlyAsFarAsAnEndIsCrossed) {
  struct TCase {
    std::int64_t At, Size, Low, High, Start;
  };
  // The label at 95 would span 85 to 105 and moves back by 5 to start at 80; the one at 90 ends
  // exactly on 100 and stays put. A label of 120 in a space of 100 cannot fit, and then the low
  // edge wins, so its beginning remains visible. The last row repeats the move with negative
  // coordinates: -12 to -2 becomes -20 to -10.
  for (const TCase& C : {TCase{50, 20, 0, 100, 40}, TCase{95, 20, 0, 100, 80}, TCase{90, 20, 0, 100, 80},
                         TCase{3, 20, 0, 100, 0}, TCase{50, 120, 0, 100, 0}, TCase{-7, 10, -20, -10, -20}}) {
    EXPECT_EQ(CentredLabelStart(C.At, C.Size, C.Low, C.High), C.Start) << C.At << " " << C.Size;
  }
}

// A label centred on its line that would run past an edge of its clip is
// moved inward until it meets that edge, for time and number labels alike
// and along either axis; the others stay centred. Full grid; left to
// right: x labels at the top of the graphic area, y labels in the margin;
// top to bottom: x labels above the frame, y labels inside the graphic area.
enum class EdgeAt { Centred, FromLow, ToHigh };

struct TEdgeLabel {
  double Value;
  const char* Text;
  // Which edge, if any, the centred label would cross. Text width depends on the font, so the test
  // checks this claim against the measured size instead of relying on it.
  EdgeAt Where;
};

struct TEdgeCase {
  const char* Name;
  TDataOrientation Orientation;
  TTimeAxis Kind;
  TWindow Window;
  std::vector<TEdgeLabel> Xs, Ys;
};

class EdgeLabelCases : public ::testing::TestWithParam<TEdgeCase> {};

TEST_P(EdgeLabelCases, LabelsEndInsideTheirClip) {
  const TEdgeCase& C = GetParam();
  GridPanel With(C.Window);
  GridPanel Without(C.Window);
  for (GridPanel* G : {&With, &Without}) {
    G->P.Ind.FSetOrientation(C.Orientation);
    G->P.Ind.FSetFullGrid(true);
    G->P.Ind.FSetTimeAxis(C.Kind);
  }
  With.P.Ind.FSetLabels(true);
  With.DrawFull();
  Without.DrawFull();
  TIndicator& I = Without.P.Ind;
  TCanvas& E = Without.P.Canvas();
  E.Font().Assign(&I.GridFont());
  const TRect G = I.GraphicRect();
  const TRect B = I.BoundsRect();
  const bool LeftToRight = C.Orientation == doLeftToRight;
  // Start of a label Size long centred on At, by where the case puts it.
  auto Start = [](const TEdgeLabel& L, std::int32_t At, std::int32_t Size, std::int32_t Low, std::int32_t High) {
    // High is the first pixel past the clip, so a label whose end equals High still fits and
    // counts as centred.
    const std::int32_t Centred = At - Size / 2;
    // The case is the one it names: centred, the label would cross the edge.
    EXPECT_EQ(L.Where == EdgeAt::FromLow, Centred < Low) << L.Text;
    EXPECT_EQ(L.Where == EdgeAt::ToHigh, Centred + Size > High) << L.Text;
    // The first match decides, but the two checks above already demand that exactly the named edge
    // is crossed. A font with narrower digits would thus fail them, rather than let an edge case
    // silently become a centred one.
    return L.Where == EdgeAt::FromLow ? Low : L.Where == EdgeAt::ToHigh ? High - Size : Centred;
  };
  for (const TEdgeLabel& L : C.Xs) {
    const std::int32_t TW = E.TextWidth(L.Text), TH = E.TextHeight(L.Text);
    // The clip areas swap with the orientation. Left to right, x labels are held in the graphic
    // area and y labels in the whole indicator; top to bottom it is the other way round, which is
    // why the y loop below chooses in reverse.
    const TRect& Clip = LeftToRight ? G : B;
    const std::int32_t Left = Start(L, I.WorldToScreen(DPoint(L.Value, 0)).X, TW, Clip.Left, Clip.Right);
    E.TextRect(Clip, Left, LeftToRight ? G.Top + 2 : G.Top - TH - 2, L.Text);
  }
  for (const TEdgeLabel& L : C.Ys) {
    const std::int32_t TW = E.TextWidth(L.Text), TH = E.TextHeight(L.Text);
    const TRect& Clip = LeftToRight ? B : G;
    const std::int32_t Top = Start(L, I.WorldToScreen(DPoint(0, L.Value)).Y, TH, Clip.Top, Clip.Bottom);
    E.TextRect(Clip, LeftToRight ? G.Left - TW - 2 : G.Left + 2, Top, L.Text);
  }
  EXPECT_TRUE(SameBitmap(With.P.Bitmap, Without.P.Bitmap));
}

// The y labels of a left-to-right panel over y -10 .. 10, all centred.
const std::vector<TEdgeLabel> MarginYs{{-8, "-8", EdgeAt::Centred},
                                       {-4, "-4", EdgeAt::Centred},
                                       {0, "0", EdgeAt::Centred},
                                       {4, "4", EdgeAt::Centred},
                                       {8, "8", EdgeAt::Centred}};

// Each window ends, or starts, just past a grid value, so that one label has too little room. With
// x from 0 to 10.2 over 200 pixels, x = 10 lies about 196 pixels in, some 4 from the right edge,
// and half of "+0:10" is wider than that. With y up to 8.5 over 80 pixels, y = 8 lies about 2
// pixels below the top. In the windows that start at 0, x = 0 is on the edge and gets no label.
INSTANTIATE_TEST_SUITE_P(
    Grid, EdgeLabelCases,
    ::testing::Values(
        TEdgeCase{"ElapsedLast",
                  LTR,
                  taElapsed,
                  {0, 10.2, -10, 10},
                  {{5, "+0:05", EdgeAt::Centred}, {10, "+0:10", EdgeAt::ToHigh}},
                  MarginYs},
        TEdgeCase{"ClockLast",
                  LTR,
                  taTimeOfDay,
                  {0, 62, -10, 10},
                  {{30, "00:00:30", EdgeAt::Centred}, {60, "00:01:00", EdgeAt::ToHigh}},
                  MarginYs},
        TEdgeCase{"NumberLast",
                  LTR,
                  taNone,
                  {0, 1.62, -10, 10},
                  {{0.4, "0.4", EdgeAt::Centred},
                   {0.8, "0.8", EdgeAt::Centred},
                   {1.2, "1.2", EdgeAt::Centred},
                   {1.6, "1.6", EdgeAt::ToHigh}},
                  MarginYs},
        TEdgeCase{"NumberFirst",
                  LTR,
                  taNone,
                  {0.38, 2, -10, 10},
                  {{0.4, "0.4", EdgeAt::FromLow},
                   {0.8, "0.8", EdgeAt::Centred},
                   {1.2, "1.2", EdgeAt::Centred},
                   {1.6, "1.6", EdgeAt::Centred}},
                  MarginYs},
        TEdgeCase{"TopRowOfATopToBottomGrid",
                  TTB,
                  taNone,
                  {-50, 50, -10, 8.5},
                  {{-40, "-40", EdgeAt::Centred},
                   {-20, "-20", EdgeAt::Centred},
                   {0, "0", EdgeAt::Centred},
                   {20, "20", EdgeAt::Centred},
                   {40, "40", EdgeAt::Centred}},
                  {{-8, "-8", EdgeAt::Centred},
                   {-4, "-4", EdgeAt::Centred},
                   {0, "0", EdgeAt::Centred},
                   {4, "4", EdgeAt::Centred},
                   {8, "8", EdgeAt::FromLow}}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
