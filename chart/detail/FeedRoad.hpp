// The road of a fed point outside the triggered display: the feed step's
// decision (detail/LiveEdge.hpp) carried out on the panel — the store, the
// widening, the slide or page, the point's segment — and the batches, whose
// skipped lead is forecast by the same step. Only the engine's sources
// include this, so a change to the road recompiles chart/ alone.
#pragma once

#include <cstddef>
#include <cstdint>

#include "chart/Scope.hpp"
#include "chart/detail/DrawTarget.hpp"
#include "chart/detail/LiveEdge.hpp"

namespace quorvadel::detail {

struct TFeedRoad {
  /// The settings the feed step reads (inline: PanelInline.hpp).
  static TFeedRules FeedRules(const TIndicator& Panel);
  /// The owner's fast paths, all on without an owner (inline: the feed
  /// asks per point).
  static const TFastPaths& Paths(const TIndicator& Panel);
  /// TIndicator::WorldToScreen, inline for the feed's per-point use.
  static TPoint ToScreen(const TIndicator& Panel, const TDPoint& P);
  /// Px(5) / ScaleX(): how far past the window's edge the last point may lie
  /// and the window still follow it (the quotient kept for its inputs).
  static double LiveReach(const TIndicator& Panel);

  /// AddPoint's road for one channel; Mode Skip for a batch's skipped lead.
  static void FeedPoint(TIndicator& Panel, std::int32_t Channel, const TDPoint& P, TDrawMode Mode = {});
  /// FeedPoint's steps: an autoscale's widening for the value on axis
  /// Value, the leading edge's slide or page (Move: the feed step's
  /// decision), the point's segment on channel Ch.
  static void Widen(TIndicator& Panel, std::int32_t Channel, TAxis Value, const TDPoint& P);
  static void FollowEdge(TIndicator& Panel, std::int32_t Channel, const TDPoint& P, const TEdgeMove& Move, TDrawMode Mode);
  static void DrawFedPoint(TIndicator& Panel, std::int32_t Channel, TChannel& Ch, const TDPoint& P, TDrawMode Mode);
  /// The edge setters (FSetWorldLeft .. FSetWorldBottom): the high or low
  /// edge of A to Value, then the layout, OnAfterScale and the owner's
  /// redraw, unless the edge was there.
  static void SetEdge(TIndicator& Panel, TAxis A, bool High, double Value);
  /// Frame-rate drawing (TIndicator::FrameDrawing): a fed point's widening
  /// waits for the frame, as its lowest or highest value on axis Value
  /// (Uniform: both scales move with it, so it widens at once, drawing
  /// nothing); points that came ask the owner for a frame; a frame first
  /// settles the widening and stops waiting.
  /// True when the widening laid out (Uniform), raising OnAfterScale.
  static bool NoteFrameWidening(TIndicator& Panel, std::int32_t Channel, TAxis Value, const TDPoint& P);
  /// A point's road with frame-rate drawing: stored and moving the window,
  /// drawn at the frame; Rules are FeedRules as they stand. True when a
  /// host's handler ran (a change of following, a Uniform layout): what
  /// the caller holds of the panel must be looked at again.
  static bool FramePoint(TIndicator& Panel, std::int32_t Channel, TChannel& Ch, const TFeedRules& Rules, const TDPoint& P);
  /// A batch's points from K on along the frame road, run by run, while
  /// the switch is on; K is left at the first point still to feed.
  template <class TGet>
  static void FeedFrames(TIndicator& Panel, std::int32_t Channel, std::size_t& K, std::size_t Count, TGet Get);
  static void NoteFramePending(TIndicator& Panel);
  /// The owner the panel waited with goes first: it waits no more.
  static void OwnerGone(TIndicator& Panel);
  static void SettleFrame(TIndicator& Panel);
  /// A frame whose points widened the range is drawn before anything else
  /// moves the window (a gesture, a window setter): the layout those
  /// read follows the edges first.
  static void SettleWidening(TIndicator& Panel);
  /// SlideWorld and SlideScreen in Mode.
  static void Slide(TIndicator& Panel, double Distance, TDrawMode Mode);
  static void Scroll(TIndicator& Panel, std::int32_t Pixels, TDrawMode Mode);
  struct TStrip;
  static void MoveStrip(TIndicator& Panel, const TStrip& S, TCanvas& C, bool LeftToRight);

  /// Feeds Get(0) .. Get(Count - 1) to Channel as a batch. A batch's leading
  /// points whose pixels its own later slides scroll out of the graphic area
  /// before anyone sees them are fed in TDrawMode::Skip: the picture and the
  /// canvas's pen move as before but nothing is painted inside the area; the
  /// panel state sums the batch's scrolls, for a batch an exception stops.
  template <class TGet>
  static void FeedBatch(TIndicator& Panel, std::int32_t Channel, std::size_t Count, TGet Get);
  /// How many leading points of the batch Skip mode may cover: the
  /// window's moves forecast point by point, up to anything the forecast
  /// cannot see (an autoscale, an event, a huge slide).
  template <class TGet>
  static std::size_t PaintSkippedLead(const TIndicator& Panel, std::int32_t Channel, std::size_t Count, TGet Get);
  /// The graphic area's length along the feed's axis (0: a slide paints nothing).
  static std::int64_t SlideLength(const TIndicator& Panel);
  /// A skipped point's segment: where it lies inside the graphic area only
  /// the pen moves, as DrawLine would leave it; elsewhere it is drawn.
  static void SkipLine(TIndicator& Panel, const TDrawTarget& T, const TPoint& P1, const TPoint& P2);

  /// What Channel's trace draws on (inline: PanelInline.hpp): the canvas
  /// drawn on now, the graphic area's box less the channel's pen width, and
  /// Mode.
  static TDrawTarget TraceTarget(const TIndicator& Panel, std::int32_t Channel, TCanvas& On, TDrawMode Mode = {});
  /// DrawPoint onto Canvas.
  static void DrawPointOn(TIndicator& Panel, TCanvas& Canvas, const TDPoint& P, TColor Color);

  /// (Scrolling.cpp) The graphic area held apart while sliding is the panel
  /// state's (its layer, whether held, whether a TScrollDrawing draws on
  /// it). Holds Area (Vertical: a downward scroll) when the owner allows it;
  /// true when held, false when the slide is to copy within the bitmap.
  static bool HoldScroll(TIndicator& Panel, const TRect& Area, bool Vertical);
  /// Copies the area back into the bitmap when Copy, and lets it go.
  static void ReleaseScroll(TIndicator& Panel, bool Copy);
};

/// Draws on the held area for its lifetime (nothing when not held): the
/// canvas state goes over to the layer's canvas and back, and what was
/// drawn is noted as changed in the owner's bitmap. (Scrolling.cpp)
class TScrollDrawing {
public:
  explicit TScrollDrawing(TIndicator& Panel, bool Font = false);
  ~TScrollDrawing();
  /// The canvas to draw on: the held area's layer, or the bitmap's.
  TCanvas& Canvas() const { return *FCanvas; }
  TScrollDrawing(const TScrollDrawing&) = delete;
  TScrollDrawing& operator=(const TScrollDrawing&) = delete;

private:
  TIndicator& FPanel;
  bool FActive;
  bool FFont;
  TCanvas* FCanvas;
};

}  // namespace quorvadel::detail
