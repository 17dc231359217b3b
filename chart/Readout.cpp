// Cursor read-outs (the rules are in Readout.hpp).
//
// Contents
//   1. PlineValueAt: the segment test, the scan and the bisection
//   2. CursorDeltas, TraceReadout
//   3. MeasureReadoutLines
#include "chart/Readout.hpp"

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <limits>

#include "chart/detail/VisibleStretch.hpp"

namespace quorvadel {

// ========================================================= PlineValueAt

namespace {

inline const double* VertexAt(const TPline& Pline, std::int32_t I) { return Pline.GetReference(I); }

inline bool FiniteVertex(const double* V) { return std::isfinite(V[0]) && std::isfinite(V[1]); }

// The value at X on the segment from vertex I to I + 1, if it holds X; X is
// a position of coordinate P, the value is coordinate Q.
std::optional<double> SegmentValue(const TPline& Pline, std::int32_t I, double X, int P) {
  const double* A = VertexAt(Pline, I);
  const double* B = VertexAt(Pline, I + 1);
  if (!FiniteVertex(A) || !FiniteVertex(B)) return std::nullopt;
  const int Q = 1 - P;
  const bool Forward = A[P] <= B[P];
  const double Lo = Forward ? A[P] : B[P];
  const double Hi = Forward ? B[P] : A[P];
  if (!(Lo <= X && X <= Hi)) return std::nullopt;
  if (X == A[P]) return A[Q];
  if (X == B[P]) return B[Q];
  // Differences of huge values overflow; halved, or weighted, they cannot.
  const bool Fit = std::isfinite(X - A[P]) && std::isfinite(B[P] - A[P]);
  const double T = Fit ? (X - A[P]) / (B[P] - A[P]) : (X / 2 - A[P] / 2) / (B[P] / 2 - A[P] / 2);
  const double Y = A[Q] + T * (B[Q] - A[Q]);
  return std::isfinite(Y) ? Y : A[Q] * (1 - T) + B[Q] * T;
}

}  // namespace

std::optional<double> PlineValueAt(const TPline& Pline, double X, bool Ascending, int Along) {
  const std::int32_t N = Pline.Count();
  if (Pline.Dimension() < 2 || N < 2 || std::isnan(X) || (Along != 0 && Along != 1)) return std::nullopt;
  std::int32_t I = 0;
  if (Ascending) {
    // No segment before the first vertex at or right of X can hold X.
    const std::int32_t First =
        FirstAbove(Pline, Along, std::nextafter(X, -std::numeric_limits<double>::infinity()), 0, N, true);
    I = First > 0 ? First - 1 : 0;
  }
  for (; I + 1 < N; ++I) {
    if (const std::optional<double> Y = SegmentValue(Pline, I, X, Along)) return Y;
    // Ascending: from a vertex right of X on, no segment can hold it.
    const double Xi = VertexAt(Pline, I)[Along];
    if (Ascending && std::isfinite(Xi) && Xi > X) break;
  }
  return std::nullopt;
}

// ================================================ deltas and read-outs

namespace {

std::optional<double> Inverse(double D) {
  if (D == 0 || std::isnan(D)) return std::nullopt;
  const double I = 1 / D;
  if (std::isfinite(I) && I != 0) return I;
  return std::nullopt;
}

}  // namespace

TCursorDeltas CursorDeltas(double X1, double X2, double Y1, double Y2) {
  TCursorDeltas D;
  D.DX = X2 - X1;
  D.DY = Y2 - Y1;
  D.InverseDX = Inverse(D.DX);
  D.InverseDY = Inverse(D.DY);
  return D;
}

TTraceReadout TraceReadout(const TPline& Pline, double X1, double X2, bool Ascending, int Along) {
  TTraceReadout R;
  R.Y1 = PlineValueAt(Pline, X1, Ascending, Along);
  R.Y2 = PlineValueAt(Pline, X2, Ascending, Along);
  if (R.Y1 && R.Y2) R.DY = *R.Y2 - *R.Y1;
  return R;
}

// ================================================= MeasureReadoutLines

namespace {

std::string Number(double Value) {
  char Text[32];
  std::snprintf(Text, sizeof Text, "%.4g", Value);
  return Text;
}

std::string Number(const std::optional<double>& Value) { return Value ? Number(*Value) : std::string("-"); }

}  // namespace

std::vector<std::string> MeasureReadoutLines(const TMeasureReadout& Readout) {
  std::vector<std::string> Lines;
  const bool TimeAlongX = !Readout.TimeAlongY;
  Lines.push_back("x1 " + Number(Readout.X1) + "  x2 " + Number(Readout.X2) + "  dx " + Number(Readout.Deltas.DX) +
                  (TimeAlongX ? "  1/dx " + Number(Readout.Deltas.InverseDX) : std::string()));
  Lines.push_back("y1 " + Number(Readout.Y1) + "  y2 " + Number(Readout.Y2) + "  dy " + Number(Readout.Deltas.DY) +
                  (TimeAlongX ? std::string() : "  1/dy " + Number(Readout.Deltas.InverseDY)));
  for (std::size_t I = 0; I < Readout.Channels.size(); ++I) {
    const TTraceReadout& C = Readout.Channels[I];
    Lines.push_back("ch" + std::to_string(I) + " " + Number(C.Y1) + "  " + Number(C.Y2) + "  d " + Number(C.DY));
  }
  return Lines;
}

}  // namespace quorvadel
