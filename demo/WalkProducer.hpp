// The demo's producer thread for the high feed rates: it generates the
// random walk at a fixed number of points per second, in chunks paced by
// the clock, and pushes them into a TFeedQueue that the scope drains once
// per display frame. It knows nothing of Qt, so its thread can be tested
// (and run under ThreadSanitizer) without a display.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <random>
#include <thread>

#include "chart/FeedQueue.hpp"
#include "chart/Scope.hpp"

namespace quorvadel {

// Where the walk stands: the next point is (Time + TimeStep, Value + a step
// of -5 .. 5 drawn from Random). The timer feed and the producer hand it to
// each other, so a run goes on from where the last one stopped.
struct TWalk {
  double Time = 0;
  double Value = 0;
  std::mt19937 Random;
};

// One point of the walk: the step every feed of the demo takes.
inline double NextWalkStep(std::mt19937& Random) {
  std::uniform_int_distribution<int> Step{0, 10};
  return Step(Random) - 5;
}

class TWalkProducer {
public:
  // The clock is looked at every Period; each look pushes the points that
  // are due by then, in chunks of at most ChunkPoints.
  static constexpr int PeriodMicroseconds = 5000;
  static constexpr std::size_t ChunkPoints = 4096;

  // Starts the thread at once: Rate points per second (above 0) into
  // Queue, x advancing by TimeStep per point. Queue must outlive Stop().
  TWalkProducer(TFeedQueue& Queue, double Rate, double TimeStep, TWalk Start, bool TopToBottom);
  // Stops and joins the thread.
  ~TWalkProducer();
  TWalkProducer(const TWalkProducer&) = delete;
  TWalkProducer& operator=(const TWalkProducer&) = delete;

  // Wakes the thread and joins it; the chunk under way is pushed first.
  // Safe to call again.
  void Stop();
  bool Running() const { return FThread.joinable(); }
  // After Stop: where the walk ended.
  const TWalk& Walk() const { return FWalk; }

  double Rate() const { return FRate; }
  // Points generated so far (pushed or dropped by a full queue); any thread.
  std::uint64_t Generated() const { return FGenerated.load(std::memory_order_relaxed); }
  // Left to right: (time, value); top to bottom: (value, time). Taken by
  // the next chunk; any thread.
  void SetTopToBottom(bool Value) { FTopToBottom.store(Value, std::memory_order_relaxed); }

private:
  void Run();

  TFeedQueue& FQueue;
  const double FRate;
  const double FTimeStep;
  // The producer thread's alone until it is joined.
  TWalk FWalk;
  std::atomic<bool> FTopToBottom;
  std::atomic<std::uint64_t> FGenerated{0};
  std::mutex FLock;
  std::condition_variable FWake;
  bool FStopping = false;  // guarded by FLock
  std::thread FThread;
};

}  // namespace quorvadel
