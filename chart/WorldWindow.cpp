// The world window of an indicator: layout (graphic area, scales, grid
// steps), the operations that set the window, and the mappings between
// world coordinates, control pixels and indicator pixels.
//
// Contents
//   1. Numeric helpers: rounding, saturation, extent and scale rules
//   2. Layout: SetBounds, UpdateProps
//   3. Mapping: WorldToScreen, ScreenToWorld, ScopeToIndicator, IndicatorToScope
//   4. Window: SetWorldWidth, SetWorldHeight, SetWorldZone, RaiseAfterScale
//   5. Edge and margin setters
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "chart/Scope.hpp"
#include "chart/detail/Numeric.hpp"
#include "chart/detail/PanelState.hpp"

namespace quorvadel {

using detail::TPainting;
using detail::TPanelEvents;

using detail::ClampPixel;
using detail::RoundHalfEven;
using detail::UsableScale;

namespace {

// The least spacing of time labels along x, in pixels: "00:00:00.000000"
// in the default grid font with room to spare.
constexpr std::int32_t TimeLabelSpacing = 100;

}  // namespace

// ================================================================= layout

void TIndicator::SetBounds(const TRect& R) {
  SettleScroll();
  const TRect Area = FView.Graphic;
  FView.Layout(R);
  // The legend's kept pixels belong where it was drawn: a feed before the
  // next Draw (a locked owner) must not put them back into another area.
  if (FView.Graphic != Area) FState->Legend.Forget();
  FView.GridStep[0] = detail::GridStep(FView.Extent[0], FView.Scale[0], FView.Px(100), FView.Px(40));
  if (FSettings.TimeAxis != taNone) {
    // Time labels are wider than most numbers: at most one per
    // TimeLabelSpacing pixels. A window no time step fits keeps the number
    // step.
    const double Step = TimeGridStep(FView.Extent[0], std::max(FView.Pixels[0], 0) / FView.Px(TimeLabelSpacing) + 1);
    if (Step > 0) FView.GridStep[0] = Step;
  }
  FView.GridStep[1] = detail::GridStep(FView.Extent[1], FView.Scale[1], FView.Px(50), FView.Px(15));
  FSettings.Tag = 1;
}

void TIndicator::UpdateProps() {
  FView.StoreShownEdges();
  SetBounds(FView.Bounds);
}

// ================================================================ mapping

TPoint TIndicator::WorldToScreen(const TDPoint& P) const { return detail::TFeedRoad::ToScreen(*this, P); }
TDPoint TIndicator::ScreenToWorld(const TPoint& P) const { return FView.ScreenToWorld(P); }
TPoint TIndicator::ScopeToIndicator(const TPoint& P) const { return FView.ScopeToIndicator(P); }
TPoint TIndicator::IndicatorToScope(const TPoint& P) const { return FView.IndicatorToScope(P); }

// ================================================================= window

void TIndicator::SetWorldWidth(const TDPoint& P) {
  detail::TFeedRoad::SettleWidening(*this);
  FView.SetRange(detail::AxisX, P[0], P[1]);
  SetBounds(FView.Bounds);
  TPanelEvents::RaiseAfterScale(*this);
}

void TIndicator::SetWorldHeight(const TDPoint& P) {
  detail::TFeedRoad::SettleWidening(*this);
  FView.SetRange(detail::AxisY, P[0], P[1]);
  SetBounds(FView.Bounds);
  TPanelEvents::RaiseAfterScale(*this);
}

void TIndicator::SetWorldZone(const TDPoint& P1, const TDPoint& P2) {
  detail::TFeedRoad::SettleWidening(*this);
  if (!FView.Uniform) {
    SetWorldWidth(DPoint(P1[0], P2[0]));
    SetWorldHeight(DPoint(P1[1], P2[1]));
  } else {
    FView.SetUniformZone(P1, P2);
    SetBounds(FView.Bounds);
  }
  TPanelEvents::RaiseAfterScale(*this);
}

// --- read access
std::int32_t TIndicator::Width() const { return FView.Pixels[0]; }
std::int32_t TIndicator::Height() const { return FView.Pixels[1]; }
double TIndicator::WorldWidth() const { return FView.Extent[0]; }
double TIndicator::WorldHeight() const { return FView.Extent[1]; }
double TIndicator::WorldLeft() const { return FView.EdgeStart[0]; }
double TIndicator::WorldRight() const { return FView.EdgeEnd[0]; }
double TIndicator::WorldTop() const { return FView.EdgeStart[1]; }
double TIndicator::WorldBottom() const { return FView.EdgeEnd[1]; }
double TIndicator::ShownLeft() const { return FView.Origin[0]; }
double TIndicator::ShownRight() const { return FView.Far(detail::AxisX); }
double TIndicator::ShownTop() const { return FView.Origin[1]; }
double TIndicator::ShownBottom() const { return FView.Far(detail::AxisY); }
double TIndicator::OriginX() const { return FView.Origin[0]; }
double TIndicator::OriginY() const { return FView.Origin[1]; }
double TIndicator::ScaleX() const { return FView.Scale[0]; }
double TIndicator::ScaleY() const { return FView.Scale[1]; }
double TIndicator::GridStepX() const { return FView.GridStep[0]; }
double TIndicator::GridStepY() const { return FView.GridStep[1]; }
const TRect& TIndicator::BoundsRect() const { return FView.Bounds; }
const TRect& TIndicator::GraphicRect() const { return FView.Graphic; }
bool TIndicator::Uniform() const { return FView.Uniform; }

void detail::TPanelEvents::RaiseAfterScale(TIndicator& Panel) {
  if (Panel.OnAfterScale) Panel.OnAfterScale(&Panel);
  if (Panel.FState->Owner != nullptr) Panel.FState->Owner->NotePanelEvent(Panel, peAfterScale);
  if (Panel.FState->Owner == nullptr || Panel.FState->Owner->FUpdating) return;
  if (TNotifyEvent* ScopeEvent = Panel.FState->Owner->ScopeOnAfterScale(); ScopeEvent != nullptr && *ScopeEvent) {
    (*ScopeEvent)(&Panel);
  }
  if (Panel.FState->Owner != nullptr) Panel.FState->Owner->NoteScopeEvent(Panel, peAfterScale);
}

// ====================================================== edge and margin setters

// The new window is built from the stored copy of the opposite edge;
// SetWorldWidth and SetWorldHeight sort the two. An edge too far from the
// opposite one for a finite extent goes as far as it can.
void TIndicator::FSetWorldLeft(double Value) { detail::TFeedRoad::SetEdge(*this, detail::AxisX, false, Value); }
void TIndicator::FSetWorldRight(double Value) { detail::TFeedRoad::SetEdge(*this, detail::AxisX, true, Value); }
void TIndicator::FSetWorldTop(double Value) { detail::TFeedRoad::SetEdge(*this, detail::AxisY, true, Value); }
void TIndicator::FSetWorldBottom(double Value) { detail::TFeedRoad::SetEdge(*this, detail::AxisY, false, Value); }

void detail::TFeedRoad::SetEdge(TIndicator& Panel, detail::TAxis A, bool High, double Value) {
  SettleWidening(Panel);
  if (!Panel.FView.SetEdge(A, High, Value)) return;
  Panel.SetBounds(Panel.FView.Bounds);
  TPanelEvents::RaiseAfterScale(Panel);
  Panel.UpdateOwnerView();
}

void TIndicator::FSetMARGIN_LEFT(std::int32_t Value) {
  FView.Logical.MarginLeft = Value;
  TPainting::ApplyPixelRatio(*this);
  SetBounds(FView.Bounds);
  UpdateOwnerView();
}

void TIndicator::FSetMARGIN_RIGHT(std::int32_t Value) {
  FView.Logical.MarginRight = Value;
  TPainting::ApplyPixelRatio(*this);
  SetBounds(FView.Bounds);
  UpdateOwnerView();
}

void TIndicator::FSetMARGIN_TOP(std::int32_t Value) {
  FView.Logical.MarginTop = Value;
  TPainting::ApplyPixelRatio(*this);
  SetBounds(FView.Bounds);
  UpdateOwnerView();
}

void TIndicator::FSetMARGIN_BOTTOM(std::int32_t Value) {
  FView.Logical.MarginBottom = Value;
  TPainting::ApplyPixelRatio(*this);
  SetBounds(FView.Bounds);
  UpdateOwnerView();
}

std::int32_t TIndicator::MARGIN_LEFT() const { return FView.Logical.MarginLeft; }
std::int32_t TIndicator::MARGIN_RIGHT() const { return FView.Logical.MarginRight; }
std::int32_t TIndicator::MARGIN_TOP() const { return FView.Logical.MarginTop; }
std::int32_t TIndicator::MARGIN_BOTTOM() const { return FView.Logical.MarginBottom; }

}  // namespace quorvadel
