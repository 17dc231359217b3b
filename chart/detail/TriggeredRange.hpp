// With the triggered display on, a fed point widens the value range as the
// live view does (AutoScale); the shown sweep is drawn again on the new
// scale. Channel 0 and the other channels share it.
#pragma once

#include "chart/Scope.hpp"

namespace quorvadel::detail {

void WidenTriggeredRange(TIndicator& Panel, const TDPoint& P);

struct TChannel;
// A triggered display's note of how far a channel's time has come.
void NoteTriggeredTime(TChannel& Ch, double Time);

}  // namespace quorvadel::detail
