// The feed queues: capacity rounding, full queues dropping the newest,
// runs split where the ring wraps, the drain bound, no allocation on push,
// the set of queues; then producers on their own threads against a
// draining consumer (this suite runs under ThreadSanitizer).
//
// Contents
//   1. Helpers: the counting operator new, the pushed sequences, a recorder
//   2. One thread: capacity, drops, wrap-around, bounds, allocation, the set
//   3. Threads: one producer with retries, without, several producers
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <ostream>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "TestUtil.hpp"
#include "chart/FeedQueue.hpp"
#include "chart/Scope.hpp"
#include "chart/detail/DrainStep.hpp"
#include "platform/Exceptions.hpp"

// ====================================================== helpers

// Allocations made by the calling thread: a push must make none.
namespace {
thread_local std::size_t GAllocations = 0;
}

// Out of line: inlined into a caller, their free would meet the new of the
// same pointer, and the compiler takes that pair for a mismatch.
[[gnu::noinline]] void* operator new(std::size_t Size) {
  ++GAllocations;
  if (void* P = std::malloc(Size == 0 ? 1 : Size)) return P;
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t Size) { return operator new(Size); }
[[gnu::noinline]] void operator delete(void* P) noexcept { std::free(P); }
[[gnu::noinline]] void operator delete(void* P, std::size_t) noexcept { std::free(P); }
[[gnu::noinline]] void operator delete[](void* P) noexcept { std::free(P); }
[[gnu::noinline]] void operator delete[](void* P, std::size_t) noexcept { std::free(P); }

using namespace quorvadel;

