// The measurement cursors and their read-out as an overlay item
// (detail/CursorsItem.hpp).
#include "chart/detail/CursorsItem.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "chart/detail/PanelState.hpp"

namespace quorvadel::detail {

namespace {
// Room between the read-out's text and its box, and the box and the frame.
constexpr std::int32_t BoxPadding = 3;
}  // namespace

void TCursorsItem::Draw(TIndicator& Panel, const TDrawTarget& Target) const {
  TCanvas& C = *Target.Canvas;
  if (!On) return;
  const TView& View = Panel.FView;
  const TRect& G = View.Graphic;
  if (G.Left >= G.Right || G.Top >= G.Bottom) return;
  SolidPen(C, Color, Panel.FView.Px(1));
  for (int I = 0; I < 2; ++I) {
    const std::int32_t X = detail::TFeedRoad::ToScreen(Panel, DPoint(At[I], View.Origin[1])).X;
    if (X < G.Left || X >= G.Right) continue;
    C.MoveTo(X, G.Top);
    C.LineTo(X, G.Bottom);
  }
  for (int I = 2; I < 4; ++I) {
    const std::int32_t Y = detail::TFeedRoad::ToScreen(Panel, DPoint(View.Origin[0], At[I])).Y;
    if (Y < G.Top || Y >= G.Bottom) continue;
    C.MoveTo(G.Left, Y);
    C.LineTo(G.Right, Y);
  }
  if (!Box) return;

  // The read-out in the top left corner of the graphic area, clipped to it.
  const std::vector<std::string> Lines = MeasureReadoutLines(Panel.MeasureValues());
  TPainting::AssignScaledFont(Panel, C, *Panel.FSettings.GridFont);
  C.Font().SetColor(Color);
  std::int32_t TextW = 0;
  std::int32_t TextH = 0;
  std::vector<std::int32_t> Heights;
  for (const std::string& L : Lines) {
    TextW = std::max(TextW, C.TextWidth(L));
    Heights.push_back(C.TextHeight(L));
    TextH += Heights.back();
  }
  const std::int32_t Pad = Panel.FView.Px(BoxPadding);
  const std::int32_t BoxW = 2 * Pad + TextW;
  const std::int32_t BoxH = 2 * Pad + TextH;
  std::int32_t Left = G.Left + Pad;
  // The legend has the corner already: the read-out stands beside it, so
  // that its entries stay visible and clickable.
  const TRect Legend = Panel.LegendRect();
  if (RectsMeet(Legend, TRect{Left, G.Top + Pad, Left + BoxW, G.Top + Pad + BoxH})) Left = Legend.Right + Pad;
  const TRect Frame{Left, G.Top + Pad, std::min(G.Right, Left + BoxW), std::min(G.Bottom, G.Top + Pad + BoxH)};
  if (Frame.Left >= Frame.Right || Frame.Top >= Frame.Bottom) return;
  C.Brush().Style = bsSolid;
  C.Brush().Color = Panel.FSettings.Background;
  // The box's outline is one pixel: its inside starts right within it.
  C.Pen().Width = 1;
  C.Rectangle(Frame);
  C.Brush().Style = bsClear;
  const TRect Inside{Frame.Left + 1, Frame.Top + 1, Frame.Right - 1, Frame.Bottom - 1};
  std::int32_t Y = Frame.Top + Pad;
  for (std::size_t I = 0; I < Lines.size(); ++I) {
    C.TextRect(Inside, Frame.Left + Pad, Y, Lines[I]);
    Y += Heights[I];
  }
}

}  // namespace quorvadel::detail
