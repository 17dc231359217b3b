// Batches of points against the one-at-a-time feed (pixels, stored data,
// window, events) on seeded random feeds, the refusal of unequal spans, and
// following the live edge: FollowsLiveEdge, ResumeFollowing, OnFollowChanged.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "TestUtil.hpp"
#include "chart/FeedFixture.hpp"
#include "chart/IndicatorTestAccess.hpp"
#include "chart/PanelFixture.hpp"
#include "chart/Scope.hpp"
#include "platform/Exceptions.hpp"

using namespace quorvadel;
using quorvadel::testing::SameBitmap;

namespace {

using namespace quorvadel::testing;


class BatchVersusOneByOne : public ::testing::TestWithParam<TConfig> {};

TEST_P(BatchVersusOneByOne, SamePixelsDataWindowAndEvents) {
  const TConfig& C = GetParam();
  TCountedScope Batch(C), One(C);
  ExpectSameState(Batch, One, "set up");
  std::mt19937 Rng(20261215u);
  std::uniform_int_distribution<int> Size(0, 40);
  std::uniform_int_distribution<int> Choice(0, 9);
  double Data = -2.5, Value = 1;
  for (int Round = 0; Round < 30; ++Round) {
    const std::vector<TDPoint> Points =
        RandomFeed(Rng, C.O, static_cast<std::size_t>(Size(Rng)), Data, Value);
    if (Choice(Rng) < 5) {
      Batch.I.AddPoints(std::span<const TDPoint>(Points));
    } else {
      std::vector<double> X, Y;
      for (const TDPoint& P : Points) {
        X.push_back(P[0]);
        Y.push_back(P[1]);
      }
      Batch.I.AddPoints(std::span<const double>(X), std::span<const double>(Y));
    }
    for (const TDPoint& P : Points) One.I.AddPoint(P);
    ExpectSameState(Batch, One, "round " + std::to_string(Round));
    if (HasFatalFailure()) return;
    // Now and then the user drags the view, or a full redraw comes.
    const int Action = Choice(Rng);
    if (Action == 0) {
      const int D = C.O == doLeftToRight ? 40 : -30;
      Pan(Batch.I, C.O == doLeftToRight ? D : 0, C.O == doLeftToRight ? 0 : D);
      Pan(One.I, C.O == doLeftToRight ? D : 0, C.O == doLeftToRight ? 0 : D);
    } else if (Action == 1) {
      Batch.I.ResumeFollowing();
      One.I.ResumeFollowing();
    } else if (Action == 2) {
      Batch.S.Draw();
      One.S.Draw();
    }
  }
  // The feed went through the window and left a trace.
  EXPECT_GT(Batch.I.Data().Count(), 300);
}

INSTANTIATE_TEST_SUITE_P(Feed, BatchVersusOneByOne, ::testing::ValuesIn(AllConfigs()),
                         [](const auto& Info) { return ConfigName(Info.param); });

// Dense feeds: tens of points per pixel column, so that a batch's segments
// are drawn a column at a time; spikes, gaps, and values leaving the window.
// A host's xor pen on the canvas takes the segments one by one.
TEST_P(BatchVersusOneByOne, DenseColumnsGiveThePixelsOfEverySegment) {
  const TConfig& C = GetParam();
  for (const bool Xor : {false, true}) {
    TCountedScope Batch(C), One(C);
    for (TCountedScope* S : {&Batch, &One}) S->I.BitmapCanvas()->Pen().Mode = Xor ? pmXor : pmCopy;
    std::mt19937 Rng(7u);
    std::uniform_real_distribution<double> U(0, 1);
    double Data = -1, Value = 1;
    for (int Round = 0; Round < 12; ++Round) {
      std::vector<TDPoint> Points;
      const int N = static_cast<int>(U(Rng) * 600);
      for (int K = 0; K < N; ++K) {
        Data += U(Rng) < 0.01 ? 2 : 0.004;
        Value += (U(Rng) - 0.5) * (U(Rng) < 0.02 ? 8 : 0.3);
        double V = Value;
        if (U(Rng) < 0.005) V = NaN;
        Points.push_back(C.O == doLeftToRight ? DPoint(Data, V) : DPoint(V, Data));
      }
      Batch.I.AddPoints(std::span<const TDPoint>(Points));
      for (const TDPoint& P : Points) One.I.AddPoint(P);
      ExpectSameState(Batch, One, std::string(Xor ? "xor " : "") + "round " + std::to_string(Round));
      if (HasFatalFailure()) return;
      // The canvas is left as the one-by-one feed leaves it.
      ASSERT_EQ(Batch.I.BitmapCanvas()->PenPos(), One.I.BitmapCanvas()->PenPos());
    }
  }
}

// Batches that scroll the area many times over: the pixels of their first
// points are scrolled out again by the batch itself, so those points move
// the picture and the pen but paint nothing. Held and copied areas; gaps,
// steps back and jumps; autoscales and pans that end the forecast.
TEST_P(BatchVersusOneByOne, BatchesScrollingTheAreaManyTimesOverLeaveTheSameState) {
  const TConfig& C = GetParam();
  for (const bool Held : {true, false}) {
    SCOPED_TRACE(Held ? "held" : "copied");
    TCountedScope Batch(C), One(C);
    Batch.S.SetHoldsScrollAreas(Held);
    One.S.SetHoldsScrollAreas(Held);
    std::mt19937 Rng(11u);
    std::uniform_int_distribution<int> Size(50, 1200);
    std::uniform_int_distribution<int> Choice(0, 5);
    double Data = -2.5, Value = 1;
    for (int Round = 0; Round < 10; ++Round) {
      const std::vector<TDPoint> Points = RandomFeed(Rng, C.O, static_cast<std::size_t>(Size(Rng)), Data, Value);
      Batch.I.AddPoints(std::span<const TDPoint>(Points));
      for (const TDPoint& P : Points) One.I.AddPoint(P);
      ExpectSameState(Batch, One, "round " + std::to_string(Round));
      if (HasFatalFailure()) return;
      const TCanvas& BC = *Batch.I.BitmapCanvas();
      const TCanvas& OC = *One.I.BitmapCanvas();
      ASSERT_EQ(BC.PenPos(), OC.PenPos());
      ASSERT_EQ(BC.Pen().Color, OC.Pen().Color);
      ASSERT_EQ(BC.Pen().Width, OC.Pen().Width);
      ASSERT_EQ(BC.Brush().Color, OC.Brush().Color);
      ASSERT_EQ(BC.Brush().Style, OC.Brush().Style);
      ASSERT_EQ(BC.Font().Size(), OC.Font().Size());
      if (Choice(Rng) == 0) {
        const int D = C.O == doLeftToRight ? 40 : -30;
        Pan(Batch.I, C.O == doLeftToRight ? D : 0, C.O == doLeftToRight ? 0 : D);
        Pan(One.I, C.O == doLeftToRight ? D : 0, C.O == doLeftToRight ? 0 : D);
      }
    }
    if (C.Slide && !C.AutoScale) {
      EXPECT_GT(TIndicatorTestAccess::PaintSkippedPoints(Batch.I), 2000u) << "the batches skipped no painting";
    }
    EXPECT_EQ(TIndicatorTestAccess::PaintSkippedPoints(One.I), 0u);
  }
}

// The same for batches of a further channel, taking turns with channel 0's:
// each channel's batches skip painting their lead as channel 0's do, and
// leave the state of each channel's points fed one by one.
TEST_P(BatchVersusOneByOne, ChannelBatchesScrollingTheAreaLeaveTheSameState) {
  const TConfig& C = GetParam();
  TCountedScope Batch(C), One(C);
  for (TCountedScope* S : {&Batch, &One}) {
    S->I.AddChannel("CH2", clYellow);
    S->I.SetChannelWidth(1, C.Width == 1 ? 2 : 1);
  }
  std::mt19937 Rng(23u);
  std::uniform_int_distribution<int> Size(50, 1200);
  double Data = -2.5, Value = 1;
  std::uint64_t Skipped = 0;
  for (int Round = 0; Round < 8; ++Round) {
    const std::int32_t Channel = Round % 2 == 0 ? 1 : 0;
    const std::vector<TDPoint> Points = RandomFeed(Rng, C.O, static_cast<std::size_t>(Size(Rng)), Data, Value);
    const std::uint64_t Before = TIndicatorTestAccess::PaintSkippedPoints(Batch.I);
    Batch.I.AddPoints(Channel, std::span<const TDPoint>(Points));
    if (Channel == 1) Skipped += TIndicatorTestAccess::PaintSkippedPoints(Batch.I) - Before;
    for (const TDPoint& P : Points) One.I.AddPoint(Channel, P);
    ExpectSameState(Batch, One, "round " + std::to_string(Round));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(SameData(Batch.I, One.I));
    ASSERT_EQ(Batch.I.ChannelData(1).Count(), One.I.ChannelData(1).Count());
    ASSERT_EQ(Batch.I.BitmapCanvas()->PenPos(), One.I.BitmapCanvas()->PenPos());
  }
  if (C.Slide && !C.AutoScale) {
    EXPECT_GT(Skipped, 1000u) << "channel 1's batches skipped no painting";
  }
}

// A jump far ahead after a gap stops the following for a point, and a
// host that looks at the picture then must see every strip of the points
// before it, however far the rest of the batch scrolls.
TEST(FeedBatch, AHostLookingWhenFollowingStopsSeesEveryStripBeforeIt) {
  const TConfig C{doLeftToRight, dtLines, 1, true, true, true, false};
  TCountedScope Batch(C), One(C);
  std::vector<std::vector<std::uint32_t>> BatchSeen, OneSeen;
  auto Look = [](TCountedScope& S, std::vector<std::vector<std::uint32_t>>& Seen) {
    S.I.OnFollowChanged = [&S, &Seen](TPersistent*) {
      const TBitmap& B = S.S.Bitmap();
      Seen.emplace_back(B.Bits(), B.Bits() + static_cast<std::size_t>(B.Width()) * B.Height());
    };
  };
  Look(Batch, BatchSeen);
  Look(One, OneSeen);
  std::vector<TDPoint> Points;
  double X = 0;
  for (int K = 0; K < 400; ++K) Points.push_back(DPoint(X += 0.1, std::sin(K * 0.2)));
  Points.push_back(DPoint(NaN, 0));
  Points.push_back(DPoint(X += 100, 1));
  Points.push_back(DPoint(NaN, 0));
  for (int K = 0; K < 400; ++K) Points.push_back(DPoint(X += 0.1, std::cos(K * 0.2)));
  Batch.I.AddPoints(std::span<const TDPoint>(Points));
  for (const TDPoint& P : Points) One.I.AddPoint(P);
  ExpectSameState(Batch, One, "after the batch");
  ASSERT_EQ(OneSeen.size(), 2u) << "following stopped and resumed";
  ASSERT_EQ(BatchSeen.size(), OneSeen.size());
  for (std::size_t K = 0; K < OneSeen.size(); ++K) EXPECT_TRUE(BatchSeen[K] == OneSeen[K]) << "look " << K;
  EXPECT_GT(TIndicatorTestAccess::PaintSkippedPoints(Batch.I), 0u);
}

// The canvas's pen ends where the last drawn segment left it, also when
// that segment's pixels were skipped: the rest of the batch is a gap, and
// no grid line or axis of its strips moves the pen.
TEST(FeedBatch, ThePenEndsWhereASkippedSegmentLeftIt) {
  for (const TDataOrientation O : {doLeftToRight, doTopToBottom}) {
    const TConfig C{O, dtLines, 1, false, false, true, false};
    TCountedScope Batch(C), One(C);
    for (TCountedScope* S : {&Batch, &One}) {
      S->I.SetWorldWidth(DPoint(5, 15));
      S->I.SetWorldHeight(DPoint(2, 4));
    }
    std::vector<TDPoint> Points;
    double D = 20;
    for (int K = 0; K < 300; ++K) {
      const double V = K < 150 ? 3 + std::sin(K * 0.3) : NaN;
      D += 0.1;
      Points.push_back(O == doLeftToRight ? DPoint(D, V) : DPoint(V, D));
    }
    // Top to bottom the values run along x.
    if (O == doTopToBottom) {
      for (TCountedScope* S : {&Batch, &One}) {
        S->I.SetWorldWidth(DPoint(2, 4));
        S->I.SetWorldHeight(DPoint(5, 15));
      }
    }
    Batch.I.AddPoints(std::span<const TDPoint>(Points));
    for (const TDPoint& P : Points) One.I.AddPoint(P);
    ExpectSameState(Batch, One, O == doLeftToRight ? "left to right" : "top to bottom");
    EXPECT_EQ(Batch.I.BitmapCanvas()->PenPos(), One.I.BitmapCanvas()->PenPos());
    EXPECT_GT(TIndicatorTestAccess::PaintSkippedPoints(Batch.I), 100u) << (O == doLeftToRight ? "ltr" : "ttb");
  }
}

// ---------------------------------------------------- refused batches

TEST(FeedBatch, UnequalSpansAreRefusedBeforeAnythingChanges) {
  const TConfig C{doLeftToRight, dtLines, 1, true, true, true, true};
  TCountedScope A(C), Untouched(C);
  const std::vector<TDPoint> Lead{DPoint(1, 1), DPoint(2, 3)};
  A.I.AddPoints(std::span<const TDPoint>(Lead));
  Untouched.I.AddPoints(std::span<const TDPoint>(Lead));
  const std::vector<double> X{3, 4, 5}, Y{1, 2};
  EXPECT_THROW_MSG(A.I.AddPoints(std::span<const double>(X), std::span<const double>(Y)), Exception,
                   "TIndicator.AddPoints: X and Y differ in length");
  ExpectSameState(A, Untouched, "after the refusal");
  EXPECT_EQ(A.I.LastPoint(), DPoint(2, 3));
}

TEST(FeedBatch, AnEmptyBatchChangesNothing) {
  const TConfig C{doTopToBottom, dtPoints, 3, false, false, true, false};
  TCountedScope A(C), Untouched(C);
  A.I.AddPoints(std::span<const TDPoint>());
  A.I.AddPoints(std::span<const double>(), std::span<const double>());
  ExpectSameState(A, Untouched, "empty batches");
  EXPECT_EQ(A.I.Data().Capacity(), 0);
}

// -------------------------------------------------- following the edge

struct TFollowCase {
  TDataOrientation O;
  bool Slide;
};

class Following : public ::testing::TestWithParam<TFollowCase> {
protected:
  // A 101 x 51 graphic area, ten pixels per unit: window 0..10 by 0..5.
  void SetUp() override {
    const TFollowCase& C = GetParam();
    S.SetBounds(122, 72);
    I.FSetOrientation(C.O);
    I.FSetMARGIN_LEFT(10);
    I.FSetMARGIN_RIGHT(10);
    I.FSetMARGIN_TOP(10);
    I.FSetMARGIN_BOTTOM(10);
    I.FSetLabels(false);
    I.FSetSlide(C.Slide);
    I.SetStoreData(true);
    I.SetWorldWidth(DPoint(0, 10));
    I.SetWorldHeight(DPoint(0, 5));
    I.OnFollowChanged = [this](TPersistent* Sender) {
      EXPECT_EQ(Sender, &I);
      Log.push_back(I.FollowsLiveEdge());
    };
    S.Draw();
  }
  bool LeftToRight() const { return GetParam().O == doLeftToRight; }
  TDPoint At(double Data, double Value) const { return LeftToRight() ? DPoint(Data, Value) : DPoint(Value, Data); }
  // Feeds data coordinates From, From + 0.1, ... up to To.
  void FeedRun(double From, double To) {
    for (double D = From; D <= To + 1e-9; D += 0.1) I.AddPoint(At(D, 2));
  }
  double Origin() const { return LeftToRight() ? I.OriginX() : I.OriginY(); }
  // Moves the window by Units along the data axis, back toward older data.
  void LookBack(double Units) {
    if (LeftToRight()) {
      I.SetWorldWidth(DPoint(I.OriginX() - Units, I.OriginX() - Units + I.WorldWidth()));
    } else {
      I.SetWorldHeight(DPoint(I.OriginY() - Units - I.WorldHeight(), I.OriginY() - Units));
    }
  }

