// Where a panel's legend goes: a box in the corner of the graphic area away
// from the leading edge (the data enters on the right, left to right, and at
// the top, top to bottom), one row per channel with a colour swatch and the
// name. Pure layout, tested without a bitmap (Legend.cpp draws it).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "chart/Scope.hpp"

namespace quorvadel::detail {

struct TLegendEntry {
  TRect Row;     // the whole row: a click anywhere on it toggles the channel
  TRect Swatch;  // the colour square
  TPoint Text;   // where the name's text cell starts
};

struct TLegendLayout {
  // The box with its outline, flush with the area's corner: a slide moves
  // it out of the area on that side instead of smearing it over the data.
  TRect Box;
  // One per channel, in channel order; channels whose row would leave the
  // area are left out (fewer entries).
  std::vector<TLegendEntry> Entries;
};

// Padding inside the box, and between the swatch and the name.
inline constexpr std::int32_t LegendPad = 3;

// The legend in Area (the graphic area, right and bottom exclusive) for
// names TextWidths wide and TextHeight high, at the top-left corner (left to
// right) or the bottom-left one (top to bottom). Empty (no entries) when not
// even one row, or not the swatch and the padding, fit.
TLegendLayout LayoutLegend(const TRect& Area, TDataOrientation Orientation,
                           std::span<const std::int32_t> TextWidths, std::int32_t TextHeight);

}  // namespace quorvadel::detail
