// A producer feeding a chart through TFeedQueue while a consumer thread
// drains it, against the same producer writing into a plain preallocated
// array (the least a producer can do with its points); the ratios and the
// points per second are printed at the end.
//
// Contents
//   1. Points, the consumer thread and the ratio table
//   2. Baseline: the producer writes into an array
//   3. Push one at a time, and in batches of 64, into a drained queue
//   4. main
#include <benchmark/benchmark.h>

#include "BenchRatio.hpp"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "chart/FeedQueue.hpp"
#include "chart/Scope.hpp"

using namespace quorvadel;

namespace {

// ===================================================== points, consumer

constexpr std::size_t kPoints = std::size_t{1} << 20;
constexpr std::size_t kCapacity = std::size_t{1} << 14;
constexpr std::size_t kBatch = 64;

TDPoint Sample(std::size_t I) { return DPoint(static_cast<double>(I), static_cast<double>(I & 1023)); }

// The sum of x over points 0 .. N - 1, which the consumer must see.
double SumX(std::size_t N) { return static_cast<double>(N) * static_cast<double>(N - 1) / 2; }

// Drains the queue on its own thread, as fast as it can, summing x.
class TConsumer {
public:
  explicit TConsumer(TFeedQueue& Queue) : FQueue(Queue), FThread([this] { Run(); }) {}
  ~TConsumer() {
    FStop.store(true, std::memory_order_relaxed);
    FThread.join();
  }
  // Waits until Count points in all have been drained.
  void WaitFor(std::uint64_t Count) {
    while (FDrained.load(std::memory_order_acquire) < Count) std::this_thread::yield();
  }
  double Sum() const { return FSum.load(std::memory_order_acquire); }

private:
  void Run() {
    double Sum = 0;
    while (!FStop.load(std::memory_order_relaxed)) {
      const std::size_t N = FQueue.Drain([&Sum](std::span<const TDPoint> Run) {
        for (const TDPoint& P : Run) Sum += P[0];
      });
      if (N == 0) {
        std::this_thread::yield();
        continue;
      }
      FSum.store(Sum, std::memory_order_relaxed);
      FDrained.fetch_add(N, std::memory_order_release);
    }
  }
  TFeedQueue& FQueue;
  std::atomic<bool> FStop{false};
  std::atomic<std::uint64_t> FDrained{0};
  std::atomic<double> FSum{0};
  std::thread FThread;
};

const quorvadel::bench::TRatio kRatios[] = {
    {"push one, drained", "BM_QueuePushOne", "BM_ArrayWrite", 0},
    {"push batches, drained", "BM_QueuePushBatch", "BM_ArrayWrite", 0},
};

// ================================================================ baseline

void BM_ArrayWrite(benchmark::State& State) {
  std::vector<TDPoint> Array(kPoints);
  for (auto _ : State) {
    for (std::size_t I = 0; I < kPoints; ++I) Array[I] = Sample(I);
    benchmark::DoNotOptimize(Array.data());
    benchmark::ClobberMemory();
  }
  double Sum = 0;
  for (const TDPoint& P : Array) Sum += P[0];
  if (Sum != SumX(kPoints)) State.SkipWithError("array holds the wrong points");
  State.SetItemsProcessed(static_cast<std::int64_t>(State.iterations() * kPoints));
}
BENCHMARK(BM_ArrayWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

// ============================================================ the queue

// Every point is delivered: a refused push is retried, and an iteration
// ends when the consumer has drained all its points.
template <std::size_t Batch>
void QueuePush(benchmark::State& State) {
  TFeedQueue Queue(kCapacity);
  std::uint64_t Expected = 0;
  double ExpectedSum = 0;
  {
    TConsumer Consumer(Queue);
    std::vector<TDPoint> Chunk(Batch);
    for (auto _ : State) {
      for (std::size_t I = 0; I < kPoints; I += Batch) {
        if constexpr (Batch == 1) {
          const TDPoint P = Sample(I);
          while (!Queue.Push(P)) std::this_thread::yield();
        } else {
          for (std::size_t K = 0; K < Batch; ++K) Chunk[K] = Sample(I + K);
          std::span<const TDPoint> Rest(Chunk);
          while (!Rest.empty()) {
            const std::size_t In = Queue.Push(Rest);
            Rest = Rest.subspan(In);
            if (!Rest.empty()) std::this_thread::yield();
          }
        }
      }
      Expected += kPoints;
      ExpectedSum += SumX(kPoints);
      Consumer.WaitFor(Expected);
    }
    if (Consumer.Sum() != ExpectedSum) State.SkipWithError("consumer saw the wrong points");
  }
  State.counters["refused"] = static_cast<double>(Queue.Dropped());
  State.SetItemsProcessed(static_cast<std::int64_t>(State.iterations() * kPoints));
}

void BM_QueuePushOne(benchmark::State& State) { QueuePush<1>(State); }
void BM_QueuePushBatch(benchmark::State& State) { QueuePush<kBatch>(State); }
BENCHMARK(BM_QueuePushOne)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QueuePushBatch)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// --------------------------------------------------------------------- main

int main(int argc, char** argv) {
  return quorvadel::bench::RunWithRatios(argc, argv, kRatios, [](const std::map<std::string, quorvadel::bench::TTimes>& Times) {
    std::printf("\n%-28s %16s\n", "benchmark", "points / s");
    for (const char* Name : {"BM_ArrayWrite", "BM_QueuePushOne", "BM_QueuePushBatch"}) {
      const auto T = Times.find(Name);
      if (T != Times.end() && T->second.Real > 0)
        std::printf("%-28s %16.3e\n", Name, static_cast<double>(kPoints) / T->second.Real);
    }
  });
}
