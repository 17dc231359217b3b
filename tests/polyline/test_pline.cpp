// TPline vertex store: construction, editing, count/capacity/dimension,
// cached bounds, copying, and every refusal leaving the polyline as it was.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "TestUtil.hpp"
#include "platform/Exceptions.hpp"
#include "polyline/PlineTestUtil.hpp"
#include "polyline/_Plines.hpp"

namespace {

using quorvadel::Exception;
using quorvadel::TPersistent;
using quorvadel::TPline;
using namespace quorvadel::testing;

// The empty minimum lies above the empty maximum, so the two are in reverse order as long as there
// are no vertices. They are held as bit patterns so that the test compares the exact doubles and
// not a rounded decimal form.
constexpr std::uint64_t kMinBits = 0x7FEE42D130773B76u;  // 1.7e308
constexpr std::uint64_t kMaxBits = 0xFFEE42D130773B76u;  // -1.7e308

// a (1, 2), b (3, 4), c (5, 6)
void FillABC(TPline& P) { AddRows(P, {{1, 2}, {3, 4}, {5, 6}}); }

// ------------------------------------------------------------ construction

TEST(PlineCreate, NewPolylineIsEmpty) {
  TPline P(3);
  EXPECT_EQ(P.Dimension(), 3);
  EXPECT_EQ(P.Count(), 0);
  EXPECT_EQ(P.Capacity(), 0);
  EXPECT_EQ(P.GetReference(0), nullptr);
  EXPECT_EQ(P.Comment, "");
  EXPECT_EQ(P.Tag, 0);
  EXPECT_FALSE(P.Descending);
  EXPECT_FALSE(P.BoundsValid());
}

// Asking for bounds on a polyline without vertices is allowed. The first GetMin computes them,
// which is why BoundsValid is true afterwards although the polyline was never filled.
TEST(PlineCreate, EmptyBoundsAreTheSentinels) {
  TPline P(2);
  for (std::int32_t Axis : {1, 2}) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(P.GetMin(Axis)), kMinBits);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(P.GetMax(Axis)), kMaxBits);
  }
  EXPECT_TRUE(P.BoundsValid());
}

TEST(PlineCreate, PlinesCountFollowsLivePolylines) {
  // The count is global to the process and other polylines may be alive, so the test measures
  // against the value found at the start instead of expecting zero.
  const std::int32_t Before = quorvadel::PlinesCount;
  auto* A = new TPline(2);
  auto* B = new TPline(1);
  EXPECT_EQ(quorvadel::PlinesCount.load(), Before + 2);
  delete A;
  EXPECT_EQ(quorvadel::PlinesCount.load(), Before + 1);
  delete B;
  EXPECT_EQ(quorvadel::PlinesCount.load(), Before);
}

TEST(PlineCreate, RefusesDimensionBelowOne) {
  const std::int32_t Before = quorvadel::PlinesCount;
  for (const std::int32_t D : {0, -1, std::numeric_limits<std::int32_t>::min()}) {
    EXPECT_THROW_MSG(TPline P(D), Exception, "TPline.Create: Invalid Dimension=" + std::to_string(D));
  }
  // C++ does not run the destructor of an object whose constructor throws. A count raised before
  // the refusal would therefore stay too high for good.
  EXPECT_EQ(quorvadel::PlinesCount.load(), Before);
}

