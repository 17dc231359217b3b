// What a panel (TIndicator) holds, in the types that own each part of it.
// Only the engine's sources include this: a change here recompiles chart/
// and nothing that includes chart/Scope.hpp alone.
#pragma once

#include "chart/detail/Gesture.hpp"
#include "chart/detail/LiveEdge.hpp"
#include "chart/detail/View.hpp"

namespace quorvadel::detail {

struct TPanelState {
  TView View;
  TLiveEdge Live;
  TGesture Gesture;
};

}  // namespace quorvadel::detail
