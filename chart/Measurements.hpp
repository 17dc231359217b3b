/// \file
/// Automatic measurements of a channel, as a bench oscilloscope makes them:
/// frequency, period, levels, RMS, edge times, widths, duty and overshoot,
/// computed from the stored samples (never from pixels), and their
/// statistics over many sweeps. Pure functions over samples; no Qt.
///
/// Contents
///   1. TMeasured: one value, or why there is none
///   2. TMeasureSettings: levels, hysteresis, histogram
///   3. TMeasurements: every measurement of one span
///   4. Measure: over x and y arrays
///   5. MeasureChannel: over a panel's channel, its shown sweep or window
///   6. TMeasureStatistics: current, min, max, mean, deviation per measurement
///
/// The method, in the order of its three passes over the span's samples:
///
/// 1. A sample is a gap when its x or y is NaN or infinite: it is skipped
///    and breaks the trace. The finite samples give Maximum, Minimum, Mean
///    and RMS (sqrt of the mean square); AC RMS is the standard deviation
///    about the mean (the RMS with the mean taken away). Peak-to-peak is
///    Maximum - Minimum.
/// 2. High and Low come from a histogram of the finite y in
///    HistogramBins equal bins from Minimum to Maximum (Maximum falls in the
///    last bin). The bins of the upper half give High, those of the lower
///    half give Low: the half's mode is its bin with the most samples (the
///    outermost one on a tie), and it is distinct when that bin holds at
///    least ModeShare times the half's mean count per bin and at least two
///    samples. A distinct mode's value is the mean of the samples in its
///    bin (so a flat top is found exactly, not rounded to a bin); without a
///    distinct mode (a triangle, a ramp: samples spread evenly) High is
///    Maximum and Low is Minimum. A sine's histogram peaks at its extremes,
///    so its High and Low lie within one bin of Maximum and Minimum.
///    Amplitude is High - Low; Overshoot is (Maximum - High) / Amplitude and
///    Undershoot (Low - Minimum) / Amplitude, fractions of the amplitude.
/// 3. Edges cross the mid level Low + Amplitude / 2 with a hysteresis of
///    Hysteresis * Amplitude on either side: a rising edge is counted when
///    the trace, having been below mid - hysteresis, reaches mid +
///    hysteresis (a falling edge the other way round), so noise smaller than
///    the band makes no edge. The edge's instant is the last crossing of mid
///    before it was counted, interpolated linearly in x between the two
///    samples around it. The trace's state before its first excursion past
///    the band (at the span's start, and after every gap) is unknown: its
///    first crossing counts no edge. A gap forgets the state, so no edge,
///    width, cycle or edge time is measured across a gap.
///    - Period: the mean spacing of successive like edges (rising to rising
///      and falling to falling) within gap-free stretches; it needs
///      MinCycles such spacings. Frequency is 1 / Period.
///    - Positive width: the mean time from a rising edge to the next falling
///      one; negative width the other way round. Duty cycle is positive
///      width / period, a fraction.
///    - Rise time: per rising edge, from the last upward crossing of the low
///      reference (Low + LowLevel * Amplitude) before the edge's mid crossing
///      to the first upward crossing of the high reference (Low + HighLevel *
///      Amplitude) after it, both interpolated; the mean over every rising
///      edge that has both crossings before the next falling edge or gap.
///      Fall time likewise from the high reference down to the low one.
///
/// Cost: three passes over the samples (the first reads a span with gaps
/// twice: it tests each sample only once a gap has shown in its sums; the
/// histogram's pass also makes the sums of 1.) and a histogram of fixed
/// size, kept per thread between calls; no sorting.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>

#include "polyline/_Plines.hpp"

