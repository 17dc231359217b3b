// The zoom's rubber band over a copy of the picture while it is dragged
// (mmScale): a dotted rectangle in not mode from the press to the pointer.
#pragma once

#include "chart/detail/PanelItem.hpp"

namespace quorvadel::detail {

class TBandItem final : public TPanelItem {
public:
  void Draw(TIndicator& Panel, const TDrawTarget& Target) const override;
};

}  // namespace quorvadel::detail
