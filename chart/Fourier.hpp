/// \file
/// A channel's spectrum, as a bench oscilloscope's FFT shows it: a span of
/// samples at a fixed interval, windowed, zero padded to the FFT size,
/// transformed (kissfft's real-input FFT), read as the amplitude of a sine
/// at each bin's frequency in linear units or in dB, optionally averaged
/// over sweeps, with a peak marker refined between bins.
///
///   TSpectrumAnalyzer A;
///   A.SetWindow(swHann);  A.SetScale(ssDecibel);
///   const TSpectrum& S = ComputeSpectrum(A, Panel, 0, spWindow);
///   const TSpectrumPeak P = FindPeak(S, 10.0);   // at or above 10 Hz
///
/// Rules
/// - Samples. The span is N samples (X[K], Y[K]); the sample interval is the
///   mean step (X[N-1] - X[0]) / (N - 1), which must be positive. Every step
///   must lie within StepTolerance (relative) of it, or the span is refused:
///   nothing is resampled. A NaN or infinite x is refused. A NaN or infinite
///   y is a gap: refused (sgRefuse, the default) or taken as 0 (sgZero,
///   counted in TSpectrum::Gaps; the amplitudes then read low by about the
///   share of the window's weight the gaps held, which is not made up).
/// - Window. The periodic (DFT-even) form over the N samples, w[n] = a0 -
///   a1 cos(2 pi n / N) + a2 cos(4 pi n / N) - ... Its coherent gain is the
///   mean of w (a0), its noise bandwidth N sum(w^2) / (sum w)^2 bins; both
///   are exact for any N above twice the number of terms.
/// - FFT size. FftSize 0 (the default): the smallest power of two at least
///   N (and 2); otherwise that size, which must be at least N. The samples
///   after N are zeros. Bin K of the FftSize / 2 + 1 bins is at frequency
///   K / (FftSize * interval).
/// - Amplitude. A bin reads |X_K| * 2 / sum(w) (once, not twice, at DC and
///   Nyquist, where no mirrored half joins it): a sine of amplitude A whose
///   frequency falls on a bin reads A whatever the window, and between bins
///   at least A less the window's scalloping loss. dB: 20 log10 of that,
///   relative to 1 unit, never below DbFloor (zero reads DbFloor).
/// - Averaging (power): each bin keeps the mean of the squared amplitudes of
///   the sweeps since the last reset (saLinear), or, once AverageDepth
///   sweeps are in, an exponential mean of weight 1 / AverageDepth
///   (saExponential; before that the plain mean, so it starts unbiased).
///   The average shows the square root. A sweep whose bins differ from the
///   averaged ones (samples, FFT size, window, interval) starts it over.
/// - Precision. Debian's kissfft is built for float only: the windowed
///   samples go to the FFT as float, and all else is double. Amplitudes
///   hold about 7 significant digits; the float FFT's own noise lies some
///   130 dB under a full-scale sine.
///
/// An analyzer keeps its FFT plan, window and buffers between calls of the
/// same size, so that a repeated spectrum allocates nothing. One thread at a
/// time per analyzer.
///
/// Contents
///   1. Settings' types: window, scale, gaps, averaging, span of a panel
///   2. Windows: coefficients, coherent gain, noise bandwidth
///   3. TSpectrum: one computed spectrum
///   4. TSpectrumAnalyzer: settings, computing, averaging
///   5. ComputeSpectrum: of a panel's channel, of arrays of samples
///   6. FindPeak: the peak marker
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/Enumeration.hpp"

