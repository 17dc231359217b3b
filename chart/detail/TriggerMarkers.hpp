// The markers of a triggered display: ticks at both ends of the trigger
// level's row (its column, top to bottom) and of the shown sweep's instant,
// inside the graphic area, in TriggerColor; nothing while the trigger is off.
#pragma once

#include "chart/detail/PanelItem.hpp"

namespace quorvadel::detail {

class TTriggerMarkers final : public TPanelItem {
public:
  void Draw(TIndicator& Panel, const TDrawTarget& Target) const override;
};

}  // namespace quorvadel::detail
