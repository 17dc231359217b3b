/// \file
/// The chart controls as Qt widgets: they host the headless engine
/// (chart/Scope.hpp) and show what it renders. Stored forms, Designer and
/// hosts include this header; each control has its own:
///
///   - widgets/TBufferedControl.hpp: TBufferedControl, the off-screen bitmap,
///     paint, update lock and mouse, and the host events of a control
///   - widgets/TScope.hpp: TScope, one panel over the whole control
///   - widgets/TIndicatorList.hpp, widgets/TScopeList.hpp: TIndicatorList and
///     TScopeList, several panels placed by the host
///
/// Qt's value types for the engine's (QColor, QFont, QString) are in
/// widgets/QtBridge.hpp, included here.
#pragma once

#include "widgets/QtBridge.hpp"
#include "widgets/TBufferedControl.hpp"
#include "widgets/TIndicatorList.hpp"
#include "widgets/TScope.hpp"
#include "widgets/TScopeList.hpp"
