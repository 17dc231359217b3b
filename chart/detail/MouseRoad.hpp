// What the mouse modes do with a press, its moves and its release (the
// press's state is detail::TGesture's), and the measurement cursors' drags.
// Only the engine's sources include this.
#pragma once

#include "chart/Scope.hpp"

namespace quorvadel::detail {

struct TMouseRoad {
  /// (Mouse.cpp) Mouse mode handlers, dispatched by the entry points.
  static void PanDown(TIndicator& Panel, int X, int Y);
  static void PanMove(TIndicator& Panel, int X, int Y);
  static void PanUp(TIndicator& Panel, int X, int Y);
  static void PanClick(TIndicator& Panel);
  static void ScaleDown(TIndicator& Panel, int X, int Y);
  static void ScaleMove(TIndicator& Panel, int X, int Y);
  static void ScaleUp(TIndicator& Panel, int X, int Y);
  static void ScaleClick(TIndicator& Panel);
  static void ZoomDown(TIndicator& Panel, int X, int Y);
  static void ZoomMove(TIndicator& Panel, int X, int Y);
  static void ZoomUp(TIndicator& Panel, int X, int Y);
  /// The rubber band from the press to the move point: MoveBand shows it
  /// to To (or hides it, the move point becoming To either way) and tells
  /// the owner where its overlay changed; the overlay's band item
  /// (detail/BandItem.hpp) draws it over a copy of the picture.
  static void MoveBand(TIndicator& Panel, bool Shown, const TPoint& To);
  /// mmScaleX and mmScaleY: one stretch along Axis (detail::TAxis, 0 x,
  /// 1 y).
  static void StretchDown(TIndicator& Panel);
  static void StretchMove(TIndicator& Panel, int Axis, int X, int Y);
  static void StretchUp(TIndicator& Panel);

  /// (MeasureCursors.cpp) Sets cursor Index (x1, x2, y1, y2; their state is
  /// the cursors item's, the cursor a drag moves the gesture's).
  static void SetMeasure(TIndicator& Panel, int Index, double Value);
  /// Tells the owner that the overlay changed within Area (the panel by
  /// default).
  static void NoteOverlay(TIndicator& Panel);
  static void NoteOverlay(TIndicator& Panel, const TRect& Area);
  static void CursorsDown(TIndicator& Panel, int X, int Y);
  static void CursorsMove(TIndicator& Panel, int X, int Y);
  static void CursorsUp(TIndicator& Panel, int X, int Y);
};

}  // namespace quorvadel::detail
