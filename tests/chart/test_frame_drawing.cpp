// Frame-rate drawing (FrameDrawing): a panel fed with it draws nothing as
// points come, moves its window exactly as a panel fed point by point, and
// after each frame shows what a full Draw of that window shows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "chart/FeedFixture.hpp"
#include "chart/PanelFixture.hpp"
#include "chart/Properties.hpp"
#include "chart/Scope.hpp"

using namespace quorvadel;

namespace {

using namespace quorvadel::testing;

// The window, the data, following and the gesture events agree, and after
// a full Draw of the panel fed point by point, the pixels too.
void ExpectFrameMatches(TCountedScope& Frame, TCountedScope& One, bool AutoScale, const std::string& Where) {
  SCOPED_TRACE(Where);
  ASSERT_FALSE(Frame.S.FramesWaiting());
  ASSERT_TRUE(SameData(Frame.I, One.I));
  for (std::int32_t K = 1; K < One.I.ChannelCount(); ++K) ASSERT_EQ(Frame.I.ChannelData(K).Count(), One.I.ChannelData(K).Count());
  ASSERT_EQ(Frame.I.OriginX(), One.I.OriginX());
  ASSERT_EQ(Frame.I.OriginY(), One.I.OriginY());
  ASSERT_EQ(Frame.I.WorldLeft(), One.I.WorldLeft());
  ASSERT_EQ(Frame.I.WorldRight(), One.I.WorldRight());
  ASSERT_EQ(Frame.I.WorldTop(), One.I.WorldTop());
  ASSERT_EQ(Frame.I.WorldBottom(), One.I.WorldBottom()) << std::hexfloat << Frame.I.WorldBottom() << " " << One.I.WorldBottom() << " " << Frame.I.WorldTop() << " " << One.I.WorldTop();
  ASSERT_EQ(Frame.I.FollowsLiveEdge(), One.I.FollowsLiveEdge());
  ASSERT_EQ(Frame.FollowChanged, One.FollowChanged);
  ASSERT_EQ(Frame.AfterPan, One.AfterPan);
  // Widened once per frame instead of once per point.
  if (!AutoScale) {
    ASSERT_EQ(Frame.AfterScale, One.AfterScale);
  }
  One.I.Draw();
  ASSERT_TRUE(SameBitmap(Frame.S.Bitmap(), One.S.Bitmap()));
}

std::vector<std::uint32_t> Pixels(TBitmap& B) {
  std::vector<std::uint32_t> Out;
  for (std::int32_t Y = 0; Y < B.Height(); ++Y) Out.insert(Out.end(), B.ScanLine(Y), B.ScanLine(Y) + B.Width());
  return Out;
}

struct TStreamCase {
  std::uint32_t Seed;
  bool Channels;  // a second channel fed beside channel 0
  std::int32_t HistoryLimit;
};

class FrameVersusOneByOne : public ::testing::TestWithParam<TConfig> {};

// Random feeds (single points and batches, gaps, steps back, jumps), pans
// that stop following and resumes, frames at random moments: every config
// of the feed's suites, with and without a second channel and a history
// bound.
TEST_P(FrameVersusOneByOne, TheWindowMovesAlikeAndAFrameShowsAFullDraw) {
  const TConfig C = GetParam();
  for (const TStreamCase Case : {TStreamCase{11, false, 0}, TStreamCase{12, true, 0}, TStreamCase{13, false, 150}}) {
    SCOPED_TRACE("seed " + std::to_string(Case.Seed));
    TCountedScope One(C), Frame(C);
    Frame.I.FSetFrameDrawing(true);
    for (TCountedScope* S : {&One, &Frame}) {
      if (Case.Channels) S->I.FSetChannelCount(2);
      S->I.FSetHistoryLimit(Case.HistoryLimit);
    }
    std::mt19937 Rng(Case.Seed);
    std::uniform_real_distribution<double> U(0, 1);
    double Data = -2, Value = 0;
    for (int Step = 0; Step < 60; ++Step) {
      const std::string Where = "step " + std::to_string(Step);
      const double R = U(Rng);
      if (R < 0.06) {
        const int D = static_cast<int>(U(Rng) * 40) - 20;
        Pan(One.I, D, D / 2);
        Pan(Frame.I, D, D / 2);
      } else if (R < 0.1) {
        One.I.ResumeFollowing();
        Frame.I.ResumeFollowing();
      } else if (R < 0.13) {
        // A zoom by the host, and an edge of the value range set by it.
        const double W = 2 + 8 * U(Rng), Top = 1 + 4 * U(Rng);
        for (TIndicator* I : {&One.I, &Frame.I}) {
          I->SetWorldWidth(DPoint(I->OriginX(), I->OriginX() + W));
          I->FSetWorldTop(Top);
        }
      } else {
        const std::vector<TDPoint> Feed = RandomFeed(Rng, C.O, 1 + static_cast<std::size_t>(U(Rng) * 40), Data, Value);
        const std::int32_t Channel = Case.Channels && U(Rng) < 0.4 ? 1 : 0;
        if (U(Rng) < 0.5) {
          for (const TDPoint& P : Feed) {
            One.I.AddPoint(Channel, P);
            Frame.I.AddPoint(Channel, P);
          }
        } else {
          One.I.AddPoints(Channel, Feed);
          Frame.I.AddPoints(Channel, Feed);
        }
      }
      if (U(Rng) < 0.3) {
        Frame.S.DrawFrames();
        ExpectFrameMatches(Frame, One, C.AutoScale, Where);
      }
    }
    Frame.S.DrawFrames();
    ExpectFrameMatches(Frame, One, C.AutoScale, "end");
  }
}

INSTANTIATE_TEST_SUITE_P(Configs, FrameVersusOneByOne, ::testing::ValuesIn(AllConfigs()),
                         [](const ::testing::TestParamInfo<TConfig>& Info) { return ConfigName(Info.param); });

// The triggered display draws its sweeps as without frame drawing: the
// same sweeps shown, at the same points, with the same pixels.
TEST(FrameDrawing, TheTriggeredDisplayShowsItsSweepsAsWithoutIt) {
  const TConfig C{doLeftToRight, dtLines, 1, true, true, true, false};
  TCountedScope Frame(C), One(C);
  Frame.I.FSetFrameDrawing(true);
  int Shown[2] = {0, 0};
  int K = 0;
  for (TCountedScope* S : {&One, &Frame}) {
    S->I.FSetTriggerLevel(0);
    S->I.FSetTriggerHysteresis(0.1);
    S->I.FSetTriggerMode(tmNormal);
    S->I.FSetTriggerOn(true);
    S->I.OnSweepShown = [&Shown, K](TPersistent*) { ++Shown[K]; };
    ++K;
  }
  std::vector<TDPoint> Sine;
  for (int N = 0; N < 600; ++N) Sine.push_back(DPoint(0.05 * N, 1.5 * std::sin(0.05 * N * 1.3)));
  for (std::size_t N = 0; N < Sine.size(); ++N) {
    // Alternately point by point and in batches of ten.
    if (N % 20 < 10) {
      One.I.AddPoint(Sine[N]);
      Frame.I.AddPoint(Sine[N]);
    } else if (N % 10 == 0) {
      const std::span<const TDPoint> Batch(Sine.data() + N, 10);
      One.I.AddPoints(Batch);
      Frame.I.AddPoints(Batch);
    }
    ASSERT_EQ(Shown[0], Shown[1]) << "point " << N;
  }
  EXPECT_GT(Shown[0], 2);
  ASSERT_TRUE(One.I.ShownSweep().has_value());
  ASSERT_TRUE(Frame.I.ShownSweep().has_value());
  EXPECT_EQ(Frame.I.ShownSweep()->Trigger, One.I.ShownSweep()->Trigger);
  EXPECT_TRUE(SameBitmap(Frame.S.Bitmap(), One.S.Bitmap()));
}

// Nothing is drawn until the frame, however many points came, and the frame
// is drawn once: a second call finds none waiting.
TEST(FrameDrawing, PointsDrawNothingUntilTheFrame) {
  const TConfig C{doLeftToRight, dtLines, 1, true, true, true, true};
  TCountedScope Frame(C);
  Frame.I.FSetFrameDrawing(true);
  Frame.S.Draw();
  Frame.S.Bitmap().TakeChanged();
  const std::vector<std::uint32_t> Before = Pixels(Frame.S.Bitmap());
  const int Draws = Frame.S.DrawCount();
  std::vector<TDPoint> Feed;
  for (int K = 0; K < 500; ++K) Feed.push_back(DPoint(0.05 * K, 3 * (K % 7) - 9));
  Frame.I.AddPoints(Feed);
  for (int K = 0; K < 20; ++K) Frame.I.AddPoint(DPoint(25 + 0.05 * K, 1));
  EXPECT_EQ(Pixels(Frame.S.Bitmap()), Before);
  EXPECT_TRUE(Frame.S.Bitmap().TakeChanged().Empty());
  EXPECT_EQ(Frame.S.DrawCount(), Draws);
  // The value range's edges moved with the points; its layout and event
  // wait for the frame, and come once.
  const int AfterScale = Frame.AfterScale;
  const double Scale = Frame.I.ScaleY();
  EXPECT_EQ(Frame.I.WorldBottom(), -9);
  EXPECT_EQ(Frame.I.WorldTop(), 9);
  EXPECT_EQ(Frame.I.ScaleY(), Scale);
  EXPECT_TRUE(Frame.S.FramesWaiting());
  EXPECT_EQ(Frame.S.DrawFrames(), 1);
  EXPECT_EQ(Frame.AfterScale, AfterScale + 1);
  EXPECT_LT(Frame.I.ScaleY(), Scale);
  EXPECT_FALSE(Frame.I.DrawFrame());
  EXPECT_EQ(Frame.S.DrawFrames(), 0);
  EXPECT_EQ(Frame.I.Data().Count(), 520);
}

// Frame drawing stores the points even with StoreData off (it draws from
// the store); turning it off draws the frame that waits.
TEST(FrameDrawing, StoresWhateverStoreDataSaysAndTurningItOffDrawsTheWaitingFrame) {
  const TConfig C{doTopToBottom, dtPoints, 3, false, false, false, false};
  TCountedScope Frame(C), One(C);
  Frame.I.SetStoreData(false);
  Frame.I.FSetFrameDrawing(true);
  for (int K = 0; K < 30; ++K) {
    Frame.I.AddPoint(DPoint(K % 5, 0.4 * K));
    One.I.AddPoint(DPoint(K % 5, 0.4 * K));
  }
  EXPECT_EQ(Frame.I.Data().Count(), 30);
  EXPECT_TRUE(Frame.S.FramesWaiting());
  Frame.I.FSetFrameDrawing(false);
  EXPECT_FALSE(Frame.S.FramesWaiting());
  ExpectFrameMatches(Frame, One, false, "off");
}

// An owner of several panels lists each panel that waits, draws each frame
// once, and forgets a panel that goes while it waits.
TEST(FrameDrawing, AnOwnerDrawsEachWaitingPanelAndForgetsOneThatGoes) {
  TThreePanels Owner(90, 40, Rect(0, 0, 30, 40), Rect(30, 0, 60, 40), Rect(60, 0, 90, 40));
  Owner.Draw();
  for (TIndicator* I : {&Owner.A, &Owner.B}) {
    I->FSetFrameDrawing(true);
    I->AddPoint(DPoint(0.2, 0.3));
    I->AddPoint(DPoint(0.6, 0.1));
  }
  Owner.C.AddPoint(DPoint(0.2, 0.3));
  EXPECT_EQ(Owner.DrawFrames(), 2);
  EXPECT_FALSE(Owner.FramesWaiting());

  auto Gone = std::make_unique<TIndicator>(Rect(0, 0, 30, 40), clBlue, clBlack, clRed);
  Gone->SetOwner(&Owner, &Owner.Bitmap.Canvas(), &Owner.Bitmap.Canvas());
  Gone->FSetFrameDrawing(true);
  Gone->AddPoint(DPoint(0.5, 0.5));
  EXPECT_TRUE(Owner.FramesWaiting());
  Gone.reset();
  EXPECT_FALSE(Owner.FramesWaiting());
  EXPECT_EQ(Owner.DrawFrames(), 0);
}

// A panel that waits for a frame may outlive its owner: it then waits no
// more, and going later touches nothing of the owner (asan's run).
TEST(FrameDrawing, APanelOutlivesTheOwnerItWaitedWith) {
  auto Owner = std::make_unique<TThreePanels>(90, 40, Rect(0, 0, 30, 40), Rect(30, 0, 60, 40), Rect(60, 0, 90, 40));
  auto Panel = std::make_unique<TIndicator>(Rect(0, 0, 30, 40), clBlue, clBlack, clRed);
  Panel->SetOwner(Owner.get(), &Owner->Bitmap.Canvas(), &Owner->Bitmap.Canvas());
  Panel->FSetFrameDrawing(true);
  Panel->AddPoint(DPoint(0.5, 0.5));
  ASSERT_TRUE(Owner->FramesWaiting());
  Owner.reset();
  Panel->SetOwner(nullptr, nullptr, nullptr);
  EXPECT_FALSE(Panel->DrawFrame());
  Panel.reset();
}

// Published: the property table has it, and stored settings carry it.
TEST(FrameDrawing, IsAPublishedSwitchThatAssignCopies) {
  const TIndicatorProperty* P = FindIndicatorProperty("FrameDrawing");
  ASSERT_NE(P, nullptr);
  EXPECT_EQ(P->Kind, TPropKind::pkBool);
  TOffscreenScope A, B;
  A.Indicator().FSetFrameDrawing(true);
  B.Indicator().Assign(&A.Indicator());
  EXPECT_TRUE(B.Indicator().FrameDrawing());
  EXPECT_FALSE(TOffscreenScope().Indicator().FrameDrawing());
}

}  // namespace
