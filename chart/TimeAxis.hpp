/// \file
/// A time axis: grid steps chosen from time-like steps, the first grid value
/// on a whole step of the clock, and labels as a time of day or as elapsed
/// time. Pure functions, checked without a bitmap; the number grid's
/// counterparts are in Grid.cpp.
///
/// The axis values are seconds since a start instant, Start, given in
/// seconds since 1970-01-01 00:00:00 UTC. The time of day is shown in UTC;
/// a host that wants local time adds its offset from UTC to Start. Times are
/// resolved to the microsecond.
///
/// Contents
///   1. TTimeAxis
///   2. Steps: TimeGridStep, TimeGridStart
///   3. Labels: TimeLabelText
#pragma once

#include <cstdint>
#include <string>

#include "platform/Enumeration.hpp"

namespace quorvadel {

/// taNone: number labels; taTimeOfDay: "hh:mm:ss" of Start + x;
/// taElapsed: x as elapsed time, "+1:02.5".
enum TTimeAxis : std::uint8_t { taNone, taTimeOfDay, taElapsed };
constexpr TTimeAxis LastEnumerator(TTimeAxis) { return taElapsed; }

// ================================================================ steps

/// The smallest time-like step, in seconds, at which no window Span seconds
/// wide holds more than MaxLabels grid values (at least 1). The steps:
/// 1, 2, 5 times a power of ten from 1 us to 0.5 s; 1, 2, 5, 10, 15, 30 s;
/// 1, 2, 5, 10, 15, 30 min; 1, 2, 6, 12 h; then 1, 2, 5 times a power of
/// ten days. A zero span takes 1 us; a negative, NaN or infinite one has no
/// grid (0).
double TimeGridStep(double Span, std::int32_t MaxLabels);

/// The first grid value not below Low: the x at which Origin + x is a whole
/// multiple of Step (a step of TimeGridStep), so that lines fall on whole
/// minutes, hours or days of the clock. Origin is Start for the time of day
/// and 0 for elapsed time. Far beyond the microsecond range (|x| or
/// |Origin| past about 2^52 us, some 140 years) the phase is left out:
/// the first multiple of Step itself.
double TimeGridStart(double Low, double Step, double Origin);

// =============================================================== labels

/// The label of grid value Value on a time axis of grid step Step:
/// - taTimeOfDay: "hh:mm:ss" of Start + Value (wrapping at midnight), with
///   ".mmm" for steps below a second and ".mmmuuu" below a millisecond;
///   for steps of a day or more the date, "yyyy-mm-dd".
/// - taElapsed: Value with a sign ("+", "-", none for 0) as "m:ss", or
///   "h:mm:ss" from an hour on (or for steps of an hour or more), with as
///   many decimals as the step needs (up to 6); for steps of a day or more,
///   whole days: "+2d".
/// - taNone, or a value too large for microseconds: the number label
///   (9 significant digits, as the number grid writes it).
/// The decimal separator is the current DecimalSeparator.
std::string TimeLabelText(double Value, double Step, TTimeAxis Kind, double Start);

}  // namespace quorvadel
