// Logical pixels to bitmap pixels and back (chart/PixelRatio.hpp), and the
// panel's side of it: its ratio, and the published lengths it keeps in
// logical pixels beside the bitmap pixels drawing uses.
//
// Contents
//   1. Pure conversions
//   2. TIndicator: SetPixelRatio, ApplyPixelRatio, Px, scaled fonts and points
#include "chart/PixelRatio.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "chart/Scope.hpp"

namespace quorvadel {

// ==================================================== pure conversions

namespace {

constexpr double LeastRatio = 1.0 / 64;
constexpr double MostRatio = 64;

// Nearest whole number, halves away from zero, saturated to 32 bits.
std::int32_t RoundAway(double Value) {
  // std::round takes halves away from zero, so 4.5 gives 5 and -4.5 gives -5. The limits are
  // tested before the cast because converting a double outside the 32-bit range is undefined. NaN
  // would pass both tests, so callers must hand in a number.
  const double R = std::round(Value);
  if (R >= 2147483647.0) return INT32_MAX;
  if (R <= -2147483648.0) return INT32_MIN;
  return static_cast<std::int32_t>(R);
}

}  // namespace

double UsablePixelRatio(double Ratio) {
  // std::clamp would hand NaN straight back, since comparisons with it are false. Infinities need
  // no test of their own: they clamp to the nearest limit.
  if (std::isnan(Ratio)) return 1;
  return std::clamp(Ratio, LeastRatio, MostRatio);
}

std::int32_t ScaledLength(std::int32_t Length, double Ratio) {
  Ratio = UsablePixelRatio(Ratio);
  if (Ratio == 1 || Length == 0) return Length;
  const std::int32_t Scaled = RoundAway(static_cast<double>(Length) * Ratio);
  // At ratio 0.25 a length of 1 becomes 0.25 and rounds to 0; it is returned as 1, and -1 as -1,
  // so a thin line stays visible and keeps its sign.
  if (Scaled == 0) return Length > 0 ? 1 : -1;
  return Scaled;
}

TPoint ScaledPoint(const TPoint& P, double Ratio) {
  return TPoint{ScaledLength(P.X, Ratio), ScaledLength(P.Y, Ratio)};
}

TRect ScaledRect(const TRect& R, double Ratio) {
  return TRect{ScaledLength(R.Left, Ratio), ScaledLength(R.Top, Ratio), ScaledLength(R.Right, Ratio),
               ScaledLength(R.Bottom, Ratio)};
}

std::int32_t DevicePosition(double Logical, double Ratio) {
  if (!std::isfinite(Logical)) return 0;
  return RoundAway(Logical * UsablePixelRatio(Ratio));
}

std::int32_t LogicalPosition(std::int32_t Device, double Ratio) {
  return RoundAway(static_cast<double>(Device) / UsablePixelRatio(Ratio));
}

// ======================================================= the panel's ratio

void TIndicator::SetPixelRatio(double Value) {
  // Normalised before the comparison, so a request for 100 on a panel already at 64 changes
  // nothing.
  Value = UsablePixelRatio(Value);
  if (Value == FPixelRatio) return;
  FPixelRatio = Value;
  ApplyPixelRatio();
  // The margins must be renewed first, so that the bounds are applied again with lengths of the
  // new ratio.
  SetBounds(FBoundsRect);
}

void TIndicator::ApplyPixelRatio() {
  // Worked out from the stored logical lengths, not from the current pixel lengths, so repeated
  // ratio changes do not add up rounding errors.
  FMARGIN_LEFT = Px(FLogical.MarginLeft);
  FMARGIN_RIGHT = Px(FLogical.MarginRight);
  FMARGIN_TOP = Px(FLogical.MarginTop);
  FMARGIN_BOTTOM = Px(FLogical.MarginBottom);
  FGraphicWidth = Px(FLogical.GraphicWidth);
}


void TIndicator::AssignScaledFont(TCanvas& Canvas, const TFont& Font) const {
  Canvas.Font().Assign(&Font);
  // The height is changed on the canvas's font, after the assignment that would overwrite it; the
  // source font keeps its logical height.
  if (FPixelRatio != 1) Canvas.Font().SetHeight(Px(Font.Height()));
}

void TIndicator::SetPointPixels(const TPoint& S, TColor Color) {
  if (FPixelRatio == 1) {
    FBitmapCanvas->SetPixel(S.X, S.Y, Color);
    return;
  }
  // The square is centred on the point: with a side of 3 at X = 10 it covers 9 to 11, with a side
  // of 2 it covers 9 and 10. The 64-bit sums cannot overflow for points near the 32-bit limits,
  // and a square wholly outside the graphic area gives an empty loop.
  const std::int64_t Side = Px(1);
  const std::int64_t Left = std::max<std::int64_t>(std::int64_t{S.X} - Side / 2, FGraphicRect.Left);
  const std::int64_t Top = std::max<std::int64_t>(std::int64_t{S.Y} - Side / 2, FGraphicRect.Top);
  const std::int64_t Right = std::min<std::int64_t>(std::int64_t{S.X} - Side / 2 + Side - 1, FGraphicRect.Right);
  const std::int64_t Bottom = std::min<std::int64_t>(std::int64_t{S.Y} - Side / 2 + Side - 1, FGraphicRect.Bottom);
  for (std::int64_t Y = Top; Y <= Bottom; ++Y) {
    for (std::int64_t X = Left; X <= Right; ++X) {
      FBitmapCanvas->SetPixel(static_cast<std::int32_t>(X), static_cast<std::int32_t>(Y), Color);
    }
  }
}

}  // namespace quorvadel
