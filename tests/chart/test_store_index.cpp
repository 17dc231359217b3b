// The stored points' index: the block summary against a plain pass over
// the same range, kept up point by point against one built at once, and
// after old points are dropped; the descents that split the points into
// ascending runs, and the search of each run against the plain scan.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "chart/PanelFixture.hpp"
#include "chart/Scope.hpp"
#include "chart/detail/StoreIndex.hpp"
#include "chart/detail/VisibleStretch.hpp"

using namespace quorvadel;
using namespace quorvadel::testing;
using detail::TExtent;
using detail::TStoreIndex;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

TExtent Plain(const TPline& L, std::int32_t From, std::int32_t To) {
  TExtent E{Inf, -Inf, Inf, -Inf, false};
  for (std::int32_t I = From; I < To; ++I) {
    const double* V = L.GetReference(I);
    if (!std::isfinite(V[0]) || !std::isfinite(V[1])) {
      E.Gap = true;
      continue;
    }
    E.MinX = std::min(E.MinX, V[0]);
    E.MaxX = std::max(E.MaxX, V[0]);
    E.MinY = std::min(E.MinY, V[1]);
    E.MaxY = std::max(E.MaxY, V[1]);
  }
  return E;
}

::testing::AssertionResult SameExtent(const TExtent& A, const TExtent& B) {
  if (A.Gap != B.Gap) return ::testing::AssertionFailure() << "gap " << A.Gap << " vs " << B.Gap;
  if (A.Gap) return ::testing::AssertionSuccess();
  if (A.MinX == B.MinX && A.MaxX == B.MaxX && A.MinY == B.MinY && A.MaxY == B.MaxY)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "x " << A.MinX << ".." << A.MaxX << " y " << A.MinY << ".." << A.MaxY
                                       << ", expected x " << B.MinX << ".." << B.MaxX << " y " << B.MinY << ".."
                                       << B.MaxY;
}

// A walk in x and y with occasional gaps (GapEvery 0: none) and backward steps.
void Fill(TPline& L, std::int32_t N, unsigned GapEvery, unsigned BackEvery, std::uint32_t Seed) {
  std::mt19937 R(Seed);
  std::uniform_real_distribution<double> U(-1, 1);
  double X = 0, Y = 0;
  for (std::int32_t I = 0; I < N; ++I) {
    X += 1;
    Y += U(R);
    if (BackEvery != 0 && R() % BackEvery == 0) X -= 50;
    if (GapEvery != 0 && R() % GapEvery == 0) {
      L.AddVertex({R() % 2 ? NaN : X, R() % 2 ? Inf : Y});
    } else {
      L.AddVertex({X, Y});
    }
  }
}

TEST(StoreIndex, ExtentsEqualAPlainPassOverRandomRanges) {
  for (unsigned GapEvery : {0u, 5000u, 7u}) {
    TPline L(2);
    Fill(L, 100000, GapEvery, 0, GapEvery);
    TStoreIndex Index;
    Index.Sync(L);
    std::mt19937 R(3);
    for (int K = 0; K < 300; ++K) {
      // Short ranges, ranges within a block, ranges over many levels.
      const std::int32_t Len = static_cast<std::int32_t>(R() % (K % 3 == 0 ? 100 : 100000));
      const std::int32_t From = static_cast<std::int32_t>(R() % static_cast<std::uint32_t>(L.Count() - Len + 1));
      ASSERT_TRUE(SameExtent(Index.Extent(L, From, From + Len), Plain(L, From, From + Len)))
          << "gaps every " << GapEvery << ", [" << From << ", " << From + Len << ")";
    }
  }
}

// A third coordinate between the points' x and y must not be read as either.
TEST(StoreIndex, ExtentsOfThreeDimensionalPointsReadXAndYOnly) {
  TPline L(3);
  std::mt19937 R(9);
  for (int I = 0; I < 5000; ++I) {
    const double X = I, Y = std::sin(I * 0.01);
    L.AddVertex({R() % 97 == 0 ? NaN : X, Y, R() % 2 ? 1e9 : -1e9});
  }
  TStoreIndex Index;
  Index.Sync(L);
  for (int K = 0; K < 300; ++K) {
    const std::int32_t Len = static_cast<std::int32_t>(R() % 300);
    const std::int32_t From = static_cast<std::int32_t>(R() % static_cast<std::uint32_t>(L.Count() - Len + 1));
    ASSERT_TRUE(SameExtent(Index.Extent(L, From, From + Len), Plain(L, From, From + Len)))
        << "[" << From << ", " << From + Len << ")";
  }
}

