/// \file
/// Feeding a chart from other threads. A producer thread (an acquisition
/// loop, a socket reader) pushes points into its own TFeedQueue without ever
/// blocking or allocating; the GUI thread drains every queue once per frame
/// and hands the points to the chart. Several producers, each with its own
/// queue, may feed one chart through a TFeedQueues set.
///
///   // set-up, on the GUI thread
///   TFeedQueue Queue(4096);            // capacity rounded up to 4096
///   TFeedQueues Feeds;
///   Feeds.Add(Queue);
///   // producer thread
///   Queue.Push(DPoint(T, Sample));     // false: full, the point is dropped
///   // GUI thread, once per frame
///   Feeds.DrainInto(Scope.Indicator(), 20000);
///
/// Threads: one producer thread at a time pushes into a queue (handing a
/// queue to another producer needs a happens-before between them, such as a
/// join); one consumer thread drains it and owns the TFeedQueues set (Add,
/// Remove, Drain, DrainInto and destruction of sets and queues run there).
/// Dropped() and Queued() may be read from any thread.
///
/// Full queues: when the producer outruns the consumer, the NEWEST points that
/// do not fit are dropped and counted; nothing is lost otherwise, and the
/// points that went in come out once each, in push order. Dropping the oldest
/// instead would mean the producer moving the read index while the consumer
/// may be reading those very slots, which a lock-free ring cannot allow; and a
/// full queue means the display is behind anyway, so keeping what is queued
/// and refusing the newest loses no more than the display could not show.
///
/// Contents
///   1. TFeedQueue: one producer's bounded lock-free ring
///   2. TFeedQueues: the consumer's set of queues feeding one chart
///   3. TFeedQueue inline members
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "polyline/_Plines.hpp"

namespace quorvadel {

class TIndicator;
class TFeedQueues;

// ========================================================== TFeedQueue

/// A bounded single-producer single-consumer ring of points: two atomic
/// indices (acquire/release), a power-of-two capacity fixed at construction,
/// no lock. The buffer is allocated (and touched) by the constructor; a push
/// only copies into it and publishes the new write index.
class TFeedQueue {
public:
  /// Capacity is rounded up to a power of two (0 becomes 1) so that an index
  /// maps to its slot with a mask. Capacities above MaxCapacity are refused
  /// with Exception.
  static constexpr std::size_t MaxCapacity = std::size_t{1} << 30;
  explicit TFeedQueue(std::size_t Capacity);
  /// Leaves the set it is in (on the consumer thread, after its producer
  /// has stopped).
  ~TFeedQueue();
  TFeedQueue(const TFeedQueue&) = delete;
  TFeedQueue& operator=(const TFeedQueue&) = delete;

  std::size_t Capacity() const noexcept { return FMask + 1; }

  // --- producer thread
  // False when the queue is full: the point is dropped and counted.
  bool Push(const TDPoint& P) noexcept;
  /// Puts in as many of Points as fit, from the first on, and returns how
  /// many went in; the rest (the newest) are dropped and counted.
  std::size_t Push(std::span<const TDPoint> Points) noexcept;

  // --- consumer thread
  // Hands the queued points, at most MaxPoints of them, to Sink in push
  // order, as at most two contiguous runs of the ring (the second when the
  // points wrap past the end of the buffer), and returns how many. A run's
  // slots are given back to the producer once Sink returns from it; a Sink
  // that throws leaves its run and what follows queued.
  template <class TSink>
    requires std::invocable<TSink&, std::span<const TDPoint>>
  std::size_t Drain(TSink&& Sink, std::size_t MaxPoints = std::numeric_limits<std::size_t>::max());

  // --- any thread
  /// Points dropped since construction: because the queue was full, or on
  /// the consumer side because the panel no longer has the queue's channel
  /// (its ChannelCount was lowered below it).
  std::uint64_t Dropped() const noexcept {
    return FDropped.load(std::memory_order_relaxed) + FDiscarded.load(std::memory_order_relaxed);
  }
  /// Points queued now: a snapshot, as the other side may move on meanwhile.
  std::size_t Queued() const noexcept;

private:
  friend class TFeedQueues;
  /// Each index on its own cache line, so that the producer's writes of the
  /// write index do not evict the consumer's read index and the reverse.
  static constexpr std::size_t LineSize = 64;

