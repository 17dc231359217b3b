// The spectrum of 65,536 samples (chart/Fourier.hpp) against one pass over
// the same samples (their sum, as a mean reading costs): windowed, linear
// and in dB, from arrays with and without their x, from a panel's window,
// and with a new analyzer per call (no plan kept). The ratios are printed
// at the end.
//
// Contents
//   1. The samples and the ratio table
//   2. One pass (the baseline)
//   3. Spectra
//   4. main
#include <benchmark/benchmark.h>

#include "BenchRatio.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <random>
#include <span>
#include <vector>

#include "chart/Scope.hpp"
#include "chart/Fourier.hpp"

using namespace quorvadel;

namespace {

// ================================================= samples and ratios

constexpr std::size_t kSamples = 65'536;
constexpr double kDt = 1e-5;
// A tone on bin 4321 with a little seeded noise.
constexpr double kBin = 4321;
constexpr double kTone = kBin / (static_cast<double>(kSamples) * kDt);

struct TSamples {
  std::vector<double> X, Y;
  TSamples() {
    std::mt19937_64 Rng(11);
    std::normal_distribution<double> Noise(0, 0.01);
    for (std::size_t K = 0; K < kSamples; ++K) {
      const double T = static_cast<double>(K) * kDt;
      X.push_back(T);
      Y.push_back(0.7 * std::sin(2 * std::numbers::pi * kTone * T) + Noise(Rng));
    }
  }
};

const TSamples& Samples() {
  static const TSamples S;
  return S;
}

const quorvadel::bench::TRatio kRatios[] = {
    {"Hann spectrum / one pass", "BM_Spectrum_Hann", "BM_OnePass", 40},
    {"dB spectrum / one pass", "BM_Spectrum_Decibel", "BM_OnePass", 40},
    {"with x / one pass", "BM_Spectrum_WithX", "BM_OnePass", 0},
    {"panel window / one pass", "BM_Spectrum_Panel", "BM_OnePass", 0},
    {"new analyzer / one pass", "BM_Spectrum_NewAnalyzer", "BM_OnePass", 0},
};

// The spectrum is right: its peak on the tone's bin at its amplitude.
bool PeakIsRight(const TSpectrum& S) {
  const TSpectrumPeak P = FindPeak(S);
  return P.Bin == static_cast<std::size_t>(kBin) && std::fabs(P.Amplitude - 0.7) < 0.01;
}

// ============================================================ one pass

void BM_OnePass(benchmark::State& State) {
  const std::vector<double>& Y = Samples().Y;
  double Mean = 0;
  for (auto _ : State) {
    double Sum = 0;
    for (const double V : Y) Sum += V;
    Mean = Sum / static_cast<double>(Y.size());
    benchmark::DoNotOptimize(Mean);
  }
  quorvadel::bench::Check(State, std::fabs(Mean) < 0.01, "the mean of a sine is not near 0");
  State.SetItemsProcessed(State.iterations() * static_cast<std::int64_t>(kSamples));
}

// ============================================================= spectra

template <TSpectrumScale Scale, bool WithX>
void Spectrum(benchmark::State& State) {
  const TSamples& D = Samples();
  TSpectrumAnalyzer A;
  A.SetWindow(swHann);
  A.SetScale(Scale);
  for (auto _ : State) {
    const TSpectrum& S = WithX ? A.Compute(D.X, D.Y) : A.Compute(D.Y, kDt);
    benchmark::DoNotOptimize(S.Magnitude.data());
  }
  quorvadel::bench::Check(State, A.Last().FftSize == kSamples && PeakIsRight(A.Last()), "wrong spectrum");
  State.SetItemsProcessed(State.iterations() * static_cast<std::int64_t>(kSamples));
}

void BM_Spectrum_Hann(benchmark::State& State) { Spectrum<ssLinear, false>(State); }
void BM_Spectrum_Decibel(benchmark::State& State) { Spectrum<ssDecibel, false>(State); }
void BM_Spectrum_WithX(benchmark::State& State) { Spectrum<ssLinear, true>(State); }

// The window of a panel holding exactly the samples.
void BM_Spectrum_Panel(benchmark::State& State) {
  const TSamples& D = Samples();
  TOffscreenScope Scope;
  Scope.BeginUpdate();
  Scope.SetBounds(1000, 300);
  TIndicator& I = Scope.Indicator();
  I.SetStoreData(true);
  I.SetWorldWidth(DPoint(-0.5 * kDt, (static_cast<double>(kSamples) - 0.5) * kDt));
  I.SetWorldHeight(DPoint(-1, 1));
  Scope.EndUpdate();
  I.AddPoints(D.X, D.Y);
  TSpectrumAnalyzer A;
  A.SetWindow(swHann);
  for (auto _ : State) {
    const TSpectrum& S = ComputeSpectrum(A, I, 0, spWindow);
    benchmark::DoNotOptimize(S.Magnitude.data());
  }
  quorvadel::bench::Check(State, A.Last().Samples == kSamples && PeakIsRight(A.Last()), "wrong spectrum");
  State.SetItemsProcessed(State.iterations() * static_cast<std::int64_t>(kSamples));
}

// What keeping the plan, window and buffers saves.
void BM_Spectrum_NewAnalyzer(benchmark::State& State) {
  const TSamples& D = Samples();
  bool Right = true;
  for (auto _ : State) {
    TSpectrumAnalyzer A;
    A.SetWindow(swHann);
    const TSpectrum& S = A.Compute(D.Y, kDt);
    benchmark::DoNotOptimize(S.Magnitude.data());
    Right = Right && S.Bins() == kSamples / 2 + 1;
  }
  quorvadel::bench::Check(State, Right, "wrong spectrum");
  State.SetItemsProcessed(State.iterations() * static_cast<std::int64_t>(kSamples));
}

BENCHMARK(BM_OnePass)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Spectrum_Hann)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Spectrum_Decibel)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Spectrum_WithX)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Spectrum_Panel)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Spectrum_NewAnalyzer)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

// ================================================================= main

int main(int argc, char** argv) { return quorvadel::bench::RunWithRatios(argc, argv, kRatios); }
