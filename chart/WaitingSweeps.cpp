// The sweeps a triggered display waits to show (detail/WaitingSweeps.hpp).
#include "chart/detail/WaitingSweeps.hpp"

#include <cstddef>
#include <utility>

namespace quorvadel::detail {

void TWaitingSweeps::Add(const TSweep& S) {
  // A channel stuck far behind must not hold every sweep since.
  if (FSweeps.size() >= MaxSweeps) FSweeps.erase(FSweeps.begin());
  // The current counts are kept with the sweep, so its age is later a difference and neither
  // counter needs a reset.
  FSweeps.push_back({S, FDrains, FSourceCalls});
}

void TWaitingSweeps::EndCall() {
  if (std::exchange(FSourceFed, false)) ++FSourceCalls;
}

void TWaitingSweeps::EndDrain() {
  // Otherwise the next EndCall would count source points fed during the drain as a call too.
  FSourceFed = false;
  ++FDrains;
}

std::size_t TWaitingSweeps::NewestBefore(double Reached) const {
  for (std::size_t K = FSweeps.size(); K-- > 0;) {
    // With right ends 10, 20, 30 and Reached 25 this returns 1; size() means none.
    if (FSweeps[K].Sweep.Right <= Reached) return K;
  }
  return FSweeps.size();
}

std::size_t TWaitingSweeps::NewestExpired() const {
  for (std::size_t K = FSweeps.size(); K-- > 0;) {
    const TWaiting& W = FSweeps[K];
    if (FDrains - W.Drains >= DrainsWaited || FSourceCalls - W.SourceCalls >= SourceCallsWaited) return K;
  }
  return FSweeps.size();
}

TSweep TWaitingSweeps::TakeUpTo(std::size_t Index) {
  const TSweep S = FSweeps[Index].Sweep;
  // Older sweeps go too: Index 1 of three leaves one. Index must be below size(), so the none
  // result cannot be passed here.
  FSweeps.erase(FSweeps.begin(), FSweeps.begin() + static_cast<std::ptrdiff_t>(Index) + 1);
  return S;
}

}  // namespace quorvadel::detail
