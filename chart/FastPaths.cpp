// The switchboard of the fast paths (chart/FastPaths.hpp) and the owner's
// side of it: the flags, the settling or freeing that switching one off
// asks for, and the canvases that follow the canvas-level ones.
#include "chart/FastPaths.hpp"

#include <algorithm>

#include "chart/Scope.hpp"
#include "chart/detail/StaticLayers.hpp"

namespace quorvadel {

TFastPaths TFastPaths::AllOff() {
  TFastPaths Off;
  for (const TFastPathFlag& F : FastPathFlags()) Off.*F.Flag = false;
  return Off;
}

std::span<const TFastPathFlag> FastPathFlags() {
  static constexpr TFastPathFlag Flags[] = {
      {"ScrollLayer", &TFastPaths::ScrollLayer},     {"StaticPicture", &TFastPaths::StaticPicture},
      {"DeferredSegments", &TFastPaths::DeferredSegments}, {"SkippedLead", &TFastPaths::SkippedLead},
      {"ReducedLines", &TFastPaths::ReducedLines},   {"ReducedPoints", &TFastPaths::ReducedPoints},
      {"GridRuns", &TFastPaths::GridRuns},           {"GlyphBlend", &TFastPaths::GlyphBlend},
      {"Rounding", &TFastPaths::Rounding},           {"ShortLines", &TFastPaths::ShortLines},
  };
  return Flags;
}

// ============================================================ the owner

void TIndicatorOwner::SetFastPaths(const TFastPaths& Paths) {
  // Held areas go back into the bitmap, and a kept picture is freed,
  // before their paths stop.
  if (!Paths.ScrollLayer) SettlePanels();
  if (!Paths.StaticPicture && FStaticRender == nullptr) FStaticLayers.reset();
  FFastPaths = Paths;
  for (TCanvas* C : FPathCanvases) C->SetPaths(Paths.Canvas());
}

void TIndicatorOwner::ShareFastPaths(TCanvas& Canvas) {
  Canvas.SetPaths(FFastPaths.Canvas());
  if (std::find(FPathCanvases.begin(), FPathCanvases.end(), &Canvas) == FPathCanvases.end())
    FPathCanvases.push_back(&Canvas);
}

void TIndicatorOwner::SetHoldsScrollAreas(bool Value) {
  TFastPaths Paths = FFastPaths;
  Paths.ScrollLayer = Value;
  SetFastPaths(Paths);
}

void TIndicatorOwner::SetKeepsStaticLayers(bool Value) {
  TFastPaths Paths = FFastPaths;
  Paths.StaticPicture = Value;
  SetFastPaths(Paths);
}

}  // namespace quorvadel
