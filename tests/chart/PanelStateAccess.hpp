// The panel's state for the suites of its parts: the types behind the view
// and the live edge of TIndicatorTestAccess. Kept apart so that a change to
// them recompiles only the suites that read them.
#pragma once

#include "chart/IndicatorTestAccess.hpp"
#include "chart/detail/PanelState.hpp"

namespace quorvadel {

inline detail::TFeedRules TIndicatorTestAccess::FeedRules(const TIndicator& I) { return detail::TFeedRoad::FeedRules(I); }

}  // namespace quorvadel
