// A sliding panel whose owner holds its graphic area apart (the scroll
// costs the strip) against one that copies the area within the bitmap at
// every scroll: the same pixels, read at random moments of random feeds,
// and the same canvas state afterwards. Also the canvas origin the layer
// draws through.
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "chart/FeedFixture.hpp"
#include "chart/PanelFixture.hpp"
#include "chart/Scope.hpp"
#include "chart/detail/ScrollLayer.hpp"
#include "platform/Bitmap.hpp"
#include "platform/Canvas.hpp"

using namespace quorvadel;
using namespace quorvadel::testing;

namespace {

class HeldVersusCopied : public ::testing::TestWithParam<TConfig> {};

TEST_P(HeldVersusCopied, SamePixelsWheneverTheBitmapIsRead) {
  const TConfig& C = GetParam();
  for (const unsigned Seed : {7u, 8u, 9u}) {
  SCOPED_TRACE("seed " + std::to_string(Seed));
  TCountedScope Held(C), Copied(C);
  Copied.S.SetHoldsScrollAreas(false);
  std::mt19937 Rng(Seed);
  std::uniform_int_distribution<int> Size(1, 400);
  std::uniform_int_distribution<int> Choice(0, 9);
  double Data = -2.5, Value = 1;
  int HeldRounds = 0;
  for (int Round = 0; Round < 25; ++Round) {
    // Long stretches without a read: many scrolls, with the layer's spare
    // length used up and its area moved back several times.
    for (const TDPoint& P : RandomFeed(Rng, C.O, static_cast<std::size_t>(Size(Rng)), Data, Value)) {
      Held.I.AddPoint(P);
      Copied.I.AddPoint(P);
    }
    TIndicatorOwner::THeldArea Area{};
    if (Held.I.HeldArea(Area)) ++HeldRounds;
    SCOPED_TRACE("round " + std::to_string(Round));
    ASSERT_TRUE(SameBitmap(Held.S.Bitmap(), Copied.S.Bitmap()));
    EXPECT_FALSE(Held.I.HeldArea(Area)) << "reading the bitmap settles the area";
    // The canvas goes on from the same state (a host drawing next).
    TCanvas& HC = *Held.I.BitmapCanvas();
    TCanvas& CC = *Copied.I.BitmapCanvas();
    ASSERT_EQ(HC.Pen().Color, CC.Pen().Color);
    ASSERT_EQ(HC.Pen().Width, CC.Pen().Width);
    ASSERT_EQ(HC.Brush().Color, CC.Brush().Color);
    ASSERT_EQ(HC.Brush().Style, CC.Brush().Style);
    ASSERT_EQ(HC.PenPos(), CC.PenPos());
    ASSERT_EQ(HC.Font().Size(), CC.Font().Size());
    const int Action = Choice(Rng);
    if (Action == 0) {
      Held.S.Draw();
      Copied.S.Draw();
    } else if (Action == 1) {
      // A gesture while the area is held: the pan frames draw on the bitmap.
      const int D = C.O == doLeftToRight ? 25 : -20;
      Pan(Held.I, C.O == doLeftToRight ? D : 0, C.O == doLeftToRight ? 0 : D);
      Pan(Copied.I, C.O == doLeftToRight ? D : 0, C.O == doLeftToRight ? 0 : D);
    }
  }
  if (C.Slide) {
    EXPECT_GT(HeldRounds, 5) << "the area was held";
  }
  }
}

INSTANTIATE_TEST_SUITE_P(Feed, HeldVersusCopied, ::testing::ValuesIn(AllConfigs()),
                         [](const auto& Info) { return ConfigName(Info.param); });

// A steady feed of one pixel per point, read only after it has scrolled
// around the moments the layer runs out of spare length (once or several
// times) and moves the area back to the start of its buffer.
struct TLongStretch {
  TConfig C;
  double Lengths;  // spare lengths scrolled before the read
  int Extra;       // points beyond them
};

class HeldVersusCopiedLong : public ::testing::TestWithParam<TLongStretch> {};

TEST_P(HeldVersusCopiedLong, SamePixelsAfterEachMoveBack) {
  const TLongStretch& L = GetParam();
  TCountedScope Held(L.C), Copied(L.C);
  Copied.S.SetHoldsScrollAreas(false);
  const TRect G = Held.I.GraphicRect();
  const bool Down = L.C.O == doTopToBottom;
  const std::int64_t Length = Down ? G.Height() : G.Width();
  const std::int64_t Spare = detail::TScrollLayer::SpareLength(Length, Down ? G.Width() : G.Height());
  ASSERT_GT(Spare, Length) << "more than one area length spare";
  // Just under a pixel of data per point: almost every point slides, one pixel.
  const double Step = 0.999 / (Down ? std::fabs(Held.I.ScaleY()) : Held.I.ScaleX());
  const auto Points = static_cast<std::int64_t>(L.Lengths * static_cast<double>(Spare)) + L.Extra;
  double Data = Down ? 4 : 7;  // the leading edge
  for (int Round = 0; Round < 2; ++Round) {
    SCOPED_TRACE("round " + std::to_string(Round));
    for (std::int64_t K = 0; K < Points; ++K) {
      Data += Step;
      const double Value = std::sin(static_cast<double>(K) * 0.21) * 2.5;
      const TDPoint P = Down ? DPoint(Value, Data) : DPoint(Data, Value);
      Held.I.AddPoint(P);
      Copied.I.AddPoint(P);
    }
    TIndicatorOwner::THeldArea Area{};
    EXPECT_TRUE(Held.I.HeldArea(Area)) << "the area was held";
    ASSERT_TRUE(SameBitmap(Held.S.Bitmap(), Copied.S.Bitmap()));
  }
}

std::vector<TLongStretch> LongStretches() {
  std::vector<TLongStretch> Out;
  const TConfig Configs[] = {{doLeftToRight, dtLines, 1, true, true, true, false},
                             {doLeftToRight, dtPoints, 3, false, false, true, false},
                             {doTopToBottom, dtLines, 3, true, true, true, false},
                             {doTopToBottom, dtPoints, 1, false, true, true, false}};
  for (const TConfig& C : Configs)
    for (const double Lengths : {1.0, 2.0, 3.0})
      for (const int Extra : {-1, 1, 3, 6, 12, 50}) Out.push_back({C, Lengths, Extra});
  return Out;
}

INSTANTIATE_TEST_SUITE_P(Feed, HeldVersusCopiedLong, ::testing::ValuesIn(LongStretches()), [](const auto& Info) {
  const TLongStretch& L = Info.param;
  return ConfigName(L.C) + "Spares" + std::to_string(static_cast<int>(L.Lengths * 10)) + "Plus" +
         (L.Extra < 0 ? "Minus" + std::to_string(-L.Extra) : std::to_string(L.Extra));
});

TEST(HeldArea, ASettledPanelScrollsOnFromTheBitmapAndAResizeKeepsThePicture) {
  const TConfig C{doLeftToRight, dtLines, 1, true, true, true, false};
  TCountedScope Held(C), Copied(C);
  Copied.S.SetHoldsScrollAreas(false);
  std::mt19937 Rng(3u);
  double Data = -2.5, Value = 1;
  const std::vector<TDPoint> Feed = RandomFeed(Rng, C.O, 300, Data, Value);
  for (std::size_t K = 0; K < Feed.size(); ++K) {
    Held.I.AddPoint(Feed[K]);
    Copied.I.AddPoint(Feed[K]);
    // A host drawing on the bitmap between points: its pixels scroll on.
    if (K == 100) {
      for (TCountedScope* S : {&Held, &Copied}) {
        TCanvas& Canvas = S->S.Bitmap().Canvas();
        Canvas.SetPixel(100, 50, clYellow);
      }
    }
  }
  ASSERT_TRUE(SameBitmap(Held.S.Bitmap(), Copied.S.Bitmap()));
  for (std::size_t K = 0; K < 50; ++K) {
    Held.I.AddPoint(Feed[K]);
    Copied.I.AddPoint(Feed[K]);
  }
  Held.S.BeginUpdate();
  Copied.S.BeginUpdate();
  Held.S.SetBounds(120, 90);
  Copied.S.SetBounds(120, 90);
  ASSERT_TRUE(SameBitmap(Held.S.Bitmap(), Copied.S.Bitmap()));
}

// The layer keeps its buffer over a resize and fills nothing up front: after
// a smaller area its old picture lies everywhere in the buffer, and after a
// larger one the new memory holds whatever it holds. Neither may show.
TEST(HeldArea, AResizeMidFeedStartsTheLayerOnUnfilledOrStaleMemory) {
  for (const TDataOrientation O : {doLeftToRight, doTopToBottom}) {
    SCOPED_TRACE(O == doLeftToRight ? "left to right" : "top to bottom");
    const TConfig C{O, dtLines, 3, true, true, true, false};
    TCountedScope Held(C), Copied(C);
    Copied.S.SetHoldsScrollAreas(false);
    std::mt19937 Rng(11u);
    double Data = -2.5, Value = 1;
    for (const auto& [W, H] : {std::pair{170, 110}, std::pair{130, 80}, std::pair{210, 140}, std::pair{150, 100}}) {
      SCOPED_TRACE(std::to_string(W) + "x" + std::to_string(H));
      for (TCountedScope* S : {&Held, &Copied}) {
        S->S.BeginUpdate();
        S->S.SetBounds(W, H);
        S->S.EndUpdate();
      }
      for (int Round = 0; Round < 3; ++Round) {
        for (const TDPoint& P : RandomFeed(Rng, O, 700, Data, Value)) {
          Held.I.AddPoint(P);
          Copied.I.AddPoint(P);
        }
        TIndicatorOwner::THeldArea Area{};
        EXPECT_TRUE(Held.I.HeldArea(Area)) << "the area was held";
        ASSERT_TRUE(SameBitmap(Held.S.Bitmap(), Copied.S.Bitmap()));
      }
    }
  }
}

TEST(HeldArea, OwnersThatDoNotPaintHeldAreasNeverHoldOne) {
  // The panel fixture's owner reads its bitmap directly.
  TPanel Panel(100, 80, TMargins{10, 5, 5, 10}, TWindow{0, 20, -1, 8});
  Panel.Ind.FSetSlide(true);
  for (int K = 0; K < 200; ++K) Panel.Ind.AddPoint(DPoint(K * 0.3, K % 7));
  TIndicatorOwner::THeldArea Area{};
  EXPECT_FALSE(Panel.Ind.HeldArea(Area));
}

// ------------------------------------------------------------ the origin

// Every drawing call through a canvas with an origin lands where the same
// call through a plain canvas lands, moved by the origin.
TEST(CanvasOrigin, MovesEveryDrawingCall) {
  for (const TPoint O : {Point(0, 0), Point(7, -3), Point(-12, 5)}) {
    SCOPED_TRACE(std::to_string(O.X) + "," + std::to_string(O.Y));
    TBitmap Moved(60, 40), Plain(60, 40);
    TCanvas& M = Moved.Canvas();
    TCanvas& P = Plain.Canvas();
    M.SetOrigin(O);
    auto Both = [&](auto&& Draw, TPoint Shift) {
      Draw(M, Point(0, 0));
      Draw(P, Shift);
    };
    const TPoint S = O;
    for (TCanvas* C : {&M, &P}) {
      C->Brush().Color = clNavy;
      C->Pen().Color = clLime;
    }
    Both([](TCanvas& C, TPoint D) { C.PatBlt(D.X + 3, D.Y + 4, 20, 9); }, S);
    Both([](TCanvas& C, TPoint D) { C.FillRect(Rect(D.X + 30, D.Y + 2, D.X + 45, D.Y + 12)); }, S);
    Both([](TCanvas& C, TPoint D) { C.MoveTo(D.X + 1, D.Y + 30); C.LineTo(D.X + 50, D.Y + 22); }, S);
    Both([](TCanvas& C, TPoint D) { C.MoveTo(D.X + 2, D.Y + 20); C.LineTo(D.X + 4, D.Y + 21); }, S);
    Both([](TCanvas& C, TPoint D) { C.Pen().Width = 3; C.MoveTo(D.X + 10, D.Y + 35); C.LineTo(D.X + 40, D.Y + 15); C.Pen().Width = 1; }, S);
    Both([](TCanvas& C, TPoint D) { C.Pen().Style = psDot; C.MoveTo(D.X + 5, D.Y + 38); C.LineTo(D.X + 55, D.Y + 38); C.Pen().Style = psSolid; }, S);
    Both([](TCanvas& C, TPoint D) { C.Rectangle(D.X + 20, D.Y + 20, D.X + 35, D.Y + 30); }, S);
    Both([](TCanvas& C, TPoint D) { C.SetPixel(D.X + 58, D.Y + 1, clRed); }, S);
    Both([](TCanvas& C, TPoint D) { C.BitBlt(D.X + 40, D.Y + 25, 12, 8, C, D.X + 3, D.Y + 4); }, S);
    TRect MovedInk, PlainInk;
    M.Brush().Style = bsClear;
    P.Brush().Style = bsClear;
    MovedInk = M.TextRect(Rect(0, 0, 40, 20), 2, 1, "Ag");
    PlainInk = P.TextRect(Rect(S.X, S.Y, S.X + 40, S.Y + 20), S.X + 2, S.Y + 1, "Ag");
    EXPECT_TRUE(SameBitmap(Moved, Plain));
    EXPECT_EQ(M.GetPixel(58, 1), P.GetPixel(58 + S.X, 1 + S.Y));
    // Ink comes back in the caller's coordinates.
    ASSERT_FALSE(PlainInk.Empty());
    EXPECT_EQ(MovedInk, Rect(PlainInk.Left - S.X, PlainInk.Top - S.Y, PlainInk.Right - S.X, PlainInk.Bottom - S.Y));
    // What changed is in the bitmap's own coordinates.
    EXPECT_EQ(Moved.Changed(), Plain.Changed());
  }
}

}  // namespace
