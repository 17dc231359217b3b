// Lines on a drawing target (detail/DrawTarget.hpp): clipped to its box in
// integer arithmetic, so that the feed, the reduced chains and a full Draw
// leave the same pixels.
#include "chart/detail/DrawTarget.hpp"

#include <cstdint>

#include "platform/SysUtils.hpp"

namespace quorvadel::detail {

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
