// The panel's few members that run for every fed point, defined where the
// engine's sources see them whole so that they inline (PanelState.hpp
// includes this).
#pragma once

#include <bit>
#include <cstdint>

#include "chart/Scope.hpp"
#include "chart/detail/Channels.hpp"
#include "chart/detail/DrawTarget.hpp"
#include "chart/detail/LiveEdge.hpp"
#include "chart/detail/ScrollLayer.hpp"
#include "chart/detail/View.hpp"

namespace quorvadel {

inline detail::TDrawTarget TIndicator::TraceTarget(std::int32_t Channel, TCanvas& On, detail::TDrawMode Mode) const {
  detail::TDrawTarget T;
  T.Canvas = &On;
  T.Bitmap = FBitmapCanvas;
  T.PenWidth = Px(ChannelAt(Channel).Width);
  // Shrunk by the pen width so that a wide pen stays off the frame; built
  // from the bounds, not from the graphic area.
  const std::int64_t W = T.PenWidth;
  const detail::TView::TFrameBox F = FView.Frame();
  T.Clip = {F.Left + W, F.Top + W, F.Right - W + 1, F.Bottom - W};
  T.Mode = Mode;
  if (T.OnLayer()) T.LayerRight = FState->ScrollLayer->Area().Right;
  return T;
}

inline double TIndicator::LiveReach() const {
  // Asked per point: the quotient is kept while its inputs stay.
  const std::int32_t Pixels = Px(5);
  if (std::bit_cast<std::uint64_t>(FView.Scale[0]) != std::bit_cast<std::uint64_t>(FState->Reach.Scale) || Pixels != FState->Reach.Pixels) {
    FState->Reach.Scale = FView.Scale[0];
    FState->Reach.Pixels = Pixels;
    FState->Reach.Value = Pixels / FView.Scale[0];
  }
  return FState->Reach.Value;
}

inline detail::TFeedRules TIndicator::FeedRules() const {
  detail::TFeedRules R;
  R.Axis = FSettings.Orientation == doLeftToRight ? detail::AxisX : detail::AxisY;
  R.Slide = FSettings.Slide;
  // Only a sliding left-to-right window reads it.
  if (R.Slide && R.Axis == detail::AxisX) R.Reach = LiveReach();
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
