// The demo's producer thread against a consumer draining its queue: the
// walk arrives in order and is the walk the timer feed would take, a full
// queue drops and counts, the orientation switches between chunks, and
// Stop (or the destructor) joins. This suite runs under ThreadSanitizer.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <span>
#include <thread>
#include <vector>

#include "demo/WalkProducer.hpp"

namespace quorvadel {
namespace {

// Waits for a condition another thread brings about; a generous bound keeps
// a broken producer from hanging the suite. Nothing here is timed.
bool WaitFor(const std::function<bool()>& Condition) {
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!Condition()) {
    if (std::chrono::steady_clock::now() > Deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

std::vector<TDPoint> DrainAll(TFeedQueue& Queue) {
  std::vector<TDPoint> Points;
  Queue.Drain([&Points](std::span<const TDPoint> Run) { Points.insert(Points.end(), Run.begin(), Run.end()); });
  return Points;
}

TWalk Start() {
  TWalk W;
  W.Time = 0.25;
  W.Value = 3;
  W.Random.seed(7);
  return W;
}

// The consumer drains while the producer runs; the points are the walk a
// single thread computes from the same start, one time step apart, and the
// walk handed back after Stop is where the last point stands.
TEST(WalkProducer, PushesTheWalkInOrderWhileTheConsumerDrains) {
  TFeedQueue Queue(1 << 16);
  std::vector<TDPoint> Got;
  TWalkProducer Producer(Queue, 100000, 0.5, Start(), false);
  EXPECT_TRUE(Producer.Running());
  EXPECT_EQ(Producer.Rate(), 100000);
  ASSERT_TRUE(WaitFor([&] {
    const std::vector<TDPoint> More = DrainAll(Queue);
    Got.insert(Got.end(), More.begin(), More.end());
    return Got.size() >= 3000;
  }));
  Producer.Stop();
  EXPECT_FALSE(Producer.Running());
  const std::vector<TDPoint> Rest = DrainAll(Queue);
  Got.insert(Got.end(), Rest.begin(), Rest.end());
  ASSERT_EQ(Got.size() + Queue.Dropped(), Producer.Generated());
  ASSERT_EQ(Queue.Dropped(), 0u);

  TWalk Expected = Start();
  for (std::size_t K = 0; K < Got.size(); ++K) {
    Expected.Time += 0.5;
    Expected.Value += NextWalkStep(Expected.Random);
    ASSERT_EQ(Got[K], DPoint(Expected.Time, Expected.Value)) << K;
  }
  EXPECT_EQ(Producer.Walk().Time, Expected.Time);
  EXPECT_EQ(Producer.Walk().Value, Expected.Value);
  EXPECT_EQ(Producer.Walk().Random, Expected.Random);
}

// Nobody drains: the queue fills and every point past it is dropped and
// counted, none lost without a count.
TEST(WalkProducer, AFullQueueDropsAndCounts) {
  TFeedQueue Queue(16);
  TWalkProducer Producer(Queue, 1000000, 1, Start(), false);
  ASSERT_TRUE(WaitFor([&] { return Queue.Dropped() >= 1000; }));
  Producer.Stop();
  EXPECT_EQ(Queue.Queued(), 16u);
  EXPECT_EQ(Queue.Dropped() + 16, Producer.Generated());
  const std::vector<TDPoint> Kept = DrainAll(Queue);
  ASSERT_EQ(Kept.size(), 16u);
  // The oldest are kept: the walk's first points.
  EXPECT_EQ(Kept[0][0], 1.25);
  EXPECT_EQ(Kept[15][0], 16.25);
}

// Times are quarters and values whole numbers, so each point tells which
// way round it was pushed. Once switched, every later point is top to
// bottom, and the switch lands between points, never inside one.
TEST(WalkProducer, OrientationSwitchesBetweenPoints) {
  TFeedQueue Queue(1 << 16);
  std::vector<TDPoint> Got;
  TWalkProducer Producer(Queue, 100000, 0.5, Start(), false);
  const auto Collect = [&](std::size_t Count) {
    return WaitFor([&] {
      const std::vector<TDPoint> More = DrainAll(Queue);
      Got.insert(Got.end(), More.begin(), More.end());
      return Got.size() >= Count;
    });
  };
  ASSERT_TRUE(Collect(500));
  Producer.SetTopToBottom(true);
  const std::size_t Switched = Got.size() + Queue.Queued() + 10000;
  ASSERT_TRUE(Collect(Switched));
  Producer.Stop();
  const auto IsWhole = [](double V) { return V == std::floor(V); };
  bool TopToBottom = false;
  std::size_t Flips = 0;
  for (std::size_t K = 0; K < Got.size(); ++K) {
    const bool ValueFirst = IsWhole(Got[K][0]);
    ASSERT_NE(ValueFirst, IsWhole(Got[K][1])) << K;
    if (ValueFirst != TopToBottom) ++Flips;
    TopToBottom = ValueFirst;
  }
  EXPECT_EQ(Flips, 1u);
  EXPECT_TRUE(TopToBottom);
}

// Stop twice, and a producer left to its destructor: both join (a thread
// still running at the end of the test would be reported by the sanitizers
// or abort in std::thread's destructor).
TEST(WalkProducer, StopAndTheDestructorJoin) {
  TFeedQueue Queue(1024);
  {
    TWalkProducer Producer(Queue, 1000, 1, Start(), false);
    ASSERT_TRUE(WaitFor([&] { return Producer.Generated() > 0; }));
    Producer.Stop();
    const std::uint64_t Generated = Producer.Generated();
    Producer.Stop();
    EXPECT_EQ(Producer.Generated(), Generated);
    EXPECT_FALSE(Producer.Running());
  }
  {
    TWalkProducer Producer(Queue, 10000, 1, Start(), true);
    ASSERT_TRUE(WaitFor([&] { return Producer.Generated() > 0; }));
  }
  EXPECT_GT(Queue.Queued(), 0u);
}

}  // namespace
}  // namespace quorvadel