  /// Read-only after construction.
  std::size_t FMask = 0;
  std::unique_ptr<TDPoint[]> FBuffer;
  /// The set this queue is in, and the channel it feeds there; consumer
  /// thread only.
  TFeedQueues* FSet = nullptr;
  std::int32_t FChannel = 0;

  /// Producer's line: the write index, the last read index it saw (so a push
  /// into a queue with room touches no line the consumer writes), and the
  /// drop count (one writer, so a plain load and store suffice).
  alignas(LineSize) std::atomic<std::size_t> FHead{0};
  std::size_t FCachedTail = 0;
  std::atomic<std::uint64_t> FDropped{0};

  /// Consumer's line: the read index, and the points it discarded (one
  /// writer, like FDropped).
  alignas(LineSize) std::atomic<std::size_t> FTail{0};
  std::atomic<std::uint64_t> FDiscarded{0};

  void CountDropped(std::size_t N) noexcept {
    FDropped.store(FDropped.load(std::memory_order_relaxed) + N, std::memory_order_relaxed);
  }
};

// ========================================================= TFeedQueues

/// The consumer's set of queues feeding one chart; it does not own them. Each
/// drain visits the queues in turn, keeping every queue's order; points of
/// different queues are not merged by x. With a bound, each drain starts one
/// queue further on, so a queue with a large backlog cannot starve the others
/// frame after frame. Consumer thread only.
class TFeedQueues {
public:
  TFeedQueues() = default;
  /// Leaves its queues without a set.
  ~TFeedQueues();
  TFeedQueues(const TFeedQueues&) = delete;
  TFeedQueues& operator=(const TFeedQueues&) = delete;

  /// False when Queue is already in this set. A queue in another set is
  /// refused with Exception: two consumers would race on its read index.
  /// DrainInto feeds the queue's points to the panel's Channel (one queue
  /// per channel and producer); a negative channel is refused with
  /// Exception; the points of one the panel does not have are dropped at
  /// the drain and counted in the queue's Dropped().
  bool Add(TFeedQueue& Queue, std::int32_t Channel = 0);
  /// False when Queue was not in this set. Points still queued stay there.
  bool Remove(TFeedQueue& Queue);
  std::size_t Count() const noexcept { return FQueues.size(); }

  /// Drains the queues in turn into Sink, at most MaxPoints in all (so one
  /// frame cannot stall on a huge backlog), and returns how many.
  template <class TSink>
    requires std::invocable<TSink&, std::span<const TDPoint>>
  std::size_t Drain(TSink&& Sink, std::size_t MaxPoints = std::numeric_limits<std::size_t>::max());
  /// Drain into a panel's live feed.
  std::size_t DrainInto(TIndicator& Indicator,
                        std::size_t MaxPoints = std::numeric_limits<std::size_t>::max());
  /// Drains into the panel in steps until the queues are empty or Budget has
  /// passed, and returns how many: a frame's drain leaves time for its
  /// paint, and a producer that outruns the panel fills its queue, where
  /// the newest points are dropped and counted.
  std::size_t DrainInto(TIndicator& Indicator, std::chrono::nanoseconds Budget);

