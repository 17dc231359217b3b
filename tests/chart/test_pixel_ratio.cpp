// High-DPI in the engine: the rounding of lengths at a ratio, the panel's
// published lengths staying logical while it draws in bitmap pixels, and
// the headless owner rendering at 1, 1.5 and 2.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "TestUtil.hpp"
#include "platform/Exceptions.hpp"
#include "chart/PixelRatio.hpp"
#include "chart/Scope.hpp"

using namespace quorvadel;

namespace {

// Pixels of two bitmaps equal; otherwise the size or the first difference.
::testing::AssertionResult SamePixels(const TBitmap& A, const TBitmap& B) {
  if (A.Width() != B.Width() || A.Height() != B.Height()) {
    return ::testing::AssertionFailure() << "sizes " << A.Width() << "x" << A.Height() << " and " << B.Width()
                                         << "x" << B.Height();
  }
  const std::size_t N = static_cast<std::size_t>(A.Width()) * static_cast<std::size_t>(A.Height());
  for (std::size_t I = 0; I < N; ++I) {
    if (A.Bits()[I] != B.Bits()[I]) {
      return ::testing::AssertionFailure() << "first difference at (" << I % A.Width() << ", " << I / A.Width()
                                           << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

// The pixels of Color in column X between rows Top and Bottom (exclusive).
int CountInColumn(TBitmap& B, int X, int Top, int Bottom, TColor Color) {
  int N = 0;
  for (int Y = Top; Y < Bottom; ++Y) N += B.Canvas().GetPixel(X, Y) == Color ? 1 : 0;
  return N;
}

// A scope with a horizontal trace at y = 0.5 across most of the window, a caption,
// a mark and an extra polyline: every kind of length the panel scales.
void BuildScene(TOffscreenScope& S) {
  S.FUpdating = true;
  S.SetBounds(160, 120);
  TIndicator& I = S.Indicator();
  I.FSetCaption("Hg scope");
  I.FSetUnitsY("V");
  I.SetStoreData(true);
  // Ends inside the clip box (the graphic area less the pen width).
  I.AddPoint(DPoint(-9, 0.5));
  I.AddPoint(DPoint(9, 0.5));
  I.AddMark(2, "m");
  TGraphPline* Extra = I.Plines().Add();
  Extra->SetWidth(3);
  Extra->Pline().AddVertex({-5.0, -0.5});
  Extra->Pline().AddVertex({5.0, -0.5});
  S.FUpdating = false;
  S.Draw();
}

}  // namespace

// ============================================================ rounding

struct TLengthCase {
  std::int32_t Length;
  double Ratio;
  std::int32_t Expected;
};

class ScaledLengthCases : public ::testing::TestWithParam<TLengthCase> {};

TEST_P(ScaledLengthCases, NearestHalvesAwayFromZeroNeverZero) {
  const TLengthCase& C = GetParam();
  EXPECT_EQ(ScaledLength(C.Length, C.Ratio), C.Expected) << C.Length << " at " << C.Ratio;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScaledLengthCases,
    ::testing::Values(TLengthCase{1, 1.0, 1}, TLengthCase{35, 1.0, 35}, TLengthCase{-11, 1.0, -11},
                      TLengthCase{1, 2.0, 2}, TLengthCase{35, 2.0, 70}, TLengthCase{-11, 2.0, -22},
                      // Pen width 1 at 1.5: 2 pixels; a 3-pixel tick: 4.5 -> 5.
                      TLengthCase{1, 1.5, 2}, TLengthCase{3, 1.5, 5}, TLengthCase{2, 1.5, 3},
                      TLengthCase{40, 1.5, 60}, TLengthCase{5, 1.5, 8}, TLengthCase{-11, 1.5, -17},
                      TLengthCase{1, 1.25, 1}, TLengthCase{0, 2.0, 0},
                      // Never 0 for a length that was not.
                      TLengthCase{1, 0.25, 1}, TLengthCase{-1, 0.25, -1},
                      // Saturates; clamps ratios past the range; no ratio at all
                      // (NaN, infinite, zero, negative) counts as 1.
                      TLengthCase{std::numeric_limits<std::int32_t>::max(), 2.0,
                                  std::numeric_limits<std::int32_t>::max()},
                      TLengthCase{std::numeric_limits<std::int32_t>::min(), 2.0,
                                  std::numeric_limits<std::int32_t>::min()},
                      TLengthCase{7, std::numeric_limits<double>::quiet_NaN(), 7},
                      TLengthCase{1, 100.0, 64}, TLengthCase{6400, 1.0 / 128, 100},
                      TLengthCase{1, std::numeric_limits<double>::infinity(), 1},
                      TLengthCase{100, 0.0, 100}, TLengthCase{100, -2.0, 100}));

TEST(PixelRatio, PositionsRoundTripForRatiosOfOneOrMore) {
  for (const double Ratio : {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0}) {
    for (int X = -300; X <= 300; ++X) {
      const std::int32_t Device = DevicePosition(X, Ratio);
      EXPECT_EQ(Device, ScaledLength(X, Ratio)) << X << " at " << Ratio;
      EXPECT_EQ(LogicalPosition(Device, Ratio), X) << X << " at " << Ratio;
    }
  }
  // Fractions of a logical pixel (Qt's positions) go to the nearest.
  EXPECT_EQ(DevicePosition(10.25, 2), 21);
  EXPECT_EQ(DevicePosition(10.5, 1.5), 16);
  EXPECT_EQ(DevicePosition(2.5, 1), 3);
  EXPECT_EQ(DevicePosition(std::numeric_limits<double>::quiet_NaN(), 2), 0);
  EXPECT_EQ(ScaledRect(Rect(10, 20, 110, 70), 1.5), Rect(15, 30, 165, 105));
  EXPECT_EQ(ScaledPoint(TPoint{3, -3}, 1.5), (TPoint{5, -5}));
}

// ============================================ the panel at a ratio

struct TRatioCase {
  double Ratio;
  int BitmapSide;     // of a 100 x 100 scope
  TRect GraphicRect;  // bounds less the scaled margins and the frame
};

class PanelAtRatio : public ::testing::TestWithParam<TRatioCase> {};

TEST_P(PanelAtRatio, BitmapInDevicePixelsPublishedLengthsLogical) {
  const TRatioCase& C = GetParam();
  TOffscreenScope S;
  S.SetPixelRatio(C.Ratio);
  TIndicator& I = S.Indicator();
  EXPECT_EQ(S.Width(), 100);
  EXPECT_EQ(S.Height(), 100);
  EXPECT_EQ(S.Bitmap().Width(), C.BitmapSide);
  EXPECT_EQ(S.Bitmap().Height(), C.BitmapSide);
  EXPECT_EQ(I.BoundsRect(), Rect(0, 0, C.BitmapSide, C.BitmapSide));
  EXPECT_EQ(I.GraphicRect(), C.GraphicRect);
  // A margin of 35 reads 35 at any ratio, also after a change.
  EXPECT_EQ(I.MARGIN_LEFT(), 35);
  EXPECT_EQ(I.MARGIN_TOP(), 15);
  EXPECT_EQ(I.GraphicWidth(), 1);
  I.FSetMARGIN_LEFT(40);
  I.FSetCaption("c");
  EXPECT_EQ(I.MARGIN_LEFT(), 40);
  EXPECT_EQ(I.MARGIN_TOP(), 25);
  EXPECT_EQ(I.GraphicRect().Left, ScaledLength(40, C.Ratio) + 1);
  EXPECT_EQ(I.GraphicRect().Top, ScaledLength(25, C.Ratio) + 1);
  // The world window fills the graphic area whatever its pixels.
  EXPECT_DOUBLE_EQ(I.ScaleX(), I.Width() / 20.0);
  const TPoint Centre = I.WorldToScreen(DPoint(0, 0));
  const TDPoint Back = I.ScreenToWorld(Centre);
  EXPECT_NEAR(Back[0], 0, 1 / I.ScaleX());
  EXPECT_NEAR(Back[1], 0, 1 / I.ScaleY());
}

INSTANTIATE_TEST_SUITE_P(Ratios, PanelAtRatio,
                         ::testing::Values(TRatioCase{1.0, 100, Rect(36, 16, 94, 94)},
                                           TRatioCase{1.5, 150, Rect(54, 24, 141, 141)},
                                           TRatioCase{2.0, 200, Rect(71, 31, 189, 189)}));

// The grid keeps its logical spacing: the same steps at every ratio.
TEST(PixelRatio, GridStepsFollowLogicalSpacing) {
  TOffscreenScope One;
  TOffscreenScope Two;
  Two.SetPixelRatio(2);
  One.SetBounds(300, 200);
  Two.SetBounds(300, 200);
  EXPECT_DOUBLE_EQ(One.Indicator().GridStepX(), Two.Indicator().GridStepX());
  EXPECT_DOUBLE_EQ(One.Indicator().GridStepY(), Two.Indicator().GridStepY());
}

// ================================================ lines, points, text

struct TLineCase {
  double Ratio;
  std::int32_t GraphicWidth;
  int Expected;  // bitmap pixels across the trace
};

class TraceWidth : public ::testing::TestWithParam<TLineCase> {};

TEST_P(TraceWidth, IsTheScaledPenWidth) {
  const TLineCase& C = GetParam();
  TOffscreenScope S;
  S.SetPixelRatio(C.Ratio);
  BuildScene(S);
  S.Indicator().FSetGraphicWidth(C.GraphicWidth);
  const TRect& G = S.Indicator().GraphicRect();
  // A column left of the extra polyline and clear of the mark and axes.
  const int X = G.Left + (G.Right - G.Left) / 8;
  EXPECT_EQ(CountInColumn(S.Bitmap(), X, G.Top, G.Bottom, clBlue), C.Expected);
}

INSTANTIATE_TEST_SUITE_P(Ratios, TraceWidth,
                         ::testing::Values(TLineCase{1.0, 1, 1}, TLineCase{1.5, 1, 2}, TLineCase{2.0, 1, 2},
                                           TLineCase{1.0, 3, 3}, TLineCase{1.5, 3, 5}, TLineCase{2.0, 3, 6}));

TEST(PixelRatio, ExtraPolylineWidthScales) {
  for (const auto& [Ratio, Expected] : std::vector<std::pair<double, int>>{{1.0, 3}, {1.5, 5}, {2.0, 6}}) {
    TOffscreenScope S;
    S.SetPixelRatio(Ratio);
    BuildScene(S);
    const TPoint Middle = S.Indicator().WorldToScreen(DPoint(-2.5, -0.5));
    const TRect& G = S.Indicator().GraphicRect();
    EXPECT_EQ(CountInColumn(S.Bitmap(), Middle.X, G.Top, G.Bottom, clAqua), Expected) << Ratio;
  }
}

TEST(PixelRatio, PointsAreSquaresOfThePenWidth) {
  for (const auto& [Ratio, Side] : std::vector<std::pair<double, int>>{{1.0, 1}, {1.5, 2}, {2.0, 2}}) {
    TOffscreenScope S;
    S.SetPixelRatio(Ratio);
    TIndicator& I = S.Indicator();
    I.FSetDrawType(dtPoints);
    I.SetStoreData(true);
    I.AddPoint(DPoint(3, 0.5));
    I.AddPoint(DPoint(3.1, 0.5));
    S.Draw();
    const TPoint P = I.WorldToScreen(DPoint(3, 0.5));
    const TRect& G = I.GraphicRect();
    EXPECT_EQ(CountInColumn(S.Bitmap(), P.X, G.Top, G.Bottom, clBlue), Side) << Ratio;
    EXPECT_EQ(S.Bitmap().Canvas().GetPixel(P.X, P.Y), clBlue) << Ratio;
  }
}

// The rows the caption's ink takes above the frame (right of the margin,
// where no value label reaches).
int CaptionInkRows(TOffscreenScope& S) {
  TBitmap& B = S.Bitmap();
  const int FrameTop = S.Indicator().GraphicRect().Top - 1;
  const int FrameLeft = S.Indicator().GraphicRect().Left - 1;
  int First = -1, Last = -1;
  for (int Y = 0; Y < FrameTop; ++Y) {
    for (int X = FrameLeft; X < B.Width(); ++X) {
      if (B.Canvas().GetPixel(X, Y) != clBlack) {
        if (First < 0) First = Y;
        Last = Y;
        break;
      }
    }
  }
  return First < 0 ? 0 : Last - First + 1;
}

TEST(PixelRatio, TextHeightScales) {
  TOffscreenScope One;
  BuildScene(One);
  const int Rows1 = CaptionInkRows(One);
  ASSERT_GT(Rows1, 4);
  TOffscreenScope Two;
  Two.SetPixelRatio(2);
  BuildScene(Two);
  const int Rows2 = CaptionInkRows(Two);
  EXPECT_GE(Rows2, 2 * Rows1 - 2);
  EXPECT_LE(Rows2, 2 * Rows1 + 2);
  // The font as published is unchanged.
  EXPECT_EQ(Two.Indicator().Font().Size(), One.Indicator().Font().Size());
}

// ================================== ratio 1: the pixels of the plain path

// A scope that went to 2 and back draws what one that never left 1 does,
// and a ratio of 1 set explicitly changes nothing.
TEST(PixelRatio, RatioOneAfterARoundTripIsThePlainPicture) {
  TOffscreenScope Plain;
  BuildScene(Plain);
  TOffscreenScope Back;
  Back.SetPixelRatio(2);
  Back.SetPixelRatio(1.5);
  Back.SetPixelRatio(1);
  BuildScene(Back);
  EXPECT_TRUE(SamePixels(Plain.Bitmap(), Back.Bitmap()));
  EXPECT_EQ(Plain.Indicator().GraphicRect(), Back.Indicator().GraphicRect());
  EXPECT_EQ(Back.Indicator().MARGIN_TOP(), Plain.Indicator().MARGIN_TOP());
}

// The same scene through the scaled path at 2 covers the same logical
// layout: every edge of the graphic area is the logical one doubled (the
// frame's outline stays one pixel).
TEST(PixelRatio, LayoutAtTwoIsTheLogicalLayoutDoubled) {
  TOffscreenScope One;
  BuildScene(One);
  TOffscreenScope Two;
  Two.SetPixelRatio(2);
  BuildScene(Two);
  const TRect& G1 = One.Indicator().GraphicRect();
  const TRect& G2 = Two.Indicator().GraphicRect();
  EXPECT_EQ(G2.Left - 1, 2 * (G1.Left - 1));
  EXPECT_EQ(G2.Top - 1, 2 * (G1.Top - 1));
  EXPECT_EQ(G2.Right + 1, 2 * (G1.Right + 1));
  EXPECT_EQ(G2.Bottom + 1, 2 * (G1.Bottom + 1));
}

// ========================================================= memory bounds

// A ratio outside the range (or none at all) is refused with a message
// naming it, and changes nothing.
TEST(PixelRatio, OffscreenRefusesRatiosOutsideTheRange) {
  for (const double Ratio : {0.0, -1.0, 1.0 / 128, 64.5, 100.0, 1e308, std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()}) {
    TOffscreenScope S;
    S.SetBounds(200, 100);
    S.SetPixelRatio(2);
    try {
      S.SetPixelRatio(Ratio);
      ADD_FAILURE() << Ratio << " taken";
    } catch (const Exception& E) {
      EXPECT_NE(std::string(E.what()).find("TOffscreenScope.SetPixelRatio: "), std::string::npos) << E.what();
      EXPECT_NE(std::string(E.what()).find(" is outside 0.015625 .. 64"), std::string::npos) << E.what();
    }
    EXPECT_EQ(S.PixelRatio(), 2);
    EXPECT_EQ(S.Bitmap().Width(), 400);
    EXPECT_EQ(S.Bitmap().Height(), 200);
  }
}

// A bitmap past the largest is drawn at the largest ratio that fits, for a
// large ratio and for a large panel alike; the panel still draws.
TEST(PixelRatio, OffscreenBitmapStaysWithinTheLargest) {
  struct TCase {
    std::int32_t Width, Height;
    double Ratio;
  };
  for (const TCase C : {TCase{1000, 400, 32}, TCase{1000, 400, 64}, TCase{40000, 30000, 1}, TCase{2000000, 1000, 2}}) {
    TOffscreenScope S;
    S.BeginUpdate();
    S.SetBounds(C.Width, C.Height);
    S.SetPixelRatio(C.Ratio);
    S.EndUpdate();
    const TBitmap& B = S.Bitmap();
    // Drawn: the graphic area has the panel's background, not the new
    // bitmap's white.
    const TRect& G = S.Indicator().GraphicRect();
    EXPECT_EQ(B.GetPixel(G.Left + 2, G.Top + 2), S.Indicator().Background());
    const std::int64_t Pixels = std::int64_t{B.Width()} * B.Height();
    EXPECT_LE(Pixels, MaxBitmapPixels) << C.Width << "x" << C.Height << " at " << C.Ratio;
    EXPECT_GT(Pixels, MaxBitmapPixels / 2) << C.Width << "x" << C.Height << " at " << C.Ratio;
    EXPECT_LT(S.PixelRatio(), C.Ratio);
    EXPECT_EQ(S.Indicator().PixelRatio(), S.PixelRatio());
    EXPECT_EQ(S.Indicator().BoundsRect(), Rect(0, 0, B.Width(), B.Height()));
    // Small enough again: exactly the ratio asked for.
    S.SetBounds(100, 50);
    EXPECT_EQ(S.PixelRatio(), C.Ratio);
    EXPECT_EQ(S.Bitmap().Width(), ScaledLength(100, C.Ratio));
  }
}
