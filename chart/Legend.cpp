// The legend of a panel's channels: its layout (pure), drawing it at the end
// of Draw, putting its pixels back after the feed drew under it, and the
// clicks on its entries that show or hide a channel.
//
// Contents
//   1. LayoutLegend
//   2. FSetLegend, the item: drawing it, putting its pixels back
//   3. Mouse: the entry under a point and the hooks Mouse.cpp calls
#include "chart/detail/PanelState.hpp"
#include "chart/detail/Legend.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "chart/detail/Channels.hpp"

namespace quorvadel {

using detail::TPainting;
using detail::TStores;

// ======================================================== LayoutLegend

detail::TLegendLayout detail::LayoutLegend(const TRect& Area, TDataOrientation Orientation,
                                           std::span<const std::int32_t> TextWidths, std::int32_t TextHeight) {
  TLegendLayout Out;
  const std::int64_t AreaW = std::int64_t{Area.Right} - Area.Left;
  const std::int64_t AreaH = std::int64_t{Area.Bottom} - Area.Top;
  const std::int64_t RowH = std::max<std::int64_t>(TextHeight, 4) + 1;
  const std::int64_t Swatch = RowH - 3;
  std::int64_t TextW = 0;
  for (const std::int32_t W : TextWidths) TextW = std::max<std::int64_t>(TextW, W);
  // Outline, padding, swatch, gap, name, padding, outline.
  const std::int64_t BoxW = std::min(AreaW, 1 + LegendPad + Swatch + LegendPad + TextW + LegendPad + 1);
  const std::int64_t Room = (AreaH - 2 - 2 * LegendPad) / RowH;
  const std::int64_t Rows = std::min<std::int64_t>(static_cast<std::int64_t>(TextWidths.size()), Room);
  if (Rows <= 0 || BoxW < 2 + 2 * LegendPad + Swatch) return Out;
  const std::int64_t BoxH = 2 + 2 * LegendPad + Rows * RowH;
  const std::int64_t Left = Area.Left;
  const std::int64_t Top = Orientation == doLeftToRight ? std::int64_t{Area.Top} : Area.Bottom - BoxH;
  Out.Box = Rect(SaturateInt32(Left), SaturateInt32(Top), SaturateInt32(Left + BoxW), SaturateInt32(Top + BoxH));
  for (std::int64_t K = 0; K < Rows; ++K) {
    const std::int64_t RowTop = Top + 1 + LegendPad + K * RowH;
    TLegendEntry E;
    E.Row = Rect(SaturateInt32(Left + 1), SaturateInt32(RowTop), SaturateInt32(Left + BoxW - 1),
                 SaturateInt32(RowTop + RowH));
    const std::int64_t SwatchLeft = Left + 1 + LegendPad;
    const std::int64_t SwatchTop = RowTop + (RowH - Swatch) / 2;
    E.Swatch = Rect(SaturateInt32(SwatchLeft), SaturateInt32(SwatchTop), SaturateInt32(SwatchLeft + Swatch),
                    SaturateInt32(SwatchTop + Swatch));
    E.Text = TPoint{SaturateInt32(SwatchLeft + Swatch + LegendPad), SaturateInt32(RowTop)};
    Out.Entries.push_back(E);
  }
  return Out;
}

// ============================================= FSetLegend, DrawLegend

void TIndicator::FSetLegend(bool Value) {
  if (Value == FSettings.Legend) return;
  FSettings.Legend = Value;
  if (!FSettings.Legend) {
    FState->Legend.Forget();
    FGesture.LegendPress = -1;
  }
  UpdateOwnerView();
}


TRect TIndicator::LegendRect() const { return FState->Legend.Box(); }

void detail::TLegendItem::Forget() const {
  FLayout.reset();
  FImage.reset();
}

void detail::TLegendItem::Draw(TIndicator& Panel, const TDrawTarget& Target) const {
  TCanvas& C = *Target.Canvas;
  if (!Panel.FSettings.Legend) return;
  Forget();
  const TView& View = Panel.FView;
  TPainting::AssignScaledFont(Panel, C, *Panel.FSettings.GridFont);
  std::vector<std::int32_t> Widths;
  std::int32_t Height = 0;
  for (std::int32_t K = 0; K < detail::TStores::Count(Panel); ++K) {
    Widths.push_back(C.TextWidth(TStores::ChannelAt(Panel, K).Name));
    Height = std::max(Height, C.TextHeight(TStores::ChannelAt(Panel, K).Name.empty() ? std::string("X") : TStores::ChannelAt(Panel, K).Name));
  }
  // The area a slide moves: the graphic area up to the frame on every side.
  const TView::TFrameBox F = View.Frame();
  const TRect Area = Rect(SaturateInt32(F.Left + 1), SaturateInt32(F.Top + 1), SaturateInt32(F.Right), SaturateInt32(F.Bottom));
  auto Layout = std::make_unique<detail::TLegendLayout>(detail::LayoutLegend(Area, Panel.FSettings.Orientation, Widths, Height));
  if (Layout->Entries.empty()) return;

  const TRect& Box = Layout->Box;
  C.Pen().Style = psSolid;
  C.Pen().Mode = pmCopy;
  C.Pen().Width = 1;
  C.Pen().Color = Panel.FSettings.GridColor;
  C.Brush().Style = bsSolid;
  C.Brush().Color = Panel.FSettings.Background;
  C.Rectangle(Box);
  for (std::size_t K = 0; K < Layout->Entries.size(); ++K) {
    const detail::TLegendEntry& E = Layout->Entries[K];
    const auto Channel = static_cast<std::int32_t>(K);
    const bool Shown = Panel.ChannelVisible(Channel);
    // A hidden channel keeps its swatch's outline and a dimmed name.
    C.Pen().Color = Panel.ChannelColor(Channel);
    C.Brush().Color = Shown ? Panel.ChannelColor(Channel) : Panel.FSettings.Background;
    C.Rectangle(E.Swatch);
    C.Brush().Style = bsClear;
    if (!Shown) C.Font().SetColor(Panel.FSettings.GridColor);
    C.TextRect(Rect(E.Text.X, E.Row.Top, E.Row.Right, E.Row.Bottom), E.Text.X, E.Text.Y, TStores::ChannelAt(Panel, Channel).Name);
    if (!Shown) C.Font().SetColor(Panel.FSettings.GridFont->Color());
    C.Brush().Style = bsSolid;
  }
  C.Brush().Style = bsClear;
  // What the feed puts back after drawing under the box.
  FImage = std::make_unique<TBitmap>(Box.Right - Box.Left, Box.Bottom - Box.Top);
  FImage->Canvas().BitBlt(0, 0, Box.Right - Box.Left, Box.Bottom - Box.Top, C, Box.Left, Box.Top);
  FLayout = std::move(Layout);
}

void detail::TLegendItem::Restore(TCanvas& On, const TRect& Dirty) const {
  if (!FLayout || !FImage) return;
  const TRect& Box = FLayout->Box;
  if (!RectsMeet(Box, Dirty)) return;
  On.BitBlt(Box.Left, Box.Top, Box.Right - Box.Left, Box.Bottom - Box.Top, FImage->Canvas(), 0, 0);
}

// ================================================================ mouse

std::int32_t detail::TLegendItem::EntryAt(int X, int Y) const {
  if (!FLayout) return -1;
  const auto& Entries = FLayout->Entries;
  for (std::size_t K = 0; K < Entries.size(); ++K) {
    const TRect& R = Entries[K].Row;
    if (X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom) return static_cast<std::int32_t>(K);
  }
  return -1;
}

std::int32_t detail::TLegendItem::EntryOf(const TIndicator& Panel, int X, int Y) const {
  return Panel.FSettings.Legend ? EntryAt(X, Y) : -1;
}

// A left press on an entry belongs to the legend: no pan or zoom starts.
bool detail::TLegendItem::MouseDown(TIndicator& Panel, TMouseButton Button, int X, int Y) const {
  TGesture& G = Panel.FGesture;
  G.LegendPress = -1;
  if (Button != mbLeft) return false;
  const std::int32_t Entry = EntryOf(Panel, X, Y);
  if (Entry < 0) return false;
  G.LegendPress = Entry;
  G.LegendOver = Entry;
  return true;
}

bool detail::TLegendItem::MouseMove(TIndicator& Panel, int X, int Y) const {
  TGesture& G = Panel.FGesture;
  if (G.LegendPress < 0) return false;
  G.LegendOver = EntryOf(Panel, X, Y);
  return true;
}

// The click toggles the entry pressed, if the pointer is still on it.
bool detail::TLegendItem::Click(TIndicator& Panel) const {
  const TGesture& G = Panel.FGesture;
  if (G.LegendPress < 0) return false;
  const std::int32_t Entry = G.LegendPress;
  if (G.LegendOver == Entry && Entry < detail::TStores::Count(Panel)) {
    Panel.SetChannelVisible(Entry, !Panel.ChannelVisible(Entry));
    if (Panel.OnChannelToggled) Panel.OnChannelToggled(Panel, Entry);
    if (Panel.FState->Owner != nullptr) Panel.FState->Owner->NoteChannelToggled(Panel, Entry);
  }
  return true;
}

bool detail::TLegendItem::MouseUp(TIndicator& Panel) const {
  TGesture& G = Panel.FGesture;
  if (G.LegendPress < 0) return false;
  G.LegendPress = -1;
  return true;
}

}  // namespace quorvadel
