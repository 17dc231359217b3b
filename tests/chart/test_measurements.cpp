// Automatic measurements: synthetic signals with known answers (a table of
// cases), the span a panel's channel is measured over (its window either
// way round, its shown sweep), the stretch of a store and its order, and the
// statistics over many sweeps against a direct computation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "chart/Measurements.hpp"
#include "chart/Scope.hpp"

using namespace quorvadel;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
using F = TMeasureFailure;

// What one measurement must be: a value within Tolerance, or a failure.
struct TExpect {
  TMeasurement What;
  double Value;
  double Tolerance;
  TMeasureFailure Failure = F::None;
};
TExpect Fails(TMeasurement What, TMeasureFailure Why) { return {What, kNaN, 0, Why}; }

struct TSignal {
  std::vector<double> X, Y;
  std::vector<TExpect> Expect;
  TMeasureSettings Settings{};
  // Edges the pass must count, when given.
  std::int64_t Rising = -1, Falling = -1;
  std::int64_t Samples = -1, Gaps = -1;
};

struct TCase {
  const char* Name;
  std::function<TSignal()> Make;
};

std::ostream& operator<<(std::ostream& Out, const TCase& C) { return Out << C.Name; }

// The mean, RMS and AC RMS of the finite samples, straight from their
// definitions in long double: what the one-pass sums must match.
struct TDirect {
  double Mean = 0, Rms = 0, AcRms = 0;
};
TDirect Direct(const std::vector<double>& Y) {
  long double S = 0, S2 = 0, N = 0;
  for (double V : Y)
    if (std::isfinite(V)) {
      S += V;
      S2 += static_cast<long double>(V) * V;
      N += 1;
    }
  const long double Mean = S / N;
  long double D2 = 0;
  for (double V : Y)
    if (std::isfinite(V)) D2 += (V - Mean) * (V - Mean);
  return {static_cast<double>(Mean), static_cast<double>(std::sqrt(S2 / N)), static_cast<double>(std::sqrt(D2 / N))};
}

// A square of Period samples of Dx, High for the first Duty * Period of each:
// the edges fall midway between two samples, so the mid crossings, and so
// the widths, are exact, and a step between two samples rises 10-90% in
// 0.8 Dx.
void Square(TSignal& S, std::int32_t Cycles, std::int32_t Period, std::int32_t HighSamples, double Dx, double High,
            double Low) {
  for (std::int32_t I = 0; I < Cycles * Period; ++I) {
    S.X.push_back(I * Dx);
    S.Y.push_back(I % Period < HighSamples ? High : Low);
  }
}

// Piecewise linear: Low, a ramp of Rise to High, High for Top, a ramp of Fall
// back, Low for Bottom; corners on samples, so the reference crossings lie
// on straight stretches where linear interpolation is exact.
double Trapezoid(double T, double Rise, double Top, double Fall, double Bottom, double Low, double High) {
  const double Period = Rise + Top + Fall + Bottom;
  const double P = T - std::floor(T / Period) * Period;
  if (P < Rise) return Low + (High - Low) * P / Rise;
  if (P < Rise + Top) return High;
  if (P < Rise + Top + Fall) return High - (High - Low) * (P - Rise - Top) / Fall;
  return Low;
}

const TMeasurement kEdgeTimed[] = {msFrequency, msPeriod,        msRiseTime,      msFallTime,
                                   msPositiveWidth, msNegativeWidth, msDutyCycle};