namespace quorvadel {

class TIndicator;

// ============================================================ TMeasured

/// Why a measurement has no value.
enum class TMeasureFailure : std::uint8_t {
  None,           ///< measured: the value holds
  TooFewSamples,  ///< fewer than two finite samples in the span
  Flat,           ///< the samples have one value: no amplitude, no edge
  NoEdge,         ///< the trace never crosses the mid level's band
  TooFewCycles,   ///< edges, but fewer full cycles (or widths, or edge times) than needed
  Overflow,       ///< the value passes the range of double
  NoSweep,        ///< the panel has shown no sweep yet
  NoChannel,      ///< the panel has no such channel
};

/// Words for a failure ("no edge", ...); "" for None.
const char* MeasureFailureText(TMeasureFailure Failure);

/// One measured value, or the reason there is none. An unmeasured value
/// reads NaN, so it can never pass for a number.
struct TMeasured {
  double Value = std::numeric_limits<double>::quiet_NaN();
  TMeasureFailure Failure = TMeasureFailure::TooFewSamples;

  bool Valid() const { return Failure == TMeasureFailure::None; }
  explicit operator bool() const { return Valid(); }
  std::optional<double> Get() const {
    return Valid() ? std::optional<double>(Value) : std::nullopt;
  }
  /// A measured value.
  static TMeasured Of(double V) { return {V, TMeasureFailure::None}; }
  static TMeasured Failed(TMeasureFailure Why) { return {std::numeric_limits<double>::quiet_NaN(), Why}; }
};

// ===================================================== TMeasureSettings

/// How the measurements are made; values out of range are brought into it
/// (see each).
struct TMeasureSettings {
  /// The low and high references of rise and fall time, as fractions of the
  /// amplitude above Low: 10% and 90% by default. Clamped to [0, 1]; if
  /// LowLevel >= HighLevel the defaults are used.
  double LowLevel = 0.1;
  double HighLevel = 0.9;
  /// Half the width of the band around the mid level that a crossing must
  /// pass through to count as an edge, as a fraction of the amplitude;
  /// clamped to [0, 0.45].
  double Hysteresis = 0.05;
  /// Bins of the level histogram; clamped to [4, 65536] and made even.
  std::int32_t HistogramBins = 256;
  /// How much a half's modal bin must outnumber the half's mean count per
  /// bin to be a distinct mode; at least 1.
  double ModeShare = 2;
  /// Spacings of like edges needed for a period (one: a single full cycle);
  /// at least 1.
  std::int32_t MinCycles = 1;
};

// ========================================================= TMeasurements

/// The measurements, as indexes of TMeasurements::Values.
enum TMeasurement : std::uint8_t {
  msFrequency,
  msPeriod,
  msPeakToPeak,
  msAmplitude,
  msHigh,
  msLow,
  msMaximum,
  msMinimum,
  msMean,
  msRms,
  msAcRms,
  msRiseTime,
  msFallTime,
  msPositiveWidth,
  msNegativeWidth,
  msDutyCycle,
  msOvershoot,
  msUndershoot,
};
constexpr std::size_t MeasurementCount = static_cast<std::size_t>(msUndershoot) + 1;

/// A short name ("frequency", "rise time", ...).
const char* MeasurementName(TMeasurement M);

/// Every measurement of one span of samples (see the file's comment for the
/// method), with what the edge pass counted.
struct TMeasurements {
  std::array<TMeasured, MeasurementCount> Values{};
  /// Finite samples measured, and gaps (non-finite samples) skipped.
  std::int64_t Samples = 0;
  std::int64_t Gaps = 0;
  /// Edges counted.
  std::int64_t RisingEdges = 0;
  std::int64_t FallingEdges = 0;

