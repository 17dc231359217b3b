// Measurement cursors of a panel: two vertical and two horizontal lines at
// world positions, their read-out, the overlay that draws them (and the
// zoom rubber band) over a copy of the picture (never into the bitmap, so
// scrolling cannot smear them), and their dragging in mmCursors.
//
// Contents
//   1. Settings and positions
//   2. Read-out
//   3. Overlay: DrawOverlay, ComposePicture, TOffscreenScope::Picture
//   4. Hit test and dragging
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "chart/Scope.hpp"
#include "chart/detail/PanelState.hpp"
#include "chart/detail/StoreIndex.hpp"

namespace quorvadel {

using detail::TMouseRoad;
using detail::TPanelEvents;
using detail::TStores;

// ============================================== settings and positions

// The cursors' state is their overlay item's (detail/CursorsItem.hpp).
bool TIndicator::MeasureCursors() const { return FState->Cursors.On; }
bool TIndicator::MeasureBox() const { return FState->Cursors.Box; }
TColor TIndicator::MeasureColor() const { return FState->Cursors.Color; }
double TIndicator::MeasureX1() const { return FState->Cursors.At[0]; }
double TIndicator::MeasureX2() const { return FState->Cursors.At[1]; }
double TIndicator::MeasureY1() const { return FState->Cursors.At[2]; }
double TIndicator::MeasureY2() const { return FState->Cursors.At[3]; }

void TIndicator::FSetMeasureCursors(bool Value) {
  if (Value == FState->Cursors.On) return;
  FState->Cursors.On = Value;
  if (Value) {
    // Cursors on top of each other are of no use: spread them over the view.
    if (FState->Cursors.At[0] == FState->Cursors.At[1]) {
      FState->Cursors.At[0] = ShownLeft() + (ShownRight() - ShownLeft()) / 4;
      FState->Cursors.At[1] = ShownLeft() + 3 * (ShownRight() - ShownLeft()) / 4;
    }
    if (FState->Cursors.At[2] == FState->Cursors.At[3]) {
      FState->Cursors.At[2] = ShownBottom() + (ShownTop() - ShownBottom()) / 4;
      FState->Cursors.At[3] = ShownBottom() + 3 * (ShownTop() - ShownBottom()) / 4;
    }
  }
  TMouseRoad::NoteOverlay(*this);
}

void TIndicator::FSetMeasureBox(bool Value) {
  if (Value == FState->Cursors.Box) return;
  FState->Cursors.Box = Value;
  TMouseRoad::NoteOverlay(*this);
}

void TIndicator::FSetMeasureColor(TColor Value) {
  if (Value == FState->Cursors.Color) return;
  FState->Cursors.Color = Value;
  TMouseRoad::NoteOverlay(*this);
}

void TIndicator::FSetMeasureX1(double Value) { detail::TMouseRoad::SetMeasure(*this, 0, Value); }
void TIndicator::FSetMeasureX2(double Value) { detail::TMouseRoad::SetMeasure(*this, 1, Value); }
void TIndicator::FSetMeasureY1(double Value) { detail::TMouseRoad::SetMeasure(*this, 2, Value); }
void TIndicator::FSetMeasureY2(double Value) { detail::TMouseRoad::SetMeasure(*this, 3, Value); }

void detail::TMouseRoad::SetMeasure(TIndicator& Panel, int Index, double Value) {
  if (!std::isfinite(Value) || Value == Panel.FState->Cursors.At[Index]) return;
  Panel.FState->Cursors.At[Index] = Value;
  TMouseRoad::NoteOverlay(Panel);
  TPanelEvents::RaisePanelEvent(Panel, Panel.OnCursorsMoved, peCursorsMoved);
}

void TIndicator::SetMeasurePositions(double X1, double X2, double Y1, double Y2) {
  const double Values[4] = {X1, X2, Y1, Y2};
  bool Moved = false;
  for (int I = 0; I < 4; ++I) {
    if (!std::isfinite(Values[I]) || Values[I] == FState->Cursors.At[I]) continue;
    FState->Cursors.At[I] = Values[I];
    Moved = true;
  }
  if (!Moved) return;
  TMouseRoad::NoteOverlay(*this);
  TPanelEvents::RaisePanelEvent(*this, OnCursorsMoved, peCursorsMoved);
}

void detail::TMouseRoad::NoteOverlay(TIndicator& Panel) { NoteOverlay(Panel, Panel.FView.Bounds); }

void detail::TMouseRoad::NoteOverlay(TIndicator& Panel, const TRect& Area) {
  if (Panel.FState->Owner != nullptr) Panel.FState->Owner->OverlayChanged(Panel, Area);
}

// ============================================================= read-out

TMeasureReadout TIndicator::MeasureValues() const {
  TMeasureReadout R;
  R.X1 = FState->Cursors.At[0];
  R.X2 = FState->Cursors.At[1];
  R.Y1 = FState->Cursors.At[2];
  R.Y2 = FState->Cursors.At[3];
  R.Deltas = CursorDeltas(R.X1, R.X2, R.Y1, R.Y2);
  // Fed top to bottom, time runs along y: the values are read at the
  // horizontal cursors.
  const int Along = FSettings.Orientation == doLeftToRight ? 0 : 1;
  R.TimeAlongY = Along == 1;
  const double At1 = Along == 0 ? R.X1 : R.Y1;
  const double At2 = Along == 0 ? R.X2 : R.Y2;
  // Where a channel's time ascends each value is found by bisection
  // instead of a scan.
  for (std::int32_t K = 0; K < ChannelCount(); ++K)
    R.Channels.push_back(TraceReadout(ChannelData(K), At1, At2, ChannelAscends(K), Along));
  return R;
}

bool TIndicator::ChannelAscends(std::int32_t Channel) const {
  TStores::CheckChannel(*this, Channel, "TIndicator.ChannelAscends");
  const int Along = FSettings.Orientation == doLeftToRight ? 0 : 1;
  // The index is a cache of the store: bringing it up to date changes
  // nothing a caller sees.
  auto& Self = const_cast<TIndicator&>(*this);
  const detail::TStoreIndex* Index = TStores::StoreIndexOf(Self, &ChannelData(Channel));
  return Index != nullptr && Index->RunsKnown(Along) && Index->Descents(Along).empty();
}

// ============================================================== overlay

bool TIndicator::HasOverlay() const { return FState->Cursors.On || FGesture.Band; }

void TIndicator::DrawOverlay(TCanvas& C) const {
  // The overlay's items read the panel and change nothing of it.
  detail::TDrawTarget Target;
  Target.Canvas = &C;
  Target.Bitmap = &C;
  detail::DrawItems(FState->Overlay(), const_cast<TIndicator&>(*this), Target);
}

void ComposePicture(const TBitmap& Bitmap, TBitmap& Into, const std::function<void(TCanvas&)>& DrawOverlays) {
  if (Into.Width() != Bitmap.Width() || Into.Height() != Bitmap.Height()) Into.SetSize(Bitmap.Width(), Bitmap.Height());
  std::memcpy(Into.Bits(), Bitmap.Bits(),
              static_cast<std::size_t>(Bitmap.Width()) * static_cast<std::size_t>(Bitmap.Height()) * 4);
  if (DrawOverlays) DrawOverlays(Into.Canvas());
}

void TOffscreenScope::Picture(TBitmap& Into) {
  Into.Canvas().SetPaths(FastPaths().Canvas());
  ComposePicture(Bitmap(), Into, [this](TCanvas& C) {
    if (FIndicator) FIndicator->DrawOverlay(C);
  });
}

// ================================================ hit test and dragging

namespace {
// How far from a cursor line a press still takes it, in pixels.
constexpr std::int64_t CatchPixels = 4;
}  // namespace

int TIndicator::MeasureCursorAt(const TPoint& P) const {
  if (!FState->Cursors.On || !PtInGraphicRect(P)) return -1;
  int Best = -1;
  std::int64_t BestDistance = CatchPixels + 1;
  for (int I = 0; I < 4; ++I) {
    const TPoint S = I < 2 ? WorldToScreen(DPoint(FState->Cursors.At[I], FView.Origin[1])) : WorldToScreen(DPoint(FView.Origin[0], FState->Cursors.At[I]));
    const std::int64_t D = I < 2 ? std::llabs(std::int64_t{P.X} - S.X) : std::llabs(std::int64_t{P.Y} - S.Y);
    if (D < BestDistance) {
      Best = I;
      BestDistance = D;
    }
  }
  return Best;
}

void detail::TMouseRoad::CursorsDown(TIndicator& Panel, int X, int Y) {
  Panel.FGesture.DragCursor = InShift(Panel.FGesture.DownShift, ssLeft) ? Panel.MeasureCursorAt(TPoint{X, Y}) : -1;
}

void detail::TMouseRoad::CursorsMove(TIndicator& Panel, int X, int Y) {
  if (Panel.FGesture.DragCursor < 0) return;
  Panel.FGesture.MovePoint = TPoint{X, Y};
  const TDPoint W = Panel.ScreenToWorld(Panel.FGesture.MovePoint);
  SetMeasure(Panel, Panel.FGesture.DragCursor, Panel.FGesture.DragCursor < 2 ? W[0] : W[1]);
}

void detail::TMouseRoad::CursorsUp(TIndicator& Panel, int X, int Y) { CursorsMove(Panel, X, Y); }

}  // namespace quorvadel
