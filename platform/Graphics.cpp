// Colour helpers of the drawing layer: the system colour table.
#include "platform/Graphics.hpp"

#include <array>

namespace quorvadel {

namespace {

// The classic Windows 3D scheme ("Windows Standard"), indexed like the
// platform's system colours (COLOR_SCROLLBAR = 0 ... COLOR_INFOBK = 24).
constexpr std::array<TColor, 25> SystemColors = {
    RGB(192, 192, 192),  // 0  clScrollBar
    RGB(0, 128, 128),    // 1  clBackground (desktop)
    RGB(0, 0, 128),      // 2  clActiveCaption
    RGB(128, 128, 128),  // 3  clInactiveCaption
    RGB(192, 192, 192),  // 4  clMenu
    RGB(255, 255, 255),  // 5  clWindow
    RGB(0, 0, 0),        // 6  clWindowFrame
    RGB(0, 0, 0),        // 7  clMenuText
    RGB(0, 0, 0),        // 8  clWindowText
    RGB(255, 255, 255),  // 9  clCaptionText
    RGB(192, 192, 192),  // 10 clActiveBorder
    RGB(192, 192, 192),  // 11 clInactiveBorder
    RGB(128, 128, 128),  // 12 clAppWorkSpace
    RGB(0, 0, 128),      // 13 clHighlight
    RGB(255, 255, 255),  // 14 clHighlightText
    RGB(192, 192, 192),  // 15 clBtnFace
    RGB(128, 128, 128),  // 16 clBtnShadow
    RGB(128, 128, 128),  // 17 clGrayText
    RGB(0, 0, 0),        // 18 clBtnText
    RGB(192, 192, 192),  // 19 clInactiveCaptionText
    RGB(255, 255, 255),  // 20 clBtnHighlight
    RGB(0, 0, 0),        // 21 cl3DDkShadow
    RGB(223, 223, 223),  // 22 cl3DLight
    RGB(0, 0, 0),        // 23 clInfoText
    RGB(255, 255, 225),  // 24 clInfoBk
};

}  // namespace

TColor ColorToRGB(TColor Color) {
  if (Color < 0) {  // top byte set: a system colour, low byte = index
    const auto Index = static_cast<std::size_t>(Color & 0xFF);
    return Index < SystemColors.size() ? SystemColors[Index] : clBlack;
  }
  return Color & 0x00FFFFFF;
}

}  // namespace quorvadel
