// Automatic measurements (the method is in Measurements.hpp).
//
// Contents
//   1. Names and texts
//   2. The samples: a strided view of x and y, and the settings in range
//   3. Pass 1: extremes and moments
//   4. Pass 2: the level histogram, High and Low
//   5. Pass 3: edges, cycles, widths, edge times
//   6. Measure, MeasurePline
//   7. The panel: store order, stretch, MeasureChannel
//   8. Statistics
#include "chart/Measurements.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "chart/DataSpan.hpp"
#include "chart/Scope.hpp"
#include "chart/detail/VisibleStretch.hpp"
#include "platform/Exceptions.hpp"

namespace quorvadel {

// ====================================================== names and texts

const char* MeasureFailureText(TMeasureFailure Failure) {
  switch (Failure) {
    case TMeasureFailure::None: return "";
    case TMeasureFailure::TooFewSamples: return "too few samples";
    case TMeasureFailure::Flat: return "flat signal";
    case TMeasureFailure::NoEdge: return "no edge";
    case TMeasureFailure::TooFewCycles: return "too few cycles";
    case TMeasureFailure::Overflow: return "out of range";
    case TMeasureFailure::NoSweep: return "no sweep";
    case TMeasureFailure::NoChannel: return "no such channel";
  }
  return "?";
}

const char* MeasurementName(TMeasurement M) {
  static constexpr const char* Names[MeasurementCount] = {
      "frequency", "period",    "peak-to-peak", "amplitude",      "high",           "low",
      "maximum",   "minimum",   "mean",         "RMS",            "AC RMS",         "rise time",
      "fall time", "positive width", "negative width", "duty cycle", "overshoot", "undershoot"};
  return M < MeasurementCount ? Names[M] : "?";
}

namespace {

// ============================================== samples and settings

// Sample I is (X[I * Stride], Y[I * Stride]): separate arrays have stride 1,
// a store's interleaved vertices their dimension.
struct TSamples {
  const double* X = nullptr;
  const double* Y = nullptr;
  std::ptrdiff_t Stride = 1;
  std::int64_t Count = 0;
};

// x - x is 0 for a finite x and NaN otherwise: one test for both coordinates
// that the compiler need not branch on.
inline bool Finite(double X, double Y) { return (X - X) + (Y - Y) == 0; }

TMeasureSettings InRange(TMeasureSettings S) {
  const TMeasureSettings Defaults;
  auto Clamp = [](double V, double Lo, double Hi, double Otherwise) {
    return std::isnan(V) ? Otherwise : std::clamp(V, Lo, Hi);
  };
  S.LowLevel = Clamp(S.LowLevel, 0, 1, Defaults.LowLevel);
  S.HighLevel = Clamp(S.HighLevel, 0, 1, Defaults.HighLevel);
  if (!(S.LowLevel < S.HighLevel)) {
    S.LowLevel = Defaults.LowLevel;
    S.HighLevel = Defaults.HighLevel;
  }
  S.Hysteresis = Clamp(S.Hysteresis, 0, 0.45, Defaults.Hysteresis);
  S.HistogramBins = std::clamp<std::int32_t>(S.HistogramBins, 4, 65536) & ~1;
  S.ModeShare = std::isnan(S.ModeShare) ? Defaults.ModeShare : std::max(S.ModeShare, 1.0);
  S.MinCycles = std::max<std::int32_t>(S.MinCycles, 1);
  return S;
}

TMeasured Checked(double V) { return std::isfinite(V) ? TMeasured::Of(V) : TMeasured::Failed(TMeasureFailure::Overflow); }

// ===================================================== pass 1: extremes

struct TMoments {
  std::int64_t N = 0;
  std::int64_t Gaps = 0;
  double Min = std::numeric_limits<double>::infinity();
  double Max = -std::numeric_limits<double>::infinity();
  // The sums (pass 2) are of y - Shift (the first finite y), so that a large
  // offset does not swamp the AC part in the square sum.
  double Shift = 0;
  double S1 = 0;
  double S2 = 0;
};

// The finite samples' count and extremes, testing each sample.
TMoments ExtremesWithGaps(const TSamples& D) {
  TMoments M;
  std::int64_t I = 0;
  while (I < D.Count && !Finite(D.X[I * D.Stride], D.Y[I * D.Stride])) ++I;
  if (I < D.Count) M.Shift = D.Y[I * D.Stride];
  double Lo = M.Min, Hi = M.Max;
  std::int64_t N = 0;
  for (; I < D.Count; ++I) {
    const double X = D.X[I * D.Stride], Y = D.Y[I * D.Stride];
    if (!Finite(X, Y)) continue;
    Lo = std::min(Lo, Y);
    Hi = std::max(Hi, Y);
    ++N;
  }
  M.N = N;
  M.Gaps = D.Count - N;
  M.Min = Lo;
  M.Max = Hi;
  return M;
}

// The same without a test per sample: a gap's NaN or infinity spreads into
// the sums of x and of y, and only then are the samples read again with the
// tests. Two lanes halve the chains of latency.
TMoments Extremes(const TSamples& D) {
  if (D.Count == 0) return {};
  const double First = D.Y[0];
  double Xa = 0, Xb = 0, Ya = 0, Yb = 0;
  double LoA = First, HiA = First, LoB = First, HiB = First;
  std::int64_t I = 0;
  for (; I + 1 < D.Count; I += 2) {
    const double* P = D.Y + I * D.Stride;
    const double* Q = D.X + I * D.Stride;
    Xa += Q[0];
    Xb += Q[D.Stride];
    Ya += P[0];
    Yb += P[D.Stride];
    LoA = std::min(LoA, P[0]);
    HiA = std::max(HiA, P[0]);
    LoB = std::min(LoB, P[D.Stride]);
    HiB = std::max(HiB, P[D.Stride]);
  }
  if (I < D.Count) {
    Xa += D.X[I * D.Stride];
    Ya += D.Y[I * D.Stride];
  }
  // Huge finite values can overflow the sums too: the careful pass then
  // decides.
  if (!std::isfinite((Xa + Xb) * 0 + (Ya + Yb) * 0)) return ExtremesWithGaps(D);
  TMoments M;
  M.Shift = First;
  M.Min = std::min({LoA, LoB, D.Y[(D.Count - 1) * D.Stride]});
  M.Max = std::max({HiA, HiB, D.Y[(D.Count - 1) * D.Stride]});
  M.N = D.Count;
  return M;
}

// ================================================= pass 2: High and Low

struct TLevels {
  double High = 0;
  double Low = 0;
};

// Four interleaved histograms: a flat top puts run after run of samples in
// one bin, and four copies keep those increments from waiting on each other.
// The same pass sums the samples (four lanes too) for the mean and RMS.
constexpr int kLanes = 4;

// Bins ends with one bin past the last, for Maximum itself (folded into the
// last after the pass): each sample's bin needs no clamp.
template <bool Gaps, bool Binned>
void Fill(const TSamples& D, TMoments& M, double HalfMin, double Scale, std::size_t Lane, double* Count,
          double* Sum) {
  double S1[kLanes] = {}, S2[kLanes] = {};
  std::int64_t I = 0;
  auto One = [&](int K, double Y) {
    const double Dv = Y - M.Shift;
    S1[K] += Dv;
    S2[K] += Dv * Dv;
    if constexpr (Binned) {
      const std::size_t B = static_cast<std::size_t>(K) * Lane + static_cast<std::size_t>((Y * 0.5 - HalfMin) * Scale);
      Count[B] += 1;
      Sum[B] += Y;
    }
  };
  for (; I + kLanes <= D.Count; I += kLanes) {
    for (int K = 0; K < kLanes; ++K) {
      const double Y = D.Y[(I + K) * D.Stride];
      if constexpr (Gaps) {
        if (!Finite(D.X[(I + K) * D.Stride], Y)) continue;
      }
      One(K, Y);
    }
  }
  for (; I < D.Count; ++I) {
    const double Y = D.Y[I * D.Stride];
    if (Finite(D.X[I * D.Stride], Y)) One(0, Y);
  }
  M.S1 = (S1[0] + S1[1]) + (S1[2] + S1[3]);
  M.S2 = (S2[0] + S2[1]) + (S2[2] + S2[3]);
}

TLevels HighLow(const TSamples& D, TMoments& M, const TMeasureSettings& S, std::vector<double>& Scratch) {
  TLevels L{M.Max, M.Min};
  const std::int32_t Bins = S.HistogramBins;
  // Halved, the range cannot overflow.
  const double HalfRange = M.Max * 0.5 - M.Min * 0.5;
  const double Scale = Bins / HalfRange;
  const double HalfMin = M.Min * 0.5;
  if (!(HalfRange > 0) || !std::isfinite(Scale)) {
    if (M.Gaps > 0) {
      Fill<true, false>(D, M, 0, 0, 0, nullptr, nullptr);
    } else {
      Fill<false, false>(D, M, 0, 0, 0, nullptr, nullptr);
    }
    return L;
  }
  const std::size_t Lane = static_cast<std::size_t>(Bins) + 1;
  // Counts (as doubles: exact to 2^53) and sums, lane after lane.
  Scratch.assign(2 * kLanes * Lane, 0.0);
  double* Count = Scratch.data();
  double* Sum = Scratch.data() + kLanes * Lane;
  if (M.Gaps > 0) {
    Fill<true, true>(D, M, HalfMin, Scale, Lane, Count, Sum);
  } else {
    Fill<false, true>(D, M, HalfMin, Scale, Lane, Count, Sum);
  }
  for (int K = 0; K < kLanes; ++K) {
    const std::size_t From = static_cast<std::size_t>(K) * Lane;
    for (std::size_t B = 0; B < Lane; ++B) {
      const std::size_t To = std::min<std::size_t>(B, static_cast<std::size_t>(Bins) - 1);
      if (K == 0 && B == To) continue;
      Count[To] += Count[From + B];
      Sum[To] += Sum[From + B];
      Count[From + B] = Sum[From + B] = 0;
    }
  }
  const std::size_t Half = static_cast<std::size_t>(Bins) / 2;
  const std::size_t End = static_cast<std::size_t>(Bins);
  // The mode of bins [From, To) visited outermost first, if distinct.
  auto Mode = [&](std::size_t From, std::size_t To, bool Upper, double& Value) {
    double Total = 0, Best = 0;
    std::size_t At = 0;
    for (std::size_t J = 0; J < To - From; ++J) {
      const std::size_t B = Upper ? To - 1 - J : From + J;
      Total += Count[B];
      if (Count[B] > Best) {
        Best = Count[B];
        At = B;
      }
    }
    const double MeanPerBin = Total / static_cast<double>(To - From);
    if (Best < 2 || Best < S.ModeShare * MeanPerBin) return;
    Value = Sum[At] / Count[At];
  };
  Mode(Half, End, true, L.High);
  Mode(0, Half, false, L.Low);
  return L;
}

// ============================================================ pass 3: edges

// The five levels the edge pass watches, by role.
enum TRole : int { rLow, rMidLo, rMid, rMidHi, rHigh, rCount };

struct TEdges {
  std::int64_t Rising = 0, Falling = 0;
  double PeriodSum = 0;
  std::int64_t Periods = 0;
  double PosSum = 0, NegSum = 0;
  std::int64_t Pos = 0, Neg = 0;
  double RiseSum = 0, FallSum = 0;
  std::int64_t Rises = 0, Falls = 0;
};

class TEdgePass {
public:
  TEdgePass(const TLevels& L, const TMeasureSettings& S) {
    const double A = L.High - L.Low;
    const double Mid = L.Low + 0.5 * A;
    const double Band = S.Hysteresis * A;
    const double Value[rCount] = {L.Low + S.LowLevel * A, Mid - Band, Mid, Mid + Band, L.Low + S.HighLevel * A};
    // Crossings of a straight segment come in the order of their levels:
    // sorted (ties in role order), a zone change names them in order.
    for (int K = 0; K < rCount; ++K) FOrder[K] = static_cast<TRole>(K);
    std::stable_sort(FOrder, FOrder + rCount, [&Value](TRole P, TRole Q) { return Value[P] < Value[Q]; });
    for (int K = 0; K < rCount; ++K) FLevel[K] = Value[FOrder[K]];
    FMidLo = Value[rMidLo];
    FMidHi = Value[rMidHi];
    Restart();
  }

