// The palette icons, drawn here as pixel maps: one character per pixel, the
// hex digit of its colour in the 16-colour palette below.
#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <string_view>

#include "package/ScopeReg.hpp"

namespace quorvadel {

namespace {

constexpr int IconSize = 24;

using TPixelMap = std::array<std::string_view, IconSize>;

// 0 black   1 maroon  2 green  3 olive  4 navy  5 purple  6 teal   7 gray
// 8 silver  9 red     A lime   B yellow C blue  D fuchsia E aqua   F white
constexpr std::array<QRgb, 16> Palette = {
    0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080, 0xFF008080, 0xFF808080,
    0xFFC0C0C0, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};

constexpr int ColorIndex(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

constexpr bool WellFormed(const TPixelMap& Map) {
  for (std::string_view Row : Map) {
    if (Row.size() != IconSize) return false;
    for (char C : Row) {
      if (ColorIndex(C) < 0) return false;
    }
  }
  return true;
}

// A sunken frame (grey above and left, white below and right) around a
// dark screen with a red trace.
constexpr TPixelMap ScopeMap = {
    "888888888888888888888888",
    "8777777777777777777777F8",
    "8700000000000000000008F8",
    "8700000000000000000008F8",
    "8700000000000000000008F8",
    "8700000000000000000008F8",
    "8700009990000000000008F8",
    "8700090009000000000008F8",
    "8700090000900000000008F8",
    "8700900000090000000008F8",
    "8700900000090000000008F8",
    "8700900000009000000008F8",
    "8709000000009000000098F8",
    "8700000000009000000098F8",
    "8700000000000900000908F8",
    "8700000000000900000908F8",
    "8700000000000090009008F8",
    "8700000000000009990008F8",
    "8700000000000000000008F8",
    "8700000000000000000008F8",
    "8700000000000000000008F8",
    "8788888888888888888888F8",
    "8FFFFFFFFFFFFFFFFFFFFFF8",
    "888888888888888888888888",
};

// The same frame split into two panels with dotted grids: a red trace above,
// a blue one below.
constexpr TPixelMap ScopeListMap = {
    "888888888888888888888888",
    "8777777777777777777777F8",
    "8700000000000000000008F8",
    "8700000990000000000008F8",
    "8700099079000070000008F8",
    "8700900000900000000008F8",
    "8709000070090070000008F8",
    "8700707070709070707098F8",
    "8700000070000970000908F8",
    "8700000000000090099008F8",
    "8700000070000079900008F8",
    "87FFFFFFFFFFFFFFFFFFFFF8",
    "8777777777777777777777F8",
    "870000000000000CC00008F8",
    "87000000700000C00CC008F8",
    "8700000000000C00000C08F8",
    "870C00007000C0700000C8F8",
    "8700C070707C7070707078F8",
    "8700C00070C00070000008F8",
    "87000CC00C000000000008F8",
    "8700000CC0000070000008F8",
    "8788888888888888888888F8",
    "8FFFFFFFFFFFFFFFFFFFFFF8",
    "888888888888888888888888",
};

static_assert(WellFormed(ScopeMap) && WellFormed(ScopeListMap));

QImage ToImage(const TPixelMap& Map) {
  QImage Image(IconSize, IconSize, QImage::Format_Indexed8);
  Image.setColorTable(QList<QRgb>(Palette.begin(), Palette.end()));
  for (int Y = 0; Y < IconSize; ++Y) {
    uchar* Line = Image.scanLine(Y);
    for (int X = 0; X < IconSize; ++X) {
      Line[X] = static_cast<uchar>(ColorIndex(Map[static_cast<std::size_t>(Y)][static_cast<std::size_t>(X)]));
    }
  }
  return Image;
}

}  // namespace

QImage PaletteImage(QStringView Name) {
  if (Name == u"TSCOPE") return ToImage(ScopeMap);
  if (Name == u"TSCOPELIST") return ToImage(ScopeListMap);
  return {};
}

}  // namespace quorvadel