  /// Sum of the queues' drop counts.
  std::uint64_t Dropped() const noexcept;

private:
  std::size_t DrainSome(TIndicator& Indicator, std::size_t MaxPoints);
  template <class TBody>
  static std::size_t AsOneCall(TIndicator& Indicator, TBody&& Body);
  std::vector<TFeedQueue*> FQueues;
  /// The queue the next drain starts with.
  std::size_t FNext = 0;
  // Visits the queues in turn, Visit(Queue, most points) draining each and
  // returning how many, while fewer than MaxPoints were drained in all.
  template <class TVisit>
  std::size_t DrainInTurn(TVisit&& Visit, std::size_t MaxPoints);
};

template <class TVisit>
std::size_t TFeedQueues::DrainInTurn(TVisit&& Visit, std::size_t MaxPoints) {
  const std::size_t N = FQueues.size();
  if (N == 0) return 0;
  const std::size_t First = FNext % N;
  FNext = First + 1;
  std::size_t Total = 0;
  for (std::size_t K = 0; K < N && Total < MaxPoints; ++K) Total += Visit(*FQueues[(First + K) % N], MaxPoints - Total);
  return Total;
}

template <class TSink>
  requires std::invocable<TSink&, std::span<const TDPoint>>
std::size_t TFeedQueues::Drain(TSink&& Sink, std::size_t MaxPoints) {
  return DrainInTurn([&Sink](TFeedQueue& Queue, std::size_t Most) { return Queue.Drain(Sink, Most); }, MaxPoints);
}

// =================================================== TFeedQueue inline

inline bool TFeedQueue::Push(const TDPoint& P) noexcept {
  const std::size_t Head = FHead.load(std::memory_order_relaxed);
  if (Head - FCachedTail > FMask) {
    /// Acquire: the consumer's reads of the slots it gave back come first.
    FCachedTail = FTail.load(std::memory_order_acquire);
    if (Head - FCachedTail > FMask) {
      CountDropped(1);
      return false;
    }
  }
  FBuffer[Head & FMask] = P;
  FHead.store(Head + 1, std::memory_order_release);
  return true;
}

inline std::size_t TFeedQueue::Push(std::span<const TDPoint> Points) noexcept {
  const std::size_t Head = FHead.load(std::memory_order_relaxed);
  const std::size_t Capacity = FMask + 1;
  std::size_t Free = Capacity - (Head - FCachedTail);
  if (Free < Points.size()) {
    FCachedTail = FTail.load(std::memory_order_acquire);
    Free = Capacity - (Head - FCachedTail);
  }
  const std::size_t N = Points.size() < Free ? Points.size() : Free;
  if (N < Points.size()) CountDropped(Points.size() - N);
  if (N == 0) return 0;
  const std::size_t Slot = Head & FMask;
  const std::size_t First = N < Capacity - Slot ? N : Capacity - Slot;
  TDPoint* const Buffer = FBuffer.get();
  std::copy(Points.begin(), Points.begin() + static_cast<std::ptrdiff_t>(First), Buffer + Slot);
  std::copy(Points.begin() + static_cast<std::ptrdiff_t>(First), Points.begin() + static_cast<std::ptrdiff_t>(N),
            Buffer);
  FHead.store(Head + N, std::memory_order_release);
  return N;
}

template <class TSink>
  requires std::invocable<TSink&, std::span<const TDPoint>>
std::size_t TFeedQueue::Drain(TSink&& Sink, std::size_t MaxPoints) {
  const std::size_t Tail = FTail.load(std::memory_order_relaxed);
  /// Acquire: the producer's writes of the slots come before its index.
  const std::size_t Head = FHead.load(std::memory_order_acquire);
  const std::size_t Queued = Head - Tail;
  const std::size_t N = Queued < MaxPoints ? Queued : MaxPoints;
  if (N == 0) return 0;
  const std::size_t Slot = Tail & FMask;
  const std::size_t Capacity = FMask + 1;
  const std::size_t First = N < Capacity - Slot ? N : Capacity - Slot;
  const TDPoint* const Buffer = FBuffer.get();
  Sink(std::span<const TDPoint>(Buffer + Slot, First));
  /// Release: our reads of the run come before the producer reuses its slots.
  FTail.store(Tail + First, std::memory_order_release);
  if (First < N) {
    Sink(std::span<const TDPoint>(Buffer, N - First));
    FTail.store(Tail + N, std::memory_order_release);
  }
  return N;
}

inline std::size_t TFeedQueue::Queued() const noexcept {
  /// Tail first: read the other way round, a drain in between could make
  /// the difference negative.
  const std::size_t Tail = FTail.load(std::memory_order_acquire);
  const std::size_t Head = FHead.load(std::memory_order_acquire);
  // Elsewhere the write index may have moved on past a stale read index.
  return std::min(Head - Tail, FMask + 1);
}

}  // namespace quorvadel
