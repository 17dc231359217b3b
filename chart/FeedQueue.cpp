// The feed queues' construction, their set, and the drain into a panel.
#include "chart/FeedQueue.hpp"

#include <algorithm>
#include <bit>
#include <string>

#include "chart/Scope.hpp"
#include "chart/detail/TriggeredFeed.hpp"
#include "chart/detail/DrainStep.hpp"
#include "platform/Exceptions.hpp"

namespace quorvadel {

using detail::TTriggeredFeed;

// ========================================================== TFeedQueue

namespace {

std::size_t RoundCapacity(std::size_t Capacity) {
  if (Capacity > TFeedQueue::MaxCapacity)
    throw Exception("Feed queue capacity " + std::to_string(Capacity) + " is above the maximum of " +
                    std::to_string(TFeedQueue::MaxCapacity) + " points");
  return std::bit_ceil(std::max<std::size_t>(Capacity, 1));
}

}  // namespace

// make_unique value-initialises, so every page of the ring is touched here
// and not by the producer's first pass.
TFeedQueue::TFeedQueue(std::size_t Capacity)
    : FMask(RoundCapacity(Capacity) - 1), FBuffer(std::make_unique<TDPoint[]>(FMask + 1)) {}

TFeedQueue::~TFeedQueue() {
  if (FSet) FSet->Remove(*this);
}

// ========================================================= TFeedQueues

TFeedQueues::~TFeedQueues() {
  for (TFeedQueue* Q : FQueues) Q->FSet = nullptr;
}

bool TFeedQueues::Add(TFeedQueue& Queue, std::int32_t Channel) {
  if (Channel < 0) throw Exception("Feed queue channel " + std::to_string(Channel) + " is negative");
  if (Queue.FSet == this) return false;
  if (Queue.FSet)
    throw Exception("Feed queue is already in another set: remove it there first, a queue has one consumer");
  FQueues.push_back(&Queue);
  Queue.FSet = this;
  Queue.FChannel = Channel;
  return true;
}

bool TFeedQueues::Remove(TFeedQueue& Queue) {
  const auto It = std::find(FQueues.begin(), FQueues.end(), &Queue);
  if (It == FQueues.end()) return false;
  FQueues.erase(It);
  Queue.FSet = nullptr;
  return true;
}

// One drain is one feed call of the panel, whose end is a frame's: a
// triggered display then sees every queue's points before it shows a sweep.
// A drain that throws ends without showing, as any feed call does.
template <class TBody>
std::size_t TFeedQueues::AsOneCall(TIndicator& Indicator, TBody&& Body) {
  TTriggeredFeed::BeginDrain(Indicator);
  std::size_t N = 0;
  try {
    N = Body();
  } catch (...) {
    TTriggeredFeed::EndDrain(Indicator, false);
    throw;
  }
  TTriggeredFeed::EndDrain(Indicator, true);
  return N;
}

std::size_t TFeedQueues::DrainInto(TIndicator& Indicator, std::size_t MaxPoints) {
  return AsOneCall(Indicator, [&] { return DrainSome(Indicator, MaxPoints); });
}

std::size_t TFeedQueues::DrainSome(TIndicator& Indicator, std::size_t MaxPoints) {
  return DrainInTurn(
      [&Indicator](TFeedQueue& Queue, std::size_t Most) {
        const std::int32_t Channel = Queue.FChannel;
        return Queue.Drain(
            [&Indicator, &Queue, Channel](std::span<const TDPoint> Run) {
              // The panel lost the channel: its points cannot be shown, and
              // refusing them would stop this queue at every frame.
              if (Channel >= Indicator.ChannelCount()) {
                Queue.FDiscarded.store(Queue.FDiscarded.load(std::memory_order_relaxed) + Run.size(),
                                       std::memory_order_relaxed);
              } else {
                Indicator.AddPoints(Channel, Run);
              }
            },
            Most);
      },
      MaxPoints);
}

std::size_t TFeedQueues::DrainInto(TIndicator& Indicator, std::chrono::nanoseconds Budget) {
  return AsOneCall(Indicator, [&] {
    // Steps sized by the cost per point so far, so that the budget is kept
    // to within a small step's work whatever a point costs.
    const auto Start = std::chrono::steady_clock::now();
    std::size_t Total = 0;
    std::size_t Step = detail::FirstDrainStep;
    for (;;) {
      const std::size_t N = DrainSome(Indicator, Step);
      Total += N;
      const auto Spent = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - Start);
      if (N < Step || Spent >= Budget) return Total;
      Step = detail::NextDrainStep(Total, Spent, Budget);
      if (detail::LeaveDropForNextDrain(Step, Indicator.PointsBeforeHistoryDrop(), Spent, Budget)) return Total;
    }
  });
}

std::uint64_t TFeedQueues::Dropped() const noexcept {
  std::uint64_t Sum = 0;
  for (const TFeedQueue* Q : FQueues) Sum += Q->Dropped();
  return Sum;
}

}  // namespace quorvadel
