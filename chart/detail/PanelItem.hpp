// What a panel draws besides its traces, behind one interface: each kind of
// item in its own file pair, drawn in the panel's order (TPanelItems). Over
// the frame and under the traces: the grid and labels, the marks (the kept
// static picture); over the traces: the extra polylines, the trigger
// markers, the legend; over a copy of the picture (the overlay, never in the
// bitmap): the measurement cursors and the zoom band.
#pragma once

#include <array>

#include "chart/Scope.hpp"
#include "chart/detail/DrawTarget.hpp"
#include "platform/Canvas.hpp"

namespace quorvadel::detail {

class TPanelItem {
public:
  TPanelItem() = default;
  TPanelItem(const TPanelItem&) = delete;
  TPanelItem& operator=(const TPanelItem&) = delete;
  virtual ~TPanelItem() = default;
  /// Draws the item of Panel on Target (the owner's bitmap's canvas with
  /// the trace's clip box, or a copy of the picture for the overlay, where
  /// Panel is left as it is); nothing where the item is off.
  virtual void Draw(TIndicator& Panel, const TDrawTarget& Target) const = 0;
};

/// A solid pen in copy mode, Width bitmap pixels wide: the markers' and the
/// cursors' lines.
inline void SolidPen(TCanvas& C, TColor Color, std::int32_t Width) {
  C.Pen().Color = Color;
  C.Pen().Style = psSolid;
  C.Pen().Mode = pmCopy;
  C.Pen().Width = Width;
}

/// Draws Items in order.
template <std::size_t N>
void DrawItems(const std::array<const TPanelItem*, N>& Items, TIndicator& Panel, const TDrawTarget& Target) {
  for (const TPanelItem* Item : Items) Item->Draw(Panel, Target);
}

}  // namespace quorvadel::detail