  template <bool Gaps>
  void Run(const TSamples& D) {
    bool Fresh = true;
    int Z0 = 0;
    // The bounds of the zone the trace is in: most samples stay in it, and
    // two comparisons tell. Both 0 while Fresh: every finite y leaves.
    double Below = 0, Above = 0;
    for (std::int64_t I = 0; I < D.Count; ++I) {
      const double Y = D.Y[I * D.Stride];
      if constexpr (Gaps) {
        if (!Finite(D.X[I * D.Stride], Y)) {
          Fresh = true;
          Below = Above = 0;
          continue;
        }
      }
      if (!(Y < Below || Y >= Above)) [[likely]] continue;
      const int Z = Zone(Y);
      if (Fresh) {
        // A new gap-free stretch: nothing of the old one carries over.
        Restart();
        FState = Y < FMidLo ? sBelow : (Y >= FMidHi ? sAbove : sUnknown);
        Fresh = false;
      } else {
        const double* P = D.X + (I - 1) * D.Stride;
        const double* Q = D.Y + (I - 1) * D.Stride;
        Cross(P[0], Q[0], P[D.Stride], Y, Z0, Z);
      }
      Z0 = Z;
      Below = Z > 0 ? FLevel[Z - 1] : -std::numeric_limits<double>::infinity();
      Above = Z < rCount ? FLevel[Z] : std::numeric_limits<double>::infinity();
    }
  }

