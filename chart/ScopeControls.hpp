/// \file
/// Forms saved by Qt Designer before the Qt controls had a folder of their
/// own name this header; uic-generated code includes it. The controls live
/// in widgets/ScopeControls.hpp.
#pragma once

#include "widgets/ScopeControls.hpp"
