// The oscilloscope form's signal generator: a few simulated signals, and a
// producer thread that samples the chosen one in real time into a
// TFeedQueue that the scope drains once per display frame. It knows nothing
// of Qt, so its thread can be tested (and run under ThreadSanitizer)
// without a display.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "chart/FeedQueue.hpp"

namespace quorvadel {

// One simulated signal: its value at a time in seconds. Deterministic but
// for the seeded noise, so a screenshot looks the same each run. The value
// function is called from one thread at a time.
struct TGeneratorChannel {
  const char* Name;
  std::function<double(double Time)> Value;
};

// The generator's signals: a 50 Hz sine of amplitude 0.8 with a 600 Hz
// burst for 30 ms every 1.5 s, and a 25 Hz square of +-0.7 with noise.
std::vector<TGeneratorChannel> GeneratorChannels();

class TSignalGenerator {
public:
  // The clock is looked at every period; each look pushes the samples due
  // by then.
  static constexpr int PeriodMicroseconds = 2000;

  // Starts the thread at once: Rate samples per second (above 0) of
  // Channels[Signal] into Queue, sample N at x = N / Rate. Queue must
  // outlive Stop().
  TSignalGenerator(TFeedQueue& Queue, double Rate, std::vector<TGeneratorChannel> Channels, int Signal = 0);
  // Stops and joins the thread.
  ~TSignalGenerator();
  TSignalGenerator(const TSignalGenerator&) = delete;
  TSignalGenerator& operator=(const TSignalGenerator&) = delete;

  // Wakes the thread and joins it; the samples under way are pushed first.
  // Safe to call again.
  void Stop();
  bool Running() const { return FThread.joinable(); }

  // The channel sampled from the next sample on; one outside the channels
  // is ignored. Any thread.
  void SetSignal(int Index);
  int Signal() const { return FSignal.load(std::memory_order_relaxed); }
  // Samples generated so far (pushed or dropped by a full queue); any
  // thread.
  std::uint64_t Generated() const { return FGenerated.load(std::memory_order_relaxed); }

private:
  void Run();

  TFeedQueue& FQueue;
  const double FRate;
  // Read by the producer thread only, once started.
  std::vector<TGeneratorChannel> FChannels;
  std::atomic<int> FSignal;
  std::atomic<std::uint64_t> FGenerated{0};
  std::mutex FLock;
  std::condition_variable FWake;
  bool FStopping = false;  // guarded by FLock
  std::thread FThread;
};

}  // namespace quorvadel
