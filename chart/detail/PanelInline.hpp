// The panel's few members that run for every fed point, defined where the
// engine's sources see them whole so that they inline (PanelState.hpp
// includes this).
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

#include "chart/Scope.hpp"
#include "chart/detail/Channels.hpp"
#include "chart/detail/DrawTarget.hpp"
#include "chart/detail/FeedRoad.hpp"
#include "chart/detail/MouseRoad.hpp"
#include "chart/detail/Painting.hpp"
#include "chart/detail/Stores.hpp"
#include "chart/detail/TriggeredFeed.hpp"
#include "chart/detail/LiveEdge.hpp"
#include "chart/detail/ScrollLayer.hpp"
#include "chart/detail/View.hpp"

namespace quorvadel {

inline std::int32_t detail::TStores::Count(const TIndicator& Panel) {
  return static_cast<std::int32_t>(Panel.FState->Channels.size());
}
inline const TFastPaths& detail::TFeedRoad::Paths(const TIndicator& Panel) {
  return Panel.FState->Owner != nullptr ? Panel.FState->Owner->FastPaths() : AllFastPaths;
}
inline TPoint detail::TFeedRoad::ToScreen(const TIndicator& Panel, const TDPoint& P) {
  // The plain rounding only where the owner asks for it (TFastPaths::Rounding).
  if (Paths(Panel).Rounding) return Panel.FView.WorldToScreen(P);
  return Panel.FView.WorldToScreenWith<detail::RoundHalfEvenPlain>(P);
}
inline TPline& detail::TStores::StoreOf(TIndicator& Panel, std::int32_t Channel) { return *ChannelAt(Panel, Channel).Data; }
inline std::unique_ptr<detail::TStoreIndex>& detail::TStores::IndexOf(TIndicator& Panel, std::int32_t Channel) {
  return ChannelAt(Panel, Channel).Index;
}
inline std::int32_t detail::TStores::StoreCapacityLimit(const TIndicator& Panel) {
  const TPanelSettings& S = Panel.FSettings;
  return S.HistoryLimit > 0 ? std::min(S.HistoryLimit, S.StoreLimit) : S.StoreLimit;
}
inline void detail::TPanelEvents::CheckFollowing(TIndicator& Panel) {
  const bool Now = Panel.FState->Triggered.On || Follows(Panel.FView, Panel.FLive, TFeedRoad::FeedRules(Panel));
  if (Now != Panel.FLive.Following) FollowingChanged(Panel, Now);
}
inline detail::TChannel& detail::TStores::ChannelAt(TIndicator& Panel, std::int32_t Channel) {
  return *Panel.FState->Channels[static_cast<std::size_t>(Channel)];
}
inline const detail::TChannel& detail::TStores::ChannelAt(const TIndicator& Panel, std::int32_t Channel) {
  return *Panel.FState->Channels[static_cast<std::size_t>(Channel)];
}

inline detail::TDrawTarget detail::TFeedRoad::TraceTarget(const TIndicator& Panel, std::int32_t Channel, TCanvas& On, detail::TDrawMode Mode) {
  detail::TDrawTarget T;
  T.Canvas = &On;
  T.Bitmap = Panel.FState->BitmapCanvas;
  T.PenWidth = Panel.FView.Px(detail::TStores::ChannelAt(Panel, Channel).Width);
  // Shrunk by the pen width so that a wide pen stays off the frame; built
  // from the bounds, not from the graphic area.
  const std::int64_t W = T.PenWidth;
  const detail::TView::TFrameBox F = Panel.FView.Frame();
  T.Clip = {F.Left + W, F.Top + W, F.Right - W + 1, F.Bottom - W};
  T.Mode = Mode;
  if (T.OnLayer()) T.LayerRight = Panel.FState->ScrollLayer->Area().Right;
  return T;
}

inline double detail::TFeedRoad::LiveReach(const TIndicator& Panel) {
  // Asked per point: the quotient is kept while its inputs stay.
  const std::int32_t Pixels = Panel.FView.Px(5);
  if (std::bit_cast<std::uint64_t>(Panel.FView.Scale[0]) != std::bit_cast<std::uint64_t>(Panel.FState->Reach.Scale) || Pixels != Panel.FState->Reach.Pixels) {
    Panel.FState->Reach.Scale = Panel.FView.Scale[0];
    Panel.FState->Reach.Pixels = Pixels;
    Panel.FState->Reach.Value = Pixels / Panel.FView.Scale[0];
  }
  return Panel.FState->Reach.Value;
}

inline detail::TFeedRules detail::TFeedRoad::FeedRules(const TIndicator& Panel) {
  detail::TFeedRules R;
  R.Axis = Panel.FSettings.Orientation == doLeftToRight ? detail::AxisX : detail::AxisY;
  R.Slide = Panel.FSettings.Slide;
  // Only a sliding left-to-right window reads it.
  if (R.Slide && R.Axis == detail::AxisX) R.Reach = LiveReach(Panel);
  return R;
}

namespace detail {

/// Moves the value edge W names (detail::Widening) to V on axis Value,
/// through the edge's published setter.
inline void WidenTo(TIndicator& Panel, TAxis Value, TWidening W, double V) {
  if (W == TWidening::None) return;
  const bool High = W == TWidening::High;
  if (Value == AxisY) {
    High ? Panel.FSetWorldTop(V) : Panel.FSetWorldBottom(V);
  } else {
    High ? Panel.FSetWorldRight(V) : Panel.FSetWorldLeft(V);
  }
}

}  // namespace detail

}  // namespace quorvadel
