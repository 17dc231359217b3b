// Time axis steps, the first grid value and label texts (the rules are in
// TimeAxis.hpp). Times are worked in whole microseconds, so that labels and
// grid phases come out exact instead of drifting with binary fractions.
//
// Contents
//   1. Microseconds: conversion, floor division, rounding
//   2. TimeGridStep, TimeGridStart
//   3. TimeLabelText: time of day, date, elapsed time
#include "chart/TimeAxis.hpp"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "chart/detail/GridLabels.hpp"
#include "platform/SysUtils.hpp"

namespace quorvadel {

namespace {

// ========================================================= microseconds

constexpr std::int64_t Second = 1'000'000;
constexpr std::int64_t Minute = 60 * Second;
constexpr std::int64_t Hour = 60 * Minute;
constexpr std::int64_t Day = 24 * Hour;

// Counts of microseconds stay below 2^52 so that a sum of two is exact in
// a double and cannot overflow 64 bits.
constexpr double MicroLimit = 4503599627370496.0;  // 2^52

constexpr std::int64_t FixedSteps[] = {
    1,          2,          5,          10,          20,          50,          100,    200,
    500,        1'000,      2'000,      5'000,       10'000,      20'000,      50'000, 100'000,
    200'000,    500'000,    1 * Second, 2 * Second,  5 * Second,  10 * Second, 15 * Second, 30 * Second,
    1 * Minute, 2 * Minute, 5 * Minute, 10 * Minute, 15 * Minute, 30 * Minute, 1 * Hour,    2 * Hour,
    6 * Hour,   12 * Hour};

bool ToMicros(double Seconds, std::int64_t& Out) {
  const double M = Seconds * 1e6;
  if (!(std::fabs(M) < MicroLimit)) return false;
  Out = std::llround(M);
  return true;
}

std::int64_t FloorDiv(std::int64_t A, std::int64_t B) {
  const std::int64_t Q = A / B;
  return (A % B != 0 && (A < 0) != (B < 0)) ? Q - 1 : Q;
}

std::int64_t FloorMod(std::int64_t A, std::int64_t B) { return A - FloorDiv(A, B) * B; }

// A to the nearest multiple of Unit, halves up.
std::int64_t RoundTo(std::int64_t A, std::int64_t Unit) { return FloorDiv(A + Unit / 2, Unit) * Unit; }

// Decimals of a second that a step of Micros needs (0 to 6).
int DecimalsOf(std::int64_t Micros) {
  int D = 0;
  for (std::int64_t Unit = Second; D < 6 && Micros % Unit != 0; Unit /= 10) ++D;
  return D;
}

std::int64_t Pow10(int N) {
  std::int64_t P = 1;
  while (N-- > 0) P *= 10;
  return P;
}

// The step in microseconds for labels: an unusable step reads as a second,
// one beyond the microsecond range as a day or more.
std::int64_t LabelStep(double Step) {
  if (!(Step > 0) || std::isnan(Step)) return Second;
  std::int64_t Micros = 0;
  if (!ToMicros(Step, Micros)) return Day;
  return std::max<std::int64_t>(Micros, 1);
}

}  // namespace

// ================================================================ steps

double TimeGridStep(double Span, std::int32_t MaxLabels) {
  if (!(Span >= 0) || !std::isfinite(Span)) return 0;
  const double Most = std::max(1, MaxLabels);
  auto Fits = [Span, Most](double Step) { return std::floor(Span / Step) + 1 <= Most; };
  for (const std::int64_t Micros : FixedSteps) {
    const double Step = static_cast<double>(Micros) / 1e6;
    if (Fits(Step)) return Step;
  }
  for (double Decade = 86400; std::isfinite(Decade); Decade *= 10) {
    for (const double Times : {1.0, 2.0, 5.0}) {
      const double Step = Decade * Times;
      if (!std::isfinite(Step)) return 0;
      if (Fits(Step)) return Step;
    }
  }
  return 0;
}

double TimeGridStart(double Low, double Step, double Origin) {
  if (!(Step > 0) || !std::isfinite(Step) || !std::isfinite(Low)) return Low;
  std::int64_t StepMicros = 0, OriginMicros = 0;
  if (ToMicros(Step, StepMicros) && StepMicros > 0 && ToMicros(Origin, OriginMicros) &&
      std::fabs(Low * 1e6) < MicroLimit) {
    // Grid values are k * Step - Phase, in microseconds.
    const auto Phase = static_cast<double>(FloorMod(OriginMicros, StepMicros));
    const auto S = static_cast<double>(StepMicros);
    const double K = std::ceil((Low * 1e6 + Phase) / S);
    double V = (K * S - Phase) / 1e6;
    if (V < Low) V = ((K + 1) * S - Phase) / 1e6;
    return V;
  }
  double V = std::ceil(Low / Step) * Step;
  if (V < Low) V += Step;
  return V;
}

// =============================================================== labels

namespace {

// "yyyy-mm-dd" of a count of days since 1970-01-01, in the proleptic
// Gregorian calendar (H. Hinnant's civil_from_days).
std::string DateText(std::int64_t Days) {
  const std::int64_t Z = Days + 719468;
  const std::int64_t Era = FloorDiv(Z, 146097);
  const std::int64_t Doe = Z - Era * 146097;
  const std::int64_t Yoe = (Doe - Doe / 1460 + Doe / 36524 - Doe / 146096) / 365;
  const std::int64_t Doy = Doe - (365 * Yoe + Yoe / 4 - Yoe / 100);
  const std::int64_t Mp = (5 * Doy + 2) / 153;
  const std::int64_t D = Doy - (153 * Mp + 2) / 5 + 1;
  const std::int64_t M = Mp < 10 ? Mp + 3 : Mp - 9;
  const std::int64_t Y = Yoe + Era * 400 + (M <= 2 ? 1 : 0);
  char Buf[48];
  std::snprintf(Buf, sizeof Buf, "%04" PRId64 "-%02" PRId64 "-%02" PRId64, Y, M, D);
  return Buf;
}

// The fraction of a second of a count of microseconds, to Decimals digits
// (the count already rounded to them), after the decimal separator.
std::string FractionText(std::int64_t Micros, int Decimals) {
  if (Decimals == 0) return {};
  char Buf[16];
  std::snprintf(Buf, sizeof Buf, "%0*" PRId64, Decimals, FloorMod(Micros, Second) / Pow10(6 - Decimals));
  return std::string(1, DecimalSeparator) + Buf;
}

std::string TimeOfDayText(std::int64_t Micros, std::int64_t StepMicros) {
  if (StepMicros >= Day) return DateText(FloorDiv(RoundTo(Micros, Day), Day));
  const int Exact = DecimalsOf(StepMicros);
  const int Decimals = Exact == 0 ? 0 : Exact <= 3 ? 3 : 6;
  const std::int64_t T = FloorMod(RoundTo(Micros, Pow10(6 - Decimals)), Day);
  char Buf[32];
  std::snprintf(Buf, sizeof Buf, "%02" PRId64 ":%02" PRId64 ":%02" PRId64, T / Hour, T / Minute % 60,
                T / Second % 60);
  return Buf + FractionText(T, Decimals);
}

std::string ElapsedText(std::int64_t Micros, std::int64_t StepMicros) {
  const std::int64_t Unit = StepMicros >= Day ? Day : Pow10(6 - DecimalsOf(StepMicros));
  const std::int64_t T = RoundTo(Micros, Unit);
  const char* Sign = T > 0 ? "+" : T < 0 ? "-" : "";
  const std::int64_t A = T < 0 ? -T : T;
  char Buf[48];
  if (StepMicros >= Day) {
    std::snprintf(Buf, sizeof Buf, "%s%" PRId64 "d", Sign, A / Day);
    return Buf;
  }
  if (A >= Hour || StepMicros >= Hour) {
    std::snprintf(Buf, sizeof Buf, "%s%" PRId64 ":%02" PRId64 ":%02" PRId64, Sign, A / Hour, A / Minute % 60,
                  A / Second % 60);
  } else {
    std::snprintf(Buf, sizeof Buf, "%s%" PRId64 ":%02" PRId64, Sign, A / Minute, A / Second % 60);
  }
  return Buf + FractionText(A, DecimalsOf(StepMicros));
}

}  // namespace

std::string TimeLabelText(double Value, double Step, TTimeAxis Kind, double Start) {
  std::int64_t V = 0, S = 0;
  if (Kind == taTimeOfDay && ToMicros(Value, V) && ToMicros(Start, S)) return TimeOfDayText(S + V, LabelStep(Step));
  if (Kind == taElapsed && ToMicros(Value, V)) return ElapsedText(V, LabelStep(Step));
  return GridLabelText(Value, "");
}

}  // namespace quorvadel
