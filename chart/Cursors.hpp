/// \file
/// The chart's six mouse cursors, compiled into the library, and the start-up
/// that registers them in the application-wide cursor table under the ids
/// crHand .. crScaleY (chart/Scope.hpp).
#pragma once

#include "platform/Cursors.hpp"

namespace quorvadel {

/// The compiled-in image named "HAND", "HANDHOLD", "ZOOM", "SCALE", "SCALEX"
/// or "SCALEY"; nullptr for any other name.
const TCursorImage* CursorImage(const char* ResourceName);

using TCursorLookup = const TCursorImage* (*)(const char* ResourceName);

/// Stores Lookup(name) in ScreenCursors() for ids 1 to 6 in turn; a name the
/// lookup does not know removes that id's entry, so the id shows the default
/// cursor. Lookup is a parameter so that a missing image can be simulated.
void ScopeStartup(TCursorLookup Lookup);
/// The start-up of the module: ScopeStartup(CursorImage).
void ScopeStartup();

/// Runs ScopeStartup() the first time it is called, afterwards nothing. A
/// static object in chart/Cursors.cpp calls it while the module loads; the
/// indicator's constructor calls it too, which keeps that object file (and so
/// the start-up) in every program linked from the static library.
void EnsureScopeStartup();

}  // namespace quorvadel
