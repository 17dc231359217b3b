// The text members of TCanvas: TextOut, TextRect, TextWidth, TextHeight.
// Rendering and metrics come from platform/Text.hpp.
#include <algorithm>
#include <cstdint>

#include "platform/Bitmap.hpp"
#include "platform/Canvas.hpp"
#include "platform/Text.hpp"

namespace quorvadel {

namespace {

// Draws text in two layers, the brush background and then the glyphs blended over it, and reports
// the ink the glyphs touched. Incoming coordinates are shifted by the origin before drawing, and
// the ink is shifted back before it is returned. With a sink set, each drawing call is announced
// before any pixel is written and its ink handed over afterwards, unless the sink declines the
// drawing and supplies the ink itself.
TRect BitmapRect(const TBitmap& Bitmap) { return Rect(0, 0, Bitmap.Width(), Bitmap.Height()); }

// [L, R) x [T, B) clipped to the bitmap, in 64 bits so far-out corners are safe.
TRect ClipToBitmap(const TBitmap& Bitmap, std::int64_t L, std::int64_t T, std::int64_t R, std::int64_t B) {
  // Each edge is clamped by itself: on a bitmap 100 wide, -5 to 120 becomes 0 to 100, and 150 to
  // 200 becomes the empty 100 to 100. Reversed edges stay reversed, so callers test for Left >=
  // Right.
  TRect C;
  C.Left = static_cast<std::int32_t>(std::clamp<std::int64_t>(L, 0, Bitmap.Width()));
  C.Top = static_cast<std::int32_t>(std::clamp<std::int64_t>(T, 0, Bitmap.Height()));
  C.Right = static_cast<std::int32_t>(std::clamp<std::int64_t>(R, 0, Bitmap.Width()));
  C.Bottom = static_cast<std::int32_t>(std::clamp<std::int64_t>(B, 0, Bitmap.Height()));
  return C;
}

void Fill(TBitmap& Bitmap, const TRect& C, TColor Color) {
  if (C.Left >= C.Right || C.Top >= C.Bottom) return;
  const std::uint32_t Pixel = ColorToPixel(Color);
  for (std::int32_t Y = C.Top; Y < C.Bottom; ++Y) {
    std::uint32_t* Row = Bitmap.ScanLine(Y);
    FillPixels(Row + C.Left, static_cast<std::size_t>(C.Right - C.Left), Pixel);
  }
}

}  // namespace

// Ink found in the bitmap, in the caller's coordinates.
TRect TCanvas::ToLogical(const TRect& Ink) const {
  // An empty rectangle is returned unshifted, as it has no position to convert.
  if (Ink.Empty() || (FOrigin.X == 0 && FOrigin.Y == 0)) return Ink;
  return Rect(Ink.Left - FOrigin.X, Ink.Top - FOrigin.Y, Ink.Right - FOrigin.X, Ink.Bottom - FOrigin.Y);
}

TRect TCanvas::TextOut(std::int32_t X, std::int32_t Y, std::string_view Text) {
  const std::int32_t W = MeasureText(FFont, Text);
  // As the class library does, the pen moves to the end of the text.
  const TPoint End = Point(static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{X} + W, INT32_MAX)), Y);
  // The sink is asked before any pixel changes; a declined call still moves the pen, so later
  // calls start from the same place.
  if (FSink != nullptr && !FSink->TextCall(*this, opTextOut, {X, Y}, Text)) {
    FPenPos = End;
    return FSink->SkippedInk();
  }
  // With origin X at -40, an X of 50 lands at bitmap column 10, and ink found at column 11 is
  // returned as 51. The sum is 64-bit so that it cannot overflow.
  const std::int64_t PX = std::int64_t{X} + FOrigin.X, PY = std::int64_t{Y} + FOrigin.Y;
  if (FBrush.Style != bsClear && W > 0) {
    const std::int32_t H = GetTextMetrics(FFont).Height;
    Fill(FBitmap, ClipToBitmap(FBitmap, PX, PY, PX + W, PY + H), FBrush.Color);
    FBitmap.NoteChanged(PX, PY, PX + W, PY + H);
  }
  // Must follow the fill, which would otherwise paint over the glyphs.
  const TRect Ink = RenderText(FBitmap, FFont, PX, PY, Text, BitmapRect(FBitmap), FPaths.GlyphBlend);
  FBitmap.NoteChanged(Ink.Left, Ink.Top, Ink.Right, Ink.Bottom);
  FPenPos = End;
  if (FSink != nullptr) FSink->Ink(ToLogical(Ink));
  return ToLogical(Ink);
}

TRect TCanvas::TextRect(const TRect& R, std::int32_t X, std::int32_t Y, std::string_view Text) {
  if (FSink != nullptr && !FSink->TextCall(*this, opTextRect, {R.Left, R.Top, R.Right, R.Bottom, X, Y}, Text)) return FSink->SkippedInk();
  const TRect C = ClipToBitmap(FBitmap, std::int64_t{R.Left} + FOrigin.X, std::int64_t{R.Top} + FOrigin.Y,
                               std::int64_t{R.Right} + FOrigin.X, std::int64_t{R.Bottom} + FOrigin.Y);
  if (C.Left >= C.Right || C.Top >= C.Bottom) {
    // Even a fully clipped call records an ink, which keeps one entry per text call and so keeps a
    // later replay in step.
    if (FSink != nullptr) FSink->Ink(TRect{});
    return TRect{};
  }
  if (FBrush.Style != bsClear) {
    Fill(FBitmap, C, FBrush.Color);
    FBitmap.NoteChanged(C.Left, C.Top, C.Right, C.Bottom);
  }
  // The clip is R within the bitmap, so glyphs starting outside R are cut at its edges. Unlike
  // TextOut, the pen stays where it was.
  const TRect Ink =
      RenderText(FBitmap, FFont, std::int64_t{X} + FOrigin.X, std::int64_t{Y} + FOrigin.Y, Text, C, FPaths.GlyphBlend);
  FBitmap.NoteChanged(Ink.Left, Ink.Top, Ink.Right, Ink.Bottom);
  if (FSink != nullptr) FSink->Ink(ToLogical(Ink));
  return ToLogical(Ink);
}

std::int32_t TCanvas::TextWidth(std::string_view Text) const { return MeasureText(FFont, Text); }

std::int32_t TCanvas::TextHeight(std::string_view) const { return GetTextMetrics(FFont).Height; }

}  // namespace quorvadel
