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

// The value at X on the segment from vertex I to I + 1, if it holds X.
std::optional<double> SegmentValue(const TPline& Pline, std::int32_t I, double X) {
  const double* A = VertexAt(Pline, I);
  const double* B = VertexAt(Pline, I + 1);
  if (!FiniteVertex(A) || !FiniteVertex(B)) return std::nullopt;
  const bool Forward = A[0] <= B[0];
  const double Lo = Forward ? A[0] : B[0];
  const double Hi = Forward ? B[0] : A[0];
  if (!(Lo <= X && X <= Hi)) return std::nullopt;
  if (X == A[0]) return A[1];
  if (X == B[0]) return B[1];
  // Differences of huge values overflow; halved, or weighted, they cannot.
  const bool Fit = std::isfinite(X - A[0]) && std::isfinite(B[0] - A[0]);
  const double T = Fit ? (X - A[0]) / (B[0] - A[0]) : (X / 2 - A[0] / 2) / (B[0] / 2 - A[0] / 2);
  const double Y = A[1] + T * (B[1] - A[1]);
  return std::isfinite(Y) ? Y : A[1] * (1 - T) + B[1] * T;
}

}  // namespace

std::optional<double> PlineValueAt(const TPline& Pline, double X, bool Ascending) {
  const std::int32_t N = Pline.Count();
  if (Pline.Dimension() < 2 || N < 2 || std::isnan(X)) return std::nullopt;
  std::int32_t I = 0;
  if (Ascending) {
    // No segment before the first vertex at or right of X can hold X.
    const std::int32_t First = FirstAbove(Pline, 0, std::nextafter(X, -std::numeric_limits<double>::infinity()), 0, N, true);
    I = First > 0 ? First - 1 : 0;
  }
  for (; I + 1 < N; ++I) {
    if (const std::optional<double> Y = SegmentValue(Pline, I, X)) return Y;
    // Ascending: from a vertex right of X on, no segment can hold it.
    const double Xi = VertexAt(Pline, I)[0];
    if (Ascending && std::isfinite(Xi) && Xi > X) break;
  }
  return std::nullopt;
}

// ================================================ deltas and read-outs

TCursorDeltas CursorDeltas(double X1, double X2, double Y1, double Y2) {
  TCursorDeltas D;
  D.DX = X2 - X1;
  D.DY = Y2 - Y1;
  if (D.DX != 0 && !std::isnan(D.DX)) {
    const double Inverse = 1 / D.DX;
    if (std::isfinite(Inverse) && Inverse != 0) D.InverseDX = Inverse;
  }
  return D;
}

TTraceReadout TraceReadout(const TPline& Pline, double X1, double X2, bool Ascending) {
  TTraceReadout R;
  R.Y1 = PlineValueAt(Pline, X1, Ascending);
  R.Y2 = PlineValueAt(Pline, X2, Ascending);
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
  Lines.push_back("x1 " + Number(Readout.X1) + "  x2 " + Number(Readout.X2) + "  dx " +
                  Number(Readout.Deltas.DX) + "  1/dx " + Number(Readout.Deltas.InverseDX));
  Lines.push_back("y1 " + Number(Readout.Y1) + "  y2 " + Number(Readout.Y2) + "  dy " + Number(Readout.Deltas.DY));
  for (std::size_t I = 0; I < Readout.Channels.size(); ++I) {
    const TTraceReadout& C = Readout.Channels[I];
    Lines.push_back("ch" + std::to_string(I) + " " + Number(C.Y1) + "  " + Number(C.Y2) + "  d " + Number(C.DY));
  }
  return Lines;
}

}  // namespace quorvadel