// One vertex of this dimension would need 2147483647 doubles, about 16 GiB. Construction succeeds
// only because the buffer waits for the first vertex.
TEST(PlineCreate, HugeDimensionAllocatesNothingUpFront) {
  TPline P(std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(P.Capacity(), 0);
  EXPECT_EQ(P.GetReference(0), nullptr);
}

// ------------------------------------------------------------------ growth

struct TGrowCase {
  // The number of vertices put in one at a time, and the capacity that must result: the next
  // multiple of 128. So 128 still fits the first block, 129 needs 256, and 1000 ends at 8 * 128 =
  // 1024.
  std::int32_t Adds;
  std::int32_t Capacity;
};

class PlineGrowth : public ::testing::TestWithParam<TGrowCase> {};

TEST_P(PlineGrowth, AddGrowsInStepsOf128) {
  TPline P(2);
  for (std::int32_t I = 0; I < GetParam().Adds; ++I) {
    // The second value is the negative of the first, so a read of the wrong axis shows up in the
    // GetLoc2 check below.
    const double V[2] = {double(I), -double(I)};
    EXPECT_EQ(P.Add(V), I);
  }
  EXPECT_EQ(P.Count(), GetParam().Adds);
  EXPECT_EQ(P.Capacity(), GetParam().Capacity);
  EXPECT_EQ(P.GetLoc2(GetParam().Adds - 1, 1, 2),
            (quorvadel::TDPoint{{double(GetParam().Adds - 1), -double(GetParam().Adds - 1)}}));
}

// Each vertex goes in at the front, which shifts the others and leaves them in reverse order. The
// first one inserted, 0, ends up last, and the newest, Adds - 1, stands at index 0.
TEST_P(PlineGrowth, InsertGrowsInStepsOf128) {
  TPline P(1);
  for (std::int32_t I = 0; I < GetParam().Adds; ++I) P.InsertVertex(0, {double(I)});
  EXPECT_EQ(P.Count(), GetParam().Adds);
  EXPECT_EQ(P.Capacity(), GetParam().Capacity);
  EXPECT_EQ(P.GetVertex(0)[0], GetParam().Adds - 1);
  EXPECT_EQ(P.GetVertex(GetParam().Adds - 1)[0], 0);
}

INSTANTIATE_TEST_SUITE_P(Steps, PlineGrowth,
                         ::testing::Values(TGrowCase{1, 128}, TGrowCase{128, 128},
                                           TGrowCase{129, 256}, TGrowCase{256, 256},
                                           TGrowCase{257, 384}, TGrowCase{1000, 1024}));

// Records the deltas it is asked for; optionally refuses to grow at all.
class TRecordingPline : public TPline {
public:
  using TPline::TPline;
  // With Stuck set it returns without growing, which is how an override that breaks its promise
  // looks to Add and Insert.
  void Grow(std::int32_t Delta) override {
    Deltas.push_back(Delta);
    if (!Stuck) TPline::Grow(Delta);
  }
  std::vector<std::int32_t> Deltas;
  bool Stuck = false;
};

// The 129 additions call Grow twice, at count 0 and at count 128. SetCount(256) then fills the
// capacity exactly without asking for more, so the insertion finds the buffer full and makes the
// third call, ending at 384.
TEST(PlineGrowth, AddAndInsertCallTheVirtualGrowOnlyWhenFull) {
  TRecordingPline P(1);
  for (int I = 0; I < 129; ++I) P.AddVertex({double(I)});
  EXPECT_EQ(P.Deltas, (std::vector<std::int32_t>{128, 128}));
  P.SetCount(256);
  P.InsertVertex(3, {7.0});
  EXPECT_EQ(P.Deltas, (std::vector<std::int32_t>{128, 128, 128}));
  EXPECT_EQ(P.Capacity(), 384);
}

// Add and Insert look at the capacity again after Grow instead of relying on it. Without that
// second look, a vertex would be written past the end of the buffer when an override does nothing.
TEST(PlineGrowth, GrowThatMakesNoRoomIsRefused) {
  TRecordingPline P(2);
  P.Stuck = true;
  EXPECT_THROW_MSG(P.AddVertex({1, 2}), Exception, "TPline.Add: Grow did not raise the Capacity");
  EXPECT_THROW_MSG(P.InsertVertex(0, {1, 2}), Exception,
                   "TPline.Insert: Grow did not raise the Capacity");
  EXPECT_EQ(P.Count(), 0);
  EXPECT_EQ(P.Capacity(), 0);
}

TEST(PlineGrowth, GrowBeyondTheLimitIsRefusedBySetCapacity) {
  TPline P(1);
  P.SetCapacity(10);
  // The deltas leave the valid range on both sides of a capacity of 10. Adding the largest 32-bit
  // value gives a sum that no longer fits 32 bits, and -11 leads to -1. Each has to end in the
  // refusal and not in a wrapped size that looks valid.
  for (const std::int32_t Delta :
       {TPline::MaxVertices, std::numeric_limits<std::int32_t>::max(), -11,
        std::numeric_limits<std::int32_t>::min()}) {
    EXPECT_THROW_MSG(P.Grow(Delta), Exception, "TPline.SetCapacity: Index out of bounds");
  }
  EXPECT_EQ(P.Capacity(), 10);
}

// ----------------------------------------------------------------- editing

TEST(PlineEdit, AddVertexUsesTheFirstDimensionValues) {
  // A span may be longer than the dimension, and the surplus is ignored: from {1, 2, 99, 100} only
  // 1 and 2 are stored. A shorter one is refused, as the table of refusals shows.
  TPline P(2);
  EXPECT_EQ(P.AddVertex({1, 2, 99, 100}), 0);
  EXPECT_EQ(P.AddVertex({3, 4}), 1);
  EXPECT_EQ(Rows(P), (TRows{{1, 2}, {3, 4}}));
}

TEST(PlineEdit, InsertAtEveryPlace) {
  struct TCase {
    std::int32_t Index;
    TRows Expected;
  };
  // Index 3 equals the count and is still valid for an insertion, where it means appending. Index
  // 4 is refused.
  for (const TCase& C : {TCase{0, {{9, 9}, {1, 2}, {3, 4}, {5, 6}}},
                         TCase{1, {{1, 2}, {9, 9}, {3, 4}, {5, 6}}},
                         TCase{3, {{1, 2}, {3, 4}, {5, 6}, {9, 9}}}}) {
    TPline P(2);
    FillABC(P);
    P.InsertVertex(C.Index, {9, 9});
    EXPECT_EQ(Rows(P), C.Expected) << "Index " << C.Index;
  }
}

TEST(PlineEdit, DeleteEveryPlaceKeepsTheCapacity) {
  struct TCase {
    std::int32_t Index;
    TRows Expected;
  };
  for (const TCase& C : {TCase{0, {{3, 4}, {5, 6}}}, TCase{1, {{1, 2}, {5, 6}}},
                         TCase{2, {{1, 2}, {3, 4}}}}) {
    TPline P(2);
    FillABC(P);
    P.Delete(C.Index);
    EXPECT_EQ(Rows(P), C.Expected) << "Index " << C.Index;
    // The first addition allocated room for 128 vertices, and deleting gives none of it back.
    EXPECT_EQ(P.Capacity(), 128);
  }
}

TEST(PlineEdit, ExchangeSwapsAndKeepsTheBounds) {
  TPline P(2);
  FillABC(P);
  // Asking for the maximum fills the cache, so that there is something for Exchange to keep.
  // Trading two places leaves the set of coordinates as it was, and the cached bounds remain
  // right.
  EXPECT_EQ(P.GetMax(2), 6);
  P.Exchange(0, 2);
  EXPECT_EQ(Rows(P), (TRows{{5, 6}, {3, 4}, {1, 2}}));
  EXPECT_TRUE(P.BoundsValid());
  P.Exchange(1, 1);
  EXPECT_EQ(Rows(P), (TRows{{5, 6}, {3, 4}, {1, 2}}));
}

// The second index is the place the vertex has after the move. Move(0, 2) takes out (1, 2), the
// other two close up, and it goes back in at index 2. When both indexes are equal nothing happens
// and no range check takes place, so Move(7, 7) on three vertices passes, as does Move(3, 3) on an
// empty polyline.
TEST(PlineEdit, MoveShiftsTheVerticesBetween) {
  struct TCase {
    std::int32_t Cur, New;
    TRows Expected;
  };
  for (const TCase& C : {TCase{0, 2, {{3, 4}, {5, 6}, {1, 2}}},
                         TCase{2, 0, {{5, 6}, {1, 2}, {3, 4}}},
                         TCase{0, 1, {{3, 4}, {1, 2}, {5, 6}}},
                         TCase{1, 1, {{1, 2}, {3, 4}, {5, 6}}},
                         TCase{7, 7, {{1, 2}, {3, 4}, {5, 6}}}}) {
    TPline P(2);
    FillABC(P);
    P.Move(C.Cur, C.New);
    EXPECT_EQ(Rows(P), C.Expected) << "Move(" << C.Cur << ", " << C.New << ")";
  }
  TPline Empty(2);
  EXPECT_NO_THROW(Empty.Move(3, 3));
}

TEST(PlineEdit, GetVertexIsALiveView) {
  TPline P(2);
  FillABC(P);
  // The address leads straight into the buffer, so a write through it runs no code of the
  // polyline. A caller who writes this way has to call Changed afterwards if readers are to
  // notice, as the last entry of the Edits table does.
  double* V = P.GetVertex(1);
  V[0] = 42;
  EXPECT_EQ(Rows(P)[1], (std::vector<double>{42, 4}));
  EXPECT_EQ(P.GetVertex(1), P.GetReference(1));
}

TEST(PlineEdit, SetVertexCopiesDimensionValues) {
  TPline P(2);
  FillABC(P);
  // One value more than the dimension: 9 must not spill into memory behind the last vertex's two
  // coordinates.
  const double V[] = {7, 8, 9};
  P.SetVertex(2, V);
  EXPECT_EQ(Rows(P), (TRows{{1, 2}, {3, 4}, {7, 8}}));
}

// Axes count from 1. One beyond the dimension reads as 0, so the three-dimensional view of (1, 2)
// along axes 2, 3, 1 is (2, 0, 1). Axis 0 is not treated this way but refused.
TEST(PlineEdit, GetLoc2AndGetLoc3PickAxesAndZeroBeyondDimension) {
  TPline P(2);
  FillABC(P);
  EXPECT_EQ(P.GetLoc2(1, 1, 2), (quorvadel::TDPoint{{3, 4}}));
  EXPECT_EQ(P.GetLoc2(1, 2, 1), (quorvadel::TDPoint{{4, 3}}));
  EXPECT_EQ(P.GetLoc2(2, 1, 5), (quorvadel::TDPoint{{5, 0}}));
  EXPECT_EQ(P.GetLoc2(2, 255, 2), (quorvadel::TDPoint{{0, 6}}));
  EXPECT_EQ(P.GetLoc3(0, 2, 3, 1), (quorvadel::TDPoint3{{2, 0, 1}}));
  EXPECT_EQ(P.GetLoc3(0, 1, 1, 2), (quorvadel::TDPoint3{{1, 1, 2}}));
}

// A vertex handed in from the polyline's own buffer stays valid although the
// buffer grows (and moves) or the vertices shift before the copy.
TEST(PlineEdit, VertexFromTheOwnBufferIsCopiedFirst) {
  // The same sequence runs with a short and a longer vertex, so the result must not depend on how
  // many values have to be set aside before the buffer changes.
  for (const std::int32_t Dim : {2, 20}) {
    TPline P(Dim);
    std::vector<double> V(static_cast<std::size_t>(Dim));
    // Exactly 128 additions fill the first block, so the Add that follows has to grow while its
    // source lies in the old buffer. The value I * 100 + K tells which vertex and axis a number
    // came from: 503 is axis index 3 of vertex 5.
    for (int I = 0; I < 128; ++I) {
      for (int K = 0; K < Dim; ++K) V[std::size_t(K)] = I * 100 + K;
      P.AddVertex(std::span<const double>(V));
    }
    ASSERT_EQ(P.Count(), P.Capacity());
    const TRows Before = Rows(P);
    P.Add(P.GetVertex(5));  // grows: the buffer may move
    EXPECT_EQ(Rows(P).back(), Before[5]);
    P.Insert(0, P.GetVertex(7));  // shifts vertex 7 to 8 before the write
    EXPECT_EQ(Rows(P)[0], Before[7]);
    // Raising the count to the capacity appends zero vertices and leaves no spare room. The next
    // insertion then has to grow and shift at once, with its source at the very index it inserts
    // at. After the insertion at 0, vertex 3 is the former vertex 2, hence Before[2] at both 3 and
    // 4.
    P.SetCount(P.Capacity());
    P.Insert(3, P.GetVertex(3));  // full: grows and shifts
    EXPECT_EQ(Rows(P)[3], Before[2]);
    EXPECT_EQ(Rows(P)[4], Before[2]);
    P.SetVertex(1, P.GetReference(1) + 1);  // overlapping source
    // After the insertion at 0, vertex 1 holds the former vertex 0 and vertex 2 the former vertex
    // 1. Reading from one double later gives the rest of the one and the first value of the other:
    // for dimension 2, (0, 1) followed by (100, 101) becomes (1, 100). A copy that overwrote its
    // source too early would give something else.
    std::vector<double> Shifted(Before[0].begin() + 1, Before[0].end());
    Shifted.push_back(Before[1][0]);
    EXPECT_EQ(Rows(P)[1], Shifted) << "Dim " << Dim;
  }
}

// Clear releases the buffer and not just the vertices, which is why the capacity drops to 0 and
// the reference is null. SetCount(0) would leave the capacity alone.
TEST(PlineEdit, ClearKeepsDimensionCommentTagAndDescending) {
  TPline P(2);
  FillABC(P);
  P.Comment = "note";
  P.Tag = 7;
  P.Descending = true;
  P.Clear();
  EXPECT_EQ(P.Count(), 0);
  EXPECT_EQ(P.Capacity(), 0);
  EXPECT_EQ(P.GetReference(0), nullptr);
  EXPECT_EQ(P.Dimension(), 2);
  EXPECT_EQ(P.Comment, "note");
  EXPECT_EQ(P.Tag, 7);
  EXPECT_TRUE(P.Descending);
}

// ------------------------------------------------------- count and capacity

TEST(PlineCount, SetCountZeroFillsAndGrowsToExactlyTheCount) {
  // SetCount allocates exactly what it is asked for, here 5, and not a block of 128 as Add does.
  TPline P(2);
  P.SetCount(5);
  EXPECT_EQ(P.Capacity(), 5);
  EXPECT_EQ(Rows(P), TRows(5, {0, 0}));
  // Marks the last vertex so that stale contents would be visible. Shrinking to 2 leaves the (1,
  // 1) within the capacity, and growing back to 5 must clear it instead of bringing it back to
  // life.
  P.SetVertex(4, std::vector<double>{1, 1}.data());
  P.SetCount(2);
  EXPECT_EQ(P.Capacity(), 5);
  P.SetCount(5);  // the vertices come back zero-filled
  EXPECT_EQ(Rows(P), TRows(5, {0, 0}));
}

TEST(PlineCount, SetCapacityKeepsTheVerticesAndZeroFrees) {
  TPline P(2);
  FillABC(P);
  // The capacity may go down as far as the count, here 3, but no further; 2 is refused.
  P.SetCapacity(3);
  EXPECT_EQ(P.Capacity(), 3);
  P.SetCapacity(1000);
  EXPECT_EQ(Rows(P), (TRows{{1, 2}, {3, 4}, {5, 6}}));
  P.SetCount(0);
  // The count has to be 0 first, since a capacity below the count is refused. At 0 the buffer is
  // released and GetReference returns null.
  P.SetCapacity(0);
  EXPECT_EQ(P.GetReference(0), nullptr);
}

TEST(PlineCount, TheLargestCountIsAccepted) {
  TPline P(1);
  EXPECT_THROW_MSG(P.SetCount(TPline::MaxVertices + 1), Exception,
                   "TPline.SetCount: Index out of bounds");
  EXPECT_THROW_MSG(P.SetCapacity(TPline::MaxVertices + 1), Exception,
                   "TPline.SetCapacity: Index out of bounds");
  EXPECT_EQ(P.Capacity(), 0);
}

// Sizes beyond any machine fail as out of memory, leaving all as it was.
TEST(PlineCount, ImpossibleSizesAreOutOfMemory) {
  // Two million vertices pass the range check, so it is the allocation that fails: 1,000,000 *
  // 2,000,000 doubles of 8 bytes are 16 terabytes. SetCount must not raise the count before it has
  // the room.
  TPline Wide(1'000'000);
  EXPECT_THROW(Wide.SetCapacity(2'000'000), std::bad_alloc);
  EXPECT_THROW(Wide.SetCount(2'000'000), std::bad_alloc);
  EXPECT_EQ(Wide.Capacity(), 0);
  EXPECT_EQ(Wide.Count(), 0);

  TPline Huge(std::numeric_limits<std::int32_t>::max());
  // A single growth step of 128 vertices at this dimension needs about 2.2 terabytes, although the
  // number of vertices itself is small.
  EXPECT_THROW(Huge.Grow(TPline::GrowDelta), std::bad_alloc);
  EXPECT_EQ(Huge.Capacity(), 0);

  TPline P(2);
  FillABC(P);
  // A change of dimension keeps the capacity, so the new buffer must hold the spare room as well.
  // With a capacity of 1000 it needs 1000 * 200,000,000 * 8 bytes, or 1.6 terabytes, where the
  // three vertices alone would take under 5 gigabytes.
  P.SetCapacity(1000);
  const TState Before = StateOf(P);
  EXPECT_THROW(P.SetDimension(200'000'000), std::bad_alloc);
  EXPECT_EQ(StateOf(P), Before);
}

// --------------------------------------------------------------- dimension

TEST(PlineDimension, GrowAndShrinkReLayTheVertices) {
  TPline P(2);
  AddRows(P, {{1, 2}, {3, 4}});
  P.SetDimension(3);
  EXPECT_EQ(Rows(P), (TRows{{1, 2, 0}, {3, 4, 0}}));
  EXPECT_EQ(P.Count(), 2);
  EXPECT_EQ(P.Capacity(), 128);
  P.SetDimension(1);
  EXPECT_EQ(Rows(P), (TRows{{1}, {3}}));
  EXPECT_EQ(P.Capacity(), 128);
  EXPECT_EQ(P.GetMax(1), 3);
}

// The middle step down to two axes cuts off the third. Coming back to dimension 3 therefore gives
// 0 there and not the original -I, while the first two axes survive each new layout.
TEST(PlineDimension, ManyVerticesSurviveARoundTrip) {
  TPline P(3);
  for (int I = 0; I < 1000; ++I) P.AddVertex({double(I), I + 0.5, -double(I)});
  P.SetDimension(7);
  P.SetDimension(2);
  P.SetDimension(3);
  for (int I = 0; I < 1000; ++I) {
    ASSERT_EQ(Rows(P)[std::size_t(I)], (std::vector<double>{double(I), I + 0.5, 0}));
  }
}

TEST(PlineDimension, SameDimensionChangesNothing) {
  TPline Empty(2);
  Empty.SetDimension(2);
  EXPECT_EQ(Empty.Capacity(), 0);
  TPline P(2);
  FillABC(P);
  // Caching the bounds first makes a needless invalidation visible. A real change of dimension
  // drops them; setting the present one must not.
  P.CalcBounds();
  const TState Before = StateOf(P);
  P.SetDimension(2);
  EXPECT_EQ(StateOf(P), Before);
  EXPECT_TRUE(P.BoundsValid());
}

// The refused number is part of the text, and the comparison of states shows that the check comes
// before anything is touched.
TEST(PlineDimension, RefusedValuesAppearInTheMessage) {
  for (const std::int32_t D : {0, -3}) {
    TPline P(2);
    FillABC(P);
    const TState Before = StateOf(P);
    EXPECT_THROW_MSG(P.SetDimension(D), Exception,
                     "TPline.SetDimension: Invalid NewDimension=" + std::to_string(D));
    EXPECT_EQ(StateOf(P), Before);
  }
}

// ------------------------------------------------------------------ bounds

TEST(PlineBounds, MinAndMaxPerAxis) {
  // The extremes come from different vertices, so each axis has to be followed separately. On axis
  // 3 the values are all 0, and both bounds must come down to it from the empty sentinels.
  TPline P(3);
  AddRows(P, {{1, -5, 0}, {-2, 7, 0}, {4, 3, 0}});
  EXPECT_EQ(P.GetMin(1), -2);
  EXPECT_EQ(P.GetMax(1), 4);
  EXPECT_EQ(P.GetMin(2), -5);
  EXPECT_EQ(P.GetMax(2), 7);
  EXPECT_EQ(P.GetMin(3), 0);
  EXPECT_EQ(P.GetMax(3), 0);
}

// Every change of coordinates, count or dimension makes the next GetMin or
// GetMax recompute; Exchange only trades places.
TEST(PlineBounds, ChangesInvalidateTheCache) {
  // StaysValid states whether the cached bounds may survive the call. It is true for calls that
  // leave the set of coordinates as it was, although Move drops the cache all the same.
  struct TCase {
    const char* Name;
    std::function<void(TPline&)> Change;
    bool StaysValid;
  };
  const TCase Cases[] = {
      {"SetVertex", [](TPline& P) { P.SetVertex(0, std::vector<double>{-9, -9}.data()); }, false},
      {"Add", [](TPline& P) { P.AddVertex({-9, -9}); }, false},
      {"Insert", [](TPline& P) { P.InsertVertex(1, {-9, -9}); }, false},
      {"Delete", [](TPline& P) { P.Delete(0); }, false},
      {"SetCount", [](TPline& P) { P.SetCount(5); }, false},
      {"Move", [](TPline& P) { P.Move(0, 2); }, false},
      {"SetDimension", [](TPline& P) { P.SetDimension(3); }, false},
      {"Clear", [](TPline& P) { P.Clear(); }, false},
      {"Concat",
       [](TPline& P) {
         // Q is destroyed when the lambda returns, while P is read after that, so P has to hold
         // its own copy of the vertex.
         TPline Q(2);
         Q.AddVertex({-9, -9});
         P.Concat({&Q});
       },
       false},
      {"Assign",
       [](TPline& P) {
         TPline Q(2);
         Q.AddVertex({-9, -9});
         P.Assign(&Q);
       },
       false},
      {"Exchange", [](TPline& P) { P.Exchange(0, 2); }, true},
      {"SetCapacity", [](TPline& P) { P.SetCapacity(500); }, true},
      {"GetVertex", [](TPline& P) { (void)P.GetVertex(1); }, true},
  };
  for (const TCase& C : Cases) {
    TPline P(2);
    FillABC(P);
    // Fills the cache before the change. Without this call BoundsValid would be false from the
    // start and the cases that expect false would pass for the wrong reason.
    EXPECT_EQ(P.GetMin(1), 1);
    C.Change(P);
    EXPECT_EQ(P.BoundsValid(), C.StaysValid) << C.Name;
    // A second polyline takes over the vertices with Concat and works out its bounds from nothing,
    // which gives the reference for P. A stale cache in P would differ from it. After Clear both
    // are empty and give the sentinels.
    TPline Fresh(P.Dimension());
    Fresh.Concat({&P});
    EXPECT_EQ(P.GetMin(1), Fresh.GetMin(1)) << C.Name;
    EXPECT_EQ(P.GetMax(1), Fresh.GetMax(1)) << C.Name;
  }
}

// ----------------------------------------------------- Assign, AssignTo, Concat

class TOther : public TPersistent {
public:
  // A persistent object that is no polyline, for trying out both directions of a copy that has to
  // be refused.
  std::string ClassName() const override { return "TOther"; }
};

// Takes the base assign protocol, so a TPline source copies through AssignTo.
class TViaAssignTo : public TPline {
public:
  using TPline::TPline;
  // Skips TPline's own Assign and hands over to the base class, which leaves the work to the
  // source. That is the only way here for TPline::AssignTo to run with a polyline as its
  // destination.
  void Assign(const TPersistent* Source) override { TPersistent::Assign(Source); }
};

// Comment, tag and Descending belong to the destination and survive. The capacity becomes 2,
// exactly the number of vertices copied, though both polylines had room for 128 before.
TEST(PlineAssign, CopiesDimensionAndVerticesOnly) {
  TPline Src(3);
  AddRows(Src, {{1, 2, 3}, {4, 5, 6}});
  Src.Comment = "source";
  Src.Tag = 1;
  TPline Dst(2);
  FillABC(Dst);
  Dst.Comment = "dest";
  Dst.Tag = 2;
  Dst.Descending = true;
  Dst.Assign(&Src);
  EXPECT_EQ(Dst.Dimension(), 3);
  EXPECT_EQ(Rows(Dst), Rows(Src));
  EXPECT_EQ(Dst.Capacity(), 2);
  EXPECT_EQ(Dst.Comment, "dest");
  EXPECT_EQ(Dst.Tag, 2);
  EXPECT_TRUE(Dst.Descending);
  EXPECT_FALSE(Dst.BoundsValid());
}

// The destination takes on the dimension 4 even though there is nothing to copy, and gives up the
// buffer it had.
TEST(PlineAssign, FromAnEmptyPolylineLeavesNoBuffer) {
  TPline Src(4);
  TPline Dst(2);
  FillABC(Dst);
  Dst.Assign(&Src);
  EXPECT_EQ(Dst.Dimension(), 4);
  EXPECT_EQ(Dst.Count(), 0);
  EXPECT_EQ(Dst.Capacity(), 0);
}

TEST(PlineAssign, FromItselfKeepsTheVerticesAndTrimsTheCapacity) {
  TPline P(2);
  FillABC(P);
  // Source and destination share one buffer here, so releasing the old vertices before reading
  // them would lose the data. The capacity still shrinks from 128 to the count of 3, as with
  // another source.
  P.Assign(&P);
  EXPECT_EQ(Rows(P), (TRows{{1, 2}, {3, 4}, {5, 6}}));
  EXPECT_EQ(P.Capacity(), 3);
}

TEST(PlineAssign, AssignToCopiesIntoAPolylineDestination) {
  TPline Src(1);
  AddRows(Src, {{7}, {8}});
  TViaAssignTo Dst(3);
  Dst.AddVertex({1, 1, 1});
  Dst.Tag = 5;
  Dst.Assign(&Src);
  EXPECT_EQ(Dst.Dimension(), 1);
  EXPECT_EQ(Rows(Dst), (TRows{{7}, {8}}));
  EXPECT_EQ(Dst.Capacity(), 2);
  EXPECT_EQ(Dst.Tag, 5);
}

// The call starts at the destination, whose inherited Assign turns to the source. The refusal
// therefore carries the name of TPline.AssignTo and not that of the class being assigned to.
TEST(PlineAssign, AssignToRefusesAnotherClass) {
  TPline Src(1);
  TOther Dst;
  EXPECT_THROW_MSG(Dst.Assign(&Src), Exception, "TPline.AssignTo: Dest not a TPline");
}

// B has three axes and C no vertices; both are passed over without an error. A may appear twice,
// and its vertices are then appended twice. One vertex plus 2 + 1 + 2 more makes six, which fit
// the 128 already there.
TEST(PlineConcat, AppendsInOrderAndSkipsOtherDimensionsAndEmpties) {
  TPline P(2);
  P.AddVertex({0, 0});
  TPline A(2), B(3), C(2), D(2);
  AddRows(A, {{1, 1}, {2, 2}});
  AddRows(B, {{9, 9, 9}});
  AddRows(D, {{3, 3}});
  P.Concat({&A, &B, &C, &D, &A});
  EXPECT_EQ(Rows(P), (TRows{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {1, 1}, {2, 2}}));
  EXPECT_EQ(P.Capacity(), 128);
  TPline Q(2);
  Q.Concat({&A, &D});
  EXPECT_EQ(Q.Capacity(), 3);  // as SetCount: exactly the count
}

// The valid A stands first in both lists. P being unchanged afterwards shows that the whole list
// is checked before the first vertex is copied, so a refusal never leaves half of a concatenation
// behind.
TEST(PlineConcat, WithItselfOrNilIsRefusedBeforeAnythingIsAppended) {
  TPline P(2);
  FillABC(P);
  TPline A(2);
  A.AddVertex({1, 1});
  const TState Before = StateOf(P);
  EXPECT_THROW_MSG(P.Concat({&A, &P}), Exception, "TPline.Concat: Pline concatenated with itself");
  EXPECT_EQ(StateOf(P), Before);
  EXPECT_THROW_MSG(P.Concat({&A, nullptr}), Exception, "TPline.Concat: Pline is nil");
  EXPECT_EQ(StateOf(P), Before);
}

// -------------------------------------------------------------- refusals

// Overrides Error with its own exception type, which every refusal uses.
class TOwnError : public TPline {
public:
  using TPline::TPline;
  struct TRaised : std::runtime_error {
    using std::runtime_error::runtime_error;
  };

protected:
  // An override has to throw, since it is declared not to return and the methods that call it have
  // no way to carry on after a refusal. The distinct type proves that the refusals below came
  // through here.
  [[noreturn]] void Error(const std::string& Msg) const override { throw TRaised(Msg); }
};

TEST(PlineRefusal, GoesThroughTheVirtualError) {
  TOwnError P(2);
  EXPECT_THROW_MSG(P.Delete(0), TOwnError::TRaised, "TPline.Delete: Index out of bounds");
  EXPECT_THROW_MSG(P.SetDimension(0), TOwnError::TRaised,
                   "TPline.SetDimension: Invalid NewDimension=0");
}

// One call that must be refused, and the exact text it must raise. The call gets the prepared
// polyline of the fixture.
struct TRefusal {
  const char* Message;
  std::function<void(TPline&)> Call;
};

// The fixture: dimension 2, a (1, 2), b (3, 4), c (5, 6), capacity 128,
// comment, tag and Descending set, bounds cached.
class PlineRefusal : public ::testing::TestWithParam<TRefusal> {};

TEST_P(PlineRefusal, RaisesTheMessageAndChangesNothing) {
  TPline P(2);
  FillABC(P);
  P.Comment = "kept";
  P.Tag = 3;
  P.Descending = true;
  // With the bounds cached, BoundsValid is true in the recorded state. A method that invalidates
  // the cache first and checks its arguments afterwards would then fail the comparison.
  P.CalcBounds();
  const TState Before = StateOf(P);
  EXPECT_THROW_MSG(GetParam().Call(P), Exception, GetParam().Message);
  EXPECT_EQ(StateOf(P), Before);
}

// These stand at namespace scope so that the lambdas in the table can use them without capturing
// anything. Two values match the fixture's dimension, so the refusal comes from the index and not
// from the data.
const double kV[] = {9, 9};
TOther gOther;

// The entries for Move pin down the order of its checks. The target index is looked at first, so
// Move(-5, -1), wrong in both, is refused by Move itself. With a valid target a bad source is
// caught while the vertex is taken out, which is why Move(3, 0) reports TPline.Delete. A count or
// capacity of 268435455 is the same limit as 0x0FFFFFFF, once in decimal and once in hexadecimal.
INSTANTIATE_TEST_SUITE_P(
    Messages, PlineRefusal,
    ::testing::Values(
        TRefusal{"TPline.Insert: Index out of bounds", [](TPline& P) { P.Insert(4, kV); }},
        TRefusal{"TPline.Insert: Index out of bounds", [](TPline& P) { P.Insert(-1, kV); }},
        TRefusal{"TPline.Delete: Index out of bounds", [](TPline& P) { P.Delete(3); }},
        TRefusal{"TPline.Delete: Index out of bounds", [](TPline& P) { P.Delete(-1); }},
        TRefusal{"TPline.Exchange: Index out of bounds", [](TPline& P) { P.Exchange(0, 3); }},
        TRefusal{"TPline.Exchange: Index out of bounds", [](TPline& P) { P.Exchange(-1, 0); }},
        TRefusal{"TPline.Move: Index out of bounds", [](TPline& P) { P.Move(0, 3); }},
        TRefusal{"TPline.Move: Index out of bounds", [](TPline& P) { P.Move(-5, -1); }},
        TRefusal{"TPline.Delete: Index out of bounds", [](TPline& P) { P.Move(3, 0); }},
        TRefusal{"TPline.Delete: Index out of bounds", [](TPline& P) { P.Move(-1, 2); }},
        TRefusal{"TPline.GetVertex: Index out of bounds", [](TPline& P) { P.GetVertex(3); }},
        TRefusal{"TPline.GetVertex: Index out of bounds", [](TPline& P) { P.GetVertex(-1); }},
        TRefusal{"TPline.SetVertex: Index out of bounds", [](TPline& P) { P.SetVertex(3, kV); }},
        TRefusal{"TPline.SetVertex: Index out of bounds", [](TPline& P) { P.SetVertex(-1, kV); }},
        TRefusal{"TPline.GetLoc2: Index out of bounds", [](TPline& P) { P.GetLoc2(3, 1, 2); }},
        TRefusal{"TPline.GetLoc3: Index out of bounds", [](TPline& P) { P.GetLoc3(-1, 1, 2, 3); }},
        TRefusal{"TPline.GetMin: Index out of bounds", [](TPline& P) { P.GetMin(0); }},
        TRefusal{"TPline.GetMin: Index out of bounds", [](TPline& P) { P.GetMin(3); }},
        TRefusal{"TPline.GetMax: Index out of bounds", [](TPline& P) { P.GetMax(0); }},
        TRefusal{"TPline.GetMax: Index out of bounds", [](TPline& P) { P.GetMax(3); }},
        TRefusal{"TPline.SetCapacity: Index out of bounds", [](TPline& P) { P.SetCapacity(2); }},
        TRefusal{"TPline.SetCapacity: Index out of bounds",
                 [](TPline& P) { P.SetCapacity(0x0FFFFFFF); }},
        TRefusal{"TPline.SetCount: Index out of bounds", [](TPline& P) { P.SetCount(-1); }},
        TRefusal{"TPline.SetCount: Index out of bounds", [](TPline& P) { P.SetCount(268435455); }},
        TRefusal{"TPline.SetDimension: Invalid NewDimension=0",
                 [](TPline& P) { P.SetDimension(0); }},
        TRefusal{"TPline.SetDimension: Invalid NewDimension=-3",
                 [](TPline& P) { P.SetDimension(-3); }},
        TRefusal{"TPline.Assign: Source not a TPline", [](TPline& P) { P.Assign(&gOther); }},
        TRefusal{"TPline.Assign: Source not a TPline", [](TPline& P) { P.Assign(nullptr); }},
        // Outside the contract, refused all the same.
        TRefusal{"TPline.GetLoc2: Axis out of bounds", [](TPline& P) { P.GetLoc2(0, 0, 1); }},
        TRefusal{"TPline.GetLoc3: Axis out of bounds", [](TPline& P) { P.GetLoc3(0, 1, 2, 0); }},
        TRefusal{"TPline.AddVertex: Too few values", [](TPline& P) { P.AddVertex({1}); }},
        TRefusal{"TPline.AddVertex: Too few values",
                 [](TPline& P) { P.AddVertex(std::span<const double>()); }},
        TRefusal{"TPline.InsertVertex: Too few values", [](TPline& P) { P.InsertVertex(0, {1}); }},
        TRefusal{"TPline.Add: Vertex is nil", [](TPline& P) { P.Add(nullptr); }},
        TRefusal{"TPline.Insert: Vertex is nil", [](TPline& P) { P.Insert(0, nullptr); }},
        TRefusal{"TPline.SetVertex: Vertex is nil", [](TPline& P) { P.SetVertex(0, nullptr); }},
        TRefusal{"TPline.Concat: Pline concatenated with itself",
                 [](TPline& P) { P.Concat({&P}); }}));

// ================================================================ Edits

struct TEditCall {
  // Name becomes part of the test's name, so it may contain letters and digits but no spaces. Call
  // is a plain function pointer, which is enough for lambdas without captures.
  const char* Name;
  void (*Call)(TPline& P);
  bool Edits;  // false: an append, or nothing changes
};

// GoogleTest finds this overload by the argument's type and prints the name in its messages.
// Without it, the parameter would appear as raw bytes.
void PrintTo(const TEditCall& C, std::ostream* Os) { *Os << C.Name; }

class PlineEdits : public ::testing::TestWithParam<TEditCall> {};

// What a reader of the vertices (a panel's index) relies on: every call
// that changes a vertex it has seen moves Edits() on; appending does not.
TEST_P(PlineEdits, MoveOnExactlyWithChangesToTheVerticesThere) {
  TPline P(2);
  // The vertices are (5, 0), (4, 2), (3, 4), (2, 6), (1, 8). The first axis falls while the second
  // rises, so sorting by axis 1 really has to reorder them and exchanging the axes changes each
  // vertex.
  for (int K = 0; K < 5; ++K) P.AddVertex({5.0 - K, K * 2.0});
  const std::uint64_t Before = P.Edits();
  GetParam().Call(P);
  // Only whether the number differs is checked, not by how much, so a method built from several
  // edits may advance it more than once.
  EXPECT_EQ(P.Edits() != Before, GetParam().Edits);
}

// The dividing line is the vertices that were there before. Inserting at the end, growing the
// count and Concat only add behind them, and SetCapacity and CalcBounds leave them alone. Removing
// the last one with Delete(4) or cutting the count to 4 takes away a vertex a reader has seen, so
// both count as edits.
INSTANTIATE_TEST_SUITE_P(
    Calls, PlineEdits,
    ::testing::Values(
        TEditCall{"Add", [](TPline& P) { P.AddVertex({9, 9}); }, false},
        TEditCall{"InsertAtTheEnd", [](TPline& P) { P.InsertVertex(P.Count(), {9, 9}); }, false},
        TEditCall{"Concat", [](TPline& P) { TPline Q(2); Q.AddVertex({1, 1}); P.Concat({&Q}); }, false},
        TEditCall{"GrowCount", [](TPline& P) { P.SetCount(9); }, false},
        TEditCall{"Capacity", [](TPline& P) { P.SetCapacity(100); }, false},
        TEditCall{"Bounds", [](TPline& P) { P.CalcBounds(); }, false},
        TEditCall{"InsertInside", [](TPline& P) { P.InsertVertex(1, {9, 9}); }, true},
        TEditCall{"SetVertex", [](TPline& P) { P.SetVertex(2, std::vector<double>{7, 7}.data()); }, true},
        TEditCall{"Delete", [](TPline& P) { P.Delete(4); }, true},
        TEditCall{"Exchange", [](TPline& P) { P.Exchange(0, 1); }, true},
        TEditCall{"Move", [](TPline& P) { P.Move(0, 3); }, true},
        TEditCall{"ShrinkCount", [](TPline& P) { P.SetCount(4); }, true},
        TEditCall{"Clear", [](TPline& P) { P.Clear(); }, true},
        TEditCall{"Dimension", [](TPline& P) { P.SetDimension(3); }, true},
        TEditCall{"Assign", [](TPline& P) { TPline Q(2); Q.AddVertex({1, 1}); P.Assign(&Q); }, true},
        TEditCall{"Sort", [](TPline& P) { P.Sort(quorvadel::By1Axis, {1}); }, true},
        TEditCall{"RemoveData", [](TPline& P) { P.RemoveData(1, 5); }, true},
        TEditCall{"Clip", [](TPline& P) { P.Clip(1, 3); }, true},
        TEditCall{"ClipByRange", [](TPline& P) { double Lo[2] = {0, 0}, Hi[2] = {3, 9}; P.ClipByRange(Lo, Hi); }, true},
        TEditCall{"SwapAxis", [](TPline& P) { P.SwapAxis(1, 2); }, true},
        TEditCall{"WrittenThroughAnAddress", [](TPline& P) { P.GetVertex(0)[1] = 3; P.Changed(); }, true}),
    [](const ::testing::TestParamInfo<TEditCall>& Info) { return std::string(Info.param.Name); });

// ------------------------------------------------------------ ring storage

std::vector<double> Values(const TPline& P) {
  // Puts the coordinates into one flat list, vertex by vertex, reading each through GetReference.
  // In a ring this follows the present start of the data, so the result does not depend on where
  // in the buffer the vertices lie.
  std::vector<double> V;
  for (std::int32_t I = 0; I < P.Count(); ++I)
    for (std::int32_t A = 0; A < P.Dimension(); ++A) V.push_back(P.GetReference(I)[A]);
  return V;
}

// What a ring holds is what a heap buffer fed alike holds: appends and
// drops around the ring many times over, then every way out of it.
struct TRingExit {
  // A way of editing the polyline after many wraps, and whether its storage should still be the
  // ring afterwards. When it is not, the vertices must have been carried over intact.
  const char* Name;
  std::function<void(TPline&)> Edit;
  bool StaysInRing;
};

class PlineRing : public ::testing::TestWithParam<TRingExit> {};

TEST_P(PlineRing, HoldsWhatAHeapBufferHoldsThroughWrapsAndEdits) {
  // Several dimensions are tried because the ring is measured in vertices but stored in doubles,
  // and mistakes between the two units do not show at dimension 1.
  for (const std::int32_t Dimension : {1, 2, 3}) {
    TPline Ring(Dimension), Heap(Dimension);
    ASSERT_TRUE(Ring.UseRing(1000));
    ASSERT_TRUE(Ring.InRing());
    // UseRing may provide more than the 1000 asked for, so the test reads the real capacity and
    // takes its fill level and drop sizes from that.
    const std::int32_t Capacity = Ring.Capacity();
    EXPECT_GE(Capacity, 1000);
    double Next = 0;
    // Fill, then drop an eighth and refill, past ten turns of the ring.
    for (int Turn = 0; Turn < 90; ++Turn) {
      // The first turn fills the ring from empty; later ones put back only what was dropped. The
      // numbers keep counting up and none repeats, so a vertex that was lost, doubled or misplaced
      // shows up in the comparison with Heap.
      while (Ring.Count() < Capacity) {
        std::vector<double> V(static_cast<std::size_t>(Dimension));
        for (double& X : V) X = Next++;
        Ring.AddVertex(V);
        Heap.AddVertex(V);
      }
      const double* Newest = Ring.GetReference(Ring.Count() - 1);
      // The added 0, 1 or 2 changes the size of the drop from turn to turn. With a capacity of
      // 1024 that is 128, 129, 130 and again 128, so the start wanders over the ring and the wrap
      // falls at different places.
      Ring.DropFront(Capacity / 8 + Turn % 3);
      Heap.DropFront(Capacity / 8 + Turn % 3);
      // Nothing moved: the newest vertex is where it was, in the view the
      // start is in now (the second view repeats the first).
      const std::ptrdiff_t Shift = Newest - Ring.GetReference(Ring.Count() - 1);
      // The difference is counted in doubles, hence the factor Dimension. With a capacity of 1024
      // and two axes, the only distances allowed are 0 and 2048.
      ASSERT_TRUE(Shift == 0 || Shift == std::ptrdiff_t{Capacity} * Dimension) << Shift;
      ASSERT_EQ(Ring.Capacity(), Capacity);
    }
    // Confirms that the appends and drops alone never pushed the polyline out of the ring.
    // Otherwise the storage check after the edit would say nothing about the edit.
    ASSERT_TRUE(Ring.InRing());
    ASSERT_EQ(Values(Ring), Values(Heap));
    // The last turn ended with a drop, so both polylines have free room at this point. An edit
    // that wants to meet a full ring has to fill it first.
    GetParam().Edit(Ring);
    GetParam().Edit(Heap);
    EXPECT_EQ(Ring.InRing(), GetParam().StaysInRing) << Dimension;
    EXPECT_EQ(Values(Ring), Values(Heap)) << Dimension;
    // Holds for the entry that does nothing as well, so the calls made before the edit must have
    // moved the number on.
    EXPECT_EQ(Ring.Edits() > 0, true);
  }
}

// Deleting and inserting inside keep the ring, and so does dropping all the vertices, whereas
// Clear gives the storage up. SetCapacity and a new dimension ask for a buffer of another shape
// and therefore leave it.
INSTANTIATE_TEST_SUITE_P(
    Exits, PlineRing,
    ::testing::Values(TRingExit{"Nothing", [](TPline&) {}, true},
                      TRingExit{"DeleteAndInsertInside", [](TPline& P) { P.Delete(3); P.Insert(5, P.GetReference(0)); }, true},
                      TRingExit{"AddOwnVertexWhenFull", [](TPline& P) {
                                  while (P.Count() < P.Capacity()) P.Add(P.GetReference(0));
                                  // The ring is full, so this addition has to move to a larger
                                  // buffer while its source lies in the one being given up. The
                                  // vertex must be saved before the old storage goes.
                                  P.Add(P.GetReference(P.Count() - 1));
                                }, false},
                      TRingExit{"SetCapacity", [](TPline& P) { P.SetCapacity(P.Count() + 7); }, false},
                      TRingExit{"Dimension", [](TPline& P) { P.SetDimension(P.Dimension() + 1); }, false},
                      TRingExit{"Clear", [](TPline& P) { P.Clear(); }, false},
                      TRingExit{"DropAll", [](TPline& P) { P.DropFront(P.Count()); }, true}),
    [](const ::testing::TestParamInfo<TRingExit>& Info) { return std::string(Info.param.Name); });

TEST(PlineRingRefusals, ChangeNothing) {
  TPline P(2);
  FillABC(P);
  // UseRing reports a size it cannot accept by returning false, unlike the other methods, which
  // raise. The caller can go on with the buffer it has, and the vertices stay readable.
  EXPECT_FALSE(P.UseRing(2));  // below the count
  EXPECT_FALSE(P.UseRing(0));
  EXPECT_FALSE(P.UseRing(TPline::MaxVertices + 1));
  EXPECT_FALSE(P.InRing());
  EXPECT_EQ(Values(P), (std::vector<double>{1, 2, 3, 4, 5, 6}));
  // DropFront may remove at most as many vertices as there are. Asking for 4 of 3, or for a
  // negative number, raises and leaves the count at 3.
  EXPECT_THROW(P.DropFront(4), Exception);
  EXPECT_THROW(P.DropFront(-1), Exception);
  EXPECT_EQ(P.Count(), 3);
  // A ring taken over a filled buffer keeps its vertices.
  ASSERT_TRUE(P.UseRing(3));
  // A request equal to the count is enough, since only one below it is refused. The three vertices
  // are taken over in order, and dropping one then removes the oldest, (1, 2).
  EXPECT_EQ(Values(P), (std::vector<double>{1, 2, 3, 4, 5, 6}));
  P.DropFront(1);
  EXPECT_EQ(Values(P), (std::vector<double>{3, 4, 5, 6}));
}

}  // namespace