std::vector<TCase> Cases() {
  return {
      {"SineOfKnownFrequencyAndAmplitude",
       [] {
         // 100 samples a cycle, 12 cycles, phase off the samples: every cycle
         // is sampled alike, so the mean spacing of crossings is exact to
         // rounding, and the sums over whole cycles give the mean and RMS
         // exactly. High and Low are their top and bottom bins' means: within
         // one bin (2A / 256) inside the extremes.
         TSignal S;
         const double A = 2, Offset = 0.5, T = 40;
         for (int I = 0; I < 1200; ++I) {
           const double X = I * T / 100;
           S.X.push_back(X);
           S.Y.push_back(Offset + A * std::sin(2 * std::numbers::pi * X / T + 0.3));
         }
         const double Bin = 2 * A / 256;
         S.Expect = {{msFrequency, 1 / T, 1e-9 / T},
                     {msPeriod, T, 1e-9 * T},
                     {msMean, Offset, 1e-12},
                     {msRms, std::sqrt(Offset * Offset + A * A / 2), 1e-12},
                     {msAcRms, A / std::sqrt(2.0), 1e-12},
                     {msMaximum, Offset + A, 1e-3},
                     {msMinimum, Offset - A, 1e-3},
                     {msAmplitude, 2 * A - Bin, Bin},
                     {msPositiveWidth, T / 2, 1e-6 * T},
                     {msDutyCycle, 0.5, 1e-6}};
         S.Rising = 12;
         S.Falling = 12;
         return S;
       }},
      {"SquareOfKnownDuty",
       [] {
         TSignal S;
         Square(S, 8, 50, 15, 0.1, 1.5, -0.5);
         const double D = 0.3;
         const double Ms = D * 1.5 * 1.5 + (1 - D) * 0.25, Mean = D * 1.5 - (1 - D) * 0.5;
         S.Expect = {{msPeriod, 5, 1e-9},
                     {msFrequency, 0.2, 1e-10},
                     {msDutyCycle, D, 1e-9},
                     {msPositiveWidth, 1.5, 1e-9},
                     {msNegativeWidth, 3.5, 1e-9},
                     {msHigh, 1.5, 0},
                     {msLow, -0.5, 0},
                     {msAmplitude, 2, 0},
                     {msPeakToPeak, 2, 0},
                     {msMean, Mean, 1e-12},
                     {msRms, std::sqrt(Ms), 1e-12},
                     {msAcRms, std::sqrt(Ms - Mean * Mean), 1e-12},
                     {msRiseTime, 0.08, 1e-9},
                     {msFallTime, 0.08, 1e-9},
                     {msOvershoot, 0, 0},
                     {msUndershoot, 0, 0}};
         S.Rising = 7;  // the first cycle starts high
         S.Falling = 8;
         return S;
       }},
      {"TrapezoidOfKnownEdges",
       [] {
         // Ramps of 2 and 1 over 20 and 10 samples; one sample 0.2 over the top
         // and one 0.1 under the bottom, mid-plateau, for the overshoots.
         TSignal S;
         for (int I = 0; I < 1000; ++I) {
           const double X = I * 0.1;
           double Y = Trapezoid(X, 2, 3, 1, 4, 0, 2);
           if (I % 100 == 35) Y = 2.2;
           if (I % 100 == 80) Y = -0.1;
           S.X.push_back(X);
           S.Y.push_back(Y);
         }
         S.Expect = {{msRiseTime, 0.8 * 2, 1e-9},   {msFallTime, 0.8 * 1, 1e-9},  {msHigh, 2, 0},
                     {msLow, 0, 0},                 {msAmplitude, 2, 0},          {msPeriod, 10, 1e-9},
                     {msPositiveWidth, 1 + 3 + 0.5, 1e-9}, {msNegativeWidth, 0.5 + 4 + 1, 1e-9},
                     {msDutyCycle, 0.45, 1e-10},    {msOvershoot, 0.1, 1e-12},    {msUndershoot, 0.05, 1e-12},
                     {msMaximum, 2.2, 0},           {msMinimum, -0.1, 0},         {msPeakToPeak, 2.3, 1e-12}};
         S.Rising = 10;
         S.Falling = 10;
         return S;
       }},
      {"TrapezoidAtTwentyAndEightyPercent",
       [] {
         TSignal S;
         for (int I = 0; I < 1000; ++I) {
           S.X.push_back(I * 0.1);
           S.Y.push_back(Trapezoid(I * 0.1, 2, 3, 1, 4, 0, 2));
         }
         S.Settings.LowLevel = 0.2;
         S.Settings.HighLevel = 0.8;
         S.Expect = {{msRiseTime, 0.6 * 2, 1e-9}, {msFallTime, 0.6 * 1, 1e-9}};
         return S;
       }},
      {"NoiseOfKnownRms",
       [] {
         // 200,000 seeded normal samples: the sums must match the direct
         // computation to rounding, and the AC RMS must be sigma within five
         // standard errors (sigma / sqrt(2N) = 4e-4).
         TSignal S;
         std::mt19937_64 Rng(7);
         std::normal_distribution<double> Noise(1.0, 0.25);
         for (int I = 0; I < 200000; ++I) {
           S.X.push_back(I);
           S.Y.push_back(Noise(Rng));
         }
         const TDirect D = Direct(S.Y);
         S.Expect = {{msMean, D.Mean, 1e-12},
                     {msRms, D.Rms, 1e-12},
                     {msAcRms, D.AcRms, 1e-12},
                     {msAcRms, 0.25, 5 * 0.25 / std::sqrt(2.0 * 200000)},
                     {msMean, 1.0, 5 * 0.25 / std::sqrt(200000.0)}};
         return S;
       }},
      {"DitheredSineCountsOneEdgeACrossing",
       [] {
         // A slow sine with +-2% of its amplitude alternating from sample to
         // sample: the trace crosses mid several times at each edge, and the
         // 5% band makes one edge of them. The crossing instant may move by a
         // sample or two; over 9 spacings the period is within 4 samples / 9.
         TSignal S;
         const double T = 50;
         for (int I = 0; I < 10 * 500; ++I) {
           const double X = I * 0.1;
           S.X.push_back(X);
           S.Y.push_back(std::sin(2 * std::numbers::pi * X / T + 0.1) + (I % 2 ? 0.04 : -0.04));
         }
         S.Rising = 10;
         S.Falling = 10;
         S.Expect = {{msPeriod, T, 4 * 0.1 / 9}};
         return S;
       }},
      {"StepHiddenInAGapHasNoEdge",
       [] {
         // Low, then a gap (an infinite value), then high: an edge is not
         // measured across a gap, so nothing timed is measured at all.
         TSignal S;
         for (int I = 0; I < 100; ++I) {
           S.X.push_back(I);
           S.Y.push_back(I < 50 ? 0.0 : (I == 50 ? kInf : 1.0));
         }
         S.Expect = {{msHigh, 1, 0}, {msLow, 0, 0}, {msAmplitude, 1, 0}, {msMean, 49.0 / 99, 1e-15}};
         for (TMeasurement M : kEdgeTimed) S.Expect.push_back(Fails(M, F::NoEdge));
         S.Rising = S.Falling = 0;
         S.Samples = 99;
         S.Gaps = 1;
         return S;
       }},
      {"OneStepIsLessThanACycle",
       [] {
         // One rise of 10 samples, no fall: a rise time, but no period, width
         // or fall.
         TSignal S;
         for (int I = 0; I < 100; ++I) {
           S.X.push_back(I);
           S.Y.push_back(std::clamp((I - 40) / 10.0, 0.0, 1.0));
         }
         S.Expect = {{msRiseTime, 8, 1e-12},
                     Fails(msFallTime, F::NoEdge),
                     Fails(msPeriod, F::TooFewCycles),
                     Fails(msFrequency, F::TooFewCycles),
                     Fails(msPositiveWidth, F::TooFewCycles),
                     Fails(msNegativeWidth, F::TooFewCycles),
                     Fails(msDutyCycle, F::TooFewCycles)};
         S.Rising = 1;
         S.Falling = 0;
         return S;
       }},
      {"FlatLine",
       [] {
         TSignal S;
         for (int I = 0; I < 100; ++I) {
           S.X.push_back(I);
           S.Y.push_back(3);
         }
         S.Expect = {{msMean, 3, 0}, {msRms, 3, 1e-15}, {msAcRms, 0, 0}, {msPeakToPeak, 0, 0},
                     {msAmplitude, 0, 0}, {msHigh, 3, 0}, {msLow, 3, 0}, {msMaximum, 3, 0},
                     Fails(msOvershoot, F::Flat), Fails(msUndershoot, F::Flat)};
         for (TMeasurement M : kEdgeTimed) S.Expect.push_back(Fails(M, F::Flat));
         return S;
       }},
      {"NoSamples",
       [] {
         TSignal S;
         for (std::size_t M = 0; M < MeasurementCount; ++M)
           S.Expect.push_back(Fails(static_cast<TMeasurement>(M), F::TooFewSamples));
         S.Samples = 0;
         return S;
       }},
      {"OneFiniteSampleAmongGaps",
       [] {
         TSignal S{{0, 1, 2, kNaN}, {kNaN, 5, kInf, 1}, {}};
         for (std::size_t M = 0; M < MeasurementCount; ++M)
           S.Expect.push_back(Fails(static_cast<TMeasurement>(M), F::TooFewSamples));
         S.Samples = 1;
         S.Gaps = 3;
         return S;
       }},
      {"SquareWithAGapOverAnEdge",
       [] {
         // NaN over samples 145 .. 155 hides the rise at 150: a spacing across
         // the gap would be two periods and spoil the mean; none is taken.
         TSignal S;
         Square(S, 8, 50, 15, 0.1, 1.5, -0.5);
         for (int I = 145; I <= 155; ++I) S.Y[static_cast<std::size_t>(I)] = kNaN;
         const TDirect D = Direct(S.Y);
         S.Expect = {{msPeriod, 5, 1e-9},        {msDutyCycle, 0.3, 1e-9}, {msPositiveWidth, 1.5, 1e-9},
                     {msNegativeWidth, 3.5, 1e-9}, {msMean, D.Mean, 1e-12},  {msRms, D.Rms, 1e-12}};
         S.Rising = 6;
         S.Falling = 8;
         S.Samples = 400 - 11;
         S.Gaps = 11;
         return S;
       }},
  };
}

