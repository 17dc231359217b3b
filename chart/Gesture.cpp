// The press in progress (detail/Gesture.hpp): the rubber band's moves.
#include "chart/detail/Gesture.hpp"

#include <algorithm>

namespace quorvadel::detail {

namespace {

// The pixels a rubber band from A to B covers: Rectangle's outline of a
// one-pixel pen, empty when the band has no width or no height.
TRect BandArea(const TPoint& A, const TPoint& B) {
  return Rect(std::min(A.X, B.X), std::min(A.Y, B.Y), std::max(A.X, B.X), std::max(A.Y, B.Y));
}

TRect Bounding(const TRect& A, const TRect& B) {
  if (A.Empty()) return B;
  if (B.Empty()) return A;
  return Rect(std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
              std::max(A.Bottom, B.Bottom));
}

}  // namespace

TRect TGesture::MoveBand(bool Shown, const TPoint& To) {
  TRect Changed = Band ? BandArea(DownPoint, MovePoint) : TRect{};
  MovePoint = To;
  Band = Shown;
  if (Shown) Changed = Bounding(Changed, BandArea(DownPoint, MovePoint));
  return Changed;
}

}  // namespace quorvadel::detail
