// The grid and labels as an item of the panel (detail/GridItem.hpp).
#include "chart/detail/GridItem.hpp"

#include "chart/detail/DrawTarget.hpp"
#include "chart/detail/PanelState.hpp"

namespace quorvadel::detail {

void TGridItem::Draw(TIndicator& Panel, TCanvas& Canvas) const {
  Panel.DrawGridOn(Canvas, Panel.FView.Bounds, true, true, TDrawMode::Paint);
}

}  // namespace quorvadel::detail
