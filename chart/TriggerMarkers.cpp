// The trigger's markers over the triggered display (detail/TriggerMarkers.hpp).
#include "chart/detail/TriggerMarkers.hpp"

#include <algorithm>
#include <cstdint>

#include "chart/detail/PanelState.hpp"

namespace quorvadel::detail {

namespace {
// Length in pixels of each marker tick.
constexpr std::int32_t TickLength = 6;
}  // namespace

// A tick at each end of the trigger level's row (its column, top to
// bottom) and of the shown sweep's instant, inside the graphic area.
void TTriggerMarkers::Draw(TIndicator& Panel, const TDrawTarget& Target) const {
  TCanvas& C = *Target.Canvas;
  if (!Panel.FState->Triggered.On) return;
  const TView& View = Panel.FView;
  const TRect& G = View.Graphic;
  if (G.Left >= G.Right || G.Top >= G.Bottom) return;
  SolidPen(C, Panel.FState->Triggered.Color, Panel.FView.Px(1));
  const std::int32_t Len = std::min({Panel.FView.Px(TickLength), G.Right - G.Left, G.Bottom - G.Top});
  auto Row = [&](std::int32_t Y) {
    if (Y < G.Top || Y >= G.Bottom) return;
    C.MoveTo(G.Left, Y);
    C.LineTo(G.Left + Len, Y);
    C.MoveTo(G.Right - Len, Y);
    C.LineTo(G.Right, Y);
  };
  auto Column = [&](std::int32_t X) {
    if (X < G.Left || X >= G.Right) return;
    C.MoveTo(X, G.Top);
    C.LineTo(X, G.Top + Len);
    C.MoveTo(X, G.Bottom - Len);
    C.LineTo(X, G.Bottom);
  };
  const double Level = Panel.FState->Triggered.Trigger.Level();
  const bool LeftToRight = Panel.FSettings.Orientation == doLeftToRight;
  if (LeftToRight) {
    Row(detail::TFeedRoad::ToScreen(Panel, DPoint(View.Origin[0], Level)).Y);
  } else {
    Column(detail::TFeedRoad::ToScreen(Panel, DPoint(Level, View.Origin[1])).X);
  }
  if (!Panel.FState->Triggered.Shown) return;
  // The instant lies in the window by construction; a pre-trigger of 1 puts
  // it on the far edge, drawn on the last pixel inside.
  const double T = Panel.FState->Triggered.Shown->Trigger;
  if (LeftToRight) {
    Column(std::clamp(detail::TFeedRoad::ToScreen(Panel, DPoint(T, 0)).X, G.Left, G.Right - 1));
  } else {
    Row(std::clamp(detail::TFeedRoad::ToScreen(Panel, DPoint(0, T)).Y, G.Top, G.Bottom - 1));
  }
}

}  // namespace quorvadel::detail
