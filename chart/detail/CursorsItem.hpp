// The measurement cursors over a copy of the picture: two vertical lines at
// MeasureX1, MeasureX2 and two horizontal ones at MeasureY1, MeasureY2 inside
// the graphic area, and with MeasureBox their read-out in the area's top
// left corner, beside the legend where they would meet.
#pragma once

#include "chart/detail/PanelItem.hpp"

namespace quorvadel::detail {

class TCursorsItem final : public TPanelItem {
public:
  void Draw(TIndicator& Panel, const TDrawTarget& Target) const override;
  /// x1, x2, y1, y2 in world units; whether they are on, with the read-out
  /// box, and their colour.
  double At[4] = {0, 0, 0, 0};
  bool On = false;
  bool Box = true;
  TColor Color = clYellow;
};

}  // namespace quorvadel::detail
