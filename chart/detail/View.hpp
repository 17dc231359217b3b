// The view of a panel: its world window, the layout of its frame and graphic
// area, the scales, and the mapping between world units and bitmap pixels.
// Both axes are written once over an axis index: 0 is x, which grows to the
// right from the origin (the window's left edge), 1 is y, which grows upwards
// while pixels grow downwards (the origin is the window's top edge). Pixel
// quantities run in the bitmap's order along either axis: "start" is the
// left or top, "end" the right or bottom.
#pragma once

#include <cstdint>

#include "chart/PixelRatio.hpp"
#include "chart/detail/Numeric.hpp"
#include "platform/Graphics.hpp"
#include "polyline/_Plines.hpp"

namespace quorvadel::detail {

/// 0: x, 1: y.
using TAxis = int;
constexpr TAxis AxisX = 0;
constexpr TAxis AxisY = 1;

class TView {
public:
  // --- layout: set by Layout from the panel's rectangle and margins
  /// The panel's rectangle, in bitmap pixels.
  TRect Bounds;
  /// The margins in bitmap pixels between the panel's edges and the graphic
  /// area's frame: left and top (start), right and bottom (end).
  std::int32_t MarginStart[2] = {0, 0};
  std::int32_t MarginEnd[2] = {0, 0};
  /// The graphic area, inside the frame.
  TRect Graphic;
  /// The graphic area's width and height.
  std::int32_t Pixels[2] = {0, 0};
  /// Pixels per world unit.
  double Scale[2] = {0, 0};
  /// The grid's steps in world units (chosen by the panel after a layout).
  double GridStep[2] = {0, 0};

  // --- the window
  /// The world point at the graphic area's top-left corner (ShownLeft,
  /// ShownTop) and the window's extent from it.
  double Origin[2] = {0, 0};
  double Extent[2] = {1, 1};
  /// The edges as set (by their setters, a gesture, AutoScale), which the
  /// feed's slides and pages leave as they are: the origin's edge (left,
  /// top) and the far one (right, bottom).
  double EdgeStart[2] = {0, 0};
  double EdgeEnd[2] = {0, 0};
  /// One scale for both axes: the axis with more pixels widens its window
  /// around its centre.
  bool Uniform = false;

  /// The window's centre along A.
  double Centre(TAxis A) const { return A == AxisX ? Origin[0] + Extent[0] / 2 : Origin[1] - Extent[1] / 2; }
  /// Where the graphic area's frame runs: its outline's left and top
  /// column and row, and its right and bottom ones; the graphic area lies
  /// one pixel inside on every side. 64 bits, so the margins cannot
  /// overflow it.
  struct TFrameBox {
    std::int64_t Left, Top, Right, Bottom;
    /// The graphic area's columns and rows between the outlines.
    std::int64_t Columns() const { return Right - Left - 1; }
    std::int64_t Rows() const { return Bottom - Top - 1; }
  };
  TFrameBox Frame() const {
    return {std::int64_t{Bounds.Left} + MarginStart[0], std::int64_t{Bounds.Top} + MarginStart[1],
            std::int64_t{Bounds.Right} - MarginEnd[0], std::int64_t{Bounds.Bottom} - MarginEnd[1]};
  }

