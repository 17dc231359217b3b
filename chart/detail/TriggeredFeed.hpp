// The road of a fed point while the triggered display is on: the points
// are stored (and widen the range) for the sweep's Draw, the trigger's
// source feeds the trigger, and a feed call's end shows the newest complete
// sweep every visible channel has reached (or that has waited long enough).
#pragma once

#include <cstdint>

#include "chart/Scope.hpp"

namespace quorvadel::detail {

struct TTriggeredFeed {
  /// AddPoint of channel 0, and of any other channel.
  static void Feed(TIndicator& Panel, const TDPoint& P);
  static void FeedChannel(TIndicator& Panel, std::int32_t Channel, const TDPoint& P);
  /// A fed point widens the value range as the live view does (AutoScale);
  /// the shown sweep is drawn again on the new scale.
  static void Widen(TIndicator& Panel, const TDPoint& P);
  /// Feeds the trigger one sample of its source.
  static void FeedSource(TIndicator& Panel, const TDPoint& P);
  /// A feed call ends, or a drain of the feed queues (Show: false when the
  /// drain threw): shows the newest waiting sweep that is ready.
  static void EndCall(TIndicator& Panel);
  static void EndDrain(TIndicator& Panel, bool Show);
  /// A drain of the feed queues (TFeedQueues) is one feed call of every
  /// channel it feeds; its end is a frame's.
  static void BeginDrain(TIndicator& Panel);
  /// Assign's share of the trigger and cursor settings.
  static void AssignTriggerAndCursors(TIndicator& Panel, const TIndicator& Source);
  /// Shows the newest waiting sweep that every channel has reached, or that
  /// has waited long enough.
  static void ShowPending(TIndicator& Panel);
  /// The earliest time the visible channels still waited for have reached.
  static double ReachedTime(const TIndicator& Panel);
  /// Stops waiting for the channels short of Time until they are fed again.
  static void GiveUpBefore(TIndicator& Panel, double Time);
  /// The sweep and auto widths the trigger takes, from the window when 0.
  static void Sync(TIndicator& Panel);
};

}  // namespace quorvadel::detail
