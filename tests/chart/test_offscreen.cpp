// The headless single-panel owner: construction, resizing, the update lock
// and the state Draw leaves the bitmap canvas in.
#include <string>

#include "TestUtil.hpp"
#include "chart/Scope.hpp"

using namespace quorvadel;

// Drives a TOffscreenScope, which owns one TIndicator panel and the bitmap it draws into, and
// checks the effects through sizes, pixels, DrawCount and the changed area the bitmap collects. A
// setter that alters the picture, on the scope or on its panel, ends in a Draw by the scope.
// Between BeginUpdate and EndUpdate those draws are held back and then made as one. Every test
// builds its own scope, so its draw count starts at zero.
TEST(Offscreen, NewScopeIsSetUpButNotDrawn) {
  TOffscreenScope S;
  EXPECT_EQ(S.Width(), 100);
  EXPECT_EQ(S.Height(), 100);
  EXPECT_EQ(S.Bitmap().Width(), 100);
  EXPECT_EQ(S.Bitmap().Height(), 100);
  EXPECT_EQ(S.DrawCount(), 0);
  EXPECT_EQ(S.Background(), clBlack);
  EXPECT_FALSE(S.FUpdating);

  TIndicator& I = S.Indicator();
  EXPECT_EQ(I.BoundsRect(), Rect(0, 0, 100, 100));
  EXPECT_EQ(I.WorldLeft(), -10.0);
  EXPECT_EQ(I.WorldRight(), 10.0);
  EXPECT_EQ(I.WorldTop(), 1.0);
  EXPECT_EQ(I.WorldBottom(), -1.0);
  EXPECT_EQ(I.GraphicColor(), clBlue);
  EXPECT_EQ(I.Background(), clBlack);
  EXPECT_EQ(I.AxisColor(), clRed);
  EXPECT_EQ(I.GridColor(), 0x00007F);
  EXPECT_EQ(I.Width(), 58);
  EXPECT_EQ(I.Height(), 78);
  // The margins are 35, 15, 5 and 5 and the frame takes one more pixel, giving 35 + 1, 15 + 1 and
  // 100 - 5 - 1 = 94. The width 94 - 36 = 58 over 20 world units gives ScaleX 2.9; the height 78
  // over 2 units gives ScaleY 39.
  EXPECT_EQ(I.GraphicRect(), Rect(36, 16, 94, 94));
  EXPECT_DOUBLE_EQ(I.ScaleX(), 2.9);
  EXPECT_DOUBLE_EQ(I.ScaleY(), 39.0);
  EXPECT_DOUBLE_EQ(I.GridStepX(), 16.0);
  EXPECT_DOUBLE_EQ(I.GridStepY(), 0.4);

  EXPECT_EQ(I.Owner(), &S);
  EXPECT_EQ(I.BitmapCanvas(), &S.Bitmap().Canvas());
  // Fatal on null, because the canvas is dereferenced below.
  ASSERT_NE(I.ScreenCanvas(), nullptr);
  EXPECT_NE(I.ScreenCanvas(), I.BitmapCanvas());
  EXPECT_EQ(&I.ScreenCanvas()->Bitmap(), &S.Bitmap());
}

struct TSizeCase {
  int Width, Height;
  int ExpectedWidth, ExpectedHeight;
};

class OffscreenSize : public ::testing::TestWithParam<TSizeCase> {};

