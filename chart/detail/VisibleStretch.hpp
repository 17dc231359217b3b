// Where the visible stretch of a polyline starts and ends along its data
// axis, kept apart from the drawing so that the bisection can be checked
// against the plain scan without a bitmap.
#pragma once

#include <cstdint>
#include <span>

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

// The ascending runs of a polyline along one axis: the indices at which the
// finite coordinate falls below the last finite one before it (ascending
// order). Known = false: nothing is known, every search scans.
struct TRuns {
  std::span<const std::int32_t> Descents;
  bool Known = false;
};

// The first index I in [From, To) whose coordinate Axis is finite and above
// Bound (at or above it with OrEqual), or To when there is none: the plain
// scan's answer, found by bisecting each ascending run in turn, so a
// polyline that descends k times costs O(k log n).
std::int32_t FirstBeyond(const TPline& Pline, int Axis, double Bound, bool OrEqual, std::int32_t From,
                         std::int32_t To, const TRuns& Runs);

}  // namespace quorvadel
