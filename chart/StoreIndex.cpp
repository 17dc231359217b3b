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
#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace quorvadel::detail {

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Past this many descents the data is taken as unordered: a list as long as
// the data would cost more memory than the summary and find nothing faster
// than a scan.
std::size_t DescentLimit(std::int32_t Count) { return 1024 + static_cast<std::size_t>(Count) / 16; }

// Finite extremes without branches: a drawing reads a few dozen blocks and
// points per pixel column, and a call or a branch per item cost more than
// the comparisons. NaN or an infinite coordinate makes V - V NaN, and a gap
// block holds NaN, which no comparison takes: Check tells.
struct TScan {
  double MinX = Inf, MaxX = -Inf, MinY = Inf, MaxY = -Inf;
  double Check = 0;

  void Points(const TPline& Pline, std::int32_t A, std::int32_t B) {
    std::int32_t I = A;
#if defined(__x86_64__)
    // x and y side by side in one register, two points at a time on
    // separate accumulators: a scalar loop waits on each comparison and
    // sum before the next point. minpd and maxpd keep the accumulator when
    // the point is NaN, as the comparisons below do; a NaN or an infinity
    // still makes Check NaN.
    if (B - I >= 4) {
      const std::ptrdiff_t Stride = Pline.Dimension();
      const double* V = Pline.GetReference(I);
      __m128d Min0 = _mm_set_pd(MinY, MinX), Max0 = _mm_set_pd(MaxY, MaxX);
      __m128d Min1 = Min0, Max1 = Max0, Check0 = _mm_setzero_pd(), Check1 = _mm_setzero_pd();
      for (; I + 1 < B; I += 2, V += 2 * Stride) {
        const __m128d P = _mm_loadu_pd(V), Q = _mm_loadu_pd(V + Stride);
        Check0 = _mm_add_pd(Check0, _mm_sub_pd(P, P));
        Check1 = _mm_add_pd(Check1, _mm_sub_pd(Q, Q));
        Min0 = _mm_min_pd(P, Min0);
        Max0 = _mm_max_pd(P, Max0);
        Min1 = _mm_min_pd(Q, Min1);
        Max1 = _mm_max_pd(Q, Max1);
      }
      double Lo[2], Hi[2], Lo1[2], Hi1[2], C[2];
      _mm_storeu_pd(Lo, Min0);
      _mm_storeu_pd(Hi, Max0);
      _mm_storeu_pd(Lo1, Min1);
      _mm_storeu_pd(Hi1, Max1);
      _mm_storeu_pd(C, _mm_add_pd(Check0, Check1));
      Check += C[0] + C[1];
      MinX = Lo1[0] < Lo[0] ? Lo1[0] : Lo[0];
      MinY = Lo1[1] < Lo[1] ? Lo1[1] : Lo[1];
      MaxX = Hi1[0] > Hi[0] ? Hi1[0] : Hi[0];
      MaxY = Hi1[1] > Hi[1] ? Hi1[1] : Hi[1];
    }
#endif
    for (; I < B; ++I) {
      const double* V = Pline.GetReference(I);
      const double X = V[0], Y = V[1];
      Check += (X - X) + (Y - Y);
      MinX = X < MinX ? X : MinX;
      MaxX = X > MaxX ? X : MaxX;
      MinY = Y < MinY ? Y : MinY;
      MaxY = Y > MaxY ? Y : MaxY;
    }
  }
  template <class TBox>
  void Box(const TBox& K) {
    Check += K.MinX - K.MinX;
    MinX = K.MinX < MinX ? K.MinX : MinX;
    MaxX = K.MaxX > MaxX ? K.MaxX : MaxX;
    MinY = K.MinY < MinY ? K.MinY : MinY;
    MaxY = K.MaxY > MaxY ? K.MaxY : MaxY;
  }
  bool Gap() const { return std::isnan(Check); }
};

}  // namespace

// =============================================================== blocks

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
  ++FRebuilds;
  FLevels.assign(1, {});
  for (TRuns& R : FRuns) R = TRuns{};
  FCount = 0;
  FStale = false;
}

void TStoreIndex::SyncAll(const TPline& Pline) {
  const std::int32_t N = Pline.Dimension() >= 2 ? Pline.Count() : 0;
  if (FStale || N < FCount || Pline.Edits() != FEdits) Reset();
  for (std::int32_t I = FCount; I < N; ++I) Append(Pline, I);
  FCount = N;
  FEdits = Pline.Edits();
}

bool TStoreIndex::NoteDescent(TRuns& R, std::int32_t Index) {
  if (R.Descents.size() >= DescentLimit(Index)) {
    R.Known = false;
    std::vector<std::int32_t>().swap(R.Descents);
    return false;
  }
  R.Descents.push_back(Index);
  return true;
}

void TStoreIndex::CompleteBlock(const TPline& Pline, std::int32_t Index) {
  // The summary holds complete blocks only (Extent reads no other): a
  // block is made when its last point arrives, and a block of the level
  // above when its last block below is made. Per point that is a check,
  // where widening every level's open block cost a merge per level.
  TBlock B = BlockAt(Pline, Index + 1 - BlockPoints);
  for (std::size_t Level = 0;; ++Level) {
    if (Level == FLevels.size()) FLevels.emplace_back();
    std::vector<TBlock>& L = FLevels[Level];
    L.push_back(B);
    if (L.size() % Fanout != 0) break;
    B = L[L.size() - Fanout];
    for (std::size_t K = L.size() - Fanout + 1; K < L.size(); ++K) Merge(B, L[K]);
  }
}

