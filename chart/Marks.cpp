// The marks: lines across the graphic area at positions along the data
// axis, each with its text (detail/Marks.hpp).
#include "chart/detail/Marks.hpp"

#include <cstdint>
#include <string>

#include "chart/detail/PanelState.hpp"
#include "platform/SysUtils.hpp"

namespace quorvadel::detail {

TMarks::TMarks() : FPositions(std::make_unique<TPline>(1)), FTexts(std::make_unique<TStringList>()) {}

TMarks::~TMarks() = default;

void TMarks::Add(double Position, const std::string& Text) {
  FPositions->AddVertex({Position});
  FTexts->Add(Text);
}

void TMarks::Clear() {
  FPositions->Clear();
  FTexts->Clear();
}

void TMarks::Draw(TIndicator& Panel, const TDrawTarget& Target) const {
  TCanvas& C = *Target.Canvas;
  const TPline& Positions = *FPositions;
  const std::int32_t N = Positions.Count();
  if (N == 0) return;
  const TView& View = Panel.FView;
  const bool LeftToRight = Panel.FSettings.Orientation == doLeftToRight;
  const double Lo = LeftToRight ? View.Origin[0] : View.Origin[1] - View.Extent[1];
  const double Hi = LeftToRight ? View.Origin[0] + View.Extent[0] : View.Origin[1];
  auto Position = [&Positions](std::int32_t I) { return Positions.GetReference(I)[0]; };

  std::int32_t I = 0;
  while (I < N && !(Position(I) > Lo)) ++I;

  C.Pen().Color = Color;
  const TPenStyle SavedStyle = C.Pen().Style;
  const std::int32_t SavedWidth = C.Pen().Width;
  C.Pen().Style = psDot;
  // The dots are a per-pixel pattern: one pixel wide at every ratio above
  // 1. At 1 the pen keeps the width it has, as it always did.
  if (Panel.FView.PixelRatio != 1) C.Pen().Width = 1;
  C.Font().SetColor(Color);
  const TView::TFrameBox F = View.Frame();
  const std::int64_t Left = F.Left, Top = F.Top, Right = F.Right, Bottom = F.Bottom;
  // A caption is skipped when it would reach the previous mark's line.
  std::int64_t LastX = -1000;
  static const std::string NoText;
  for (; I < N && Position(I) <= Hi; ++I) {
    // Texts added behind the feed's back may be fewer than positions.
    const std::string& T = I < FTexts->Count() ? FTexts->Strings(I) : NoText;
    const std::int64_t TW = C.TextWidth(T);
    if (LeftToRight) {
      const std::int64_t TH = C.TextHeight(T);
      const TPoint P = detail::TFeedRoad::ToScreen(Panel, DPoint(Position(I), 0));
      C.MoveTo(P.X, SaturateInt32(Top + 1));
      C.LineTo(P.X, SaturateInt32(Bottom - 1));
      const std::int64_t TextX = P.X - TW - Panel.FView.Px(2);
      if (TextX > LastX) C.TextRect(View.Graphic, SaturateInt32(TextX), SaturateInt32(Bottom - TH - Panel.FView.Px(2)), T);
      LastX = P.X;
    } else {
      const TPoint P = detail::TFeedRoad::ToScreen(Panel, DPoint(0, Position(I)));
      C.MoveTo(SaturateInt32(Left + 1), P.Y);
      C.LineTo(SaturateInt32(Right - 1), P.Y);
      C.TextRect(View.Graphic, SaturateInt32(Right - TW - Panel.FView.Px(2)), SaturateInt32(std::int64_t{P.Y} + Panel.FView.Px(2)), T);
    }
  }
  C.Pen().Style = SavedStyle;
  C.Pen().Width = SavedWidth;
}

}  // namespace quorvadel::detail
