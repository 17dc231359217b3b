// What the controls' sources share: the smallest side a control takes, and
// the sweep a panel's trigger signal tells of.
#pragma once

#include <limits>
#include <optional>

#include "chart/Scope.hpp"

namespace quorvadel {

// The control's smallest width and height (SetBounds, the size hints).
inline constexpr int MinSide = 50;

// The sweep that just began, as the signals give it.
inline TSweep BegunSweep(const TIndicator& Panel) {
  const std::optional<TSweep>& S = Panel.Trigger().Sweep();
  return S ? *S : TSweep{std::numeric_limits<double>::quiet_NaN(), 0, 0, false};
}

}  // namespace quorvadel
