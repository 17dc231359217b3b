/// \file
/// A bench oscilloscope's trigger over a stream of samples. Fed the samples
/// of one source channel as they arrive (x is the time and ascends), it finds
/// the level crossings of the chosen slope and cuts the stream into sweeps:
/// windows of x, each aligned so that its trigger instant sits at the
/// pre-trigger fraction of the window. It stores no samples and draws
/// nothing; a panel that keeps its data shows the sweep's window of it.
///
///   TTrigger T;
///   T.SetLevel(0.5);  T.SetHysteresis(0.05);  T.SetSlope(tsRising);
///   T.SetSweepWidth(0.02);  T.SetPreTrigger(0.25);
///   T.OnSweep = [&](const TSweep& S) { Show(S.Left, S.Right); };
///   T.Feed(X, Y);     // per sample, or spans of samples
///
/// Rules
/// - Crossing. Rising: a segment from y0 < Level to y1 >= Level, once a
///   sample below Level - Hysteresis has armed the slope; the crossing uses
///   the arming up, accepted or not, so noise around the level cannot cross
///   again before the signal has gone back below Level - Hysteresis.
///   Falling mirrors it (above Level + Hysteresis arms, y0 > Level to
///   y1 <= Level crosses); Either watches both, each armed on its own side.
///   A sample exactly at the level is the crossing instant.
/// - The instant is interpolated linearly between the segment's two samples.
/// - Gaps. A NaN or infinite y breaks the trace: no segment spans it, and
///   the arming starts over. A NaN or infinite x, or an x below the one
///   before, is a gap that moreover does not move the time on.
/// - A crossing triggers while armed when its instant is not before the
///   earliest instant: the end of the previous sweep (or when Arm was
///   called) and the previous trigger + Holdoff, whichever is later.
/// - Sweep: [t - PreTrigger * SweepWidth, t + (1 - PreTrigger) * SweepWidth].
///   It is complete with the first sample whose x reaches its right edge;
///   then the trigger is armed again (normal and auto) or stops (single).
/// - Auto: when no crossing triggers within AutoTimeout of the earliest
///   instant, a forced sweep runs with its trigger instant there (free run).
/// - Normal waits for a crossing however long it takes. Single runs one
///   sweep and stops until Arm.
/// - At most one sweep begins per sample, so a long jump in x costs one
///   forced sweep, not a sweep per timeout it spans.
///
/// Feeding costs a few comparisons per sample and never allocates. Events
/// are raised after the state has changed; a handler may change settings,
/// Arm or Reset.
///
/// Contents
///   1. TTriggerSlope, TTriggerMode, TTriggerState, TSweep
///   2. TTrigger: settings, feeding, control, state, events
///   3. CrossingInstant (pure)
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>

#include "platform/Enumeration.hpp"
#include "polyline/_Plines.hpp"

namespace quorvadel {

// ================================================================ types

/// Which crossings of the level trigger: upwards, downwards, or both.
enum TTriggerSlope : std::uint8_t { tsRising, tsFalling, tsEither };
constexpr TTriggerSlope LastEnumerator(TTriggerSlope) { return tsEither; }
/// Auto: a forced sweep after AutoTimeout without a crossing (free run);
/// normal: wait for a crossing however long; single: one sweep, then Arm.
enum TTriggerMode : std::uint8_t { tmAuto, tmNormal, tmSingle };
constexpr TTriggerMode LastEnumerator(TTriggerMode) { return tmSingle; }
/// trArmed: waiting for a crossing (or, in auto mode, the timeout);
/// trTriggered: a sweep started by a crossing runs; trAuto: a forced sweep
/// runs; trStopped: single mode after its sweep, until Arm.
enum TTriggerState : std::uint8_t { trArmed, trTriggered, trAuto, trStopped };

/// One sweep: its trigger instant and its window of x.
struct TSweep {
  /// The trigger instant, in x.
  double Trigger = 0;
  /// The window's left edge, in x.
  double Left = 0;
  /// The window's right edge, in x.
  double Right = 0;
  /// Started by auto mode's timeout, not by a crossing.
  bool Forced = false;
};

// ============================================================= TTrigger

/// The trigger the rules above describe, fed sample by sample; it owns no
/// samples. One thread at a time.
class TTrigger {
public:
  // --- settings. Values that make no sense (NaN, a negative width, an
  //     ordinal that is none of the enumerators) are ignored; the fraction
  //     is clamped to [0, 1].
  /// The channel fed through FeedSample; changing it starts the trace over.
  ///@{
  std::int32_t Source() const { return FSource; }
  void SetSource(std::int32_t Value);
  ///@}
  /// The slope that triggers (tsRising by default).
  ///@{
  TTriggerSlope Slope() const { return FSlope; }
  void SetSlope(TTriggerSlope Value);
  ///@}
  ///@{
  TTriggerMode Mode() const { return FMode; }
  /// Leaving single mode while stopped arms the trigger.
  void SetMode(TTriggerMode Value);
  ///@}
  /// A new level or hysteresis takes effect at the next sample; the arming
  /// is worked out again from the last sample.
  ///@{
  double Level() const { return FLevel; }
  void SetLevel(double Value);
  double Hysteresis() const { return FHysteresis; }
  void SetHysteresis(double Value);
  ///@}
  /// Width of a sweep's window in x (> 0), and the part of it before the
  /// trigger instant; both apply from the next sweep on.
  ///@{
  double SweepWidth() const { return FSweepWidth; }
  void SetSweepWidth(double Value);
  double PreTrigger() const { return FPreTrigger; }
  void SetPreTrigger(double Value);
  ///@}
  /// Least x from one trigger instant to the next (>= 0).
  ///@{
  double Holdoff() const { return FHoldoff; }
  void SetHoldoff(double Value);
  ///@}
  /// Auto mode's wait in x before a forced sweep (> 0).
  ///@{
  double AutoTimeout() const { return FAutoTimeout; }
  void SetAutoTimeout(double Value);
  ///@}

