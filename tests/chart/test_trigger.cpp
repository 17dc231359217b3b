// The trigger on synthetic signals with known crossings: sines at several
// frequencies and levels (instants within the linear interpolation's
// error), noisy squares with and without hysteresis, signals that never
// reach the level, a sample exactly at the level, each slope, holdoff
// shorter and longer than the period, each mode with its states and
// events, gaps, and the sweep windows.
//
// Contents
//   1. Recorder and signal helpers
//   2. CrossingInstant
//   3. Sines: instants within the interpolation error
//   4. Noisy squares and hysteresis
//   5. Level at a sample, slopes, gaps
//   6. Holdoff
//   7. Modes, states, sweep windows and completion
//   8. Feeding forms and handlers
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "TestUtil.hpp"
#include "chart/Trigger.hpp"
#include "platform/Exceptions.hpp"

using namespace quorvadel;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double Pi = std::numbers::pi;

// ================================================ recorder and signals

// Every event of a trigger, with the number of samples fed when it came.
struct TRecorder {
  std::vector<TSweep> Triggers;
  std::vector<TSweep> Sweeps;
  std::vector<std::size_t> SweepAtSample;
  std::vector<TTriggerState> States;
  std::size_t Fed = 0;

  explicit TRecorder(TTrigger& T) {
    T.OnTrigger = [this](const TSweep& S) { Triggers.push_back(S); };
    T.OnSweep = [this](const TSweep& S) {
      Sweeps.push_back(S);
      SweepAtSample.push_back(Fed);
    };
    T.OnStateChange = [this](TTriggerState S) { States.push_back(S); };
  }
  std::vector<double> Instants() const {
    std::vector<double> R;
    for (const TSweep& S : Triggers) R.push_back(S.Trigger);
    return R;
  }
};

// Feeds y(x) at x = X0, X0 + Dx, ... for Count samples, counting them.
template <class TSignal>
void FeedSignal(TTrigger& T, TRecorder& R, double X0, double Dx, std::size_t Count, TSignal Y) {
  for (std::size_t I = 0; I < Count; ++I) {
    const double X = X0 + static_cast<double>(I) * Dx;
    ++R.Fed;
    T.Feed(X, Y(X));
  }
}

// A trigger that sweeps narrow windows, so that every crossing of a
// periodic signal can trigger.
TTrigger NormalTrigger(double Level, double SweepWidth) {
  TTrigger T;
  T.SetMode(tmNormal);
  T.SetLevel(Level);
  T.SetSweepWidth(SweepWidth);
  T.SetPreTrigger(0.25);
  return T;
}

// ===================================================== CrossingInstant

struct TCrossCase {
  const char* Name;
  double X0, Y0, X1, Y1, Level, Expected;
};

class CrossingInstantCases : public ::testing::TestWithParam<TCrossCase> {};

