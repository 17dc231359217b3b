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
#include "platform/SysUtils.hpp"

namespace quorvadel::detail {

/// Paint: draw. Skip: a batch's lead whose pixels its own later slides
/// scroll out of the graphic area before anyone sees them: the picture and
/// the pen move as painting would leave them, and nothing is painted inside
/// the area.
/// Paint: drawn as it comes. Skip: a batch's lead its own slides scroll out
/// again (the pen moves, nothing inside the area is painted). Frame: stored
/// and moving the window only, drawn from the store at the next frame
/// (TIndicator::FrameDrawing).
enum class TDrawMode : std::uint8_t { Paint, Skip, Frame };

/// Left and top inclusive, right and bottom exclusive.
struct TClipBox {
  std::int64_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool Inside(std::int64_t X, std::int64_t Y) const { return X >= Left && X < Right && Y >= Top && Y < Bottom; }
};

__extension__ typedef __int128 TWide;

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
/// Inline: it runs for every fed segment.
inline bool ClipLine(const TClipBox& C, const TPoint& P1, const TPoint& P2, TPoint& A, TPoint& To, bool& Cut) {
  TPoint B;
  if (C.Inside(P1.X, P1.Y)) {
    A = P1;
    B = P2;
  } else if (C.Inside(P2.X, P2.Y)) {
    A = P2;
    B = P1;
  } else {
    return false;  // both ends outside: not drawn, even across the box
  }
  Cut = !C.Inside(B.X, B.Y);
  if (!Cut) {
    To = B;
    return true;
  }
  // Cut B back to the border: integer arithmetic, each product before its
  // quotient, quotients truncated toward zero. 128 bits cannot overflow
  // here and give the 32-bit results wherever those did not overflow.
  const TWide Dy = TWide{A.Y} - B.Y;
  const TWide Dx = TWide{B.X} - A.X;
  TWide Y = B.Y == A.Y ? TWide{A.Y} : (B.Y < A.Y ? TWide{C.Top} : TWide{C.Bottom});
  const TWide Ox = Dy != 0 ? (A.Y - Y) * Dx / Dy : Dx;
  TWide X = A.X + Ox;
  if (X > C.Right || X < C.Left) {
    X = X > C.Right ? C.Right : C.Left;
    // Ox is not 0: Ox = 0 would leave X at A.X, which is inside.
    const TWide Oy = (X - A.X) * (A.Y - Y) / Ox;
    Y = A.Y - Oy;
  }
  // X lies on [C.Left, C.Right] and Y between A.Y and the target row.
  To = Point(SaturateInt32(static_cast<std::int64_t>(X)), SaturateInt32(static_cast<std::int64_t>(Y)));
  return true;
}

/// A line between two bitmap pixels with the target canvas's pen, clipped
/// to its box; false when nothing was drawn (so the pen did not move).
bool DrawLine(const TDrawTarget& Target, const TPoint& P1, const TPoint& P2);

}  // namespace quorvadel::detail
