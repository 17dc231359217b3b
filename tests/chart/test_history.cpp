// HistoryLimit: how many points the store keeps and which, with the store's
// own size limit, through batches, full redraws, pans and zooms, the
// property table and Assign.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "chart/IndicatorTestAccess.hpp"
#include "chart/PanelFixture.hpp"
#include "chart/Properties.hpp"
#include "chart/Scope.hpp"

using namespace quorvadel;
using quorvadel::testing::SameBitmap;

namespace {

TDPoint Fed(int K) { return DPoint(-10 + K * 0.01, std::sin(K * 0.1)); }

// The count the store holds after N points with the given limit: when
// full, the oldest max(1, Limit / 8) go at once, whole 64-point blocks of
// them when there is one.
std::int32_t ExpectedCount(int N, std::int32_t Limit) {
  std::int32_t C = 0;
  const std::int32_t Eighth = std::max(1, Limit / 8);
  const std::int32_t Drop = Eighth >= 64 ? Eighth - Eighth % 64 : Eighth;
  for (int K = 0; K < N; ++K) {
    if (Limit > 0 && C >= Limit) C -= Drop;
    ++C;
  }
  return C;
}

void Prepare(TOffscreenScope& S) {
  TIndicator& I = S.Indicator();
  S.BeginUpdate();
  I.SetStoreData(true);
  I.SetWorldWidth(DPoint(-10, 10));
  I.SetWorldHeight(DPoint(-1.5, 1.5));
  S.EndUpdate();
}

// A panel that stored exactly the given panel's kept points; both shown in
// the same window, then, if asked, both panned by the same mouse drag.
::testing::AssertionResult RedrawShowsTheKept(TOffscreenScope& S, const TDPoint& Low, const TDPoint& High, bool Pan) {
  TOffscreenScope Kept;
  Prepare(Kept);
  const TPline& D = S.Indicator().Data();
  for (std::int32_t J = 0; J < D.Count(); ++J) Kept.Indicator().AddPoint(DPoint(D.GetReference(J)[0], D.GetReference(J)[1]));
  for (TOffscreenScope* P : {&S, &Kept}) {
    TIndicator& I = P->Indicator();
    I.SetWorldZone(Low, High);
    if (Pan) {
      I.FSetMouseMode(mmPan);
      I.MouseDown(mbLeft, Shift(ssLeft), 50, 50);
      I.MouseMove(Shift(ssLeft), 20, 40);
      I.MouseUp(mbLeft, Shift(ssLeft), 20, 40);
    }
    P->Draw();
  }
  return SameBitmap(S.Bitmap(), Kept.Bitmap());
}

struct TLimitCase {
  std::int32_t HistoryLimit;
  std::int32_t StoreLimit;  // the store's own limit, set through the test hook
  std::int32_t Effective;   // what holds
};

class HistoryLimits : public ::testing::TestWithParam<TLimitCase> {};

TEST_P(HistoryLimits, KeepTheNewestAndRedrawThemOnly) {
  const TLimitCase& C = GetParam();
  TOffscreenScope S;
  Prepare(S);
  TIndicator& I = S.Indicator();
  TIndicatorTestAccess::SetStoreLimit(I, C.StoreLimit);
  I.FSetHistoryLimit(C.HistoryLimit);
  constexpr int N = 3000;
  for (int K = 0; K < N; ++K) ASSERT_NO_THROW(I.AddPoint(Fed(K)));
  const TPline& D = I.Data();
  ASSERT_EQ(D.Count(), ExpectedCount(N, C.Effective));
  if (C.Effective > 0) {
    ASSERT_LE(D.Count(), C.Effective);
    ASSERT_GT(D.Count(), C.Effective - std::max(1, C.Effective / 8));
  }
  for (std::int32_t J = 0; J < D.Count(); ++J) {
    const TDPoint P = Fed(N - D.Count() + J);
    ASSERT_EQ(D.GetReference(J)[0], P[0]) << J;
    ASSERT_EQ(D.GetReference(J)[1], P[1]) << J;
  }
  // The whole feed, zoomed in on its newest part, and panned by the mouse.
  EXPECT_TRUE(RedrawShowsTheKept(S, DPoint(-10, -1.5), DPoint(20, 1.5), false)) << "full redraw";
  EXPECT_TRUE(RedrawShowsTheKept(S, DPoint(19.9, -1), DPoint(20, 1), false)) << "zoom";
  EXPECT_TRUE(RedrawShowsTheKept(S, DPoint(15, -1), DPoint(20, 1), true)) << "pan";
}

INSTANTIATE_TEST_SUITE_P(History, HistoryLimits,
                         ::testing::Values(TLimitCase{0, TPline::MaxVertices, 0}, TLimitCase{1, TPline::MaxVertices, 1},
                                           TLimitCase{2, TPline::MaxVertices, 2},
                                           TLimitCase{1000, TPline::MaxVertices, 1000},
                                           // The store's own limit, alone and against HistoryLimit.
                                           TLimitCase{0, 64, 64}, TLimitCase{1000, 64, 64}, TLimitCase{40, 64, 40},
                                           TLimitCase{TPline::MaxVertices, 64, 64}, TLimitCase{7, 7, 7}),
                         [](const auto& Info) {
                           return "History" + std::to_string(Info.param.HistoryLimit) + "Store" +
                                  std::to_string(Info.param.StoreLimit);
                         });

TEST(History, BatchesKeepWhatOneByOneKeeps) {
  for (const std::int32_t Limit : {1, 9, 100}) {
    TOffscreenScope A, B;
    Prepare(A);
    Prepare(B);
    A.Indicator().FSetHistoryLimit(Limit);
    B.Indicator().FSetHistoryLimit(Limit);
    std::vector<TDPoint> Points;
    for (int K = 0; K < 777; ++K) Points.push_back(Fed(K));
    for (std::size_t K = 0; K < Points.size(); K += 50)
      A.Indicator().AddPoints(std::span<const TDPoint>(Points).subspan(K, std::min<std::size_t>(50, Points.size() - K)));
    for (const TDPoint& P : Points) B.Indicator().AddPoint(P);
    ASSERT_EQ(A.Indicator().Data().Count(), B.Indicator().Data().Count()) << Limit;
    for (std::int32_t J = 0; J < A.Indicator().Data().Count(); ++J)
      ASSERT_EQ(A.Indicator().Data().GetReference(J)[0], B.Indicator().Data().GetReference(J)[0]) << Limit;
    // The reservation never goes past the limit.
    EXPECT_LE(A.Indicator().Data().Capacity(), std::max(Limit, 128)) << Limit;
    EXPECT_TRUE(SameBitmap(A.Bitmap(), B.Bitmap())) << Limit;
  }
}

// A long history is kept in a ring: its drops move no point (the newest
// one stays where it was), and it keeps, draws and indexes what the same
// history on the heap does, one point at a time or in batches.
TEST(History, ALongHistoryDropsWithoutMovingItsPoints) {
  constexpr std::int32_t Limit = 70'000;
  TOffscreenScope Ring, Batch;
  TPline Heap(2);
  ASSERT_FALSE(Heap.InRing());
  for (TOffscreenScope* S : {&Ring, &Batch}) {
    Prepare(*S);
    S->Indicator().FSetHistoryLimit(Limit);
  }
  std::vector<TDPoint> Points;
  for (int K = 0; K < 3 * Limit; ++K) Points.push_back(DPoint(K * 0.0001 - 10, std::sin(K * 0.001)));
  int Drops = 0;
  for (const TDPoint& P : Points) {
    TIndicator& I = Ring.Indicator();
    const std::int32_t Before = I.Data().Count();
    const double* Newest = Before > 0 ? I.Data().GetReference(Before - 1) : nullptr;
    I.AddPoint(P);
    if (I.Data().Count() <= Before) {
      ++Drops;
      // The newest point before the drop, where it was (in either view of
      // the ring).
      const double* Now = I.Data().GetReference(I.Data().Count() - 2);
      const std::ptrdiff_t Shift = Newest - Now;
      ASSERT_TRUE(Shift == 0 || Shift == 2 * std::ptrdiff_t{I.Data().Capacity()}) << Shift;
    }
    // The bound's rule on the heap: a whole-block eighth at a time.
    if (Heap.Count() >= Limit) Heap.DropFront(Limit / 8 - Limit / 8 % 64);
    Heap.AddVertex({P[0], P[1]});
  }
  for (std::size_t K = 0; K < Points.size(); K += 4321)
    Batch.Indicator().AddPoints(std::span<const TDPoint>(Points).subspan(K, std::min<std::size_t>(4321, Points.size() - K)));
  EXPECT_GT(Drops, 10);
  EXPECT_TRUE(Ring.Indicator().Data().InRing());
  EXPECT_EQ(Ring.Indicator().Data().Count(), ExpectedCount(3 * Limit, Limit));
  ASSERT_EQ(Heap.Count(), Ring.Indicator().Data().Count());
  for (std::int32_t J = 0; J < Heap.Count(); ++J) {
    ASSERT_EQ(Ring.Indicator().Data().GetReference(J)[0], Heap.GetReference(J)[0]) << J;
    ASSERT_EQ(Batch.Indicator().Data().GetReference(J)[0], Heap.GetReference(J)[0]) << J;
  }
  Ring.Draw();
  Batch.Draw();
  EXPECT_TRUE(SameBitmap(Ring.Bitmap(), Batch.Bitmap()));
}

TEST(History, LoweringTheLimitDropsTheOldestSurplusAtOnce) {
  TOffscreenScope S;
  Prepare(S);
  TIndicator& I = S.Indicator();
  for (int K = 0; K < 500; ++K) I.AddPoint(Fed(K));
  const int Draws = S.DrawCount();
  I.FSetHistoryLimit(120);
  ASSERT_EQ(I.Data().Count(), 120);
  EXPECT_EQ(I.Data().GetReference(0)[0], Fed(380)[0]);
  EXPECT_EQ(S.DrawCount(), Draws);
  // Raising it keeps what is there; the next points grow the store again.
  I.FSetHistoryLimit(0);
  I.AddPoint(Fed(500));
  EXPECT_EQ(I.Data().Count(), 121);
}

TEST(History, NegativeValuesAreIgnoredAndTheTableRefusesThem) {
  TOffscreenScope S;
  TIndicator& I = S.Indicator();
  EXPECT_EQ(I.HistoryLimit(), 0);
  I.FSetHistoryLimit(50);
  I.FSetHistoryLimit(-1);
  EXPECT_EQ(I.HistoryLimit(), 50);
  EXPECT_FALSE(SetIndicatorProperty(I, "HistoryLimit", TPropValue(std::int64_t{-5})));
  EXPECT_EQ(I.HistoryLimit(), 50);
  EXPECT_TRUE(SetIndicatorProperty(I, "HistoryLimit", TPropValue(std::string("300"))));
  EXPECT_EQ(I.HistoryLimit(), 300);
  EXPECT_EQ(GetIndicatorProperty(I, "HistoryLimit"), TPropValue(std::int64_t{300}));
}

TEST(History, AssignCopiesTheLimit) {
  TOffscreenScope Source, Dest;
  Prepare(Dest);
  for (int K = 0; K < 300; ++K) Dest.Indicator().AddPoint(Fed(K));
  Source.Indicator().FSetHistoryLimit(200);
  Dest.Indicator().Assign(&Source.Indicator());
  EXPECT_EQ(Dest.Indicator().HistoryLimit(), 200);
  EXPECT_EQ(Dest.Indicator().Data().Count(), 200);
}

}  // namespace