class KnownSignals : public ::testing::TestWithParam<TCase> {};

void CheckAgainst(const TMeasurements& R, const TSignal& S) {
  for (const TExpect& E : S.Expect) {
    const TMeasured& V = R[E.What];
    SCOPED_TRACE(MeasurementName(E.What));
    EXPECT_EQ(V.Failure, E.Failure) << MeasureFailureText(V.Failure);
    if (E.Failure == F::None) {
      EXPECT_NEAR(V.Value, E.Value, E.Tolerance);
    } else {
      // An unmeasured value never reads as a number.
      EXPECT_TRUE(std::isnan(V.Value));
      EXPECT_FALSE(V.Get().has_value());
    }
  }
  if (S.Rising >= 0) {
    EXPECT_EQ(R.RisingEdges, S.Rising);
  }
  if (S.Falling >= 0) {
    EXPECT_EQ(R.FallingEdges, S.Falling);
  }
  if (S.Samples >= 0) {
    EXPECT_EQ(R.Samples, S.Samples);
  }
  if (S.Gaps >= 0) {
    EXPECT_EQ(R.Gaps, S.Gaps);
  }
}

// Bit for bit: the same samples through another road.
void ExpectSame(const TMeasurements& R, const TMeasurements& Want) {
  for (std::size_t M = 0; M < MeasurementCount; ++M) {
    SCOPED_TRACE(MeasurementName(static_cast<TMeasurement>(M)));
    EXPECT_EQ(R.Values[M].Failure, Want.Values[M].Failure);
    if (Want.Values[M]) {
      EXPECT_EQ(R.Values[M].Value, Want.Values[M].Value);
    }
  }
  EXPECT_EQ(R.Samples, Want.Samples);
  EXPECT_EQ(R.RisingEdges, Want.RisingEdges);
  EXPECT_EQ(R.FallingEdges, Want.FallingEdges);
}