TEST(StoreIndex, KeptPointByPointEqualsOneBuiltAtOnce) {
  TPline L(2);
  TStoreIndex Kept;
  std::mt19937 R(5);
  for (int Round = 0; Round < 40; ++Round) {
    Fill(L, static_cast<std::int32_t>(R() % 3000), 300, 200, static_cast<std::uint32_t>(Round));
    Kept.Sync(L);
    TStoreIndex Once;
    Once.Sync(L);
    ASSERT_EQ(Kept.Count(), L.Count());
    for (int Axis = 0; Axis < 2; ++Axis) {
      const auto A = Kept.Descents(Axis);
      const auto B = Once.Descents(Axis);
      ASSERT_EQ(std::vector<std::int32_t>(A.begin(), A.end()), std::vector<std::int32_t>(B.begin(), B.end()));
    }
    for (std::int32_t From = 0; From < L.Count(); From += 997)
      ASSERT_TRUE(SameExtent(Kept.Extent(L, From, L.Count()), Once.Extent(L, From, L.Count())));
  }
}

// Dropping the oldest points (the history limit) moves the index with the
// points: it reads as one built afresh over the points left, and goes on
// from there. Counts on and off block boundaries; gaps just after the cut,
// so that the first descent left loses the value it fell below.
TEST(StoreIndex, DroppingTheOldestPointsEqualsAnIndexOfThePointsLeft) {
  struct TCase {
    std::int32_t Count, Drop;
    unsigned GapEvery, BackEvery;
    bool OnlyGapsLeft;  // no finite x among the points left
  };
  for (const TCase& C : {TCase{20000, 128, 0, 0, false}, TCase{20000, 1000, 0, 300, false},
                         TCase{20000, 1, 7, 200, false}, TCase{20000, 19999, 0, 0, false},
                         TCase{5000, 4096, 50, 100, false}, TCase{300, 64, 0, 3, false}, TCase{300, 290, 0, 0, true}}) {
    TPline L(2);
    Fill(L, C.Count, C.GapEvery, C.BackEvery, static_cast<std::uint32_t>(C.Drop));
    if (C.OnlyGapsLeft) {
      for (std::int32_t I = C.Drop; I < C.Count; ++I) L.GetVertex(I)[0] = NaN;
    }
    // Gaps right after the cut, then a point below the last dropped one.
    if (C.Drop + 3 < C.Count && !C.OnlyGapsLeft) {
      L.GetVertex(C.Drop)[0] = NaN;
      L.GetVertex(C.Drop + 1)[0] = NaN;
      L.GetVertex(C.Drop + 2)[0] = L.GetReference(C.Drop - 1)[0] - 10;
    }
    TStoreIndex Kept;
    Kept.Sync(L);
    const std::int32_t Left = L.Count() - C.Drop;
    const std::uint64_t Edits = L.Edits();
    std::copy_n(L.GetReference(C.Drop), 2 * Left, L.GetVertex(0));
    L.SetCount(Left);
    Kept.DropFront(L, C.Drop, Edits);
    for (int Round = 0; Round < 2; ++Round) {
      TStoreIndex Once;
      Once.Sync(L);
      ASSERT_EQ(Kept.Count(), L.Count());
      for (int Axis = 0; Axis < 2; ++Axis) {
        if (!Kept.RunsKnown(Axis) || !Once.RunsKnown(Axis)) continue;
        const auto A = Kept.Descents(Axis);
        const auto B = Once.Descents(Axis);
        ASSERT_EQ(std::vector<std::int32_t>(A.begin(), A.end()), std::vector<std::int32_t>(B.begin(), B.end()))
            << "drop " << C.Drop << " axis " << Axis << " round " << Round;
      }
      std::mt19937 R(11);
      for (int K = 0; K < 200; ++K) {
        const auto From = static_cast<std::int32_t>(R() % static_cast<std::uint32_t>(L.Count()));
        const auto To = From + static_cast<std::int32_t>(R() % static_cast<std::uint32_t>(L.Count() - From + 1));
        ASSERT_TRUE(SameExtent(Kept.Extent(L, From, To), Plain(L, From, To)))
            << "drop " << C.Drop << " [" << From << ", " << To << ") round " << Round;
      }
      // The kept index goes on with the feed.
      Fill(L, 777, C.GapEvery, C.BackEvery, 99);
      Kept.Sync(L);
    }
  }
}

