// Held graphic areas: while a panel slides, its graphic area may live in a
// scroll layer (chart/detail/ScrollLayer.hpp) instead of the owner's bitmap,
// so that the feed's scrolls cost the new strip. The owner paints held
// areas over its bitmap and settles them back before anything else uses it.
//
// Contents
//   1. The owner's side: SettlePanels, ForEachHeldArea (the switch: FastPaths.cpp)
//   2. The panel's side: HoldScroll, ReleaseScroll, HeldArea, TScrollDrawing
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "chart/Scope.hpp"
#include "chart/detail/PanelState.hpp"
#include "chart/detail/ScrollLayer.hpp"

namespace quorvadel {

using detail::TFeedRoad;

// =========================================================== the owner

void TIndicatorOwner::SettlePanels() {
  // Settling takes the panel off the list.
  const std::vector<TIndicator*> Panels = FHeldPanels;
  for (TIndicator* Panel : Panels) Panel->SettleScroll();
}

void TIndicatorOwner::ForEachHeldArea(const std::function<void(const THeldArea&)>& Visit) const {
  THeldArea Held;
  for (const TIndicator* Panel : FHeldPanels) {
    if (Panel->HeldArea(Held)) Visit(Held);
  }
}

// =========================================================== the panel

bool detail::TFeedRoad::HoldScroll(TIndicator& Panel, const TRect& Area, bool Vertical) {
  if (Panel.FState->ScrollHeld) {
    if (Panel.FState->ScrollLayer->Area() == Area && Panel.FState->ScrollLayer->Vertical() == Vertical) return true;
    ReleaseScroll(Panel, true);  // the margins or the orientation changed
  }
  if (Panel.FState->Owner == nullptr || !Panel.FState->Owner->FFastPaths.ScrollLayer || !detail::Holdable(Panel.FState->BitmapCanvas, Area)) return false;
  const TBitmap& Main = Panel.FState->BitmapCanvas->Bitmap();
  if (!Panel.FState->ScrollLayer) Panel.FState->ScrollLayer = std::make_unique<detail::TScrollLayer>();
  Panel.FState->ScrollLayer->Start(Main, Area, Vertical);
  Panel.FState->ScrollHeld = true;
  Panel.FState->Owner->FHeldPanels.push_back(&Panel);
  return true;
}

void detail::TFeedRoad::ReleaseScroll(TIndicator& Panel, bool Copy) {
  if (!Panel.FState->ScrollHeld) return;
  Panel.FState->ScrollHeld = false;
  if (Copy && Panel.FState->BitmapCanvas != nullptr) Panel.FState->ScrollLayer->CopyTo(Panel.FState->BitmapCanvas->Bitmap());
  Panel.FState->ScrollLayer->Stop();
  if (Panel.FState->Owner != nullptr) std::erase(Panel.FState->Owner->FHeldPanels, &Panel);
}

void TIndicator::SettleScroll() {
  if (FState->ScrollHeld && !FState->ScrollDrawing) TFeedRoad::ReleaseScroll(*this, true);
}

bool TIndicator::HeldArea(TIndicatorOwner::THeldArea& Held) const {
  if (!FState->ScrollHeld) return false;
  Held = {FState->ScrollLayer->Area(), FState->ScrollLayer->Pixels(), FState->ScrollLayer->Stride()};
  return true;
}

detail::TScrollDrawing::TScrollDrawing(TIndicator& Panel, bool Font)
    : FPanel(Panel), FActive(Panel.FState->ScrollHeld && !Panel.FState->ScrollDrawing), FFont(Font),
      FCanvas(FActive ? &Panel.FState->ScrollLayer->Canvas() : Panel.FState->BitmapCanvas) {
  if (!FActive) return;
  TCanvas& Main = *Panel.FState->BitmapCanvas;
  TCanvas& Layer = *FCanvas;
  // The layer's canvas goes on from the state the owner's canvas has.
  Layer.Pen() = Main.Pen();
  Layer.Brush() = Main.Brush();
  Layer.SetPaths(Main.Paths());
  Layer.MoveTo(Main.PenPos().X, Main.PenPos().Y);
  Panel.FState->ScrollDrawing = true;
}

detail::TScrollDrawing::~TScrollDrawing() {
  if (!FActive) return;
  TCanvas& Main = *FPanel.FState->BitmapCanvas;
  TCanvas& Layer = *FCanvas;
  // And hands it back as drawing there would have left it.
  Main.Pen() = Layer.Pen();
  Main.Brush() = Layer.Brush();
  Main.MoveTo(Layer.PenPos().X, Layer.PenPos().Y);
  if (FFont) Main.Font().Assign(&Layer.Font());
  FPanel.FState->ScrollDrawing = false;
  const TRect R = FPanel.FState->ScrollLayer->TakeChanged();
  if (!R.Empty()) Main.Bitmap().NoteChanged(R.Left, R.Top, R.Right, R.Bottom);
}

}  // namespace quorvadel
