// TPline ordering and clipping: Sort, Find, the four comparators,
// RemoveData, Clip, ClipByRange, SwapAxis, SwapAxis3.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "TestUtil.hpp"
#include "platform/Exceptions.hpp"
#include "polyline/PlineTestUtil.hpp"
#include "polyline/_Plines.hpp"

namespace {

using quorvadel::By1Axis;
using quorvadel::ByCoord;
using quorvadel::ByDataFirst;
using quorvadel::ByNAxis;
using quorvadel::Exception;
using quorvadel::TPline;
using quorvadel::TVertexCompare;
using namespace quorvadel::testing;

// Compares unequal to every value, itself included, and has no integer value; used below as an
// axis number, as a coordinate and as a value to remove.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The caller owns the result and must put it in a smart pointer at once, as the tests below do
// with std::unique_ptr.
TPline* Make(std::int32_t Dim, const TRows& R) {
  auto* P = new TPline(Dim);
  AddRows(*P, R);
  return P;
}

// Axis counts from 1, as in TPline, so axis 2 reads index 1 of each row. The result is a copy and
// still holds the old values after P is sorted or clipped.
std::vector<double> Column(const TPline& P, std::int32_t Axis) {
  std::vector<double> Out;
  for (const auto& R : Rows(P)) Out.push_back(R[std::size_t(Axis - 1)]);
  return Out;
}

// ------------------------------------------------------------ comparators

struct TCompareCase {
  const char* Name;
  TVertexCompare Compare;
  // Params holds axis numbers for By1Axis and ByNAxis, but one axis followed by a value for
  // ByDataFirst and ByCoord.
  std::vector<double> V1, V2, Params;
  // Compared exactly, not just by sign, so the four comparators must return -1, 0 or 1.
  int Expected;
};

// An axis given as a fraction is rounded, with halves going to the even number: 1.5 and 2.5 both
// pick axis 2, where 5 against 1 gives 1, while 1.49 picks axis 1, where 0 against 9 gives -1. For
// ByCoord with the value 4, the coordinates 3 and 0 lie 1 and 4 away, and the nearer one counts as
// greater.
TEST(Comparators, Table) {
  const TCompareCase Cases[] = {
      {"By1Axis less", By1Axis, {1, 9}, {2, 0}, {1}, -1},
      {"By1Axis greater", By1Axis, {3, 0}, {2, 9}, {1}, 1},
      {"By1Axis equal", By1Axis, {2, 0}, {2, 9}, {1}, 0},
      {"By1Axis axis 2", By1Axis, {2, 0}, {2, 9}, {2}, -1},
      {"By1Axis 1.5 rounds to 2", By1Axis, {0, 5}, {9, 1}, {1.5}, 1},
      {"By1Axis 2.5 rounds to 2", By1Axis, {0, 5}, {9, 1}, {2.5}, 1},
      {"By1Axis 1.49 rounds to 1", By1Axis, {0, 5}, {9, 1}, {1.49}, -1},
      {"By1Axis extra params ignored", By1Axis, {0, 5}, {9, 1}, {1, 77}, -1},
      {"ByNAxis first axis decides", ByNAxis, {1, 5}, {2, 0}, {2, 1}, 1},
      {"ByNAxis tie goes on", ByNAxis, {1, 5}, {2, 5}, {2, 1}, -1},
      {"ByNAxis all equal", ByNAxis, {1, 5}, {1, 5}, {2, 1}, 0},
      {"ByNAxis no params", ByNAxis, {1, 5}, {7, 8}, {}, 0},
      {"ByDataFirst V1 has it", ByDataFirst, {1, 0}, {2, 3}, {2, 0}, -1},
      {"ByDataFirst V2 has it", ByDataFirst, {1, 3}, {2, 0}, {2, 0}, 1},
      {"ByDataFirst both", ByDataFirst, {1, 0}, {2, 0}, {2, 0}, 0},
      {"ByDataFirst neither", ByDataFirst, {1, 4}, {2, 3}, {2, 0}, 0},
      {"ByCoord nearer is greater", ByCoord, {3, 0}, {0, 0}, {1, 4}, 1},
      {"ByCoord farther is less", ByCoord, {10, 0}, {5, 0}, {1, 4}, -1},
      {"ByCoord equally near", ByCoord, {3, 0}, {5, 0}, {1, 4}, 0},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(C.Compare(C.V1.data(), C.V2.data(), C.Params), C.Expected) << C.Name;
  }
}

// A comparator gets bare pointers and so can't know the dimension. It can refuse only a short
// Params or an axis that rounds below 1, as 0.5 does by rounding to 0. The upper limit is left to
// Sort and Find.
TEST(Comparators, RefuseWhatTheyCanTellIsWrong) {
  // Passed as both vertices, so axis 1 ties and ByNAxis with {1, 0} has to go on to the bad second
  // axis.
  const double V[] = {1, 2};
  struct TCase {
    TVertexCompare Compare;
    std::vector<double> Params;
    const char* Message;
  };
  const TCase Cases[] = {
      {By1Axis, {}, "TPline.By1Axis: Params too short"},
      {By1Axis, {0}, "TPline.By1Axis: Axis below 1"},
      {By1Axis, {0.5}, "TPline.By1Axis: Axis below 1"},
      {By1Axis, {-3}, "TPline.By1Axis: Axis below 1"},
      {By1Axis, {kNaN}, "TPline.By1Axis: Axis below 1"},
      {ByNAxis, {1, 0}, "TPline.ByNAxis: Axis below 1"},
      {ByDataFirst, {1}, "TPline.ByDataFirst: Params too short"},
      {ByDataFirst, {-1, 0}, "TPline.ByDataFirst: Axis below 1"},
      {ByCoord, {1}, "TPline.ByCoord: Params too short"},
      {ByCoord, {0, 5}, "TPline.ByCoord: Axis below 1"},
  };
  for (const auto& C : Cases) EXPECT_THROW_MSG(C.Compare(V, V, C.Params), Exception, C.Message);
}

// ------------------------------------------------------------------- Sort

TEST(Sort, By1AxisAscendingThenDescending) {
  TPline P(2);
  AddRows(P, {{3, 0}, {1, 1}, {2, 2}});
  P.Sort(By1Axis, {1});
  EXPECT_EQ(Column(P, 1), (std::vector<double>{1, 2, 3}));
  // Applies to the next Sort or Find only: the call reverses its order and then clears the flag,
  // so it must be set again before each descending call.
  P.Descending = true;
  P.Sort(By1Axis, {1});
  EXPECT_EQ(Column(P, 1), (std::vector<double>{3, 2, 1}));
  EXPECT_FALSE(P.Descending);
}

// With no vertices the flag isn't used up: both calls leave Descending set, and Find answers -1.
TEST(Sort, EmptyPolylineKeepsDescending) {
  TPline P(2);
  P.Descending = true;
  P.Sort(By1Axis, {1});
  EXPECT_TRUE(P.Descending);
  EXPECT_EQ(P.Find(By1Axis, {1}), -1);
  EXPECT_TRUE(P.Descending);
}

TEST(Sort, ByNAxisIsLexicographic) {
  TPline P(2);
  AddRows(P, {{2, 1}, {1, 2}, {0, 1}, {3, 0}});
  // Axis 2 is the main key and axis 1 breaks ties, so {0, 1} comes before {2, 1}.
  P.Sort(ByNAxis, {2, 1});
  EXPECT_EQ(Rows(P), (TRows{{3, 0}, {0, 1}, {2, 1}, {1, 2}}));
}

TEST(Sort, ByDataFirstBringsTheValueToTheFront) {
  TPline P(2);
  AddRows(P, {{0, 5}, {1, 0}, {2, 7}, {3, 0}, {4, 0}, {5, 1}});
  P.Sort(ByDataFirst, {2, 0.0});
  const auto Y = Column(P, 2);
  // Checks only that the three zeros come first. The sort isn't stable, so the order within each
  // group is no part of this test.
  EXPECT_TRUE(std::all_of(Y.begin(), Y.begin() + 3, [](double V) { return V == 0; }));
  EXPECT_TRUE(std::none_of(Y.begin() + 3, Y.end(), [](double V) { return V == 0; }));
}

TEST(Sort, ByCoordOrdersFarthestToNearest) {
  TPline P(1);
  AddRows(P, {{0}, {3}, {10}, {4.5}});
  // The distances from 4 are 4, 1, 6 and 0.5. The nearest counts as greatest, so ascending order
  // starts at 10 and ends at 4.5.
  P.Sort(ByCoord, {1, 4});
  EXPECT_EQ(Column(P, 1), (std::vector<double>{10, 0, 3, 4.5}));
}

// Reordering vertices changes no minimum or maximum, so Sort may keep computed bounds, unlike
// SwapAxis, which must drop them.
TEST(Sort, LeavesTheBoundsValid) {
  TPline P(2);
  AddRows(P, {{3, 0}, {1, 1}});
  P.CalcBounds();
  P.Sort(By1Axis, {1});
  EXPECT_TRUE(P.BoundsValid());
}

// The partition sort as plainly recursive code on a vector of rows: Sort
// must give exactly this order, ties included.
void ReferenceQuickSort(TRows& A, std::int32_t L, std::int32_t R,
                        const std::function<int(const double*, const double*)>& Cmp) {
  // Declared outside the loop because the closing condition reads it. The range must hold at least
  // one row, since the pivot is read before any check.
  std::int32_t I;
  do {
    I = L;
    std::int32_t J = R;
    // A copy, not a reference: the swaps below can move the middle row while the scans still
    // compare against it. The index rounds down, so the range 0 to 3 takes row 1.
    const std::vector<double> Pivot = A[std::size_t((L + R) / 2)];
    do {
      while (Cmp(A[std::size_t(I)].data(), Pivot.data()) < 0) ++I;
      while (Cmp(A[std::size_t(J)].data(), Pivot.data()) > 0) --J;
      if (I <= J) {
        std::swap(A[std::size_t(I)], A[std::size_t(J)]);
        ++I;
        --J;
      }
    } while (I <= J);
    // Only the left part recurses; the right part is handled by the next turn of the outer loop,
    // with L moved up to I.
    if (L < J) ReferenceQuickSort(A, L, J, Cmp);
    L = I;
  } while (I < R);
}

// By1Axis behind another address: Sort takes its general path.
int By1AxisElsewhere(const double* V1, const double* V2, std::span<const double> Params) {
  return By1Axis(V1, V2, Params);
}
// Gives the same answers as ByNAxis through another function pointer, so both routes through Sort
// must end in the same order.
int ByNAxisElsewhere(const double* V1, const double* V2, std::span<const double> Params) {
  return ByNAxis(V1, V2, Params);
}

struct TOrderCase {
  const char* Name;
  TVertexCompare Compare;
  std::vector<double> Params;
  // The reference gets this as a factor of -1 on the comparison, while TPline gets it through its
  // own flag.
  bool Descending;
};

class SortMatchesReference : public ::testing::TestWithParam<TOrderCase> {};

// The first two axes hold only the values 0 to 9, so ties are plentiful in 1197 to 4188 vertices.
// The third axis holds the insertion number, so two tied vertices in the wrong order show up as a
// difference.
TEST_P(SortMatchesReference, SeededDataWithManyTies) {
  const TOrderCase& C = GetParam();
  for (const std::uint32_t Seed : {1u, 2u, 3u, 4u}) {
    std::mt19937 Rng(Seed);
    std::uniform_int_distribution<int> Small(0, 9);
    TPline P(3);
    const int N = 200 + int(Seed) * 997;
    for (int I = 0; I < N; ++I) P.AddVertex({double(Small(Rng)), double(Small(Rng)), double(I)});
    // Must be taken before Sort, so that both sorts start from the same order; the order of ties
    // depends on it.
    TRows Expected = Rows(P);
    const int Sign = C.Descending ? -1 : 1;
    ReferenceQuickSort(Expected, 0, N - 1, [&](const double* A, const double* B) {
      return C.Compare(A, B, C.Params) * Sign;
    });
    // Set anew for each seed, because the Sort before it cleared the flag.
    P.Descending = C.Descending;
    P.Sort(C.Compare, std::span<const double>(C.Params));
    EXPECT_EQ(Rows(P), Expected) << C.Name << " seed " << Seed;
    EXPECT_FALSE(P.Descending);
  }
}

// ByCoord uses 4.5 so that the values pair up at equal distance, such as 4 with 5 and 0 with 9,
// which gives ties between different coordinates.
INSTANTIATE_TEST_SUITE_P(
    Comparators, SortMatchesReference,
    ::testing::Values(TOrderCase{"By1Axis", By1Axis, {1}, false},
                      TOrderCase{"By1Axis descending", By1Axis, {2}, true},
                      TOrderCase{"By1Axis general path", By1AxisElsewhere, {1}, false},
                      TOrderCase{"ByNAxis", ByNAxis, {2, 1}, false},
                      TOrderCase{"ByNAxis general path", ByNAxisElsewhere, {2, 1}, true},
                      TOrderCase{"ByDataFirst", ByDataFirst, {1, 3}, false},
                      TOrderCase{"ByCoord", ByCoord, {2, 4.5}, true}));

// Comparators that break the rules (NaN coordinates, constant or random
// answers) still end with a permutation of the vertices and no overrun.
int AlwaysLess(const double*, const double*, std::span<const double>) { return -1; }
int AlwaysGreater(const double*, const double*, std::span<const double>) { return 1; }
// The smallest int has no positive counterpart, so a descending sort can't just negate the result;
// it has to go by the sign.
int ExtremeResults(const double* V1, const double* V2, std::span<const double>) {
  if (V1[0] == V2[0]) return 0;
  return V1[0] < V2[0] ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
}
// Returns -1, 0 or 1 whatever the vertices are. The generator is static, so its sequence runs on
// from call to call.
int Coin(const double*, const double*, std::span<const double>) {
  static std::mt19937 Rng(7);
  return int(Rng() % 3) - 1;
}

// There is no right order to expect here, and a comparator that always says less would never end
// the upward scan of ReferenceQuickSort. So the test checks only that each vertex is still there
// exactly once.
TEST(Sort, InconsistentComparatorsStayWithinTheBuffer) {
  struct TCase {
    const char* Name;
    TVertexCompare Compare;
    bool WithNaN;
  };
  for (const TCase& C : {TCase{"NaN By1Axis", By1Axis, true},
                         TCase{"NaN ByNAxis", ByNAxis, true},
                         TCase{"always less", AlwaysLess, false},
                         TCase{"always greater", AlwaysGreater, false},
                         TCase{"random", Coin, false}}) {
    TPline P(2);
    // Every third vertex gets NaN on axis 1. Axis 2 holds a unique number that is never NaN, so
    // the ids can be sorted with std::sort and checked afterwards.
    for (int I = 0; I < 3000; ++I) P.AddVertex({(C.WithNaN && I % 3 == 0) ? kNaN : I % 17, double(I)});
    P.Sort(C.Compare, {1});
    auto Ids = Column(P, 2);
    std::sort(Ids.begin(), Ids.end());
    for (int I = 0; I < 3000; ++I) ASSERT_EQ(Ids[std::size_t(I)], I) << C.Name;
  }
}

TEST(Sort, ExtremeComparatorResultsOnlyCountBySign) {
  TPline P(1);
  AddRows(P, {{3}, {1}, {2}});
  // Descending is what makes this test bite: the smallest int returned for 1 against 3 has to be
  // turned round without overflow.
  P.Descending = true;
  P.Sort(ExtremeResults, {});
  EXPECT_EQ(Column(P, 1), (std::vector<double>{3, 2, 1}));
}

// Unbalanced partitions on every step: the pending parts live on the heap,
// not on the call stack.
TEST(Sort, WorstCasePartitionsNeedNoDeepStack) {
  TPline P(1);
  for (int I = 0; I < 10000; ++I) P.AddVertex({double(I)});
  // Reaching the next line is the main result; no order is checked, since this comparator defines
  // none.
  P.Sort(AlwaysLess, {});
  EXPECT_EQ(P.Count(), 10000);
}

// Throws on its Nth call.
int gCallsLeft = 0;
// The counter must be set before each use. It throws on the call that brings it to 0; after that
// it is negative and the function acts as By1Axis.
int ThrowingCompare(const double* V1, const double* V2, std::span<const double> Params) {
  if (--gCallsLeft == 0) throw Exception("comparator gave up");
  return By1Axis(V1, V2, Params);
}

TEST(Sort, ComparatorExceptionResetsDescending) {
  TPline P(2);
  // 7919 shares no factor with 500, so axis 1 holds each of 0 to 499 once, in scattered order.
  // Axis 2 keeps the insertion number to identify the vertex.
  for (int I = 0; I < 500; ++I) P.AddVertex({double((I * 7919) % 500), double(I)});
  P.Descending = true;
  // Ordering 500 vertices takes at least 499 comparisons, so the throw on call 300 surely lands in
  // the middle of the sort.
  gCallsLeft = 300;
  EXPECT_THROW_MSG(P.Sort(ThrowingCompare, {1}), Exception, "comparator gave up");
  EXPECT_FALSE(P.Descending);
  auto Ids = Column(P, 2);
  std::sort(Ids.begin(), Ids.end());
  // An exception may leave the order unfinished, but no vertex may be lost or doubled.
  for (int I = 0; I < 500; ++I) ASSERT_EQ(Ids[std::size_t(I)], I);
  // The polyline sorts normally afterwards.
  P.Sort(By1Axis, {1});
  const auto X = Column(P, 1);
  EXPECT_TRUE(std::is_sorted(X.begin(), X.end()));

  P.Descending = true;
  gCallsLeft = 10;
  EXPECT_THROW_MSG(P.Find(ThrowingCompare, {1}), Exception, "comparator gave up");
  // Once comparing has begun, Find clears the flag even on an exception. Calls refused for bad
  // Params leave it alone, as the refusal test shows.
  EXPECT_FALSE(P.Descending);
}

// Params that lie in the buffer being sorted are copied first.
TEST(Sort, ParamsFromTheOwnBufferAreCopied) {
  TPline P(2);
  AddRows(P, {{1, 9}, {2, 1}, {1, 5}, {2, 0}, {1, 3}});
  // The span looks at the first coordinate of vertex 0, whose value 1 names axis 1. Read in place,
  // it would change with any vertex swapped into slot 0, and the axis could change during the
  // sort.
  P.Sort(By1Axis, std::span<const double>(P.GetVertex(0), 1));
  EXPECT_EQ(Column(P, 1), (std::vector<double>{1, 1, 1, 2, 2}));
}

// ------------------------------------------------------------------- Find

TEST(Find, FirstOfTheGreatest) {
  struct TCase {
    const char* Name;
    TVertexCompare Compare;
    std::vector<double> Params;
    bool Descending;
    std::vector<double> X;
    std::int32_t Expected;
  };
  // Find gives the index, from 0, of the greatest vertex, or of the least when Descending is set,
  // and the first one on a tie. For ByCoord with 4, both 3 and 5 lie 1 away, so index 1 wins.
  // ByDataFirst ranks a match as less, so finding one takes Descending.
  const TCase Cases[] = {
      {"By1Axis largest", By1Axis, {1}, false, {1, 5, 5, 2}, 1},
      {"By1Axis smallest", By1Axis, {1}, true, {1, 5, 5, 2}, 0},
      {"By1Axis single", By1Axis, {1}, false, {4}, 0},
      {"ByCoord nearest", ByCoord, {1, 4.0}, false, {0, 3, 5, 10}, 1},
      {"ByCoord farthest", ByCoord, {1, 4.0}, true, {0, 3, 5, 10}, 3},
      {"ByCoord general path",
       [](const double* A, const double* B, std::span<const double> Pr) { return ByCoord(A, B, Pr); },
       {1, 4.0}, false, {0, 3, 5, 10}, 1},
      {"ByDataFirst least holds it", ByDataFirst, {1, 5}, true, {1, 5, 5, 2}, 1},
  };
  for (const auto& C : Cases) {
    TPline P(1);
    for (double X : C.X) P.AddVertex({X});
    P.Descending = C.Descending;
    EXPECT_EQ(P.Find(C.Compare, C.Params), C.Expected) << C.Name;
    EXPECT_FALSE(P.Descending) << C.Name;
    // Find only looks: the vertices must keep their order.
    EXPECT_EQ(Column(P, 1), C.X) << C.Name;
  }
}

// --------------------------------------------------- Sort and Find refusals

struct TSortRefusal {
  TVertexCompare Compare;
  std::vector<double> Params;
  // Holds the text without its prefix, because Sort and Find give the same reason under their own
  // names.
  const char* Reason;
};

// Params are checked before any comparison: axis 0 gives the message of Sort or Find, not that of
// the comparator, and an empty polyline refuses too. 2.5e9 is too large for int32 and must still
// be refused, and 2.6 rounds to 3, past the dimension 2.
TEST(SortFind, RefuseParamsThatDoNotFitTheDimension) {
  const TSortRefusal Cases[] = {
      {By1Axis, {3}, "Axis out of Dimension"},
      {By1Axis, {0}, "Axis out of Dimension"},
      {By1Axis, {2.5e9}, "Axis out of Dimension"},
      {By1Axis, {kNaN}, "Axis out of Dimension"},
      {By1Axis, {}, "Params too short"},
      {ByNAxis, {1, 3}, "Axis out of Dimension"},
      {ByNAxis, {-1}, "Axis out of Dimension"},
      {ByDataFirst, {1}, "Params too short"},
      {ByDataFirst, {2.6, 0}, "Axis out of Dimension"},
      {ByCoord, {}, "Params too short"},
      {ByCoord, {5, 1}, "Axis out of Dimension"},
      {nullptr, {1}, "Compare is nil"},
  };
  for (const bool Empty : {false, true}) {
    for (const auto& C : Cases) {
      std::unique_ptr<TPline> P(Make(2, Empty ? TRows{} : TRows{{3, 1}, {1, 2}, {2, 3}}));
      // Set so that the snapshot also shows a refused call that clears the flag.
      P->Descending = true;
      const TState Before = StateOf(*P);
      EXPECT_THROW_MSG(P->Sort(C.Compare, C.Params), Exception,
                       std::string("TPline.Sort: ") + C.Reason);
      EXPECT_EQ(StateOf(*P), Before);
      EXPECT_THROW_MSG(P->Find(C.Compare, C.Params), Exception,
                       std::string("TPline.Find: ") + C.Reason);
      EXPECT_EQ(StateOf(*P), Before);
    }
  }
}

// ------------------------------------------------------------- RemoveData

TEST(RemoveData, DropsMatchingVerticesInOrder) {
  TPline P(2);
  AddRows(P, {{0, 1}, {1, 0}, {2, 5}, {3, 0}});
  EXPECT_EQ(P.GetMax(1), 3);
  // The result is the number of vertices left, not the number removed. Both are 2 here; the NaN
  // call below tells them apart, since it removes nothing and still returns 2.
  EXPECT_EQ(P.RemoveData(2, 0.0), 2);
  EXPECT_EQ(Rows(P), (TRows{{0, 1}, {2, 5}}));
  // Removal keeps the allocated room, whereas Clip trims the capacity to the count.
  EXPECT_EQ(P.Capacity(), 128);
  EXPECT_FALSE(P.BoundsValid());
  // The maximum 3 belonged to a removed vertex, so the bounds have to be computed again to give 2.
  EXPECT_EQ(P.GetMax(1), 2);
  EXPECT_EQ(P.RemoveData(1, kNaN), 2);
  EXPECT_EQ(P.RemoveData(1, 0), 1);
  EXPECT_EQ(P.RemoveData(1, 2), 0);
  EXPECT_EQ(P.Capacity(), 128);
}

TEST(RemoveData, RefusesAnAxisOutsideTheDimension) {
  for (const std::int32_t Axis : {0, -1, 3}) {
    std::unique_ptr<TPline> P(Make(2, {{0, 1}, {1, 0}}));
    const TState Before = StateOf(*P);
    EXPECT_THROW_MSG(P->RemoveData(Axis, 0), Exception, "TPline.RemoveData: Axis out of Dimension");
    EXPECT_EQ(StateOf(*P), Before);
  }
}

// ------------------------------------------------------------------- Clip

TEST(Clip, KeepsTheRangeAndTrimsTheCapacity) {
  struct TCase {
    // Both indexes count from 0 and both ends are kept, so 3 to 3 leaves one vertex.
    std::int32_t From, To;
    std::vector<double> Kept;
  };
  for (const TCase& C : {TCase{1, 2, {1, 2}}, TCase{0, 3, {0, 1, 2, 3}}, TCase{3, 3, {3}},
                         TCase{0, 0, {0}}}) {
    std::unique_ptr<TPline> P(Make(1, {{0}, {1}, {2}, {3}}));
    // Makes the bounds valid first, so the check below proves that Clip drops them, even for 0 to
    // 3, where every vertex stays.
    P->CalcBounds();
    P->Clip(C.From, C.To);
    EXPECT_EQ(Column(*P, 1), C.Kept);
    EXPECT_EQ(P->Capacity(), P->Count());
    EXPECT_FALSE(P->BoundsValid());
  }
}

// Indexes are checked before their order: 5 to 1 is wrong in both ways and reports the bounds,
// while 2 to 1 lies inside and reports the order. The messages name Cut although the method is
// Clip.
TEST(Clip, RefusalsInTheirOrder) {
  struct TCase {
    std::int32_t From, To;
    const char* Message;
  };
  for (const TCase& C : {TCase{2, 1, "TPline.Cut: FromIndex greater then ToIndex"},
                         TCase{0, 4, "TPline.Cut: Index out of bounds"},
                         TCase{-1, 2, "TPline.Cut: Index out of bounds"},
                         TCase{5, 1, "TPline.Cut: Index out of bounds"},
                         TCase{4, -1, "TPline.Cut: Index out of bounds"}}) {
    std::unique_ptr<TPline> P(Make(1, {{0}, {1}, {2}, {3}}));
    const TState Before = StateOf(*P);
    EXPECT_THROW_MSG(P->Clip(C.From, C.To), Exception, C.Message);
    EXPECT_EQ(StateOf(*P), Before);
  }
  TPline Empty(1);
  // Even index 0 is out of bounds when there are no vertices, so an empty polyline can't be
  // clipped at all.
  EXPECT_THROW_MSG(Empty.Clip(0, 0), Exception, "TPline.Cut: Index out of bounds");
}

// ------------------------------------------------------------ ClipByRange

TEST(ClipByRange, NormalisesTheCallersBoundsAndKeepsTheInsideInclusive) {
  TPline P(2);
  AddRows(P, {{0, 0}, {5, 10}, {-1, 5}, {3, 11}, {2, 5}, {5, -0.5}, {6, 6}});
  P.Comment = "kept";
  P.Tag = 4;
  // Read once P exists and compared after the call, so ClipByRange must leave this count as it
  // found it.
  const std::int32_t Live = quorvadel::PlinesCount;
  // The X limits are given the wrong way round. ClipByRange swaps them in the caller's own arrays,
  // axis by axis, which gives 0 to 5 and 0 to 10.
  double Lower[] = {5, 0};
  double Upper[] = {0, 10};
  P.ClipByRange(Lower, Upper);
  EXPECT_EQ(Lower[0], 0);
  EXPECT_EQ(Lower[1], 0);
  EXPECT_EQ(Upper[0], 5);
  EXPECT_EQ(Upper[1], 10);
  // Vertices on the limits, such as {0, 0} and {5, 10}, stay. One coordinate outside is enough to
  // drop a vertex, as -0.5 does for {5, -0.5}.
  EXPECT_EQ(Rows(P), (TRows{{0, 0}, {5, 10}, {2, 5}}));
  EXPECT_EQ(P.Capacity(), 3);
  EXPECT_EQ(P.Comment, "kept");
  EXPECT_EQ(P.Tag, 4);
  EXPECT_EQ(quorvadel::PlinesCount.load(), Live);
}

// Clip always keeps at least one vertex, but here the result may be empty. The capacity then falls
// to 0 while the dimension stays.
TEST(ClipByRange, NothingInsideLeavesAnEmptyPolyline) {
  std::unique_ptr<TPline> P(Make(2, {{0, 0}, {5, 10}}));
  double Lower[] = {20, 20};
  double Upper[] = {30, 30};
  P->ClipByRange(Lower, Upper);
  EXPECT_EQ(P->Count(), 0);
  EXPECT_EQ(P->Capacity(), 0);
  EXPECT_EQ(P->Dimension(), 2);
}

TEST(ClipByRange, RefusesNilBounds) {
  std::unique_ptr<TPline> P(Make(2, {{0, 0}}));
  double B[] = {0, 0};
  const TState Before = StateOf(*P);
  EXPECT_THROW_MSG(P->ClipByRange(nullptr, B), Exception, "TPline.ClipByRange: Lower or Upper is nil");
  EXPECT_THROW_MSG(P->ClipByRange(B, nullptr), Exception, "TPline.ClipByRange: Lower or Upper is nil");
  EXPECT_EQ(StateOf(*P), Before);
}

// --------------------------------------------------------------- SwapAxis

TEST(SwapAxis, TwiceRestoresAndTheBoundsFollow) {
  TPline P(3);
  AddRows(P, {{1, 10, 100}, {2, 20, 200}, {-3, 30, 300}});
  const TRows Before = Rows(P);
  // Asking for the minimum computes the bounds for the old axis order, so the same question after
  // the swap would still give -3 if they were kept.
  EXPECT_EQ(P.GetMin(1), -3);
  P.SwapAxis(1, 2);
  EXPECT_EQ(Rows(P), (TRows{{10, 1, 100}, {20, 2, 200}, {30, -3, 300}}));
  EXPECT_EQ(P.GetMin(1), 10);
  P.SwapAxis(2, 1);
  EXPECT_EQ(Rows(P), Before);
  // Makes the bounds valid again, so the last check shows that even swapping an axis with itself
  // drops them.
  P.CalcBounds();
  P.SwapAxis(3, 3);
  EXPECT_EQ(Rows(P), Before);
  EXPECT_FALSE(P.BoundsValid());
}

// Gather fills new axis 1, 2 and 3 from old axis A1, A2 and A3; scatter sends old axis 1, 2 and 3
// to new axis A1, A2 and A3. All reads use the old values. Scatter with 1, 1, 2 writes 1 and then
// 2 to axis 1, and 3 to axis 2, giving 2, 3, 3, 4: the last write wins and untouched axes keep
// their value.
TEST(SwapAxis3, GatherAndScatterAreInverse) {
  struct TCase {
    std::int32_t A1, A2, A3;
    bool Gather;
    std::vector<double> Expected;
  };
  // Starting from (a, b, c, d) = (1, 2, 3, 4).
  for (const TCase& C : {TCase{2, 3, 1, true, {2, 3, 1, 4}}, TCase{2, 3, 1, false, {3, 1, 2, 4}},
                         TCase{4, 4, 1, true, {4, 4, 1, 4}}, TCase{1, 1, 2, false, {2, 3, 3, 4}},
                         TCase{1, 2, 3, true, {1, 2, 3, 4}}, TCase{3, 4, 2, false, {1, 3, 1, 2}}}) {
    TPline P(4);
    P.AddVertex({1, 2, 3, 4});
    // A second equal vertex shows that the change reaches more than the first one.
    P.AddVertex({1, 2, 3, 4});
    P.CalcBounds();
    P.SwapAxis3(C.A1, C.A2, C.A3, C.Gather);
    EXPECT_EQ(Rows(P), (TRows{C.Expected, C.Expected}))
        << C.A1 << C.A2 << C.A3 << (C.Gather ? " gather" : " scatter");
    EXPECT_FALSE(P.BoundsValid());
  }
  // With the axes 1, 2 and 3 in some order, each form undoes the other.
  TPline P(4);
  P.AddVertex({1, 2, 3, 4});
  // Both orders are tried: gathering with 3, 1, 2 turns 1, 2, 3 into 3, 1, 2, and scattering with
  // the same axes puts them back. With a repeated axis a value is lost and this would not hold.
  for (const bool First : {true, false}) {
    P.SwapAxis3(3, 1, 2, First);
    P.SwapAxis3(3, 1, 2, !First);
    EXPECT_EQ(Rows(P), (TRows{{1, 2, 3, 4}}));
  }
}

struct TSwapRefusal {
  std::int32_t Dim;
  // Wrapping the call lets one table cover both methods, which take different arguments.
  std::function<void(TPline&)> Call;
  const char* Message;
};

// The last two cases name only axes that exist, yet are refused: SwapAxis3 works on axes 1 to 3
// and so needs at least three dimensions.
TEST(SwapAxis, RefusalsChangeNothing) {
  const char* Two = "TPline.SwapAxis: Axis1 or Axis2 out of Dimension";
  const char* Three = "TPline.SwapAxis3: Axis1 or Axis2 or Axis3 out of Dimension";
  const TSwapRefusal Cases[] = {
      {2, [](TPline& P) { P.SwapAxis(1, 3); }, Two},
      {2, [](TPline& P) { P.SwapAxis(3, 1); }, Two},
      {2, [](TPline& P) { P.SwapAxis(0, 1); }, Two},
      {2, [](TPline& P) { P.SwapAxis(1, -2); }, Two},
      {3, [](TPline& P) { P.SwapAxis3(1, 2, 4, true); }, Three},
      {3, [](TPline& P) { P.SwapAxis3(4, 2, 1, false); }, Three},
      {3, [](TPline& P) { P.SwapAxis3(0, 2, 1, true); }, Three},
      {3, [](TPline& P) { P.SwapAxis3(1, -1, 2, false); }, Three},
      {2, [](TPline& P) { P.SwapAxis3(1, 2, 1, true); }, Three},
      {1, [](TPline& P) { P.SwapAxis3(1, 1, 1, false); }, Three},
  };
  for (const auto& C : Cases) {
    TPline P(C.Dim);
    for (int I = 0; I < 3; ++I) {
      // Round brackets matter here: they make Dim copies of I, where braces would make a list of
      // two numbers.
      std::vector<double> V(std::size_t(C.Dim), double(I));
      P.AddVertex(std::span<const double>(V));
    }
    // With valid bounds in the snapshot, a refused call that dropped them would be noticed.
    P.CalcBounds();
    const TState Before = StateOf(P);
    EXPECT_THROW_MSG(C.Call(P), Exception, C.Message);
    EXPECT_EQ(StateOf(P), Before);
  }
}

}  // namespace