  const TMeasured& operator[](TMeasurement M) const { return Values[M]; }
  TMeasured& operator[](TMeasurement M) { return Values[M]; }
};

// =============================================================== Measure

/// The measurements of the samples (X[I], Y[I]), X ascending apart from
/// gaps. X and Y of different lengths raise Exception.
TMeasurements Measure(std::span<const double> X, std::span<const double> Y, const TMeasureSettings& Settings = {});

/// The measurements of vertices [From, To) of Pline (dimension 2 or more),
/// coordinate Along (0 or 1) being the time and the other one the value.
TMeasurements MeasurePline(const TPline& Pline, std::int32_t From, std::int32_t To, int Along = 0,
                           const TMeasureSettings& Settings = {});

// ======================================================== MeasureChannel

/// What of a channel is measured: the samples of the triggered display's
/// shown sweep (TIndicator::ShownSweep: its Left .. Right), or those of the
/// window shown (ShownLeft .. ShownRight, or for a panel fed top to bottom
/// ShownBottom .. ShownTop). The range is along the panel's data axis (x,
/// or y top to bottom) and holds both ends.
enum class TMeasureSpan : std::uint8_t { Sweep, Window };

/// Whether a store's finite data coordinates ascend, kept between calls:
/// it reads only the vertices appended since the last call while the store
/// has not been edited otherwise (TPline::Edits), so a channel measured per
/// sweep costs the new points, not the whole history. One per channel.
class TStoreOrder {
public:
  bool Ascends(const TPline& Pline, int Along);

private:
  const TPline* FPline = nullptr;
  std::uint64_t FEdits = 0;
  std::int32_t FChecked = 0;
  int FAlong = 0;
  double FLast = -std::numeric_limits<double>::infinity();
  bool FAscends = true;
};

/// Where the samples of the range Lo .. Hi (both held) lie in Pline's
/// vertices along coordinate Along: [From, To). A store whose finite data
/// coordinates ascend is bisected; otherwise it is scanned and the stretch
/// is the newest run of vertices in the range whose data coordinates ascend
/// (gaps included).
struct TStretch {
  std::int32_t From = 0;
  std::int32_t To = 0;
};
TStretch FindStretch(const TPline& Pline, int Along, double Lo, double Hi, bool Ascending);

/// The measurements of a panel's channel over Span, through the panel's
/// public face only. Without the sweep asked for every value fails with
/// NoSweep, and for a channel out of range with NoChannel. The store's
/// order comes from the panel (TIndicator::ChannelAscends), which reads only
/// the points fed since it last looked; Order, if given, is asked instead
/// (see TStoreOrder, for stores the panel does not index).
TMeasurements MeasureChannel(const TIndicator& Panel, std::int32_t Channel, TMeasureSpan Span,
                             const TMeasureSettings& Settings = {}, TStoreOrder* Order = nullptr);

// ==================================================== TMeasureStatistics

/// One measurement's statistics over the values added: the newest one
/// (valid or not), and over the valid ones their count, minimum, maximum,
/// mean and standard deviation (Welford's running sums; the deviation of
/// the sample, with n - 1, none below two values).
struct TMeasureStatistic {
  TMeasured Current;
  std::int64_t Count = 0;
  double Min = std::numeric_limits<double>::quiet_NaN();
  double Max = std::numeric_limits<double>::quiet_NaN();
  double Mean = std::numeric_limits<double>::quiet_NaN();
  /// Welford's sum of squared deviations from the running mean.
  double M2 = 0;

  void Add(const TMeasured& Value);
  std::optional<double> StdDev() const;
  void Reset() { *this = TMeasureStatistic{}; }
};

/// The statistics of every measurement over the sweeps added, as a scope
/// shows them beside its measurements.
class TMeasureStatistics {
public:
  /// Adds one sweep's measurements.
  void Add(const TMeasurements& M);
  /// Forgets every value.
  void Reset();
  const TMeasureStatistic& operator[](TMeasurement M) const { return FStats[M]; }
  /// Sweeps added since the last reset.
  std::int64_t Sweeps() const { return FSweeps; }

private:
  std::array<TMeasureStatistic, MeasurementCount> FStats{};
  std::int64_t FSweeps = 0;
};

}  // namespace quorvadel