TEST_P(KnownSignals, MeasureGivesTheKnownAnswers) {
  const TSignal S = GetParam().Make();
  CheckAgainst(Measure(S.X, S.Y, S.Settings), S);
}

// The same samples as a store's interleaved vertices, either way round,
// measure the same.
TEST_P(KnownSignals, AStoreOfTheSamplesMeasuresTheSame) {
  const TSignal S = GetParam().Make();
  const TMeasurements Plain = Measure(S.X, S.Y, S.Settings);
  for (int Along : {0, 1}) {
    TPline P(2);
    for (std::size_t I = 0; I < S.X.size(); ++I)
      P.AddVertex(Along == 0 ? std::initializer_list<double>{S.X[I], S.Y[I]}
                             : std::initializer_list<double>{S.Y[I], S.X[I]});
    const TMeasurements R = MeasurePline(P, 0, P.Count(), Along, S.Settings);
    ExpectSame(R, Plain);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, KnownSignals, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<TCase>& I) { return std::string(I.param.Name); });

TEST(Measure, ArraysOfDifferentLengthsAreRefused) {
  const std::vector<double> X{0, 1, 2}, Y{0, 1};
  EXPECT_THROW(Measure(X, Y), Exception);
}

// ===================================================== stretch and order

// A store fed twice over x 0 .. 9 (a second scan): not ascending, so the
// range's stretch is the newest run in it; the first pass alone ascends and
// is bisected to the same indices the definition gives.
TEST(Stretch, AscendingIsBisectedAndAnyOtherOrderTakesTheNewestRun) {
  TPline P(2);
  for (int Pass = 0; Pass < 2; ++Pass)
    for (int I = 0; I < 10; ++I) P.AddVertex({static_cast<double>(I), Pass * 10.0 + I});
  TStoreOrder Order;
  EXPECT_FALSE(Order.Ascends(P, 0));
  TStretch S = FindStretch(P, 0, 2, 7, false);
  EXPECT_EQ(S.From, 12);
  EXPECT_EQ(S.To, 18);
  S = FindStretch(P, 0, 0, 9, false);  // both passes lie in the range
  EXPECT_EQ(S.From, 10);
  EXPECT_EQ(S.To, 20);

  TPline Q(2);
  for (int I = 0; I < 10; ++I) Q.AddVertex({I == 4 ? kNaN : static_cast<double>(I), 0.0});
  EXPECT_TRUE(Order.Ascends(Q, 0));
  S = FindStretch(Q, 0, 2, 7, true);
  EXPECT_EQ(S.From, 2);
  EXPECT_EQ(S.To, 8);
  S = FindStretch(Q, 0, 4, 4.5, true);  // the range holds only the gap
  EXPECT_EQ(S.From, S.To);
}