  /// The window's far edge (right, bottom) as shown.
  double Far(TAxis A) const { return A == AxisX ? Origin[0] + Extent[0] : Origin[1] - Extent[1]; }
  /// World units from the origin towards growing pixels (exact: a
  /// difference is antisymmetric).
  double FromOrigin(TAxis A, double V) const { return A == AxisX ? V - Origin[0] : Origin[1] - V; }
  /// The bitmap pixel of the graphic area's first column (row), less the
  /// frame, in 64 bits so that the margins cannot overflow it.
  std::int64_t Start(TAxis A) const {
    return std::int64_t{A == AxisX ? Bounds.Left : Bounds.Top} + MarginStart[A] + 1;
  }
  /// World units to a bitmap pixel along A (rounded half to even; far
  /// pixels are clamped).
  template <std::int64_t (*Round)(double) = RoundHalfEven>
  std::int32_t ToPixel(TAxis A, double V) const {
    return ClampPixel(Start(A), Round(FromOrigin(A, V) * Scale[A]));
  }
  TPoint WorldToScreen(const TDPoint& P) const { return WorldToScreenWith<RoundHalfEven>(P); }
  /// With another rounding of the same results (the plain form).
  template <std::int64_t (*Round)(double)>
  TPoint WorldToScreenWith(const TDPoint& P) const {
    return TPoint{ToPixel<Round>(AxisX, P[0]), ToPixel<Round>(AxisY, P[1])};
  }
  /// A bitmap pixel to world units along A; with no pixels per unit (an
  /// empty graphic area) every pixel maps to the origin.
  double ToWorld(TAxis A, std::int32_t Pixel) const {
    const std::int64_t D = std::int64_t{Pixel} - Start(A);
    if (Scale[A] == 0) return Origin[A];
    const double W = static_cast<double>(D) / Scale[A];
    return A == AxisX ? W + Origin[0] : Origin[1] - W;
  }
  TDPoint ScreenToWorld(const TPoint& P) const { return DPoint2(ToWorld(AxisX, P.X), ToWorld(AxisY, P.Y)); }
  /// Bitmap pixels to pixels from the graphic area's corner (less the frame)
  /// and back.
  TPoint ScopeToIndicator(const TPoint& P) const;
  TPoint IndicatorToScope(const TPoint& P) const;

  /// Lays the view out in R: the graphic area, its pixels and the scales
  /// (Uniform: the axis with more pixels follows the other around its
  /// centre, and its edges become the shown ones).
  void Layout(const TRect& R);
  /// Sets the window along A from two values in either order; an empty or
  /// unusable range keeps the previous extent. The edges become the shown
  /// ones. Lays nothing out.
  void SetRange(TAxis A, double V0, double V1);
  /// Uniform: the window around the centre of the zone P1 .. P2 with the
  /// graphic area's aspect; the edges become the shown ones. Lays nothing
  /// out.
  void SetUniformZone(const TDPoint& P1, const TDPoint& P2);
  /// The shown window's edges become the stored ones.
  void StoreShownEdges();
  /// An edge setter's arithmetic: the high (right, top) or low edge of A
  /// moves to V, held where the extent stays finite, and the window is
  /// rebuilt from the two edges (SetRange); false, changing nothing, when
  /// the edge is already there. Lays nothing out.
  bool SetEdge(TAxis A, bool High, double V);

  // --- the pixel ratio: bitmap pixels per logical pixel. The published
  // margins are kept here in logical pixels; MarginStart and MarginEnd hold
  // them in bitmap pixels, derived after a change (ApplyPixelRatio).
  struct TLogicalLengths {
    std::int32_t MarginLeft = 0;
    std::int32_t MarginRight = 0;
    std::int32_t MarginTop = 0;
    std::int32_t MarginBottom = 0;
  };
  TLogicalLengths Logical;
  double PixelRatio = 1;
  /// A length in logical pixels, in bitmap pixels at the ratio.
  std::int32_t Px(std::int32_t Length) const {
    // At 1 (the common case) without a call: the feed asks per point.
    return PixelRatio == 1 ? Length : ScaledLength(Length, PixelRatio);
  }

private:
  static TDPoint DPoint2(double X, double Y) { return TDPoint{{X, Y}}; }
};

/// A zero, subnormal, infinite or NaN extent has no usable scale: the window
/// keeps its previous extent along that axis.
double UsableExtent(double Extent, double Previous);

/// Start step 10^(trunc(log10 Extent) - 1), then halved while the rounded
/// spacing in pixels exceeds Most and doubled while it is below Least. An
/// empty graphic area (scale 0 or negative) keeps the start step.
double GridStep(double Extent, double Scale, std::int64_t Most, std::int64_t Least);

}  // namespace quorvadel::detail
