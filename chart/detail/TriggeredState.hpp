// What a triggered display holds: the trigger, whether the display is on,
// its settings, the sweep shown, the complete sweeps waiting to be shown,
// and the depth of the feed calls under way (a sweep shows once a call).
#pragma once

#include <optional>

#include "chart/Trigger.hpp"
#include "chart/detail/WaitingSweeps.hpp"
#include "platform/Graphics.hpp"

namespace quorvadel::detail {

struct TTriggeredState {
  TTrigger Trigger;
  bool On = false;
  double SweepWidth = 0;
  double AutoTimeout = 0;
  TColor Color = clFuchsia;
  std::optional<TSweep> Shown;
  TWaitingSweeps Waiting;
  int Feeding = 0;
};

}  // namespace quorvadel::detail