// The order is learnt from the new vertices only while nothing else edits
// the store; an edit that makes a descent is seen at the next call.
TEST(Stretch, TheStoreOrderFollowsAppendsAndEdits) {
  TPline P(2);
  TStoreOrder Order;
  for (int I = 0; I < 100; ++I) P.AddVertex({static_cast<double>(I), 0.0});
  EXPECT_TRUE(Order.Ascends(P, 0));
  P.AddVertex({100.0, 0.0});
  EXPECT_TRUE(Order.Ascends(P, 0));
  P.AddVertex({50.0, 0.0});
  EXPECT_FALSE(Order.Ascends(P, 0));
  P.Delete(P.Count() - 1);
  EXPECT_TRUE(Order.Ascends(P, 0));
  const double Back[2] = {-1, 0};
  P.SetVertex(60, Back);
  EXPECT_FALSE(Order.Ascends(P, 0));
  EXPECT_TRUE(Order.Ascends(P, 1));  // y is 0 throughout
}

// ===================================================================== panels

constexpr std::int32_t kMargin = 10, kAreaW = 200, kAreaH = 100;

void Prepare(TOffscreenScope& S, TDataOrientation Orientation) {
  S.BeginUpdate();
  S.SetBounds(kAreaW + 2 * kMargin + 2, kAreaH + 2 * kMargin + 2);
  TIndicator& I = S.Indicator();
  I.FSetMARGIN_LEFT(kMargin);
  I.FSetMARGIN_RIGHT(kMargin);
  I.FSetMARGIN_TOP(kMargin);
  I.FSetMARGIN_BOTTOM(kMargin);
  I.FSetLabels(false);
  I.FSetOrientation(Orientation);
  I.SetStoreData(true);
  if (Orientation == doLeftToRight) {
    I.SetWorldWidth(DPoint(0, 100));
    I.SetWorldHeight(DPoint(-1, 2));
  } else {
    I.SetWorldWidth(DPoint(-1, 2));
    I.SetWorldHeight(DPoint(0, 100));
  }
  S.EndUpdate();
}

