// The trigger: crossings, sweeps and modes of a bench scope over a stream
// of samples (the rules are in Trigger.hpp).
//
// Contents
//   1. CrossingInstant
//   2. Settings
//   3. Feeding: Feed, FeedSample, Step
//   4. Sweeps and state: Begin, Complete, Arm, Reset
#include "chart/Trigger.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/Exceptions.hpp"

namespace quorvadel {

// ====================================================== CrossingInstant

double CrossingInstant(double X0, double Y0, double X1, double Y1, double Level) {
  // Differences of huge values overflow; halved, they cannot.
  const bool Fit = std::isfinite(Level - Y0) && std::isfinite(Y1 - Y0);
  const double T = Fit ? (Level - Y0) / (Y1 - Y0) : (Level / 2 - Y0 / 2) / (Y1 / 2 - Y0 / 2);
  // Exact ends, so that a sample at the level is the instant to the bit.
  if (!(T > 0)) return X0;
  if (T >= 1) return X1;
  double X = X0 + T * (X1 - X0);
  if (!std::isfinite(X)) X = X0 * (1 - T) + X1 * T;
  return std::clamp(X, X0, X1);
}

// ============================================================= settings

void TTrigger::SetSource(std::int32_t Value) {
  if (Value == FSource) return;
  FSource = Value;
  BreakTrace();
}

void TTrigger::SetSlope(TTriggerSlope Value) {
  if (!IsEnumerator(Value)) return;
  FSlope = Value;
  RecomputeArming();
}

void TTrigger::SetMode(TTriggerMode Value) {
  if (!IsEnumerator(Value)) return;
  FMode = Value;
  if (FState == trStopped && Value != tmSingle) Arm();
}

void TTrigger::SetLevel(double Value) {
  if (!std::isfinite(Value)) return;
  FLevel = Value;
  RecomputeArming();
}

void TTrigger::SetHysteresis(double Value) {
  if (!(Value >= 0) || !std::isfinite(Value)) return;
  FHysteresis = Value;
  RecomputeArming();
}

void TTrigger::SetSweepWidth(double Value) {
  if (!(Value > 0) || !std::isfinite(Value)) return;
  FSweepWidth = Value;
}

void TTrigger::SetPreTrigger(double Value) {
  if (std::isnan(Value)) return;
  FPreTrigger = std::clamp(Value, 0.0, 1.0);
}

void TTrigger::SetHoldoff(double Value) {
  if (!(Value >= 0) || !std::isfinite(Value)) return;
  FHoldoff = Value;
}

void TTrigger::SetAutoTimeout(double Value) {
  if (!(Value > 0) || !std::isfinite(Value)) return;
  FAutoTimeout = Value;
}

void TTrigger::BreakTrace() {
  FHasPrev = false;
  FArmRise = false;
  FArmFall = false;
}

void TTrigger::RecomputeArming() {
  FArmRise = FHasPrev && FSlope != tsFalling && FPrevY < FLevel - FHysteresis;
  FArmFall = FHasPrev && FSlope != tsRising && FPrevY > FLevel + FHysteresis;
}

// ============================================================== feeding

void TTrigger::Feed(double X, double Y) { Step(X, Y); }

void TTrigger::Feed(std::span<const TDPoint> Points) {
  for (const TDPoint& P : Points) Step(P[0], P[1]);
}

void TTrigger::Feed(std::span<const double> X, std::span<const double> Y) {
  if (X.size() != Y.size()) throw Exception("TTrigger.Feed: X and Y differ in length");
  for (std::size_t I = 0; I < X.size(); ++I) Step(X[I], Y[I]);
}

void TTrigger::FeedSample(double X, std::span<const double> Values) {
  const bool Known = FSource >= 0 && static_cast<std::size_t>(FSource) < Values.size();
  Step(X, Known ? Values[static_cast<std::size_t>(FSource)] : std::numeric_limits<double>::quiet_NaN());
}

double TTrigger::Earliest() const { return std::max(FArmedAt, FLastTrigger + FHoldoff); }

void TTrigger::Step(double X, double Y) {
  if (!std::isfinite(X) || (FHasTime && X < FTime)) {
    BreakTrace();
    return;
  }
  FTime = X;
  FHasTime = true;
  if (FSweep && X >= FSweep->Right) Complete();

  // The crossing on the segment from the previous sample, if any; it uses
  // up the arming whether or not it triggers.
  bool Crossed = false;
  double Instant = 0;
  if (!std::isfinite(Y)) {
    BreakTrace();
  } else {
    if (FHasPrev) {
      if (FArmRise && FPrevY < FLevel && Y >= FLevel) {
        Crossed = true;
        FArmRise = false;
      } else if (FArmFall && FPrevY > FLevel && Y <= FLevel) {
        Crossed = true;
        FArmFall = false;
      }
      if (Crossed) {
        Instant = CrossingInstant(FPrevX, FPrevY, X, Y, FLevel);
        ++FCrossingCount;
      }
    }
    if (FSlope != tsFalling && Y < FLevel - FHysteresis) FArmRise = true;
    if (FSlope != tsRising && Y > FLevel + FHysteresis) FArmFall = true;
    FPrevX = X;
    FPrevY = Y;
    FHasPrev = true;
  }

  if (FState != trArmed) return;
  if (std::isnan(FArmedAt)) FArmedAt = X;
  const double From = Earliest();
  const double Timeout = From + FAutoTimeout;
  if (Crossed && Instant >= From && (FMode != tmAuto || Instant <= Timeout)) {
    Begin(Instant, false);
  } else if (FMode == tmAuto && X >= Timeout) {
    // After a long jump in x the forced sweep ends at this sample, so that
    // free run shows the newest samples rather than an empty past.
    Begin(std::max(Timeout, X - (1 - FPreTrigger) * FSweepWidth), true);
  } else {
    return;
  }
  if (FSweep && X >= FSweep->Right) Complete();
}

// ==================================================== sweeps and state

void TTrigger::SetState(TTriggerState Value) {
  if (Value == FState) return;
  FState = Value;
  if (OnStateChange) OnStateChange(Value);
}

void TTrigger::Begin(double Instant, bool Forced) {
  TSweep S;
  S.Trigger = Instant;
  S.Left = Instant - FPreTrigger * FSweepWidth;
  S.Right = Instant + (1 - FPreTrigger) * FSweepWidth;
  S.Forced = Forced;
  FSweep = S;
  FLastTrigger = Instant;
  SetState(Forced ? trAuto : trTriggered);
  if (OnTrigger) OnTrigger(S);
}

void TTrigger::Complete() {
  const TSweep S = *FSweep;
  FSweep.reset();
  FLastSweep = S;
  ++FSweepCount;
  FArmedAt = S.Right;
  SetState(FMode == tmSingle ? trStopped : trArmed);
  if (OnSweep) OnSweep(S);
}

void TTrigger::Arm() {
  FSweep.reset();
  FArmedAt = FHasTime ? FTime : std::numeric_limits<double>::quiet_NaN();
  FLastTrigger = -std::numeric_limits<double>::infinity();
  SetState(trArmed);
}

void TTrigger::Reset() {
  FHasTime = false;
  BreakTrace();
  FSweep.reset();
  FLastSweep.reset();
  FSweepCount = 0;
  FCrossingCount = 0;
  FArmedAt = std::numeric_limits<double>::quiet_NaN();
  FLastTrigger = -std::numeric_limits<double>::infinity();
  SetState(trArmed);
}

}  // namespace quorvadel
