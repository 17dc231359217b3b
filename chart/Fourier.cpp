// A channel's spectrum (Fourier.hpp): windows, the analyzer over
// kissfft's real-input FFT, the panel's channel as a span, the peak marker.
//
// Contents
//   1. Windows
//   2. TSpectrum
//   3. The FFT plan
//   4. TSpectrumAnalyzer: settings
//   5. TSpectrumAnalyzer: computing and averaging
//   6. ComputeSpectrum
//   7. FindPeak
#include "chart/Fourier.hpp"

#include <kiss_fftr.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <new>
#include <numbers>
#include <string>

#include "chart/DataSpan.hpp"
#include "chart/Scope.hpp"
#include "platform/Exceptions.hpp"

namespace quorvadel {

namespace {

[[noreturn]] void Refuse(const std::string& Why) { throw Exception("TSpectrumAnalyzer.Compute: " + Why); }

}  // namespace

// ============================================================= windows

std::span<const double> WindowTerms(TSpectrumWindow Window) {
  static constexpr double Rectangular[] = {1.0};
  static constexpr double Hann[] = {0.5, 0.5};
  // The five-term flat top of ISO 18431-2: its pass band is flat within
  // 0.01 dB across a bin, so a sine's amplitude reads right between bins.
  static constexpr double FlatTop[] = {0.21557895, 0.41663158, 0.277263158, 0.083578947, 0.006947368};
  // Harris's 4-term minimum, side lobes at -92 dB.
  static constexpr double BlackmanHarris[] = {0.35875, 0.48829, 0.14128, 0.01168};
  switch (Window) {
    case swHann: return Hann;
    case swFlatTop: return FlatTop;
    case swBlackmanHarris: return BlackmanHarris;
    case swRectangular: break;
  }
  return Rectangular;
}

void FillWindow(TSpectrumWindow Window, std::span<double> Into) {
  const std::span<const double> Terms = WindowTerms(Window);
  const double N = static_cast<double>(Into.size());
  for (std::size_t K = 0; K < Into.size(); ++K) {
    // Periodic: the cosines run over N, not N - 1, so that the sums behind
    // the coherent gain and noise bandwidth close exactly.
    const double Phase = 2 * std::numbers::pi * static_cast<double>(K) / N;
    double W = Terms[0];
    double Sign = -1;
    for (std::size_t T = 1; T < Terms.size(); ++T, Sign = -Sign)
      W += Sign * Terms[T] * std::cos(static_cast<double>(T) * Phase);
    Into[K] = W;
  }
}

double CoherentGain(TSpectrumWindow Window) { return WindowTerms(Window)[0]; }

double NoiseBandwidth(TSpectrumWindow Window) {
  const std::span<const double> Terms = WindowTerms(Window);
  double Squares = Terms[0] * Terms[0];
  for (std::size_t T = 1; T < Terms.size(); ++T) Squares += Terms[T] * Terms[T] / 2;
  return Squares / (Terms[0] * Terms[0]);
}

// =========================================================== TSpectrum

std::vector<double> TSpectrum::Frequencies() const {
  std::vector<double> F(Bins());
  for (std::size_t K = 0; K < F.size(); ++K) F[K] = Frequency(K);
  return F;
}

double TSpectrum::NoiseBandwidthHz() const {
  if (Samples == 0 || SampleInterval <= 0) return 0;
  return NoiseBandwidth(Window) / (static_cast<double>(Samples) * SampleInterval);
}

// ======================================================== the FFT plan

// kissfft's plan for one size and the buffers that go with it, kept while
// the size stays.
struct TSpectrumAnalyzer::TPlan {
  explicit TPlan(std::size_t Size) : FftSize(Size), Input(Size), Output(Size / 2 + 1) {
    Config = kiss_fftr_alloc(static_cast<int>(Size), 0, nullptr, nullptr);
    if (Config == nullptr) throw std::bad_alloc();
  }
  ~TPlan() { kiss_fftr_free(Config); }
  TPlan(const TPlan&) = delete;
  TPlan& operator=(const TPlan&) = delete;