class PanelWindow : public ::testing::TestWithParam<TDataOrientation> {};

// A square of period 10 with duty 0.3 over the first half of the time axis
// and 0.6 over the second: the window shown picks one or the other (its
// edges fall between samples, which x = K * 0.1 only nearly hits).
TEST_P(PanelWindow, TheWindowShownIsMeasured) {
  const TDataOrientation O = GetParam();
  TOffscreenScope S;
  Prepare(S, O);
  TIndicator& I = S.Indicator();
  for (int K = 0; K < 1000; ++K) {
    const double T = K * 0.1;
    const double V = K % 100 < (K < 500 ? 30 : 60) ? 1.5 : -0.5;
    I.AddPoint(O == doLeftToRight ? DPoint(T, V) : DPoint(V, T));
  }
  ASSERT_EQ(I.Data().Count(), 1000);
  TStoreOrder Order;
  for (const auto& [Lo, Hi, Duty] : {std::tuple{-0.05, 49.95, 0.3}, std::tuple{49.95, 100.0, 0.6}}) {
    if (O == doLeftToRight) {
      I.SetWorldWidth(DPoint(Lo, Hi));
      ASSERT_NEAR(I.ShownLeft(), Lo, 1e-9);
    } else {
      I.SetWorldHeight(DPoint(Lo, Hi));
      ASSERT_NEAR(std::min(I.ShownBottom(), I.ShownTop()), Lo, 1e-9);
    }
    const TMeasurements R = MeasureChannel(I, 0, TMeasureSpan::Window, {}, &Order);
    EXPECT_EQ(R.Samples, 500);
    EXPECT_NEAR(R[msDutyCycle].Value, Duty, 1e-9);
    EXPECT_NEAR(R[msPeriod].Value, 10, 1e-9);
    EXPECT_EQ(R[msHigh].Value, 1.5);
    EXPECT_EQ(R[msLow].Value, -0.5);
  }
  EXPECT_EQ(MeasureChannel(I, 1, TMeasureSpan::Window)[msMean].Failure, F::NoChannel);
  EXPECT_EQ(MeasureChannel(I, 0, TMeasureSpan::Sweep)[msMean].Failure, F::NoSweep);
}