// The block of the BlockPoints vertices from First on.
TStoreIndex::TBlock TStoreIndex::BlockAt(const TPline& Pline, std::int32_t First) {
  TScan S;
  S.Points(Pline, First, First + BlockPoints);
  if (S.Gap()) return {NaN, NaN, NaN, NaN};
  return {S.MinX, S.MaxX, S.MinY, S.MaxY};
}

// The levels above the first from it, as Append leaves them: a block per
// complete group below, a level while it has a block.
void TStoreIndex::BuildLevelsAbove() {
  for (std::size_t Level = 1;; ++Level) {
    const std::size_t Blocks = FLevels[Level - 1].size() / Fanout;
    if (Blocks == 0) {
      FLevels.resize(Level);
      return;
    }
    if (Level == FLevels.size()) FLevels.emplace_back();
    const std::vector<TBlock>& Below = FLevels[Level - 1];
    std::vector<TBlock>& L = FLevels[Level];
    L.resize(Blocks);
    for (std::size_t K = 0; K < Blocks; ++K) {
      TBlock B = Below[K * Fanout];
      for (std::size_t J = 1; J < Fanout; ++J) Merge(B, Below[K * Fanout + J]);
      L[K] = B;
    }
  }
}

void TStoreIndex::DropFront(const TPline& Pline, std::int32_t Count, std::uint64_t EditsBefore) {
  const std::int32_t N = Pline.Dimension() >= 2 ? Pline.Count() : 0;
  if (FStale || Count <= 0 || Count > FCount || N != FCount - Count || EditsBefore != FEdits) {
    MarkStale();
    Sync(Pline);
    return;
  }
  for (int Axis = 0; Axis < 2; ++Axis) {
    TRuns& R = FRuns[Axis];
    // The last finite value may have gone with the dropped points.
    std::int32_t Last = N - 1;
    while (Last >= 0 && !std::isfinite(Pline.GetReference(Last)[Axis])) --Last;
    R.HasFinite = Last >= 0;
    if (!R.Known) continue;  // unordered stays unordered: only slower, never wrong
    std::vector<std::int32_t>& D = R.Descents;
    D.erase(D.begin(), std::lower_bound(D.begin(), D.end(), Count));
    for (std::int32_t& I : D) I -= Count;
    // Only the first descent left can have fallen below a dropped value: the
    // later ones have a finite value before them (at the first).
    if (!D.empty()) {
      std::int32_t I = 0;
      while (I < D.front() && !std::isfinite(Pline.GetReference(I)[Axis])) ++I;
      if (I == D.front()) D.erase(D.begin());
    }
  }
  std::vector<TBlock>& L0 = FLevels[0];
  if (Count % BlockPoints == 0) {
    L0.erase(L0.begin(), L0.begin() + Count / BlockPoints);
  } else {
    L0.resize(static_cast<std::size_t>(N / BlockPoints));
    for (std::size_t K = 0; K < L0.size(); ++K)
      L0[K] = BlockAt(Pline, static_cast<std::int32_t>(K) * BlockPoints);
  }
  BuildLevelsAbove();
  FCount = N;
  FEdits = Pline.Edits();
}

// =============================================================== Extent

TExtent TStoreIndex::Extent(const TPline& Pline, std::int32_t From, std::int32_t To) const {
  TScan S;
  From = std::max(From, 0);
  To = std::min(To, FCount);
  auto Points = [&](std::int32_t A, std::int32_t B) { S.Points(Pline, A, B); };
  auto Blocks = [&](const std::vector<TBlock>& L, std::int64_t A, std::int64_t B) {
    for (std::int64_t I = A; I < B; ++I) S.Box(L[static_cast<std::size_t>(I)]);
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
          Blocks(L, A, B);
          break;
        }
        Blocks(L, A, UA * Fanout);
        Blocks(L, UB * Fanout, B);
        A = UA;
        B = UB;
      }
    }
  }
  if (S.Gap()) return {NaN, NaN, NaN, NaN, true};
  return {S.MinX, S.MaxX, S.MinY, S.MaxY, false};
}

void TStoreIndex::Prefetch(const TPline& Pline, std::int32_t K) const {
  if (K < 0 || K >= FCount) return;
  const std::int32_t First = K / BlockPoints * BlockPoints;
  const std::int32_t End = std::min(First + BlockPoints, FCount);
  const auto* Bytes = reinterpret_cast<const char*>(Pline.GetReference(First));
  const auto* EndBytes = reinterpret_cast<const char*>(Pline.GetReference(End - 1)) + 2 * sizeof(double);
  for (; Bytes < EndBytes; Bytes += 64) __builtin_prefetch(Bytes);
  std::size_t Slot = static_cast<std::size_t>(K / BlockPoints);
  for (const std::vector<TBlock>& L : FLevels) {
    const std::size_t Group = Slot / Fanout * Fanout;
    if (Group >= L.size()) break;
    const std::size_t GroupEnd = std::min(Group + Fanout, L.size());
    for (std::size_t B = Group; B < GroupEnd; B += 2) __builtin_prefetch(&L[B]);
    Slot /= Fanout;
  }
}

std::size_t TStoreIndex::MemoryBytes() const {
  std::size_t Bytes = 0;
  for (const auto& L : FLevels) Bytes += L.capacity() * sizeof(TBlock);
  for (const TRuns& R : FRuns) Bytes += R.Descents.capacity() * sizeof(std::int32_t);
  return Bytes;
}

}  // namespace quorvadel::detail
