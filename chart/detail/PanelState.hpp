// What a panel (TIndicator) holds, in the types that own each part of it.
// Only the engine's sources include this: a change here recompiles chart/
// and nothing that includes chart/Scope.hpp alone.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "chart/Scope.hpp"
#include "chart/detail/BandItem.hpp"
#include "chart/detail/Channels.hpp"
#include "chart/detail/CursorsItem.hpp"
#include "chart/detail/Gesture.hpp"
#include "chart/detail/LiveEdge.hpp"
#include "chart/detail/GridItem.hpp"
#include "chart/detail/Legend.hpp"
#include "chart/detail/Marks.hpp"
#include "chart/detail/PanelSettings.hpp"
#include "chart/detail/PlinesItem.hpp"
#include "chart/detail/ScrollLayer.hpp"
#include "chart/detail/TriggerMarkers.hpp"
#include "chart/detail/TriggeredState.hpp"
#include "chart/detail/View.hpp"

namespace quorvadel::detail {

struct TPanelState {
  TView View;
  TLiveEdge Live;
  TPanelSettings Settings;
  TGesture Gesture;
  TTriggeredState Triggered;
  TMarks Marks;
  TPlinesItem Plines;
  TTriggerMarkers TriggerMarkers;
  TGridItem Grid;
  TLegendItem Legend;

  /// The items a Draw draws under the traces (with the frame and caption:
  /// the kept static picture) and over them, in order.
  std::array<const TPanelItem*, 2> UnderTraces() const { return {&Grid, &Marks}; }
  std::array<const TPanelItem*, 3> OverTraces() const { return {&Plines, &TriggerMarkers, &Legend}; }
  /// The overlay's items, drawn over a copy of the picture.
  TCursorsItem Cursors;
  TBandItem Band;
  std::array<const TPanelItem*, 2> Overlay() const { return {&Cursors, &Band}; }
  /// The graphic area held apart while sliding (Scrolling.cpp): its layer,
  /// whether it is held, whether a TScrollDrawing draws on it.
  std::unique_ptr<TScrollLayer> ScrollLayer;
  bool ScrollHeld = false;
  bool ScrollDrawing = false;
  /// Texts blended outside the frame by the last Draw (Render.cpp), clipped
  /// to the panel: the next Draw restores those pixels first.
  std::vector<TRect> MarginInk;
  /// Px(5) / ScaleX, kept for its inputs (LiveReach).
  struct {
    double Scale = 0, Value = 0;
    std::int32_t Pixels = -1;
  } Reach;
  /// The scrolls of the batch being fed (for a batch an exception stops).
  std::int64_t BatchScrolled = 0;
  /// Frame-rate drawing (TIndicator::FrameDrawing): whether points came
  /// since the last frame, whether they widened the value range (its edges
  /// moved, the layout waits for the frame), and whether the owner's
  /// redraws wait for it.
  struct {
    bool Pending = false;
    bool Widened = false;
    bool Deferring = false;
  } Frame;
  /// Points fed so far in TDrawMode::Skip (for the tests).
  std::uint64_t PaintSkippedPoints = 0;

  /// Every channel, channel 0 first (its points are Data(), its pen
  /// GraphicColor, GraphicWidth, DrawType). Live.LeadChannel fed
  /// Live.LastPoint, the newest point along the data axis that the window
  /// follows.
  std::vector<std::unique_ptr<TChannel>> Channels;
  /// The extra polylines (Plines()).
  std::unique_ptr<TGraphPlines> GraphPlines;
  /// The owner given by SetOwner, its bitmap's and its screen's canvases:
  /// none owned by the panel.
  TIndicatorOwner* Owner = nullptr;
  TCanvas* BitmapCanvas = nullptr;
  TCanvas* ScreenCanvas = nullptr;
};

}  // namespace quorvadel::detail

#include "chart/detail/PanelInline.hpp"
