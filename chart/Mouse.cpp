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

using detail::TMouseRoad;
using detail::TPanelEvents;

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
  // A gesture draws on the bitmap (pan frames), and moves the window from
  // where the fed points left it.
  SettleScroll();
  detail::TFeedRoad::SettleWidening(*this);
  // A second button ends the band of the first: no up handler will.
  TMouseRoad::MoveBand(*this, false, FGesture.MovePoint);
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
  const bool WasLocked = FState->Owner != nullptr && FState->Owner->FUpdating;
  switch (FSettings.MouseMode) {
    case mmPan: TMouseRoad::PanDown(*this, X, Y); break;
    case mmScale: TMouseRoad::ScaleDown(*this, X, Y); break;
    case mmScaleX:
    case mmScaleY: TMouseRoad::StretchDown(*this); break;
    case mmCursors: TMouseRoad::CursorsDown(*this, X, Y); break;
    case mmNothing: break;
  }
  if (!WasLocked && FState->Owner != nullptr && FState->Owner->FUpdating) FGesture.PressLocked = true;
}

void TIndicator::MouseMove(TShiftState Shift, int X, int Y) {
  FGesture.MoveShift = Shift;
  if (FState->Legend.MouseMove(*this, X, Y)) return;
  if (FGesture.PressedInside) {
    FGesture.Dragged = true;
    switch (FSettings.MouseMode) {
      case mmPan: TMouseRoad::PanMove(*this, X, Y); break;
      case mmScale: TMouseRoad::ScaleMove(*this, X, Y); break;
      case mmScaleX: TMouseRoad::StretchMove(*this, AxisX, X, Y); break;
      case mmScaleY: TMouseRoad::StretchMove(*this, AxisY, X, Y); break;
      case mmCursors: TMouseRoad::CursorsMove(*this, X, Y); break;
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
      case mmPan: TMouseRoad::PanUp(*this, X, Y); break;
      case mmScale: TMouseRoad::ScaleUp(*this, X, Y); break;
      case mmScaleX:
      case mmScaleY: TMouseRoad::StretchUp(*this); break;
      case mmCursors: TMouseRoad::CursorsUp(*this, X, Y); break;
      case mmNothing: break;
    }
  }
  // Nor does a band outlive its press (no drag, a mode changed meanwhile).
  TMouseRoad::MoveBand(*this, false, FGesture.MovePoint);
  // A lock that this press took and that no handler released (a right
  // click, a click in mmScaleX/mmScaleY, a left press in mmScale released
  // off the control) would stop every later redraw: end it, drawing once.
  if (FGesture.PressLocked) {
    FGesture.PressLocked = false;
    if (FState->Owner != nullptr && FState->Owner->FUpdating) FState->Owner->EndUpdate();
  }
  FGesture.DragCursor = -1;
  SetFastCursor(PtInGraphicRect(TPoint{X, Y}) ? FGesture.ModeCursor : crDefault);
}

void TIndicator::CancelGesture() {
  TMouseRoad::MoveBand(*this, false, FGesture.MovePoint);
  FGesture.DragCursor = -1;
  FGesture.PressedInside = false;
  FGesture.LegendPress = -1;
  FGesture.Dragged = false;
  if (FGesture.PressLocked) {
    FGesture.PressLocked = false;
    if (FState->Owner != nullptr && FState->Owner->FUpdating) FState->Owner->EndUpdate();
  }
}