  TEdges Result;

private:
  enum TState { sUnknown, sBelow, sAbove };
  static constexpr double None = std::numeric_limits<double>::quiet_NaN();

  int Zone(double Y) const {
    int Z = 0;
    for (int K = 0; K < rCount; ++K) Z += Y >= FLevel[K];
    return Z;
  }

  void Restart() {
    FState = sUnknown;
    FLowUp = FMidUp = FHighUp = FHighDown = FMidDown = FLowDown = None;
    FRise = FFall = FPendingRise = FPendingFall = None;
  }

  static double At(double X0, double Y0, double X1, double Y1, double Level) {
    if (Y1 == Level) return X1;
    return X0 + (Level - Y0) / (Y1 - Y0) * (X1 - X0);
  }

  void Cross(double X0, double Y0, double X1, double Y1, int Z0, int Z1) {
    if (Z1 > Z0) {
      for (int K = Z0; K < Z1; ++K) Up(FOrder[K], At(X0, Y0, X1, Y1, FLevel[K]));
    } else {
      for (int K = Z0 - 1; K >= Z1; --K) Down(FOrder[K], At(X0, Y0, X1, Y1, FLevel[K]));
    }
  }

  void Up(TRole Role, double X) {
    switch (Role) {
      case rLow: FLowUp = X; break;
      case rMid: FMidUp = X; break;
      case rHigh:
        FHighUp = X;
        if (!std::isnan(FPendingRise)) {
          Result.RiseSum += X - FPendingRise;
          ++Result.Rises;
          FPendingRise = None;
        }
        break;
      case rMidHi:
        if (FState == sBelow) RisingEdge(FMidUp);
        if (FState != sAbove) FHighDown = None;
        FState = sAbove;
        break;
      default: break;
    }
  }

