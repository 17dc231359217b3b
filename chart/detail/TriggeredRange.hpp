// How far a triggered display's channels have come (TriggeredFeed.cpp).
#pragma once

#include "chart/Scope.hpp"

namespace quorvadel::detail {

struct TChannel;
// A triggered display's note of how far a channel's time has come.
void NoteTriggeredTime(TChannel& Ch, double Time);

}  // namespace quorvadel::detail