  std::size_t FftSize;
  kiss_fftr_cfg Config = nullptr;
  std::vector<kiss_fft_scalar> Input;
  std::vector<kiss_fft_cpx> Output;
};

// ============================================= TSpectrumAnalyzer: settings

TSpectrumAnalyzer::TSpectrumAnalyzer() = default;
TSpectrumAnalyzer::~TSpectrumAnalyzer() = default;
TSpectrumAnalyzer::TSpectrumAnalyzer(TSpectrumAnalyzer&&) noexcept = default;
TSpectrumAnalyzer& TSpectrumAnalyzer::operator=(TSpectrumAnalyzer&&) noexcept = default;

void TSpectrumAnalyzer::SetWindow(TSpectrumWindow Value) {
  if (IsEnumerator(Value)) FWindow = Value;
}

void TSpectrumAnalyzer::SetScale(TSpectrumScale Value) {
  if (IsEnumerator(Value)) FScale = Value;
}

void TSpectrumAnalyzer::SetDbFloor(double Value) {
  if (std::isfinite(Value)) FDbFloor = Value;
}

void TSpectrumAnalyzer::SetFftSize(std::size_t Value) {
  if (Value == 0 || (Value % 2 == 0 && Value <= MaxFftSize)) FFftSize = Value;
}

void TSpectrumAnalyzer::SetStepTolerance(double Value) {
  if (std::isfinite(Value) && Value >= 0) FStepTolerance = Value;
}

void TSpectrumAnalyzer::SetGaps(TSpectrumGaps Value) {
  if (IsEnumerator(Value)) FGaps = Value;
}

void TSpectrumAnalyzer::SetAveraging(TSpectrumAveraging Value) {
  if (!IsEnumerator(Value) || Value == FAveraging) return;
  FAveraging = Value;
  ResetAverage();
}

void TSpectrumAnalyzer::SetAverageDepth(std::int32_t Value) {
  if (Value >= 1) FAverageDepth = Value;
}

void TSpectrumAnalyzer::ResetAverage() {
  FAverageCount = 0;
  FAveragePower.clear();
}

// =========================== TSpectrumAnalyzer: computing and averaging

const TSpectrum& TSpectrumAnalyzer::Compute(std::span<const double> X, std::span<const double> Y) {
  if (X.size() != Y.size()) Refuse("X and Y differ in length");
  if (X.size() < 2) Refuse("a span needs at least 2 samples");
  for (std::size_t K = 0; K < X.size(); ++K)
    if (!std::isfinite(X[K])) Refuse("x of sample " + std::to_string(K) + " is not finite");
  const double Interval = (X.back() - X.front()) / static_cast<double>(X.size() - 1);
  if (!(Interval > 0) || !std::isfinite(Interval)) Refuse("x does not rise");
  // Every step against the mean one: an FFT takes the samples as evenly
  // spaced, and a span that is not would show a spectrum it does not have.
  const double Slack = FStepTolerance * Interval;
  for (std::size_t K = 1; K < X.size(); ++K) {
    if (std::fabs((X[K] - X[K - 1]) - Interval) > Slack)
      Refuse("uneven x: the step before sample " + std::to_string(K) + " is " + std::to_string(X[K] - X[K - 1]) +
             ", the mean step " + std::to_string(Interval));
  }
  Transform(Y, Interval);
  return FResult;
}

const TSpectrum& TSpectrumAnalyzer::Compute(std::span<const double> Y, double SampleInterval) {
  if (!(SampleInterval > 0) || !std::isfinite(SampleInterval)) Refuse("the sample interval is not positive");
  if (Y.size() < 2) Refuse("a span needs at least 2 samples");
  Transform(Y, SampleInterval);
  return FResult;
}

void TSpectrumAnalyzer::FitWindow(std::size_t Samples) {
  if (FWindowCoefficients.size() == Samples && FWindowKind == FWindow) return;
  FWindowCoefficients.resize(Samples);
  FillWindow(FWindow, FWindowCoefficients);
  FWindowKind = FWindow;
  FWindowSum = 0;
  for (const double W : FWindowCoefficients) FWindowSum += W;
}

void TSpectrumAnalyzer::Transform(std::span<const double> Y, double Interval) {
  const std::size_t N = Y.size();
  if (N > MaxFftSize) Refuse("more than " + std::to_string(MaxFftSize) + " samples");
  const std::size_t Size = FFftSize != 0 ? FFftSize : std::max<std::size_t>(2, std::bit_ceil(N));
  if (Size < N)
    Refuse("the FFT size " + std::to_string(Size) + " is below the span's " + std::to_string(N) + " samples");

  if (!FPlan || FPlan->FftSize != Size) {
    FPlan.reset();  // the old plan's memory goes before the new one's comes
    FPlan = std::make_unique<TPlan>(Size);
  }
  FitWindow(N);

  // Windowed samples into the FFT's input, the rest zeros; the gaps are
  // found on the way, and refused before anything but scratch changed.
  kiss_fft_scalar* In = FPlan->Input.data();
  const double* W = FWindowCoefficients.data();
  std::size_t Gaps = 0, FirstGap = 0;
  for (std::size_t K = 0; K < N; ++K) {
    const double V = Y[K];
    if (std::isfinite(V)) {
      In[K] = static_cast<kiss_fft_scalar>(W[K] * V);
    } else {
      if (Gaps++ == 0) FirstGap = K;
      In[K] = 0;
    }
  }
  if (Gaps != 0 && FGaps == sgRefuse)
    Refuse("y of sample " + std::to_string(FirstGap) + " is a gap (" + std::to_string(Gaps) + " in the span)");
  std::fill(In + N, In + Size, kiss_fft_scalar{0});

  kiss_fftr(FPlan->Config, In, FPlan->Output.data());

  // A sine of amplitude A on bin K gives |X_K| = A sum(w) / 2 from each of
  // its two halves; DC and Nyquist have no mirrored half.
  const std::size_t Bins = Size / 2 + 1;
  const double Scale = 2 / FWindowSum;
  FPower.resize(Bins);
  const kiss_fft_cpx* Out = FPlan->Output.data();
  for (std::size_t K = 0; K < Bins; ++K) {
    const double Re = Out[K].r, Im = Out[K].i;
    const double S = (K == 0 || K == Bins - 1) ? Scale / 2 : Scale;
    FPower[K] = (Re * Re + Im * Im) * (S * S);
  }

  FResult.Scale = FScale;
  FResult.Window = FWindow;
  FResult.DbFloor = FDbFloor;
  FResult.SampleInterval = Interval;
  FResult.BinWidth = 1 / (static_cast<double>(Size) * Interval);
  FResult.Samples = N;
  FResult.FftSize = Size;
  FResult.Gaps = Gaps;
  Average();

  const std::vector<double>& Power = FAveraging == saNone ? FPower : FAveragePower;
  FResult.Magnitude.resize(Bins);
  double* M = FResult.Magnitude.data();
  if (FScale == ssLinear) {
    for (std::size_t K = 0; K < Bins; ++K) M[K] = std::sqrt(Power[K]);
  } else {
    for (std::size_t K = 0; K < Bins; ++K)
      M[K] = Power[K] > 0 ? std::max(10 * std::log10(Power[K]), FDbFloor) : FDbFloor;
  }
}

void TSpectrumAnalyzer::Average() {
  if (FAveraging == saNone) {
    FResult.Averages = 1;
    return;
  }
  const bool Same = FAverageCount > 0 && FAveragePower.size() == FPower.size() &&
                    FAverageSamples == FResult.Samples && FAverageFftSize == FResult.FftSize &&
                    FAverageWindow == FResult.Window &&
                    std::fabs(FAverageInterval - FResult.SampleInterval) <= 1e-9 * FAverageInterval;
  if (!Same) {
    FAverageCount = 0;
    FAveragePower.assign(FPower.size(), 0.0);
    FAverageSamples = FResult.Samples;
    FAverageFftSize = FResult.FftSize;
    FAverageWindow = FResult.Window;
    FAverageInterval = FResult.SampleInterval;
  }
  if (FAverageCount < std::numeric_limits<std::int32_t>::max()) ++FAverageCount;
  // The mean so far is the running mean with weight 1 / count; the
  // exponential one keeps that weight once it reaches 1 / depth.
  const std::int32_t Weighted = FAveraging == saExponential ? std::min(FAverageCount, FAverageDepth) : FAverageCount;
  const double Alpha = 1 / static_cast<double>(Weighted);
  for (std::size_t K = 0; K < FPower.size(); ++K) FAveragePower[K] += Alpha * (FPower[K] - FAveragePower[K]);
  FResult.Averages = FAverageCount;
}

// ===================================================== ComputeSpectrum

const TSpectrum& ComputeSpectrum(TSpectrumAnalyzer& Analyzer, const TIndicator& Panel, std::int32_t Channel,
                                 TSpectrumSpan Span) {
  const TPline& Data = Panel.ChannelData(Channel);
  const std::optional<TDataSpan> Shown = ShownDataSpan(Panel, Span == spShownSweep);
  if (!Shown) throw Exception("ComputeSpectrum: the panel shows no sweep");
  const int Along = Shown->Along;
  const double Low = Shown->Low, High = Shown->High;
  if (Data.Dimension() < 2) throw Exception("ComputeSpectrum: the channel's points have no value coordinate");

  // From the newest point back: a live window lies at the end of the
  // store, so this reads about as many points as the span holds. A point
  // whose time is NaN neither ends the run nor starts it; inside the run
  // the analyzer refuses it.
  auto Time = [&Data, Along](std::int32_t K) { return Data.GetReference(K)[Along]; };
  std::int32_t Last = Data.Count() - 1;
  while (Last >= 0 && !(Time(Last) <= High)) --Last;
  std::int32_t First = Last + 1;
  if (Last >= 0) {
    First = Last;
    while (First > 0 && !(Time(First - 1) < Low)) --First;
    while (First <= Last && !(Time(First) >= Low)) ++First;
  }
  const std::size_t N = Last >= First ? static_cast<std::size_t>(Last - First + 1) : 0;

  Analyzer.FX.resize(N);
  Analyzer.FY.resize(N);
  const int Value = 1 - Along;
  for (std::size_t K = 0; K < N; ++K) {
    const double* V = Data.GetReference(First + static_cast<std::int32_t>(K));
    Analyzer.FX[K] = V[Along];
    Analyzer.FY[K] = V[Value];
  }
  return Analyzer.Compute(Analyzer.FX, Analyzer.FY);
}

const TSpectrum& ComputeSpectrum(TSpectrumAnalyzer& Analyzer, std::span<const double> X, std::span<const double> Y) {
  return Analyzer.Compute(X, Y);
}

// ============================================================ FindPeak

namespace {

double LevelDb(const TSpectrum& S, std::size_t Bin) {
  const double M = S.Magnitude[Bin];
  if (S.Scale == ssDecibel) return M;
  return M > 0 ? std::max(20 * std::log10(M), S.DbFloor) : S.DbFloor;
}

}  // namespace

TSpectrumPeak FindPeak(const TSpectrum& Spectrum, double LowestFrequency) {
  const std::size_t Bins = Spectrum.Bins();
  std::size_t From = 1;
  if (Spectrum.BinWidth > 0 && LowestFrequency > 0)
    From = std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(LowestFrequency / Spectrum.BinWidth - 1e-9)));
  if (From >= Bins) throw Exception("FindPeak: no bin at or above the lowest frequency");

  std::size_t Best = From;
  for (std::size_t K = From + 1; K < Bins; ++K)
    if (Spectrum.Magnitude[K] > Spectrum.Magnitude[Best]) Best = K;

  TSpectrumPeak P;
  P.Bin = Best;
  P.Frequency = Spectrum.Frequency(Best);
  P.LevelDb = LevelDb(Spectrum, Best);
  // The neighbours may lie below LowestFrequency or be DC: the parabola
  // only needs the main lobe's shape around the highest bin.
  if (Best + 1 < Bins) {
    const double A = LevelDb(Spectrum, Best - 1), B = P.LevelDb, C = LevelDb(Spectrum, Best + 1);
    const double Curve = A - 2 * B + C;
    // A flat top (Curve 0) has no vertex: the bin stands.
    if (Curve < 0) {
      const double Offset = std::clamp(0.5 * (A - C) / Curve, -0.5, 0.5);
      P.Frequency = (static_cast<double>(Best) + Offset) * Spectrum.BinWidth;
      // The flat top reads the amplitude within 0.01 dB at any bin of its
      // lobe, which is too flat for a parabola: its level stays the bin's.
      if (Spectrum.Window != swFlatTop) P.LevelDb = B - 0.25 * (A - C) * Offset;
      P.Interpolated = true;
    }
  }
  const double M = Spectrum.Magnitude[Best];
  P.Amplitude = Spectrum.Scale == ssLinear && P.LevelDb == LevelDb(Spectrum, Best) ? M : std::pow(10.0, P.LevelDb / 20);
  return P;
}

}  // namespace quorvadel
