// Mouse interaction of an indicator: the four entry points the owning
// control calls, the press in progress (detail/Gesture.hpp), one handler
// per mode and event, the gesture-end events and the cursor.
//
// Contents
//   1. Helpers: button tests, owner access, finite windows
//   2. Entry points: MouseDown, MouseMove, MouseUp, Click; the press
//   3. Pan mode (mmPan)
//   4. Scale mode (mmScale): continuous zoom and click zoom
//   5. Rubber band (mmScale, left button)
//   6. Single-axis scaling (mmScaleX, mmScaleY: one stretch over an axis)
//   7. Cursor, hit test and gesture-end events
#include <cmath>
#include <cstdint>

#include "chart/Scope.hpp"
#include "chart/detail/PanelState.hpp"

namespace quorvadel {

// ================================================================ helpers

namespace {

// Membership: the button's flag is set, whatever else is held.
bool HasLeft(TShiftState S) { return InShift(S, ssLeft); }
bool HasRight(TShiftState S) { return InShift(S, ssRight); }
// Equality: the button and nothing else (no key, no other button, no
// double-click flag).
bool OnlyLeft(TShiftState S) { return S == Shift(ssLeft); }
bool OnlyRight(TShiftState S) { return S == Shift(ssRight); }

// Smallest half extent a drag may leave.
constexpr double MinHalf = 1e-6;

// A pixel difference without 32-bit overflow.
std::int64_t PixelDelta(int To, int From) { return std::int64_t{To} - From; }

// Two edges a window may take: both finite and their distance too.
bool Finite(double Low, double High) {
  return std::isfinite(Low) && std::isfinite(High) && std::isfinite(High - Low);
}

using detail::AxisX;
using detail::AxisY;
using detail::TAxis;

// A pixel coordinate along A.
int Along(const TPoint& P, TAxis A) { return A == AxisX ? P.X : P.Y; }

// A range along one axis, Half either side of a centre, and whether the
// window may take it.
struct TSpan {
  double Low = 0;
  double High = 0;
  bool Usable = false;
};

TSpan About(double Centre, double Half) {
  return TSpan{Centre - Half, Centre + Half, Finite(Centre - Half, Centre + Half)};
}

// A drag of D pixels along A moves either edge of the window D of its
// pixels away from the centre (towards it for a negative D); it may not
// shrink below MinHalf.
TSpan Stretched(const detail::TView& View, TAxis A, double D) {
  const double Half = (2 * D / View.Pixels[A] + 1) * View.Extent[A] / 2;
  TSpan S = About(View.Centre(A), Half);
  S.Usable = Half >= MinHalf && S.Usable;
  return S;
}

void SetRange(TIndicator& Panel, TAxis A, const TSpan& S) {
  if (A == AxisX) Panel.SetWorldWidth(DPoint(S.Low, S.High));
  else Panel.SetWorldHeight(DPoint(S.Low, S.High));
}

// Both spans were found on the window as it was: x's layout may move a
// uniform window's y.
void SetUsableRanges(TIndicator& Panel, const TSpan (&S)[2]) {
  for (const TAxis A : {AxisX, AxisY}) {
    if (S[A].Usable) SetRange(Panel, A, S[A]);
  }
}

}  // namespace

// ============================================================ entry points

void TIndicator::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // A gesture draws on the bitmap (pan frames).
  SettleScroll();
  // A second button ends the band of the first: no up handler will.
  MoveBand(false, FGesture.MovePoint);
  FGesture.DownShift = Shift;
  FGesture.DownPoint = TPoint{X, Y};
  FGesture.MovePoint = TPoint{X, Y};
  FGesture.Dragged = false;
  // A press on a legend entry starts no gesture (Legend.cpp).
  FGesture.PressedInside = !FState->Legend.MouseDown(*this, Button, X, Y) && PtInGraphicRect(FGesture.DownPoint);
  if (FGesture.LegendPress >= 0) return;
  // Which presses take the owner's lock is the down handlers' business;
  // noting here that one did lets MouseUp release it when no up handler
  // will (a press that ends without a drag).
  const bool WasLocked = FScope != nullptr && FScope->FUpdating;
  switch (FSettings.MouseMode) {
    case mmPan: PanDown(X, Y); break;
    case mmScale: ScaleDown(X, Y); break;
    case mmScaleX:
    case mmScaleY: StretchDown(); break;
    case mmCursors: CursorsDown(X, Y); break;
    case mmNothing: break;
  }
  if (!WasLocked && FScope != nullptr && FScope->FUpdating) FGesture.PressLocked = true;
}