  TOffscreenScope S;
  TIndicator& I = S.Indicator();
  std::vector<bool> Log;
};

TEST_P(Following, StopsWhenTheLeadLeavesTheViewAndResumesOnRequest) {
  FeedRun(0, 12);
  ASSERT_TRUE(I.FollowsLiveEdge());
  ASSERT_TRUE(Log.empty());
  LookBack(4);
  const double Kept = Origin();
  FeedRun(12.1, 12.5);
  if (!GetParam().Slide) {
    // A jump always brings the window to the data: nothing stops.
    EXPECT_TRUE(I.FollowsLiveEdge());
    EXPECT_TRUE(Log.empty());
    return;
  }
  // Reported once, with the first point after the move; the window stayed.
  EXPECT_EQ(Log, std::vector<bool>{false});
  EXPECT_FALSE(I.FollowsLiveEdge());
  EXPECT_EQ(Origin(), Kept);

  const int Draws = S.DrawCount();
  I.ResumeFollowing();
  EXPECT_EQ(Log, (std::vector<bool>{false, true}));
  EXPECT_TRUE(I.FollowsLiveEdge());
  EXPECT_EQ(S.DrawCount(), Draws + 1);
  // The newest point sits on the leading edge: the last column or the top row.
  const TPoint Lead = I.WorldToScreen(I.LastPoint());
  if (LeftToRight()) {
    EXPECT_EQ(Lead.X, I.GraphicRect().Right);
  } else {
    EXPECT_EQ(Lead.Y, I.GraphicRect().Top);
  }
  // The feed slides again; a second resume reports nothing.
  const double Before = Origin();
  FeedRun(12.6, 13);
  EXPECT_GT(Origin(), Before);
  I.ResumeFollowing();
  EXPECT_EQ(Log.size(), 2u);
}

TEST_P(Following, AMousePanIsReportedWhenItEnds) {
  FeedRun(0, 12);
  const TRect& G = I.GraphicRect();
  const int X = (G.Left + G.Right) / 2, Y = (G.Top + G.Bottom) / 2;
  // Drag the picture away from the leading edge: older data comes into view.
  const int Dx = LeftToRight() ? 60 : 0, Dy = LeftToRight() ? 0 : -40;
  I.FSetMouseMode(mmPan);
  I.MouseDown(mbLeft, Shift(ssLeft), X, Y);
  I.MouseMove(Shift(ssLeft), X + Dx, Y + Dy);
  I.MouseUp(mbLeft, Shift(ssLeft), X + Dx, Y + Dy);
  EXPECT_EQ(I.FollowsLiveEdge(), !GetParam().Slide);
  EXPECT_EQ(Log, GetParam().Slide ? std::vector<bool>{false} : std::vector<bool>{});
  // The next point reports nothing more.
  I.AddPoint(At(12.1, 2));
  EXPECT_EQ(Log.size(), GetParam().Slide ? 1u : 0u);
}

// Inside the window: a gap point alone would fail AddPoint's test, but it
// is not the user leaving.
TEST_P(Following, GapsAndClearDataDoNotStopIt) {
  FeedRun(0, 4);
  I.AddPoint(At(NaN, 2));
  I.AddPoint(At(Inf, 2));
  EXPECT_TRUE(I.FollowsLiveEdge());
  FeedRun(4.1, 4.4);
  I.ClearData();
  EXPECT_TRUE(I.FollowsLiveEdge());
  EXPECT_TRUE(Log.empty());
}

TEST_P(Following, ResumeBeforeAnyPointChangesNothing) {
  const double Before = Origin();
  const int Draws = S.DrawCount();
  I.ResumeFollowing();
  I.AddPoint(At(NaN, 1));
  I.ResumeFollowing();
  EXPECT_EQ(Origin(), Before);
  EXPECT_EQ(S.DrawCount(), Draws);
  EXPECT_TRUE(Log.empty());
}

INSTANTIATE_TEST_SUITE_P(Feed, Following,
                         ::testing::Values(TFollowCase{doLeftToRight, true}, TFollowCase{doLeftToRight, false},
                                           TFollowCase{doTopToBottom, true}, TFollowCase{doTopToBottom, false}),
                         [](const auto& Info) {
                           return std::string(Info.param.O == doLeftToRight ? "LeftToRight" : "TopToBottom") +
                                  (Info.param.Slide ? "Slide" : "Jump");
                         });

}  // namespace