  void Down(TRole Role, double X) {
    switch (Role) {
      case rHigh: FHighDown = X; break;
      case rMid: FMidDown = X; break;
      case rLow:
        FLowDown = X;
        if (!std::isnan(FPendingFall)) {
          Result.FallSum += X - FPendingFall;
          ++Result.Falls;
          FPendingFall = None;
        }
        break;
      case rMidLo:
        if (FState == sAbove) FallingEdge(FMidDown);
        if (FState != sBelow) FLowUp = None;
        FState = sBelow;
        break;
      default: break;
    }
  }

  void RisingEdge(double E) {
    ++Result.Rising;
    if (!std::isnan(FRise)) {
      Result.PeriodSum += E - FRise;
      ++Result.Periods;
    }
    if (!std::isnan(FFall)) {
      Result.NegSum += E - FFall;
      ++Result.Neg;
    }
    FRise = E;
    // A fall that never reached the low reference has no fall time.
    FPendingFall = None;
    if (!std::isnan(FLowUp) && FLowUp <= E) {
      if (!std::isnan(FHighUp) && FHighUp >= E) {
        Result.RiseSum += FHighUp - FLowUp;
        ++Result.Rises;
      } else {
        FPendingRise = FLowUp;
      }
    }
  }

  void FallingEdge(double E) {
    ++Result.Falling;
    if (!std::isnan(FFall)) {
      Result.PeriodSum += E - FFall;
      ++Result.Periods;
    }
    if (!std::isnan(FRise)) {
      Result.PosSum += E - FRise;
      ++Result.Pos;
    }
    FFall = E;
    FPendingRise = None;
    if (!std::isnan(FHighDown) && FHighDown <= E) {
      if (!std::isnan(FLowDown) && FLowDown >= E) {
        Result.FallSum += FLowDown - FHighDown;
        ++Result.Falls;
      } else {
        FPendingFall = FHighDown;
      }
    }
  }

