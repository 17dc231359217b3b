// What a panel keeps beside its stored points so that drawing millions of
// them costs about as much as drawing the pixels: where the points stop
// ascending along each axis (so every ascending run can be bisected), and a
// min/max block summary (so a pixel column of many points is settled
// without reading them). Pure bookkeeping, tested without a bitmap.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "polyline/_Plines.hpp"

namespace quorvadel {
class TIndicator;
}

namespace quorvadel::detail {

// The finite x and y of a range of vertices. Gap: some vertex of the range
// has a NaN or infinite coordinate (then the extremes mean nothing).
struct TExtent {
  double MinX, MaxX, MinY, MaxY;
  bool Gap;
};

class TStoreIndex {
public:
  // Points per summary block, and blocks per block of the next level up.
  static constexpr std::int32_t BlockPoints = 64;
  static constexpr std::int32_t Fanout = 8;

  // Indexes the vertices appended to Pline since the last call (O(1) each);
  // starts over when Pline was edited otherwise (TPline::Edits), the
  // dimension is below 2 or the index was marked stale.
  void Sync(const TPline& Pline) {
    // The feed's case, one vertex on, without a call for the rest.
    if (!FStale && Pline.Count() == FCount + 1 && Pline.Edits() == FEdits && Pline.Dimension() >= 2) {
      Append(Pline, FCount);
      FCount += 1;
      return;
    }
    SyncAll(Pline);
  }
  // Forget everything: the next Sync reads the whole polyline.
  void MarkStale() { FStale = true; }
  // The first Count vertices are gone from Pline (the rest moved to the
  // front), Pline's Edits() having been EditsBefore just before: the
  // descents move with their points and the summary is made again from the
  // blocks or the points left, in one pass without the per-point
  // bookkeeping of Sync. Anything else (a stale index, counts that do not
  // match, edits the index had not seen) is indexed afresh.
  void DropFront(const TPline& Pline, std::int32_t Count, std::uint64_t EditsBefore);
  // The vertices Sync has seen.
  std::int32_t Count() const { return FCount; }
  // How many times the index started over (tests and benchmarks).
  std::uint64_t Rebuilds() const { return FRebuilds; }

  // Indices I (ascending) at which coordinate Axis (0 = x, 1 = y) falls
  // below the last finite value before I: between two of them (and before
  // the first, after the last) the finite values ascend. NaN and infinite
  // values are gaps and break nothing.
  std::span<const std::int32_t> Descents(int Axis) const { return FRuns[Axis].Descents; }
  // False once there were too many descents to keep (unordered data):
  // then nothing is known about the order.
  bool RunsKnown(int Axis) const { return FRuns[Axis].Known; }

  // The extent of [From, To) (within Count()); O(BlockPoints + Fanout x
  // levels).
  TExtent Extent(const TPline& Pline, std::int32_t From, std::int32_t To) const;

  // Asks the cache for what Extent reads near vertex K: the points of
  // K's block and, on every level, the group of blocks around it. A
  // drawing calls it a column or two ahead, where the hardware prefetcher
  // cannot guess (a column's stride is often beyond a page).
  void Prefetch(const TPline& Pline, std::int32_t K) const;

  // Bytes held by the summary and the descent lists.
  std::size_t MemoryBytes() const;

  // Drawing takes the every-segment and every-point paths (the reference
  // the reduced paths are tested against), and the feed leaves the index to
  // the next Draw (the feed's cost without it).
  bool ReferencePaths = false;

private:
  struct TBlock {
    double MinX, MaxX, MinY, MaxY;  // MinX NaN: the block holds a gap
  };
  struct TRuns {
    std::vector<std::int32_t> Descents;
    double LastFinite = 0;
    bool HasFinite = false;
    bool Known = true;
  };
  void Reset();
  void SyncAll(const TPline& Pline);
  // Vertex Index, the next one: inline, as the feed pays it per point.
  void Append(const TPline& Pline, std::int32_t Index) {
    const double* V = Pline.GetReference(Index);
    for (int Axis = 0; Axis < 2; ++Axis) {
      TRuns& R = FRuns[Axis];
      const double C = V[Axis];
      if (!R.Known || !std::isfinite(C)) continue;
      if (R.HasFinite && C < R.LastFinite && !NoteDescent(R, Index)) continue;
      R.LastFinite = C;
      R.HasFinite = true;
    }
    if ((Index + 1) % BlockPoints == 0) CompleteBlock(Pline, Index);
  }
  // A descent at Index; false when there are too many to keep (then the
  // order is unknown from here on).
  static bool NoteDescent(TRuns& R, std::int32_t Index);
  // Vertex Index ends a block: the block, and the blocks above it ends.
  void CompleteBlock(const TPline& Pline, std::int32_t Index);
  static bool Merge(TBlock& Into, const TBlock& From);
  static TBlock BlockAt(const TPline& Pline, std::int32_t First);
  void BuildLevelsAbove();

  std::vector<std::vector<TBlock>> FLevels;
  TRuns FRuns[2];
  std::int32_t FCount = 0;
  // Pline's Edits() as the index last saw it.
  std::uint64_t FEdits = 0;
  std::uint64_t FRebuilds = 0;
  bool FStale = true;
};

// The index of a panel's stored points (of a channel's), for tests and
// benchmarks (created when missing, synchronised with the points).
struct TStoreIndexAccess {
  static TStoreIndex& Of(TIndicator& Panel, std::int32_t Channel = 0);
};

}  // namespace quorvadel::detail
