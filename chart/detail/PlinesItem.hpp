// The panel's extra polylines (TIndicator::Plines), drawn over the traces in
// collection order, each in its colour and width with channel 0's draw type.
#pragma once

#include "chart/detail/PanelItem.hpp"

namespace quorvadel::detail {

class TPlinesItem final : public TPanelItem {
public:
  void Draw(TIndicator& Panel, const TDrawTarget& Target) const override;
};

}  // namespace quorvadel::detail
