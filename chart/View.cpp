// The view's layout, mapping and window rules (detail/View.hpp).
#include "chart/detail/View.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/SysUtils.hpp"

namespace quorvadel::detail {

namespace {

// Pixels per world unit; 0 where the quotient overflows (an extent near the
// smallest double).
double PixelScale(std::int32_t Pixels, double Extent) {
  const double Scale = static_cast<double>(Pixels) / Extent;
  return std::isfinite(Scale) ? Scale : 0.0;
}

// Enough halvings or doublings of a grid step to cross the whole double
// range. (The bound on grid lines drawn is MaxGridLines in Grid.cpp.)
constexpr int MaxStepRescalings = 2100;

}  // namespace

double UsableExtent(double Extent, double Previous) { return std::isnormal(Extent) && Extent > 0 ? Extent : Previous; }

double GridStep(double Extent, double Scale, std::int64_t Most, std::int64_t Least) {
  double Step = std::pow(10.0, std::trunc(std::log10(Extent)) - 1.0);
  if (!UsableScale(Scale) || !std::isfinite(Step)) return Step;
  for (int I = 0; I < MaxStepRescalings && RoundHalfEven(Step * Scale) > Most; ++I) Step /= 2;
  for (int I = 0; I < MaxStepRescalings && RoundHalfEven(Step * Scale) < Least; ++I) {
    const double Doubled = Step * 2;
    if (!std::isfinite(Doubled)) break;
    Step = Doubled;
  }
  return Step;
}


TPoint TView::ScopeToIndicator(const TPoint& P) const {
  return TPoint{SaturateInt32(std::int64_t{P.X} - Bounds.Left - MarginStart[0]),
                SaturateInt32(std::int64_t{P.Y} - Bounds.Top - MarginStart[1])};
}

TPoint TView::IndicatorToScope(const TPoint& P) const {
  return TPoint{SaturateInt32(std::int64_t{P.X} + Bounds.Left + MarginStart[0]),
                SaturateInt32(std::int64_t{P.Y} + Bounds.Top + MarginStart[1])};
}

void TView::Layout(const TRect& R) {
  Bounds = R;
  const std::int64_t Span[2] = {std::llabs(std::int64_t{R.Right} - R.Left), std::llabs(std::int64_t{R.Bottom} - R.Top)};
  for (const TAxis A : {AxisX, AxisY}) Pixels[A] = SaturateInt32(Span[A] - MarginStart[A] - MarginEnd[A] - 2);

  if (!Uniform) {
    for (const TAxis A : {AxisX, AxisY}) Scale[A] = PixelScale(Pixels[A], Extent[A]);
  } else {
    // The centre stays; the axis with more pixels follows the other. An
    // empty graphic area has no aspect to follow: the extents stay.
    const TAxis Lead = Pixels[1] < Pixels[0] ? AxisY : AxisX;
    const TAxis Follow = 1 - Lead;
    const double Mid = Centre(Follow);
    Scale[Lead] = PixelScale(Pixels[Lead], Extent[Lead]);
    Scale[Follow] = Scale[Lead];
    if (UsableScale(Scale[Follow])) {
      Extent[Follow] = UsableExtent(Pixels[Follow] / Scale[Follow], Extent[Follow]);
      Origin[Follow] = Follow == AxisX ? Mid - Extent[0] / 2 : Mid + Extent[1] / 2;
    }
    EdgeStart[Follow] = Origin[Follow];
    EdgeEnd[Follow] = Far(Follow);
  }

  Graphic.Left = SaturateInt32(std::int64_t{R.Left} + (std::int64_t{MarginStart[0]} + 1));
  Graphic.Top = SaturateInt32(std::int64_t{R.Top} + (std::int64_t{MarginStart[1]} + 1));
  Graphic.Right = SaturateInt32(std::int64_t{R.Right} - (std::int64_t{MarginEnd[0]} + 1));
  Graphic.Bottom = SaturateInt32(std::int64_t{R.Bottom} - (std::int64_t{MarginEnd[1]} + 1));
}

void TView::SetRange(TAxis A, double V0, double V1) {
  if (A == AxisX) Origin[0] = V1 < V0 ? V1 : V0;
  else Origin[1] = V1 > V0 ? V1 : V0;
  Extent[A] = UsableExtent(std::fabs(V0 - V1), Extent[A]);
  EdgeStart[A] = Origin[A];
  EdgeEnd[A] = Far(A);
}

bool TView::SetEdge(TAxis A, bool High, double V) {
  // y's origin is its top edge.
  double& Edge = (A == AxisX) == High ? EdgeEnd[A] : EdgeStart[A];
  const double Opposite = (A == AxisX) == High ? EdgeStart[A] : EdgeEnd[A];
  V = SaturatedEdge(V, Opposite);
  if (V == Edge) return false;
  Edge = V;
  SetRange(A, EdgeStart[A], EdgeEnd[A]);
  return true;
}

void TView::SetUniformZone(const TDPoint& P1, const TDPoint& P2) {
  const double Dx = std::fabs(P2[0] - P1[0]);
  const double Dy = std::fabs(P2[1] - P1[1]);
  const double Cx = (P1[0] + P2[0]) / 2;
  const double Cy = (P1[1] + P2[1]) / 2;
  double Left, Right, Bottom, Top;
  if (Pixels[0] <= 0 || Pixels[1] <= 0) {
    // An empty graphic area has no aspect: take the zone as it is.
    Left = Cx - Dx / 2;
    Right = Cx + Dx / 2;
    Bottom = Cy - Dy / 2;
    Top = Cy + Dy / 2;
  } else {
    const double K = static_cast<double>(Pixels[0]) / Pixels[1];
    if (Pixels[0] < Pixels[1]) {  // the horizontal extent stays
      Left = Cx - Dx / 2;
      Right = Cx + Dx / 2;
      Bottom = Cy - Dx / K / 2;
      Top = Cy + Dx / K / 2;
    } else {  // the vertical extent stays
      Left = Cx - Dy * K / 2;
      Right = Cx + Dy * K / 2;
      Bottom = Cy - Dy / 2;
      Top = Cy + Dy / 2;
    }
  }
  Origin[0] = Left;
  Origin[1] = Top;
  Extent[0] = UsableExtent(std::fabs(Right - Left), Extent[0]);
  Extent[1] = UsableExtent(std::fabs(Top - Bottom), Extent[1]);
  StoreShownEdges();
}

void TView::StoreShownEdges() {
  for (const TAxis A : {AxisX, AxisY}) {
    EdgeStart[A] = Origin[A];
    EdgeEnd[A] = Far(A);
  }
}

}  // namespace quorvadel::detail
