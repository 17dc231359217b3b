// The grid and labels as an item of the panel (detail/GridItem.hpp).
#include "chart/detail/GridItem.hpp"

#include "chart/detail/DrawTarget.hpp"
#include "chart/detail/PanelState.hpp"

namespace quorvadel::detail {

void TGridItem::Draw(TIndicator& Panel, const TDrawTarget& Target) const {
  TPainting::DrawGridOn(Panel, *Target.Canvas, Panel.FView.Bounds, true, true, Target.Mode);
}

}  // namespace quorvadel::detail
