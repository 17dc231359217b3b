/// \file
/// The maths of measurement cursors: the value of a trace at a cursor's x,
/// and the differences between two cursors. Pure functions over the stored
/// polylines; the cursors' drawing and dragging use them.
///
/// Contents
///   1. PlineValueAt: a trace's value at an x
///   2. CursorDeltas: dx, dy and 1/dx of two cursor pairs
///   3. TraceReadout: a trace's values at two vertical cursors
///   4. TMeasureReadout: the whole read-out of four cursors, and its text
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "polyline/_Plines.hpp"

namespace quorvadel {

// ========================================================= PlineValueAt

/// The value (coordinate 1) of the line through the polyline's vertices at
/// X (coordinate 0), interpolated linearly along the first segment, in
/// vertex order, whose x span holds X; a segment with equal ends gives its
/// first vertex's value. A vertex with a NaN or infinite coordinate is a gap:
/// no segment reaches it, so X over a gap (or beyond the ends, or a NaN X)
/// has no value. With Ascending (the finite x are non-decreasing, gaps
/// anywhere, as the stored data of a panel fed in time order) the segment is
/// found by bisection; otherwise by a scan. Both give the same value on such
/// data. A polyline of dimension below 2 has no values.
///
/// Along (0 or 1) names the coordinate X is a position of; the value is the
/// other one. A panel fed top to bottom keeps its time in coordinate 1.
std::optional<double> PlineValueAt(const TPline& Pline, double X, bool Ascending, int Along = 0);

// ========================================================= CursorDeltas

/// X2 - X1, Y2 - Y1, 1 / (X2 - X1) and 1 / (Y2 - Y1) (with their sign: a
/// frequency along the time axis). Equal x (or a quotient that overflows, or
/// a NaN) has no 1/dx; likewise 1/dy.
struct TCursorDeltas {
  /// X2 - X1.
  double DX = 0;
  /// Y2 - Y1.
  double DY = 0;
  /// 1 / (X2 - X1); none for equal x, an overflow or a NaN.
  std::optional<double> InverseDX;
  /// 1 / (Y2 - Y1); none for equal y, an overflow or a NaN.
  std::optional<double> InverseDY;
};

/// The differences of two cursor pairs; see TCursorDeltas.
TCursorDeltas CursorDeltas(double X1, double X2, double Y1, double Y2);

// ========================================================= TraceReadout

/// A trace's values at two vertical cursors, and their difference when both
/// exist.
struct TTraceReadout {
  /// The value at the first cursor's x (see PlineValueAt).
  std::optional<double> Y1;
  /// The value at the second cursor's x.
  std::optional<double> Y2;
  /// Y2 - Y1, when both exist.
  std::optional<double> DY;
};

/// PlineValueAt at X1 and at X2 (Ascending and Along as there), and their
/// difference. Along: X1, X2 are positions of that coordinate.
TTraceReadout TraceReadout(const TPline& Pline, double X1, double X2, bool Ascending, int Along = 0);

// ====================================================== TMeasureReadout

/// Two vertical cursors at X1, X2, two horizontal ones at Y1, Y2, their
/// differences (Deltas.DY is Y2 - Y1) and each channel's values at the two
/// cursors across its time axis: at X1 and X2, or, with TimeAlongY (a panel
/// fed top to bottom: time runs along y, the values along x), at Y1 and Y2.
struct TMeasureReadout {
  /// \name Cursor positions
  /// The vertical cursors' x and the horizontal cursors' y, in data units.
  ///@{
  double X1 = 0;
  double X2 = 0;
  double Y1 = 0;
  double Y2 = 0;
  ///@}
  /// The differences of the two pairs.
  TCursorDeltas Deltas;
  /// One entry per channel, in channel order ("ch0" first).
  std::vector<TTraceReadout> Channels;
  /// Time runs along y: the channels' values are taken at Y1 and Y2.
  bool TimeAlongY = false;
};

/// The read-out as short lines of text, as a panel shows it: the x pair with
/// dx, the y pair with dy, the pair along the time axis with its inverse
/// difference too (1/dx, or 1/dy with TimeAlongY), then one line per channel
/// ("ch0" ...) with its two values and their difference ("-" where there is
/// none). Numbers have 4 significant digits.
std::vector<std::string> MeasureReadoutLines(const TMeasureReadout& Readout);

}  // namespace quorvadel
