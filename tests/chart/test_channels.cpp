// Live channels of a panel: channel 0 is the panel's own trace (feeding it
// through the channel calls, or beside hidden channels, changes nothing),
// each channel draws what a panel fed with it alone draws, samples against
// per-channel points, autoscale over the visible channels, bounded history
// and the reduced drawing per channel, and the refusals of bad input.
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "TestUtil.hpp"
#include "chart/FeedFixture.hpp"
#include "chart/PanelFixture.hpp"
#include "chart/Scope.hpp"
#include "chart/detail/StoreIndex.hpp"
#include "platform/Exceptions.hpp"

using namespace quorvadel;
using namespace quorvadel::testing;

namespace {

// The same points, each in value band Band (added to the value), so that
// channels fed with them in different bands never share a pixel.
TDPoint InBand(const TDPoint& P, TDataOrientation O, double Band) {
  return O == doLeftToRight ? DPoint(P[0], P[1] + Band) : DPoint(P[0] + Band, P[1]);
}

::testing::AssertionResult SameStore(const TPline& A, const TPline& B) {
  if (A.Count() != B.Count()) return ::testing::AssertionFailure() << "count " << A.Count() << " vs " << B.Count();
  for (std::int32_t I = 0; I < A.Count(); ++I) {
    for (int K = 0; K < 2; ++K) {
      const double X = A.GetReference(I)[K], Y = B.GetReference(I)[K];
      if (!(X == Y || (std::isnan(X) && std::isnan(Y))))
        return ::testing::AssertionFailure() << "vertex " << I << " coordinate " << K << ": " << X << " vs " << Y;
    }
  }
  return ::testing::AssertionSuccess();
}

class ChannelZero : public ::testing::TestWithParam<TConfig> {};

// The panel's trace fed as channel 0 (alone, or beside three hidden
// channels fed points of their own at the same data coordinates) against
// AddPoint: the same pixels, stored data, window and events.
TEST_P(ChannelZero, FedBesideHiddenChannelsIsThePanelsOwnFeed) {
  const TConfig& C = GetParam();
  TCountedScope Channels(C), One(C);
  // One redraw on each side, so that the draw counts stay comparable.
  Channels.S.BeginUpdate();
  Channels.I.FSetChannelCount(4);
  for (std::int32_t K = 1; K < 4; ++K) Channels.I.SetChannelVisible(K, false);
  Channels.S.EndUpdate();
  One.S.Draw();
  std::mt19937 Rng(1512u);
  std::uniform_int_distribution<int> Size(0, 30), Choice(0, 9);
  double Data = -2.5, Value = 1;
  for (int Round = 0; Round < 25; ++Round) {
    const std::vector<TDPoint> Points = RandomFeed(Rng, C.O, static_cast<std::size_t>(Size(Rng)), Data, Value);
    if (Choice(Rng) < 5) {
      for (const TDPoint& P : Points) {
        Channels.I.AddPoint(0, P);
        for (std::int32_t K = 1; K < 4; ++K) Channels.I.AddPoint(K, InBand(P, C.O, 5.0 * K));
      }
    } else {
      Channels.I.AddPoints(0, std::span<const TDPoint>(Points));
    }
    One.I.AddPoints(std::span<const TDPoint>(Points));
    ExpectSameState(Channels, One, "round " + std::to_string(Round));
    if (HasFatalFailure()) return;
    if (Choice(Rng) == 0) {
      Channels.S.Draw();
      One.S.Draw();
      ExpectSameState(Channels, One, "redrawn, round " + std::to_string(Round));
      if (HasFatalFailure()) return;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Configs, ChannelZero, ::testing::ValuesIn(AllConfigs()),
                         [](const auto& Info) { return ConfigName(Info.param); });

// A panel with channel 0 in the upper band and channel 1 (its own colour
// and width) in the lower one, against a panel fed with each alone and an
// empty one fed alike with its trace hidden (the same window moves, nothing
// drawn): every pixel the lone panels drew is the two-channel panel's.
struct TBandCase {
  TDataOrientation O;
  TDrawType Type;
  std::int32_t Width;
  bool Slide;
  double Ratio = 1;  // bitmap pixels per logical pixel
};

class ChannelBands : public ::testing::TestWithParam<TBandCase> {};

TEST_P(ChannelBands, EachChannelDrawsWhatItDrawsAlone) {
  const TBandCase& B = GetParam();
  const TConfig C{B.O, dtLines, 1, true, true, B.Slide, false};
  constexpr TColor Other = RGB(0xF0, 0x30, 0x90);
  TCountedScope Both(C), Zero(C), First(C), Empty(C);
  Both.I.FSetChannelCount(2);
  Both.I.SetChannelColor(1, Other);
  Both.I.SetChannelWidth(1, B.Width);
  Both.I.SetChannelDrawType(1, B.Type);
  First.I.FSetGraphicColor(Other);
  First.I.FSetGraphicWidth(B.Width);
  First.I.FSetDrawType(B.Type);
  Empty.I.SetChannelVisible(0, false);
  for (TCountedScope* S : {&Both, &Zero, &First, &Empty}) {
    S->S.SetPixelRatio(B.Ratio);
    // Bands (0.5, 3.5) and (-1.5, -0.5) of a -2 .. 4 window.
    S->I.SetWorldHeight(C.O == doLeftToRight ? DPoint(-2, 4) : DPoint(-2, 4));
    S->I.SetWorldWidth(C.O == doLeftToRight ? DPoint(-3, 7) : DPoint(-2, 4));
    S->S.Draw();
  }
  std::mt19937 Rng(77u);
  std::uniform_real_distribution<double> U(0, 1);
  double Data = 0;
  auto Check = [&](const std::string& Where) {
    SCOPED_TRACE(Where);
    const TBitmap& A = Both.S.Bitmap();
    const TBitmap& Z = Zero.S.Bitmap();
    const TBitmap& F = First.S.Bitmap();
    const TBitmap& E = Empty.S.Bitmap();
    int Drawn[2] = {0, 0};
    for (std::int32_t Y = 0; Y < A.Height(); ++Y) {
      for (std::int32_t X = 0; X < A.Width(); ++X) {
        const TColor Ze = Z.GetPixel(X, Y), Fi = F.GetPixel(X, Y), Em = E.GetPixel(X, Y);
        ASSERT_FALSE(Ze != Em && Fi != Em) << "the bands overlap at (" << X << ", " << Y << ")";
        const TColor Want = Ze != Em ? Ze : Fi;
        Drawn[0] += Ze != Em;
        Drawn[1] += Fi != Em;
        ASSERT_EQ(A.GetPixel(X, Y), Want) << "at (" << X << ", " << Y << ")";
      }
    }
    EXPECT_GT(Drawn[0], 0);
    EXPECT_GT(Drawn[1], 0);
  };
  for (int K = 0; K < 400; ++K) {
    Data += 0.02 + 0.1 * U(Rng);
    const double V0 = 0.5 + 3 * U(Rng), V1 = -1.5 + U(Rng);
    const TDPoint P0 = C.O == doLeftToRight ? DPoint(Data, V0) : DPoint(V0, Data);
    const TDPoint P1 = C.O == doLeftToRight ? DPoint(Data, V1) : DPoint(V1, Data);
    Both.I.AddPoint(0, P0);
    Both.I.AddPoint(1, P1);
    Zero.I.AddPoint(P0);
    Empty.I.AddPoint(P0);
    First.I.AddPoint(P1);
    if (K % 100 == 99) {
      Check("fed " + std::to_string(K + 1));
      if (HasFatalFailure()) return;
    }
  }
  for (TCountedScope* S : {&Both, &Zero, &First, &Empty}) S->S.Draw();
  Check("redrawn");
}

INSTANTIATE_TEST_SUITE_P(Cases, ChannelBands,
                         ::testing::Values(TBandCase{doLeftToRight, dtLines, 1, true},
                                           TBandCase{doLeftToRight, dtLines, 3, true},
                                           TBandCase{doLeftToRight, dtPoints, 1, false},
                                           TBandCase{doTopToBottom, dtLines, 2, true},
                                           TBandCase{doTopToBottom, dtLines, 1, false},
                                           TBandCase{doLeftToRight, dtLines, 2, true, 2.0}),
                         [](const auto& Info) {
                           const TBandCase& B = Info.param;
                           return std::string(B.O == doLeftToRight ? "LeftToRight" : "TopToBottom") +
                                  (B.Type == dtLines ? "Lines" : "Points") + "W" + std::to_string(B.Width) +
                                  (B.Slide ? "Slide" : "Jump") + (B.Ratio != 1 ? "Ratio2" : "");
                         });

// A batch for another channel draws with that channel's pen what its
// points fed one by one draw: dense columns, gaps, both orientations.
// A host's handler that takes channels away while a batch or a sample is
// fed (here on the autoscale an earlier point caused): the points of the
// channels gone have nowhere to go and are left; channel 0 keeps its own.
TEST(ChannelBatch, ChannelsTakenAwayByAHandlerMidFeedLeaveTheirPoints) {
  const TConfig C{doLeftToRight, dtLines, 1, true, true, true, true};
  TCountedScope S(C);
  S.I.SetStoreData(true);
  S.I.FSetChannelCount(3);
  bool Cut = true;
  S.I.OnAfterScale = [&](TPersistent*) {
    if (std::exchange(Cut, false)) S.I.FSetChannelCount(1);
  };
  std::vector<TDPoint> Rising;
  for (int K = 0; K < 200; ++K) Rising.push_back(DPoint(0.01 * K, 0.5 * K));
  S.I.AddPoints(2, std::span<const TDPoint>(Rising));
  EXPECT_FALSE(Cut);
  EXPECT_EQ(S.I.ChannelCount(), 1);

  S.I.FSetChannelCount(3);
  Cut = true;
  const double Values[] = {0.2, 1e6, 0.3};
  S.I.AddSample(4, std::span<const double>(Values));
  EXPECT_FALSE(Cut);
  EXPECT_EQ(S.I.ChannelCount(), 1);
  ASSERT_EQ(S.I.Data().Count(), 1);
  EXPECT_EQ(S.I.Data().GetVertex(0)[1], 0.2);
}

TEST(ChannelBatch, DenseBatchesOfAnotherChannelEqualItsPointsOneByOne) {
  for (const TDataOrientation O : {doLeftToRight, doTopToBottom}) {
    for (const std::int32_t Width : {1, 3}) {
      const TConfig C{O, dtLines, 1, true, true, true, false};
      TCountedScope Batch(C), One(C);
      for (TCountedScope* S : {&Batch, &One}) {
        S->I.FSetChannelCount(2);
        S->I.SetChannelColor(1, RGB(0xF0, 0x30, 0x90));
        S->I.SetChannelWidth(1, Width);
      }
      std::mt19937 Rng(5u);
      std::uniform_real_distribution<double> U(0, 1);
      double Data = 0, Value = 0;
      for (int Round = 0; Round < 8; ++Round) {
        std::vector<TDPoint> Points;
        for (int K = 0; K < 400; ++K) {
          Data += 0.003;
          Value += (U(Rng) - 0.5) * 0.4;
          const double V = U(Rng) < 0.01 ? std::numeric_limits<double>::quiet_NaN() : Value;
          Points.push_back(O == doLeftToRight ? DPoint(Data, V) : DPoint(V, Data));
        }
        Batch.I.AddPoints(1, std::span<const TDPoint>(Points));
        for (const TDPoint& P : Points) One.I.AddPoint(1, P);
        ExpectSameState(Batch, One, "width " + std::to_string(Width) + " round " + std::to_string(Round));
        if (HasFatalFailure()) return;
      }
    }
  }
}

// Samples, as single calls and as batches, against the same points fed
// channel by channel: the same pixels and stores.
TEST(ChannelSamples, SamplesAreTheirPointsChannelByChannel) {
  for (const TDataOrientation O : {doLeftToRight, doTopToBottom}) {
    SCOPED_TRACE(O == doLeftToRight ? "left to right" : "top to bottom");
    const TConfig C{O, dtLines, 1, true, true, true, true};
    TCountedScope Samples(C), Points(C);
    for (TCountedScope* S : {&Samples, &Points}) {
      S->I.FSetChannelCount(3);
      S->I.SetChannelDrawType(2, dtPoints);
    }
    std::mt19937 Rng(3u);
    std::uniform_real_distribution<double> U(0, 1);
    double X = 0;
    for (int Round = 0; Round < 40; ++Round) {
      const int N = static_cast<int>(U(Rng) * 20);
      std::vector<double> Xs, Values;
      for (int K = 0; K < N; ++K) {
        X += U(Rng) < 0.05 ? -0.2 : 0.03 + 0.2 * U(Rng);
        Xs.push_back(U(Rng) < 0.02 ? NaN : X);
        for (int Ch = 0; Ch < 3; ++Ch) Values.push_back(U(Rng) < 0.02 ? NaN : Ch - 1 + 2 * U(Rng));
      }
      if (Round % 2 == 0) {
        Samples.I.AddSamples(Xs, Values);
      } else {
        for (int K = 0; K < N; ++K) Samples.I.AddSample(Xs[K], std::span<const double>(&Values[3 * K], 3));
      }
      for (int K = 0; K < N; ++K) {
        for (int Ch = 0; Ch < 3; ++Ch) Points.I.AddPoint(Ch, DPoint(Xs[K], Values[3 * K + Ch]));
      }
      ExpectSameState(Samples, Points, "round " + std::to_string(Round));
      for (int Ch = 0; Ch < 3; ++Ch) ASSERT_TRUE(SameStore(Samples.I.ChannelData(Ch), Points.I.ChannelData(Ch)));
      if (HasFatalFailure()) return;
    }
  }
}

// A sample's later values share its x: the window slides once for it, as
// for one channel fed the same x.
TEST(ChannelSamples, ASampleSlidesTheWindowOnce) {
  const TConfig C{doLeftToRight, dtLines, 1, false, false, true, false};
  TCountedScope Four(C), One(C);
  Four.I.FSetChannelCount(4);
  for (std::int32_t K = 1; K < 4; ++K) Four.I.SetChannelVisible(K, false);
  for (int K = 0; K < 300; ++K) {
    const double X = 0.1 * K;
    Four.I.AddSample(X, {1, 2, 3, -1});
    One.I.AddPoint(DPoint(X, 1));
    ASSERT_EQ(Four.I.OriginX(), One.I.OriginX()) << "sample " << K;
  }
  EXPECT_TRUE(SameBitmap(Four.S.Bitmap(), One.S.Bitmap()));
}

// A channel behind the others (a queue drained later) does not move the
// window back or again; the leader's next point slides from the newest x.
TEST(ChannelFeed, ALaggingChannelLeavesTheWindowToTheLeader) {
  const TConfig C{doLeftToRight, dtLines, 1, false, false, true, false};
  TCountedScope Two(C), One(C);
  Two.I.FSetChannelCount(2);
  std::vector<TDPoint> Lead, Lag;
  for (int K = 0; K < 200; ++K) {
    Lead.push_back(DPoint(0.1 * K, 1));
    Lag.push_back(DPoint(0.1 * K, -1));
  }
  Two.I.AddPoints(0, std::span<const TDPoint>(Lead).first(150));
  One.I.AddPoints(std::span<const TDPoint>(Lead).first(150));
  Two.I.AddPoints(1, std::span<const TDPoint>(Lag).first(100));
  EXPECT_EQ(Two.I.OriginX(), One.I.OriginX());
  Two.I.AddPoints(0, std::span<const TDPoint>(Lead).subspan(150));
  One.I.AddPoints(std::span<const TDPoint>(Lead).subspan(150));
  EXPECT_EQ(Two.I.OriginX(), One.I.OriginX());
  EXPECT_EQ(Two.I.LastPoint(), One.I.LastPoint());
  // Catching up, the lagging channel moves nothing either.
  Two.I.AddPoints(1, std::span<const TDPoint>(Lag).subspan(100));
  EXPECT_EQ(Two.I.OriginX(), One.I.OriginX());
  EXPECT_TRUE(Two.I.FollowsLiveEdge());
}

// The value range widens for every visible channel and for no hidden one.
TEST(ChannelAutoScale, TakesEveryVisibleChannelAndNoHiddenOne) {
  const TConfig C{doLeftToRight, dtLines, 1, false, false, true, true};
  TCountedScope S(C);
  S.I.FSetChannelCount(3);
  S.I.SetChannelVisible(2, false);
  for (int K = 0; K < 50; ++K) S.I.AddSample(0.1 * K, {1, K == 20 ? 9.0 : 2.0, K == 30 ? -40.0 : 0.0});
  EXPECT_EQ(S.I.WorldTop(), 9);
  EXPECT_EQ(S.I.WorldBottom(), -2);
  S.I.SetChannelVisible(2, true);
  S.I.AddSample(5, {1, 2, -7});
  EXPECT_EQ(S.I.WorldBottom(), -7);
}

// Hidden channels leave no pixel: the picture is that of a panel without
// them, and showing one again draws it.
TEST(ChannelVisibility, AHiddenChannelIsNotDrawnAndShowsAgain) {
  const TConfig C{doLeftToRight, dtLines, 1, true, true, true, false};
  TCountedScope Two(C), One(C);
  Two.I.FSetChannelCount(2);
  Two.I.SetChannelColor(1, clRed);
  for (int K = 0; K < 100; ++K) {
    Two.I.AddSample(0.05 * K, {std::sin(0.1 * K), -1 + 0.5 * std::cos(0.2 * K)});
    One.I.AddPoint(DPoint(0.05 * K, std::sin(0.1 * K)));
  }
  Two.I.SetChannelVisible(1, false);
  EXPECT_TRUE(SameBitmap(Two.S.Bitmap(), One.S.Bitmap()));
  const int Draws = Two.S.DrawCount();
  Two.I.SetChannelVisible(1, true);
  EXPECT_EQ(Two.S.DrawCount(), Draws + 1);
  EXPECT_FALSE(SameBitmap(Two.S.Bitmap(), One.S.Bitmap()));
}

// HistoryLimit bounds each channel's store, which keeps its newest points.
TEST(ChannelHistory, TheLimitHoldsPerChannel) {
  const TConfig C{doLeftToRight, dtLines, 1, false, false, true, false};
  TCountedScope S(C);
  S.I.FSetChannelCount(3);
  S.I.FSetHistoryLimit(160);
  for (int K = 0; K < 1000; ++K) S.I.AddSample(K, {1.0 * K, 2.0 * K, 3.0 * K});
  for (int Ch = 0; Ch < 3; ++Ch) {
    const TPline& D = S.I.ChannelData(Ch);
    ASSERT_GT(D.Count(), 0);
    EXPECT_LE(D.Count(), 160);
    EXPECT_EQ(D.GetReference(D.Count() - 1)[0], 999);
    EXPECT_EQ(D.GetReference(D.Count() - 1)[1], 999.0 * (Ch + 1));
  }
  S.I.FSetHistoryLimit(10);
  for (int Ch = 0; Ch < 3; ++Ch) EXPECT_EQ(S.I.ChannelData(Ch).Count(), 10);
  S.I.ClearData();
  for (int Ch = 0; Ch < 3; ++Ch) EXPECT_EQ(S.I.ChannelData(Ch).Count(), 0);
}

// Every channel's store is drawn through the reduction (columns settled by
// their extremes): the same pixels as the every-segment reference.
TEST(ChannelReduction, ReducedDrawOfEveryChannelIsTheReference) {
  const TConfig C{doLeftToRight, dtLines, 1, true, true, false, false};
  TCountedScope S(C);
  S.I.FSetChannelCount(3);
  S.I.SetChannelDrawType(2, dtPoints);
  S.I.SetChannelWidth(1, 2);
  S.I.SetWorldWidth(DPoint(0, 100));
  std::mt19937 Rng(9u);
  std::normal_distribution<double> G(0, 0.3);
  std::vector<double> X, Values;
  for (int K = 0; K < 60000; ++K) {
    X.push_back(K / 600.0);
    for (int Ch = 0; Ch < 3; ++Ch) Values.push_back(Ch - 1 + G(Rng));
  }
  S.S.BeginUpdate();
  S.I.AddSamples(X, Values);
  S.S.EndUpdate();
  TBitmap Reduced(S.S.Width(), S.S.Height());
  Reduced.Canvas().BitBlt(0, 0, S.S.Width(), S.S.Height(), S.S.Bitmap().Canvas(), 0, 0);
  detail::TStoreIndexAccess::Of(S.I).ReferencePaths = true;
  S.S.Draw();
  EXPECT_TRUE(SameBitmap(Reduced, S.S.Bitmap()));
}

// With the triggered display on, channel 0 feeds the trigger and a sweep's
// Draw shows the other visible channels over the same stretch of x: the
// sweep's picture of channel 1 is that of a panel whose channel 0 is fed
// channel 1's points at the same sweep.
TEST(ChannelTrigger, ASweepShowsEveryVisibleChannel) {
  const TConfig C{doLeftToRight, dtLines, 1, false, false, false, false};
  constexpr TColor Pink = RGB(0xF0, 0x30, 0x90);
  TCountedScope S(C);
  S.I.FSetChannelCount(2);
  S.I.SetChannelColor(1, Pink);
  S.I.SetWorldWidth(DPoint(0, 40));
  S.I.FSetTriggerLevel(0);
  S.I.FSetTriggerHysteresis(0.1);
  S.I.FSetTriggerMode(tmNormal);
  S.I.FSetTriggerOn(true);
  auto Count = [&S](TColor Color) {
    int N = 0;
    TBitmap& B = S.S.Bitmap();
    for (std::int32_t Y = 0; Y < B.Height(); ++Y)
      for (std::int32_t X = 0; X < B.Width(); ++X) N += B.GetPixel(X, Y) == Color;
    return N;
  };
  const int Before = Count(Pink);
  for (int K = 0; K < 400; ++K) S.I.AddSample(0.25 * K, {std::sin(0.3 * K), -1.5 + 0.2 * std::cos(0.3 * K)});
  EXPECT_EQ(S.I.ChannelData(1).Count(), 400);
  EXPECT_GT(Count(Pink), Before + 20);
  S.I.SetChannelVisible(1, false);
  EXPECT_EQ(Count(Pink), Before);
}

// ----------------------------------------------------------- refusals

TEST(ChannelErrors, BadChannelsAndSampleSizesAreRefusedBeforeAnyChange) {
  const TConfig C{doLeftToRight, dtLines, 1, false, false, true, false};
  TCountedScope S(C);
  S.I.FSetChannelCount(2);
  EXPECT_THROW_MSG(S.I.AddPoint(2, DPoint(0, 0)), Exception, "TIndicator.AddPoint: channel 2 out of range 0..1");
  EXPECT_THROW_MSG(S.I.AddPoint(-1, DPoint(0, 0)), Exception, "TIndicator.AddPoint: channel -1 out of range 0..1");
  EXPECT_THROW_MSG(S.I.SetChannelColor(5, clRed), Exception,
                   "TIndicator.SetChannelColor: channel 5 out of range 0..1");
  EXPECT_THROW_MSG(S.I.AddSample(1, {1, 2, 3}), Exception, "TIndicator.AddSample: 3 values for 2 channels");
  const std::vector<double> X{1, 2}, Values{1, 2, 3};
  EXPECT_THROW_MSG(S.I.AddSamples(X, Values), Exception, "TIndicator.AddSamples: 3 values for 2 samples of 2 channels");
  EXPECT_EQ(S.I.ChannelData(0).Count(), 0);
  EXPECT_EQ(S.I.ChannelData(1).Count(), 0);
  // Counts below one are ignored; a lower count drops the last channels.
  S.I.FSetChannelCount(0);
  EXPECT_EQ(S.I.ChannelCount(), 2);
  S.I.FSetChannelCount(TIndicator::MaxChannels + 1);
  EXPECT_EQ(S.I.ChannelCount(), 2);
  S.I.FSetChannelCount(TIndicator::MaxChannels);
  EXPECT_THROW_MSG(S.I.AddChannel("one more", clRed), Exception,
                   "TIndicator.AddChannel: a panel holds at most 1024 channels");
  S.I.FSetChannelCount(2);
  S.I.AddSample(1, {1, 2});
  S.I.FSetChannelCount(1);
  EXPECT_EQ(S.I.ChannelCount(), 1);
  EXPECT_EQ(S.I.Data().Count(), 1);
  S.I.AddSample(2, {3});
  EXPECT_EQ(S.I.Data().Count(), 2);
}

TEST(ChannelAppearance, DefaultsAndChannelZeroIsThePanelsPen) {
  TOffscreenScope S;
  TIndicator& I = S.Indicator();
  EXPECT_EQ(I.ChannelCount(), 1);
  EXPECT_EQ(I.ChannelName(0), "Channel 1");
  I.FSetGraphicWidth(2);
  EXPECT_EQ(I.AddChannel("volts", clRed), 1);
  EXPECT_EQ(I.ChannelName(1), "volts");
  EXPECT_EQ(I.ChannelColor(1), clRed);
  EXPECT_EQ(I.ChannelWidth(1), 2);
  I.SetChannelColor(0, clLime);
  EXPECT_EQ(I.GraphicColor(), clLime);
  I.SetChannelWidth(0, 3);
  EXPECT_EQ(I.GraphicWidth(), 3);
  I.SetChannelDrawType(0, dtPoints);
  EXPECT_EQ(I.DrawType(), dtPoints);
  I.FSetChannelCount(4);
  EXPECT_EQ(I.ChannelName(3), "Channel 4");
  EXPECT_NE(I.ChannelColor(2), I.ChannelColor(3));
  // Assign copies the channels' appearance, not their points.
  I.AddSample(1, {1, 2, 3, 4});
  TOffscreenScope T;
  T.Indicator().Assign(&I);
  EXPECT_EQ(T.Indicator().ChannelCount(), 4);
  EXPECT_EQ(T.Indicator().ChannelName(1), "volts");
  EXPECT_EQ(T.Indicator().ChannelColor(1), clRed);
  EXPECT_EQ(T.Indicator().ChannelData(1).Count(), 0);
}

}  // namespace
