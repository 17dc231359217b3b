// TOffscreenScope: the single-panel scope without a window. It follows the
// control's construction, resize, draw and update-lock rules, so charts can
// be rendered and checked headless.
#include "chart/PixelRatio.hpp"
#include "chart/Scope.hpp"
#include "platform/Exceptions.hpp"
#include "platform/SysUtils.hpp"

namespace quorvadel {

namespace {
// The control's smallest width and height.
constexpr std::int32_t MinSide = 50;
}  // namespace

// As the control: size first (no indicator yet, nothing drawn), then the
// panel with blue data on black and red axes, then the default window.
TOffscreenScope::TOffscreenScope() {
  SetBounds(100, 100);
  SetHoldsScrollAreas(true);
  ShareFastPaths(FBitmap.Canvas());
  ShareFastPaths(FScreenCanvas);
  FReady = true;
  FIndicator = std::make_unique<TIndicator>(Rect(0, 0, Width(), Height()), clBlue, clBlack, clRed);
  FIndicator->SetOwner(this, &FBitmap.Canvas(), &FScreenCanvas);
  FIndicator->SetWorldWidth(DPoint(-10, 10));
  FIndicator->SetWorldHeight(DPoint(-1, 1));
}

// The panel goes before the bitmap its canvases draw on.
TOffscreenScope::~TOffscreenScope() { FIndicator.reset(); }

void TOffscreenScope::SetBounds(std::int32_t Width, std::int32_t Height) {
  if (Width < MinSide) Width = MinSide;
  if (Height < MinSide) Height = MinSide;
  SettlePanels();
  FLogicalWidth = Width;
  FLogicalHeight = Height;
  // At the ratio asked for, or the largest below it the memory allows; a
  // bitmap that could not be had at all stays as it was.
  const double Ratio = FitBitmap(FBitmap, Width, Height, FAskedRatio);
  if (FIndicator) {
    if (Ratio > 0) FIndicator->SetPixelRatio(Ratio);
    FIndicator->SetBounds(Rect(0, 0, FBitmap.Width(), FBitmap.Height()));
  }
  if (FReady && !FUpdating) Draw();
}

void TOffscreenScope::SetPixelRatio(double Ratio) {
  if (!(Ratio >= MinPixelRatio && Ratio <= MaxPixelRatio)) {
    auto Text = [](double V) { return FloatToStrF(V, ffGeneral, 15, 0); };
    throw Exception("TOffscreenScope.SetPixelRatio: " + Text(Ratio) + " is outside " + Text(MinPixelRatio) + " .. " +
                    Text(MaxPixelRatio));
  }
  if (Ratio == FAskedRatio) return;
  FAskedRatio = Ratio;
  SetBounds(FLogicalWidth, FLogicalHeight);
}

void TOffscreenScope::Draw() {
  ++FDrawCount;
  RenderOwnerBitmap(*this, FBitmap, FBackground, [this] {
    if (FIndicator) FIndicator->Draw();
  });
}

void TOffscreenScope::FSetBackground(TColor Value) {
  FBackground = Value;
  if (!FUpdating) Draw();
}

}  // namespace quorvadel
