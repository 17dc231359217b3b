// The segments a batch (AddPoints) defers while nothing reads or moves the
// picture, and draws together: through the reduced chain where a run is
// long enough, from the channel's store where they are its last vertices
// (each column from its summary), else one by one. The pending vertices
// are the channel's (TChannel::Deferred, DeferredInStore, DeferredStoreLag).
#pragma once

#include <cstdint>

#include "chart/Scope.hpp"
#include "chart/detail/Channels.hpp"

namespace quorvadel::detail {

struct TBatchSegments {
  /// On starts deferring Channel's segments; off draws what is pending and
  /// stops (the buffer goes with the batch).
  static void Defer(TIndicator& P, std::int32_t Channel, bool On);
  /// Draws Channel's pending segments, exactly as one by one.
  static void Draw(TIndicator& P, std::int32_t Channel);
  /// Every channel's (before an event leaves the panel's hands).
  static void DrawAll(TIndicator& P);
  /// Whether the channel's store ends with its pending segments' vertices
  /// and At, so that they are read from there.
  static bool StoredTail(TIndicator& P, std::int32_t Channel, const TChannel& Ch, const TDPoint& At);
  /// The pending segments read from the store.
  static void DrawStored(TIndicator& P, std::int32_t Channel);
  /// The segments of Line's vertices First .. Last as the one-by-one feed
  /// leaves them (pixels and pen); Stored: Line is the channel's store.
  static void DrawPending(TIndicator& P, std::int32_t Channel, const TPline& Line, std::int32_t First,
                          std::int32_t Last, bool Stored);
};

}  // namespace quorvadel::detail
