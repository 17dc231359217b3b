// What the suites read and set of a panel beyond its public face: the state
// of a press, the first-point flag, the mode's cursor, the store's size
// limit (reached without allocating gigabytes), the points a batch fed
// without painting, the view and the live edge (their types come with
// chart/PanelStateAccess.hpp).
#pragma once

#include <cstdint>

#include "chart/Scope.hpp"
#include "chart/detail/Channels.hpp"
#include "chart/detail/Gesture.hpp"
#include "chart/detail/PanelSettings.hpp"

namespace quorvadel {

namespace detail {
struct TFeedRules;
}

struct TIndicatorTestAccess {
  static TShiftState MoveShift(const TIndicator& I) { return I.FGesture.MoveShift; }
  static TShiftState UpShift(const TIndicator& I) { return I.FGesture.UpShift; }
  static const TPoint& DownPoint(const TIndicator& I) { return I.FGesture.DownPoint; }
  static const TPoint& UpPoint(const TIndicator& I) { return I.FGesture.UpPoint; }
  static bool Dragged(const TIndicator& I) { return I.FGesture.Dragged; }
  static TCursor ModeCursor(const TIndicator& I) { return I.FGesture.ModeCursor; }
  static bool FirstPoint(const TIndicator& I);
  static void SetStoreLimit(TIndicator& I, std::int32_t Limit) { I.FSettings.StoreLimit = Limit; }
  static std::uint64_t PaintSkippedPoints(const TIndicator& I);
  // (chart/PanelStateAccess.hpp: the panel's state, which only the suites
  // of its parts include.)
  static const detail::TView& View(const TIndicator& I) { return I.FView; }
  static const detail::TLiveEdge& Live(const TIndicator& I) { return I.FLive; }
  static detail::TFeedRules FeedRules(const TIndicator& I);
};

}  // namespace quorvadel