namespace quorvadel {

class TIndicator;

// =============================================================== types

/// The window over the span: rectangular (none), Hann, flat top (5 terms,
/// for amplitude), Blackman-Harris (4 terms, -92 dB side lobes).
enum TSpectrumWindow : std::uint8_t { swRectangular, swHann, swFlatTop, swBlackmanHarris };
constexpr TSpectrumWindow LastEnumerator(TSpectrumWindow) { return swBlackmanHarris; }
/// A bin's magnitude as a sine's amplitude (linear) or as 20 log10 of it.
enum TSpectrumScale : std::uint8_t { ssLinear, ssDecibel };
constexpr TSpectrumScale LastEnumerator(TSpectrumScale) { return ssDecibel; }
/// What a NaN or infinite y does: refuse the span, or count as 0.
enum TSpectrumGaps : std::uint8_t { sgRefuse, sgZero };
constexpr TSpectrumGaps LastEnumerator(TSpectrumGaps) { return sgZero; }
/// Averaging over sweeps: none, the mean since the reset, exponential.
enum TSpectrumAveraging : std::uint8_t { saNone, saLinear, saExponential };
constexpr TSpectrumAveraging LastEnumerator(TSpectrumAveraging) { return saExponential; }
/// The samples of a panel's channel a spectrum takes: those in the window
/// shown, or those in the shown sweep of the triggered display.
enum TSpectrumSpan : std::uint8_t { spWindow, spShownSweep };
constexpr TSpectrumSpan LastEnumerator(TSpectrumSpan) { return spShownSweep; }

// ============================================================= windows

/// The cosine-sum coefficients a0, a1, ... of the window (rectangular: 1).
std::span<const double> WindowTerms(TSpectrumWindow Window);
/// The window's N = Into.size() coefficients, periodic form (see Rules).
void FillWindow(TSpectrumWindow Window, std::span<double> Into);
/// The mean of the window, a0: what a sine on a bin keeps of its amplitude
/// before the correction divides it out.
double CoherentGain(TSpectrumWindow Window);
/// The equivalent noise bandwidth in bins of the span (N samples):
/// (a0^2 + (a1^2 + a2^2 + ...) / 2) / a0^2. Rectangular 1, Hann 1.5,
/// Blackman-Harris 2.0044, flat top 3.7702.
double NoiseBandwidth(TSpectrumWindow Window);

// ============================================================ TSpectrum

/// One spectrum, as TSpectrumAnalyzer computed it.
struct TSpectrum {
  /// Per bin, 0 .. FftSize / 2: the amplitude (ssLinear) or its dB (ssDecibel).
  std::vector<double> Magnitude;
  TSpectrumScale Scale = ssLinear;
  TSpectrumWindow Window = swRectangular;
  /// What a zero amplitude reads in dB.
  double DbFloor = -200;
  /// The samples' step in x, and the bins' spacing 1 / (FftSize * SampleInterval).
  double SampleInterval = 0;
  double BinWidth = 0;
  /// Samples in the span, the FFT's size, and samples taken as 0 for gaps.
  std::size_t Samples = 0;
  std::size_t FftSize = 0;
  std::size_t Gaps = 0;
  /// Sweeps in the average this spectrum shows (1 without averaging).
  std::int32_t Averages = 0;

  std::size_t Bins() const { return Magnitude.size(); }
  double Frequency(std::size_t Bin) const { return static_cast<double>(Bin) * BinWidth; }
  /// The bins' frequencies, Frequency(0) .. Frequency(Bins() - 1).
  std::vector<double> Frequencies() const;
  /// The window's noise bandwidth in x's frequency unit: NoiseBandwidth
  /// bins of the span, each 1 / (Samples * SampleInterval) wide.
  double NoiseBandwidthHz() const;
};

// ==================================================== TSpectrumAnalyzer

/// Computes spectra of spans of samples (see the Rules above) and keeps
/// what repeats between them: the FFT plan, the window, the buffers and the
/// running average.
class TSpectrumAnalyzer {
public:
  /// The largest FFT size (kissfft counts in int).
  static constexpr std::size_t MaxFftSize = std::size_t{1} << 28;

  TSpectrumAnalyzer();
  ~TSpectrumAnalyzer();
  TSpectrumAnalyzer(const TSpectrumAnalyzer&) = delete;
  TSpectrumAnalyzer& operator=(const TSpectrumAnalyzer&) = delete;
  TSpectrumAnalyzer(TSpectrumAnalyzer&&) noexcept;
  TSpectrumAnalyzer& operator=(TSpectrumAnalyzer&&) noexcept;

  // --- settings. Values that make no sense (an ordinal that is none of the
  //     enumerators, NaN, a negative tolerance, an odd or too large FFT
  //     size, a depth below 1) are ignored.
  /// Hann by default.
  ///@{
  TSpectrumWindow Window() const { return FWindow; }
  void SetWindow(TSpectrumWindow Value);
  ///@}
  /// ssLinear by default.
  ///@{
  TSpectrumScale Scale() const { return FScale; }
  void SetScale(TSpectrumScale Value);
  ///@}
  /// -200 dB by default (1e-10 units, below the float FFT's noise).
  ///@{
  double DbFloor() const { return FDbFloor; }
  void SetDbFloor(double Value);
  ///@}
  /// 0 (the default): the smallest power of two at least the span; else
  /// an even size from 2 to MaxFftSize, at least the span's samples.
  ///@{
  std::size_t FftSize() const { return FFftSize; }
  void SetFftSize(std::size_t Value);
  ///@}
  /// How far a step of x may stray from the mean step, as a fraction of
  /// it: 1e-4 by default.
  ///@{
  double StepTolerance() const { return FStepTolerance; }
  void SetStepTolerance(double Value);
  ///@}
  /// sgRefuse by default.
  ///@{
  TSpectrumGaps Gaps() const { return FGaps; }
  void SetGaps(TSpectrumGaps Value);
  ///@}
  /// saNone by default; a new mode starts the average over.
  ///@{
  TSpectrumAveraging Averaging() const { return FAveraging; }
  void SetAveraging(TSpectrumAveraging Value);
  ///@}
  /// The exponential average's depth: 16 by default.
  ///@{
  std::int32_t AverageDepth() const { return FAverageDepth; }
  void SetAverageDepth(std::int32_t Value);
  ///@}
  /// Sweeps in the running average (0 after a reset).
  std::int32_t AverageCount() const { return FAverageCount; }
  /// Forgets the averaged sweeps; the next spectrum starts a new average.
  void ResetAverage();

