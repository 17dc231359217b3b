// The complete sweeps a triggered display has not shown yet, and how long
// each has waited. A sweep is shown once every visible channel has been fed
// up to its right edge (channels fed in their own calls or queues come in
// their own time), or once it has waited long enough for a channel that has
// stopped: DrainsWaited queue drains (frames), or SourceCallsWaited more
// feed calls of the trigger's source outside drains. Bookkeeping only: the
// panel says how far its channels have come and draws what is taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "chart/Trigger.hpp"

namespace quorvadel::detail {

class TWaitingSweeps {
public:
  // Sweeps kept while a channel is waited for; a batch may complete many.
  static constexpr std::size_t MaxSweeps = 4096;
  static constexpr std::uint64_t DrainsWaited = 3;
  static constexpr std::uint64_t SourceCallsWaited = 2;

  // The trigger completed S.
  void Add(const TSweep& S);
  void Clear() { FSweeps.clear(); }
  bool Empty() const { return FSweeps.empty(); }

  // The trigger was fed its source during the feed call under way.
  void NoteSourceFed() { FSourceFed = true; }
  // A feed call outside drains ended; a drain of the feed queues ended (what
  // it fed counts as a frame, not as calls of the source).
  void EndCall();
  void EndDrain();

  // The sweep to show now, and the older ones dropped with it: the newest
  // that Reached() (the earliest time the channels still coming have fed) has
  // passed; else the newest that has waited long enough, once GiveUp(Right)
  // has stopped waiting for the channels short of its right edge (which may
  // make newer sweeps ready too). Nothing while every sweep still waits.
  template <class TReached, class TGiveUp>
  std::optional<TSweep> Take(TReached&& Reached, TGiveUp&& GiveUp) {
    std::size_t Show = NewestBefore(Reached());
    if (Show == FSweeps.size()) {
      const std::size_t Expired = NewestExpired();
      if (Expired == FSweeps.size()) return std::nullopt;
      GiveUp(FSweeps[Expired].Sweep.Right);
      Show = NewestBefore(Reached());
      // The channels given up on have reached past it now.
      if (Show == FSweeps.size()) Show = Expired;
    }
    return TakeUpTo(Show);
  }

private:
  struct TWaiting {
    TSweep Sweep;
    // The drains and source calls ended when it was complete.
    std::uint64_t Drains = 0;
    std::uint64_t SourceCalls = 0;
  };
  // The newest sweep whose right edge Reached has come to, or the count.
  std::size_t NewestBefore(double Reached) const;
  // The newest sweep that has waited long enough, or the count.
  std::size_t NewestExpired() const;
  TSweep TakeUpTo(std::size_t Index);

  std::vector<TWaiting> FSweeps;
  std::uint64_t FDrains = 0;
  std::uint64_t FSourceCalls = 0;
  bool FSourceFed = false;
};

}  // namespace quorvadel::detail