void TIndicator::MouseMove(TShiftState Shift, int X, int Y) {
  FGesture.MoveShift = Shift;
  if (FState->Legend.MouseMove(*this, X, Y)) return;
  if (FGesture.PressedInside) {
    FGesture.Dragged = true;
    switch (FSettings.MouseMode) {
      case mmPan: PanMove(X, Y); break;
      case mmScale: ScaleMove(X, Y); break;
      case mmScaleX: StretchMove(AxisX, X, Y); break;
      case mmScaleY: StretchMove(AxisY, X, Y); break;
      case mmCursors: CursorsMove(X, Y); break;
      case mmNothing: break;
    }
  } else {
    SetFastCursor(PtInGraphicRect(TPoint{X, Y}) ? FGesture.ModeCursor : crDefault);
  }
}

void TIndicator::MouseUp(TMouseButton /*Button*/, TShiftState Shift, int X, int Y) {
  FGesture.UpShift = Shift;
  FGesture.UpPoint = TPoint{X, Y};
  FGesture.PressedInside = false;
  if (FState->Legend.MouseUp(*this)) {
    SetFastCursor(PtInGraphicRect(TPoint{X, Y}) ? FGesture.ModeCursor : crDefault);
    return;
  }
  if (FGesture.Dragged) {
    switch (FSettings.MouseMode) {
      case mmPan: PanUp(X, Y); break;
      case mmScale: ScaleUp(X, Y); break;
      case mmScaleX:
      case mmScaleY: StretchUp(); break;
      case mmCursors: CursorsUp(X, Y); break;
      case mmNothing: break;
    }
  }
  // Nor does a band outlive its press (no drag, a mode changed meanwhile).
  MoveBand(false, FGesture.MovePoint);
  // A lock that this press took and that no handler released (a right
  // click, a click in mmScaleX/mmScaleY, a left press in mmScale released
  // off the control) would stop every later redraw: end it, drawing once.
  if (FGesture.PressLocked) {
    FGesture.PressLocked = false;
    if (FScope != nullptr && FScope->FUpdating) FScope->EndUpdate();
  }
  FGesture.DragCursor = -1;
  SetFastCursor(PtInGraphicRect(TPoint{X, Y}) ? FGesture.ModeCursor : crDefault);
}

void TIndicator::CancelGesture() {
  MoveBand(false, FGesture.MovePoint);
  FGesture.DragCursor = -1;
  FGesture.PressedInside = false;
  FGesture.LegendPress = -1;
  FGesture.Dragged = false;
  if (FGesture.PressLocked) {
    FGesture.PressLocked = false;
    if (FScope != nullptr && FScope->FUpdating) FScope->EndUpdate();
  }
}

void TIndicator::Click() {
  if (FGesture.Dragged) return;
  if (FState->Legend.Click(*this)) return;
  switch (FSettings.MouseMode) {
    case mmPan: PanClick(); break;
    case mmScale: ScaleClick(); break;
    // A stretch's click does nothing.
    case mmScaleX:
    case mmScaleY:
    case mmCursors:
    case mmNothing: break;
  }
}

TShiftState TIndicator::DownShift() const { return FGesture.DownShift; }
const TPoint& TIndicator::MovePoint() const { return FGesture.MovePoint; }
bool TIndicator::PressedInside() const { return FGesture.PressedInside; }

// ================================================================ pan mode

void TIndicator::PanDown(int X, int Y) {
  if (HasLeft(FGesture.DownShift)) {
    SetFastCursor(crHandHold);
  } else if (HasRight(FGesture.DownShift)) {
    SetFastCursor(crScale);
    ScaleDown(X, Y);
  }
}

