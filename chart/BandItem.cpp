// The rubber band as an overlay item (detail/BandItem.hpp).
#include "chart/detail/BandItem.hpp"

#include "chart/detail/PanelState.hpp"

namespace quorvadel::detail {

void TBandItem::Draw(TIndicator& Panel, const TDrawTarget& Target) const {
  TCanvas& C = *Target.Canvas;
  const TGesture& G = Panel.FGesture;
  if (!G.Band) return;
  C.Pen().Color = clBlack;
  C.Pen().Style = psDot;
  // Under pmNot the pen inverts the pixels already there and its colour has no effect, so the band
  // shows on light and dark traces alike.
  C.Pen().Mode = pmNot;
  C.Pen().Width = 1;
  C.Brush().Style = bsClear;
  C.Rectangle(G.DownPoint.X, G.DownPoint.Y, G.MovePoint.X, G.MovePoint.Y);
}

}  // namespace quorvadel::detail
