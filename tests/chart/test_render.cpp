// Rendering of a panel: the frame and caption of Draw, DrawPoint's edges,
// DrawLine's clipping and cut-back arithmetic, DrawPline with and without
// OutPlineCut (the bisected start against the plain scan), DrawPlines and
// DrawMarks with their overlap rule. Exact pixels on small bitmaps.
//
// The usual panel is 30 x 24 pixels with margins 4, 3, 2, 5 and the world
// window x 0 .. 21, y -15 .. 0, so one world unit is one pixel: world (x, y)
// lies on pixel (5 + x, 3 - y). Graphic area (5, 3, 26, 18), frame columns 4
// and 27, frame rows 2 and 19; DrawLine's clip box with pen width 1 is
// columns 5 .. 26 and rows 3 .. 17.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "TestUtil.hpp"
#include "chart/PanelFixture.hpp"
#include "chart/Scope.hpp"
#include "chart/detail/VisibleStretch.hpp"

using namespace quorvadel;
using namespace quorvadel::testing;

namespace {

constexpr TMargins SmallMargins{4, 3, 2, 5};
constexpr TWindow UnitWindow{0, 21, -15, 0};
constexpr TColor Ink = RGB(0xA0, 0xB0, 0xC0);

class SmallPanel : public ::testing::Test {
protected:
  TPanel P{30, 24, SmallMargins, UnitWindow};
  TBitmap Expected;
  void SetUp() override { ResetLike(Expected, P.Bitmap); }
};

void AddVertices(TPline& L, const std::vector<TDPoint>& Points) {
  for (const TDPoint& V : Points) L.AddVertex({V[0], V[1]});
}

// ================================================================= Draw

TEST_F(SmallPanel, DrawPaintsWhiteFrameAndBackgroundOnlyInsideIt) {
  // A full grid in the background colour and a window far from 0 leave
  // nothing else to see.
  P.Ind.FSetFullGrid(true);
  P.Ind.FSetGridColor(Back);
  P.Ind.FSetLabels(false);
  P.Ind.SetWorldWidth(DPoint(100, 121));
  P.Ind.SetWorldHeight(DPoint(100, 115));
  P.Ind.Draw();
  PaintBox(Expected, 4, 2, 27, 19, clWhite);
  PaintBox(Expected, 5, 3, 26, 18, Back);
  EXPECT_TRUE(SameBitmap(P.Bitmap, Expected));
  EXPECT_EQ(P.Ind.GraphicRect(), Rect(5, 3, 26, 18));
}

TEST(DrawCaption, IsWrittenUnclippedInTheTopMarginWithTheCaptionFont) {
  TPanel P(80, 40, TMargins{4, 3, 16, 5}, TWindow{100, 171, 100, 117});
  P.Ind.FSetFullGrid(true);
  P.Ind.FSetGridColor(Back);
  P.Ind.FSetLabels(false);
  P.Ind.FSetCaption("Ab");
  P.Ind.FSetMARGIN_TOP(16);  // the caption setter added 10
  FillAll(P.Bitmap, Sentinel);
  P.Ind.Draw();

  TBitmap Expected;
  ResetLike(Expected, P.Bitmap);
  TCanvas& C = Expected.Canvas();
  PaintBox(Expected, 4, 16, 77, 35, clWhite);
  PaintBox(Expected, 5, 17, 76, 34, Back);
  C.Font().Assign(&P.Ind.Font());
  C.Brush().Style = bsClear;
  C.TextOut(4, 2, "Ab");
  EXPECT_TRUE(SameBitmap(P.Bitmap, Expected));
  EXPECT_EQ(P.Canvas().Brush().Style, bsClear);
}

TEST(DrawWithoutCanvas, DrawsNothingAndDoesNotFail) {
  TIndicator Ind(Rect(0, 0, 50, 50), Graphic, Back, Axis);
  Ind.Data().AddVertex({0.5, -0.5});
  Ind.Data().AddVertex({0.7, -0.2});
  Ind.MarkPositions().AddVertex({0.5});
  Ind.MarkTexts().Add("m");
  EXPECT_NO_THROW(Ind.Draw());
  EXPECT_NO_THROW(Ind.DrawPoint(DPoint(0.5, -0.5), Ink));
  EXPECT_NO_THROW(Ind.DrawLine(Point(1, 1), Point(20, 20)));
  EXPECT_NO_THROW(Ind.DrawPline(&Ind.Data(), Ink, 1, dtLines));
  EXPECT_NO_THROW(Ind.DrawMarks());
  EXPECT_NO_THROW(Ind.DrawGrid(Ind.BoundsRect(), true, true));
  EXPECT_EQ(Ind.BitmapCanvas(), nullptr);
}

TEST_F(SmallPanel, DrawPutsPlinesOverDataOverMarks) {
  P.Ind.FSetLabels(false);
  P.Ind.SetWorldWidth(DPoint(100, 121));  // no axes, no ticks inside
  P.Ind.SetWorldHeight(DPoint(-15, 0));
  P.Ind.FSetDrawType(dtPoints);
  P.Ind.FSetMarkColor(RGB(1, 1, 1));
  P.Ind.MarkPositions().AddVertex({110});
  P.Ind.MarkTexts().Add("");
  P.Ind.Data().AddVertex({110, -1});  // on a dot of the mark's line, row 4
  P.Ind.Data().AddVertex({112, -1});
  TGraphPline* Item = P.Ind.Plines().Add();
  Item->SetColor(Ink);
  Item->Pline().AddVertex({112, -1});
  Item->Pline().AddVertex({113, -1});  // with OutPlineCut one vertex draws nothing
  P.Ind.Draw();
  EXPECT_EQ(P.Bitmap.GetPixel(15, 4), Graphic);
  EXPECT_EQ(P.Bitmap.GetPixel(17, 4), Ink);
  EXPECT_EQ(P.Bitmap.GetPixel(15, 3), RGB(1, 1, 1));  // the mark's dotted line
}

// ============================================================ DrawPoint

struct TPointCase {
  const char* Name;
  TDPoint World;
  bool Drawn;
  TPoint Pixel;
};

class DrawPointEdges : public SmallPanel, public ::testing::WithParamInterface<TPointCase> {};

TEST_P(DrawPointEdges, AllFourEdgesAreInclusive) {
  const TPointCase& C = GetParam();
  P.Ind.FSetGraphicWidth(3);  // a point is one pixel whatever the width
  P.Ind.DrawPoint(C.World, Ink);
  if (C.Drawn) Expected.Canvas().SetPixel(C.Pixel.X, C.Pixel.Y, Ink);
  EXPECT_TRUE(SameBitmap(P.Bitmap, Expected));
}

INSTANTIATE_TEST_SUITE_P(
    Render, DrawPointEdges,
    ::testing::Values(TPointCase{"TopLeft", DPoint(0, 0), true, Point(5, 3)},
                      TPointCase{"BottomRight", DPoint(21, -15), true, Point(26, 18)},
                      TPointCase{"TopRight", DPoint(21, 0), true, Point(26, 3)},
                      TPointCase{"BottomLeft", DPoint(0, -15), true, Point(5, 18)},
                      TPointCase{"Inside", DPoint(7, -9), true, Point(12, 12)},
                      TPointCase{"RightOfArea", DPoint(22, -5), false, {}},
                      TPointCase{"LeftOfArea", DPoint(-1, -5), false, {}},
                      TPointCase{"AboveArea", DPoint(5, 1), false, {}},
                      TPointCase{"BelowArea", DPoint(5, -16), false, {}},
                      TPointCase{"FarAway", DPoint(1e300, -1e300), false, {}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// ============================================================= DrawLine

struct TLineCase {
  const char* Name;
  std::int32_t PenWidth;
  TPoint P1, P2;
  bool Drawn;
  TPoint From, To;
};

class DrawLineClip : public SmallPanel, public ::testing::WithParamInterface<TLineCase> {};

TEST_P(DrawLineClip, DrawsTheClippedSegmentWithoutItsEndPixel) {
  const TLineCase& C = GetParam();
  P.Ind.FSetGraphicWidth(C.PenWidth);
  for (TCanvas* Canvas : {&P.Canvas(), &Expected.Canvas()}) {
    Canvas->Pen().Color = Ink;
    Canvas->Pen().Width = C.PenWidth;
  }
  P.Ind.DrawLine(C.P1, C.P2);
  if (C.Drawn) {
    Expected.Canvas().MoveTo(C.From.X, C.From.Y);
    Expected.Canvas().LineTo(C.To.X, C.To.Y);
  }
  EXPECT_TRUE(SameBitmap(P.Bitmap, Expected));
  if (C.Drawn) {
    EXPECT_EQ(P.Canvas().PenPos(), C.To);
  }
}

constexpr std::int32_t Big = INT32_MAX;
constexpr std::int32_t Small = INT32_MIN;

INSTANTIATE_TEST_SUITE_P(
    Render, DrawLineClip,
    ::testing::Values(
        TLineCase{"BothOutsideCrossingTheArea", 1, Point(0, 10), Point(29, 10), false, {}, {}},
        TLineCase{"BothOutsideAboveAndBelow", 1, Point(10, 0), Point(10, 23), false, {}, {}},
        TLineCase{"BothInside", 1, Point(6, 4), Point(20, 15), true, Point(6, 4), Point(20, 15)},
        TLineCase{"StraightDownEndsOnLastGraphicRow", 1, Point(10, 10), Point(10, 40), true, Point(10, 10),
                  Point(10, 18)},
        TLineCase{"FarRightEndsOnFrameColumn", 1, Point(10, 10), Point(1000, 10), true, Point(10, 10),
                  Point(27, 10)},
        TLineCase{"HorizontalLeavingLeftEndsAtClipLeft", 1, Point(10, 10), Point(-50, 10), true, Point(10, 10),
                  Point(5, 10)},
        TLineCase{"OnlySecondEndInsideStartsThere", 1, Point(1000, 10), Point(10, 10), true, Point(10, 10),
                  Point(27, 10)},
        TLineCase{"CutOnTopRow", 1, Point(10, 10), Point(40, -20), true, Point(10, 10), Point(17, 3)},
        TLineCase{"CutOnRightColumn", 1, Point(20, 10), Point(60, 0), true, Point(20, 10), Point(27, 9)},
        // oy = 7 * -8 / 32 = -1.75: truncated to -1, not floored to -2.
        TLineCase{"RowOffsetTruncatesTowardZero", 1, Point(20, 10), Point(60, 20), true, Point(20, 10),
                  Point(27, 11)},
        TLineCase{"CutOnLeftColumn", 1, Point(10, 10), Point(-30, 0), true, Point(10, 10), Point(5, 9)},
        // ox = -8 * -3 / -30 = -0.8: truncated to 0, so the cut stays on x = 10.
        TLineCase{"ColumnOffsetTruncatesTowardZero", 1, Point(10, 10), Point(7, 40), true, Point(10, 10),
                  Point(10, 18)},
        // Products of about 2^34 that 32 bits could not hold.
        TLineCase{"FarCornerUpRight", 1, Point(10, 10), Point(Big, Small), true, Point(10, 10), Point(16, 3)},
        TLineCase{"FarCornerDownLeft", 1, Point(10, 10), Point(Small, Big), true, Point(10, 10), Point(5, 15)},
        // Pen width 3 shrinks the box to columns 7 .. 24 and rows 5 .. 15.
        TLineCase{"WidePenFarRight", 3, Point(10, 10), Point(1000, 10), true, Point(10, 10), Point(25, 10)},
        TLineCase{"WidePenStraightDown", 3, Point(10, 10), Point(10, 40), true, Point(10, 10), Point(10, 16)},
        TLineCase{"WidePenStartOnFormerInsideColumnIsOutside", 3, Point(6, 10), Point(6, 12), false, {}, {}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// ============================================================ DrawPline

// The expected picture of a polyline: DrawLine over the listed segments.
void DrawSegments(TPanel& Ref, const std::vector<TDPoint>& V, const std::vector<int>& Segments, TColor Color,
                  std::int32_t Width) {
  Ref.Canvas().Pen().Color = Color;
  Ref.Canvas().Pen().Width = Width;
  for (int I : Segments) Ref.Ind.DrawLine(Ref.Ind.WorldToScreen(V[I]), Ref.Ind.WorldToScreen(V[I + 1]));
}

struct TPlineCase {
  const char* Name;
  bool OutPlineCut;
  TDrawType DrawType;
  std::vector<TDPoint> Vertices;
  std::vector<int> Expected;  // segments (lines) or vertices (points)
};

class DrawPlineCases : public SmallPanel, public ::testing::WithParamInterface<TPlineCase> {};

TEST_P(DrawPlineCases, DrawsTheExpectedSegmentsOrPoints) {
  const TPlineCase& C = GetParam();
  P.Ind.SetOutPlineCut(C.OutPlineCut);
  AddVertices(P.Ind.Data(), C.Vertices);
  P.Ind.DrawPline(&P.Ind.Data(), Ink, 1, C.DrawType);

  TPanel Ref(30, 24, SmallMargins, UnitWindow);
  if (C.DrawType == dtLines) {
    DrawSegments(Ref, C.Vertices, C.Expected, Ink, 1);
  } else {
    for (int I : C.Expected) Ref.Ind.DrawPoint(C.Vertices[I], Ink);
  }
  EXPECT_TRUE(SameBitmap(P.Bitmap, Ref.Bitmap));
}

const std::vector<TDPoint> EdgePoints{DPoint(0, -5), DPoint(10, -5), DPoint(21, -5)};
// Lo = 0 and Hi = 21; vertex 3 lies exactly on Hi.
const std::vector<TDPoint> Crossing{DPoint(-10, -2), DPoint(-3, -2), DPoint(5, -5), DPoint(21, -5),
                                    DPoint(30, -8)};
// A step back: bisection would start at vertex 4, the scan starts at 0.
const std::vector<TDPoint> StepBack{DPoint(0, -1),  DPoint(5, -2),  DPoint(-5, -3), DPoint(-5, -4),
                                    DPoint(-5, -5), DPoint(10, -6), DPoint(12, -7)};

INSTANTIATE_TEST_SUITE_P(
    Render, DrawPlineCases,
    ::testing::Values(TPlineCase{"PointsOnBothBoundsDrawnWithoutCut", false, dtPoints, EdgePoints, {0, 1, 2}},
                      TPlineCase{"PointsOnBothBoundsNotDrawnWithCut", true, dtPoints, EdgePoints, {1}},
                      TPlineCase{"OneVertexPointWithoutCut", false, dtPoints, {DPoint(3, -3)}, {0}},
                      TPlineCase{"OneVertexPointWithCut", true, dtPoints, {DPoint(3, -3)}, {}},
                      TPlineCase{"LinesWithoutCutDrawEverySegment", false, dtLines, Crossing, {0, 1, 2, 3}},
                      TPlineCase{"LinesWithCutStopAtVertexOnHi", true, dtLines, Crossing, {1, 2}},
                      TPlineCase{"DataWithStepBackUsesThePlainScan", true, dtLines, StepBack,
                                 {0, 1, 2, 3, 4, 5}},
                      // Vertex 0 is never tested: the scan starts at the segment
                      // before the first later vertex above Lo.
                      TPlineCase{"FirstVertexIsNeverTested", true, dtLines,
                                 {DPoint(3, -1), DPoint(-5, -2), DPoint(6, -3), DPoint(8, -4)}, {1, 2}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

struct TPenCase {
  const char* Name;
  bool OutPlineCut;
  int Vertices;
  bool PenSet;
};

class DrawPlinePen : public SmallPanel, public ::testing::WithParamInterface<TPenCase> {};

TEST_P(DrawPlinePen, IsSetForLinesUnlessTheCutSkipsShortPolylines) {
  const TPenCase& C = GetParam();
  P.Ind.SetOutPlineCut(C.OutPlineCut);
  for (int I = 0; I < C.Vertices; ++I) P.Ind.Data().AddVertex({100.0 + I, 0});
  P.Canvas().Pen().Color = clBlack;
  P.Canvas().Pen().Width = 1;
  P.Ind.DrawPline(&P.Ind.Data(), Ink, 4, dtLines);
  EXPECT_EQ(P.Canvas().Pen().Color, C.PenSet ? Ink : clBlack);
  EXPECT_EQ(P.Canvas().Pen().Width, C.PenSet ? 4 : 1);
}

INSTANTIATE_TEST_SUITE_P(Render, DrawPlinePen,
                         ::testing::Values(TPenCase{"EmptyWithoutCut", false, 0, true},
                                           TPenCase{"OneVertexWithoutCut", false, 1, true},
                                           TPenCase{"EmptyWithCut", true, 0, false},
                                           TPenCase{"OneVertexWithCut", true, 1, false},
                                           TPenCase{"TwoVerticesWithCut", true, 2, true}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(SmallPanel, OneDimensionalPolylineIsNotDrawn) {
  TGraphPline* Item = P.Ind.Plines().Add();
  Item->Pline().SetDimension(1);
  Item->Pline().AddVertex({3});
  Item->Pline().AddVertex({7});
  P.Ind.SetOutPlineCut(false);
  P.Ind.DrawPlines();
  P.Ind.SetOutPlineCut(true);
  P.Ind.DrawPlines();
  EXPECT_TRUE(SameBitmap(P.Bitmap, Expected));
}

TEST_F(SmallPanel, PlinesUseItemColourAndWidthButIndicatorDrawTypeAndClipWidth) {
  P.Ind.FSetGraphicWidth(3);  // clip box columns 7 .. 24
  TGraphPline* Item = P.Ind.Plines().Add();
  Item->SetColor(Ink);
  Item->SetWidth(1);
  AddVertices(Item->Pline(), {DPoint(5, -7), DPoint(500, -7)});
  P.Ind.SetOutPlineCut(false);
  P.Ind.DrawPlines();
  Expected.Canvas().Pen().Color = Ink;
  Expected.Canvas().MoveTo(10, 10);
  Expected.Canvas().LineTo(25, 10);
  EXPECT_TRUE(SameBitmap(P.Bitmap, Expected));

  P.Ind.FSetDrawType(dtPoints);
  FillAll(P.Bitmap, Sentinel);
  P.Ind.DrawPlines();
  ResetLike(Expected, P.Bitmap);
  Expected.Canvas().SetPixel(10, 10, Ink);
  EXPECT_TRUE(SameBitmap(P.Bitmap, Expected));
}

// ===================================== bisection against the plain scan

// Random non-decreasing coordinates with many repeats.
std::vector<double> AscendingValues(std::mt19937& Rng, int N) {
  std::uniform_int_distribution<int> Step(0, 3);
  std::vector<double> V;
  double X = -20;
  for (int I = 0; I < N; ++I) {
    X += Step(Rng) == 0 ? 0.0 : 0.5 * Step(Rng);
    V.push_back(X);
  }
  return V;
}

TEST(FirstAbove, BisectionEqualsPlainScanOnAscendingDataWithRepeats) {
  std::mt19937 Rng(20261215);
  const double NaN = std::numeric_limits<double>::quiet_NaN();
  for (int Round = 0; Round < 300; ++Round) {
    const int N = Round % 40;
    const int Axis = Round % 2;
    const std::vector<double> C = AscendingValues(Rng, N);
    TPline L(2);
    for (double V : C) L.AddVertex({Axis == 0 ? V : 1e9 - V, Axis == 1 ? V : -V});
    std::vector<double> Bounds{-1e300, 1e300, NaN, C.empty() ? 0.0 : C.front() - 0.25};
    for (double V : C) {
      Bounds.push_back(V);
      Bounds.push_back(V + 0.25);
    }
    for (double Lo : Bounds) {
      for (std::int32_t From : {0, 1}) {
        if (From > N) continue;
        ASSERT_EQ(FirstAbove(L, Axis, Lo, From, N, true), FirstAbove(L, Axis, Lo, From, N, false))
            << "round " << Round << " Lo " << Lo << " From " << From;
      }
    }
  }
}

struct TOrientationCase {
  const char* Name;
  TDataOrientation Orientation;
  TDrawType DrawType;
};

class BisectedDraw : public ::testing::TestWithParam<TOrientationCase> {};

// The stored data (bisected) and the same vertices as an extra polyline
// (scanned) give the same picture for many windows over long data.
TEST_P(BisectedDraw, StoredDataDrawsAsTheScannedPolyline) {
  const TOrientationCase& C = GetParam();
  std::mt19937 Rng(7);
  std::uniform_real_distribution<double> Noise(-6, 6);
  const std::vector<double> Along = AscendingValues(Rng, 3000);
  for (double Start = -25; Start < 600; Start += 37.25) {
    TPanel A(40, 40, SmallMargins, UnitWindow);
    TPanel B(40, 40, SmallMargins, UnitWindow);
    for (TPanel* Panel : {&A, &B}) {
      Panel->Ind.FSetOrientation(C.Orientation);
      Panel->Ind.FSetMARGIN_LEFT(4);
      Panel->Ind.FSetMARGIN_TOP(2);
      Panel->Ind.SetWorldWidth(C.Orientation == doLeftToRight ? DPoint(Start, Start + 31) : DPoint(-6, 6));
      Panel->Ind.SetWorldHeight(C.Orientation == doLeftToRight ? DPoint(-6, 6) : DPoint(Start, Start + 31));
    }
    std::mt19937 Same(11);
    TGraphPline* Item = B.Ind.Plines().Add();
    Item->SetColor(Graphic);
    for (double V : Along) {
      const double Other = Noise(Same);
      const TDPoint Vertex = C.Orientation == doLeftToRight ? DPoint(V, Other) : DPoint(Other, V);
      A.Ind.Data().AddVertex({Vertex[0], Vertex[1]});
      Item->Pline().AddVertex({Vertex[0], Vertex[1]});
    }
    A.Ind.DrawPline(&A.Ind.Data(), Graphic, 1, C.DrawType);
    B.Ind.FSetDrawType(C.DrawType);
    B.Ind.DrawPlines();
    ASSERT_TRUE(SameBitmap(A.Bitmap, B.Bitmap)) << "window from " << Start;
  }
}

INSTANTIATE_TEST_SUITE_P(Render, BisectedDraw,
                         ::testing::Values(TOrientationCase{"LinesLeftToRight", doLeftToRight, dtLines},
                                           TOrientationCase{"PointsLeftToRight", doLeftToRight, dtPoints},
                                           TOrientationCase{"LinesTopToBottom", doTopToBottom, dtLines},
                                           TOrientationCase{"PointsTopToBottom", doTopToBottom, dtPoints}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(SmallPanel, RefilledDataAfterClearDataIsCheckedAfresh) {
  AddVertices(P.Ind.Data(), {DPoint(-5, -1), DPoint(1, -1), DPoint(2, -1)});
  P.Ind.DrawPline(&P.Ind.Data(), Ink, 1, dtLines);  // ascending so far
  P.Ind.ClearData();
  AddVertices(P.Ind.Data(), StepBack);
  FillAll(P.Bitmap, Sentinel);
  P.Ind.DrawPline(&P.Ind.Data(), Ink, 1, dtLines);
  TPanel Ref(30, 24, SmallMargins, UnitWindow);
  DrawSegments(Ref, StepBack, {0, 1, 2, 3, 4, 5}, Ink, 1);
  EXPECT_TRUE(SameBitmap(P.Bitmap, Ref.Bitmap));
}

// ============================================================ DrawMarks

// 209 x 49 pixels, margins 4, 3, 2, 5, window x 0 .. 200, y -40 .. 0: world
// x lies on column 5 + x; the graphic area is (5, 3, 205, 43).
class MarkPanel : public ::testing::Test {
protected:
  static constexpr TColor MarkInk = RGB(0xE0, 0x10, 0x90);
  TPanel P{209, 49, SmallMargins, TWindow{0, 200, -40, 0}};
  TPanel Ref{209, 49, SmallMargins, TWindow{0, 200, -40, 0}};

  void SetUp() override {
    for (TPanel* Panel : {&P, &Ref}) {
      Panel->Ind.FSetMarkColor(MarkInk);
      TCanvas& C = Panel->Canvas();
      C.Font().Assign(&Panel->Ind.GridFont());
      C.Brush().Style = bsClear;
      C.Pen().Width = 1;
      C.Pen().Style = psSolid;
    }
    TCanvas& C = Ref.Canvas();
    C.Pen().Color = MarkInk;
    C.Pen().Style = psDot;
    C.Font().SetColor(MarkInk);
  }

  void AddMark(double Position, const std::string& Text) {
    P.Ind.MarkPositions().AddVertex({Position});
    P.Ind.MarkTexts().Add(Text);
  }
  std::int32_t Width(const std::string& T) { return P.Canvas().TextWidth(T); }

  // A left-to-right mark on column X: its dotted line, and its caption if asked.
  void ExpectVertical(std::int32_t X, const std::string& T, bool Caption) {
    TCanvas& C = Ref.Canvas();
    C.MoveTo(X, 3);
    C.LineTo(X, 43);
    if (Caption) C.TextRect(Rect(5, 3, 205, 43), X - C.TextWidth(T) - 2, 44 - C.TextHeight(T) - 2, T);
  }
};

TEST_F(MarkPanel, MarkOnLowBoundIsSkippedAndOnHighBoundDrawn) {
  AddMark(0, "lo");
  AddMark(100, "mid");
  AddMark(200, "hi");
  AddMark(201, "out");
  P.Ind.DrawMarks();
  ExpectVertical(105, "mid", true);
  ExpectVertical(205, "hi", true);
  EXPECT_TRUE(SameBitmap(P.Bitmap, Ref.Bitmap));
}

TEST_F(MarkPanel, CaptionIsSkippedWhenItReachesThePreviousMarksLine) {
  const std::int32_t X1 = 40;
  const std::int32_t X2 = X1 + Width("two") + 2;    // reaches mark 1's line: skipped
  const std::int32_t X3 = X2 + Width("three") + 2;  // reaches mark 2's line: skipped
  const std::int32_t X4 = X3 + Width("four") + 3;   // clear of mark 3's line: drawn
  AddMark(X1 - 5, "one");
  AddMark(X2 - 5, "two");
  AddMark(X3 - 5, "three");
  AddMark(X4 - 5, "four");
  P.Ind.DrawMarks();
  ExpectVertical(X1, "one", true);
  ExpectVertical(X2, "two", false);
  ExpectVertical(X3, "three", false);
  ExpectVertical(X4, "four", true);
  EXPECT_TRUE(SameBitmap(P.Bitmap, Ref.Bitmap));
}

TEST_F(MarkPanel, DottedLineFromTopToLastRowOfGraphicArea) {
  AddMark(10, "");
  P.Ind.DrawMarks();
  TBitmap Expected;
  ResetLike(Expected, P.Bitmap);
  for (std::int32_t Y = 3; Y < 43; ++Y) {
    if ((Y - 3) % 6 < 3) Expected.Canvas().SetPixel(15, Y, MarkInk);
  }
  EXPECT_TRUE(SameBitmap(P.Bitmap, Expected));
}

TEST_F(MarkPanel, RestoresPenStyleAndLeavesMarkColour) {
  P.Canvas().Pen().Style = psDash;
  AddMark(10, "x");
  P.Ind.DrawMarks();
  EXPECT_EQ(P.Canvas().Pen().Style, psDash);
  EXPECT_EQ(P.Canvas().Pen().Color, MarkInk);
  EXPECT_EQ(P.Canvas().Font().Color(), MarkInk);
}

TEST_F(MarkPanel, NoMarksTouchNeitherPenNorFont) {
  P.Canvas().Pen().Color = clBlack;
  P.Ind.DrawMarks();
  EXPECT_EQ(P.Canvas().Pen().Color, clBlack);
  EXPECT_EQ(P.Canvas().Font().Color(), P.Ind.GridFont().Color());
}

TEST_F(MarkPanel, MissingTextDrawsTheLineWithoutCaption) {
  AddMark(50, "a");
  P.Ind.MarkPositions().AddVertex({120});  // no text beside it
  P.Ind.DrawMarks();
  ExpectVertical(55, "a", true);
  ExpectVertical(125, "", true);
  EXPECT_TRUE(SameBitmap(P.Bitmap, Ref.Bitmap));
}

TEST_F(MarkPanel, TopToBottomMarksAreRowsWithCaptionsBelowAndNoOverlapTest) {
  for (TPanel* Panel : {&P, &Ref}) {
    Panel->Ind.FSetOrientation(doTopToBottom);
    Panel->Ind.FSetMARGIN_LEFT(4);
    Panel->Ind.FSetMARGIN_TOP(2);
    Panel->Ind.SetWorldHeight(DPoint(-40, 0));
  }
  AddMark(-40, "lo");  // the low bound: skipped
  AddMark(-20, "a");
  AddMark(-21, "b");  // one row lower, caption drawn all the same
  AddMark(0, "hi");
  P.Ind.DrawMarks();
  TCanvas& C = Ref.Canvas();
  for (const auto& [Y, T] : {std::pair{23, "a"}, std::pair{24, "b"}, std::pair{3, "hi"}}) {
    C.MoveTo(5, Y);
    C.LineTo(205, Y);
    C.TextRect(Rect(5, 3, 205, 43), 209 - 3 - C.TextWidth(T) - 2, Y + 2, T);
  }
  EXPECT_TRUE(SameBitmap(P.Bitmap, Ref.Bitmap));
}

}  // namespace

// ===================================== gaps: a full Draw shows the feed's

namespace {

struct TGapCase {
  const char* Name;
  TDataOrientation Orientation;
  TDrawType DrawType;
  bool OutPlineCut;
  std::int32_t Width;
  bool Ordered;  // the data axis ascends (bisection) or not (plain scan)
};

std::ostream& operator<<(std::ostream& S, const TGapCase& C) { return S << C.Name; }

class GapRedraw : public ::testing::TestWithParam<TGapCase> {
protected:
  // A 120 x 90 scope with labels and full grid, the given settings, the
  // window x -10 .. 10 and y -10 .. 10 shown as set (nothing slides).
  static void SetUp(TOffscreenScope& S, const TGapCase& C) {
    TIndicator& I = S.Indicator();
    S.BeginUpdate();
    S.SetBounds(120, 90);
    I.FSetOrientation(C.Orientation);
    I.FSetDrawType(C.DrawType);
    I.SetOutPlineCut(C.OutPlineCut);
    I.FSetGraphicWidth(C.Width);
    I.FSetFullGrid(true);
    I.SetWorldWidth(DPoint(-10, 10));
    I.SetWorldHeight(DPoint(-10, 10));
    I.SetStoreData(true);
    S.EndUpdate();
  }

  // A walk along the data axis from outside the window to inside it (never
  // reaching the leading edge), with NaN and infinite coordinates on both
  // axes; Ordered keeps the data axis ascending between the gaps.
  static std::vector<TDPoint> Walk(const TGapCase& C, unsigned Seed) {
    std::mt19937 Rng(Seed);
    std::uniform_real_distribution<double> Value(-14, 14);
    std::uniform_int_distribution<int> Kind(0, 11);
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const double Inf = std::numeric_limits<double>::infinity();
    const bool ByX = C.Orientation == doLeftToRight;
    std::vector<TDPoint> Points;
    double Along = -16;
    for (int K = 0; K < 120; ++K) {
      Along += C.Ordered ? 0.2 : (Kind(Rng) < 3 ? -1.5 : 0.4);
      Along = std::min(Along, 9.5);
      // Right at the low bound the stretch rule itself (a point there is not
      // drawn, the feed draws it) would differ: keep clear of it.
      double A = std::fabs(Along + 10) < 0.15 ? -9.8 : Along;
      double V = Value(Rng);
      // Infinities that would reach the leading edge move the window; the
      // other non-finite values only leave gaps.
      switch (Kind(Rng)) {
        case 0: A = NaN; break;
        case 1: A = -Inf; break;
        case 2: V = NaN; break;
        case 3: V = (K % 2 != 0) ? Inf : -Inf; break;
        default: break;
      }
      Points.push_back(ByX ? DPoint(A, V) : DPoint(V, A));
    }
    return Points;
  }
};

TEST_P(GapRedraw, FullDrawOfStoredGapsEqualsTheFeed) {
  const TGapCase& C = GetParam();
  for (unsigned Seed = 1; Seed <= 20; ++Seed) {
    const std::vector<TDPoint> Points = Walk(C, Seed);
    TOffscreenScope Fed;
    SetUp(Fed, C);
    for (const TDPoint& P : Points) Fed.Indicator().AddPoint(P);

    TOffscreenScope Redrawn;
    SetUp(Redrawn, C);
    Redrawn.BeginUpdate();
    for (const TDPoint& P : Points) Redrawn.Indicator().AddPoint(P);
    Redrawn.EndUpdate();  // one full Draw from the stored points
    ASSERT_EQ(Redrawn.Indicator().Data().Count(), static_cast<std::int32_t>(Points.size()));
    ASSERT_TRUE(SameBitmap(Redrawn.Bitmap(), Fed.Bitmap())) << "seed " << Seed;

    // An extra polyline holding the same points draws the same picture.
    TOffscreenScope Extra;
    SetUp(Extra, C);
    Extra.BeginUpdate();
    Extra.Indicator().SetStoreData(false);
    auto* Item = Extra.Indicator().Plines().Add();
    Item->SetColor(Extra.Indicator().GraphicColor());
    Item->SetWidth(C.Width);
    for (const TDPoint& P : Points) Item->Pline().AddVertex({P[0], P[1]});
    Extra.EndUpdate();
    ASSERT_TRUE(SameBitmap(Extra.Bitmap(), Fed.Bitmap())) << "seed " << Seed << ", extra polyline";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, GapRedraw,
    ::testing::Values(TGapCase{"LinesCut", doLeftToRight, dtLines, true, 1, true},
                      TGapCase{"LinesCutWide", doLeftToRight, dtLines, true, 3, true},
                      TGapCase{"LinesUncut", doLeftToRight, dtLines, false, 1, true},
                      TGapCase{"LinesCutUnordered", doLeftToRight, dtLines, true, 1, false},
                      TGapCase{"PointsCut", doLeftToRight, dtPoints, true, 1, true},
                      TGapCase{"PointsUncut", doLeftToRight, dtPoints, false, 1, false},
                      TGapCase{"DownLinesCut", doTopToBottom, dtLines, true, 1, true},
                      TGapCase{"DownLinesUncutWide", doTopToBottom, dtLines, false, 3, true},
                      TGapCase{"DownLinesCutUnordered", doTopToBottom, dtLines, true, 1, false},
                      TGapCase{"DownPointsCut", doTopToBottom, dtPoints, true, 1, true}),
    [](const ::testing::TestParamInfo<TGapCase>& I) { return std::string(I.param.Name); });

}  // namespace

TEST(FirstAbove, GapsOnTheDataAxisDoNotHideWhatFollows) {
  const double NaN = std::numeric_limits<double>::quiet_NaN();
  const double Inf = std::numeric_limits<double>::infinity();
  // Ascending between the gaps; the bisection and the scan agree and skip
  // the gaps: the first finite value above Lo.
  const std::vector<double> Xs{-5, NaN, -3, -Inf, NaN, 1, 2, Inf, NaN, 4, 6, NaN};
  TPline L(2);
  for (double X : Xs) L.AddVertex({X, 0});
  const auto N = static_cast<std::int32_t>(Xs.size());
  const std::vector<std::pair<double, std::int32_t>> Cases{{-10, 0}, {-5, 2}, {-4, 2}, {-3, 5},
                                                           {1.5, 6}, {2, 9}, {5, 10}, {6, N}};
  for (const auto& [Lo, Want] : Cases) {
    EXPECT_EQ(FirstAbove(L, 0, Lo, 0, N, true), Want) << "Lo " << Lo;
    EXPECT_EQ(FirstAbove(L, 0, Lo, 0, N, false), Want) << "Lo " << Lo;
  }
}

// ============================ repeated Draws: margin texts blended once

namespace {

// Same pixels outside the frame (the margins, where Draw paints only its
// texts); the first difference otherwise.
::testing::AssertionResult SameMargins(const TBitmap& A, const TBitmap& B, const TIndicator& I) {
  const TRect& R = I.BoundsRect();
  const std::int32_t FL = R.Left + I.MARGIN_LEFT(), FT = R.Top + I.MARGIN_TOP();
  const std::int32_t FR = R.Right - I.MARGIN_RIGHT() + 1, FB = R.Bottom - I.MARGIN_BOTTOM() + 1;
  for (std::int32_t Y = 0; Y < A.Height(); ++Y) {
    for (std::int32_t X = 0; X < A.Width(); ++X) {
      if (X >= FL && X < FR && Y >= FT && Y < FB) continue;
      if (A.GetPixel(X, Y) != B.GetPixel(X, Y))
        return ::testing::AssertionFailure() << "first difference at (" << X << ", " << Y << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

struct TRedrawCase {
  const char* Name;
  TDataOrientation Orientation;
  bool Slide;
  bool AutoScale;
};

class RepeatedDraws : public ::testing::TestWithParam<TRedrawCase> {};

TEST_P(RepeatedDraws, MarginsEqualOneFreshDrawOfTheSameState) {
  const TRedrawCase& C = GetParam();
  TOffscreenScope S;
  TIndicator& I = S.Indicator();
  S.SetBounds(160, 120);
  I.FSetCaption("Caption Wg");
  I.FSetUnitsX(" s");
  I.FSetUnitsY(" mV");
  I.FSetLabels(true);
  // With full grid the labels go to the margins in both orientations.
  I.FSetFullGrid(true);
  I.FSetOrientation(C.Orientation);
  I.FSetSlide(C.Slide);
  I.FSetAutoScale(C.AutoScale);
  const bool ByX = C.Orientation == doLeftToRight;
  // Pages: one pixel per point over several windows. Widenings: the value
  // grows past the range with every point, inside one window.
  const int Count = C.AutoScale ? 30 : 1200;
  for (int K = 0; K < Count; ++K) {
    const double Along = C.AutoScale ? -9.0 + 0.1 * K : -10.0 + K / (ByX ? I.ScaleX() : I.ScaleY());
    const double Value = C.AutoScale ? 1.0 + 0.37 * K : std::sin(K / 7.0);
    I.AddPoint(ByX ? DPoint(Along, Value) : DPoint(Value, Along));
  }
  ASSERT_TRUE(C.AutoScale ? (ByX ? I.WorldTop() : I.WorldRight()) > 10 : (ByX ? I.OriginX() : I.OriginY()) > 10);
  TBitmap Fed(S.Bitmap().Width(), S.Bitmap().Height());
  Fed.Canvas().BitBlt(0, 0, Fed.Width(), Fed.Height(), S.Bitmap().Canvas(), 0, 0);
  // The panel's own Draw, again and again, changes nothing either.
  for (int K = 0; K < 5; ++K) I.Draw();
  EXPECT_TRUE(SameMargins(S.Bitmap(), Fed, I)) << "after the panel's own Draws";
  S.Draw();
  EXPECT_TRUE(SameMargins(Fed, S.Bitmap(), I)) << "fed against one fresh Draw";
}

INSTANTIATE_TEST_SUITE_P(Table, RepeatedDraws,
                         ::testing::Values(TRedrawCase{"Pages", doLeftToRight, false, false},
                                           TRedrawCase{"PagesDown", doTopToBottom, false, false},
                                           TRedrawCase{"Widenings", doLeftToRight, true, true},
                                           TRedrawCase{"WideningsDown", doTopToBottom, false, true}),
                         [](const ::testing::TestParamInfo<TRedrawCase>& I) { return std::string(I.param.Name); });

}  // namespace

// The panel's Draw still paints nothing in the margins but its texts.
TEST(RepeatedDraws, MarginsAwayFromTextsStayUntouched) {
  TOffscreenScope S;
  TIndicator& I = S.Indicator();
  I.FSetCaption("C");
  I.FSetLabels(true);
  I.FSetFullGrid(true);
  const TColor Mark = RGB(1, 2, 3);
  S.Bitmap().Canvas().SetPixel(98, 2, Mark);
  S.Bitmap().Canvas().SetPixel(1, 98, Mark);
  I.Draw();
  EXPECT_EQ(S.Bitmap().GetPixel(98, 2), Mark);
  EXPECT_EQ(S.Bitmap().GetPixel(1, 98), Mark);
}
