// The extra polylines as an item of the panel (detail/PlinesItem.hpp).
#include "chart/detail/PlinesItem.hpp"

#include <cstdint>

#include "chart/detail/Channels.hpp"
#include "chart/detail/PanelState.hpp"

namespace quorvadel::detail {

// Widths are stored in logical pixels and scaled here for each line. The draw type comes from
// channel 0 for all of them, and later items are painted after earlier ones, so they lie on top.
void TPlinesItem::Draw(TIndicator& Panel, const TDrawTarget& Target) const {
  TGraphPlines& Plines = *Panel.FState->GraphPlines;
  const std::int32_t Count = Plines.Count();
  for (std::int32_t I = 0; I < Count; ++I) {
    TGraphPline* Item = Plines.Items(I);
    TPainting::DrawPlineOn(Panel, Target, &Item->Pline(), Item->Color(), Panel.FView.Px(Item->Width()),
                      TStores::ChannelAt(Panel, 0).DrawType);
  }
}

}  // namespace quorvadel::detail
