// The producer thread: wake every period, push what the clock says is due.
#include "demo/WalkProducer.hpp"

#include <algorithm>
#include <chrono>
#include <vector>

namespace quorvadel {

TWalkProducer::TWalkProducer(TFeedQueue& Queue, double Rate, double TimeStep, TWalk Start, bool TopToBottom)
    : FQueue(Queue), FRate(Rate), FTimeStep(TimeStep), FWalk(std::move(Start)), FTopToBottom(TopToBottom) {
  FThread = std::thread([this] { Run(); });
}

TWalkProducer::~TWalkProducer() { Stop(); }

void TWalkProducer::Stop() {
  if (!FThread.joinable()) return;
  {
    const std::lock_guard<std::mutex> Lock(FLock);
    FStopping = true;
  }
  FWake.notify_one();
  FThread.join();
}

void TWalkProducer::Run() {
  using Clock = std::chrono::steady_clock;
  const auto Period = std::chrono::microseconds(PeriodMicroseconds);
  const Clock::time_point Start = Clock::now();
  Clock::time_point Next = Start;
  std::vector<TDPoint> Chunk(ChunkPoints);
  std::uint64_t Sent = 0;
  for (;;) {
    {
      std::unique_lock<std::mutex> Lock(FLock);
      if (FWake.wait_until(Lock, Next, [this] { return FStopping; })) return;
    }
    Next += Period;
    // A producer that was held up (a loaded machine, a debugger) catches up
    // in one go; what does not fit in the queue is dropped and counted.
    const double Elapsed = std::chrono::duration<double>(Clock::now() - Start).count();
    const auto Due = static_cast<std::uint64_t>(Elapsed * FRate);
    const bool TopToBottom = FTopToBottom.load(std::memory_order_relaxed);
    while (Sent < Due) {
      const std::size_t N = static_cast<std::size_t>(std::min<std::uint64_t>(Due - Sent, Chunk.size()));
      for (std::size_t K = 0; K < N; ++K) {
        FWalk.Time += FTimeStep;
        FWalk.Value += NextWalkStep(FWalk.Random);
        Chunk[K] = TopToBottom ? DPoint(FWalk.Value, FWalk.Time) : DPoint(FWalk.Time, FWalk.Value);
      }
      FQueue.Push(std::span<const TDPoint>(Chunk.data(), N));
      Sent += N;
      FGenerated.store(Sent, std::memory_order_relaxed);
    }
    // Behind by more than a period (the clock jumped, or the machine was
    // asleep): start the schedule afresh rather than waking in a burst.
    const Clock::time_point Now = Clock::now();
    if (Now > Next + Period) Next = Now + Period;
  }
}

}  // namespace quorvadel
