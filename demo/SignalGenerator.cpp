// The simulated signals, and the producer thread: wake every period, push
// the samples the clock says are due.
#include "demo/SignalGenerator.hpp"

#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <utility>

#include "chart/Scope.hpp"

namespace quorvadel {

// ========================================================== the signals

std::vector<TGeneratorChannel> GeneratorChannels() {
  constexpr double Pi = std::numbers::pi;
  return {
      {"sine with bursts",
       [](double T) {
         const double Burst = std::fmod(T, 1.5) < 0.03 ? 0.6 * std::sin(2 * Pi * 600 * T) : 0.0;
         return 0.8 * std::sin(2 * Pi * 50 * T) + Burst;
       }},
      {"noisy square",
       [Noise = std::make_shared<std::mt19937>(7)](double T) {
         std::uniform_real_distribution<double> N(-0.08, 0.08);
         return (std::fmod(T * 25, 1.0) < 0.5 ? 0.7 : -0.7) + N(*Noise);
       }},
  };
}

// ===================================================== the producer thread

TSignalGenerator::TSignalGenerator(TFeedQueue& Queue, double Rate, std::vector<TGeneratorChannel> Channels,
                                   int Signal)
    : FQueue(Queue), FRate(Rate), FChannels(std::move(Channels)), FSignal(0) {
  SetSignal(Signal);
  FThread = std::thread([this] { Run(); });
}

TSignalGenerator::~TSignalGenerator() { Stop(); }

void TSignalGenerator::SetSignal(int Index) {
  if (Index >= 0 && static_cast<std::size_t>(Index) < FChannels.size()) FSignal.store(Index, std::memory_order_relaxed);
}

void TSignalGenerator::Stop() {
  if (!FThread.joinable()) return;
  {
    const std::lock_guard<std::mutex> Lock(FLock);
    FStopping = true;
  }
  FWake.notify_one();
  FThread.join();
}

void TSignalGenerator::Run() {
  using Clock = std::chrono::steady_clock;
  const auto Period = std::chrono::microseconds(PeriodMicroseconds);
  const Clock::time_point Start = Clock::now();
  Clock::time_point Next = Start;
  std::uint64_t Sent = 0;
  for (;;) {
    {
      std::unique_lock<std::mutex> Lock(FLock);
      if (FWake.wait_until(Lock, Next, [this] { return FStopping; })) return;
    }
    Next += Period;
    // Samples due by now, in real time; a held-up producer catches up in
    // one go, and what the queue cannot take is dropped and counted there.
    const double Elapsed = std::chrono::duration<double>(Clock::now() - Start).count();
    const auto Due = static_cast<std::uint64_t>(Elapsed * FRate);
    if (FChannels.empty()) {
      Sent = Due;
    }
    for (; Sent < Due; ++Sent) {
      const TGeneratorChannel& C = FChannels[static_cast<std::size_t>(FSignal.load(std::memory_order_relaxed))];
      const double T = static_cast<double>(Sent) / FRate;
      FQueue.Push(DPoint(T, C.Value(T)));
      FGenerated.store(Sent + 1, std::memory_order_relaxed);
    }
    // Behind by more than a period (the clock jumped, or the machine was
    // asleep): start the schedule afresh rather than waking in a burst.
    const Clock::time_point Now = Clock::now();
    if (Now > Next + Period) Next = Now + Period;
  }
}

}  // namespace quorvadel
