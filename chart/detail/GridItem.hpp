// The grid (or the ticks on the axes) and the labels of the whole panel, as
// an item under the traces; a slide's new strip draws its share of them
// (TPainting::DrawGridOn, Grid.cpp).
#pragma once

#include "chart/detail/PanelItem.hpp"

namespace quorvadel::detail {

class TGridItem final : public TPanelItem {
public:
  void Draw(TIndicator& Panel, const TDrawTarget& Target) const override;
};

}  // namespace quorvadel::detail