TEST(StoreIndex, DescentsAreWhereTheFiniteValuesFallAndGapsBreakNothing) {
  TPline L(2);
  for (double X : {1.0, 2.0, NaN, 3.0, 2.5, Inf, 2.5, 7.0, -Inf, 1.0, 1.0})
    L.AddVertex({X, 0});
  TStoreIndex Index;
  Index.Sync(L);
  const auto D = Index.Descents(0);
  EXPECT_EQ(std::vector<std::int32_t>(D.begin(), D.end()), (std::vector<std::int32_t>{4, 9}));
  EXPECT_TRUE(Index.RunsKnown(0));
  EXPECT_TRUE(Index.Descents(1).empty());
}

TEST(StoreIndex, ManyDescentsGiveUpTheRunsButNotTheSearch) {
  TPline L(2);
  std::mt19937 R(9);
  for (int I = 0; I < 20000; ++I) L.AddVertex({static_cast<double>(R() % 1000), 0});
  TStoreIndex Index;
  Index.Sync(L);
  EXPECT_FALSE(Index.RunsKnown(0));
  const TRuns Runs{Index.Descents(0), Index.RunsKnown(0)};
  for (double Lo : {-1.0, 500.0, 998.5, 2000.0})
    EXPECT_EQ(FirstBeyond(L, 0, Lo, false, 0, L.Count(), Runs), FirstAbove(L, 0, Lo, 0, L.Count(), false));
}

// The search of each ascending run in turn gives the plain scan's answer,
// above and at-or-above, from any start.
TEST(StoreIndex, FirstBeyondOverRunsEqualsThePlainScan) {
  for (unsigned BackEvery : {0u, 1000u, 30u}) {
    TPline L(2);
    Fill(L, 20000, 50, BackEvery, BackEvery + 1);
    TStoreIndex Index;
    Index.Sync(L);
    ASSERT_TRUE(Index.RunsKnown(0));
    const TRuns Runs{Index.Descents(0), true};
    std::mt19937 R(1);
    for (int K = 0; K < 500; ++K) {
      const double Bound = static_cast<double>(R() % 21000) - 500 + (K % 2 ? 0.5 : 0);
      const auto From = static_cast<std::int32_t>(R() % 20000);
      for (bool OrEqual : {false, true}) {
        std::int32_t Want = From;
        while (Want < L.Count()) {
          const double V = L.GetReference(Want)[0];
          if (std::isfinite(V) && (OrEqual ? V >= Bound : V > Bound)) break;
          ++Want;
        }
        ASSERT_EQ(FirstBeyond(L, 0, Bound, OrEqual, From, L.Count(), Runs), Want)
            << "back every " << BackEvery << ", bound " << Bound << ", from " << From;
      }
    }
  }
}

TEST(StoreIndex, SummaryMemoryStaysUnderATenthOfThePoints) {
  TPline L(2);
  Fill(L, 1 << 18, 0, 0, 1);
  TStoreIndex Index;
  Index.Sync(L);
  const std::size_t PointBytes = static_cast<std::size_t>(L.Count()) * 2 * sizeof(double);
  EXPECT_LE(Index.MemoryBytes() * 10, PointBytes) << Index.MemoryBytes() << " bytes for " << PointBytes;
}

// A panel's index follows its feed: points fed one at a time, and the
// oldest dropped at the history limit, read the same as an index built from
// the points left.
TEST(StoreIndex, FollowsThePanelsFeedAndItsHistoryLimit) {
  TPanel P(60, 40, TMargins{4, 3, 2, 5}, TWindow{0, 100, -10, 10});
  P.Ind.SetStoreData(true);
  P.Ind.FSetHistoryLimit(5000);
  std::mt19937 R(2);
  std::uniform_real_distribution<double> U(-1, 1);
  double Y = 0;
  for (int I = 0; I < 23456; ++I) {
    Y += U(R);
    P.Ind.AddPoint(DPoint(I * 0.01, I % 1000 == 0 ? NaN : Y));
  }
  const TPline& L = static_cast<const TIndicator&>(P.Ind).Data();
  ASSERT_LE(L.Count(), 5000);
  TStoreIndex Once;
  Once.Sync(L);
  TStoreIndex& Kept = detail::TStoreIndexAccess::Of(P.Ind);
  ASSERT_EQ(Kept.Count(), L.Count());
  for (std::int32_t From = 0; From < L.Count(); From += 131)
    ASSERT_TRUE(SameExtent(Kept.Extent(L, From, std::min(L.Count(), From + 700)), Plain(L, From, std::min(L.Count(), From + 700))));
}

}  // namespace