  TRole FOrder[rCount];
  double FLevel[rCount];
  double FMidLo = 0, FMidHi = 0;
  TState FState = sUnknown;
  // The latest crossings of each level, each way, in this stretch (NaN: none
  // since the edge or gap that makes them meaningless).
  double FLowUp = None, FMidUp = None, FHighUp = None;
  double FHighDown = None, FMidDown = None, FLowDown = None;
  // The latest edges of this stretch, and the edge times waiting for their
  // second reference.
  double FRise = None, FFall = None;
  double FPendingRise = None, FPendingFall = None;
};

// ================================================== Measure, MeasurePline

TMeasurements Failed(TMeasureFailure Why) {
  TMeasurements M;
  for (TMeasured& V : M.Values) V = TMeasured::Failed(Why);
  return M;
}

TMeasured Mean(double Sum, std::int64_t N, TMeasureFailure Otherwise) {
  return N > 0 ? Checked(Sum / static_cast<double>(N)) : TMeasured::Failed(Otherwise);
}

TMeasurements MeasureSamples(const TSamples& D, const TMeasureSettings& Asked) {
  const TMeasureSettings S = InRange(Asked);
  TMoments M = Extremes(D);
  TMeasurements R = Failed(TMeasureFailure::TooFewSamples);
  R.Samples = M.N;
  R.Gaps = M.Gaps;
  if (M.N < 2) return R;

  thread_local std::vector<double> Scratch;
  const TLevels L = HighLow(D, M, S, Scratch);
  const double N = static_cast<double>(M.N);
  const double D1 = M.S1 / N;
  R[msMaximum] = TMeasured::Of(M.Max);
  R[msMinimum] = TMeasured::Of(M.Min);
  R[msPeakToPeak] = Checked(M.Max - M.Min);
  R[msMean] = Checked(M.Shift + D1);
  R[msAcRms] = Checked(std::sqrt(std::max(0.0, M.S2 / N - D1 * D1)));
  // mean(y^2) = Shift^2 + 2 Shift mean(d) + mean(d^2), with d = y - Shift.
  R[msRms] = Checked(std::sqrt(std::max(0.0, M.Shift * M.Shift + 2 * M.Shift * D1 + M.S2 / N)));
  R[msHigh] = TMeasured::Of(L.High);
  R[msLow] = TMeasured::Of(L.Low);
  const double A = L.High - L.Low;
  R[msAmplitude] = Checked(A);
  const TMeasured FlatAll = TMeasured::Failed(TMeasureFailure::Flat);
  if (!(A > 0)) {
    for (TMeasurement K : {msFrequency, msPeriod, msRiseTime, msFallTime, msPositiveWidth, msNegativeWidth,
                           msDutyCycle, msOvershoot, msUndershoot})
      R[K] = FlatAll;
    return R;
  }
  if (!std::isfinite(A)) {
    for (TMeasurement K : {msFrequency, msPeriod, msRiseTime, msFallTime, msPositiveWidth, msNegativeWidth,
                           msDutyCycle, msOvershoot, msUndershoot})
      R[K] = TMeasured::Failed(TMeasureFailure::Overflow);
    return R;
  }
  R[msOvershoot] = Checked((M.Max - L.High) / A);
  R[msUndershoot] = Checked((L.Low - M.Min) / A);

  TEdgePass Pass(L, S);
  if (M.Gaps > 0) {
    Pass.Run<true>(D);
  } else {
    Pass.Run<false>(D);
  }
  const TEdges& E = Pass.Result;
  R.RisingEdges = E.Rising;
  R.FallingEdges = E.Falling;
  const bool AnyEdge = E.Rising + E.Falling > 0;
  const TMeasureFailure Few = AnyEdge ? TMeasureFailure::TooFewCycles : TMeasureFailure::NoEdge;
  if (E.Periods >= S.MinCycles) {
    R[msPeriod] = Mean(E.PeriodSum, E.Periods, Few);
    R[msFrequency] = R[msPeriod] ? Checked(1 / R[msPeriod].Value) : R[msPeriod];
  } else {
    R[msPeriod] = R[msFrequency] = TMeasured::Failed(Few);
  }
  R[msPositiveWidth] = Mean(E.PosSum, E.Pos, Few);
  R[msNegativeWidth] = Mean(E.NegSum, E.Neg, Few);
  R[msRiseTime] = Mean(E.RiseSum, E.Rises, E.Rising > 0 ? TMeasureFailure::TooFewCycles : TMeasureFailure::NoEdge);
  R[msFallTime] = Mean(E.FallSum, E.Falls, E.Falling > 0 ? TMeasureFailure::TooFewCycles : TMeasureFailure::NoEdge);
  if (!R[msPeriod]) {
    R[msDutyCycle] = R[msPeriod];
  } else if (!R[msPositiveWidth]) {
    R[msDutyCycle] = R[msPositiveWidth];
  } else {
    R[msDutyCycle] = Checked(R[msPositiveWidth].Value / R[msPeriod].Value);
  }
  return R;
}

}  // namespace

TMeasurements Measure(std::span<const double> X, std::span<const double> Y, const TMeasureSettings& Settings) {
  if (X.size() != Y.size())
    throw Exception("Measure: " + std::to_string(X.size()) + " x for " + std::to_string(Y.size()) + " y");
  TSamples D{X.data(), Y.data(), 1, static_cast<std::int64_t>(X.size())};
  return MeasureSamples(D, Settings);
}

TMeasurements MeasurePline(const TPline& Pline, std::int32_t From, std::int32_t To, int Along,
                           const TMeasureSettings& Settings) {
  From = std::clamp<std::int32_t>(From, 0, Pline.Count());
  To = std::clamp<std::int32_t>(To, From, Pline.Count());
  if (Pline.Dimension() < 2 || (Along != 0 && Along != 1) || From == To) return MeasureSamples(TSamples{}, Settings);
  const double* Base = Pline.GetReference(From);
  TSamples D{Base + Along, Base + (1 - Along), Pline.Dimension(), static_cast<std::int64_t>(To - From)};
  return MeasureSamples(D, Settings);
}

// ===================================================== the panel's channels

bool TStoreOrder::Ascends(const TPline& Pline, int Along) {
  if (Pline.Dimension() <= Along) return false;
  if (&Pline != FPline || Pline.Edits() != FEdits || Along != FAlong || Pline.Count() < FChecked) {
    FPline = &Pline;
    FEdits = Pline.Edits();
    FAlong = Along;
    FChecked = 0;
    FLast = -std::numeric_limits<double>::infinity();
    FAscends = true;
  }
  const std::int32_t N = Pline.Count();
  for (std::int32_t I = FChecked; FAscends && I < N; ++I) {
    const double V = Pline.GetReference(I)[Along];
    if (!std::isfinite(V)) continue;
    if (V < FLast) FAscends = false;
    FLast = V;
  }
  FChecked = N;
  return FAscends;
}

TStretch FindStretch(const TPline& Pline, int Along, double Lo, double Hi, bool Ascending) {
  const std::int32_t N = Pline.Count();
  if (Pline.Dimension() <= Along || !(Lo <= Hi)) return {};
  auto Value = [&Pline, Along](std::int32_t I) { return Pline.GetReference(I)[Along]; };
  if (Ascending) {
    const TRuns Runs{{}, true};
    const std::int32_t From = FirstBeyond(Pline, Along, Lo, true, 0, N, Runs);
    return {From, FirstBeyond(Pline, Along, Hi, false, From, N, Runs)};
  }
  auto Inside = [Lo, Hi](double V) { return V >= Lo && V <= Hi; };
  std::int32_t To = N;
  while (To > 0 && !Inside(Value(To - 1))) --To;
  if (To == 0) return {};
  std::int32_t From = To - 1;
  double Next = Value(From);
  while (From > 0) {
    const double V = Value(From - 1);
    if (std::isfinite(V)) {
      if (!Inside(V) || V > Next) break;
      Next = V;
    }
    --From;
  }
  while (!std::isfinite(Value(From))) ++From;
  return {From, To};
}

TMeasurements MeasureChannel(const TIndicator& Panel, std::int32_t Channel, TMeasureSpan Span,
                             const TMeasureSettings& Settings, TStoreOrder* Order) {
  if (Channel < 0 || Channel >= Panel.ChannelCount()) return Failed(TMeasureFailure::NoChannel);
  const std::optional<TDataSpan> Shown = ShownDataSpan(Panel, Span == TMeasureSpan::Sweep);
  if (!Shown) return Failed(TMeasureFailure::NoSweep);
  const int Along = Shown->Along;
  const double Lo = Shown->Low, Hi = Shown->High;
  const TPline& Data = Panel.ChannelData(Channel);
  // The panel's store index knows the order already; a caller's TStoreOrder
  // is kept for what it has read.
  const bool Ascending = Order != nullptr ? Order->Ascends(Data, Along) : Panel.ChannelAscends(Channel);
  const TStretch S = FindStretch(Data, Along, Lo, Hi, Ascending);
  return MeasurePline(Data, S.From, S.To, Along, Settings);
}

// ============================================================ statistics

void TMeasureStatistic::Add(const TMeasured& Value) {
  Current = Value;
  if (!Value) return;
  const double V = Value.Value;
  ++Count;
  if (Count == 1) {
    Min = Max = Mean = V;
    M2 = 0;
    return;
  }
  Min = std::min(Min, V);
  Max = std::max(Max, V);
  const double Delta = V - Mean;
  Mean += Delta / static_cast<double>(Count);
  M2 += Delta * (V - Mean);
}

std::optional<double> TMeasureStatistic::StdDev() const {
  if (Count < 2) return std::nullopt;
  return std::sqrt(std::max(0.0, M2 / static_cast<double>(Count - 1)));
}

void TMeasureStatistics::Add(const TMeasurements& M) {
  for (std::size_t K = 0; K < MeasurementCount; ++K) FStats[K].Add(M.Values[K]);
  ++FSweeps;
}

void TMeasureStatistics::Reset() {
  for (TMeasureStatistic& S : FStats) S.Reset();
  FSweeps = 0;
}

}  // namespace quorvadel
