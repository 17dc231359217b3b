// The channels' stores: every channel's points (channel 0's are Data()),
// their indexes, their growth within the size limit and their drawing.
// Only the engine's sources include this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "chart/Scope.hpp"

namespace quorvadel::detail {

class TStoreIndex;
struct TChannel;

struct TStores {
  /// (StoredData.cpp) Appends a fed point to Channel's store. At the store's
  /// size limit (or when memory runs out) the oldest eighth goes first: the
  /// feed keeps drawing, the newest points are kept, and AddPoint never
  /// throws.
  static void StoreFedPoint(TIndicator& Panel, std::int32_t Channel, const TDPoint& P);
  static void DropOldestData(TIndicator& Panel, std::int32_t Channel, std::int32_t Count);
  /// The most points a store keeps: HistoryLimit within the size limit.
  static std::int32_t StoreCapacityLimit(const TIndicator& Panel);
  /// Grows channel 0's store once for Count more points (a batch), within
  /// the limit; a failure leaves growth to the points themselves.
  static void ReserveStore(TIndicator& Panel, std::size_t Count);
  /// Grows one channel's store, or every channel's, once for Count more points.
  static void ReserveChannelStore(TIndicator& Panel, std::int32_t Channel, std::size_t Count);
  static void ReserveStores(TIndicator& Panel, std::size_t Count);

  /// (Channels.cpp) Exception unless 0 <= Channel < ChannelCount(); Where
  /// names the call.
  static void CheckChannel(const TIndicator& Panel, std::int32_t Channel, const char* Where);
  /// ChannelCount(), inline for the feed's per-point checks.
  static std::int32_t Count(const TIndicator& Panel);
  /// Channel's state (inline: PanelInline.hpp).
  static TChannel& ChannelAt(TIndicator& Panel, std::int32_t Channel);
  static const TChannel& ChannelAt(const TIndicator& Panel, std::int32_t Channel);
  static TPline& StoreOf(TIndicator& Panel, std::int32_t Channel);
  static std::unique_ptr<TStoreIndex>& IndexOf(TIndicator& Panel, std::int32_t Channel);
  /// The index of Pline when it is a channel's store (synchronised), else null.
  static const TStoreIndex* StoreIndexOf(TIndicator& Panel, const TPline* Pline);
  /// Channel 0's index (detail/StoreIndex.hpp): its ascending runs along x
  /// and y, which let drawing bisect for the visible stretch, and its
  /// min/max block summary, which lets a pixel column of many points be
  /// drawn without reading them. StoreFedPoint keeps it up to date (O(1) a
  /// point), the drop of old points rebuilds it; points a host edits through
  /// Data() are read again at the next Draw. Synchronised with the store.
  static const TStoreIndex& StoreIndex(TIndicator& Panel);
  /// Every visible channel's stored points, channel 0 first.
  static void DrawChannels(TIndicator& Panel);
  /// Assign's part: the channels' count, names, pens and visibility.
  static void AssignChannels(TIndicator& Panel, const TIndicator& Source);
};

}  // namespace quorvadel::detail