  // --- feeding
  /// Feeds one sample (x, y), or each point of a span in order: crossings
  /// found, sweeps begun and completed, events raised as they happen.
  ///@{
  void Feed(double X, double Y);
  void Feed(const TDPoint& P) { Feed(P[0], P[1]); }
  void Feed(std::span<const TDPoint> Points);
  ///@}
  /// Sample I is (X[I], Y[I]). Spans of different lengths raise Exception
  /// "TTrigger.Feed: X and Y differ in length" before anything changes.
  void Feed(std::span<const double> X, std::span<const double> Y);
  /// One sample of every channel at X: the source channel's value is fed;
  /// a source beyond Values is a gap.
  void FeedSample(double X, std::span<const double> Values);

  // --- control
  /// Waits for a new trigger from the last sample's x on: leaves a stop,
  /// drops a sweep in progress, forgets the holdoff. The signal's arming
  /// (hysteresis) is kept.
  void Arm();
  /// Forgets every sample and sweep; the settings and handlers stay.
  void Reset();

  // --- state
  /// Armed, triggered, auto (forced sweep) or stopped (TTriggerState).
  TTriggerState State() const { return FState; }
  /// The sweep in progress (trTriggered, trAuto).
  const std::optional<TSweep>& Sweep() const { return FSweep; }
  /// The last complete sweep, and how many there were since Reset.
  ///@{
  const std::optional<TSweep>& LastSweep() const { return FLastSweep; }
  std::uint64_t SweepCount() const { return FSweepCount; }
  ///@}
  /// Crossings found, whether or not they triggered.
  std::uint64_t CrossingCount() const { return FCrossingCount; }

  // --- events
  /// A sweep begins (its window is known; its samples are still to come).
  std::function<void(const TSweep&)> OnTrigger;
  /// A sweep is complete: every sample of its window has been fed.
  std::function<void(const TSweep&)> OnSweep;
  /// The state changed (State() is already the new one).
  std::function<void(TTriggerState)> OnStateChange;

private:
  void Step(double X, double Y);
  void BreakTrace();
  void RecomputeArming();
  void SetState(TTriggerState Value);
  double Earliest() const;
  void Begin(double Instant, bool Forced);
  void Complete();

  /// Settings.
  std::int32_t FSource = 0;
  TTriggerSlope FSlope = tsRising;
  TTriggerMode FMode = tmAuto;
  double FLevel = 0;
  double FHysteresis = 0;
  double FSweepWidth = 1;
  double FPreTrigger = 0.5;
  double FHoldoff = 0;
  double FAutoTimeout = 1;

  /// The time: the last x that moved it on.
  double FTime = 0;
  bool FHasTime = false;
  /// The previous sample of an unbroken trace.
  double FPrevX = 0;
  double FPrevY = 0;
  bool FHasPrev = false;
  bool FArmRise = false;
  bool FArmFall = false;

  TTriggerState FState = trArmed;
  /// Triggers are accepted from here on (NaN: from the next sample's x).
  double FArmedAt = std::numeric_limits<double>::quiet_NaN();
  double FLastTrigger = -std::numeric_limits<double>::infinity();
  std::optional<TSweep> FSweep;
  std::optional<TSweep> FLastSweep;
  std::uint64_t FSweepCount = 0;
  std::uint64_t FCrossingCount = 0;
};

// ====================================================== CrossingInstant

/// Where the segment (X0, Y0) - (X1, Y1) reaches Level, by linear
/// interpolation, for a segment whose ends lie on both sides of the level
/// (or at it); always within [X0, X1] (X0 <= X1, all finite), even where the
/// differences overflow.
double CrossingInstant(double X0, double Y0, double X1, double Y1, double Level);

}  // namespace quorvadel
