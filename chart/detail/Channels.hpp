// One live channel of a panel, and the colours new channels take. Channel 0
// is an ordinary one: its points are the panel's Data(), its pen the
// panel's GraphicColor, GraphicWidth and DrawType.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "chart/Scope.hpp"
#include "chart/detail/DrawTarget.hpp"
#include "chart/detail/StoreIndex.hpp"

namespace quorvadel::detail {

struct TChannel {
  std::string Name;
  TColor Color = clAqua;
  // In logical pixels.
  std::int32_t Width = 1;
  TDrawType DrawType = dtLines;
  bool Visible = true;
  // The stored points and their index (made at the first Draw that needs it).
  std::unique_ptr<TPline> Data = std::make_unique<TPline>(2);
  std::unique_ptr<TStoreIndex> Index;
  // The channel's own previous point, the start of its next segment; the
  // first point fed draws nothing.
  TDPoint LastPoint;
  bool FirstPoint = true;
  // While the trigger is on: the last finite time (x, or y top to bottom)
  // fed, NaN before any; a triggered display waits for the channel to reach
  // a sweep's end unless it has given up on it (Stopped) since its last point.
  double LastTime = std::numeric_limits<double>::quiet_NaN();
  bool Stopped = false;
  // While a batch is fed (TIndicator::DeferSegments): the vertices whose
  // segments are not drawn yet, from the point before them on. Null when
  // not batching.
  std::unique_ptr<TPline> Deferred;
  // Or, with the points stored, that many segments between the store's
  // vertices, ending DeferredStoreLag vertices before its last (points
  // stored since, not yet deferred); Deferred then holds none.
  std::int32_t DeferredInStore = 0;
  std::int32_t DeferredStoreLag = 0;
};

// Counts a feed call under way (the triggered display's Feeding) for its
// lifetime, so that a triggered display shows a sweep completed during a
// batch or a sample once, when the call ends.
class TFeedingCall {
public:
  explicit TFeedingCall(int& Depth) : FDepth(Depth) { ++FDepth; }
  ~TFeedingCall() { --FDepth; }
  TFeedingCall(const TFeedingCall&) = delete;
  TFeedingCall& operator=(const TFeedingCall&) = delete;

private:
  int& FDepth;
};

// The colour channel Index gets when added without one: distinct hues that
// read on the dark backgrounds panels usually have.
TColor DefaultChannelColor(std::int32_t Index);

// "Channel N" (N = Index + 1).
std::string DefaultChannelName(std::int32_t Index);

}  // namespace quorvadel::detail