// ================================================== edits by the host

namespace {

constexpr std::int32_t EditPoints = 20000;

void PrepareStore(TOffscreenScope& S, std::int32_t Channel) {
  S.SetBounds(200, 80);
  TIndicator& I = S.Indicator();
  I.SetStoreData(true);
  I.FSetLabels(false);
  I.FSetChannelCount(Channel + 1);
  I.SetWorldWidth(DPoint(0, 2 * EditPoints));
  I.SetWorldHeight(DPoint(-2, 2));
  S.Draw();
}

std::vector<TDPoint> Wave(std::int32_t From, std::int32_t Count, double Freq) {
  std::vector<TDPoint> P;
  for (std::int32_t K = From; K < From + Count; ++K) P.push_back(DPoint(K, std::sin(K * Freq) + 0.3 * std::sin(K * 0.37)));
  return P;
}

struct TEditCase {
  const char* Name;
  // Edits the store through the kept reference; returns the points it holds.
  std::vector<TDPoint> (*Edit)(TPline& Store);
};

const TEditCase EditCases[] = {
    {"SetVertexEverywhere",
     [](TPline& D) {
       const std::vector<TDPoint> P = Wave(0, EditPoints, 0.003);
       for (std::int32_t K = 0; K < D.Count(); ++K) D.SetVertex(K, P[static_cast<std::size_t>(K)].v);
       return P;
     }},
    {"Appends",
     [](TPline& D) {
       std::vector<TDPoint> P = Wave(0, EditPoints, 0.001);
       for (const TDPoint& Q : Wave(EditPoints, EditPoints / 2, 0.02)) {
         D.AddVertex({Q[0], Q[1]});
         P.push_back(Q);
       }
       return P;
     }},
    {"RefilledToTheSameCount",
     [](TPline& D) {
       D.Clear();
       const std::vector<TDPoint> P = Wave(0, EditPoints, 0.007);
       for (const TDPoint& Q : P) D.AddVertex({Q[0], Q[1]});
       return P;
     }},
    {"WrittenThroughVertexAddresses",
     [](TPline& D) {
       std::vector<TDPoint> P = Wave(0, EditPoints, 0.001);
       for (std::int32_t K = 100; K < 5000; ++K) {
         P[static_cast<std::size_t>(K)][1] = -1.5;
         D.GetVertex(K)[1] = -1.5;
       }
       D.Changed();
       return P;
     }},
};

}  // namespace

// A store edited through a reference the host kept from an earlier call
// draws what a fresh panel fed the same points draws, channel 0's and a
// further channel's alike.
TEST(StoreIndex, EditsThroughAKeptReferenceAreSeenByTheNextDraw) {
  for (const std::int32_t Channel : {0, 1}) {
    for (const TEditCase& C : EditCases) {
      TOffscreenScope Edited;
      PrepareStore(Edited, Channel);
      TIndicator& I = Edited.Indicator();
      TPline& Kept = I.ChannelData(Channel);
      I.AddPoints(Channel, Wave(0, EditPoints, 0.001));
      Edited.Draw();
      const std::vector<TDPoint> Now = C.Edit(Kept);
      Edited.Draw();

      TOffscreenScope Fresh;
      PrepareStore(Fresh, Channel);
      Fresh.Indicator().AddPoints(Channel, Now);
      Fresh.Draw();
      EXPECT_TRUE(SameBitmap(Edited.Bitmap(), Fresh.Bitmap())) << C.Name << ", channel " << Channel;
    }
  }
}

// Handing out the store (what a host reading Data().Count() after each
// point does through the non-const overload) does not make the next point
// index the whole store again.
TEST(StoreIndex, ReadingTheStoreCostsNoRebuild) {
  for (const std::int32_t Channel : {0, 1}) {
    TOffscreenScope S;
    PrepareStore(S, Channel);
    TIndicator& I = S.Indicator();
    for (std::int32_t K = 0; K < 3000; ++K) {
      I.AddPoint(Channel, DPoint(K, std::sin(K * 0.01)));
      ASSERT_EQ(I.ChannelData(Channel).Count(), K + 1);
      if (Channel == 0) {
        ASSERT_EQ(I.Data().Count(), K + 1);
      }
    }
    EXPECT_EQ(detail::TStoreIndexAccess::Of(I, Channel).Rebuilds(), 1u) << "channel " << Channel;
  }
}
