// The stores of a panel's published settings (TIndicator's properties that
// are not the view's, a channel's, the trigger's or the cursors'), which
// its setters change and its drawing and feed read.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "chart/Scope.hpp"

namespace quorvadel::detail {

struct TPanelSettings {
  TMouseMode MouseMode = mmNothing;
  /// The caption's, units' and marks' font, and the grid labels' (owned).
  std::unique_ptr<TFont> Font;
  std::unique_ptr<TFont> GridFont;
  std::string Caption;
  std::string UnitsX;
  std::string UnitsY;
  std::int32_t Tag = 0;
  TColor Background = 0;
  TColor AxisColor = 0;
  TColor GridColor = 0;
  bool FullGrid = false;
  TPenStyle GridLineStyle = psSolid;
  bool Labels = false;
  bool Slide = false;
  bool StoreData = false;
  bool OutPlineCut = false;
  bool AutoScale = false;
  bool FrameDrawing = false;
  TDataOrientation Orientation = doLeftToRight;
  bool Legend = false;
  /// The most points a store keeps (HistoryLimit; 0: none of its own), and
  /// the store's size limit (tests lower it).
  std::int32_t HistoryLimit = 0;
  std::int32_t StoreLimit = TPline::MaxVertices;
  TTimeAxis TimeAxis = taNone;
  double TimeStart = 0;
};

}  // namespace quorvadel::detail
