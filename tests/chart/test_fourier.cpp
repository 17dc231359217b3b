// The spectrum engine (chart/Fourier.hpp): the windows' constants against
// their definitions and published values; a known sine's bin and level on
// a bin and half way between (the scalloping losses); the peak marker's
// interpolated frequency; DC and Nyquist; dB; power averaging of noisy
// sines; gaps, uneven and refused spans; zero padding; a fed panel's
// window and shown sweep.
//
// Contents
//   1. Helpers: sines, seeded noise
//   2. Windows
//   3. A sine on a bin, half way between bins
//   4. The peak marker
//   5. DC, Nyquist, dB
//   6. Averaging
//   7. Gaps and refused spans
//   8. FFT size and zero padding
//   9. A fed panel
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "chart/Scope.hpp"
#include "chart/Fourier.hpp"
#include "platform/Exceptions.hpp"

using namespace quorvadel;

namespace {

constexpr double kPi = std::numbers::pi;

// ============================================================ helpers

// N samples of A sin(2 pi F t + Phase) at t = T0 + K Dt, as (X, Y).
struct TSamples {
  std::vector<double> X, Y;
};

TSamples Sine(std::size_t N, double Dt, double F, double A, double Phase = 0.3, double T0 = 0) {
  TSamples S;
  S.X.resize(N);
  S.Y.resize(N);
  for (std::size_t K = 0; K < N; ++K) {
    S.X[K] = T0 + static_cast<double>(K) * Dt;
    S.Y[K] = A * std::sin(2 * kPi * F * (S.X[K] - T0) + Phase);
  }
  return S;
}

// The frequency of (fractional) bin B of an N-sample span at step Dt.
double BinFrequency(double B, std::size_t N, double Dt) { return B / (static_cast<double>(N) * Dt); }

double Db(double Amplitude) { return 20 * std::log10(Amplitude); }

std::size_t HighestBin(const TSpectrum& S, std::size_t From = 0) {
  return static_cast<std::size_t>(std::max_element(S.Magnitude.begin() + static_cast<std::ptrdiff_t>(From),
                                                   S.Magnitude.end()) -
                                  S.Magnitude.begin());
}

const char* Name(TSpectrumWindow W) {
  switch (W) {
    case swRectangular: return "rectangular";
    case swHann: return "Hann";
    case swFlatTop: return "flat top";
    case swBlackmanHarris: return "Blackman-Harris";
  }
  return "?";
}

// ============================================================ windows

// Published constants (Harris 1978; Heinzel, Ruediger, Schilling 2002):
// coherent gain, noise bandwidth in bins, and the scalloping loss in dB
// (the loss of a sine half way between two bins, large N).
struct TWindowCase {
  TSpectrumWindow Window;
  double CoherentGain;
  double NoiseBandwidth;
  double ScallopLossDb;
};

const TWindowCase kWindows[] = {
    {swRectangular, 1.0, 1.0, 3.9224},
    {swHann, 0.5, 1.5, 1.4236},
    {swFlatTop, 0.21557895, 3.7702, 0.0098},
    {swBlackmanHarris, 0.35875, 2.0044, 0.8256},
};

void PrintTo(const TWindowCase& C, std::ostream* Os) { *Os << Name(C.Window); }

class Windows : public ::testing::TestWithParam<TWindowCase> {};

// The closed forms equal the sums over the coefficients themselves, and the
// published figures.
TEST_P(Windows, GainAndNoiseBandwidthMatchTheirDefinitionAndPublishedValues) {
  const TWindowCase C = GetParam();
  for (const std::size_t N : {64u, 1000u, 4096u}) {
    std::vector<double> W(N);
    FillWindow(C.Window, W);
    double Sum = 0, Squares = 0;
    for (const double V : W) {
      Sum += V;
      Squares += V * V;
    }
    const double Nd = static_cast<double>(N);
    EXPECT_NEAR(CoherentGain(C.Window), Sum / Nd, 1e-12) << Name(C.Window) << " N " << N;
    EXPECT_NEAR(NoiseBandwidth(C.Window), Nd * Squares / (Sum * Sum), 1e-9) << Name(C.Window) << " N " << N;
  }
  EXPECT_NEAR(CoherentGain(C.Window), C.CoherentGain, 1e-9) << Name(C.Window);
  EXPECT_NEAR(NoiseBandwidth(C.Window), C.NoiseBandwidth, 1e-4) << Name(C.Window);
}

// Periodic form: the window is 0 at sample 0 for the tapered windows, and
// symmetric about N / 2 (w[K] = w[N - K]).
TEST_P(Windows, ArePeriodicAndSymmetric) {
  const TWindowCase C = GetParam();
  std::vector<double> W(512);
  FillWindow(C.Window, W);
  for (std::size_t K = 1; K < W.size(); ++K) EXPECT_NEAR(W[K], W[W.size() - K], 1e-12) << K;
  EXPECT_NEAR(W[256], 1.0, 1e-8) << Name(C.Window);
  if (C.Window == swRectangular) {
    EXPECT_EQ(W[0], 1.0);
  } else if (C.Window != swFlatTop) {
    EXPECT_NEAR(W[0], C.Window == swHann ? 0.0 : 6e-5, 1e-5) << Name(C.Window);
  }
}

INSTANTIATE_TEST_SUITE_P(All, Windows, ::testing::ValuesIn(kWindows),
                         [](const auto& Info) { return std::string(Name(Info.param.Window)).substr(0, 4); });

// ================================================== a sine and its level

// On a bin, every window reads the amplitude itself (the coherent gain is
// divided out); half way between two bins it reads the amplitude less the
// window's scalloping loss. N = 4096 with the tone near a quarter of the
// sample rate keeps its mirrored image some 2,000 bins away, where even the
// rectangular window's leakage moves the level by under 0.002 dB.
class SineLevel : public ::testing::TestWithParam<TWindowCase> {};

TEST_P(SineLevel, OnABinReadsTheAmplitude) {
  const TWindowCase C = GetParam();
  constexpr std::size_t N = 4096;
  constexpr double Dt = 1e-4;
  for (const double A : {1.0, 0.25, 3e-3}) {
    TSpectrumAnalyzer An;
    An.SetWindow(C.Window);
    const TSamples S = Sine(N, Dt, BinFrequency(1024, N, Dt), A);
    const TSpectrum& R = An.Compute(S.X, S.Y);
    ASSERT_EQ(R.Bins(), N / 2 + 1);
    EXPECT_EQ(HighestBin(R), 1024u) << Name(C.Window);
    EXPECT_NEAR(R.Frequency(1024), 1024 / (N * Dt), 1e-9);
    // Float FFT: some 7 digits.
    EXPECT_NEAR(R.Magnitude[1024], A, A * 2e-5) << Name(C.Window) << " A " << A;
  }
}

TEST_P(SineLevel, HalfWayBetweenBinsLosesTheScallopingLoss) {
  const TWindowCase C = GetParam();
  constexpr std::size_t N = 4096;
  constexpr double Dt = 1e-4, A = 0.8;
  TSpectrumAnalyzer An;
  An.SetWindow(C.Window);
  const TSamples S = Sine(N, Dt, BinFrequency(1024.5, N, Dt), A);
  const TSpectrum& R = An.Compute(S.X, S.Y);
  const std::size_t Top = HighestBin(R);
  EXPECT_TRUE(Top == 1024 || Top == 1025) << Top;
  // Both neighbours of the tone read the same, less the loss.
  for (const std::size_t K : {1024u, 1025u})
    EXPECT_NEAR(Db(R.Magnitude[K] / A), -C.ScallopLossDb, 0.005) << Name(C.Window) << " bin " << K;
}

INSTANTIATE_TEST_SUITE_P(All, SineLevel, ::testing::ValuesIn(kWindows),
                         [](const auto& Info) { return std::string(Name(Info.param.Window)).substr(0, 4); });

// Anywhere between two bins the level lies within the scalloping loss
// below the amplitude, and not above it (the flat top by its 0.01 dB ripple).
TEST(SineLevel, AnywhereBetweenBinsStaysWithinTheLoss) {
  constexpr std::size_t N = 2048;
  constexpr double Dt = 1e-3, A = 1.5;
  for (const TWindowCase& C : kWindows) {
    TSpectrumAnalyzer An;
    An.SetWindow(C.Window);
    for (double Offset = 0; Offset <= 1.0; Offset += 0.125) {
      const TSamples S = Sine(N, Dt, BinFrequency(500 + Offset, N, Dt), A, 1.1);
      const TSpectrum& R = An.Compute(S.X, S.Y);
      const double Level = Db(R.Magnitude[HighestBin(R)] / A);
      EXPECT_GE(Level, -C.ScallopLossDb - 0.01) << Name(C.Window) << " offset " << Offset;
      EXPECT_LE(Level, 0.01) << Name(C.Window) << " offset " << Offset;
    }
  }
}

// ===================================================== the peak marker

// The log-parabola's own bias, worst over tones anywhere between two bins,
// for each window and zero-padding factor (found by evaluating the
// windows' transforms at offsets 0 .. 1 in steps of 0.05): Hann 0.016 bins
// without padding, 0.0017 with twice the size, 0.00017 with 4 times;
// Blackman-Harris 0.0032, 0.0004; rectangular 0.0023 with 4 times; the
// flat top, whose lobe is no parabola, 0.14 without padding. The
// tolerances sit just above; the nearest bin alone would be off by up to
// half a bin of the FFT (0.125 bins of the span at 4 times), so a marker
// that does not interpolate fails every case with an offset of 0.25. The
// levels' tolerances are the parabola's level bias likewise, and for the
// rectangular window the leakage of the tone's mirrored image as well
// (200 bins away, -56 dB: up to 0.014 dB).
struct TPeakCase {
  TSpectrumWindow Window;
  std::size_t Padding;
  double ToleranceBins;
  double LevelToleranceDb;
};

const TPeakCase kPeaks[] = {
    {swHann, 1, 0.018, 0.33},         {swHann, 2, 0.002, 0.015},         {swHann, 4, 0.0003, 0.001},
    {swBlackmanHarris, 1, 0.0036, 0.035}, {swBlackmanHarris, 2, 0.0005, 0.002}, {swRectangular, 4, 0.0026, 0.035},
    // The flat top: a rough frequency (0.14 bins), the bin's own level.
    {swFlatTop, 1, 0.15, 0.011},
};

void PrintTo(const TPeakCase& C, std::ostream* Os) { *Os << Name(C.Window) << " x" << C.Padding; }

class PeakMarker : public ::testing::TestWithParam<TPeakCase> {};

TEST_P(PeakMarker, InterpolatesTheTrueFrequencyAndLevel) {
  const TPeakCase C = GetParam();
  constexpr std::size_t N = 1024;
  constexpr double Dt = 1.0 / 8000, A = 0.6;
  TSpectrumAnalyzer An;
  An.SetWindow(C.Window);
  An.SetFftSize(N * C.Padding);
  for (const double Offset : {0.0, 0.1, 0.25, 0.37, 0.5, 0.73, 0.9}) {
    const double F = BinFrequency(100 + Offset, N, Dt);
    const TSamples S = Sine(N, Dt, F, A, 0.3);
    const TSpectrumPeak P = FindPeak(An.Compute(S.X, S.Y));
    const double BinOfSpan = 1 / (N * Dt);
    EXPECT_TRUE(P.Interpolated);
    EXPECT_NEAR(P.Frequency, F, C.ToleranceBins * BinOfSpan) << Name(C.Window) << " x" << C.Padding << " offset "
                                                                << Offset;
    EXPECT_NEAR(P.LevelDb, Db(A), C.LevelToleranceDb) << Name(C.Window) << " x" << C.Padding << " offset "
                                                         << Offset;
    EXPECT_NEAR(P.Amplitude, std::pow(10.0, P.LevelDb / 20), 1e-12);
  }
}

INSTANTIATE_TEST_SUITE_P(All, PeakMarker, ::testing::ValuesIn(kPeaks), [](const auto& Info) {
  return std::string(Name(Info.param.Window)).substr(0, 4) + "_x" + std::to_string(Info.param.Padding);
});

// The same marker on a dB spectrum: the levels are already dB.
TEST(PeakMarker, ReadsTheSameOnADecibelSpectrum) {
  const TSamples S = Sine(1024, 1e-3, BinFrequency(77.3, 1024, 1e-3), 0.5);
  TSpectrumAnalyzer Linear, Decibel;
  Decibel.SetScale(ssDecibel);
  const TSpectrumPeak P = FindPeak(Linear.Compute(S.X, S.Y));
  const TSpectrumPeak Q = FindPeak(Decibel.Compute(S.X, S.Y));
  EXPECT_EQ(P.Bin, Q.Bin);
  EXPECT_NEAR(P.Frequency, Q.Frequency, 1e-9);
  EXPECT_NEAR(P.LevelDb, Q.LevelDb, 1e-9);
}

// The lowest frequency keeps a stronger tone below it out; DC never counts
// (rectangular: tones and DC on bins leak nowhere, so bin 0 alone holds
// the DC).
TEST(PeakMarker, SkipsDcAndBinsBelowTheLowestFrequency) {
  constexpr std::size_t N = 1024;
  constexpr double Dt = 1e-3;
  TSamples S = Sine(N, Dt, BinFrequency(40, N, Dt), 1.0);
  const TSamples Weak = Sine(N, Dt, BinFrequency(300, N, Dt), 0.1);
  for (std::size_t K = 0; K < N; ++K) S.Y[K] += Weak.Y[K] + 5.0;  // a DC of 5 above both
  TSpectrumAnalyzer An;
  An.SetWindow(swRectangular);
  const TSpectrum& R = An.Compute(S.X, S.Y);
  EXPECT_EQ(HighestBin(R), 0u);
  EXPECT_EQ(FindPeak(R).Bin, 40u);
  const TSpectrumPeak P = FindPeak(R, BinFrequency(100, N, Dt));
  EXPECT_EQ(P.Bin, 300u);
  EXPECT_NEAR(P.Amplitude, 0.1, 1e-4);
  // A lowest frequency between bins starts at the next bin up.
  EXPECT_EQ(FindPeak(R, BinFrequency(39.5, N, Dt)).Bin, 40u);
  EXPECT_EQ(FindPeak(R, BinFrequency(40.5, N, Dt)).Bin, 300u);
  EXPECT_THROW(FindPeak(R, BinFrequency(N, N, Dt)), Exception);
}

// ======================================================= DC, Nyquist, dB

// A constant reads itself at DC and a full-rate alternation its amplitude
// at Nyquist: neither bin has a mirrored half, so neither is doubled.
TEST(Edges, DcAndNyquistReadTheirAmplitude) {
  constexpr std::size_t N = 256;
  for (const TWindowCase& C : kWindows) {
    TSpectrumAnalyzer An;
    An.SetWindow(C.Window);
    std::vector<double> Dc(N, -0.7), Alternating(N);
    for (std::size_t K = 0; K < N; ++K) Alternating[K] = K % 2 == 0 ? 0.4 : -0.4;
    const TSpectrum& R = An.Compute(Dc, 1e-3);
    EXPECT_NEAR(R.Magnitude[0], 0.7, 1e-6) << Name(C.Window);
    EXPECT_NEAR(R.Magnitude.back(), 0.0, 1e-6) << Name(C.Window);
    const TSpectrum& Q = An.Compute(Alternating, 1e-3);
    EXPECT_NEAR(Q.Magnitude.back(), 0.4, 1e-6) << Name(C.Window);
    EXPECT_NEAR(Q.Magnitude[0], 0.0, 1e-6) << Name(C.Window);
    EXPECT_NEAR(Q.Frequency(Q.Bins() - 1), 500.0, 1e-9);
    // Without leakage into the bin below (rectangular), the marker finds
    // Nyquist; it has no right neighbour there, so the bin stands.
    if (C.Window == swRectangular) {
      const TSpectrumPeak P = FindPeak(Q);
      EXPECT_EQ(P.Bin, N / 2);
      EXPECT_FALSE(P.Interpolated);
      EXPECT_DOUBLE_EQ(P.Frequency, 500.0);
      EXPECT_NEAR(P.Amplitude, 0.4, 1e-6);
    }
  }
}

// dB relative to 1 unit, a floor for zero, and the same bins as linear.
TEST(Decibels, KnownAmplitudesAndTheFloor) {
  constexpr std::size_t N = 1024;
  constexpr double Dt = 1e-3;
  struct TCase {
    double Amplitude, Db;
  };
  for (const TCase C : {TCase{1.0, 0.0}, TCase{0.1, -20.0}, TCase{10.0, 20.0}, TCase{0.5, -6.0206}}) {
    TSpectrumAnalyzer An;
    An.SetScale(ssDecibel);
    const TSamples S = Sine(N, Dt, BinFrequency(64, N, Dt), C.Amplitude);
    EXPECT_NEAR(An.Compute(S.X, S.Y).Magnitude[64], C.Db, 2e-4) << C.Amplitude;
  }
  TSpectrumAnalyzer An;
  An.SetScale(ssDecibel);
  An.SetDbFloor(-150);
  const std::vector<double> Zeros(N, 0.0);
  const TSpectrum& R = An.Compute(Zeros, Dt);
  EXPECT_EQ(R.DbFloor, -150);
  for (const double M : R.Magnitude) EXPECT_EQ(M, -150);

  // Every bin of a dB spectrum is 20 log10 of the linear one, or the floor.
  const TSamples S = Sine(N, Dt, BinFrequency(200.3, N, Dt), 2.0);
  TSpectrumAnalyzer Linear;
  const std::vector<double> L = Linear.Compute(S.X, S.Y).Magnitude;
  const TSpectrum& D = An.Compute(S.X, S.Y);
  for (std::size_t K = 0; K < L.size(); ++K)
    EXPECT_NEAR(D.Magnitude[K], std::max(Db(L[K]), -150.0), 1e-9) << K;
}

// =========================================================== averaging

// White noise of deviation Sigma puts 4 Sigma^2 ENBW / N into each bin
// (the squared amplitude the correction reads): a single sweep scatters
// about that, the power average settles on it, and its scatter shrinks as
// the square root of the sweeps. The sine's bin reads the root of its
// power plus the noise's.
TEST(Averaging, NoisySinesConverge) {
  constexpr std::size_t N = 1024, Sweeps = 64;
  constexpr double Dt = 1e-3, A = 0.2, Sigma = 0.5;
  std::mt19937_64 Rng(20240601);
  std::normal_distribution<double> Noise(0, Sigma);
  for (const TSpectrumWindow W : {swHann, swBlackmanHarris}) {
    TSpectrumAnalyzer An;
    An.SetWindow(W);
    An.SetAveraging(saLinear);
    const double Expected = 4 * Sigma * Sigma * NoiseBandwidth(W) / N;
    auto NoiseBins = [&](const TSpectrum& R, double& Mean, double& SpreadDb) {
      // Bins away from the tone and from DC.
      double Sum = 0, SumDb = 0, SumDb2 = 0;
      std::size_t Count = 0;
      for (std::size_t K = 10; K < R.Bins() - 1; ++K) {
        if (K > 90 && K < 110) continue;
        const double P = R.Magnitude[K] * R.Magnitude[K];
        Sum += P;
        SumDb += 10 * std::log10(P);
        SumDb2 += 100 * std::log10(P) * std::log10(P);
        ++Count;
      }
      Mean = Sum / static_cast<double>(Count);
      const double M = SumDb / static_cast<double>(Count);
      SpreadDb = std::sqrt(SumDb2 / static_cast<double>(Count) - M * M);
    };
    double FirstMean = 0, FirstSpread = 0, LastMean = 0, LastSpread = 0;
    for (std::size_t Sweep = 0; Sweep < Sweeps; ++Sweep) {
      TSamples S = Sine(N, Dt, BinFrequency(100, N, Dt), A, 0.1 * static_cast<double>(Sweep));
      for (double& Y : S.Y) Y += Noise(Rng);
      const TSpectrum& R = An.Compute(S.X, S.Y);
      EXPECT_EQ(R.Averages, static_cast<std::int32_t>(Sweep + 1));
      if (Sweep == 0) NoiseBins(R, FirstMean, FirstSpread);
      if (Sweep + 1 == Sweeps) {
        NoiseBins(R, LastMean, LastSpread);
        EXPECT_NEAR(R.Magnitude[100], std::sqrt(A * A + Expected), 0.03 * A) << Name(W);
      }
    }
    EXPECT_EQ(An.AverageCount(), static_cast<std::int32_t>(Sweeps));
    // One sweep's bins scatter by some 5.6 dB (an exponential power); 64
    // sweeps' by 5.6 / 8.
    EXPECT_GT(FirstSpread, 4.0) << Name(W);
    EXPECT_LT(LastSpread, FirstSpread / 5) << Name(W);
    EXPECT_NEAR(LastMean / Expected, 1.0, 0.03) << Name(W);
    EXPECT_NEAR(FirstMean / Expected, 1.0, 0.1) << Name(W);

    An.ResetAverage();
    EXPECT_EQ(An.AverageCount(), 0);
    const TSamples S = Sine(N, Dt, BinFrequency(100, N, Dt), A);
    EXPECT_EQ(An.Compute(S.X, S.Y).Averages, 1);
    EXPECT_NEAR(An.Last().Magnitude[100], A, 1e-5);
  }
}

// Known sweeps through each mode: Count sweeps of a sine of amplitude 1,
// then Zeros sweeps of silence; the bin's power is then 1 for no averaging
// at the last of the sine sweeps and 0 after, Count / (Count + Zeros) for
// the plain mean, and for the exponential one (the plain mean while under
// the depth) the depth's weight per silent sweep.
struct TAverageCase {
  TSpectrumAveraging Mode;
  std::int32_t Depth;
  std::int32_t Ones, Zeros;
  double Power;
  std::int32_t Count;
};

const TAverageCase kAverages[] = {
    {saNone, 16, 4, 0, 1.0, 0},
    {saNone, 16, 4, 3, 0.0, 0},
    {saLinear, 16, 4, 4, 0.5, 8},
    {saLinear, 2, 3, 9, 0.25, 12},
    // Depth 4: 4 sweeps of 1 average to 1, then each silent one keeps 3/4.
    {saExponential, 4, 4, 3, 0.421875, 7},
    // Depth 8, 2 sweeps of 1 then 2 silent: still the plain mean, 2/4.
    {saExponential, 8, 2, 2, 0.5, 4},
    // Depth 1: only the newest sweep.
    {saExponential, 1, 5, 1, 0.0, 6},
};

void PrintTo(const TAverageCase& C, std::ostream* Os) {
  *Os << "mode " << int{C.Mode} << " depth " << C.Depth << ": " << C.Ones << " ones, " << C.Zeros << " zeros";
}

class AverageModes : public ::testing::TestWithParam<TAverageCase> {};

TEST_P(AverageModes, WeighTheSweepsAsTheirModeSays) {
  const TAverageCase C = GetParam();
  constexpr std::size_t N = 512;
  constexpr double Dt = 1e-3;
  TSpectrumAnalyzer An;
  An.SetWindow(swRectangular);
  An.SetAveraging(C.Mode);
  An.SetAverageDepth(C.Depth);
  const TSamples One = Sine(N, Dt, BinFrequency(32, N, Dt), 1.0);
  const std::vector<double> Silence(N, 0.0);
  for (std::int32_t K = 0; K < C.Ones; ++K) An.Compute(One.X, One.Y);
  for (std::int32_t K = 0; K < C.Zeros; ++K) An.Compute(Silence, Dt);
  const double M = An.Last().Magnitude[32];
  EXPECT_NEAR(M * M, C.Power, 1e-5);
  EXPECT_EQ(An.AverageCount(), C.Count);
  EXPECT_EQ(An.Last().Averages, C.Mode == saNone ? 1 : C.Count);
}

INSTANTIATE_TEST_SUITE_P(All, AverageModes, ::testing::ValuesIn(kAverages));

// A sweep whose bins differ starts the average over; so does a new mode.
TEST(Averaging, OtherBinsStartOver) {
  constexpr double Dt = 1e-3;
  TSpectrumAnalyzer An;
  An.SetAveraging(saLinear);
  const TSamples A = Sine(512, Dt, 50, 1.0);
  An.Compute(A.X, A.Y);
  An.Compute(A.X, A.Y);
  EXPECT_EQ(An.AverageCount(), 2);
  const TSamples Longer = Sine(1024, Dt, 50, 1.0);
  EXPECT_EQ(An.Compute(Longer.X, Longer.Y).Averages, 1);
  EXPECT_EQ(An.Compute(Longer.Y, 2 * Dt).Averages, 1);  // another interval
  An.SetWindow(swFlatTop);
  EXPECT_EQ(An.Compute(Longer.Y, 2 * Dt).Averages, 1);
  EXPECT_EQ(An.Compute(Longer.Y, 2 * Dt).Averages, 2);
  An.SetAveraging(saExponential);
  EXPECT_EQ(An.AverageCount(), 0);
  // A refused span leaves the average as it was.
  An.Compute(Longer.Y, 2 * Dt);
  std::vector<double> Gap = Longer.Y;
  Gap[7] = std::nan("");
  EXPECT_THROW(An.Compute(Gap, 2 * Dt), Exception);
  EXPECT_EQ(An.AverageCount(), 1);
}

// ================================================ gaps and refused spans

// A NaN y is a gap: refused by default, naming the first; taken as 0 under
// sgZero, counted, and the level falls by no more than the gaps' share of
// the samples can take (rectangular window: |dX| <= gaps * A, read at
// 2 / N).
TEST(Gaps, AreRefusedOrZeroed) {
  constexpr std::size_t N = 1024;
  constexpr double Dt = 1e-3, A = 0.9;
  TSamples S = Sine(N, Dt, BinFrequency(128, N, Dt), A);
  const std::size_t GapAt[] = {100, 101, 102, 500, 733, 734, 900, 901, 902, 903};
  for (const std::size_t K : GapAt) S.Y[K] = K % 2 == 0 ? std::nan("") : HUGE_VAL;

  TSpectrumAnalyzer An;
  An.SetWindow(swRectangular);
  try {
    An.Compute(S.X, S.Y);
    ADD_FAILURE() << "a gap was not refused";
  } catch (const Exception& E) {
    EXPECT_NE(std::string(E.what()).find("sample 100 is a gap (10 in the span)"), std::string::npos) << E.what();
  }

  An.SetGaps(sgZero);
  const TSpectrum& R = An.Compute(S.X, S.Y);
  EXPECT_EQ(R.Gaps, std::size(GapAt));
  for (const double M : R.Magnitude) EXPECT_TRUE(std::isfinite(M));
  EXPECT_EQ(HighestBin(R), 128u);
  const double Bound = 2.0 * static_cast<double>(std::size(GapAt)) * A / N;
  EXPECT_LE(std::fabs(R.Magnitude[128] - A), Bound + 1e-5);
  EXPECT_LT(R.Magnitude[128], A);  // the gaps took some of it
  // Every sample a gap: silence.
  const std::vector<double> AllGaps(N, std::nan(""));
  const TSpectrum& Q = An.Compute(AllGaps, Dt);
  EXPECT_EQ(Q.Gaps, N);
  for (const double M : Q.Magnitude) EXPECT_EQ(M, 0.0);
}

// Spans the analyzer refuses, each with the reason it gives.
struct TRefusedCase {
  const char* What;
  void (*Spoil)(TSamples&);
  const char* Message;
};

const TRefusedCase kRefused[] = {
    {"one step 1% long", [](TSamples& S) { for (std::size_t K = 300; K < S.X.size(); ++K) S.X[K] += 0.01e-3; },
     "uneven x: the step before sample 300"},
    // The mean step grows by a thousandth: every step strays from it.
    {"a sample missing", [](TSamples& S) { S.X.erase(S.X.begin() + 50); S.Y.erase(S.Y.begin() + 50); },
     "uneven x: the step before sample 1 "},
    {"falling x", [](TSamples& S) { std::reverse(S.X.begin(), S.X.end()); }, "x does not rise"},
    {"a swapped pair", [](TSamples& S) { std::swap(S.X[10], S.X[11]); }, "uneven x: the step before sample 10"},
    {"a NaN x", [](TSamples& S) { S.X[20] = std::nan(""); }, "x of sample 20 is not finite"},
    {"lengths differ", [](TSamples& S) { S.Y.pop_back(); }, "X and Y differ in length"},
    {"one sample", [](TSamples& S) { S.X.resize(1); S.Y.resize(1); }, "at least 2 samples"},
    {"equal x", [](TSamples& S) { std::fill(S.X.begin(), S.X.end(), 1.0); }, "x does not rise"},
};

void PrintTo(const TRefusedCase& C, std::ostream* Os) { *Os << C.What; }

class Refused : public ::testing::TestWithParam<TRefusedCase> {};

TEST_P(Refused, WithItsReason) {
  const TRefusedCase C = GetParam();
  TSamples S = Sine(1000, 1e-3, 50, 1.0);
  C.Spoil(S);
  TSpectrumAnalyzer An;
  An.SetGaps(sgZero);  // not a gap in y: refused all the same
  try {
    An.Compute(S.X, S.Y);
    ADD_FAILURE() << C.What << ": not refused";
  } catch (const Exception& E) {
    EXPECT_NE(std::string(E.what()).find(C.Message), std::string::npos) << C.What << ": " << E.what();
    EXPECT_EQ(std::string(E.what()).rfind("TSpectrumAnalyzer.Compute: ", 0), 0u) << E.what();
  }
}

INSTANTIATE_TEST_SUITE_P(All, Refused, ::testing::ValuesIn(kRefused));

// Steps that stray within the tolerance pass; a wider tolerance lets a
// larger stray through, and the interval is the mean step.
TEST(Refused, StepToleranceDecides) {
  TSamples S = Sine(1000, 1e-3, 50, 1.0, 0.3, 12.5);
  std::mt19937_64 Rng(7);
  std::uniform_real_distribution<double> Jitter(-0.2e-7, 0.2e-7);  // a step strays by 4e-5 at most
  for (double& X : S.X) X += Jitter(Rng);
  TSpectrumAnalyzer An;
  const TSpectrum& R = An.Compute(S.X, S.Y);
  EXPECT_NEAR(R.SampleInterval, 1e-3, 1e-10);
  EXPECT_EQ(R.Samples, 1000u);
  for (std::size_t K = 500; K < S.X.size(); ++K) S.X[K] += 0.5e-5;  // one step 0.5% long
  EXPECT_THROW(An.Compute(S.X, S.Y), Exception);
  An.SetStepTolerance(0.01);
  EXPECT_NO_THROW(An.Compute(S.X, S.Y));
  // Nonsense is ignored.
  An.SetStepTolerance(-1);
  An.SetStepTolerance(std::nan(""));
  EXPECT_EQ(An.StepTolerance(), 0.01);
  EXPECT_THROW(An.Compute(S.Y, 0.0), Exception);
  EXPECT_THROW(An.Compute(S.Y, -1e-3), Exception);
}

// ======================================== FFT size and zero padding

// Auto: the next power of two, zeros after the span; a given even size as
// asked, refused below the span; sizes that make no sense ignored.
TEST(FftSize, AutoGivenAndRefused) {
  constexpr double Dt = 1e-3;
  struct TCase {
    std::size_t Samples, Asked, Size;
  };
  for (const TCase C : {TCase{1000, 0, 1024}, TCase{1024, 0, 1024}, TCase{1025, 0, 2048}, TCase{2, 0, 2},
                        TCase{3, 0, 4}, TCase{1000, 3000, 3000}, TCase{1000, 1000, 1000}, TCase{600, 8192, 8192}}) {
    TSpectrumAnalyzer An;
    An.SetWindow(swBlackmanHarris);
    An.SetFftSize(C.Asked);
    // 125 Hz is bin Size / 8 of every size here.
    const TSamples S = Sine(C.Samples, Dt, 125.0, 0.7);
    const TSpectrum& R = An.Compute(S.X, S.Y);
    EXPECT_EQ(R.FftSize, C.Size) << C.Samples << " " << C.Asked;
    EXPECT_EQ(R.Bins(), C.Size / 2 + 1);
    EXPECT_EQ(R.Samples, C.Samples);
    EXPECT_NEAR(R.BinWidth, 1 / (static_cast<double>(C.Size) * Dt), 1e-12);
    const std::vector<double> F = R.Frequencies();
    ASSERT_EQ(F.size(), R.Bins());
    EXPECT_NEAR(F.back(), 0.5 / Dt, 1e-9);
    if (C.Samples >= 600) {
      // Padding leaves the level and the marker on the tone.
      const TSpectrumPeak P = FindPeak(R);
      EXPECT_NEAR(P.Frequency, 125.0, 1e-3);
      EXPECT_NEAR(P.LevelDb, Db(0.7), 1e-3);
    }
  }
  TSpectrumAnalyzer An;
  An.SetFftSize(512);
  const TSamples S = Sine(1000, Dt, 50, 1.0);
  EXPECT_THROW(An.Compute(S.X, S.Y), Exception);
  An.SetFftSize(1001);  // odd: ignored
  An.SetFftSize(TSpectrumAnalyzer::MaxFftSize * 2);
  EXPECT_EQ(An.FftSize(), 512u);
  An.SetFftSize(0);
  EXPECT_EQ(An.Compute(S.X, S.Y).FftSize, 1024u);
}

// A tone on a bin of the span but between bins of a padded FFT still reads
// its amplitude at the peak, and the noise bandwidth in hertz is that of
// the span, not of the padded size.
TEST(FftSize, PaddingKeepsTheAmplitudeAndTheSpansBandwidth) {
  constexpr std::size_t N = 1000;
  constexpr double Dt = 1e-3;
  TSpectrumAnalyzer An;
  An.SetWindow(swFlatTop);
  const TSamples S = Sine(N, Dt, 100.0, 1.25);
  const TSpectrum& R = An.Compute(S.X, S.Y);
  EXPECT_EQ(R.FftSize, 1024u);
  EXPECT_NEAR(R.Magnitude[HighestBin(R)], 1.25, 1.25 * 0.002);
  EXPECT_NEAR(R.NoiseBandwidthHz(), NoiseBandwidth(swFlatTop) / (N * Dt), 1e-9);
}

// ============================================================ a fed panel

// A panel that stores what it is fed, 1000 pixels of window.
void Prepare(TOffscreenScope& S, double WindowWidth) {
  S.BeginUpdate();
  S.SetBounds(1022, 222);
  TIndicator& I = S.Indicator();
  I.FSetMARGIN_LEFT(10);
  I.FSetMARGIN_RIGHT(10);
  I.FSetMARGIN_TOP(10);
  I.FSetMARGIN_BOTTOM(10);
  I.SetStoreData(true);
  I.FSetSlide(true);
  I.SetWorldWidth(DPoint(0, WindowWidth));
  I.SetWorldHeight(DPoint(-2, 2));
  S.EndUpdate();
}

std::size_t PointsWithin(const std::vector<double>& X, double Left, double Right) {
  return static_cast<std::size_t>(
      std::count_if(X.begin(), X.end(), [&](double V) { return V >= Left && V <= Right; }));
}

// Two channels of two sines, fed as samples past the window's width: the
// spectrum of each over the window shown finds its tone and amplitude, and
// takes exactly the points inside the window.
TEST(Panel, ChannelsOverTheWindowShown) {
  constexpr double Dt = 1.0 / 10000, F0 = 440, F1 = 1250, A0 = 1.2, A1 = 0.3;
  constexpr std::size_t Fed = 30000;
  TOffscreenScope S;
  Prepare(S, 0.5);
  TIndicator& I = S.Indicator();
  I.FSetChannelCount(2);
  std::vector<double> X(Fed), Values(2 * Fed);
  for (std::size_t K = 0; K < Fed; ++K) {
    X[K] = static_cast<double>(K) * Dt;
    Values[2 * K] = A0 * std::sin(2 * kPi * F0 * X[K]);
    Values[2 * K + 1] = A1 * std::cos(2 * kPi * F1 * X[K]);
  }
  for (std::size_t K = 0; K < Fed; K += 1000)
    I.AddSamples(std::span(X).subspan(K, 1000), std::span(Values).subspan(2 * K, 2000));
  ASSERT_GT(I.ShownLeft(), 1.0);  // it slid along
  const std::size_t Inside = PointsWithin(X, I.ShownLeft(), I.ShownRight());
  ASSERT_GT(Inside, 4000u);

  TSpectrumAnalyzer An;
  An.SetWindow(swBlackmanHarris);
  An.SetFftSize(1u << 15);  // padded 6 times: the marker's bias is well under 0.1 Hz
  struct TCase {
    std::int32_t Channel;
    double F, A;
  };
  for (const TCase C : {TCase{0, F0, A0}, TCase{1, F1, A1}}) {
    const TSpectrum& R = ComputeSpectrum(An, I, C.Channel, spWindow);
    EXPECT_EQ(R.Samples, Inside);
    EXPECT_NEAR(R.SampleInterval, Dt, 1e-12);
    const TSpectrumPeak P = FindPeak(R);
    EXPECT_NEAR(P.Frequency, C.F, 0.01) << C.Channel;
    EXPECT_NEAR(P.Amplitude, C.A, C.A * 0.002) << C.Channel;
  }
  EXPECT_THROW(ComputeSpectrum(An, I, 2, spWindow), Exception);
  // No triggered display: no sweep to take.
  EXPECT_THROW(ComputeSpectrum(An, I, 0, spShownSweep), Exception);
  // The arrays' overload gives what the analyzer gives.
  std::vector<double> Y0(Fed);
  for (std::size_t K = 0; K < Fed; ++K) Y0[K] = Values[2 * K];
  const std::vector<double> Whole = ComputeSpectrum(An, X, Y0).Magnitude;
  EXPECT_EQ(Whole, An.Compute(X, Y0).Magnitude);
}

// A window holding fewer than two points, and a panel fed with a gap.
TEST(Panel, EmptyWindowAndGapsAreRefused) {
  TOffscreenScope S;
  Prepare(S, 10);
  TIndicator& I = S.Indicator();
  TSpectrumAnalyzer An;
  EXPECT_THROW(ComputeSpectrum(An, I, 0, spWindow), Exception);
  std::vector<double> X, Y;
  for (int K = 0; K < 100; ++K) {
    X.push_back(0.05 * K);
    Y.push_back(K == 40 ? std::nan("") : std::sin(0.3 * K));
  }
  I.AddPoints(X, Y);
  EXPECT_THROW(ComputeSpectrum(An, I, 0, spWindow), Exception);
  An.SetGaps(sgZero);
  const TSpectrum& R = ComputeSpectrum(An, I, 0, spWindow);
  EXPECT_EQ(R.Samples, 100u);
  EXPECT_EQ(R.Gaps, 1u);
}

// The triggered display: the spectrum over the shown sweep takes the
// sweep's points, which a window of another width would not.
TEST(Panel, OverTheShownSweep) {
  constexpr double Dt = 1e-3, F = 20, A = 0.9;
  TOffscreenScope S;
  Prepare(S, 2.0);
  TIndicator& I = S.Indicator();
  I.FSetTriggerLevel(0);
  I.FSetTriggerHysteresis(0.1);
  I.FSetTriggerMode(tmNormal);
  I.FSetPreTrigger(0.25);
  I.FSetSweepWidth(1.0);
  I.FSetTriggerOn(true);
  std::vector<double> X, Y;
  for (int K = 0; K < 8000; ++K) {
    X.push_back(K * Dt);
    Y.push_back(A * std::sin(2 * kPi * F * K * Dt));
  }
  for (std::size_t K = 0; K < X.size(); K += 500)
    I.AddPoints(std::span(X).subspan(K, 500), std::span(Y).subspan(K, 500));
  ASSERT_TRUE(I.ShownSweep().has_value());
  const TSweep Sweep = *I.ShownSweep();
  TSpectrumAnalyzer An;
  An.SetWindow(swFlatTop);
  const TSpectrum& R = ComputeSpectrum(An, I, 0, spShownSweep);
  EXPECT_EQ(R.Samples, PointsWithin(X, Sweep.Left, Sweep.Right));
  EXPECT_NEAR(static_cast<double>(R.Samples), 1000, 2);
  const TSpectrumPeak P = FindPeak(R);
  EXPECT_NEAR(P.Frequency, F, 0.5);
  EXPECT_NEAR(P.Amplitude, A, A * 0.003);
}

}  // namespace