// The panel's own knowledge of a channel's order (its store index) agrees
// with TStoreOrder's reading of the store, along the data axis of either
// orientation, and a measurement without an Order is the one with it.
TEST_P(PanelWindow, ThePanelKnowsItsChannelsOrder) {
  const TDataOrientation O = GetParam();
  TOffscreenScope S;
  Prepare(S, O);
  TIndicator& I = S.Indicator();
  I.FSetChannelCount(2);
  const int Along = O == doLeftToRight ? 0 : 1;
  TStoreOrder Orders[2];
  for (int K = 0; K < 600; ++K) {
    // Channel 1 steps back once, at 300.
    const double T0 = K * 0.1, T1 = K == 300 ? 1.0 : K * 0.1;
    const double V = K % 100 < 40 ? 1.5 : -0.5;
    I.AddPoint(0, O == doLeftToRight ? DPoint(T0, V) : DPoint(V, T0));
    I.AddPoint(1, O == doLeftToRight ? DPoint(T1, V) : DPoint(V, T1));
    if (K % 50 != 0) continue;
    for (std::int32_t C = 0; C < 2; ++C) {
      ASSERT_EQ(I.ChannelAscends(C), Orders[C].Ascends(I.ChannelData(C), Along)) << C << " at " << K;
      const TMeasurements With = MeasureChannel(I, C, TMeasureSpan::Window, {}, &Orders[C]);
      const TMeasurements Without = MeasureChannel(I, C, TMeasureSpan::Window);
      ASSERT_EQ(With.Samples, Without.Samples) << C << " at " << K;
      for (const TMeasurement M : {msMean, msPeriod, msDutyCycle}) {
        ASSERT_EQ(With[M].Failure, Without[M].Failure) << C << " at " << K;
        if (With[M]) {
          ASSERT_EQ(With[M].Value, Without[M].Value) << C << " at " << K;
        }
      }
    }
  }
  EXPECT_TRUE(I.ChannelAscends(0));
  EXPECT_FALSE(I.ChannelAscends(1));
  EXPECT_THROW(static_cast<void>(I.ChannelAscends(2)), Exception);
}

INSTANTIATE_TEST_SUITE_P(Orientations, PanelWindow, ::testing::Values(doLeftToRight, doTopToBottom));

// A triggered display's shown sweep: channel 0 a sine of period 40 that
// triggers, channel 1 a square of duty 0.25 and period 20. The sweep is a
// stretch of the store (which holds all 400 units fed): its samples are
// those of the store within the sweep, measured as the plain overload
// measures a copy of them.
TEST(PanelSweep, TheShownSweepIsMeasured) {
  TOffscreenScope S;
  Prepare(S, doLeftToRight);
  TIndicator& I = S.Indicator();
  I.FSetChannelCount(2);
  I.FSetTriggerLevel(0);
  I.FSetTriggerHysteresis(0.1);
  I.FSetTriggerMode(tmNormal);
  I.FSetPreTrigger(0.1);
  I.FSetTriggerOn(true);
  constexpr double Period = 40, Step = 0.25;
  for (int K = 0; K < 1600; ++K) {
    const double T = K * Step;
    I.AddSample(T, {0.9 * std::sin(2 * std::numbers::pi * T / Period), K % 80 < 20 ? 1.0 : 0.0});
  }
  ASSERT_TRUE(I.ShownSweep().has_value());
  const TSweep Sweep = *I.ShownSweep();
  ASSERT_LT(Sweep.Right - Sweep.Left, 200);  // a stretch, not the whole store

  for (std::int32_t Channel : {0, 1}) {
    std::vector<double> X, Y;
    const TPline& D = I.ChannelData(Channel);
    for (std::int32_t K = 0; K < D.Count(); ++K) {
      const double* V = D.GetReference(K);
      if (V[0] >= Sweep.Left && V[0] <= Sweep.Right) {
        X.push_back(V[0]);
        Y.push_back(V[1]);
      }
    }
    const TMeasurements R = MeasureChannel(I, Channel, TMeasureSpan::Sweep);
    const TMeasurements Copy = Measure(X, Y);
    EXPECT_EQ(R.Samples, static_cast<std::int64_t>(X.size()));
    ExpectSame(R, Copy);
    if (Channel == 0) {
      // 160 samples a cycle: linear interpolation at a sine's crossing, where
      // it is straight to third order, errs by about (2 pi / 160)^3 / 6 of a
      // cycle / 2 pi: 1.6e-6 of the period.
      EXPECT_NEAR(R[msPeriod].Value, Period, 2e-6 * Period);
      EXPECT_NEAR(R[msAcRms].Value, 0.9 / std::sqrt(2.0), 0.9 * 0.05);
    } else {
      EXPECT_NEAR(R[msDutyCycle].Value, 0.25, 1e-9);
      EXPECT_NEAR(R[msPeriod].Value, 20, 1e-9);
    }
  }
}

