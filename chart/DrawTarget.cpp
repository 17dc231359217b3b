// Lines on a drawing target (detail/DrawTarget.hpp): clipped to its box in
// integer arithmetic, so that the feed, the reduced chains and a full Draw
// leave the same pixels.
#include "chart/detail/DrawTarget.hpp"

#include <cstdint>

#include "platform/SysUtils.hpp"

namespace quorvadel::detail {

namespace {

__extension__ typedef __int128 TWide;

}  // namespace

bool ClipLine(const TClipBox& C, const TPoint& P1, const TPoint& P2, TPoint& A, TPoint& To, bool& Cut) {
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

bool DrawLine(const TDrawTarget& T, const TPoint& P1, const TPoint& P2) {
  TPoint A;
  TPoint End;
  bool Cut = false;
  if (!ClipLine(T.Clip, P1, P2, A, End, Cut)) return false;
  TCanvas& Canvas = *T.Canvas;
  Canvas.MoveTo(A.X, A.Y);
  Canvas.LineTo(End.X, End.Y);
  // A thin line cut at the right border may end on the frame column, which
  // a held graphic area leaves in the bitmap: it gets the line too.
  if (Cut && T.OnLayer() && End.X >= T.LayerRight) {
    TCanvas& Main = *T.Bitmap;
    Main.Pen() = Canvas.Pen();
    Main.Brush() = Canvas.Brush();
    Main.MoveTo(A.X, A.Y);
    Main.LineTo(End.X, End.Y);
  }
  return true;
}

}  // namespace quorvadel::detail