  // --- computing. Raises Exception("TSpectrumAnalyzer.Compute: ...")
  //     before the average changes for spans of different lengths, fewer
  //     than 2 samples, more than MaxFftSize, a non-finite x, uneven steps,
  //     a gap under sgRefuse, or an FFT size below the span.
  /// The spectrum of samples (X[K], Y[K]); valid until the next call.
  const TSpectrum& Compute(std::span<const double> X, std::span<const double> Y);
  /// The same for samples Y[K] at K * SampleInterval (positive, finite).
  const TSpectrum& Compute(std::span<const double> Y, double SampleInterval);
  /// The spectrum the last call computed.
  const TSpectrum& Last() const { return FResult; }

private:
  struct TPlan;
  void Transform(std::span<const double> Y, double Interval);
  void FitWindow(std::size_t Samples);
  void Average();

  TSpectrumWindow FWindow = swHann;
  TSpectrumScale FScale = ssLinear;
  double FDbFloor = -200;
  std::size_t FFftSize = 0;
  double FStepTolerance = 1e-4;
  TSpectrumGaps FGaps = sgRefuse;
  TSpectrumAveraging FAveraging = saNone;
  std::int32_t FAverageDepth = 16;
  std::int32_t FAverageCount = 0;

  std::unique_ptr<TPlan> FPlan;
  /// The window over the last span's length, its kind and sum.
  std::vector<double> FWindowCoefficients;
  TSpectrumWindow FWindowKind = swRectangular;
  double FWindowSum = 0;
  /// Squared amplitudes of the sweep, and their running average.
  std::vector<double> FPower, FAveragePower;
  /// What the average's bins are: a sweep unlike them starts it over.
  std::size_t FAverageSamples = 0, FAverageFftSize = 0;
  TSpectrumWindow FAverageWindow = swRectangular;
  double FAverageInterval = 0;
  /// A panel's samples, copied out of its store.
  std::vector<double> FX, FY;
  TSpectrum FResult;

  friend const TSpectrum& ComputeSpectrum(TSpectrumAnalyzer&, const TIndicator&, std::int32_t, TSpectrumSpan);
};

// ===================================================== ComputeSpectrum

/// The spectrum of a panel's channel (0 .. ChannelCount() - 1, else
/// Exception): its stored points along the time axis (x; y for a panel
/// fed top to bottom) within the window shown (spWindow: ShownLeft ..
/// ShownRight, or ShownBottom .. ShownTop) or within the shown sweep
/// (spShownSweep; Exception when none is shown yet). The stored points
/// are read in feed order, so rising time: the span is the run from the
/// newest point at or before the right end back to the oldest at or after
/// the left end. Valid until the analyzer's next call.
const TSpectrum& ComputeSpectrum(TSpectrumAnalyzer& Analyzer, const TIndicator& Panel, std::int32_t Channel,
                                 TSpectrumSpan Span);
/// The spectrum of samples (X[K], Y[K]): Analyzer.Compute(X, Y).
const TSpectrum& ComputeSpectrum(TSpectrumAnalyzer& Analyzer, std::span<const double> X, std::span<const double> Y);

// ============================================================ FindPeak

/// The peak marker: the highest bin from LowestFrequency up, never DC,
/// refined by a parabola through the dB levels of it and its neighbours.
/// The parabola's own bias, worst between bins: Hann 0.016 bins without
/// padding, 0.0017 at twice the size; Blackman-Harris 0.0032, 0.0004;
/// rectangular 0.17, 0.011. The flat top's lobe is too flat for it: its
/// frequency is rough (0.14 bins without padding, worse when padded) and
/// its level is the bin's own, which it reads within 0.01 dB anyway. The
/// window's leakage of a large DC into bins 1 .. 4 can still top a tone:
/// LowestFrequency is there for that.
struct TSpectrumPeak {
  /// The highest bin.
  std::size_t Bin = 0;
  /// The parabola's vertex: its frequency, and its level in dB and as an
  /// amplitude (the bin's own where it has no neighbour on both sides, and
  /// for the flat top).
  double Frequency = 0;
  double LevelDb = 0;
  double Amplitude = 0;
  /// Whether the parabola moved it: both neighbours there (not at the last
  /// bin) and lower than the bin.
  bool Interpolated = false;
};

/// The peak of Spectrum at or above LowestFrequency (bins from 1 up);
/// Exception when no bin lies there. Equal levels: the lowest bin.
TSpectrumPeak FindPeak(const TSpectrum& Spectrum, double LowestFrequency = 0);

}  // namespace quorvadel