// ================================================================ statistics

// A series with invalid values among the valid, offset by 1e6 so that a sum
// of squares would lose the spread: Welford's running figures against a
// direct two-pass computation.
TEST(Statistics, RunningFiguresMatchADirectComputation) {
  std::mt19937_64 Rng(3);
  std::uniform_real_distribution<double> U(-1, 1);
  TMeasureStatistic S;
  std::vector<double> Valid;
  for (int K = 0; K < 1000; ++K) {
    if (K % 7 == 3) {
      S.Add(TMeasured::Failed(F::NoEdge));
      EXPECT_FALSE(S.Current.Valid());
      continue;
    }
    const double V = 1e6 + U(Rng);
    Valid.push_back(V);
    S.Add(TMeasured::Of(V));
    EXPECT_EQ(S.Current.Value, V);
  }
  long double Sum = 0;
  for (double V : Valid) Sum += V;
  const long double Mean = Sum / Valid.size();
  long double D2 = 0;
  for (double V : Valid) D2 += (V - Mean) * (V - Mean);
  const double Sd = static_cast<double>(std::sqrt(D2 / (Valid.size() - 1)));
  EXPECT_EQ(S.Count, static_cast<std::int64_t>(Valid.size()));
  EXPECT_EQ(S.Min, *std::min_element(Valid.begin(), Valid.end()));
  EXPECT_EQ(S.Max, *std::max_element(Valid.begin(), Valid.end()));
  // Welford's updates err by a few ulps of 1e6 (1e-10) in the mean and
  // relatively by about 1e-12 in the deviation.
  EXPECT_NEAR(S.Mean, static_cast<double>(Mean), 1e-9);
  ASSERT_TRUE(S.StdDev().has_value());
  EXPECT_NEAR(*S.StdDev(), Sd, 1e-9 * Sd);
  S.Reset();
  EXPECT_EQ(S.Count, 0);
  EXPECT_FALSE(S.StdDev().has_value());
  EXPECT_FALSE(S.Current.Valid());
}

// Per measurement over sweeps: a sweep whose period cannot be measured
// counts for the levels but not for the period.
TEST(Statistics, EachMeasurementCountsItsValidValues) {
  TMeasureStatistics St;
  std::vector<double> Highs;
  for (int Sweep = 0; Sweep < 5; ++Sweep) {
    TSignal S;
    const double High = 1 + 0.1 * Sweep;
    Square(S, Sweep == 2 ? 1 : 4, 40, 10, 0.1, High, 0);
    Highs.push_back(High);
    St.Add(Measure(S.X, S.Y));
  }
  EXPECT_EQ(St.Sweeps(), 5);
  EXPECT_EQ(St[msHigh].Count, 5);
  EXPECT_EQ(St[msPeriod].Count, 4);
  EXPECT_NEAR(St[msPeriod].Mean, 4, 1e-9);
  EXPECT_NEAR(St[msPeriod].StdDev().value_or(-1), 0, 1e-9);
  EXPECT_NEAR(St[msHigh].Mean, 1.2, 1e-12);
  EXPECT_NEAR(*St[msHigh].StdDev(), std::sqrt(0.025), 1e-12);
  EXPECT_EQ(St[msHigh].Min, 1.0);
  EXPECT_DOUBLE_EQ(St[msHigh].Max, 1.4);
  EXPECT_EQ(St[msPeriod].Current.Failure, F::None);
  St.Reset();
  EXPECT_EQ(St.Sweeps(), 0);
  EXPECT_EQ(St[msHigh].Count, 0);
}

}  // namespace