TEST_P(CrossingInstantCases, InterpolatesWithinTheSegment) {
  const TCrossCase& C = GetParam();
  EXPECT_DOUBLE_EQ(CrossingInstant(C.X0, C.Y0, C.X1, C.Y1, C.Level), C.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Trigger, CrossingInstantCases,
    ::testing::Values(TCrossCase{"Middle", 0, -1, 2, 1, 0, 1}, TCrossCase{"Quarter", 10, 0, 14, 4, 1, 11},
                      TCrossCase{"Falling", 0, 3, 1, -1, 0, 0.75}, TCrossCase{"AtTheEnd", 0.1, -1, 0.3, 0, 0, 0.3},
                      TCrossCase{"AtTheStart", 0.1, 0, 0.3, 1, 0, 0.1},
                      TCrossCase{"HugeValuesOverflowTheDifference", 0, -1e308, 1, 1e308, 0, 0.5},
                      TCrossCase{"HugeTimes", -1e308, -1, 1e308, 1, 0, 0},
                      TCrossCase{"ZeroLengthSegment", 5, -1, 5, 1, 0, 5}),
    [](const auto& Info) { return Info.param.Name; });

TEST(Trigger, SampleExactlyAtTheLevelIsTheInstantToTheBit) {
  // 0.1 + 1 * (0.3 - 0.1) is not 0.3 in doubles; the end must be exact.
  EXPECT_EQ(CrossingInstant(0.1, -1, 0.3, 0, 0), 0.3);
  EXPECT_EQ(CrossingInstant(0.1, 0.5, 0.3, -2, 0.5), 0.1);
}

// ======================================================== sines

struct TSineCase {
  const char* Name;
  double Frequency;
  double Level;
  double Hysteresis;
  TTriggerSlope Slope;
};

class SineCases : public ::testing::TestWithParam<TSineCase> {};

// y = sin(2 pi f x) sampled at 1 kHz for 2 s from a trough. Every crossing
// of the slope triggers (sweeps of a fifth of the period end before the next
// one), and each instant is within the linear interpolation's error of the
// exact one: the interpolation is off by at most dx^2 w^2 / 8 in y, and the
// sine's slope within a sample of the crossing at phase phi is at least
// w cos(|phi| + w dx).
TEST_P(SineCases, EveryCrossingTriggersAtItsInstant) {
  const TSineCase& C = GetParam();
  const double W = 2 * Pi * C.Frequency;
  const double Period = 1 / C.Frequency;
  const double Dx = 1e-3;
  TTrigger T = NormalTrigger(C.Level, Period / 5);
  T.SetHysteresis(C.Hysteresis);
  T.SetSlope(C.Slope);
  TRecorder R(T);
  const double X0 = -Period / 4;  // the trough
  const std::size_t Count = 2000;
  FeedSignal(T, R, X0, Dx, Count, [W](double X) { return std::sin(W * X); });

  const double Phi = std::asin(C.Level);
  std::vector<double> Expected;
  const double Last = X0 + static_cast<double>(Count - 1) * Dx;
  for (int K = 0;; ++K) {
    const double Rise = (Phi + 2 * Pi * K) / W;
    const double Fall = (Pi - Phi + 2 * Pi * K) / W;
    if (Rise > Last) break;
    if (C.Slope != tsFalling) Expected.push_back(Rise);
    if (C.Slope != tsRising && Fall <= Last) Expected.push_back(Fall);
  }
  const std::vector<double> Got = R.Instants();
  ASSERT_EQ(Got.size(), Expected.size());
  const double Bound = Dx * Dx * W / (8 * std::cos(std::fabs(Phi) + W * Dx)) + 1e-12;
  for (std::size_t K = 0; K < Got.size(); ++K) EXPECT_NEAR(Got[K], Expected[K], Bound) << "crossing " << K;
  for (const TSweep& S : R.Triggers) EXPECT_FALSE(S.Forced);
}

INSTANTIATE_TEST_SUITE_P(Trigger, SineCases,
                         ::testing::Values(TSineCase{"Slow1HzAtZero", 1, 0, 0, tsRising},
                                           TSineCase{"7HzAtHalf", 7.3, 0.5, 0.1, tsRising},
                                           TSineCase{"50HzBelowZero", 50, -0.3, 0.2, tsRising},
                                           TSineCase{"123HzAtHalf", 123.4, 0.5, 0.05, tsRising},
                                           TSineCase{"50HzFalling", 50, 0.2, 0.1, tsFalling},
                                           TSineCase{"20HzEither", 20, 0.4, 0.1, tsEither}),
                         [](const auto& Info) { return Info.param.Name; });

// ================================================= noisy squares

// A square of +-1, period 100 samples, first half low, with uniform noise
// of +-0.3: the level 0.8 lies inside the noise of the high half.
double NoisySquare(std::size_t I, std::mt19937& Rng) {
  std::uniform_real_distribution<double> Noise(-0.3, 0.3);
  return ((I / 50) % 2 == 0 ? -1.0 : 1.0) + Noise(Rng);
}

TEST(Trigger, HysteresisGivesOneTriggerPerEdgeOfANoisySquare) {
  std::mt19937 Rng(15);
  TTrigger T = NormalTrigger(0.8, 10);
  T.SetHysteresis(1.0);  // armed below -0.2: only the low half arms it
  TRecorder R(T);
  std::vector<double> Y;
  for (std::size_t I = 0; I < 1000; ++I) Y.push_back(NoisySquare(I, Rng));
  for (std::size_t I = 0; I < Y.size(); ++I) T.Feed(static_cast<double>(I), Y[I]);
  // Rising edges between samples 50K - 1 and 50K for odd K; the crossing of
  // 0.8 lies on the edge or on the first noisy samples after it.
  ASSERT_EQ(R.Triggers.size(), 10u);
  for (std::size_t K = 0; K < R.Triggers.size(); ++K) {
    const double Edge = static_cast<double>(100 * K + 50);
    EXPECT_GE(R.Triggers[K].Trigger, Edge - 1) << "edge " << K;
    EXPECT_LT(R.Triggers[K].Trigger, Edge + 10) << "edge " << K;
  }
  EXPECT_EQ(T.CrossingCount(), 10u);
}

TEST(Trigger, WithoutHysteresisTheNoiseCrossesTheLevelAgain) {
  std::mt19937 Rng(15);
  TTrigger T = NormalTrigger(0.8, 0.5);
  TRecorder R(T);
  for (std::size_t I = 0; I < 1000; ++I) T.Feed(static_cast<double>(I), NoisySquare(I, Rng));
  // The signal the hysteresis test relies on: many more crossings than edges.
  EXPECT_GT(R.Triggers.size(), 50u);
}

// ================================================= level, slopes, gaps

TEST(Trigger, SignalThatNeverReachesTheLevelNeverTriggersInNormalMode) {
  TTrigger T = NormalTrigger(1.5, 0.1);
  TRecorder R(T);
  FeedSignal(T, R, 0, 1e-3, 5000, [](double X) { return std::sin(2 * Pi * 10 * X); });
  EXPECT_TRUE(R.Triggers.empty());
  EXPECT_EQ(T.State(), trArmed);
  EXPECT_EQ(T.CrossingCount(), 0u);
  EXPECT_TRUE(R.States.empty());
}

struct TSamplesCase {
  const char* Name;
  TTriggerSlope Slope;
  double Hysteresis;
  std::vector<double> X, Y;
  std::vector<double> Instants;
};

class SampleCases : public ::testing::TestWithParam<TSamplesCase> {};

TEST_P(SampleCases, CrossesExactlyWhereExpected) {
  const TSamplesCase& C = GetParam();
  TTrigger T = NormalTrigger(0, 1e-9);
  T.SetSlope(C.Slope);
  T.SetHysteresis(C.Hysteresis);
  TRecorder R(T);
  T.Feed(std::span<const double>(C.X), std::span<const double>(C.Y));
  EXPECT_EQ(R.Instants(), C.Instants);
}

INSTANTIATE_TEST_SUITE_P(
    Trigger, SampleCases,
    ::testing::Values(
        TSamplesCase{"LevelAtASample", tsRising, 0, {0.1, 0.3, 0.5}, {-1, 0, 1}, {0.3}},
        TSamplesCase{"TouchingTheLevelIsACrossing", tsRising, 0, {1, 2, 3, 4, 5}, {-1, 0, -1, 0, -1}, {2, 4}},
        TSamplesCase{"StayingAtTheLevelCrossesOnce", tsRising, 0, {1, 2, 3, 4, 5}, {-1, 0, 0, 0, 1}, {2}},
        TSamplesCase{"FallingAtASample", tsFalling, 0, {1, 2, 3}, {1, 0, -1}, {2}},
        TSamplesCase{"EitherTakesBoth", tsEither, 0, {0, 1, 2, 3, 4}, {-1, 1, -1, 1, -1}, {0.5, 1.5, 2.5, 3.5}},
        TSamplesCase{"RisingIgnoresFalls", tsRising, 0, {0, 1, 2, 3, 4}, {-1, 1, -1, 1, -1}, {0.5, 2.5}},
        TSamplesCase{"FallingIgnoresRises", tsFalling, 0, {0, 1, 2, 3, 4}, {-1, 1, -1, 1, -1}, {1.5, 3.5}},
        TSamplesCase{"EitherTouchAndBackIsOneCrossing", tsEither, 0, {1, 2, 3}, {-1, 0, -1}, {2}},
        TSamplesCase{"HysteresisNeedsTheArmingDip", tsRising, 0.5, {0, 1, 2, 3, 4, 5}, {-0.2, 1, -0.4, 1, -0.6, 1},
                     {4.0 + 0.6 / 1.6}},
        TSamplesCase{"NaNYIsAGap", tsRising, 0, {0, 1, 2}, {-1, NaN, 1}, {}},
        TSamplesCase{"InfiniteYIsAGap", tsRising, 0, {0, 1, 2}, {-1, Inf, 1}, {}},
        TSamplesCase{"NaNXIsAGap", tsRising, 0, {0, NaN, 2}, {-1, -1, 1}, {}},
        TSamplesCase{"BackwardXIsAGap", tsRising, 0, {5, 4, 6}, {-1, -1, 1}, {}},
        TSamplesCase{"AGapStartsTheArmingOver", tsRising, 0.5, {0, 1, 2, 3}, {-1, NaN, -0.2, 1}, {}},
        TSamplesCase{"EqualXCrossesThere", tsRising, 0, {0, 1, 1}, {-1, -1, 1}, {1}}),
    [](const auto& Info) { return Info.param.Name; });

// ================================================================ holdoff

struct THoldoffCase {
  const char* Name;
  double Holdoff;  // in periods
  std::size_t Stride;
};

class HoldoffCases : public ::testing::TestWithParam<THoldoffCase> {};

// A 1 Hz sine from a trough, sampled at 100 Hz for 12 s: rising crossings
// of 0 at whole seconds; a holdoff of h periods keeps every (floor(h) + 1)-th.
TEST_P(HoldoffCases, KeepsEveryCrossingPastTheHoldoff) {
  const THoldoffCase& C = GetParam();
  TTrigger T = NormalTrigger(0, 0.2);
  T.SetHoldoff(C.Holdoff);
  TRecorder R(T);
  FeedSignal(T, R, -0.25, 0.01, 1200, [](double X) { return std::sin(2 * Pi * X); });
  std::vector<double> Expected;
  for (std::size_t K = 0; static_cast<double>(K) <= 11.7; K += C.Stride) Expected.push_back(static_cast<double>(K));
  const std::vector<double> Got = R.Instants();
  ASSERT_EQ(Got.size(), Expected.size());
  for (std::size_t K = 0; K < Got.size(); ++K) EXPECT_NEAR(Got[K], Expected[K], 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Trigger, HoldoffCases,
                         ::testing::Values(THoldoffCase{"None", 0, 1}, THoldoffCase{"ShorterThanThePeriod", 0.6, 1},
                                           THoldoffCase{"LongerThanThePeriod", 1.4, 2},
                                           THoldoffCase{"LongerThanTwoPeriods", 2.5, 3}),
                         [](const auto& Info) { return Info.param.Name; });

// ======================================= modes, states, sweeps

TEST(Trigger, SweepWindowPutsTheInstantAtThePreTriggerFraction) {
  TTrigger T = NormalTrigger(0, 4);
  T.SetPreTrigger(0.25);
  TRecorder R(T);
  T.Feed(std::vector<double>{0, 1, 2, 3, 4, 5, 6}, std::vector<double>{-1, 1, 1, 1, 1, 1, 1});
  ASSERT_EQ(R.Triggers.size(), 1u);
  EXPECT_EQ(R.Triggers[0].Trigger, 0.5);
  EXPECT_EQ(R.Triggers[0].Left, -0.5);
  EXPECT_EQ(R.Triggers[0].Right, 3.5);
  // Complete with the first sample at or past 3.5: the fifth (x = 4).
  ASSERT_EQ(R.Sweeps.size(), 1u);
  EXPECT_EQ(T.SweepCount(), 1u);
  ASSERT_TRUE(T.LastSweep().has_value());
  EXPECT_EQ(T.LastSweep()->Right, 3.5);
  EXPECT_EQ(R.States, (std::vector<TTriggerState>{trTriggered, trArmed}));
}

TEST(Trigger, SweepIsCompleteWithTheSampleThatReachesItsRightEdge) {
  TTrigger T = NormalTrigger(0, 2);
  T.SetPreTrigger(0);
  TRecorder R(T);
  const std::vector<double> Y{-1, 1, 1, 1, 1};
  for (std::size_t I = 0; I < Y.size(); ++I) {
    ++R.Fed;
    T.Feed(static_cast<double>(I), Y[I]);
    if (I == 1) {
      EXPECT_EQ(T.State(), trTriggered);
      ASSERT_TRUE(T.Sweep().has_value());
    }
  }
  // Trigger at 0.5, right edge 2.5: the sample at x = 3 (the fourth) ends it.
  ASSERT_EQ(R.SweepAtSample, std::vector<std::size_t>{4});
  EXPECT_FALSE(T.Sweep().has_value());
}

TEST(Trigger, AWholePreTriggerSweepIsCompleteAtItsTrigger) {
  TTrigger T = NormalTrigger(0, 2);
  T.SetPreTrigger(1);
  TRecorder R(T);
  T.Feed(0, -1);
  T.Feed(1, 1);
  ASSERT_EQ(R.Sweeps.size(), 1u);
  EXPECT_EQ(R.Sweeps[0].Left, -1.5);
  EXPECT_EQ(R.Sweeps[0].Right, 0.5);
  EXPECT_EQ(T.State(), trArmed);
}

TEST(Trigger, CrossingsDuringASweepDoNotTrigger) {
  // Period 1 (crossings at 0.5 + k), sweeps 2.5 wide with nothing before
  // the trigger: each sweep ends at t + 2.5, the next crossing after is t + 3.
  TTrigger T = NormalTrigger(0, 2.5);
  T.SetPreTrigger(0);
  TRecorder R(T);
  FeedSignal(T, R, 0.25, 0.01, 1000, [](double X) { return std::sin(2 * Pi * (X - 0.5)); });
  const std::vector<double> Got = R.Instants();
  ASSERT_EQ(Got.size(), 4u);
  for (std::size_t K = 0; K < Got.size(); ++K) EXPECT_NEAR(Got[K], 0.5 + 3.0 * static_cast<double>(K), 1e-3);
  EXPECT_GT(T.CrossingCount(), Got.size());
}

TEST(Trigger, AutoModeFreeRunsWhenNoCrossingComes) {
  TTrigger T;
  T.SetLevel(5);  // never reached
  T.SetSweepWidth(1);
  T.SetPreTrigger(0.5);
  T.SetAutoTimeout(2);
  TRecorder R(T);
  FeedSignal(T, R, 0, 0.25, 41, [](double) { return 0.0; });  // x 0 .. 10
  // Forced at 0 + 2, sweep [1.5, 2.5]; armed from 2.5, forced at 4.5, ...
  const std::vector<double> Got = R.Instants();
  EXPECT_EQ(Got, (std::vector<double>{2, 4.5, 7, 9.5}));
  for (const TSweep& S : R.Triggers) EXPECT_TRUE(S.Forced);
  EXPECT_EQ(R.Sweeps.size(), 4u);
  EXPECT_EQ(R.States, (std::vector<TTriggerState>{trAuto, trArmed, trAuto, trArmed, trAuto, trArmed, trAuto, trArmed}));
}

TEST(Trigger, AutoModeTakesACrossingWithinTheTimeout) {
  TTrigger T;
  T.SetSweepWidth(0.2);
  T.SetAutoTimeout(2);
  TRecorder R(T);
  FeedSignal(T, R, -0.25, 0.01, 600, [](double X) { return std::sin(2 * Pi * X); });
  ASSERT_EQ(R.Triggers.size(), 6u);
  for (const TSweep& S : R.Triggers) EXPECT_FALSE(S.Forced);
}

TEST(Trigger, AutoModeResumesTriggeringWhenTheSignalReturns) {
  TTrigger T;
  T.SetSweepWidth(0.2);
  T.SetAutoTimeout(1.5);
  TRecorder R(T);
  // A flat stretch of 5 s, then the 1 Hz sine.
  FeedSignal(T, R, 0, 0.01, 1000, [](double X) { return X < 5 ? -1.0 : std::sin(2 * Pi * (X - 5.25)); });
  std::size_t Forced = 0, Crossing = 0;
  for (const TSweep& S : R.Triggers) {
    if (S.Forced) {
      ++Forced;
      EXPECT_LT(S.Trigger, 5.5);
    } else {
      ++Crossing;
      EXPECT_GT(S.Trigger, 5.0);
    }
  }
  EXPECT_EQ(Forced, 3u);
  EXPECT_EQ(Crossing, 5u);
}

TEST(Trigger, AutoModeAfterAJumpShowsTheNewestSamples) {
  TTrigger T;
  T.SetLevel(5);
  T.SetSweepWidth(1);
  T.SetPreTrigger(0.5);
  T.SetAutoTimeout(2);
  TRecorder R(T);
  T.Feed(0, 0);
  T.Feed(1000, 0);
  ASSERT_EQ(R.Sweeps.size(), 1u);
  EXPECT_EQ(R.Sweeps[0].Right, 1000);
  EXPECT_EQ(R.Sweeps[0].Left, 999);
}

TEST(Trigger, SingleModeFreezesAfterItsSweepUntilArmed) {
  TTrigger T = NormalTrigger(0, 0.2);
  T.SetMode(tmSingle);
  TRecorder R(T);
  FeedSignal(T, R, -0.25, 0.01, 500, [](double X) { return std::sin(2 * Pi * X); });
  ASSERT_EQ(R.Triggers.size(), 1u);
  EXPECT_NEAR(R.Triggers[0].Trigger, 0, 1e-3);
  EXPECT_EQ(R.Sweeps.size(), 1u);
  EXPECT_EQ(T.State(), trStopped);
  EXPECT_EQ(R.States, (std::vector<TTriggerState>{trTriggered, trStopped}));
  EXPECT_EQ(T.CrossingCount(), 5u);  // still watched, never taken

  T.Arm();
  EXPECT_EQ(T.State(), trArmed);
  FeedSignal(T, R, 4.75, 0.01, 200, [](double X) { return std::sin(2 * Pi * X); });
  ASSERT_EQ(R.Triggers.size(), 2u);
  EXPECT_NEAR(R.Triggers[1].Trigger, 5, 1e-3);
  EXPECT_EQ(T.State(), trStopped);
}

TEST(Trigger, LeavingSingleModeWhileStoppedArms) {
  TTrigger T = NormalTrigger(0, 0.5);
  T.SetMode(tmSingle);
  T.Feed(std::vector<TDPoint>{{{0, -1}}, {{1, 1}}, {{2, 1}}});
  ASSERT_EQ(T.State(), trStopped);
  T.SetMode(tmNormal);
  EXPECT_EQ(T.State(), trArmed);
}

TEST(Trigger, ArmDropsTheSweepInProgress) {
  TTrigger T = NormalTrigger(0, 10);
  TRecorder R(T);
  T.Feed(0, -1);
  T.Feed(1, 1);
  ASSERT_EQ(T.State(), trTriggered);
  T.Arm();
  EXPECT_FALSE(T.Sweep().has_value());
  T.Feed(2, -1);
  T.Feed(3, 1);
  ASSERT_EQ(R.Triggers.size(), 2u);
  EXPECT_EQ(R.Triggers[1].Trigger, 2.5);
  EXPECT_TRUE(R.Sweeps.empty());
}

TEST(Trigger, GapsInYStillMoveTheTimeOn) {
  TTrigger T = NormalTrigger(0, 1);
  TRecorder R(T);
  T.Feed(0, -1);
  T.Feed(1, 1);  // trigger at 0.5, sweep to 1.25
  T.Feed(2, NaN);
  EXPECT_EQ(R.Sweeps.size(), 1u);
}

// ======================================= feeding forms and handlers

TEST(Trigger, SpansOfDifferentLengthsAreRefusedBeforeAnything) {
  TTrigger T = NormalTrigger(0, 1);
  const std::vector<double> X{0, 1, 2}, Y{-1, 1};
  EXPECT_THROW_MSG(T.Feed(std::span<const double>(X), std::span<const double>(Y)), Exception,
                   "TTrigger.Feed: X and Y differ in length");
  EXPECT_EQ(T.CrossingCount(), 0u);
  EXPECT_EQ(T.State(), trArmed);
}

TEST(Trigger, FeedSampleTakesTheSourceChannel) {
  TTrigger T = NormalTrigger(0, 0.1);
  T.SetSource(1);
  TRecorder R(T);
  T.FeedSample(0, std::vector<double>{5, -1, 7});
  T.FeedSample(1, std::vector<double>{-5, 1, -7});
  EXPECT_EQ(R.Instants(), std::vector<double>{0.5});
  // A source beyond the sample's channels is a gap.
  T.SetSource(3);
  T.FeedSample(2, std::vector<double>{-1, -1});
  T.FeedSample(3, std::vector<double>{1, 1});
  EXPECT_EQ(R.Triggers.size(), 1u);
}

TEST(Trigger, SpansGiveTheSameSweepsAsSingleSamples) {
  std::mt19937 Rng(3);
  std::vector<TDPoint> P;
  for (std::size_t I = 0; I < 2000; ++I) P.push_back({{static_cast<double>(I) * 0.01, NoisySquare(I, Rng)}});
  TTrigger A = NormalTrigger(0, 0.3), B = NormalTrigger(0, 0.3);
  A.SetHysteresis(0.5);
  B.SetHysteresis(0.5);
  TRecorder RA(A), RB(B);
  A.Feed(P);
  for (const TDPoint& Q : P) B.Feed(Q);
  ASSERT_EQ(RA.Triggers.size(), RB.Triggers.size());
  ASSERT_FALSE(RA.Triggers.empty());
  EXPECT_EQ(RA.Instants(), RB.Instants());
  EXPECT_EQ(RA.States, RB.States);
}

TEST(Trigger, AHandlerMayArmAtEveryTrigger) {
  TTrigger T = NormalTrigger(0, 0.2);
  int Sweeps = 0;
  T.OnSweep = [&](const TSweep&) { ++Sweeps; };
  T.OnTrigger = [&](const TSweep&) { T.Arm(); };
  for (std::size_t I = 0; I < 500; ++I) {
    const double X = -0.25 + 0.01 * static_cast<double>(I);
    T.Feed(X, std::sin(2 * Pi * X));
  }
  // Every sweep is dropped as it begins: none completes, every crossing
  // triggers.
  EXPECT_EQ(Sweeps, 0);
  EXPECT_EQ(T.State(), trArmed);
  EXPECT_EQ(T.CrossingCount(), 5u);
}

TEST(Trigger, AHandlerMayResetWhenASweepCompletes) {
  TTrigger T = NormalTrigger(0, 0.2);
  TRecorder R(T);
  T.OnSweep = [&](const TSweep& S) {
    R.Sweeps.push_back(S);
    T.Reset();
  };
  FeedSignal(T, R, -0.25, 0.01, 500, [](double X) { return std::sin(2 * Pi * X); });
  // Reset forgets the counts and the previous sample, not the handlers.
  EXPECT_EQ(R.Sweeps.size(), 5u);
  EXPECT_EQ(T.SweepCount(), 0u);
  EXPECT_FALSE(T.LastSweep().has_value());
}

TEST(Trigger, SettingsRefuseValuesWithoutMeaning) {
  TTrigger T;
  T.SetSweepWidth(-1);
  T.SetSweepWidth(0);
  T.SetSweepWidth(Inf);
  EXPECT_EQ(T.SweepWidth(), 1);
  T.SetPreTrigger(NaN);
  EXPECT_EQ(T.PreTrigger(), 0.5);
  T.SetPreTrigger(3);
  EXPECT_EQ(T.PreTrigger(), 1);
  T.SetPreTrigger(-3);
  EXPECT_EQ(T.PreTrigger(), 0);
  T.SetHoldoff(-1);
  T.SetHoldoff(NaN);
  EXPECT_EQ(T.Holdoff(), 0);
  T.SetAutoTimeout(0);
  EXPECT_EQ(T.AutoTimeout(), 1);
  T.SetLevel(NaN);
  EXPECT_EQ(T.Level(), 0);
  T.SetHysteresis(-0.1);
  EXPECT_EQ(T.Hysteresis(), 0);
}

TEST(Trigger, ANewLevelRearmsFromTheLastSample) {
  TTrigger T = NormalTrigger(5, 0.1);
  TRecorder R(T);
  T.Feed(0, 1);  // below 5: armed for 5
  T.SetLevel(0);  // 1 is above 0: not armed for 0
  T.Feed(1, 2);
  T.Feed(2, -1);
  T.Feed(3, 1);
  EXPECT_EQ(R.Instants(), std::vector<double>{2.5});
}

}  // namespace
