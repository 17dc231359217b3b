// The stored points of a panel: appending a fed point within the store's
// size limit, emptying the store, and the index of the points (ascending
// runs, block summary: detail/StoreIndex.hpp) that lets drawing find the
// visible stretch by bisection.
//
// Contents
//   1. StoreFedPoint, DropOldestData, ClearData, HistoryLimit
//   2. The store's index, Data
//   3. FirstAbove, FirstBeyond: the ends of the visible stretch
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

#include "chart/Scope.hpp"
#include "chart/detail/PanelState.hpp"
#include "chart/detail/BatchSegments.hpp"
#include "chart/detail/Channels.hpp"
#include "chart/detail/StoreIndex.hpp"
#include "chart/detail/VisibleStretch.hpp"
#include "platform/Exceptions.hpp"

namespace quorvadel {

using detail::TPanelEvents;
using detail::TStores;

namespace {

// Vertex I of a polyline of dimension 2 or more; coordinate 0 is x, 1 is y.
inline const double* VertexAt(const TPline& Pline, std::int32_t I) { return Pline.GetReference(I); }

}  // namespace

// ============================================================ the store

namespace {

// A bounded history this long or longer is kept in a ring: below it the
// move of a drop costs little, and a ring's page-sized steps would hold
// more than the bound.
constexpr std::int32_t RingHistory = 1 << 16;

bool UsesRing(const TIndicator& Panel) {
  const std::int32_t Limit = Panel.HistoryLimit();
  return Limit >= RingHistory;
}

}  // namespace

void detail::TStores::DropOldestData(TIndicator& Panel, std::int32_t Channel, std::int32_t Count) {
  // Pending segments read from the store are drawn before their points go.
  if (TStores::ChannelAt(Panel, Channel).DeferredInStore > 0) detail::TBatchSegments::Draw(Panel, Channel);
  TPline& D = StoreOf(Panel, Channel);
  std::unique_ptr<detail::TStoreIndex>& Index = IndexOf(Panel, Channel);
  Count = std::clamp(Count, 0, D.Count());
  const std::uint64_t EditsBefore = D.Edits();
  // A history at its bound drops an eighth at a time for good: in a ring
  // that is a move of its start, where the heap buffer moves the rest.
  if (Count > 0 && UsesRing(Panel) && !D.InRing()) static_cast<void>(D.UseRing(std::max(D.Capacity(), StoreCapacityLimit(Panel))));
  D.DropFront(Count);
  // Every point moved: the index follows them in one pass, at about the
  // cost of the move itself.
  if (Index && Count > 0) Index->DropFront(D, Count, EditsBefore);
}

namespace {

// How many of Count stored points go when the store is at Limit.
std::int32_t HistoryDrop(std::int32_t Count, std::int32_t Limit) {
  const std::int32_t Drop = Count - Limit + std::max(1, Limit / 8);
  // Whole blocks of the index's summary: its blocks then move with their
  // points instead of being made again from every point kept.
  const std::int32_t Whole = Drop - Drop % detail::TStoreIndex::BlockPoints;
  return Whole > Count - Limit ? Whole : Drop;
}

}  // namespace

std::int64_t TIndicator::PointsBeforeHistoryDrop() const {
  if (!FSettings.StoreData || FState->Triggered.On) return std::numeric_limits<std::int64_t>::max();
  const std::int64_t Limit = TStores::StoreCapacityLimit(*this);
  std::int64_t Least = std::numeric_limits<std::int64_t>::max();
  for (const auto& Ch : FState->Channels) Least = std::min(Least, Limit - Ch->Data->Count());
  return Least;
}

namespace {

void ReserveIn(TPline& D, std::size_t Count, std::int32_t Limit) {
  const std::size_t Need = std::size_t{static_cast<std::uint32_t>(D.Count())} + Count;
  const auto Held = static_cast<std::size_t>(std::max(D.Capacity(), 0));
  if (Need <= Held) return;
  // Half as much again at least: growing by each batch alone moved the
  // whole block (its page tables, at least) once per batch.
  const auto Wanted = static_cast<std::int32_t>(
      std::min<std::size_t>(std::max(Need, Held + Held / 2), static_cast<std::size_t>(std::max(Limit, 0))));
  if (Wanted <= D.Capacity()) return;
  try {
    D.SetCapacity(Wanted);
  } catch (const Exception&) {
  } catch (const std::bad_alloc&) {
  }
}

}  // namespace

void detail::TStores::ReserveStore(TIndicator& Panel, std::size_t Count) { ReserveIn(*TStores::ChannelAt(Panel, 0).Data, Count, StoreCapacityLimit(Panel)); }

void detail::TStores::ReserveChannelStore(TIndicator& Panel, std::int32_t Channel, std::size_t Count) {
  ReserveIn(StoreOf(Panel, Channel), Count, StoreCapacityLimit(Panel));
}

void detail::TStores::ReserveStores(TIndicator& Panel, std::size_t Count) {
  for (std::int32_t K = 0; K < detail::TStores::Count(Panel); ++K) ReserveIn(StoreOf(Panel, K), Count, StoreCapacityLimit(Panel));
}

void detail::TStores::StoreFedPoint(TIndicator& Panel, std::int32_t Channel, const TDPoint& P) {
  detail::TChannel& Ch = ChannelAt(Panel, Channel);
  TPline& D = *Ch.Data;
  // A bounded history starts in a ring (TPline::UseRing), so that its drops
  // move nothing; where none can be mapped it stays on the heap.
  if (D.Count() == 0 && UsesRing(Panel) && !D.InRing() && D.Dimension() == 2)
    static_cast<void>(D.UseRing(StoreCapacityLimit(Panel)));
  // Dropping an eighth at a time keeps the cost per point O(1) amortised.
  auto MakeRoom = [&Panel, &D, Channel] { DropOldestData(Panel, Channel, std::max(1, D.Count() / 8)); };
  const std::int32_t Limit = StoreCapacityLimit(Panel);
  if (D.Count() >= Limit) DropOldestData(Panel, Channel, HistoryDrop(D.Count(), Limit));
  bool Added = false;
  try {
    D.AddVertex({P[0], P[1]});
    Added = true;
  } catch (const Exception&) {
    // The store cannot grow further (its capacity limit).
  } catch (const std::bad_alloc&) {
    // Memory ran out.
  }
  if (!Added) {
    if (D.Count() == 0) return;
    // Below its capacity now: the add cannot fail again.
    MakeRoom();
    D.AddVertex({P[0], P[1]});
  }
  // Segments pending in the store now end one vertex further back.
  if (Ch.DeferredInStore > 0) ++Ch.DeferredStoreLag;
  // The reference paths (channel 0's index carries the switch) leave the
  // index to the next Draw.
  const std::unique_ptr<detail::TStoreIndex>& First = ChannelAt(Panel, 0).Index;
  if (First && First->ReferencePaths) return;
  std::unique_ptr<detail::TStoreIndex>& Index = Ch.Index;
  if (!Index) Index = std::make_unique<detail::TStoreIndex>();
  Index->Sync(D);
}

void TIndicator::ClearData() {
  for (std::int32_t K = 0; K < ChannelCount(); ++K) {
    TStores::StoreOf(*this, K).Clear();
    if (TStores::IndexOf(*this, K)) TStores::IndexOf(*this, K)->MarkStale();
  }
  TPanelEvents::CheckFollowing(*this);
}

void TIndicator::FSetHistoryLimit(std::int32_t Value) {
  if (Value < 0) return;
  FSettings.HistoryLimit = Value;
  const std::int32_t Limit = TStores::StoreCapacityLimit(*this);
  for (std::int32_t K = 0; K < ChannelCount(); ++K) {
    if (TStores::StoreOf(*this, K).Count() > Limit) TStores::DropOldestData(*this, K, TStores::StoreOf(*this, K).Count() - Limit);
  }
}

// ==================================================== the store's index

const detail::TStoreIndex& detail::TStores::StoreIndex(TIndicator& Panel) {
  detail::TChannel& Ch = TStores::ChannelAt(Panel, 0);
  if (!Ch.Index) Ch.Index = std::make_unique<detail::TStoreIndex>();
  Ch.Index->Sync(*Ch.Data);
  return *Ch.Index;
}

detail::TStoreIndex& detail::TStoreIndexAccess::Of(TIndicator& Panel, std::int32_t Channel) {
  TStores::StoreIndexOf(Panel, &TStores::StoreOf(Panel, Channel));
  return *TStores::IndexOf(Panel, Channel);
}

// Edits through the reference are seen by the index itself (TPline::Edits):
// handing it out costs nothing.
TPline& TIndicator::Data() { return *detail::TStores::ChannelAt(*this, 0).Data; }
const TPline& TIndicator::Data() const { return *detail::TStores::ChannelAt(*this, 0).Data; }

// ==================================================== the visible stretch

namespace {

// The first index in [From, To) whose coordinate is finite and beyond Bound;
// with Ascending, by bisection on "the first finite value at or after I is
// beyond Bound" (true when only gaps follow): a gap takes the verdict of the
// next value. It ends on the last finite value not beyond Bound, or before
// the gaps that follow it; the scan below then steps over those gaps.
std::int32_t FirstBeyondIn(const TPline& Pline, int Axis, double Bound, bool OrEqual, std::int32_t From,
                           std::int32_t To, bool Ascending) {
  auto Value = [&Pline, Axis](std::int32_t I) { return VertexAt(Pline, I)[Axis]; };
  auto Beyond = [Bound, OrEqual](double V) { return OrEqual ? V >= Bound : V > Bound; };
  if (Ascending) {
    std::int32_t Low = From;
    std::int32_t High = To;
    while (Low < High) {
      const std::int32_t Mid = Low + (High - Low) / 2;
      std::int32_t J = Mid;
      while (J < To && !std::isfinite(Value(J))) ++J;
      if (J == To || Beyond(Value(J))) {
        High = Mid;
      } else {
        Low = J + 1;
      }
    }
    From = Low;
  }
  while (From < To && !(std::isfinite(Value(From)) && Beyond(Value(From)))) ++From;
  return From;
}

}  // namespace

std::int32_t FirstAbove(const TPline& Pline, int Axis, double Lo, std::int32_t From, std::int32_t To,
                        bool Ascending) {
  return FirstBeyondIn(Pline, Axis, Lo, false, From, To, Ascending);
}

std::int32_t FirstBeyond(const TPline& Pline, int Axis, double Bound, bool OrEqual, std::int32_t From,
                         std::int32_t To, const TRuns& Runs) {
  if (!Runs.Known) return FirstBeyondIn(Pline, Axis, Bound, OrEqual, From, To, false);
  // The run holding From starts at the last descent at or before it.
  const auto& D = Runs.Descents;
  auto Next = std::upper_bound(D.begin(), D.end(), From);
  while (From < To) {
    const std::int32_t End = Next == D.end() ? To : std::min(To, *Next);
    const std::int32_t I = FirstBeyondIn(Pline, Axis, Bound, OrEqual, From, End, true);
    if (I < End) return I;
    From = End;
    if (Next != D.end()) ++Next;
  }
  return To;
}

}  // namespace quorvadel
