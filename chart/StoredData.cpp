// The stored points of a panel: appending a fed point within the store's
// size limit, emptying the store, and the ascent of the data along each axis
// that lets drawing find the visible stretch by bisection.
//
// Contents
//   1. StoreFedPoint, DropOldestData, ClearData, HistoryLimit
//   2. Ascent of the stored data
//   3. FirstAbove: the start of the visible stretch
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

#include "chart/Scope.hpp"
#include "chart/detail/VisibleStretch.hpp"
#include "platform/Exceptions.hpp"

namespace quorvadel {

namespace {

// Vertex I of a polyline of dimension 2 or more; coordinate 0 is x, 1 is y.
inline const double* VertexAt(const TPline& Pline, std::int32_t I) { return Pline.GetReference(I); }

}  // namespace

// ============================================================ the store

void TIndicator::DropOldestData(std::int32_t Count) {
  TPline& D = *FData;
  Count = std::clamp(Count, 0, D.Count());
  const std::int32_t Kept = D.Count() - Count;
  if (Kept > 0 && Count > 0)
    std::memmove(D.GetReference(0), D.GetReference(Count),
                 static_cast<std::size_t>(Kept) * static_cast<std::size_t>(D.Dimension()) * sizeof(double));
  D.SetCount(Kept);
  // What is left of an ascending run still ascends: only the count moves.
  FDataOrderCount = std::max(0, FDataOrderCount - Count);
}

std::int32_t TIndicator::StoreCapacityLimit() const {
  return FHistoryLimit > 0 ? std::min(FHistoryLimit, FStoreLimit) : FStoreLimit;
}

void TIndicator::ReserveStore(std::size_t Count) {
  TPline& D = *FData;
  const auto Wanted = static_cast<std::int32_t>(
      std::min<std::size_t>(std::size_t{static_cast<std::uint32_t>(D.Count())} + Count,
                            static_cast<std::size_t>(StoreCapacityLimit())));
  if (Wanted <= D.Capacity()) return;
  try {
    D.SetCapacity(Wanted);
  } catch (const Exception&) {
  } catch (const std::bad_alloc&) {
  }
}

void TIndicator::StoreFedPoint(const TDPoint& P) {
  TPline& D = *FData;
  // Dropping an eighth at a time keeps the cost per point O(1) amortised.
  auto MakeRoom = [this, &D] { DropOldestData(std::max(1, D.Count() / 8)); };
  const std::int32_t Limit = StoreCapacityLimit();
  if (D.Count() >= Limit) DropOldestData(D.Count() - Limit + std::max(1, Limit / 8));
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
  NoteDataAppended();
}

void TIndicator::ClearData() {
  FData->Clear();
  ResetDataOrder();
  CheckFollowing();
}

void TIndicator::FSetHistoryLimit(std::int32_t Value) {
  if (Value < 0) return;
  FHistoryLimit = Value;
  const std::int32_t Limit = StoreCapacityLimit();
  if (FData->Count() > Limit) DropOldestData(FData->Count() - Limit);
}

// ============================================== ascent of the stored data

void TIndicator::ResetDataOrder() {
  FDataAscendsX = true;
  FDataAscendsY = true;
  FDataOrderCount = 0;
  FDataLastFinite[0] = -std::numeric_limits<double>::infinity();
  FDataLastFinite[1] = -std::numeric_limits<double>::infinity();
}

void TIndicator::NoteDataAppended() {
  const std::int32_t N = FData->Count();
  if (N < FDataOrderCount) ResetDataOrder();
  if (FData->Dimension() < 2) {
    // Nothing to bisect on; such data is not drawn at all.
    FDataAscendsX = false;
    FDataAscendsY = false;
  }
  bool* Ascends[2] = {&FDataAscendsX, &FDataAscendsY};
  for (std::int32_t I = FDataOrderCount; I < N && (FDataAscendsX || FDataAscendsY); ++I) {
    const double* Cur = VertexAt(*FData, I);
    for (int Axis = 0; Axis < 2; ++Axis) {
      // A gap (NaN or infinite) neither breaks nor continues the ascent.
      if (!std::isfinite(Cur[Axis])) continue;
      if (Cur[Axis] < FDataLastFinite[Axis]) *Ascends[Axis] = false;
      FDataLastFinite[Axis] = Cur[Axis];
    }
  }
  FDataOrderCount = N;
}

bool TIndicator::DataAscends(int Axis) {
  if (FData->Count() != FDataOrderCount) NoteDataAppended();
  return Axis == 0 ? FDataAscendsX : FDataAscendsY;
}

// ==================================================== the visible stretch

std::int32_t FirstAbove(const TPline& Pline, int Axis, double Lo, std::int32_t From, std::int32_t To,
                        bool Ascending) {
  auto Value = [&Pline, Axis](std::int32_t I) { return VertexAt(Pline, I)[Axis]; };
  if (Ascending) {
    // Bisect on "the first finite value at or after I is above Lo" (true
    // when only gaps follow): a gap takes the verdict of the next value.
    // It ends on the last finite value at or below Lo, or before the gaps
    // that follow it; the scan below then steps over those gaps.
    std::int32_t Low = From;
    std::int32_t High = To;
    while (Low < High) {
      const std::int32_t Mid = Low + (High - Low) / 2;
      std::int32_t J = Mid;
      while (J < To && !std::isfinite(Value(J))) ++J;
      if (J == To || Value(J) > Lo) {
        High = Mid;
      } else {
        Low = J + 1;
      }
    }
    From = Low;
  }
  while (From < To && !(std::isfinite(Value(From)) && Value(From) > Lo)) ++From;
  return From;
}

}  // namespace quorvadel
