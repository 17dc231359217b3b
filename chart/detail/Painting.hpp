// The panel's drawing besides the traces' road: the static layers, the
// texts' ink in the margins, fonts and points at the pixel ratio, the
// stored polylines and the grid. Only the engine's sources include this.
#pragma once

#include <cstdint>

#include "chart/Scope.hpp"
#include "chart/detail/DrawTarget.hpp"

namespace quorvadel::detail {

struct TPainting {
  /// (Render.cpp) Texts blended outside the frame (the caption, labels in
  /// the margins), which Draw does not repaint: where the last Draw put
  /// them, clipped to the panel. Draw first restores those pixels to the
  /// owner's fill colour, so each Draw blends its texts over what a fresh
  /// owner Draw would show.
  static void RestoreMarginInk(TIndicator& Panel);
  static void NoteTextInk(TIndicator& Panel, const TRect& Ink);
  /// Whether the owner's fill of the whole bitmap left Frame in this panel's
  /// background colour, untouched by the panels drawn since.
  static bool FillUntouched(const TIndicator& Panel, const TRect& Frame);
  /// Draw's layers that do not show the data: frame, caption, grid and
  /// marks; returns the frame's rectangle.
  static TRect DrawStaticLayers(TIndicator& Panel);
  /// DrawPline on T (which holds the pen width lines keep off the frame by).
  static void DrawPlineOn(TIndicator& Panel, const TDrawTarget& T, TPline* Pline, TColor Color, std::int32_t Width,
                          TDrawType DrawType);

  /// (PixelRatio.cpp) The published margins are kept in logical pixels, the
  /// view's in bitmap pixels (Px), which is what the layout and drawing
  /// read; ApplyPixelRatio derives them after a change (the caller lays out
  /// again). Pen widths are turned into bitmap pixels where a drawing target
  /// is made (TFeedRoad::TraceTarget).
  static void ApplyPixelRatio(TIndicator& Panel);
  /// Puts Font on Canvas with its height in bitmap pixels.
  static void AssignScaledFont(const TIndicator& Panel, TCanvas& Canvas, const TFont& Font);
  /// A point of the data at S: one pixel at ratio 1, else a square of
  /// Px(1) pixels centred as a pen of that width is, within the graphic
  /// area's test of DrawPoint.
  static void SetPointPixels(TIndicator& Panel, TCanvas& Canvas, const TPoint& S, TColor Color);

  /// (Grid.cpp) DrawGrid onto C; Mode Skip moves the full grid's pen
  /// without painting.
  static void DrawGridOn(TIndicator& Panel, TCanvas& C, const TRect& Rect, bool FullWidth, bool FullHeight, TDrawMode Mode);
  struct TGridPass;
};

/// The panel's events raised from inside the engine.
struct TPanelEvents {
  /// (WorldWindow.cpp) Raises the indicator's OnAfterScale, then the
  /// single-panel owner's (only while the owner is not locked).
  static void RaiseAfterScale(TIndicator& Panel);
  /// (Mouse.cpp) Gesture-end events: the indicator's, then the single-panel
  /// owner's, whatever the update lock.
  static void RaiseGestureAfterPan(TIndicator& Panel);
  static void RaiseGestureAfterScale(TIndicator& Panel);
  /// Raises OnFollowChanged if FollowsLiveEdge() changed since the last
  /// check (inline: asked per point), through FollowingChanged (Feed.cpp).
  static void CheckFollowing(TIndicator& Panel);
  static void FollowingChanged(TIndicator& Panel, bool Now);
  /// (TriggeredDisplay.cpp) The trigger's events wired to the panel's.
  static void WireTrigger(TIndicator& Panel);
  static void RaisePanelEvent(TIndicator& Panel, const TNotifyEvent& Hook, TPanelEvent Event);
};

}  // namespace quorvadel::detail
