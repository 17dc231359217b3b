// Automatic measurements: every measurement of one channel over a 1e6-sample
// stretch of a store, against one pass summing the same samples; and the
// measurements of a triggered panel's shown sweep of 10,000 samples, with
// their statistics, as a scope updates them per sweep (the sweeps a second
// are printed), against a pass summing that sweep. The ratios are printed
// at the end.
//
// Contents
//   1. The signal, the store, the panel and the ratio table
//   2. A 1e6-sample store: the sum (the baseline) and the measurements
//   3. Per sweep: the sum of a sweep and its measurements with statistics
//   4. main
#include <benchmark/benchmark.h>

#include "BenchRatio.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <random>

#include "chart/Measurements.hpp"
#include "chart/Scope.hpp"

using namespace quorvadel;

namespace {

// ================================================ signal, store, panel

constexpr std::int32_t kLarge = 1'000'000;
constexpr std::int32_t kSweep = 10'000;
constexpr double kPeriod = 250;  // samples

// A seeded sine of kPeriod samples with a little uniform noise, at x = 1,
// 2, ...: 4,000 cycles in a million samples, 40 in a sweep.
double Sample(std::mt19937_64& Rng, std::int32_t K) {
  std::uniform_real_distribution<double> Noise(-0.02, 0.02);
  return 0.8 * std::sin(2 * std::numbers::pi * K / kPeriod) + Noise(Rng);
}

const TPline& LargeStore() {
  static const TPline* P = [] {
    auto* Q = new TPline(2);
    Q->SetCapacity(kLarge);
    std::mt19937_64 Rng(21);
    for (std::int32_t K = 1; K <= kLarge; ++K) Q->AddVertex({static_cast<double>(K), Sample(Rng, K)});
    return Q;
  }();
  return *P;
}

// A triggered panel that has been fed 100 sweeps' worth of the signal: its
// store holds them all, its shown sweep is 10,000 samples wide.
TOffscreenScope& SweptPanel() {
  static TOffscreenScope* S = [] {
    auto* Scope = new TOffscreenScope;
    TIndicator& I = Scope->Indicator();
    I.SetWorldWidth(DPoint(0, kSweep));
    I.SetWorldHeight(DPoint(-1, 1));
    I.FSetTriggerMode(tmNormal);
    I.FSetTriggerLevel(0);
    I.FSetTriggerHysteresis(0.2);
    I.FSetSweepWidth(kSweep);
    I.FSetPreTrigger(0.5);
    I.FSetTriggerOn(true);
    std::mt19937_64 Rng(22);
    std::vector<double> X, Y;
    for (std::int32_t K = 1; K <= 100 * kSweep; ++K) {
      X.push_back(K);
      Y.push_back(Sample(Rng, K));
    }
    I.AddPoints(X, Y);
    return Scope;
  }();
  return *S;
}

// Within the noise's effect on the crossings (a few hundredths of a sample
// each, averaged over the cycles), the period is the sine's.
bool PeriodIsRight(const TMeasurements& M) { return M[msPeriod] && std::fabs(M[msPeriod].Value - kPeriod) < 0.05; }

const quorvadel::bench::TRatio kRatios[] = {
    {"measure 1e6 / sum 1e6", "BM_Measure_Large", "BM_Sum_Large", 3.0},
    {"sweep measure / sweep sum", "BM_Measure_Sweep", "BM_Sum_Sweep", 3.0},
};

// ========================================================= 1e6 samples

// The baseline: one pass adding up the samples' values.
void BM_Sum_Large(benchmark::State& State) {
  const TPline& P = LargeStore();
  for (auto _ : State) {
    const double* V = P.GetReference(0);
    double Sum = 0;
    for (std::int32_t K = 0; K < P.Count(); ++K) Sum += V[2 * K + 1];
    benchmark::DoNotOptimize(Sum);
  }
  State.SetItemsProcessed(State.iterations() * kLarge);
}

void BM_Measure_Large(benchmark::State& State) {
  const TPline& P = LargeStore();
  TMeasurements M;
  for (auto _ : State) {
    M = MeasurePline(P, 0, P.Count());
    benchmark::DoNotOptimize(M);
  }
  quorvadel::bench::Check(State, PeriodIsRight(M) && M.Samples == kLarge, "wrong measurements");
  State.SetItemsProcessed(State.iterations() * kLarge);
}

// ============================================================ per sweep

// The baseline: one pass adding up the shown sweep's values, found as the
// measurement finds them.
void BM_Sum_Sweep(benchmark::State& State) {
  TIndicator& I = SweptPanel().Indicator();
  const TPline& P = I.Data();
  const TSweep Sweep = *I.ShownSweep();
  const TStretch S = FindStretch(P, 0, Sweep.Left, Sweep.Right, true);
  for (auto _ : State) {
    const double* V = P.GetReference(0);
    double Sum = 0;
    for (std::int32_t K = S.From; K < S.To; ++K) Sum += V[2 * K + 1];
    benchmark::DoNotOptimize(Sum);
  }
  State.SetItemsProcessed(State.iterations() * (S.To - S.From));
}

// What a scope does per sweep shown: measure it through the panel's face
// (the store's order kept from sweep to sweep) and add to the statistics.
void BM_Measure_Sweep(benchmark::State& State) {
  TIndicator& I = SweptPanel().Indicator();
  TStoreOrder Order;
  TMeasureStatistics Stats;
  TMeasurements M;
  for (auto _ : State) {
    M = MeasureChannel(I, 0, TMeasureSpan::Sweep, {}, &Order);
    Stats.Add(M);
  }
  const bool Whole = M.Samples >= kSweep - 1 && M.Samples <= kSweep + 1;
  quorvadel::bench::Check(State, PeriodIsRight(M) && Whole && Stats[msPeriod].Count > 0, "wrong measurements");
  State.SetItemsProcessed(State.iterations() * M.Samples);
}

BENCHMARK(BM_Sum_Large)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Measure_Large)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sum_Sweep)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Measure_Sweep)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

// ================================================================= main

int main(int argc, char** argv) {
  return quorvadel::bench::RunWithRatios(argc, argv, kRatios, [](const auto& Times) {
    const auto It = Times.find("BM_Measure_Sweep");
    if (It == Times.end() || It->second.Real <= 0) return;
    const double PerSecond = 1 / It->second.Real;
    std::printf("\nsweeps of %d samples measured a second: %.0f (goal 1000: %s)\n", kSweep, PerSecond,
                PerSecond >= 1000 ? "ok" : "MISSED");
  });
}
