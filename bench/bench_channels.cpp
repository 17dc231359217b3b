// Four channels fed as samples into a sliding 1000 x 400 panel, against one
// channel fed as many samples (the goal: at most 4x, each point no dearer
// than one channel's) and against one channel fed as many points as the
// four channels take (the goal: at most 1x, a point of a sample costs no
// more than a point of one trace). The ratios are printed at the end.
//
// Contents
//   1. The signals, the scope and the ratio table
//   2. One channel, four channels
//   3. main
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

using namespace quorvadel;

namespace {

// ===================================================== signals, scope

// Graphic area 1000 x 400, one pixel per sample, sliding, as bench_trigger.
constexpr std::int32_t kAreaWidth = 1000, kAreaHeight = 400, kMargin = 10;
constexpr std::size_t kSamples = 100'000;
constexpr std::size_t kBatch = 1'000;
constexpr std::size_t kChannels = 4;

// Sample K at x = K + 1; channel C a noisy sine in its own band of -1 .. 1.
struct TSignals {
  std::vector<double> X;
  std::vector<double> Values;  // kChannels per sample
  TSignals(std::size_t Samples) {
    std::mt19937_64 Rng(15);
    std::uniform_real_distribution<double> Noise(-0.02, 0.02);
    for (std::size_t K = 0; K < Samples; ++K) {
      const auto Xk = static_cast<double>(K + 1);
      X.push_back(Xk);
      for (std::size_t C = 0; C < kChannels; ++C)
        Values.push_back(-0.75 + 0.5 * static_cast<double>(C) +
                         0.2 * std::sin(2 * std::numbers::pi * Xk / (150.0 + 40.0 * static_cast<double>(C))) +
                         Noise(Rng));
    }
  }
};

const TSignals& Signals() {
  static const TSignals S(kSamples * kChannels);
  return S;
}

void Prepare(TOffscreenScope& S, std::size_t Channels) {
  S.BeginUpdate();
  S.SetBounds(kAreaWidth + 2 * kMargin + 2, kAreaHeight + 2 * kMargin + 2);
  TIndicator& I = S.Indicator();
  I.FSetMARGIN_LEFT(kMargin);
  I.FSetMARGIN_RIGHT(kMargin);
  I.FSetMARGIN_TOP(kMargin);
  I.FSetMARGIN_BOTTOM(kMargin);
  I.FSetFullGrid(true);
  I.FSetLabels(true);
  I.FSetSlide(true);
  I.SetStoreData(true);
  I.SetWorldWidth(DPoint(0, kAreaWidth));
  I.SetWorldHeight(DPoint(-1, 1));
  I.FSetChannelCount(static_cast<std::int32_t>(Channels));
  S.EndUpdate();
}

const quorvadel::bench::TRatio kRatios[] = {
    {"4 channels / 1, samples", "BM_FourChannels_Samples", "BM_OneChannel_Samples", 4.0},
    {"4 channels / 1, points", "BM_FourChannels_Samples", "BM_OneChannel_FourTimesThePoints", 1.0},
};

// ============================================= one channel, four channels

// Samples of channel 0 alone (Stride values apart in the signal table).
void OneChannel(benchmark::State& State, std::size_t Samples) {
  const TSignals& D = Signals();
  std::vector<double> Y;
  for (std::size_t K = 0; K < Samples; ++K) Y.push_back(D.Values[K * kChannels]);
  for (auto _ : State) {
    State.PauseTiming();
    TOffscreenScope S;
    Prepare(S, 1);
    TIndicator& I = S.Indicator();
    State.ResumeTiming();
    for (std::size_t K = 0; K < Samples; K += kBatch)
      I.AddPoints(std::span<const double>(D.X).subspan(K, kBatch), std::span<const double>(Y).subspan(K, kBatch));
    benchmark::DoNotOptimize(S.Bitmap().Bits());
    quorvadel::bench::Check(State, I.Data().Count() == static_cast<std::int32_t>(Samples), "points were lost");
  }
  State.SetItemsProcessed(static_cast<std::int64_t>(State.iterations() * Samples));
}

void BM_OneChannel_Samples(benchmark::State& State) { OneChannel(State, kSamples); }
void BM_OneChannel_FourTimesThePoints(benchmark::State& State) { OneChannel(State, kSamples * kChannels); }

void BM_FourChannels_Samples(benchmark::State& State) {
  const TSignals& D = Signals();
  for (auto _ : State) {
    State.PauseTiming();
    TOffscreenScope S;
    Prepare(S, kChannels);
    TIndicator& I = S.Indicator();
    State.ResumeTiming();
    for (std::size_t K = 0; K < kSamples; K += kBatch)
      I.AddSamples(std::span<const double>(D.X).subspan(K, kBatch),
                   std::span<const double>(D.Values).subspan(K * kChannels, kBatch * kChannels));
    benchmark::DoNotOptimize(S.Bitmap().Bits());
    bool Ok = true;
    for (std::size_t C = 0; C < kChannels; ++C) {
      const TPline& Store = I.ChannelData(static_cast<std::int32_t>(C));
      Ok = Ok && Store.Count() == static_cast<std::int32_t>(kSamples) &&
           Store.GetReference(Store.Count() - 1)[1] == D.Values[(kSamples - 1) * kChannels + C];
    }
    quorvadel::bench::Check(State, Ok, "a channel's store is wrong");
  }
  State.SetItemsProcessed(static_cast<std::int64_t>(State.iterations() * kSamples * kChannels));
}

}  // namespace

BENCHMARK(BM_OneChannel_Samples)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneChannel_FourTimesThePoints)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FourChannels_Samples)->Unit(benchmark::kMillisecond);

// ================================================================= main

int main(int argc, char** argv) { return quorvadel::bench::RunWithRatios(argc, argv, kRatios); }
