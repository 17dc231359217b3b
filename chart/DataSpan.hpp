/// \file
/// The span of a panel's data axis that a measurement or a spectrum reads:
/// the shown sweep of the triggered display, or the window shown.
#pragma once

#include <optional>

#include "chart/Scope.hpp"

namespace quorvadel {

/// Low .. High along the data axis (Along: 0 x, left to right; 1 y, top to
/// bottom).
struct TDataSpan {
  int Along = 0;
  double Low = 0;
  double High = 0;
};

/// The shown sweep's span (none while no sweep is shown) when Sweep, else
/// the window's, low to high whatever the orientation.
std::optional<TDataSpan> ShownDataSpan(const TIndicator& Panel, bool Sweep);

}  // namespace quorvadel
