// High-DPI of the controls: the device pixel ratio the bitmap is rendered
// at, logical positions and areas in bitmap pixels and back, following a
// move to another screen, and the panels given the ratio.
//
// Contents
//   1. TBufferedControl: ratio, conversions, screen changes
//   2. TScope, TScopeList: the panels at the ratio
#include <QEvent>

#include <cmath>

#include "chart/PixelRatio.hpp"
#include "widgets/ScopeControls.hpp"

namespace quorvadel {

// ================================== TBufferedControl: ratio, conversions

double TBufferedControl::ScreenPixelRatio() const { return UsablePixelRatio(devicePixelRatioF()); }

TPoint TBufferedControl::BitmapPoint(int X, int Y) const {
  return TPoint{DevicePosition(X, FPixelRatio), DevicePosition(Y, FPixelRatio)};
}

TRect TBufferedControl::LogicalRect(const TRect& R) const {
  return TRect{LogicalPosition(R.Left, FPixelRatio), LogicalPosition(R.Top, FPixelRatio),
               LogicalPosition(R.Right, FPixelRatio), LogicalPosition(R.Bottom, FPixelRatio)};
}

// Outward, so that a window area is painted whole from the bitmap.
QRect TBufferedControl::BitmapArea(const QRect& Logical) const {
  if (FPixelRatio == 1) return Logical;
  const int Left = static_cast<int>(std::floor(Logical.x() * FPixelRatio));
  const int Top = static_cast<int>(std::floor(Logical.y() * FPixelRatio));
  const int Right = static_cast<int>(std::ceil((Logical.x() + Logical.width()) * FPixelRatio));
  const int Bottom = static_cast<int>(std::ceil((Logical.y() + Logical.height()) * FPixelRatio));
  return QRect(Left, Top, Right - Left, Bottom - Top);
}

// Outward again: every window pixel a changed bitmap pixel shows in.
QRect TBufferedControl::WindowArea(const TRect& R) const {
  if (FPixelRatio == 1) return QRect(R.Left, R.Top, R.Width(), R.Height());
  const int Left = static_cast<int>(std::floor(R.Left / FPixelRatio));
  const int Top = static_cast<int>(std::floor(R.Top / FPixelRatio));
  const int Right = static_cast<int>(std::ceil(R.Right / FPixelRatio));
  const int Bottom = static_cast<int>(std::ceil(R.Bottom / FPixelRatio));
  return QRect(Left, Top, Right - Left, Bottom - Top);
}

// =============================== TBufferedControl: following the screen

void TBufferedControl::FollowPixelRatio() {
  if (ScreenPixelRatio() == FAskedRatio) return;
  // SetBounds takes the new ratio; the chart controls redraw after it.
  SetBounds(Left(), Top(), Width(), Height());
}

// A window shown on, or moved to, a screen of another ratio. (Qt 6.4 has
// no event of its own for a ratio change.)
bool TBufferedControl::event(QEvent* Event) {
  const QEvent::Type Type = Event->type();
  if (Type == QEvent::ScreenChangeInternal || Type == QEvent::Show) {
    Guarded("screen change", [this] { FollowPixelRatio(); });
  }
  return QWidget::event(Event);
}

// ================================ TScope, TScopeList: panels at the ratio

// TScope::SetBounds gives the panel its new bounds and redraws.
void TScope::PixelRatioChanged(double /*Old*/) {
  if (FIndicator) FIndicator->SetPixelRatio(PixelRatio());
}

// Each panel keeps its place in logical pixels: its bounds are read back at
// the old ratio and scaled to the new one (exact for ratios of 1 or more,
// whose scaled lengths round back to themselves).
void TScopeList::PixelRatioChanged(double Old) {
  if (!FIndicators) return;
  for (std::int32_t I = 0; I < FIndicators->Count(); ++I) {
    TIndicator* Panel = FIndicators->Items(I);
    const TRect B = Panel->BoundsRect();
    const TRect Logical{LogicalPosition(B.Left, Old), LogicalPosition(B.Top, Old), LogicalPosition(B.Right, Old),
                        LogicalPosition(B.Bottom, Old)};
    Panel->SetPixelRatio(PixelRatio());
    Panel->SetBounds(ScaledRect(Logical, PixelRatio()));
  }
}

void TScopeList::PlacePanel(TIndicator& Panel, const TRect& R) {
  if (FIndicators->IndexOf(&Panel) < 0) throw Exception("TScopeList.PlacePanel: the panel is not in the list");
  Panel.SetPixelRatio(PixelRatio());
  Panel.SetBounds(ScaledRect(R, PixelRatio()));
  if (Ready() && !FUpdating) Draw();
}

}  // namespace quorvadel
