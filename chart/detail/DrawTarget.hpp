// What a drawing call of a panel draws on, handed to it instead of swapped
// into the panel's fields for the length of a call: the canvas, the box its
// lines are clipped to, the pen's width that box keeps off the frame, and
// the mode. A dry run that records is the canvas's own business
// (TCanvas::StartRecord); the mode here says whether to paint at all.
#pragma once

#include <cstdint>
#include <limits>

#include "platform/Canvas.hpp"
#include "platform/Graphics.hpp"

namespace quorvadel::detail {

/// Paint: draw. Skip: a batch's lead whose pixels its own later slides
/// scroll out of the graphic area before anyone sees them: the picture and
/// the pen move as painting would leave them, and nothing is painted inside
/// the area.
enum class TDrawMode : std::uint8_t { Paint, Skip };

/// Left and top inclusive, right and bottom exclusive.
struct TClipBox {
  std::int64_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool Inside(std::int64_t X, std::int64_t Y) const { return X >= Left && X < Right && Y >= Top && Y < Bottom; }
};

struct TDrawTarget {
  /// Where the drawing goes: the owner's bitmap's canvas, or the layer of a
  /// graphic area held apart while sliding (which draws through an origin).
  TCanvas* Canvas = nullptr;
  /// The owner's bitmap's canvas: the frame column a held area leaves there
  /// is drawn on it.
  TCanvas* Bitmap = nullptr;
  /// Lines: the graphic area's box less the pen's width, so that a wide pen
  /// stays off the frame.
  TClipBox Clip;
  /// The trace's pen width in bitmap pixels, which Clip was shrunk by.
  std::int32_t PenWidth = 1;
  TDrawMode Mode = TDrawMode::Paint;
  /// On a held area's layer: the frame column right of the area, which
  /// stays in the bitmap.
  std::int64_t LayerRight = std::numeric_limits<std::int64_t>::max();

  bool OnLayer() const { return Canvas != Bitmap; }
  bool Skips() const { return Mode == TDrawMode::Skip; }
};

/// The line P1 .. P2 within Box: From (an end inside) to To (Cut: To is on
/// the box's border); false for none (both ends outside, even across it).
bool ClipLine(const TClipBox& Box, const TPoint& P1, const TPoint& P2, TPoint& From, TPoint& To, bool& Cut);

/// A line between two bitmap pixels with the target canvas's pen, clipped
/// to its box; false when nothing was drawn (so the pen did not move).
bool DrawLine(const TDrawTarget& Target, const TPoint& P1, const TPoint& P2);

}  // namespace quorvadel::detail
