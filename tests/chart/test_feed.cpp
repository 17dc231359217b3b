// The live feed: storing, sliding and jumping in both orientations,
// autoscale, the first point, lines and points, SlideWorld/SlideScreen
// arithmetic and pixels, marks, non-finite input, oversized scrolls, and a
// differential test of a fed, scrolled chart against a full redraw.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "chart/IndicatorTestAccess.hpp"
#include "TestUtil.hpp"
#include "chart/Scope.hpp"

using namespace quorvadel;

namespace {

// ------------------------------------------------------------- images

using TImage = std::vector<std::uint32_t>;

TImage Snap(const TBitmap& B) {
  return TImage(B.Bits(), B.Bits() + static_cast<std::size_t>(B.Width()) * B.Height());
}

std::string Hex(std::uint32_t V) {
  std::ostringstream S;
  S << "0x" << std::hex << V;
  return S.str();
}

// Compares the pixels of R (right and bottom exclusive); reports the size
// and the first differing pixel only.
testing::AssertionResult SameIn(const TImage& Got, const TImage& Want, std::int32_t Width,
                                const TRect& R) {
  const auto Height = static_cast<std::int32_t>(Got.size() / static_cast<std::size_t>(Width));
  if (Got.size() != Want.size()) return testing::AssertionFailure() << "sizes differ";
  for (std::int32_t Y = R.Top; Y < R.Bottom; ++Y) {
    for (std::int32_t X = R.Left; X < R.Right; ++X) {
      const std::size_t I = static_cast<std::size_t>(Y) * Width + X;
      if (Got[I] != Want[I])
        return testing::AssertionFailure() << Width << "x" << Height << ", first difference at (" << X
                                           << ", " << Y << "): got " << Hex(Got[I]) << ", expected "
                                           << Hex(Want[I]);
    }
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult Same(const TImage& Got, const TImage& Want, std::int32_t Width) {
  const auto Height = static_cast<std::int32_t>(Got.size() / static_cast<std::size_t>(Width));
  return SameIn(Got, Want, Width, Rect(0, 0, Width, Height));
}

// Draws a 1-pixel line on a copy of Image, as the canvas would.
TImage WithLine(const TImage& Image, std::int32_t Width, std::int32_t Height, TPoint From, TPoint To,
                TColor Color) {
  TBitmap B(Width, Height);
  std::copy(Image.begin(), Image.end(), B.Bits());
  B.Canvas().Pen().Color = Color;
  B.Canvas().Pen().Width = 1;
  B.Canvas().MoveTo(From.X, From.Y);
  B.Canvas().LineTo(To.X, To.Y);
  return Snap(B);
}

int CountColor(const TImage& Image, std::int32_t Width, const TRect& R, TColor Color) {
  const std::uint32_t P = ColorToPixel(Color);
  int N = 0;
  for (std::int32_t Y = R.Top; Y < R.Bottom; ++Y) {
    for (std::int32_t X = R.Left; X < R.Right; ++X) N += Image[static_cast<std::size_t>(Y) * Width + X] == P;
  }
  return N;
}

const char* Name(TDataOrientation O) { return O == doLeftToRight ? "LeftToRight" : "TopToBottom"; }

// ------------------------------------------------------------ fixture

// A 122 x 72 scope with margins of 10: graphic area 101 x 51 pixels from
// (11, 11) to (111, 61) inclusive, frame one pixel outside. Window x 0..10,
// y 0..5, ten pixels per unit both ways. No labels, no full grid, and world
// zero on the left and bottom edges, so the grid draws nothing inside.
constexpr std::int32_t BW = 122, BH = 72;
constexpr std::int32_t GL = 11, GT = 11, GR = 111, GB = 61;
constexpr std::int32_t Columns = GR - GL + 1, Rows = GB - GT + 1;
const TRect Area = Rect(GL, GT, GR + 1, GB + 1);
constexpr TColor Trace = clLime;
constexpr TColor Back = clBlack;

class FeedTest : public testing::Test {
protected:
  void Setup(TDataOrientation O) {
    FO = O;
    S.SetBounds(BW, BH);
    I.FSetOrientation(O);
    I.FSetMARGIN_LEFT(10);
    I.FSetMARGIN_RIGHT(10);
    I.FSetMARGIN_TOP(10);
    I.FSetMARGIN_BOTTOM(10);
    I.FSetLabels(false);
    I.FSetBackground(Back);
    I.FSetGraphicColor(Trace);
    S.FSetBackground(clGray);
    I.FSetSlide(true);
    I.SetStoreData(true);
    I.SetWorldWidth(DPoint(0, 10));
    I.SetWorldHeight(DPoint(0, 5));
    S.Draw();
  }
  // A point by its coordinate along the data axis and along the value axis.
  TDPoint At(double Data, double Value) const {
    return FO == doLeftToRight ? DPoint(Data, Value) : DPoint(Value, Data);
  }
  double Origin() const { return FO == doLeftToRight ? I.OriginX() : I.OriginY(); }
  void SetDataWindow(double Lo, double Hi) {
    if (FO == doLeftToRight) {
      I.SetWorldWidth(DPoint(Lo, Hi));
    } else {
      I.SetWorldHeight(DPoint(Lo, Hi));
    }
  }
  void Mark(std::int32_t X, std::int32_t Y, TColor C) { S.Bitmap().Canvas().SetPixel(X, Y, C); }
  // Distinct pixels near every edge of the graphic area and on the frame.
  void PutMarkers() {
    Mark(GL, GT, clYellow);
    Mark(GL + 6, GT + 3, clFuchsia);
    Mark(GR, GB, clAqua);
    Mark(GR - 6, GT + 20, clYellow);
    Mark(GL + 50, GB, clFuchsia);
    Mark(GR, GT, clAqua);
    Mark(GL + 30, GT + 7, clYellow);
  }
  TImage Now() { return Snap(S.Bitmap()); }

  TOffscreenScope S;
  TIndicator& I = S.Indicator();
  TDataOrientation FO = doLeftToRight;
};

// The picture after scrolling Before by W pixels: the graphic area's content
// moved, the uncovered strip in the background colour, the rest unchanged.
TImage Scrolled(const TImage& Before, TDataOrientation O, std::int32_t W) {
  TImage E = Before;
  const std::uint32_t Bg = ColorToPixel(Back);
  for (std::int32_t Y = GT; Y <= GB; ++Y) {
    for (std::int32_t X = GL; X <= GR; ++X) {
      std::uint32_t& P = E[static_cast<std::size_t>(Y) * BW + X];
      if (O == doLeftToRight) {
        P = X + W <= GR ? Before[static_cast<std::size_t>(Y) * BW + X + W] : Bg;
      } else {
        P = Y - W >= GT ? Before[static_cast<std::size_t>(Y - W) * BW + X] : Bg;
      }
    }
  }
  return E;
}

class FeedByOrientation : public FeedTest, public testing::WithParamInterface<TDataOrientation> {};

std::string OrientationName(const testing::TestParamInfo<TDataOrientation>& Info) {
  return Name(Info.param);
}

const auto BothOrientations = testing::Values(doLeftToRight, doTopToBottom);

// ------------------------------------------------------- first point

class FirstPoint : public FeedTest, public testing::WithParamInterface<TDrawType> {};

TEST_P(FirstPoint, IsStoredButNotDrawnTheSecondIs) {
  Setup(doLeftToRight);
  I.FSetDrawType(GetParam());
  I.FSetGraphicWidth(3);
  const TImage Before = Now();
  I.AddPoint(DPoint(5, 2.5));
  EXPECT_TRUE(Same(Now(), Before, BW));
  EXPECT_FALSE(TIndicatorTestAccess::FirstPoint(I));
  EXPECT_EQ(I.LastPoint(), DPoint(5, 2.5));
  ASSERT_EQ(I.Data().Count(), 1);
  EXPECT_EQ(I.Data().GetVertex(0)[0], 5);
  EXPECT_EQ(I.Data().GetVertex(0)[1], 2.5);

  I.AddPoint(DPoint(6, 1.5));
  // Lines start on the previous point; a point is its own pixel.
  const TPoint P = I.WorldToScreen(GetParam() == dtLines ? DPoint(5, 2.5) : DPoint(6, 1.5));
  EXPECT_EQ(S.Bitmap().GetPixel(P.X, P.Y), Trace);
  EXPECT_EQ(I.Data().Count(), 2);
}

INSTANTIATE_TEST_SUITE_P(Feed, FirstPoint, testing::Values(dtLines, dtPoints),
                         [](const auto& Info) { return Info.param == dtLines ? "Lines" : "Points"; });

// The first point fed past the leading edge brings the window to itself
// whatever its time stamp (Unix seconds are the common one), sliding or
// jumping, point by point or in a batch; the points after it follow.
struct TFirstEdgeCase {
  const char* Name;
  TDataOrientation O;
  bool Slide;
  bool Batch;
  double T0;
};

void PrintTo(const TFirstEdgeCase& C, std::ostream* OS) { *OS << C.Name; }

class FirstAtTheEdge : public FeedTest, public testing::WithParamInterface<TFirstEdgeCase> {};

TEST_P(FirstAtTheEdge, BringsTheWindowToIt) {
  const TFirstEdgeCase& C = GetParam();
  Setup(C.O);
  I.FSetSlide(C.Slide);
  const bool Across = C.O == doLeftToRight;
  SetDataWindow(C.T0 - (Across ? 10 : 5), C.T0);
  const double Value = Across ? 2.5 : 5;
  std::vector<TDPoint> Points;
  for (int K = 1; K <= 100; ++K) Points.push_back(At(C.T0 + 0.01 * K, Value));
  auto Lo = [&] { return Across ? I.ShownLeft() : I.ShownBottom(); };
  auto Hi = [&] { return Across ? I.ShownRight() : I.ShownTop(); };
  if (C.Batch) {
    I.AddPoints(Points);
  } else {
    I.AddPoint(Points[0]);
    EXPECT_LE(Lo(), C.T0 + 0.01);
    EXPECT_GE(Hi(), C.T0 + 0.01);
    for (const TDPoint& P : std::span(Points).subspan(1)) I.AddPoint(P);
  }
  const double Last = C.T0 + 1;
  EXPECT_LE(Lo(), C.T0 + 0.01);
  EXPECT_GE(Hi(), Last);
  EXPECT_LT(Hi() - Lo(), Across ? 10.5 : 5.5);
  EXPECT_TRUE(I.FollowsLiveEdge());
  // A point past the edge brings the window to itself: about a unit of
  // trace, ten pixels a unit.
  EXPECT_GE(CountColor(Now(), BW, Area, Trace), 9);
}

INSTANTIATE_TEST_SUITE_P(
    Feed, FirstAtTheEdge,
    testing::Values(TFirstEdgeCase{"ZeroSliding", doLeftToRight, true, false, 0},
                    TFirstEdgeCase{"ThousandSliding", doLeftToRight, true, false, 1000},
                    TFirstEdgeCase{"UnixTimeSliding", doLeftToRight, true, false, 1.7e9},
                    TFirstEdgeCase{"UnixTimeSlidingBatch", doLeftToRight, true, true, 1.7e9},
                    TFirstEdgeCase{"UnixTimeJumping", doLeftToRight, false, false, 1.7e9},
                    TFirstEdgeCase{"UnixTimeJumpingBatch", doLeftToRight, false, true, 1.7e9},
                    TFirstEdgeCase{"TopThousandSliding", doTopToBottom, true, false, 1000},
                    TFirstEdgeCase{"TopUnixTimeSlidingBatch", doTopToBottom, true, true, 1.7e9},
                    TFirstEdgeCase{"TopUnixTimeJumping", doTopToBottom, false, false, 1.7e9}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// At the top of the double range the window stops where its far edge is
// still finite, for a first point and for one with a predecessor.
TEST_P(FeedByOrientation, WindowEdgesStayFiniteAtTheTopOfTheRange) {
  Setup(GetParam());
  const bool Across = GetParam() == doLeftToRight;
  SetDataWindow(1e308, 1.5e308);
  const double Value = Across ? 2.5 : 5;
  auto Check = [&](double Data) {
    const double Lo = Across ? I.ShownLeft() : I.ShownBottom();
    const double Hi = Across ? I.ShownRight() : I.ShownTop();
    EXPECT_TRUE(std::isfinite(Lo) && std::isfinite(Hi)) << Lo << " .. " << Hi << " after " << Data;
    EXPECT_LE(Lo, Data);
    EXPECT_GE(Hi, Data);
  };
  for (const double Data : {1.6e308, 1.7e308, std::numeric_limits<double>::max()}) {
    I.AddPoint(At(Data, Value));
    Check(Data);
  }
  I.FSetSlide(false);
  SetDataWindow(1e308, 1.5e308);
  I.AddPoint(At(1.4e308, Value));
  I.AddPoint(At(1.79e308, Value));
  Check(1.79e308);
}

TEST_F(FeedTest, WithoutStoreDataNothingIsKept) {
  Setup(doLeftToRight);
  I.SetStoreData(false);
  I.AddPoint(DPoint(1, 1));
  I.AddPoint(DPoint(2, 1));
  EXPECT_EQ(I.Data().Count(), 0);
  EXPECT_EQ(I.LastPoint(), DPoint(2, 1));
}

// ------------------------------------------------- leading edge rules

struct TEdgeCase {
  const char* Name;
  TDataOrientation O;
  double Prev;            // data coordinate of the previous point
  double Lo, Hi;          // data-axis window set after feeding it
  double New;             // data coordinate of the new point
  double ExpectedOrigin;  // FOriginX or FOriginY afterwards
};

void PrintTo(const TEdgeCase& C, std::ostream* OS) { *OS << C.Name; }

class EdgeRule : public FeedTest, public testing::WithParamInterface<TEdgeCase> {};

TEST_P(EdgeRule, MovesTheWindowOnlyWhenDue) {
  const TEdgeCase& C = GetParam();
  Setup(C.O);
  const double Value = C.O == doLeftToRight ? 2.5 : 5;
  I.AddPoint(At(C.Prev, Value));
  SetDataWindow(C.Lo, C.Hi);
  I.AddPoint(At(C.New, Value));
  EXPECT_DOUBLE_EQ(Origin(), C.ExpectedOrigin);
  // Sliding leaves the published edges at their last synchronised values.
  if (C.O == doLeftToRight) {
    EXPECT_EQ(I.WorldLeft(), C.Lo);
  } else {
    EXPECT_EQ(I.WorldTop(), C.Hi);
  }
}

// Ten pixels per unit along the data axis in every case.
INSTANTIATE_TEST_SUITE_P(
    Feed, EdgeRule,
    testing::Values(
        // 0.25 units = 2.5 px beyond: 0.5 * 10 + 1 = 6 px, origin + 0.6.
        TEdgeCase{"SlidesSixPixels", doLeftToRight, 9.75, 0, 10, 10.25, 0.6},
        TEdgeCase{"PointOnTheEdgeScrolls", doLeftToRight, 9.75, 0, 10, 10, 0.3},
        TEdgeCase{"PointInsideStays", doLeftToRight, 9.75, 0, 10, 9.875, 0},
        TEdgeCase{"PreviousFivePixelsOutStays", doLeftToRight, 9, -1.5, 8.5, 9.25, -1.5},
        TEdgeCase{"PreviousUnderFivePixelsOutSlides", doLeftToRight, 9, -1.375, 8.625, 9.25,
                  -1.375 + 0.3},
        TEdgeCase{"TopSlidesSixPixels", doTopToBottom, 4.75, 0, 5, 5.25, 5.6},
        TEdgeCase{"TopPointOnTheEdgeScrolls", doTopToBottom, 4.75, 0, 5, 5, 5.3},
        TEdgeCase{"TopPreviousOnTheEdgeStays", doTopToBottom, 4, -1, 4, 4.25, 4},
        TEdgeCase{"TopPreviousJustBelowSlides", doTopToBottom, 4, -0.875, 4.125, 4.25, 4.425},
        // No five-pixel allowance in this orientation.
        TEdgeCase{"TopPreviousAboveStays", doTopToBottom, 4, -1.125, 3.875, 4.25, 3.875}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// A slide moves the picture, fills the strip and draws the new segment.
TEST_P(FeedByOrientation, SlideScrollsThePictureAndDrawsTheSegment) {
  Setup(GetParam());
  const double Value = GetParam() == doLeftToRight ? 2.5 : 5;
  const TDPoint Prev = At(9.75 - 5 * (GetParam() == doTopToBottom), Value);
  const TDPoint New = At(10.25 - 5 * (GetParam() == doTopToBottom), Value);
  I.AddPoint(Prev);
  PutMarkers();
  const TImage Before = Now();
  I.AddPoint(New);
  const TImage Expected =
      WithLine(Scrolled(Before, GetParam(), 6), BW, BH, I.WorldToScreen(Prev), I.WorldToScreen(New), Trace);
  EXPECT_TRUE(Same(Now(), Expected, BW));
  EXPECT_GE(CountColor(Now(), BW, Area, Trace), 4);
}

INSTANTIATE_TEST_SUITE_P(Feed, FeedByOrientation, BothOrientations, OrientationName);

// ------------------------------------------------------------- jump

TEST_P(FeedByOrientation, JumpStartsANewPageAtThePreviousPoint) {
  Setup(GetParam());
  I.FSetSlide(false);
  const double Value = GetParam() == doLeftToRight ? 1 : 5;
  const double Shift = GetParam() == doLeftToRight ? 0 : -5;  // data window 0..10 or 0..5
  I.AddPoint(At(4 + Shift, Value));
  I.AddPoint(At(9.5 + Shift, Value + 1));
  I.AddPoint(At(10.5 + Shift, Value + 2));
  if (GetParam() == doLeftToRight) {
    EXPECT_DOUBLE_EQ(I.OriginX(), 9.5);  // the previous point lands on the left edge
    EXPECT_EQ(I.WorldLeft(), 0);
    EXPECT_EQ(I.WorldRight(), 10);
  } else {
    EXPECT_DOUBLE_EQ(I.OriginY(), 4.5 + 5);  // the previous point lands on the bottom edge
    EXPECT_EQ(I.WorldTop(), 5);
    EXPECT_EQ(I.WorldBottom(), 0);
  }
  // The page is a full repaint of the new window, the new segment in it.
  const TImage Fed = Now();
  EXPECT_GT(CountColor(Fed, BW, Area, Trace), 0);
  S.Draw();
  EXPECT_TRUE(Same(Fed, Now(), BW));
}

// ---------------------------------------------------------- autoscale

TEST_P(FeedByOrientation, AutoScaleWidensToTheExactValueAndNeverNarrows) {
  Setup(GetParam());
  I.FSetAutoScale(true);
  const bool LTR = GetParam() == doLeftToRight;
  auto High = [&] { return LTR ? I.WorldTop() : I.WorldRight(); };
  auto Low = [&] { return LTR ? I.WorldBottom() : I.WorldLeft(); };
  const double H0 = High(), L0 = Low();

  int Draws = S.DrawCount();
  I.AddPoint(At(1, H0 + 2.25));
  EXPECT_EQ(High(), H0 + 2.25);
  EXPECT_EQ(Low(), L0);
  EXPECT_EQ(S.DrawCount(), Draws + 1);  // the edge setter's redraw
  EXPECT_DOUBLE_EQ(LTR ? I.OriginY() : I.OriginX() + I.WorldWidth(), H0 + 2.25);

  Draws = S.DrawCount();
  I.AddPoint(At(1.5, H0 + 2.25));  // on the new edge: nothing
  I.AddPoint(At(2, H0 + 1));       // inside: nothing
  EXPECT_EQ(High(), H0 + 2.25);
  EXPECT_EQ(Low(), L0);
  EXPECT_EQ(S.DrawCount(), Draws);

  I.AddPoint(At(2.5, L0 - 3));
  EXPECT_EQ(Low(), L0 - 3);
  EXPECT_EQ(High(), H0 + 2.25);
}

// Values alternating near the top of the double range: the widening
// saturates at the largest finite extent and then stays, instead of
// flipping the window (and redrawing) on every point.
TEST_P(FeedByOrientation, AutoScaleSaturatesAtTheTopOfTheRange) {
  Setup(GetParam());
  I.FSetAutoScale(true);
  const bool LTR = GetParam() == doLeftToRight;
  auto High = [&] { return LTR ? I.WorldTop() : I.WorldRight(); };
  auto Low = [&] { return LTR ? I.WorldBottom() : I.WorldLeft(); };
  for (const double Big : {1e300, 1e308}) {
    Setup(GetParam());
    I.FSetAutoScale(true);
    const int Draws = S.DrawCount();
    for (int K = 0; K < 5000; ++K) I.AddPoint(At(K * 1e-3, K % 2 == 0 ? Big : -Big));
    EXPECT_LE(S.DrawCount() - Draws, 2) << Big;
    EXPECT_TRUE(std::isfinite(High() - Low())) << Big;
    EXPECT_GE(High() - Low(), std::min(2 * Big, std::numeric_limits<double>::max())) << Big;
    const double Extent = LTR ? I.WorldHeight() : I.WorldWidth();
    EXPECT_EQ(Extent, High() - Low()) << Big;
  }
  // The edge setters saturate alike.
  Setup(GetParam());
  if (LTR) {
    I.FSetWorldBottom(-1e308);
    I.FSetWorldTop(1e308);
  } else {
    I.FSetWorldLeft(-1e308);
    I.FSetWorldRight(1e308);
  }
  EXPECT_EQ(Low(), -1e308);
  EXPECT_EQ(High(), -1e308 + std::numeric_limits<double>::max());
}

TEST_F(FeedTest, AutoScaleOffLeavesTheRange) {
  Setup(doLeftToRight);
  I.AddPoint(DPoint(1, 100));
  I.AddPoint(DPoint(2, -100));
  EXPECT_EQ(I.WorldTop(), 5);
  EXPECT_EQ(I.WorldBottom(), 0);
}

// ------------------------------------------------------- points mode

TEST_F(FeedTest, PointsAreOnePixelWhateverTheWidth) {
  Setup(doLeftToRight);
  I.FSetDrawType(dtPoints);
  I.FSetGraphicWidth(5);
  I.AddPoint(DPoint(2, 1));
  S.Bitmap().Canvas().Pen().Color = clWhite;
  const TImage Before = Now();
  I.AddPoint(DPoint(3, 2));
  const TPoint P = I.WorldToScreen(DPoint(3, 2));
  TImage Expected = Before;
  Expected[static_cast<std::size_t>(P.Y) * BW + P.X] = ColorToPixel(Trace);
  EXPECT_TRUE(Same(Now(), Expected, BW));
  EXPECT_EQ(S.Bitmap().Canvas().Pen().Color, Trace);
}

// ------------------------------------------------ SlideWorld arithmetic

struct TSlideWorldCase {
  const char* Name;
  TDataOrientation O;
  double Distance;
  double ExpectedShift;  // of the data-axis origin
};

void PrintTo(const TSlideWorldCase& C, std::ostream* OS) { *OS << C.Name; }

class SlideWorldCase : public FeedTest, public testing::WithParamInterface<TSlideWorldCase> {};

// Ten pixels per unit along x, twenty along y.
TEST_P(SlideWorldCase, TruncatesTowardZeroPlusOne) {
  const TSlideWorldCase& C = GetParam();
  Setup(C.O);
  I.SetWorldHeight(DPoint(0, 2.5));
  const double Before = Origin();
  I.SlideWorld(C.Distance);
  EXPECT_DOUBLE_EQ(Origin(), Before + C.ExpectedShift);
}

constexpr double Inf = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Feed, SlideWorldCase,
    testing::Values(TSlideWorldCase{"ZeroScrollsOnePixel", doLeftToRight, 0, 0.1},
                    TSlideWorldCase{"MinusPointNinePixelScrollsOne", doLeftToRight, -0.09, 0.1},
                    TSlideWorldCase{"MinusOnePixelDoesNothing", doLeftToRight, -0.1, 0},
                    TSlideWorldCase{"TwoAndAHalfPixelsScrollThree", doLeftToRight, 0.25, 0.3},
                    TSlideWorldCase{"TopUsesTheYScale", doTopToBottom, 0.1, 0.15},
                    TSlideWorldCase{"TopZeroScrollsOnePixel", doTopToBottom, 0, 0.05},
                    TSlideWorldCase{"TopMinusPointNinePixelScrollsOne", doTopToBottom, -0.045, 0.05},
                    TSlideWorldCase{"TopMinusOnePixelDoesNothing", doTopToBottom, -0.05, 0},
                    TSlideWorldCase{"NaNDoesNothing", doLeftToRight, NaN, 0},
                    TSlideWorldCase{"InfinityDoesNothing", doLeftToRight, Inf, 0},
                    TSlideWorldCase{"MinusInfinityDoesNothing", doTopToBottom, -Inf, 0}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// ------------------------------------------------ SlideScreen pixels

struct TScrollCase {
  TDataOrientation O;
  std::int32_t Pixels;
};

void PrintTo(const TScrollCase& C, std::ostream* OS) { *OS << Name(C.O) << " by " << C.Pixels; }

class Scroll : public FeedTest, public testing::WithParamInterface<TScrollCase> {};

TEST_P(Scroll, MovesTheAreaAndFillsTheStrip) {
  const TScrollCase& C = GetParam();
  Setup(C.O);
  PutMarkers();
  const TImage Before = Now();
  const double Origin0 = Origin();
  I.SlideScreen(C.Pixels);
  EXPECT_TRUE(Same(Now(), Scrolled(Before, C.O, C.Pixels), BW));
  EXPECT_DOUBLE_EQ(Origin(), Origin0 + C.Pixels / 10.0);
}

INSTANTIATE_TEST_SUITE_P(Feed, Scroll,
                         testing::Values(TScrollCase{doLeftToRight, 1}, TScrollCase{doLeftToRight, 7},
                                         TScrollCase{doLeftToRight, Columns},
                                         TScrollCase{doTopToBottom, 1}, TScrollCase{doTopToBottom, 7},
                                         TScrollCase{doTopToBottom, Rows}),
                         [](const auto& Info) {
                           return std::string(Name(Info.param.O)) + "By" + std::to_string(Info.param.Pixels);
                         });

class NoScroll : public FeedTest, public testing::WithParamInterface<TScrollCase> {};

TEST_P(NoScroll, ZeroOrNegativeCountDoesNothing) {
  Setup(GetParam().O);
  PutMarkers();
  const TImage Before = Now();
  const double X = I.OriginX(), Y = I.OriginY();
  I.SlideScreen(GetParam().Pixels);
  EXPECT_TRUE(Same(Now(), Before, BW));
  EXPECT_EQ(I.OriginX(), X);
  EXPECT_EQ(I.OriginY(), Y);
}

INSTANTIATE_TEST_SUITE_P(Feed, NoScroll,
                         testing::Values(TScrollCase{doLeftToRight, 0}, TScrollCase{doLeftToRight, -1},
                                         TScrollCase{doTopToBottom, 0},
                                         TScrollCase{doTopToBottom, INT32_MIN}),
                         [](const auto& Info) {
                           return std::string(Name(Info.param.O)) + "By" +
                                  (Info.param.Pixels < 0 ? "Minus" : "") +
                                  std::to_string(Info.param.Pixels < 0 ? -std::int64_t{Info.param.Pixels}
                                                                       : Info.param.Pixels);
                         });

// More pixels than the area holds: the area is cleared, nothing outside it
// is touched (also by the grid strip), and the window still moves by the
// full count.
struct TOversizeCase {
  TDataOrientation O;
  std::int32_t Pixels;
  bool Grid;
};

void PrintTo(const TOversizeCase& C, std::ostream* OS) {
  *OS << Name(C.O) << " by " << C.Pixels << (C.Grid ? " with grid" : "");
}

class Oversize : public FeedTest, public testing::WithParamInterface<TOversizeCase> {};

TEST_P(Oversize, ClearsOnlyTheGraphicArea) {
  const TOversizeCase& C = GetParam();
  Setup(C.O);
  if (C.Grid) {
    I.FSetFullGrid(true);
    I.FSetLabels(true);
    I.SetWorldWidth(DPoint(-5, 5));  // axes inside the area
    I.SetWorldHeight(DPoint(-2, 3));
    S.Draw();
  }
  PutMarkers();
  const TImage Before = Now();
  const double Origin0 = Origin();
  I.SlideScreen(C.Pixels);
  const TImage After = Now();
  // Everything outside the graphic area as it was.
  TImage Outside = After;
  for (std::int32_t Y = GT; Y <= GB; ++Y) {
    for (std::int32_t X = GL; X <= GR; ++X)
      Outside[static_cast<std::size_t>(Y) * BW + X] = Before[static_cast<std::size_t>(Y) * BW + X];
  }
  EXPECT_TRUE(Same(Outside, Before, BW));
  if (C.Grid) {
    EXPECT_GT(CountColor(After, BW, Area, I.GridColor()), 0);
  } else {
    EXPECT_EQ(CountColor(After, BW, Area, Back), Columns * Rows);
  }
  EXPECT_DOUBLE_EQ(Origin(), Origin0 + static_cast<double>(C.Pixels) / 10.0);
}

INSTANTIATE_TEST_SUITE_P(Feed, Oversize,
                         testing::Values(TOversizeCase{doLeftToRight, Columns + 1, false},
                                         TOversizeCase{doLeftToRight, Columns + 50, true},
                                         TOversizeCase{doLeftToRight, INT32_MAX, false},
                                         TOversizeCase{doTopToBottom, Rows + 1, false},
                                         TOversizeCase{doTopToBottom, Rows + 50, true},
                                         TOversizeCase{doTopToBottom, INT32_MAX, true}),
                         [](const auto& Info) {
                           return std::string(Name(Info.param.O)) + "By" + std::to_string(Info.param.Pixels) +
                                  (Info.param.Grid ? "WithGrid" : "");
                         });

// A point far beyond the edge: the window follows it although the pixel
// count leaves the 32-bit range.
TEST_P(FeedByOrientation, FarPointIsFollowed) {
  Setup(GetParam());
  const double Value = GetParam() == doLeftToRight ? 2.5 : 5;
  I.AddPoint(At(1, Value));
  I.AddPoint(At(1e12, Value));
  const double Lo = GetParam() == doLeftToRight ? I.OriginX() : I.OriginY() - I.WorldHeight();
  const double Hi = GetParam() == doLeftToRight ? I.OriginX() + I.WorldWidth() : I.OriginY();
  EXPECT_LT(Lo, 1e12);
  EXPECT_GT(Hi, 1e12);
  EXPECT_EQ(CountColor(Now(), BW, Area, Back), Columns * Rows - CountColor(Now(), BW, Area, Trace));
}

// The grid of the uncovered strip is the grid of a full redraw there (the
// strip's last column aside: a full redraw stops horizontal lines short of it).
TEST_F(FeedTest, StripGridMatchesAFullRedraw) {
  Setup(doLeftToRight);
  I.FSetFullGrid(true);
  I.FSetGridColor(RGB(40, 40, 40));
  S.Draw();
  I.SlideScreen(25);  // window 2.5 .. 12.5: the grid line at x = 12 enters
  const TImage Slid = Now();
  S.Draw();
  const TRect Strip = Rect(GR - 24, GT, GR, GB + 1);
  EXPECT_TRUE(SameIn(Slid, Now(), BW, Strip));
  const std::int32_t Line = I.WorldToScreen(DPoint(12, 0)).X;
  EXPECT_EQ(CountColor(Slid, BW, Rect(Line, GT, Line + 1, GB + 1), RGB(40, 40, 40)), Rows - 2);
}

// ------------------------------------------------------------- marks

TEST_F(FeedTest, MarksShowOnlyWithTheNextRedraw) {
  Setup(doLeftToRight);
  I.FSetMarkColor(clYellow);
  S.Draw();
  const int Draws = S.DrawCount();
  const TImage Before = Now();
  I.AddMark(5, "M1");
  I.AddMark(7.5, "M2");
  EXPECT_TRUE(Same(Now(), Before, BW));
  EXPECT_EQ(S.DrawCount(), Draws);
  ASSERT_EQ(I.MarkPositions().Count(), 2);
  EXPECT_EQ(I.MarkPositions().GetVertex(1)[0], 7.5);
  ASSERT_EQ(I.MarkTexts().Count(), 2);
  EXPECT_EQ(I.MarkTexts()[1], "M2");

  S.Draw();
  const std::int32_t X = I.WorldToScreen(DPoint(5, 0)).X;
  EXPECT_GT(CountColor(Now(), BW, Rect(X, GT, X + 1, GB + 1), clYellow), 0);

  const TImage Shown = Now();
  I.ClearMarks();
  EXPECT_TRUE(Same(Now(), Shown, BW));
  EXPECT_EQ(I.MarkPositions().Count(), 0);
  EXPECT_EQ(I.MarkTexts().Count(), 0);
  S.Draw();
  EXPECT_EQ(CountColor(Now(), BW, Area, clYellow), 0);
}

// -------------------------------------------------- non-finite input

TEST_F(FeedTest, NaNPointIsStoredButItsSegmentsAreNotDrawn) {
  Setup(doLeftToRight);
  I.AddPoint(DPoint(1, 1));
  const TImage Before = Now();
  I.AddPoint(DPoint(2, NaN));
  I.AddPoint(DPoint(3, 2));
  EXPECT_TRUE(Same(Now(), Before, BW));
  I.AddPoint(DPoint(4, 3));
  EXPECT_TRUE(Same(Now(), WithLine(Before, BW, BH, I.WorldToScreen(DPoint(3, 2)),
                                   I.WorldToScreen(DPoint(4, 3)), Trace),
                   BW));
  ASSERT_EQ(I.Data().Count(), 4);
  EXPECT_TRUE(std::isnan(I.Data().GetVertex(1)[1]));
}

TEST_F(FeedTest, NonFiniteValuesDoNotAutoScale) {
  Setup(doLeftToRight);
  I.FSetAutoScale(true);
  for (double V : {NaN, Inf, -Inf}) I.AddPoint(DPoint(1, V));
  EXPECT_EQ(I.WorldTop(), 5);
  EXPECT_EQ(I.WorldBottom(), 0);
  EXPECT_EQ(I.OriginY(), 5);
  EXPECT_EQ(I.WorldHeight(), 5);
}

TEST_F(FeedTest, NonFiniteDataCoordinatesKeepTheWindowFinite) {
  Setup(doLeftToRight);
  I.AddPoint(DPoint(9.75, 1));
  I.AddPoint(DPoint(NaN, 1));
  I.AddPoint(DPoint(Inf, 1));
  EXPECT_EQ(I.OriginX(), 0);  // no scroll by a non-finite distance
  I.AddPoint(DPoint(10.25, 1));  // the previous point was infinite: no scroll
  EXPECT_EQ(I.OriginX(), 0);
  I.AddPoint(DPoint(10.5, 1));
  I.AddPoint(DPoint(10.75, 1));
  EXPECT_DOUBLE_EQ(I.OriginX(), 0.6);
}

TEST_F(FeedTest, JumpFromANaNPointWaitsForAFiniteOne) {
  Setup(doLeftToRight);
  I.FSetSlide(false);
  I.AddPoint(DPoint(5, 1));
  I.AddPoint(DPoint(NaN, 1));
  I.AddPoint(DPoint(12, 1));
  EXPECT_EQ(I.OriginX(), 0);
  I.AddPoint(DPoint(13, 1));
  EXPECT_EQ(I.OriginX(), 12);
}

TEST_F(FeedTest, HugeSlideWorldClearsAndFollows) {
  Setup(doLeftToRight);
  PutMarkers();
  I.SlideWorld(1e300);
  EXPECT_DOUBLE_EQ(I.OriginX(), 1e300);
  EXPECT_EQ(CountColor(Now(), BW, Area, Back), Columns * Rows);
}

// ------------------------------------------------- without a canvas

TEST(FeedWithoutCanvas, FeedsAndScrollsWithoutDrawing) {
  TIndicator I(Rect(0, 0, BW, BH), clBlue, clBlack, clRed);
  I.FSetMARGIN_LEFT(10);
  I.FSetMARGIN_RIGHT(10);
  I.FSetMARGIN_TOP(10);
  I.FSetMARGIN_BOTTOM(10);
  I.SetWorldWidth(DPoint(0, 10));
  I.SetWorldHeight(DPoint(0, 5));
  I.FSetSlide(true);
  I.FSetAutoScale(true);
  I.SetStoreData(true);
  I.AddPoint(DPoint(9.75, 1));
  I.AddPoint(DPoint(10.25, 7));
  EXPECT_DOUBLE_EQ(I.OriginX(), 0.6);
  EXPECT_EQ(I.WorldTop(), 7);
  I.SlideScreen(4);
  EXPECT_DOUBLE_EQ(I.OriginX(), 1.0);
  I.FSetSlide(false);
  I.AddPoint(DPoint(20, 1));
  EXPECT_EQ(I.OriginX(), 10.25);
  I.FSetDrawType(dtPoints);
  I.AddPoint(DPoint(21, 1));
  I.AddMark(1, "A");
  EXPECT_EQ(I.Data().Count(), 4);
}

// ------------------------------------------------- differential test

// A scope whose pixels and world coordinates line up exactly: 8 pixels per
// unit both ways, graphic area 129 x 65, points one pixel apart on the data
// axis with values on whole pixels away from the edges. Lines of width 1
// never reach the strip a slide uncovers, and the grid draws nothing inside
// (no labels, no full grid, world zero on the edges or outside), so the
// scrolled picture must equal a full redraw of the final window, except
// where the full redraw clips the segment entering at the trailing edge.
struct TDiffCase {
  TDataOrientation O;
  TDrawType Type;
};

void PrintTo(const TDiffCase& C, std::ostream* OS) {
  *OS << Name(C.O) << (C.Type == dtLines ? " lines" : " points");
}

class FedVersusRedrawn : public testing::TestWithParam<TDiffCase> {};

TEST_P(FedVersusRedrawn, AgreeOnTheTrace) {
  const TDiffCase& C = GetParam();
  constexpr std::int32_t W = 150, H = 86, L = 11, T = 11, R = 11 + 128, B = 11 + 64;
  TOffscreenScope S;
  TIndicator& I = S.Indicator();
  S.SetBounds(W, H);
  I.FSetOrientation(C.O);
  I.FSetMARGIN_LEFT(10);
  I.FSetMARGIN_RIGHT(10);
  I.FSetMARGIN_TOP(10);
  I.FSetMARGIN_BOTTOM(10);
  I.FSetLabels(false);
  I.FSetBackground(clBlack);
  I.FSetGraphicColor(Trace);
  I.FSetGraphicWidth(C.Type == dtLines ? 1 : 3);
  I.FSetDrawType(C.Type);
  I.FSetSlide(true);
  I.SetStoreData(true);
  I.SetWorldWidth(DPoint(0, 16));
  I.SetWorldHeight(DPoint(0, 8));
  S.Draw();
  ASSERT_EQ(I.ScaleX(), 8);
  ASSERT_EQ(I.ScaleY(), 8);

  std::mt19937 Random(20261215);
  std::uniform_int_distribution<int> Step(-3, 3);
  const int Most = C.O == doLeftToRight ? 56 : 120;  // value range in pixels
  int Value = 32;
  for (int K = 1; K <= 1500; ++K) {
    Value = std::clamp(Value + Step(Random), 8, Most);
    const double Time = K / 8.0, V = Value / 8.0;
    I.AddPoint(C.O == doLeftToRight ? DPoint(Time, V) : DPoint(V, Time));
  }
  // The window has followed the data.
  if (C.O == doLeftToRight) {
    EXPECT_GT(I.OriginX(), 1500 / 8.0 - 16);
  } else {
    EXPECT_GT(I.OriginY(), 1500 / 8.0);
  }
  const TImage Fed = Snap(S.Bitmap());
  S.Draw();
  const TImage Full = Snap(S.Bitmap());
  // The trailing edge: two columns (rows) where the entering segment is clipped.
  const TRect Compared = C.O == doLeftToRight ? Rect(L + 2, T, R + 1, B + 1) : Rect(L, T, R + 1, B - 1);
  EXPECT_TRUE(SameIn(Fed, Full, W, Compared));
  // A trace across the whole window, not an empty picture.
  EXPECT_GT(CountColor(Full, W, Compared, Trace), C.O == doLeftToRight ? 120 : 60);
}

INSTANTIATE_TEST_SUITE_P(Feed, FedVersusRedrawn,
                         testing::Values(TDiffCase{doLeftToRight, dtLines}, TDiffCase{doLeftToRight, dtPoints},
                                         TDiffCase{doTopToBottom, dtLines}, TDiffCase{doTopToBottom, dtPoints}),
                         [](const auto& Info) {
                           return std::string(Name(Info.param.O)) +
                                  (Info.param.Type == dtLines ? "Lines" : "Points");
                         });

}  // namespace

// ======================================== the store at its size limit

TEST(FeedStoreLimit, KeepsTheNewestPointsAndNeverThrows) {
  for (const std::int32_t Limit : {1, 2, 7, 100}) {
    TOffscreenScope S;
    TIndicator& I = S.Indicator();
    I.SetStoreData(true);
    I.SetOutPlineCut(true);
    TIndicatorTestAccess::SetStoreLimit(I, Limit);
    const int Fed = 1000;
    for (int K = 0; K < Fed; ++K) ASSERT_NO_THROW(I.AddPoint(DPoint(-10 + K * 0.01, std::sin(K * 0.1)))) << K;
    const TPline& D = I.Data();
    ASSERT_GE(D.Count(), 1);
    ASSERT_LE(D.Count(), Limit);
    // The kept points are the newest, in order.
    for (std::int32_t J = 0; J < D.Count(); ++J) {
      const int K = Fed - D.Count() + J;
      ASSERT_EQ(D.GetReference(J)[0], -10 + K * 0.01) << "limit " << Limit << ", vertex " << J;
    }
    // A full redraw shows the kept points: the same pixels as a panel that
    // stored only those.
    TOffscreenScope Kept;
    Kept.Indicator().SetStoreData(true);
    Kept.Indicator().SetOutPlineCut(true);
    Kept.BeginUpdate();
    for (std::int32_t J = 0; J < D.Count(); ++J) Kept.Indicator().AddPoint(DPoint(D.GetReference(J)[0], D.GetReference(J)[1]));
    Kept.EndUpdate();
    S.Draw();
    ASSERT_TRUE(Same(Snap(S.Bitmap()), Snap(Kept.Bitmap()), S.Width())) << "limit " << Limit;
  }
}

// A gap followed by a point well past the leading edge: that point cannot
// slide the window (no distance from a gap), but the window was not panned
// away and must follow again from the next point on.
TEST_F(FeedTest, SlideFollowsAgainAfterAGapBeforeAFarPoint) {
  for (const TDataOrientation O : {doLeftToRight, doTopToBottom}) {
    Setup(O);
    const bool ByX = O == doLeftToRight;
    auto At = [ByX](double A) { return ByX ? DPoint(A, 1) : DPoint(1, A); };
    auto Lead = [&] { return ByX ? I.OriginX() + I.WorldWidth() : I.OriginY(); };
    I.AddPoint(At(ByX ? 9.75 : -0.25));
    I.AddPoint(At(NaN));
    const double Far = Lead() + 3;
    I.AddPoint(At(Far));
    I.AddPoint(At(Far + 0.25));
    EXPECT_GT(Lead(), Far) << "orientation " << int{O};
    EXPECT_TRUE(I.FollowsLiveEdge()) << "orientation " << int{O};
  }
}
