// The oscilloscope form's signal generator against a consumer draining its
// queue: the samples arrive in order, one sample period apart, with the
// chosen signal's values; the signal switches between samples; a full queue
// drops and counts; Stop (or the destructor) joins. The signals themselves
// for known instants. This suite runs under ThreadSanitizer.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <span>
#include <thread>
#include <vector>

#include "chart/Scope.hpp"
#include "demo/SignalGenerator.hpp"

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

void DrainInto(TFeedQueue& Queue, std::vector<TDPoint>& Points) {
  Queue.Drain([&Points](std::span<const TDPoint> Run) { Points.insert(Points.end(), Run.begin(), Run.end()); });
}

// Two signals that tell apart which one a sample came from: the sample's
// time, and its negative.
std::vector<TGeneratorChannel> Marked() {
  return {{"time", [](double T) { return T; }}, {"minus time", [](double T) { return -T; }}};
}

TEST(SignalGenerator, TheSignalsAtKnownInstants) {
  const std::vector<TGeneratorChannel> C = GeneratorChannels();
  ASSERT_EQ(C.size(), 2u);
  // The sine: 0.8 at a quarter period of 50 Hz, away from a burst.
  EXPECT_NEAR(C[0].Value(0.1 + 0.005), 0.8, 1e-12);
  EXPECT_NEAR(C[0].Value(0.1 + 0.015), -0.8, 1e-12);
  // During a burst (the first 30 ms of every 1.5 s) 600 Hz rides on it.
  EXPECT_NEAR(C[0].Value(1.5 + 0.005), 0.8 + 0.6 * std::sin(2 * std::numbers::pi * 600 * (1.5 + 0.005)), 1e-9);
  // The square: +0.7 in the first half of each 40 ms, -0.7 in the second,
  // the noise within 0.08.
  for (int K = 0; K < 100; ++K) {
    const double T = 0.04 * K;
    EXPECT_NEAR(C[1].Value(T + 0.01), 0.7, 0.08) << K;
    EXPECT_NEAR(C[1].Value(T + 0.03), -0.7, 0.08) << K;
  }
}

// The consumer drains while the producer runs: sample N at N / Rate with
// the signal's value there, none lost.
TEST(SignalGenerator, PushesTheSamplesInOrderWhileTheConsumerDrains) {
  TFeedQueue Queue(1 << 16);
  std::vector<TDPoint> Got;
  TSignalGenerator Generator(Queue, 100000, Marked());
  EXPECT_TRUE(Generator.Running());
  ASSERT_TRUE(WaitFor([&] {
    DrainInto(Queue, Got);
    return Got.size() >= 3000;
  }));
  Generator.Stop();
  EXPECT_FALSE(Generator.Running());
  DrainInto(Queue, Got);
  ASSERT_EQ(Queue.Dropped(), 0u);
  ASSERT_EQ(Got.size(), Generator.Generated());
  for (std::size_t K = 0; K < Got.size(); ++K) {
    const double T = static_cast<double>(K) / 100000;
    ASSERT_EQ(Got[K], DPoint(T, T)) << K;
  }
}

// Once switched, every later sample is the other signal's; the switch lands
// between samples. An index outside the signals changes nothing.
TEST(SignalGenerator, SignalSwitchesBetweenSamples) {
  TFeedQueue Queue(1 << 16);
  std::vector<TDPoint> Got;
  TSignalGenerator Generator(Queue, 100000, Marked());
  ASSERT_TRUE(WaitFor([&] {
    DrainInto(Queue, Got);
    return Got.size() >= 500;
  }));
  Generator.SetSignal(2);
  Generator.SetSignal(-1);
  EXPECT_EQ(Generator.Signal(), 0);
  Generator.SetSignal(1);
  EXPECT_EQ(Generator.Signal(), 1);
  const std::size_t Switched = Got.size() + Queue.Queued() + 10000;
  ASSERT_TRUE(WaitFor([&] {
    DrainInto(Queue, Got);
    return Got.size() >= Switched;
  }));
  Generator.Stop();
  std::size_t Flips = 0;
  bool Minus = false;
  for (std::size_t K = 1; K < Got.size(); ++K) {
    ASSERT_EQ(std::abs(Got[K][1]), Got[K][0]) << K;
    const bool M = Got[K][1] < 0;
    if (M != Minus) ++Flips;
    Minus = M;
  }
  EXPECT_EQ(Flips, 1u);
  EXPECT_TRUE(Minus);
}

// Nobody drains: the queue keeps the oldest samples and counts the rest.
TEST(SignalGenerator, AFullQueueDropsAndCounts) {
  TFeedQueue Queue(16);
  TSignalGenerator Generator(Queue, 1000000, Marked());
  ASSERT_TRUE(WaitFor([&] { return Queue.Dropped() >= 1000; }));
  Generator.Stop();
  EXPECT_EQ(Queue.Queued(), 16u);
  EXPECT_EQ(Queue.Dropped() + 16, Generator.Generated());
  std::vector<TDPoint> Kept;
  DrainInto(Queue, Kept);
  ASSERT_EQ(Kept.size(), 16u);
  EXPECT_EQ(Kept[15], DPoint(15e-6, 15e-6));
}

// Stop twice, and a generator left to its destructor: both join.
TEST(SignalGenerator, StopAndTheDestructorJoin) {
  TFeedQueue Queue(1024);
  {
    TSignalGenerator Generator(Queue, 1000, Marked());
    ASSERT_TRUE(WaitFor([&] { return Generator.Generated() > 0; }));
    Generator.Stop();
    const std::uint64_t Generated = Generator.Generated();
    Generator.Stop();
    EXPECT_EQ(Generator.Generated(), Generated);
    EXPECT_FALSE(Generator.Running());
  }
  {
    TSignalGenerator Generator(Queue, 10000, GeneratorChannels(), 1);
    EXPECT_EQ(Generator.Signal(), 1);
    ASSERT_TRUE(WaitFor([&] { return Generator.Generated() > 0; }));
  }
}

}  // namespace
}  // namespace quorvadel