// The world point under the pointer stays under it. No event during the drag.
void TIndicator::PanMove(int X, int Y) {
  if (HasLeft(FGesture.DownShift)) {
    const TDPoint A = ScreenToWorld(FGesture.MovePoint);
    FGesture.MovePoint = TPoint{X, Y};
    const TDPoint B = ScreenToWorld(FGesture.MovePoint);
    const double OriginX = A[0] - B[0] + FView.Origin[0];
    const double OriginY = A[1] - B[1] + FView.Origin[1];
    if (Finite(OriginX, OriginX + FView.Extent[0]) && Finite(OriginY - FView.Extent[1], OriginY)) {
      FView.Origin[0] = OriginX;
      FView.Origin[1] = OriginY;
    }
    UpdateProps();
    if (FScope != nullptr) FScope->Draw();
  } else if (HasRight(FGesture.DownShift)) {
    ScaleMove(X, Y);
  }
}

void TIndicator::PanUp(int X, int Y) {
  if (HasLeft(FGesture.DownShift)) {
    RaiseGestureAfterPan();
  } else if (HasRight(FGesture.DownShift)) {
    SetFastCursor(crHand);
    ScaleUp(X, Y);
  }
}

// Recentres the window, its size kept, on the pressed point.
void TIndicator::PanClick() {
  if (!HasLeft(FGesture.DownShift)) return;
  const TDPoint C = ScreenToWorld(FGesture.DownPoint);
  if (FScope != nullptr) FScope->BeginUpdate();
  const TSpan S[2] = {About(C[0], FView.Extent[0] / 2), About(C[1], FView.Extent[1] / 2)};
  SetUsableRanges(*this, S);
  RaiseGestureAfterPan();
  if (FScope != nullptr) FScope->EndUpdate();
}

// ============================================================== scale mode

void TIndicator::ScaleDown(int X, int Y) {
  if (OnlyLeft(FGesture.DownShift)) {
    ZoomDown(X, Y);
  } else if (OnlyRight(FGesture.DownShift)) {
    if (FScope != nullptr) FScope->BeginUpdate();
  }
}

// Right drag: each move scales about the window's centre, relative to the
// previous move's point; down zooms out, up zooms in.
void TIndicator::ScaleMove(int X, int Y) {
  if (OnlyLeft(FGesture.DownShift)) {
    SetFastCursor(crZoom);
    ZoomMove(X, Y);
  } else if (OnlyRight(FGesture.DownShift)) {
    // An empty graphic area has no aspect and no pixel size: nothing to scale.
    if (FView.Pixels[0] > 0 && FView.Pixels[1] > 0) {
      const double Dy = static_cast<double>(PixelDelta(Y, FGesture.MovePoint.Y));
      // x stretches by y's pixels times the area's width over its height,
      // rounded half to even (the default rounding mode); the product is
      // exact in a double for any pixel distance.
      const double Dx = std::nearbyint(Dy * FView.Pixels[0] / FView.Pixels[1]);
      const TSpan S[2] = {Stretched(FView, AxisX, Dx), Stretched(FView, AxisY, Dy)};
      if (S[0].Usable && S[1].Usable) {
        SetUsableRanges(*this, S);
        if (FScope != nullptr) FScope->Draw();
      }
    }
    FGesture.MovePoint = TPoint{X, Y};
  }
}

void TIndicator::ScaleUp(int X, int Y) {
  if (OnlyLeft(FGesture.DownShift)) {
    SetFastCursor(crScale);
    ZoomUp(X, Y);
  } else if (OnlyRight(FGesture.DownShift)) {
    if (FScope != nullptr) FScope->EndUpdate();
    RaiseGestureAfterScale();
  }
}

// Left: zoom in by 1.5; right: zoom out by 3; both about the window's
// centre, not the clicked point.
void TIndicator::ScaleClick() {
  const bool In = HasLeft(FGesture.DownShift);
  if (!In && !HasRight(FGesture.DownShift)) return;
  TSpan S[2];
  for (const TAxis A : {AxisX, AxisY}) S[A] = About(FView.Centre(A), In ? FView.Extent[A] / 3 : FView.Extent[A] * 1.5);
  if (FScope != nullptr) FScope->FUpdating = true;
  SetUsableRanges(*this, S);
  if (FScope != nullptr) {
    FScope->FUpdating = false;
    FScope->Draw();
  }
  RaiseGestureAfterScale();
}

// ============================================================= rubber band

