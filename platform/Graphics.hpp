/// \file
/// Value types of the drawing layer: colours, points, rectangles and the
/// pen, brush and font enumerations.
#pragma once

#include <cstdint>

#include "platform/Enumeration.hpp"

namespace quorvadel {

/// 0x00BBGGRR: red in the low byte. A set top byte marks a system colour
/// whose low byte indexes the system colour table (see ColorToRGB).
using TColor = std::int32_t;

/// \name Plain colours
///@{
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
///@}

/// System colours: top byte set, low byte = index into the system table.
constexpr TColor SystemColor(int Index) {
  return static_cast<TColor>(0xFF000000u | static_cast<std::uint32_t>(Index));
}
/// \name System colours
/// Resolved by ColorToRGB through the classic Windows 3D scheme.
///@{
constexpr TColor clScrollBar = SystemColor(0);
constexpr TColor clBackground = SystemColor(1);
constexpr TColor clActiveCaption = SystemColor(2);
constexpr TColor clInactiveCaption = SystemColor(3);
constexpr TColor clMenu = SystemColor(4);
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowFrame = SystemColor(6);
constexpr TColor clMenuText = SystemColor(7);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clCaptionText = SystemColor(9);
constexpr TColor clActiveBorder = SystemColor(10);
constexpr TColor clInactiveBorder = SystemColor(11);
constexpr TColor clAppWorkSpace = SystemColor(12);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clGrayText = SystemColor(17);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clInactiveCaptionText = SystemColor(19);
constexpr TColor clBtnHighlight = SystemColor(20);
constexpr TColor cl3DDkShadow = SystemColor(21);
constexpr TColor cl3DLight = SystemColor(22);
constexpr TColor clInfoText = SystemColor(23);
constexpr TColor clInfoBk = SystemColor(24);
///@}

/// Resolves a system colour through the table; plain colours pass unchanged
/// (top byte cleared). An index past the table gives black.
TColor ColorToRGB(TColor Color);
/// \name Channel access
/// The red, green and blue byte of a plain (resolved) colour, 0..255.
///@{
constexpr int GetRValue(TColor C) { return C & 0xFF; }
constexpr int GetGValue(TColor C) { return (C >> 8) & 0xFF; }
constexpr int GetBValue(TColor C) { return (C >> 16) & 0xFF; }
///@}
/// A plain colour from red, green and blue; each is taken modulo 256.
constexpr TColor RGB(int R, int G, int B) {
  return static_cast<TColor>((R & 0xFF) | (G & 0xFF) << 8 | (B & 0xFF) << 16);
}

/// A pixel position; x grows rightwards, y downwards.
struct TPoint {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};
constexpr TPoint Point(std::int32_t X, std::int32_t Y) { return TPoint{X, Y}; }

/// A pixel sum formed in 64 bits (margins, pen widths and offsets are
/// unchecked 32-bit values), narrowed to 32 bits by saturation.
constexpr std::int32_t SaturateInt32(std::int64_t Value) {
  if (Value > INT32_MAX) return INT32_MAX;
  if (Value < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(Value);
}

/// Right and bottom are exclusive.
struct TRect {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Right = 0;
  std::int32_t Bottom = 0;
  std::int32_t Width() const { return Right - Left; }
  std::int32_t Height() const { return Bottom - Top; }
  bool Empty() const { return Left >= Right || Top >= Bottom; }
  friend bool operator==(const TRect&, const TRect&) = default;
};
constexpr TRect Rect(std::int32_t Left, std::int32_t Top, std::int32_t Right, std::int32_t Bottom) {
  return TRect{Left, Top, Right, Bottom};
}
/// Inclusive on the left and top, exclusive on the right and bottom.
constexpr bool PtInRect(const TRect& R, const TPoint& P) {
  return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}
/// Whether A and B share a pixel.
constexpr bool RectsMeet(const TRect& A, const TRect& B) {
  return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}

/// Dash pattern of a pen. Styled patterns apply to 1-pixel pens only (psDot:
/// 3 on, 3 off; psDash: 18, 6; psDashDot: 9, 6, 3, 6; psDashDotDot: 9, 3, 3,
/// 3, 3, 3); wider pens draw solid. psClear draws no outline; psInsideFrame
/// is solid and keeps a wide rectangle outline inside its bounds.
enum TPenStyle : std::uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
constexpr TPenStyle LastEnumerator(TPenStyle) { return psInsideFrame; }
/// How the pen (or brush) colour combines with the destination's RGB:
/// black, white, leave, invert the destination, copy, copy inverted, xor.
enum TPenMode : std::uint8_t { pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmXor };
/// bsClear paints no fill and leaves dash gaps and text backgrounds alone.
enum TBrushStyle : std::uint8_t { bsSolid, bsClear };

enum TFontStyle : std::uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
constexpr TFontStyle LastEnumerator(TFontStyle) { return fsStrikeOut; }
/// A set of TFontStyle: bit (1 << style).
using TFontStyles = std::uint8_t;
constexpr TFontStyles FontStyle(TFontStyle S) { return static_cast<TFontStyles>(1u << S); }
/// Every style at once; a set with any other bit means nothing.
constexpr TFontStyles AllFontStyles = static_cast<TFontStyles>((1u << EnumeratorCount<TFontStyle>()) - 1);
/// fpFixed asks for a monospace face whatever the family name.
enum TFontPitch : std::uint8_t { fpDefault, fpVariable, fpFixed };
constexpr TFontPitch LastEnumerator(TFontPitch) { return fpFixed; }
/// A Windows charset number; it steers the face choice (204, Cyrillic, asks
/// for a face covering Russian).
using TFontCharset = std::uint8_t;
constexpr TFontCharset DEFAULT_CHARSET = 1;

}  // namespace quorvadel
