// The test access that reads the panel's state, compiled once: the suites
// that use it include chart/IndicatorTestAccess.hpp alone, so a change to the
// state recompiles this file and not them.
#include "chart/IndicatorTestAccess.hpp"

#include "chart/detail/PanelState.hpp"

namespace quorvadel {

bool TIndicatorTestAccess::FirstPoint(const TIndicator& I) { return I.FState->Channels[0]->FirstPoint; }
std::uint64_t TIndicatorTestAccess::PaintSkippedPoints(const TIndicator& I) { return I.FState->PaintSkippedPoints; }

}  // namespace quorvadel