// Drawn over a copy of the picture (DrawOverlay), never into the bitmap:
// the feed may scroll the picture under it at any time, and a band drawn
// there would move with the data and be erased where it no longer is.
void TIndicator::ZoomDown(int /*X*/, int /*Y*/) {
  if (FScope != nullptr) FScope->FUpdating = true;
  MoveBand(true, FGesture.MovePoint);
}

void TIndicator::ZoomMove(int X, int Y) { MoveBand(true, TPoint{X, Y}); }

// The zone comes from the last move point; the release pixel is not used.
void TIndicator::ZoomUp(int /*X*/, int /*Y*/) {
  MoveBand(false, FGesture.MovePoint);
  if (FGesture.DownPoint.X == FGesture.MovePoint.X || FGesture.DownPoint.Y == FGesture.MovePoint.Y) {
    if (FScope != nullptr) FScope->FUpdating = false;
    return;
  }
  const TDPoint A = ScreenToWorld(FGesture.DownPoint);
  const TDPoint B = ScreenToWorld(FGesture.MovePoint);
  SetWorldZone(A, B);
  if (FScope != nullptr) {
    FScope->Draw();
    FScope->FUpdating = false;
  }
  RaiseGestureAfterScale();
}

void TIndicator::MoveBand(bool Shown, const TPoint& To) {
  const TRect Changed = FGesture.MoveBand(Shown, To);
  if (!Changed.Empty()) NoteOverlay(Changed);
}

// As the band always looked: a dotted outline of inverted pixels, one
// bitmap pixel wide at any pixel ratio.
// ===================================================== single-axis scaling

void TIndicator::StretchDown() {
  if (FScope != nullptr) FScope->FUpdating = true;
}

// Right (down) widens the range along A about its centre, left (up)
// narrows it; the other axis keeps its range, so the window is no longer
// uniform.
void TIndicator::StretchMove(TAxis A, int X, int Y) {
  FView.Uniform = false;
  const TPoint To{X, Y};
  if (FView.Pixels[A] > 0) {
    const TSpan S = Stretched(FView, A, static_cast<double>(PixelDelta(Along(To, A), Along(FGesture.MovePoint, A))));
    if (S.Usable) {
      SetRange(*this, A, S);
      if (FScope != nullptr) FScope->Draw();
    }
  }
  FGesture.MovePoint = To;
}

void TIndicator::StretchUp() {
  if (FScope != nullptr) FScope->FUpdating = false;
  RaiseGestureAfterScale();
}

// ============================================ cursor, hit test, events

// The owner shows the cursor at once and keeps it over the control.
void TIndicator::SetFastCursor(TCursor Cursor) {
  if (FScope != nullptr) FScope->SetCursor(Cursor);
}

bool TIndicator::PtInGraphicRect(const TPoint& P) const {
  return FView.Graphic.Left <= P.X && P.X < FView.Graphic.Right && FView.Graphic.Top <= P.Y && P.Y < FView.Graphic.Bottom;
}

// Unlike the raises inside SetWorldWidth and SetWorldHeight, these do not
// look at the owner's update lock.
// A gesture may have taken the leading point out of view or back: the
// follow state is told as the gesture ends, after its own events.
void TIndicator::RaiseGestureAfterPan() {
  if (OnAfterPan) OnAfterPan(this);
  if (FScope != nullptr) {
    FScope->NotePanelEvent(*this, peAfterPan);
    if (TNotifyEvent* ScopeEvent = FScope->ScopeOnAfterPan(); ScopeEvent != nullptr && *ScopeEvent) {
      (*ScopeEvent)(this);
    }
    if (FScope != nullptr) FScope->NoteScopeEvent(*this, peAfterPan);
  }
  CheckFollowing();
}

void TIndicator::RaiseGestureAfterScale() {
  if (OnAfterScale) OnAfterScale(this);
  if (FScope != nullptr) {
    FScope->NotePanelEvent(*this, peAfterScale);
    if (TNotifyEvent* ScopeEvent = FScope->ScopeOnAfterScale(); ScopeEvent != nullptr && *ScopeEvent) {
      (*ScopeEvent)(this);
    }
    if (FScope != nullptr) FScope->NoteScopeEvent(*this, peAfterScale);
  }
  CheckFollowing();
}

}  // namespace quorvadel
