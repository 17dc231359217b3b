// Where the visible stretch of a polyline starts along its data axis, kept
// apart from the drawing so that the bisection can be checked against the
// plain scan without a bitmap.
#pragma once

#include <cstdint>

#include "polyline/_Plines.hpp"

namespace quorvadel {

// The first index I in [From, To) whose coordinate Axis (0 = x, 1 = y) is
// finite and above Lo, or To when there is none. A NaN or infinite
// coordinate is a gap in the trace, not a position. With Ascending (the
// finite coordinates are non-decreasing over [From, To), gaps anywhere) it
// bisects; otherwise it scans from From. Both give the same index on such
// data. The polyline's dimension must exceed Axis.
std::int32_t FirstAbove(const TPline& Pline, int Axis, double Lo, std::int32_t From, std::int32_t To,
                        bool Ascending);

}  // namespace quorvadel