namespace {

// Point I of producer Id: x counts, y names the producer and repeats the
// count, so a drained point shows where it came from and that it is whole.
TDPoint Sample(std::size_t Id, std::size_t I) {
  return DPoint(static_cast<double>(I), static_cast<double>(Id) * 1e9 + static_cast<double>(I));
}

std::vector<TDPoint> Sequence(std::size_t Id, std::size_t From, std::size_t Count) {
  std::vector<TDPoint> V;
  for (std::size_t I = From; I < From + Count; ++I) V.push_back(Sample(Id, I));
  return V;
}

// A sink that keeps every point and the size of every run.
struct TRecorder {
  std::vector<TDPoint> Points;
  std::vector<std::size_t> Runs;
  void operator()(std::span<const TDPoint> Run) {
    Runs.push_back(Run.size());
    Points.insert(Points.end(), Run.begin(), Run.end());
  }
};

// ============================================================ one thread

struct TCapacityCase {
  std::size_t Asked, Got;
};

void PrintTo(const TCapacityCase& C, std::ostream* Os) { *Os << C.Asked << " -> " << C.Got; }

class FeedQueueCapacity : public ::testing::TestWithParam<TCapacityCase> {};

TEST_P(FeedQueueCapacity, RoundsUpToAPowerOfTwoAndHoldsExactlyThat) {
  TFeedQueue Q(GetParam().Asked);
  ASSERT_EQ(Q.Capacity(), GetParam().Got);
  const std::vector<TDPoint> In = Sequence(0, 0, Q.Capacity() + 1);
  EXPECT_EQ(Q.Push(In), Q.Capacity());
  EXPECT_EQ(Q.Queued(), Q.Capacity());
  EXPECT_EQ(Q.Dropped(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Table, FeedQueueCapacity,
                         ::testing::Values(TCapacityCase{0, 1}, TCapacityCase{1, 1}, TCapacityCase{2, 2},
                                           TCapacityCase{3, 4}, TCapacityCase{5, 8}, TCapacityCase{1000, 1024},
                                           TCapacityCase{1024, 1024}, TCapacityCase{1025, 2048}));

TEST(FeedQueue, RefusesACapacityAboveTheMaximum) {
  EXPECT_THROW_MSG(TFeedQueue Q(TFeedQueue::MaxCapacity + 1), Exception,
                   "Feed queue capacity 1073741825 is above the maximum of 1073741824 points");
}

// A full queue refuses the newest points, single or in a batch, and counts
// them; what went in comes out unchanged.
TEST(FeedQueue, FullQueueDropsTheNewestAndCountsThem) {
  TFeedQueue Q(4);
  EXPECT_TRUE(Q.Push(Sample(0, 0)));
  EXPECT_EQ(Q.Push(Sequence(0, 1, 2)), 2u);
  EXPECT_EQ(Q.Push(Sequence(0, 3, 3)), 1u);
  EXPECT_FALSE(Q.Push(Sample(0, 6)));
  EXPECT_EQ(Q.Push(std::span<const TDPoint>()), 0u);
  EXPECT_EQ(Q.Dropped(), 3u);
  TRecorder R;
  EXPECT_EQ(Q.Drain(R), 4u);
  EXPECT_EQ(R.Points, Sequence(0, 0, 4));
  EXPECT_TRUE(Q.Push(Sample(0, 7)));
  EXPECT_EQ(Q.Dropped(), 3u);
}

// Ring of 8: Before points pushed and drained move the indices on, then
// Pushed points are queued (as one batch or one by one) and drained with a
// bound: the runs split where the ring wraps.
struct TWrapCase {
  std::size_t Before, Pushed, Bound;
  bool Batch;
  std::vector<std::size_t> Runs;
};

void PrintTo(const TWrapCase& C, std::ostream* Os) {
  *Os << "before " << C.Before << ", pushed " << C.Pushed << (C.Batch ? " as a batch" : " one by one");
}

class FeedQueueWrap : public ::testing::TestWithParam<TWrapCase> {};

TEST_P(FeedQueueWrap, RunsSplitWhereTheRingWraps) {
  const TWrapCase& C = GetParam();
  TFeedQueue Q(8);
  ASSERT_EQ(Q.Push(Sequence(0, 0, C.Before)), C.Before);
  ASSERT_EQ(Q.Drain([](std::span<const TDPoint>) {}), C.Before);
  const std::vector<TDPoint> In = Sequence(0, C.Before, C.Pushed);
  if (C.Batch) {
    ASSERT_EQ(Q.Push(In), C.Pushed);
  } else {
    for (const TDPoint& P : In) ASSERT_TRUE(Q.Push(P));
  }
  TRecorder R;
  const std::size_t Taken = std::min(C.Pushed, C.Bound);
  EXPECT_EQ(Q.Drain(R, C.Bound), Taken);
  EXPECT_EQ(R.Runs, C.Runs);
  EXPECT_EQ(R.Points, Sequence(0, C.Before, Taken));
  EXPECT_EQ(Q.Queued(), C.Pushed - Taken);
  TRecorder Rest;
  EXPECT_EQ(Q.Drain(Rest), C.Pushed - Taken);
  EXPECT_EQ(Rest.Points, Sequence(0, C.Before + Taken, C.Pushed - Taken));
  EXPECT_EQ(Q.Dropped(), 0u);
}

const std::size_t kAll = static_cast<std::size_t>(-1);

INSTANTIATE_TEST_SUITE_P(
    Table, FeedQueueWrap,
    ::testing::Values(TWrapCase{0, 8, kAll, true, {8}},        // fills the ring, no wrap
                      TWrapCase{0, 0, kAll, true, {}},         // nothing queued, no run
                      TWrapCase{6, 5, kAll, true, {2, 3}},     // batch copy split in two
                      TWrapCase{6, 5, kAll, false, {2, 3}},    // single pushes across the end
                      TWrapCase{6, 8, kAll, true, {2, 6}},     // full ring across the end
                      TWrapCase{8, 8, kAll, true, {8}},        // back at slot 0
                      TWrapCase{6, 5, 1, true, {1}},           // bound inside the first run
                      TWrapCase{6, 5, 2, true, {2}},           // bound at the end of the ring
                      TWrapCase{6, 5, 4, true, {2, 2}},        // bound inside the second run
                      TWrapCase{6, 5, 0, true, {}},            // a zero bound takes nothing
                      TWrapCase{7, 1, kAll, false, {1}}));     // last slot alone

// A sink that throws leaves its run queued; runs it took are gone.
TEST(FeedQueue, ThrowingSinkLeavesItsRunQueued) {
  TFeedQueue Q(8);
  Q.Push(Sequence(0, 0, 6));
  Q.Drain([](std::span<const TDPoint>) {});
  Q.Push(Sequence(0, 6, 5));
  std::size_t Calls = 0;
  EXPECT_THROW(Q.Drain([&Calls](std::span<const TDPoint>) {
    if (++Calls == 2) throw Exception("sink full");
  }),
               Exception);
  TRecorder R;
  EXPECT_EQ(Q.Drain(R), 3u);
  EXPECT_EQ(R.Points, Sequence(0, 8, 3));
}

// The buffer is the constructor's: pushes, drops and drains allocate
// nothing and the capacity stays.
TEST(FeedQueue, PushAllocatesNothing) {
  TFeedQueue Q(64);
  const std::vector<TDPoint> Batch = Sequence(0, 0, 48);
  std::vector<TDPoint> Sink(Q.Capacity());
  const std::size_t Before = GAllocations;
  std::size_t Accepted = 0;
  for (int Round = 0; Round < 20; ++Round) {
    for (std::size_t I = 0; I < 40; ++I) Accepted += Q.Push(Sample(0, I)) ? 1 : 0;
    Accepted += Q.Push(Batch);
    Q.Drain([&Sink](std::span<const TDPoint> Run) { std::copy(Run.begin(), Run.end(), Sink.begin()); }, 50);
  }
  EXPECT_EQ(GAllocations - Before, 0u);
  // The counter does see this thread's allocations.
  int* volatile Probe = new int(1);
  delete Probe;
  EXPECT_EQ(GAllocations - Before, 1u);
  EXPECT_EQ(Q.Capacity(), 64u);
  EXPECT_EQ(Accepted + Q.Dropped(), 20u * (40 + 48));
  EXPECT_GT(Q.Dropped(), 0u);
}

TEST(FeedQueues, AddRemoveAndLifetimes) {
  TFeedQueues Set;
  auto A = std::make_unique<TFeedQueue>(4);
  TFeedQueue B(4);
  EXPECT_TRUE(Set.Add(*A));
  EXPECT_FALSE(Set.Add(*A));
  EXPECT_TRUE(Set.Add(B));
  EXPECT_EQ(Set.Count(), 2u);
  {
    TFeedQueues Other;
    EXPECT_THROW_MSG(Other.Add(B), Exception,
                     "Feed queue is already in another set: remove it there first, a queue has one consumer");
  }
  A->Push(Sequence(0, 0, 6));
  B.Push(Sample(1, 0));
  EXPECT_EQ(Set.Dropped(), 2u);
  A.reset();  // a freed queue leaves its set
  EXPECT_EQ(Set.Count(), 1u);
  EXPECT_EQ(Set.Dropped(), 0u);
  EXPECT_TRUE(Set.Remove(B));
  EXPECT_FALSE(Set.Remove(B));
  EXPECT_EQ(B.Queued(), 1u);  // removing keeps the points queued
  {
    TFeedQueues Short;
    Short.Add(B);
  }  // a freed set leaves its queues free to join another
  EXPECT_TRUE(Set.Add(B));
  TRecorder R;
  EXPECT_EQ(Set.Drain(R), 1u);
  EXPECT_EQ(R.Points, Sequence(1, 0, 1));
}

// With a bound, each drain starts one queue further on: two backlogged
// queues share the frames instead of the first taking them all.
TEST(FeedQueues, BoundedDrainsTakeTheQueuesInTurn) {
  TFeedQueue A(16), B(16);
  TFeedQueues Set;
  Set.Add(A);
  Set.Add(B);
  A.Push(Sequence(0, 0, 10));
  B.Push(Sequence(1, 0, 10));
  const std::vector<std::vector<TDPoint>> Expected = {Sequence(0, 0, 6), Sequence(1, 0, 6),
                                                      [] {
                                                        auto V = Sequence(0, 6, 4);
                                                        auto W = Sequence(1, 6, 2);
                                                        V.insert(V.end(), W.begin(), W.end());
                                                        return V;
                                                      }(),
                                                      Sequence(1, 8, 2)};
  for (const std::vector<TDPoint>& E : Expected) {
    TRecorder R;
    EXPECT_EQ(Set.Drain(R, 6), E.size());
    EXPECT_EQ(R.Points, E);
  }
  EXPECT_EQ(Set.Drain([](std::span<const TDPoint>) {}), 0u);
}

TEST(FeedQueues, DrainIntoFeedsThePanel) {
  TOffscreenScope Scope;
  TIndicator& I = Scope.Indicator();
  I.SetStoreData(true);
  TFeedQueue A(8), B(8);
  TFeedQueues Set;
  Set.Add(A);
  Set.Add(B);
  A.Push(Sequence(0, 0, 3));
  B.Push(Sequence(1, 3, 2));
  EXPECT_EQ(Set.DrainInto(I), 5u);
  ASSERT_EQ(I.Data().Count(), 5);
  std::vector<TDPoint> Fed;
  for (std::int32_t K = 0; K < I.Data().Count(); ++K) Fed.push_back(DPoint(I.Data().GetVertex(K)[0], I.Data().GetVertex(K)[1]));
  std::vector<TDPoint> Expected = Sequence(0, 0, 3);
  const std::vector<TDPoint> FromB = Sequence(1, 3, 2);
  Expected.insert(Expected.end(), FromB.begin(), FromB.end());
  EXPECT_EQ(Fed, Expected);
}

// A budgeted drain sizes its next step by the cost per point so far: the
// points that fit in what is left, within the step's bounds.
TEST(FeedQueues, BudgetedDrainStepsFitWhatIsLeft) {
  using std::chrono::nanoseconds;
  using namespace quorvadel::detail;
  struct TCase {
    std::size_t Drained;
    std::int64_t Spent, Budget;
    std::size_t Step;
  };
  for (const TCase& C : {TCase{1024, 1'024'000, 6'000'000, 4976},  // 1 us a point: 4976 fit
                         TCase{1024, 1'024'000, 3'000'000, 1976}, TCase{1024, 10'240, 10'000'000, MostDrainStep},
                         TCase{8192, 9'990'000, 10'000'000, LeastDrainStep}, TCase{0, 0, 10'000'000, MostDrainStep},
                         TCase{10, 5'000, 5'001, LeastDrainStep}}) {
    EXPECT_EQ(NextDrainStep(C.Drained, nanoseconds(C.Spent), nanoseconds(C.Budget)), C.Step)
        << C.Drained << " points in " << C.Spent << " ns of " << C.Budget;
  }
  // A step that would drop the oldest stored points waits for the next
  // drain once half the budget is gone.
  struct TDropCase {
    std::size_t Step;
    std::int64_t Room, Spent, Budget;
    bool Leave;
  };
  for (const TDropCase& C : {TDropCase{8192, 100, 6'000'000, 10'000'000, true},
                             TDropCase{8192, 100, 4'000'000, 10'000'000, false},
                             TDropCase{8192, 8192, 9'000'000, 10'000'000, false},
                             TDropCase{8192, 8191, 5'000'000, 10'000'000, true},
                             TDropCase{64, std::numeric_limits<std::int64_t>::max(), 9'000'000, 10'000'000, false}}) {
    EXPECT_EQ(LeaveDropForNextDrain(C.Step, C.Room, nanoseconds(C.Spent), nanoseconds(C.Budget)), C.Leave)
        << C.Step << " points, " << C.Room << " before the drop, " << C.Spent << " ns of " << C.Budget;
  }
  // A drain with a budget still takes everything queued when it is quick.
  TOffscreenScope Scope;
  TIndicator& I = Scope.Indicator();
  I.SetStoreData(true);
  TFeedQueue Q(1 << 15);
  TFeedQueues Set;
  Set.Add(Q);
  Q.Push(Sequence(0, 0, 20000));
  EXPECT_EQ(Set.DrainInto(I, std::chrono::seconds(60)), 20000u);
  EXPECT_EQ(I.Data().Count(), 20000);
}

// =============================================================== threads

// Producers on their own threads, each pushing Points into its own queue
// in batches of Batch (1: single pushes), retrying what did not fit or
// not; the consumer drains the set concurrently, Bound points at a time.
struct TStressCase {
  const char* Name;
  std::size_t Producers, Capacity, Points, Batch, Bound;
  bool Retry;
};

void PrintTo(const TStressCase& C, std::ostream* Os) { *Os << C.Name; }

class FeedQueueStress : public ::testing::TestWithParam<TStressCase> {};

TEST_P(FeedQueueStress, EveryPointArrivesOnceInOrderOrIsCountedDropped) {
  const TStressCase& C = GetParam();
  std::vector<std::unique_ptr<TFeedQueue>> Queues;
  TFeedQueues Set;
  for (std::size_t Id = 0; Id < C.Producers; ++Id) {
    Queues.push_back(std::make_unique<TFeedQueue>(C.Capacity));
    Set.Add(*Queues.back());
  }
  // Per producer, the points its refused pushes left out.
  std::vector<std::uint64_t> Left(C.Producers, 0);
  std::atomic<std::size_t> Running{C.Producers};
  std::vector<std::thread> Threads;
  for (std::size_t Id = 0; Id < C.Producers; ++Id) {
    Threads.emplace_back([&, Id] {
      TFeedQueue& Q = *Queues[Id];
      const std::vector<TDPoint> All = Sequence(Id, 0, C.Points);
      std::size_t Next = 0;
      while (Next < C.Points) {
        const std::size_t Want = std::min(C.Batch, C.Points - Next);
        const std::size_t In = C.Batch == 1 ? (Q.Push(All[Next]) ? 1 : 0)
                                            : Q.Push(std::span<const TDPoint>(All).subspan(Next, Want));
        Left[Id] += Want - In;
        // A refused push lets the consumer catch up, so that the test
        // sees full and emptied queues alternate, not one long overflow.
        if (In < Want) std::this_thread::yield();
        Next += C.Retry ? In : Want;
      }
      Running.fetch_sub(1, std::memory_order_release);
    });
  }

  // Per producer, the counts of the points drained in order.
  std::vector<std::vector<std::size_t>> Got(C.Producers);
  std::size_t Wrong = 0;
  auto Sink = [&](std::span<const TDPoint> Run) {
    for (const TDPoint& P : Run) {
      const auto I = static_cast<std::size_t>(P[0]);
      const auto Id = static_cast<std::size_t>((P[1] - P[0]) / 1e9);
      if (Id >= C.Producers || !(P == Sample(Id, I))) {
        ++Wrong;
        continue;
      }
      Got[Id].push_back(I);
    }
  };
  while (Running.load(std::memory_order_acquire) > 0)
    if (Set.Drain(Sink, C.Bound) == 0) std::this_thread::yield();
  for (std::thread& T : Threads) T.join();
  while (Set.Drain(Sink, C.Bound) > 0) {
  }

  EXPECT_EQ(Wrong, 0u);
  std::uint64_t DroppedSum = 0;
  EXPECT_EQ(Set.Dropped(), [&] {
    std::uint64_t Sum = 0;
    for (std::uint64_t L : Left) Sum += L;
    return Sum;
  }());
  for (std::size_t Id = 0; Id < C.Producers; ++Id) {
    SCOPED_TRACE(Id);
    const std::vector<std::size_t>& G = Got[Id];
    const std::uint64_t Dropped = Queues[Id]->Dropped();
    DroppedSum += Dropped;
    // A drop is counted for each point a refused push left out, no more.
    EXPECT_EQ(Dropped, Left[Id]);
    if (C.Retry) {
      // Nothing lost or doubled: exactly the pushed sequence.
      std::vector<std::size_t> All(C.Points);
      for (std::size_t I = 0; I < C.Points; ++I) All[I] = I;
      EXPECT_EQ(G, All);
    } else {
      EXPECT_EQ(G.size() + Dropped, C.Points);
      for (std::size_t K = 1; K < G.size(); ++K)
        if (G[K] <= G[K - 1]) {
          ADD_FAILURE() << "out of order at " << K << ": " << G[K - 1] << " then " << G[K];
          break;
        }
    }
  }
  EXPECT_EQ(Set.Dropped(), DroppedSum);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FeedQueueStress,
    ::testing::Values(
        TStressCase{"OneProducerRetrySingle", 1, 64, 200'000, 1, kAll, true},
        TStressCase{"OneProducerRetryBatches", 1, 64, 200'000, 7, 5, true},
        TStressCase{"OneProducerTinyRing", 1, 1, 20'000, 1, kAll, true},
        TStressCase{"OneProducerDropsSingle", 1, 16, 200'000, 1, 3, false},
        TStressCase{"OneProducerDropsBatches", 1, 16, 200'000, 5, 3, false},
        TStressCase{"FourProducersRetry", 4, 32, 50'000, 3, 10, true},
        TStressCase{"FourProducersDrop", 4, 8, 50'000, 1, 2, false}),
    [](const ::testing::TestParamInfo<TStressCase>& Info) { return std::string(Info.param.Name); });

}  // namespace

// ======================================================= channel queues

// One producer thread per channel, each with its own queue added for its
// channel; the consumer drains the set into the panel while they push.
// Every channel's store holds exactly its producer's points, in order.
TEST(FeedQueueChannels, EachQueueFeedsItsChannelFromItsThread) {
  constexpr std::size_t Channels = 3, Points = 20000;
  TOffscreenScope Scope;
  TIndicator& I = Scope.Indicator();
  I.SetStoreData(true);
  I.FSetSlide(true);
  I.FSetChannelCount(static_cast<std::int32_t>(Channels));
  std::vector<std::unique_ptr<TFeedQueue>> Queues;
  TFeedQueues Set;
  for (std::size_t K = 0; K < Channels; ++K) {
    Queues.push_back(std::make_unique<TFeedQueue>(1024));
    Set.Add(*Queues.back(), static_cast<std::int32_t>(K));
  }
  std::atomic<std::size_t> Running{Channels};
  std::vector<std::thread> Threads;
  for (std::size_t K = 0; K < Channels; ++K) {
    Threads.emplace_back([&, K] {
      const std::vector<TDPoint> All = Sequence(K, 0, Points);
      std::size_t Next = 0;
      while (Next < Points) {
        const std::size_t In = Queues[K]->Push(std::span<const TDPoint>(All).subspan(Next, std::min<std::size_t>(64, Points - Next)));
        if (In == 0) std::this_thread::yield();
        Next += In;
      }
      Running.fetch_sub(1, std::memory_order_release);
    });
  }
  while (Running.load(std::memory_order_acquire) > 0)
    if (Set.DrainInto(I, 500) == 0) std::this_thread::yield();
  for (std::thread& T : Threads) T.join();
  while (Set.DrainInto(I) > 0) {
  }
  for (std::size_t K = 0; K < Channels; ++K) {
    const TPline& D = I.ChannelData(static_cast<std::int32_t>(K));
    ASSERT_EQ(D.Count(), static_cast<std::int32_t>(Points));
    const std::vector<TDPoint> All = Sequence(K, 0, Points);
    for (std::int32_t J = 0; J < D.Count(); ++J)
      ASSERT_TRUE(DPoint(D.GetReference(J)[0], D.GetReference(J)[1]) == All[static_cast<std::size_t>(J)]) << K << " " << J;
  }
}

TEST(FeedQueueChannels, ANegativeChannelIsRefusedAndAMissingOneDropsItsPointsWithoutStoppingTheOthers) {
  TOffscreenScope Scope;
  TIndicator& I = Scope.Indicator();
  I.SetStoreData(true);
  TFeedQueue Q(8);
  TFeedQueue Live(8);
  TFeedQueues Set;
  EXPECT_THROW_MSG(Set.Add(Q, -1), Exception, "Feed queue channel -1 is negative");
  EXPECT_EQ(Set.Count(), 0u);
  I.FSetChannelCount(3);
  Set.Add(Q, 2);
  Set.Add(Live, 0);
  Q.Push(DPoint(1, 1));
  EXPECT_EQ(Set.DrainInto(I), 1u);
  EXPECT_EQ(I.ChannelData(2).Count(), 1);
  // The host lowers the channel count while the producer still feeds 2.
  I.FSetChannelCount(2);
  Q.Push(DPoint(2, 2));
  Q.Push(DPoint(3, 3));
  Live.Push(DPoint(2, 5));
  EXPECT_NO_THROW(EXPECT_EQ(Set.DrainInto(I), 3u));
  EXPECT_EQ(Q.Queued(), 0u);
  EXPECT_EQ(Q.Dropped(), 2u);
  EXPECT_EQ(Set.Dropped(), 2u);
  EXPECT_EQ(Live.Dropped(), 0u);
  ASSERT_EQ(I.Data().Count(), 1);
  EXPECT_EQ(I.Data().GetVertex(0)[1], 5.0);
  // A channel that comes back takes the points pushed from then on.
  I.FSetChannelCount(3);
  Q.Push(DPoint(4, 4));
  EXPECT_EQ(Set.DrainInto(I), 1u);
  EXPECT_EQ(Q.Dropped(), 2u);
}

// ====================================================== triggered sweeps

// Two producer threads at different batch sizes, one queue per channel, the
// consumer draining a frame at a time into a triggered display. Channel 1
// follows channel 0 (its batches never pass what channel 0 has pushed) and
// reaches, by each frame, where channel 0 was at the end of the frame before:
// its points come up to a frame late, and every sweep shown still holds both
// channels up to its right edge. Then channel 1 stops, and the sweeps go on
// without it.
TEST(FeedQueueChannels, TriggeredSweepsWaitForEveryChannel) {
  constexpr std::size_t Points0 = 60000, Points1 = 30000;
  constexpr double Step = 0.001;
  auto Wave = [](std::size_t K, double Delay) {
    const double T = static_cast<double>(K) * Step;
    return DPoint(T, std::sin(2 * 3.141592653589793 * (T - Delay) / 0.05));
  };
  TOffscreenScope Scope;
  Scope.SetBounds(240, 120);
  TIndicator& I = Scope.Indicator();
  I.FSetChannelCount(2);
  I.SetWorldWidth(DPoint(0, 0.2));
  I.FSetTriggerLevel(0);
  I.FSetTriggerHysteresis(0.1);
  I.FSetTriggerMode(tmAuto);
  I.FSetTriggerOn(true);
  const double Channel1End = static_cast<double>(Points1 - 1) * Step;
  std::size_t Shown = 0, ShownAfterStop = 0, Short = 0;
  I.OnSweepShown = [&](TPersistent*) {
    const double Right = I.ShownSweep()->Right;
    const TPline& D = I.ChannelData(1);
    const double Reached = D.Count() > 0 ? D.GetReference(D.Count() - 1)[0] : -1;
    if (Right <= Channel1End) {
      ++Shown;
      if (Reached < Right) ++Short;
    } else {
      ++ShownAfterStop;
    }
  };
  TFeedQueue Q0(1 << 14), Q1(1 << 14);
  TFeedQueues Set;
  Set.Add(Q0, 0);
  Set.Add(Q1, 1);
  std::atomic<std::size_t> Pushed[2] = {0, 0};
  std::atomic<bool> Done0{false};
  // Channel 0 pushes at most PerFrame points a frame: some 30 frames while
  // both channels run.
  constexpr std::size_t PerFrame = 1000;
  std::atomic<std::size_t> Frames{0};
  auto Produce = [&](std::size_t Channel, TFeedQueue& Q, std::size_t Count, std::size_t Batch, double Delay) {
    std::vector<TDPoint> Run;
    std::size_t Next = 0;
    while (Next < Count) {
      std::size_t N = std::min(Batch, Count - Next);
      if (Channel == 0) {
        const std::size_t Allowed = (Frames.load(std::memory_order_acquire) + 1) * PerFrame;
        if (Allowed <= Next) {
          std::this_thread::yield();
          continue;
        }
        N = std::min(N, Allowed - Next);
      } else if (!Done0.load(std::memory_order_acquire)) {
        const std::size_t Leader = Pushed[0].load(std::memory_order_acquire);
        if (Leader <= Next) {
          std::this_thread::yield();
          continue;
        }
        N = std::min(N, Leader - Next);
      }
      Run.clear();
      for (std::size_t K = Next; K < Next + N; ++K) Run.push_back(Wave(K, Delay));
      // A full queue takes what fits; the rest is pushed again.
      std::size_t In = 0;
      while (In < N) {
        const std::size_t Now = Q.Push(std::span<const TDPoint>(Run).subspan(In));
        if (Now == 0) std::this_thread::yield();
        In += Now;
      }
      Next += N;
      Pushed[Channel].store(Next, std::memory_order_release);
    }
    if (Channel == 0) Done0.store(true, std::memory_order_release);
  };
  std::thread Channel0(Produce, 0, std::ref(Q0), Points0, 16, 0.0);
  std::thread Channel1(Produce, 1, std::ref(Q1), Points1, 700, 0.003);
  // Each frame drains channel 0's share of it, and channel 1 as far as
  // channel 0 had come the frame before, or more.
  for (std::size_t Frame = 0; Frame * PerFrame < Points0; ++Frame) {
    const std::size_t Share = std::min((Frame + 1) * PerFrame, Points0);
    const std::size_t Before = std::min(Frame * PerFrame, Points1);
    while (Pushed[0].load(std::memory_order_acquire) < Share || Pushed[1].load(std::memory_order_acquire) < Before)
      std::this_thread::yield();
    Set.DrainInto(I);
    Frames.store(Frame + 1, std::memory_order_release);
  }
  Channel0.join();
  Channel1.join();
  for (int K = 0; K < 4; ++K) Set.DrainInto(I);
  EXPECT_GT(Shown, 10u);
  EXPECT_EQ(Short, 0u) << "of " << Shown << " sweeps shown";
  EXPECT_GT(ShownAfterStop, 10u);
}
