// Numeric rules shared by the engine's sources: which scales and points can
// be drawn, and how a world distance becomes a whole pixel.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#if defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "polyline/_Plines.hpp"

namespace quorvadel::detail {

// An empty graphic area (or an extent near the smallest double) has no
// pixels per unit: nothing can be scrolled or stepped by it.
inline bool UsableScale(double Scale) { return Scale > 0 && std::isfinite(Scale); }

// A window edge moved to Value, as far as the window's extent from the
// Opposite edge stays finite: past that the widening saturates.
inline double SaturatedEdge(double Value, double Opposite) {
  if (!std::isfinite(Value) || !std::isfinite(Opposite) || std::isfinite(Value - Opposite)) return Value;
  constexpr double Most = std::numeric_limits<double>::max();
  return Value > Opposite ? Opposite + Most : Opposite - Most;
}

// A point with a NaN or infinite coordinate is a gap in a trace.
inline bool IsFinite(const TDPoint& P) { return std::isfinite(P[0]) && std::isfinite(P[1]); }
inline bool IsFinite(const double* V) { return std::isfinite(V[0]) && std::isfinite(V[1]); }

// Nearest integer, halves to the even neighbour, as a 64-bit integer;
// saturates outside the 64-bit range, NaN gives 0. The portable form.
inline std::int64_t RoundHalfEvenPlain(double Value) {
  constexpr double Limit = 9223372036854775808.0;  // 2^63
  if (!(Value < Limit)) return std::isnan(Value) ? 0 : std::numeric_limits<std::int64_t>::max();
  if (Value < -Limit) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(std::nearbyint(Value));
}

// The same, as one conversion instruction where there is one: it runs for
// every mapped point, and the portable form costs a library call for
// nearbyint (bench_chart's RoundHalfEven pair measures the gain; the
// differential test in test_worldwindow checks it against the plain form).
// The processor's default rounding is halves to even, and nothing in the
// process changes it.
inline std::int64_t RoundHalfEven(double Value) {
#if defined(__x86_64__)
  constexpr double Limit = 9223372036854775808.0;  // 2^63
  if (!(Value < Limit)) return std::isnan(Value) ? 0 : std::numeric_limits<std::int64_t>::max();
  if (Value < -Limit) return std::numeric_limits<std::int64_t>::min();
  return _mm_cvtsd_si64(_mm_set_sd(Value));
#else
  return RoundHalfEvenPlain(Value);
#endif
}

// A mapped pixel: Base plus a rounded offset, held within +-2^30 so that
// sums and differences of two pixels (line clipping, rectangles) cannot
// overflow 32 bits. Offset may be anywhere in the 64-bit range; Base is a
// sum of a few 32-bit values.
constexpr std::int64_t PixelLimit = std::int64_t{1} << 30;
inline std::int32_t ClampPixel(std::int64_t Base, std::int64_t Offset) {
  if (Offset > 4 * PixelLimit) Offset = 4 * PixelLimit;
  if (Offset < -4 * PixelLimit) Offset = -4 * PixelLimit;
  std::int64_t Value = Base + Offset;
  if (Value > PixelLimit) Value = PixelLimit;
  if (Value < -PixelLimit) Value = -PixelLimit;
  return static_cast<std::int32_t>(Value);
}

}  // namespace quorvadel::detail
