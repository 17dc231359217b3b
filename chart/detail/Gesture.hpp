// The press in progress of a panel's mouse modes (Mouse.cpp; the band's
// moves in Gesture.cpp), and what the modes keep between its events: the
// buttons and keys, where it started, moved and ended, whether it is held
// inside the graphic area and dragged, the update lock it took, the rubber
// band, the measurement cursor or legend entry it drags, and the cursor the
// mode shows.
#pragma once

#include <cstdint>

#include "platform/Graphics.hpp"
#include "platform/Input.hpp"

namespace quorvadel::detail {

struct TGesture {
  /// The buttons and keys of the last press, move and release.
  TShiftState DownShift = 0;
  TShiftState MoveShift = 0;
  TShiftState UpShift = 0;
  /// The press began inside the graphic area (and not on the legend) and is
  /// still held.
  bool PressedInside = false;
  /// A move came since the press: the click of that press does nothing.
  bool Dragged = false;
  TPoint DownPoint;
  /// Where the last move a mode took reached (a stretch measures from it).
  TPoint MovePoint;
  TPoint UpPoint;
  /// The mode's cursor over the graphic area.
  TCursor ModeCursor = crDefault;
  /// The press's down handler took the owner's (clear) update lock. MouseUp
  /// ends the lock, with one redraw, if no handler released it (a press
  /// without a drag runs no up handler); a host's own lock is kept.
  bool PressLocked = false;
  /// The rubber band from DownPoint to MovePoint shows.
  bool Band = false;
  /// The measurement cursor a drag moves (-1: none).
  int DragCursor = -1;
  /// The legend entry a press started on and the one under the pointer
  /// since (-1: none).
  std::int32_t LegendPress = -1;
  std::int32_t LegendOver = -1;

  /// Shows the band to To, or hides it; MovePoint becomes To either way.
  /// Returns the pixels the owner shows again: where the band was and where
  /// it is now (empty when neither shows).
  TRect MoveBand(bool Shown, const TPoint& To);
};

}  // namespace quorvadel::detail
