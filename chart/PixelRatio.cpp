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
#include <new>

#include "chart/Scope.hpp"
#include "chart/detail/Channels.hpp"
#include "chart/detail/PanelState.hpp"
#include "platform/Bitmap.hpp"

namespace quorvadel {

using detail::TPainting;

// ==================================================== pure conversions

namespace {

// Nearest whole number, halves away from zero, saturated to 32 bits.
std::int32_t RoundAway(double Value) {
  // std::round already sends halves away from zero. The limits are tested before the cast because
  // converting a double outside the 32-bit range is undefined behaviour; a NaN would pass both
  // tests, so callers must hand in a number.
  const double R = std::round(Value);
  if (R >= 2147483647.0) return INT32_MAX;
  if (R <= -2147483648.0) return INT32_MIN;
  return static_cast<std::int32_t>(R);
}

}  // namespace

double UsablePixelRatio(double Ratio) {
  // The fallback to 1 comes before the clamp, so -2 becomes 1 and not 1/64, while 0.001 becomes
  // 1/64 and 100 becomes 64.
  if (!std::isfinite(Ratio) || !(Ratio > 0)) return 1;
  return std::clamp(Ratio, MinPixelRatio, MaxPixelRatio);
}

double FitBitmap(TBitmap& Bitmap, std::int32_t Width, std::int32_t Height, double Ratio) {
  Width = std::max(Width, 0);
  Height = std::max(Height, 0);
  double R = UsablePixelRatio(Ratio);
  // The product is taken in 64 bits, since two 32-bit sides can overflow 32.
  auto Pixels = [&](double At) {
    return std::int64_t{ScaledLength(Width, At)} * std::int64_t{ScaledLength(Height, At)};
  };
  // The area grows with the square of the ratio, hence the square root: 10000 x 10000 at ratio 1
  // is 10^8 pixels, the factor is 0.8192, and the sides become 8192 x 8192, exactly the limit.
  if (Pixels(R) > MaxBitmapPixels) {
    // The ratio that fits, then down past the sides' rounding.
    R = std::max(MinPixelRatio, R * std::sqrt(static_cast<double>(MaxBitmapPixels) / static_cast<double>(Pixels(R))));
    while (R > MinPixelRatio && Pixels(R) > MaxBitmapPixels) R = std::max(MinPixelRatio, R * 0.99);
  }
  // Each round either returns or lowers R after a failed allocation, and a failure at
  // MinPixelRatio ends the loop with 0. The sides are worked out anew for each R.
  for (;;) {
    std::int64_t W = ScaledLength(Width, R);
    std::int64_t H = ScaledLength(Height, R);
    // Even at the least ratio too large: the sides are cut, keeping their shape.
    if (W * H > MaxBitmapPixels) {
      // With both sides at the 32-bit maximum and ratio 1/64, W and H are 2^25, Cut is 2^-12 and
      // each side ends at 8192. The ratio returned is still R, although the bitmap is now smaller
      // than R implies.
      const double Cut = std::sqrt(static_cast<double>(MaxBitmapPixels) / static_cast<double>(W * H));
      const auto Side = [Cut](std::int64_t N) {
        return std::max<std::int64_t>(1, static_cast<std::int64_t>(static_cast<double>(N) * Cut));
      };
      // The height is settled first and the width is held to what it leaves of the limit, so the
      // product cannot pass it. The least side of 1 keeps the division defined.
      H = std::min(Side(H), MaxBitmapPixels);
      W = std::min(Side(W), MaxBitmapPixels / H);
    }
    try {
      Bitmap.SetSize(static_cast<std::int32_t>(W), static_cast<std::int32_t>(H));
      return R;
    } catch (const std::bad_alloc&) {
      // Half the ratio is a quarter of the memory.
      if (R <= MinPixelRatio) return 0;
      R = std::max(MinPixelRatio, R / 2);
    }
  }
}

std::int32_t ScaledLength(std::int32_t Length, double Ratio) {
  Ratio = UsablePixelRatio(Ratio);
  if (Ratio == 1 || Length == 0) return Length;
  const std::int32_t Scaled = RoundAway(static_cast<double>(Length) * Ratio);
  // At 1/64 a length of 10 is 0.16 and rounds to 0; it becomes 1, and -10 becomes -1, so the sign
  // survives.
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
  // A position that is not finite maps to 0, whereas a finite one too large for 32 bits saturates.
  if (!std::isfinite(Logical)) return 0;
  return RoundAway(Logical * UsablePixelRatio(Ratio));
}

std::int32_t LogicalPosition(std::int32_t Device, double Ratio) {
  // At 1.5, logical 3 goes to pixel 5 (4.5 rounded), and 5 / 1.5 = 3.33 comes back as 3.
  return RoundAway(static_cast<double>(Device) / UsablePixelRatio(Ratio));
}

// ======================================================= the panel's ratio

void TIndicator::SetPixelRatio(double Value) {
  // The value is normalised before the comparison, so an unusable ratio on a panel already at 1
  // changes nothing. The new ratio is stored before the margins are scaled by it, and the bounds
  // are set again last, on top of the new margins.
  Value = UsablePixelRatio(Value);
  if (Value == FView.PixelRatio) return;
  FView.PixelRatio = Value;
  TPainting::ApplyPixelRatio(*this);
  SetBounds(FView.Bounds);
}

void detail::TPainting::ApplyPixelRatio(TIndicator& Panel) {
  // Index 0 is horizontal and 1 vertical. Scaling starts from the logical margins each time, so
  // rounding does not build up over several ratio changes.
  Panel.FView.MarginStart[0] = Panel.FView.Px(Panel.FView.Logical.MarginLeft);
  Panel.FView.MarginEnd[0] = Panel.FView.Px(Panel.FView.Logical.MarginRight);
  Panel.FView.MarginStart[1] = Panel.FView.Px(Panel.FView.Logical.MarginTop);
  Panel.FView.MarginEnd[1] = Panel.FView.Px(Panel.FView.Logical.MarginBottom);
}


void detail::TPainting::AssignScaledFont(const TIndicator& Panel, TCanvas& Canvas, const TFont& Font) {
  Canvas.Font().Assign(&Font);
  // The height is replaced on the canvas's font alone; Font keeps its logical height for the next
  // call.
  if (Panel.FView.PixelRatio != 1) Canvas.Font().SetHeight(Panel.FView.Px(Font.Height()));
}

void detail::TPainting::SetPointPixels(TIndicator& Panel, TCanvas& Canvas, const TPoint& S, TColor Color) {
  if (Panel.FView.PixelRatio == 1) {
    Canvas.SetPixel(S.X, S.Y, Color);
    return;
  }
  // A point becomes a square of Side pixels around S: at ratio 3, X = 10 covers 9 to 11; at ratio
  // 2 it covers 9 and 10.
  const std::int64_t Side = Panel.FView.Px(1);
  // The edges are 64-bit so that points near the 32-bit limits cannot overflow. Both ends are
  // inclusive and clipped to the graphic area; a square wholly outside leaves an empty range and
  // draws nothing.
  const std::int64_t Left = std::max<std::int64_t>(std::int64_t{S.X} - Side / 2, Panel.FView.Graphic.Left);
  const std::int64_t Top = std::max<std::int64_t>(std::int64_t{S.Y} - Side / 2, Panel.FView.Graphic.Top);
  const std::int64_t Right = std::min<std::int64_t>(std::int64_t{S.X} - Side / 2 + Side - 1, Panel.FView.Graphic.Right);
  const std::int64_t Bottom = std::min<std::int64_t>(std::int64_t{S.Y} - Side / 2 + Side - 1, Panel.FView.Graphic.Bottom);
  for (std::int64_t Y = Top; Y <= Bottom; ++Y) {
    for (std::int64_t X = Left; X <= Right; ++X) {
      Canvas.SetPixel(static_cast<std::int32_t>(X), static_cast<std::int32_t>(Y), Color);
    }
  }
}

double TIndicator::PixelRatio() const { return FView.PixelRatio; }
std::int32_t TIndicator::Px(std::int32_t Length) const { return FView.Px(Length); }

}  // namespace quorvadel