void TIndicator::Click() {
  if (FGesture.Dragged) return;
  if (FState->Legend.Click(*this)) return;
  switch (FSettings.MouseMode) {
    case mmPan: TMouseRoad::PanClick(*this); break;
    case mmScale: TMouseRoad::ScaleClick(*this); break;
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

void detail::TMouseRoad::PanDown(TIndicator& Panel, int X, int Y) {
  if (HasLeft(Panel.FGesture.DownShift)) {
    Panel.SetFastCursor(crHandHold);
  } else if (HasRight(Panel.FGesture.DownShift)) {
    Panel.SetFastCursor(crScale);
    ScaleDown(Panel, X, Y);
  }
}

// The world point under the pointer stays under it. No event during the drag.
void detail::TMouseRoad::PanMove(TIndicator& Panel, int X, int Y) {
  if (HasLeft(Panel.FGesture.DownShift)) {
    const TDPoint A = Panel.ScreenToWorld(Panel.FGesture.MovePoint);
    Panel.FGesture.MovePoint = TPoint{X, Y};
    const TDPoint B = Panel.ScreenToWorld(Panel.FGesture.MovePoint);
    const double OriginX = A[0] - B[0] + Panel.FView.Origin[0];
    const double OriginY = A[1] - B[1] + Panel.FView.Origin[1];
    if (Finite(OriginX, OriginX + Panel.FView.Extent[0]) && Finite(OriginY - Panel.FView.Extent[1], OriginY)) {
      Panel.FView.Origin[0] = OriginX;
      Panel.FView.Origin[1] = OriginY;
    }
    Panel.UpdateProps();
    if (Panel.FState->Owner != nullptr) Panel.FState->Owner->Draw();
  } else if (HasRight(Panel.FGesture.DownShift)) {
    ScaleMove(Panel, X, Y);
  }
}

void detail::TMouseRoad::PanUp(TIndicator& Panel, int X, int Y) {
  if (HasLeft(Panel.FGesture.DownShift)) {
    TPanelEvents::RaiseGestureAfterPan(Panel);
  } else if (HasRight(Panel.FGesture.DownShift)) {
    Panel.SetFastCursor(crHand);
    ScaleUp(Panel, X, Y);
  }
}

// Recentres the window, its size kept, on the pressed point.
void detail::TMouseRoad::PanClick(TIndicator& Panel) {
  if (!HasLeft(Panel.FGesture.DownShift)) return;
  const TDPoint C = Panel.ScreenToWorld(Panel.FGesture.DownPoint);
  if (Panel.FState->Owner != nullptr) Panel.FState->Owner->BeginUpdate();
  const TSpan S[2] = {About(C[0], Panel.FView.Extent[0] / 2), About(C[1], Panel.FView.Extent[1] / 2)};
  SetUsableRanges(Panel, S);
  TPanelEvents::RaiseGestureAfterPan(Panel);
  if (Panel.FState->Owner != nullptr) Panel.FState->Owner->EndUpdate();
}

// ============================================================== scale mode

void detail::TMouseRoad::ScaleDown(TIndicator& Panel, int X, int Y) {
  if (OnlyLeft(Panel.FGesture.DownShift)) {
    ZoomDown(Panel, X, Y);
  } else if (OnlyRight(Panel.FGesture.DownShift)) {
    if (Panel.FState->Owner != nullptr) Panel.FState->Owner->BeginUpdate();
  }
}

// Right drag: each move scales about the window's centre, relative to the
// previous move's point; down zooms out, up zooms in.
void detail::TMouseRoad::ScaleMove(TIndicator& Panel, int X, int Y) {
  if (OnlyLeft(Panel.FGesture.DownShift)) {
    Panel.SetFastCursor(crZoom);
    ZoomMove(Panel, X, Y);
  } else if (OnlyRight(Panel.FGesture.DownShift)) {
    // An empty graphic area has no aspect and no pixel size: nothing to scale.
    if (Panel.FView.Pixels[0] > 0 && Panel.FView.Pixels[1] > 0) {
      const double Dy = static_cast<double>(PixelDelta(Y, Panel.FGesture.MovePoint.Y));
      // x stretches by y's pixels times the area's width over its height,
      // rounded half to even (the default rounding mode); the product is
      // exact in a double for any pixel distance.
      const double Dx = std::nearbyint(Dy * Panel.FView.Pixels[0] / Panel.FView.Pixels[1]);
      const TSpan S[2] = {Stretched(Panel.FView, AxisX, Dx), Stretched(Panel.FView, AxisY, Dy)};
      if (S[0].Usable && S[1].Usable) {
        SetUsableRanges(Panel, S);
        if (Panel.FState->Owner != nullptr) Panel.FState->Owner->Draw();
      }
    }
    Panel.FGesture.MovePoint = TPoint{X, Y};
  }
}

void detail::TMouseRoad::ScaleUp(TIndicator& Panel, int X, int Y) {
  if (OnlyLeft(Panel.FGesture.DownShift)) {
    Panel.SetFastCursor(crScale);
    ZoomUp(Panel, X, Y);
  } else if (OnlyRight(Panel.FGesture.DownShift)) {
    if (Panel.FState->Owner != nullptr) Panel.FState->Owner->EndUpdate();
    TPanelEvents::RaiseGestureAfterScale(Panel);
  }
}

// Left: zoom in by 1.5; right: zoom out by 3; both about the window's
// centre, not the clicked point.
void detail::TMouseRoad::ScaleClick(TIndicator& Panel) {
  const bool In = HasLeft(Panel.FGesture.DownShift);
  if (!In && !HasRight(Panel.FGesture.DownShift)) return;
  TSpan S[2];
  for (const TAxis A : {AxisX, AxisY}) S[A] = About(Panel.FView.Centre(A), In ? Panel.FView.Extent[A] / 3 : Panel.FView.Extent[A] * 1.5);
  if (Panel.FState->Owner != nullptr) Panel.FState->Owner->FUpdating = true;
  SetUsableRanges(Panel, S);
  if (Panel.FState->Owner != nullptr) {
    Panel.FState->Owner->FUpdating = false;
    Panel.FState->Owner->Draw();
  }
  TPanelEvents::RaiseGestureAfterScale(Panel);
}

// ============================================================= rubber band

// Drawn over a copy of the picture (DrawOverlay), never into the bitmap:
// the feed may scroll the picture under it at any time, and a band drawn
// there would move with the data and be erased where it no longer is.
void detail::TMouseRoad::ZoomDown(TIndicator& Panel, int /*X*/, int /*Y*/) {
  if (Panel.FState->Owner != nullptr) Panel.FState->Owner->FUpdating = true;
  MoveBand(Panel, true, Panel.FGesture.MovePoint);
}

void detail::TMouseRoad::ZoomMove(TIndicator& Panel, int X, int Y) { MoveBand(Panel, true, TPoint{X, Y}); }

// The zone comes from the last move point; the release pixel is not used.
void detail::TMouseRoad::ZoomUp(TIndicator& Panel, int /*X*/, int /*Y*/) {
  MoveBand(Panel, false, Panel.FGesture.MovePoint);
  if (Panel.FGesture.DownPoint.X == Panel.FGesture.MovePoint.X || Panel.FGesture.DownPoint.Y == Panel.FGesture.MovePoint.Y) {
    if (Panel.FState->Owner != nullptr) Panel.FState->Owner->FUpdating = false;
    return;
  }
  const TDPoint A = Panel.ScreenToWorld(Panel.FGesture.DownPoint);
  const TDPoint B = Panel.ScreenToWorld(Panel.FGesture.MovePoint);
  Panel.SetWorldZone(A, B);
  if (Panel.FState->Owner != nullptr) {
    Panel.FState->Owner->Draw();
    Panel.FState->Owner->FUpdating = false;
  }
  TPanelEvents::RaiseGestureAfterScale(Panel);
}

void detail::TMouseRoad::MoveBand(TIndicator& Panel, bool Shown, const TPoint& To) {
  const TRect Changed = Panel.FGesture.MoveBand(Shown, To);
  if (!Changed.Empty()) TMouseRoad::NoteOverlay(Panel, Changed);
}

// As the band always looked: a dotted outline of inverted pixels, one
// bitmap pixel wide at any pixel ratio.
// ===================================================== single-axis scaling

void detail::TMouseRoad::StretchDown(TIndicator& Panel) {
  if (Panel.FState->Owner != nullptr) Panel.FState->Owner->FUpdating = true;
}

// Right (down) widens the range along A about its centre, left (up)
// narrows it; the other axis keeps its range, so the window is no longer
// uniform.
void detail::TMouseRoad::StretchMove(TIndicator& Panel, TAxis A, int X, int Y) {
  Panel.FView.Uniform = false;
  const TPoint To{X, Y};
  if (Panel.FView.Pixels[A] > 0) {
    const TSpan S = Stretched(Panel.FView, A, static_cast<double>(PixelDelta(Along(To, A), Along(Panel.FGesture.MovePoint, A))));
    if (S.Usable) {
      SetRange(Panel, A, S);
      if (Panel.FState->Owner != nullptr) Panel.FState->Owner->Draw();
    }
  }
  Panel.FGesture.MovePoint = To;
}

void detail::TMouseRoad::StretchUp(TIndicator& Panel) {
  if (Panel.FState->Owner != nullptr) Panel.FState->Owner->FUpdating = false;
  TPanelEvents::RaiseGestureAfterScale(Panel);
}

// ============================================ cursor, hit test, events

// The owner shows the cursor at once and keeps it over the control.
void TIndicator::SetFastCursor(TCursor Cursor) {
  if (FState->Owner != nullptr) FState->Owner->SetCursor(Cursor);
}

bool TIndicator::PtInGraphicRect(const TPoint& P) const {
  return FView.Graphic.Left <= P.X && P.X < FView.Graphic.Right && FView.Graphic.Top <= P.Y && P.Y < FView.Graphic.Bottom;
}

// Unlike the raises inside SetWorldWidth and SetWorldHeight, these do not
// look at the owner's update lock.
// A gesture may have taken the leading point out of view or back: the
// follow state is told as the gesture ends, after its own events.
void detail::TPanelEvents::RaiseGestureAfterPan(TIndicator& Panel) {
  if (Panel.OnAfterPan) Panel.OnAfterPan(&Panel);
  if (Panel.FState->Owner != nullptr) {
    Panel.FState->Owner->NotePanelEvent(Panel, peAfterPan);
    if (TNotifyEvent* ScopeEvent = Panel.FState->Owner->ScopeOnAfterPan(); ScopeEvent != nullptr && *ScopeEvent) {
      (*ScopeEvent)(&Panel);
    }
    if (Panel.FState->Owner != nullptr) Panel.FState->Owner->NoteScopeEvent(Panel, peAfterPan);
  }
  CheckFollowing(Panel);
}

void detail::TPanelEvents::RaiseGestureAfterScale(TIndicator& Panel) {
  if (Panel.OnAfterScale) Panel.OnAfterScale(&Panel);
  if (Panel.FState->Owner != nullptr) {
    Panel.FState->Owner->NotePanelEvent(Panel, peAfterScale);
    if (TNotifyEvent* ScopeEvent = Panel.FState->Owner->ScopeOnAfterScale(); ScopeEvent != nullptr && *ScopeEvent) {
      (*ScopeEvent)(&Panel);
    }
    if (Panel.FState->Owner != nullptr) Panel.FState->Owner->NoteScopeEvent(Panel, peAfterScale);
  }
  CheckFollowing(Panel);
}

}  // namespace quorvadel
