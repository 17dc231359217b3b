// The legend of a panel's channels as an item over the traces: where it
// goes (a box in the corner of the graphic area away from the leading edge:
// the data enters on the right, left to right, and at the top, top to
// bottom; one row per channel with a colour swatch and the name; pure
// layout, tested without a bitmap), and where the last Draw put it with the
// pixels it left there, which the feed puts back after drawing under it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "chart/Scope.hpp"
#include "chart/detail/PanelItem.hpp"
#include "platform/Bitmap.hpp"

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

class TLegendItem final : public TPanelItem {
public:
  /// Lays the legend out and draws it when the panel's Legend is on, and
  /// keeps its pixels (mutable: what the last Draw left).
  void Draw(TIndicator& Panel, const TDrawTarget& Target) const override;
  /// Whether the last Draw put a legend in the picture, and where.
  bool Drawn() const { return FLayout != nullptr; }
  TRect Box() const { return FLayout ? FLayout->Box : TRect{}; }
  /// Forgets the legend drawn (it is switched off).
  void Forget() const;
  /// Puts the legend's pixels back onto On when Dirty (bitmap coordinates)
  /// meets its box.
  void Restore(TCanvas& On, const TRect& Dirty) const;
  /// The entry under (X, Y), or -1; EntryOf: none while Panel's legend is
  /// off.
  std::int32_t EntryAt(int X, int Y) const;
  std::int32_t EntryOf(const TIndicator& Panel, int X, int Y) const;
  /// The mouse hooks (Mouse.cpp calls them first): true when the legend took
  /// the event; the entry a press started on is the gesture's.
  bool MouseDown(TIndicator& Panel, TMouseButton Button, int X, int Y) const;
  bool MouseMove(TIndicator& Panel, int X, int Y) const;
  bool MouseUp(TIndicator& Panel) const;
  bool Click(TIndicator& Panel) const;

private:
  mutable std::unique_ptr<TLegendLayout> FLayout;
  mutable std::unique_ptr<TBitmap> FImage;
};

}  // namespace quorvadel::detail
