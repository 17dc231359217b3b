/*
 * Turns a panel's orientation and its sweep or window edges into one axis index with a low and
 * high bound.
 */
#include "chart/DataSpan.hpp"

#include <algorithm>

namespace quorvadel {

std::optional<TDataSpan> ShownDataSpan(const TIndicator& Panel, bool Sweep) {
  TDataSpan S;
  S.Along = Panel.Orientation() == doTopToBottom ? 1 : 0;
  if (Sweep) {
    const std::optional<TSweep>& Shown = Panel.ShownSweep();
    // No fallback to the window here: the caller must handle the empty result.
    if (!Shown) return std::nullopt;
    S.Low = Shown->Left;
    S.High = Shown->Right;
  } else if (S.Along == 0) {
    S.Low = Panel.ShownLeft();
    S.High = Panel.ShownRight();
  } else {
    // Sorted because either edge may hold the larger value: bottom 5 and top 2 give Low 2, High 5.
    S.Low = std::min(Panel.ShownBottom(), Panel.ShownTop());
    S.High = std::max(Panel.ShownBottom(), Panel.ShownTop());
  }
  return S;
}

}  // namespace quorvadel