// Each side is raised to 50 on its own, so 30 x 200 becomes 50 x 200. Bitmap and panel must both
// follow the clamped size.
TEST_P(OffscreenSize, ClampsToFiftyAndLaysOutThePanel) {
  const TSizeCase& C = GetParam();
  TOffscreenScope S;
  S.SetBounds(C.Width, C.Height);
  EXPECT_EQ(S.Width(), C.ExpectedWidth);
  EXPECT_EQ(S.Height(), C.ExpectedHeight);
  EXPECT_EQ(S.Bitmap().Width(), C.ExpectedWidth);
  EXPECT_EQ(S.Bitmap().Height(), C.ExpectedHeight);
  EXPECT_EQ(S.Indicator().BoundsRect(), Rect(0, 0, C.ExpectedWidth, C.ExpectedHeight));
  EXPECT_EQ(S.DrawCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, OffscreenSize,
                         ::testing::Values(TSizeCase{30, 200, 50, 200}, TSizeCase{50, 50, 50, 50},
                                           TSizeCase{49, 51, 50, 51}, TSizeCase{-5, 0, 50, 50},
                                           TSizeCase{320, 240, 320, 240}));

TEST(Offscreen, DrawFillsWithTheBackgroundAndLeavesAKnownCanvasState) {
  TOffscreenScope S;
  S.FSetBackground(clWhite);
  EXPECT_EQ(S.DrawCount(), 1);
  EXPECT_EQ(S.Bitmap().GetPixel(0, 0), clWhite);
  EXPECT_EQ(S.Bitmap().GetPixel(99, 0), clWhite);
  // The panel's own background fills its graphic area.
  EXPECT_EQ(S.Bitmap().GetPixel(40, 90), clBlack);
  const TCanvas& C = S.Bitmap().Canvas();
  EXPECT_EQ(C.Pen().Style, psSolid);
  EXPECT_EQ(C.Pen().Mode, pmCopy);
  EXPECT_EQ(C.Brush().Style, bsSolid);
  // The panel paints its area black, so white here shows that Draw ends with the scope's own
  // colour in the brush.
  EXPECT_EQ(C.Brush().Color, clWhite);
}

// The scope's setter does not compare values: even the first call, which repeats the default
// black, costs a Draw.
TEST(Offscreen, SameBackgroundStillRedraws) {
  TOffscreenScope S;
  S.FSetBackground(clBlack);
  S.FSetBackground(clBlack);
  EXPECT_EQ(S.DrawCount(), 2);
}

// The lock is a flag, not a counter: one EndUpdate releases two BeginUpdate calls. Values change
// at once under the lock; only drawing waits.
TEST(Offscreen, LockHoldsRedrawsBackUntilEndUpdate) {
  TOffscreenScope S;
  S.BeginUpdate();
  S.BeginUpdate();
  S.SetBounds(200, 150);
  S.FSetBackground(clNavy);
  S.Indicator().FSetGraphicColor(clLime);
  S.Indicator().SetWorldWidth(DPoint(0, 5));
  EXPECT_EQ(S.DrawCount(), 0);
  EXPECT_EQ(S.Background(), clNavy);
  EXPECT_EQ(S.Indicator().BoundsRect(), Rect(0, 0, 200, 150));
  S.EndUpdate();
  EXPECT_FALSE(S.FUpdating);
  EXPECT_EQ(S.DrawCount(), 1);
  EXPECT_EQ(S.Bitmap().GetPixel(0, 0), clNavy);
  S.EndUpdate();
  EXPECT_EQ(S.DrawCount(), 1);
}

TEST(Offscreen, PanelSettersRedrawThroughTheOwner) {
  TOffscreenScope S;
  S.Indicator().FSetGraphicColor(clLime);
  S.Indicator().FSetGraphicColor(clLime);
  S.Indicator().FSetAutoScale(true);
  S.Indicator().FSetMARGIN_LEFT(40);
  EXPECT_EQ(S.DrawCount(), 2);
  S.Draw();
  EXPECT_EQ(S.DrawCount(), 3);
}

// The headless owner reports what each kind of change touched, as the
// controls do: a full Draw the whole bitmap, a fed segment its box, a
// slide the graphic area, a page the panel.
TEST(OffscreenChanged, EachKindOfChangeReportsItsArea) {
  TOffscreenScope S;
  S.SetBounds(300, 200);
  TIndicator& I = S.Indicator();
  I.SetWorldWidth(DPoint(0, 100));
  I.SetWorldHeight(DPoint(-1, 1));
  // TakeChanged returns the collected area and empties it, so the setup's own draws must be taken
  // off before a step is measured.
  S.Bitmap().TakeChanged();
  S.Draw();
  EXPECT_EQ(S.Bitmap().TakeChanged(), Rect(0, 0, 300, 200));

  I.AddPoint(DPoint(10, 0));
  EXPECT_EQ(S.Bitmap().TakeChanged(), TRect{}) << "the first point draws nothing";
  I.AddPoint(DPoint(20, 0.5));
  const TPoint A = I.WorldToScreen(DPoint(10, 0)), B = I.WorldToScreen(DPoint(20, 0.5));
  const TRect Segment = S.Bitmap().TakeChanged();
  EXPECT_TRUE(PtInRect(Segment, A));
  EXPECT_TRUE(PtInRect(Segment, Point(B.X - 1, B.Y + 1)));
  EXPECT_LE(Segment.Width(), B.X - A.X + 4);
  EXPECT_LE(Segment.Height(), A.Y - B.Y + 4);

  I.FSetSlide(true);
  S.Bitmap().TakeChanged();
  I.AddPoint(DPoint(101, 0));
  const TRect G = I.GraphicRect();
  const TRect Slid = S.Bitmap().TakeChanged();
  EXPECT_LE(Slid.Left, G.Left);
  EXPECT_GE(Slid.Right, G.Right);
  EXPECT_LE(Slid.Top, G.Top);
  EXPECT_GE(Slid.Bottom, G.Bottom);
  EXPECT_LT(Slid.Width(), 300) << "the margins are not part of a slide";

  I.FSetSlide(false);
  S.Bitmap().TakeChanged();
  // The slide has moved the window, so x is worked out from the current origin to land one unit
  // past the right edge.
  I.AddPoint(DPoint(I.OriginX() + I.WorldWidth() + 1, 0));
  const TRect Page = S.Bitmap().TakeChanged();
  EXPECT_LE(Page.Left, G.Left - 1);
  EXPECT_GE(Page.Right, G.Right + 1);
}
