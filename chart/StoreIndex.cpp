// The stored points' index: the descents along x and y that split the
// points into ascending runs, and the min/max block summary.
//
// Contents
//   1. Blocks: one vertex, merging
//   2. Sync and Append: the index follows the polyline
//   3. Extent: the summary of a range
#include "chart/detail/StoreIndex.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorvadel::detail {

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Past this many descents the data is taken as unordered: a list as long as
// the data would cost more memory than the summary and find nothing faster
// than a scan.
std::size_t DescentLimit(std::int32_t Count) { return 1024 + static_cast<std::size_t>(Count) / 16; }

}  // namespace

// =============================================================== blocks

TStoreIndex::TBlock TStoreIndex::BlockOf(const double* V) {
  if (!std::isfinite(V[0]) || !std::isfinite(V[1])) return {NaN, NaN, NaN, NaN};
  return {V[0], V[0], V[1], V[1]};
}

// Widens Into by From; true when Into changed.
bool TStoreIndex::Merge(TBlock& Into, const TBlock& From) {
  if (std::isnan(Into.MinX)) return false;
  if (std::isnan(From.MinX)) {
    Into = From;
    return true;
  }
  bool Changed = false;
  if (From.MinX < Into.MinX) Into.MinX = From.MinX, Changed = true;
  if (From.MaxX > Into.MaxX) Into.MaxX = From.MaxX, Changed = true;
  if (From.MinY < Into.MinY) Into.MinY = From.MinY, Changed = true;
  if (From.MaxY > Into.MaxY) Into.MaxY = From.MaxY, Changed = true;
  return Changed;
}

// ======================================================== Sync, Append

void TStoreIndex::Reset() {
  FLevels.assign(1, {});
  for (TRuns& R : FRuns) R = TRuns{};
  FCount = 0;
  FStale = false;
}

void TStoreIndex::Sync(const TPline& Pline) {
  const std::int32_t N = Pline.Dimension() >= 2 ? Pline.Count() : 0;
  if (FStale || N < FCount) Reset();
  for (std::int32_t I = FCount; I < N; ++I) Append(Pline.GetReference(I), I);
  FCount = N;
}

void TStoreIndex::Append(const double* V, std::int32_t Index) {
  for (int Axis = 0; Axis < 2; ++Axis) {
    TRuns& R = FRuns[Axis];
    const double C = V[Axis];
    if (!R.Known || !std::isfinite(C)) continue;
    if (R.HasFinite && C < R.LastFinite) {
      if (R.Descents.size() >= DescentLimit(Index)) {
        R.Known = false;
        std::vector<std::int32_t>().swap(R.Descents);
        continue;
      }
      R.Descents.push_back(Index);
    }
    R.LastFinite = C;
    R.HasFinite = true;
  }

  const TBlock B = BlockOf(V);
  std::size_t Slot = static_cast<std::size_t>(Index / BlockPoints);
  bool First = Index % BlockPoints == 0;
  for (std::size_t Level = 0; Level < FLevels.size(); ++Level) {
    std::vector<TBlock>& L = FLevels[Level];
    if (First) {
      // A new block here; its parent (if any) is new exactly when this one
      // is the first of its group.
      L.push_back(B);
    } else if (!Merge(L[Slot], B)) {
      break;  // the blocks above hold this one: nothing changes there
    }
    First = First && Slot % Fanout == 0;
    Slot /= Fanout;
  }
  // A level with two blocks gets a level above it.
  while (FLevels.back().size() > 1) {
    const std::vector<TBlock>& Below = FLevels.back();
    std::vector<TBlock> Above((Below.size() + Fanout - 1) / Fanout);
    for (std::size_t I = 0; I < Below.size(); ++I) {
      if (I % Fanout == 0) {
        Above[I / Fanout] = Below[I];
      } else {
        Merge(Above[I / Fanout], Below[I]);
      }
    }
    FLevels.push_back(std::move(Above));
  }
}

// =============================================================== Extent

TExtent TStoreIndex::Extent(const TPline& Pline, std::int32_t From, std::int32_t To) const {
  TBlock Acc{Inf, -Inf, Inf, -Inf};
  From = std::max(From, 0);
  To = std::min(To, FCount);
  // Without branches: a NaN or infinite coordinate makes V - V NaN.
  auto Points = [&](std::int32_t A, std::int32_t B) {
    if (A >= B) return;
    double MinX = Acc.MinX, MaxX = Acc.MaxX, MinY = Acc.MinY, MaxY = Acc.MaxY;
    double Check = 0;
    const double* V = Pline.GetReference(A);
    for (std::int32_t I = A; I < B; ++I, V += 2) {
      const double X = V[0], Y = V[1];
      Check += (X - X) + (Y - Y);
      MinX = X < MinX ? X : MinX;
      MaxX = X > MaxX ? X : MaxX;
      MinY = Y < MinY ? Y : MinY;
      MaxY = Y > MaxY ? Y : MaxY;
    }
    Merge(Acc, std::isnan(Check) ? TBlock{NaN, NaN, NaN, NaN} : TBlock{MinX, MaxX, MinY, MaxY});
  };
  if (From < To) {
    // Single points up to whole blocks, then whole blocks level by level.
    std::int64_t A = From, B = To;
    const std::int64_t BA = (A + BlockPoints - 1) / BlockPoints, BB = B / BlockPoints;
    if (BA >= BB) {
      Points(From, To);
    } else {
      Points(From, static_cast<std::int32_t>(BA * BlockPoints));
      Points(static_cast<std::int32_t>(BB * BlockPoints), To);
      A = BA;
      B = BB;
      for (std::size_t Level = 0; Level < FLevels.size() && A < B; ++Level) {
        const std::vector<TBlock>& L = FLevels[Level];
        const std::int64_t UA = (A + Fanout - 1) / Fanout, UB = B / Fanout;
        if (Level + 1 == FLevels.size() || UA >= UB) {
          for (std::int64_t I = A; I < B; ++I) Merge(Acc, L[static_cast<std::size_t>(I)]);
          break;
        }
        for (std::int64_t I = A; I < UA * Fanout; ++I) Merge(Acc, L[static_cast<std::size_t>(I)]);
        for (std::int64_t I = UB * Fanout; I < B; ++I) Merge(Acc, L[static_cast<std::size_t>(I)]);
        A = UA;
        B = UB;
      }
    }
  }
  const bool Gap = std::isnan(Acc.MinX);
  return {Acc.MinX, Acc.MaxX, Acc.MinY, Acc.MaxY, Gap};
}

std::size_t TStoreIndex::MemoryBytes() const {
  std::size_t Bytes = 0;
  for (const auto& L : FLevels) Bytes += L.capacity() * sizeof(TBlock);
  for (const TRuns& R : FRuns) Bytes += R.Descents.capacity() * sizeof(std::int32_t);
  return Bytes;
}

}  // namespace quorvadel::detail
