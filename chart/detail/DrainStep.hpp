// How many points the next step of a frame's drain takes: as many as the
// cost per point seen so far says fit in what is left of the budget, so that
// a drain at a microsecond per point ends near its budget instead of a whole
// fixed step (8192 points, 8 ms there) past it.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace quorvadel::detail {

// The bounds of a step: below Least a step costs more in clock reads than
// it drains; Most keeps the points between two reads of the clock bounded.
inline constexpr std::size_t LeastDrainStep = 64;
inline constexpr std::size_t MostDrainStep = 8192;
// The first step, before any cost is known.
inline constexpr std::size_t FirstDrainStep = 1024;

// Drained points cost Spent; the budget is Budget (Spent below it).
inline std::size_t NextDrainStep(std::size_t Drained, std::chrono::nanoseconds Spent, std::chrono::nanoseconds Budget) {
  if (Drained == 0 || Spent.count() <= 0) return MostDrainStep;
  const double PerPoint = static_cast<double>(Spent.count()) / static_cast<double>(Drained);
  const double Fit = static_cast<double>((Budget - Spent).count()) / PerPoint;
  if (!(Fit > static_cast<double>(LeastDrainStep))) return LeastDrainStep;
  if (Fit >= static_cast<double>(MostDrainStep)) return MostDrainStep;
  return static_cast<std::size_t>(Fit);
}

// Whether a drain stops before a step that would reach the store's history
// limit (Room points away): dropping the oldest points moves the store,
// milliseconds at millions of points, so past half the budget it waits for
// the start of the next frame's drain rather than make this frame late.
inline bool LeaveDropForNextDrain(std::size_t Step, std::int64_t Room, std::chrono::nanoseconds Spent,
                                  std::chrono::nanoseconds Budget) {
  const bool Reaches = Room < 0 || Step > static_cast<std::uint64_t>(Room);
  return Reaches && 2 * Spent >= Budget;
}

}  // namespace quorvadel::detail
