// Trigger detection on a fed stream: the stream through the panel's
// AddPoints with its triggered display on (sweeps detected, stored, each
// batch's last complete sweep drawn), against the same stream through
// AddPoints with it off (the sliding live view); and the detection by itself
// against that baseline. The ratios are printed at the end.
//
// Contents
//   1. The stream, the scope and the ratio table
//   2. AddPoints with the trigger off (the baseline) and on
//   3. The trigger alone
//   4. main
#include <benchmark/benchmark.h>

#include "BenchRatio.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <random>
#include <span>
#include <vector>

#include "chart/Scope.hpp"
#include "chart/Trigger.hpp"

using namespace quorvadel;

namespace {

// ============================================== stream, scope, ratios

// Graphic area 1000 x 400, one pixel per point, sliding, as bench_chart.
constexpr std::int32_t kAreaWidth = 1000, kAreaHeight = 400, kMargin = 10;
constexpr std::size_t kPoints = 100'000;
constexpr std::size_t kBatch = 1'000;
constexpr double kPeriod = 250;  // samples

// A seeded sine of period kPeriod samples with a little uniform noise, at
// x = 1, 2, ...: rising crossings of 0 near whole periods.
struct TStream {
  std::vector<double> X, Y;
  TStream() {
    std::mt19937_64 Rng(15);
    std::uniform_real_distribution<double> Noise(-0.02, 0.02);
    for (std::size_t K = 1; K <= kPoints; ++K) {
      const auto Xk = static_cast<double>(K);
      X.push_back(Xk);
      Y.push_back(0.8 * std::sin(2 * std::numbers::pi * Xk / kPeriod) + Noise(Rng));
    }
  }
};

const TStream& Stream() {
  static const TStream S;
  return S;
}

void Prepare(TOffscreenScope& S) {
  S.BeginUpdate();
  S.SetBounds(kAreaWidth + 2 * kMargin + 2, kAreaHeight + 2 * kMargin + 2);
  TIndicator& I = S.Indicator();
  I.FSetMARGIN_LEFT(kMargin);
  I.FSetMARGIN_RIGHT(kMargin);
  I.FSetMARGIN_TOP(kMargin);
  I.FSetMARGIN_BOTTOM(kMargin);
  I.FSetGraphicWidth(2);
  I.FSetFullGrid(true);
  I.FSetLabels(true);
  I.FSetSlide(true);
  I.SetStoreData(true);
  I.SetWorldWidth(DPoint(0, kAreaWidth));
  I.SetWorldHeight(DPoint(-1, 1));
  S.EndUpdate();
}

// A trigger as a panel would set it for this stream: sweeps one window
// wide, the trigger instant in the middle, hysteresis above the noise.
void Prepare(TTrigger& T) {
  T.SetMode(tmNormal);
  T.SetLevel(0);
  T.SetHysteresis(0.2);
  T.SetSweepWidth(kAreaWidth);
  T.SetPreTrigger(0.5);
}

// Every sweep began within a sample and a half of a rising zero of the sine
// (the noise moves a crossing by less than a sample), and one came at least
// every 3 periods (a sweep of 4 periods ends 2 periods after its trigger,
// and the next crossing on or after that triggers).
bool SweepsAreRight(const std::vector<double>& Instants) {
  if (Instants.size() < kPoints / (3 * static_cast<std::size_t>(kPeriod)) - 2) return false;
  return std::all_of(Instants.begin(), Instants.end(), [](double T) {
    return std::fabs(T - std::round(T / kPeriod) * kPeriod) <= 1.5;
  });
}

const quorvadel::bench::TRatio kRatios[] = {
    {"trigger on / off", "BM_AddPoints_Trigger", "BM_AddPoints", 1.1},
    {"trigger alone / AddPoints", "BM_Trigger_Alone", "BM_AddPoints", 0.1},
};

// =============================================================== feeds

// The panel's own trigger, set as Prepare(TTrigger&) sets one.
void PrepareTrigger(TIndicator& I) {
  I.FSetTriggerMode(tmNormal);
  I.FSetTriggerLevel(0);
  I.FSetTriggerHysteresis(0.2);
  I.FSetSweepWidth(kAreaWidth);
  I.FSetPreTrigger(0.5);
  I.FSetTriggerOn(true);
}

template <bool WithTrigger>
void Feed(benchmark::State& State) {
  const TStream& D = Stream();
  std::vector<double> Instants;
  for (auto _ : State) {
    State.PauseTiming();
    TOffscreenScope S;
    Prepare(S);
    TIndicator& I = S.Indicator();
    Instants.clear();
    Instants.reserve(kPoints);
    if constexpr (WithTrigger) {
      PrepareTrigger(I);
      I.OnTriggered = [&Instants, &I](TPersistent*) { Instants.push_back(I.Trigger().Sweep()->Trigger); };
    }
    State.ResumeTiming();
    for (std::size_t K = 0; K < kPoints; K += kBatch) {
      const std::span<const double> X = std::span<const double>(D.X).subspan(K, kBatch);
      const std::span<const double> Y = std::span<const double>(D.Y).subspan(K, kBatch);
      I.AddPoints(X, Y);
    }
    State.PauseTiming();
    if (WithTrigger && !(I.ShownSweep() && I.ShownSweep()->Trigger == I.Trigger().LastSweep()->Trigger))
      State.SkipWithError("the panel does not show the last sweep");
    if (I.Data().Count() != static_cast<std::int32_t>(kPoints)) State.SkipWithError("the panel lost points");
    if (WithTrigger && !SweepsAreRight(Instants)) State.SkipWithError("the trigger found the wrong sweeps");
    State.ResumeTiming();
  }
  State.SetItemsProcessed(State.iterations() * static_cast<std::int64_t>(kPoints));
}

void BM_AddPoints(benchmark::State& State) { Feed<false>(State); }
void BM_AddPoints_Trigger(benchmark::State& State) { Feed<true>(State); }

// ======================================================= trigger alone

void BM_Trigger_Alone(benchmark::State& State) {
  const TStream& D = Stream();
  std::vector<double> Instants;
  Instants.reserve(kPoints);
  for (auto _ : State) {
    TTrigger T;
    Prepare(T);
    Instants.clear();
    T.OnTrigger = [&Instants](const TSweep& Sweep) { Instants.push_back(Sweep.Trigger); };
    for (std::size_t K = 0; K < kPoints; K += kBatch)
      T.Feed(std::span<const double>(D.X).subspan(K, kBatch), std::span<const double>(D.Y).subspan(K, kBatch));
    benchmark::DoNotOptimize(Instants.data());
  }
  if (!SweepsAreRight(Instants)) State.SkipWithError("the trigger found the wrong sweeps");
  State.SetItemsProcessed(State.iterations() * static_cast<std::int64_t>(kPoints));
}

BENCHMARK(BM_AddPoints)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AddPoints_Trigger)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Trigger_Alone)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// ================================================================= main

int main(int argc, char** argv) { return quorvadel::bench::RunWithRatios(argc, argv, kRatios); }
