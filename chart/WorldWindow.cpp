// The world window of an indicator: layout (graphic area, scales, grid
// steps), the operations that set the window, and the mappings between
// world coordinates, control pixels and indicator pixels.
//
// Contents
//   1. Numeric helpers: rounding, saturation, extent and scale rules
//   2. Layout: SetBounds, UpdateProps
//   3. Mapping: WorldToScreen, ScreenToWorld, ScopeToIndicator, IndicatorToScope
//   4. Window: SetWorldWidth, SetWorldHeight, SetWorldZone, RaiseAfterScale
//   5. Edge and margin setters
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "chart/Scope.hpp"
#include "chart/detail/Numeric.hpp"

namespace quorvadel {

using detail::ClampPixel;
using detail::RoundHalfEven;
using detail::UsableScale;

// ======================================================= numeric helpers

namespace {

// A zero, subnormal, infinite or NaN extent has no usable scale: the window
// keeps its previous extent along that axis (the new origin is still taken).
double UsableExtent(double Extent, double Previous) { return std::isnormal(Extent) && Extent > 0 ? Extent : Previous; }

// Pixels per world unit; 0 where the quotient overflows (an extent near the
// smallest double).
double PixelScale(std::int32_t Pixels, double Extent) {
  const double Scale = static_cast<double>(Pixels) / Extent;
  return std::isfinite(Scale) ? Scale : 0.0;
}

// The least spacing of time labels along x, in pixels: "00:00:00.000000"
// in the default grid font with room to spare.
constexpr std::int32_t TimeLabelSpacing = 100;

// Enough halvings or doublings of a grid step to cross the whole double
// range. (The bound on grid lines drawn is MaxGridLines in Grid.cpp.)
constexpr int MaxStepRescalings = 2100;

// Start step 10^(trunc(log10 Extent) - 1), then halved while the rounded
// spacing in pixels exceeds Most and doubled while it is below Least. An
// empty graphic area (scale 0 or negative) keeps the start step: no spacing
// could ever reach the bounds.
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

}  // namespace

// ================================================================= layout

void TIndicator::SetBounds(const TRect& R) {
  SettleScroll();
  FBoundsRect = R;
  const std::int64_t SpanX = std::llabs(std::int64_t{R.Right} - R.Left);
  const std::int64_t SpanY = std::llabs(std::int64_t{R.Bottom} - R.Top);
  FWidth = SaturateInt32(SpanX - FMARGIN_LEFT - FMARGIN_RIGHT - 2);
  FHeight = SaturateInt32(SpanY - FMARGIN_TOP - FMARGIN_BOTTOM - 2);

  if (!FUniform) {
    FScaleX = PixelScale(FWidth, FWorldWidth);
    FScaleY = PixelScale(FHeight, FWorldHeight);
  } else {
    // The centre stays; the axis with more pixels follows the other. An
    // empty graphic area has no aspect to follow: the extents stay.
    const double Cx = FOriginX + FWorldWidth / 2;
    const double Cy = FOriginY - FWorldHeight / 2;
    if (FHeight < FWidth) {
      FScaleY = PixelScale(FHeight, FWorldHeight);
      FScaleX = FScaleY;
      if (UsableScale(FScaleX)) {
        FWorldWidth = UsableExtent(FWidth / FScaleX, FWorldWidth);
        FOriginX = Cx - FWorldWidth / 2;
      }
      FWorldLeft = FOriginX;
      FWorldRight = FOriginX + FWorldWidth;
    } else {
      FScaleX = PixelScale(FWidth, FWorldWidth);
      FScaleY = FScaleX;
      if (UsableScale(FScaleY)) {
        FWorldHeight = UsableExtent(FHeight / FScaleY, FWorldHeight);
        FOriginY = FWorldHeight / 2 + Cy;
      }
      FWorldTop = FOriginY;
      FWorldBottom = FOriginY - FWorldHeight;
    }
  }

  FGridStepX = GridStep(FWorldWidth, FScaleX, Px(100), Px(40));
  if (FTimeAxis != taNone) {
    // Time labels are wider than most numbers: at most one per
    // TimeLabelSpacing pixels. A window no time step fits keeps the number
    // step.
    const double Step = TimeGridStep(FWorldWidth, std::max(FWidth, 0) / Px(TimeLabelSpacing) + 1);
    if (Step > 0) FGridStepX = Step;
  }
  FGridStepY = GridStep(FWorldHeight, FScaleY, Px(50), Px(15));

  FGraphicRect.Left = SaturateInt32(std::int64_t{R.Left} + (std::int64_t{FMARGIN_LEFT} + 1));
  FGraphicRect.Top = SaturateInt32(std::int64_t{R.Top} + (std::int64_t{FMARGIN_TOP} + 1));
  FGraphicRect.Right = SaturateInt32(std::int64_t{R.Right} - (std::int64_t{FMARGIN_RIGHT} + 1));
  FGraphicRect.Bottom = SaturateInt32(std::int64_t{R.Bottom} - (std::int64_t{FMARGIN_BOTTOM} + 1));
  FTag = 1;
}

void TIndicator::UpdateProps() {
  FWorldLeft = FOriginX;
  FWorldRight = FOriginX + FWorldWidth;
  FWorldTop = FOriginY;
  FWorldBottom = FOriginY - FWorldHeight;
  SetBounds(FBoundsRect);
}

// ================================================================ mapping

TPoint TIndicator::WorldToScreen(const TDPoint& P) const {
  const std::int64_t Gl = std::int64_t{FBoundsRect.Left} + FMARGIN_LEFT + 1;
  const std::int64_t Gt = std::int64_t{FBoundsRect.Top} + FMARGIN_TOP + 1;
  const auto Map = [&](auto Round) {
    return TPoint{ClampPixel(Gl, Round((P[0] - FOriginX) * FScaleX)),
                  // Same as minus round((y - OriginY) * ScaleY): halves to even is
                  // symmetric, and negating the rounded minimum would overflow.
                  ClampPixel(Gt, Round((FOriginY - P[1]) * FScaleY))};
  };
  // The plain rounding only where the owner asks for it (TFastPaths::Rounding).
  if (FastPaths().Rounding) return Map([](double V) { return RoundHalfEven(V); });
  return Map([](double V) { return detail::RoundHalfEvenPlain(V); });
}

// With no pixels per unit (an empty graphic area) every pixel maps to the
// origin rather than to an infinite point.
TDPoint TIndicator::ScreenToWorld(const TPoint& P) const {
  const std::int64_t Dx = std::int64_t{P.X} - FBoundsRect.Left - FMARGIN_LEFT - 1;
  const std::int64_t Dy = std::int64_t{P.Y} - FBoundsRect.Top - FMARGIN_TOP - 1;
  const double X = FScaleX != 0 ? static_cast<double>(Dx) / FScaleX + FOriginX : FOriginX;
  const double Y = FScaleY != 0 ? FOriginY - static_cast<double>(Dy) / FScaleY : FOriginY;
  return DPoint(X, Y);
}

TPoint TIndicator::ScopeToIndicator(const TPoint& P) const {
  return TPoint{SaturateInt32(std::int64_t{P.X} - FBoundsRect.Left - FMARGIN_LEFT),
                SaturateInt32(std::int64_t{P.Y} - FBoundsRect.Top - FMARGIN_TOP)};
}

TPoint TIndicator::IndicatorToScope(const TPoint& P) const {
  return TPoint{SaturateInt32(std::int64_t{P.X} + FBoundsRect.Left + FMARGIN_LEFT),
                SaturateInt32(std::int64_t{P.Y} + FBoundsRect.Top + FMARGIN_TOP)};
}

// ================================================================= window

void TIndicator::SetWorldWidth(const TDPoint& P) {
  FOriginX = P[1] < P[0] ? P[1] : P[0];
  FWorldWidth = UsableExtent(std::fabs(P[0] - P[1]), FWorldWidth);
  FWorldLeft = FOriginX;
  FWorldRight = FOriginX + FWorldWidth;
  SetBounds(FBoundsRect);
  RaiseAfterScale();
}

void TIndicator::SetWorldHeight(const TDPoint& P) {
  FOriginY = P[1] > P[0] ? P[1] : P[0];
  FWorldHeight = UsableExtent(std::fabs(P[0] - P[1]), FWorldHeight);
  FWorldTop = FOriginY;
  FWorldBottom = FOriginY - FWorldHeight;
  SetBounds(FBoundsRect);
  RaiseAfterScale();
}

void TIndicator::SetWorldZone(const TDPoint& P1, const TDPoint& P2) {
  if (!FUniform) {
    SetWorldWidth(DPoint(P1[0], P2[0]));
    SetWorldHeight(DPoint(P1[1], P2[1]));
  } else {
    const double Dx = std::fabs(P2[0] - P1[0]);
    const double Dy = std::fabs(P2[1] - P1[1]);
    const double Cx = (P1[0] + P2[0]) / 2;
    const double Cy = (P1[1] + P2[1]) / 2;
    double Left, Right, Bottom, Top;
    if (FWidth <= 0 || FHeight <= 0) {
      // An empty graphic area has no aspect: take the zone as it is.
      Left = Cx - Dx / 2;
      Right = Cx + Dx / 2;
      Bottom = Cy - Dy / 2;
      Top = Cy + Dy / 2;
    } else {
      const double K = static_cast<double>(FWidth) / FHeight;
      if (FWidth < FHeight) {  // the horizontal extent stays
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
    FOriginX = Left;
    FOriginY = Top;
    FWorldWidth = UsableExtent(std::fabs(Right - Left), FWorldWidth);
    FWorldHeight = UsableExtent(std::fabs(Top - Bottom), FWorldHeight);
    UpdateProps();
  }
  RaiseAfterScale();
}

void TIndicator::RaiseAfterScale() {
  if (OnAfterScale) OnAfterScale(this);
  if (FScope != nullptr) FScope->NotePanelEvent(*this, peAfterScale);
  if (FScope == nullptr || FScope->FUpdating) return;
  if (TNotifyEvent* ScopeEvent = FScope->ScopeOnAfterScale(); ScopeEvent != nullptr && *ScopeEvent) {
    (*ScopeEvent)(this);
  }
  if (FScope != nullptr) FScope->NoteScopeEvent(*this, peAfterScale);
}

// ====================================================== edge and margin setters

// The new window is built from the stored copy of the opposite edge;
// SetWorldWidth and SetWorldHeight sort the two. An edge too far from the
// opposite one for a finite extent goes as far as it can.
void TIndicator::FSetWorldLeft(double Value) {
  Value = detail::SaturatedEdge(Value, FWorldRight);
  if (Value == FWorldLeft) return;
  FWorldLeft = Value;
  SetWorldWidth(DPoint(FWorldLeft, FWorldRight));
  UpdateOwnerView();
}

void TIndicator::FSetWorldRight(double Value) {
  Value = detail::SaturatedEdge(Value, FWorldLeft);
  if (Value == FWorldRight) return;
  FWorldRight = Value;
  SetWorldWidth(DPoint(FWorldLeft, FWorldRight));
  UpdateOwnerView();
}

void TIndicator::FSetWorldTop(double Value) {
  Value = detail::SaturatedEdge(Value, FWorldBottom);
  if (Value == FWorldTop) return;
  FWorldTop = Value;
  SetWorldHeight(DPoint(FWorldBottom, FWorldTop));
  UpdateOwnerView();
}

void TIndicator::FSetWorldBottom(double Value) {
  Value = detail::SaturatedEdge(Value, FWorldTop);
  if (Value == FWorldBottom) return;
  FWorldBottom = Value;
  SetWorldHeight(DPoint(FWorldBottom, FWorldTop));
  UpdateOwnerView();
}

// Margins are stored without a test: setting one always lays out and redraws.
void TIndicator::FSetMARGIN_LEFT(std::int32_t Value) {
  FLogical.MarginLeft = Value;
  ApplyPixelRatio();
  SetBounds(FBoundsRect);
  UpdateOwnerView();
}

void TIndicator::FSetMARGIN_RIGHT(std::int32_t Value) {
  FLogical.MarginRight = Value;
  ApplyPixelRatio();
  SetBounds(FBoundsRect);
  UpdateOwnerView();
}

void TIndicator::FSetMARGIN_TOP(std::int32_t Value) {
  FLogical.MarginTop = Value;
  ApplyPixelRatio();
  SetBounds(FBoundsRect);
  UpdateOwnerView();
}

void TIndicator::FSetMARGIN_BOTTOM(std::int32_t Value) {
  FLogical.MarginBottom = Value;
  ApplyPixelRatio();
  SetBounds(FBoundsRect);
  UpdateOwnerView();
}

}  // namespace quorvadel
