// The chart's six mouse cursors, drawn here as ASCII art and turned into
// AND/XOR masks at compile time, and the start-up that registers them.
//
// Contents
//   1. From ASCII art to masks
//   2. The six pictures
//   3. Look-up by name and start-up
#include "chart/Cursors.hpp"

#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "chart/Scope.hpp"

namespace quorvadel {

namespace {

// ================================================ from ASCII art to masks

// One character per pixel: '.' transparent, '#' black, 'o' white,
// 'x' the screen inverted. Rows top to bottom.
using TCursorArt = std::array<std::string_view, TCursorImage::Size>;

// consteval: a row of the wrong length or an unknown character stops the
// build instead of giving a garbled cursor.
consteval TCursorImage MakeCursorImage(const TCursorArt& Art, std::int16_t HotX, std::int16_t HotY) {
  if (HotX < 0 || HotX >= TCursorImage::Size || HotY < 0 || HotY >= TCursorImage::Size)
    throw std::logic_error("cursor hot spot outside the picture");
  TCursorImage Image;
  for (int Y = 0; Y < TCursorImage::Size; ++Y) {
    const std::string_view Row = Art[static_cast<std::size_t>(Y)];
    if (Row.size() != static_cast<std::size_t>(TCursorImage::Size))
      throw std::logic_error("cursor row is not 32 characters long");
    std::uint32_t And = 0;
    std::uint32_t Xor = 0;
    for (int X = 0; X < TCursorImage::Size; ++X) {
      const std::uint32_t Bit = 0x80000000u >> X;
      switch (Row[static_cast<std::size_t>(X)]) {
        case '.': And |= Bit; break;
        case '#': break;
        case 'o': Xor |= Bit; break;
        case 'x': And |= Bit; Xor |= Bit; break;
        default: throw std::logic_error("unknown character in cursor art");
      }
    }
    Image.AndMask[static_cast<std::size_t>(Y)] = And;
    Image.XorMask[static_cast<std::size_t>(Y)] = Xor;
  }
  Image.HotX = HotX;
  Image.HotY = HotY;
  return Image;
}

// ======================================================== the six pictures

// Open hand, fingers spread; hot spot in the palm just below the fingers.
constexpr TCursorImage Hand = MakeCursorImage({
    "............##..................",
    "...........#oo#..##.............",
    ".......##..#oo#.#oo#............",
    "......#oo#.#oo#.#oo#............",
    "......#oo#.#oo#.#oo#..##........",
    "......#oo#.#oo#.#oo#.#oo#.......",
    "......#oo#.#oo#.#oo#.#oo#.......",
    "......#oo#.#oo#.#oo#.#oo#.......",
    ".##...#ooo#oooo#oooo#ooo#.......",
    "#oo#..#ooooooooooooooooo#.......",
    "#ooo#.#ooooooooooooooooo#.......",
    ".#ooo##ooooooooooooooooo#.......",
    "..#ooo#ooooooooooooooooo#.......",
    "...#oooooooooooooooooooo#.......",
    "....#oooooooooooooooooo#........",
    ".....#ooooooooooooooooo#........",
    "......#ooooooooooooooo#.........",
    ".......#ooooooooooooo#..........",
    "........#ooooooooooo#...........",
    "........#ooooooooooo#...........",
    "........#ooooooooooo#...........",
    "........#############...........",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
}, 8, 9);

// The same hand closed around what it drags; the hot spot stays put so the
// picture does not jump when the button goes down.
constexpr TCursorImage HandHold = MakeCursorImage({
    "................................",
    "................................",
    "................................",
    "................................",
    "...........###..................",
    ".......####ooo####..............",
    "......#ooo#ooo#ooo####..........",
    "......#ooo#ooo#ooo#ooo#.........",
    "......#ooo#ooo#ooo#ooo#.........",
    "......#ooooooooooooooo#.........",
    "...####ooooooooooooooo#.........",
    "..#ooo#ooooooooooooooo#.........",
    "..#ooooooooooooooooooo#.........",
    "..#ooooooooooooooooooo#.........",
    "...#oooooooooooooooooo#.........",
    "....#ooooooooooooooooo#.........",
    ".....#ooooooooooooooo#..........",
    ".......#oooooooooooo#...........",
    "........#ooooooooooo#...........",
    "........#ooooooooooo#...........",
    "........#ooooooooooo#...........",
    "........#############...........",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
}, 8, 9);

// Thin crosshair with an open centre over a dotted frame holding a
// magnifying glass: the zoom rectangle being dragged.
constexpr TCursorImage Zoom = MakeCursorImage({
    "........o#o.....................",
    "........o#o.....................",
    "........o#o.....................",
    "........o#o.....................",
    "........o#o.....................",
    "........o#o.....................",
    "........o#o.....................",
    "........ooo.....................",
    "oooooooo...ooooooooo............",
    "#######o...o#######o............",
    "oooooooo...ooooooooo............",
    "........ooo.....................",
    "........o#o.....................",
    "........o#o.....................",
    "........o#o...#o#o#o#o#o#o#o#o#.",
    "........o#o...o...............o.",
    "........o#o...#...ooooo.......#.",
    "........o#o...o..oo###oo......o.",
    "........o#o...#.oo#ooo#oo.....#.",
    "........ooo...o.o#ooooo#o.....o.",
    "..............#.o#ooooo#o.....#.",
    "..............o.o#ooooo#o.....o.",
    "..............#.oo#ooo#ooo....#.",
    "..............o..oo###o##oo...o.",
    "..............#...oooooo##oo..#.",
    "..............o........oo##oo.o.",
    "..............#.........oo##o.#.",
    "..............o..........oooo.o.",
    "..............#...............#.",
    "..............o...............o.",
    "..............#o#o#o#o#o#o#o#o#.",
    "................................",
}, 9, 9);

// Magnifying glass with a four-way arrow: zoom in both directions.
constexpr TCursorImage Scale = MakeCursorImage({
    "..ooooooo.......................",
    ".oo#####oo............ooo.......",
    "oo#######oo..........oo#oo......",
    "o###ooo###o.........oo###oo.....",
    "o##ooooo##o.........o#####o.....",
    "o##ooooo##o.......ooooo#ooooo...",
    "o##ooooo##o......oo#ooo#ooo#oo..",
    "o###ooo###o.....oo##ooo#ooo##oo.",
    "oo#######ooo....o#############o.",
    ".oo########ooo..oo##ooo#ooo##oo.",
    "..ooooooo####oo..oo#ooo#ooo#oo..",
    "........oo####oo..ooooo#ooooo...",
    ".........oo####oo...o#####o.....",
    "..........oo####oo..oo###oo.....",
    "...........oo####o...oo#oo......",
    "............ooo##o....ooo.......",
    "..............oooo..............",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
}, 5, 5);

// The glass with a horizontal double arrow: stretch the x axis.
constexpr TCursorImage ScaleX = MakeCursorImage({
    "..ooooooo.......ooo.......ooo...",
    ".oo#####oo.....oo#o.......o#oo..",
    "oo#######oo...oo##ooooooooo##oo.",
    "o###ooo###o...o###############o.",
    "o##ooooo##o...oo##ooooooooo##oo.",
    "o##ooooo##o....oo#o.......o#oo..",
    "o##ooooo##o.....ooo.......ooo...",
    "o###ooo###o.....................",
    "oo#######ooo....................",
    ".oo########ooo..................",
    "..ooooooo####oo.................",
    "........oo####oo................",
    ".........oo####oo...............",
    "..........oo####oo..............",
    "...........oo####o..............",
    "............ooo##o..............",
    "..............oooo..............",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
}, 5, 5);

// The glass with a vertical double arrow: stretch the y axis.
constexpr TCursorImage ScaleY = MakeCursorImage({
    "..ooooooo.............ooo.......",
    ".oo#####oo...........oo#oo......",
    "oo#######oo.........oo###oo.....",
    "o###ooo###o.........o#####o.....",
    "o##ooooo##o.........ooo#ooo.....",
    "o##ooooo##o...........o#o.......",
    "o##ooooo##o...........o#o.......",
    "o###ooo###o...........o#o.......",
    "oo#######ooo..........o#o.......",
    ".oo########ooo........o#o.......",
    "..ooooooo####oo.......o#o.......",
    "........oo####oo......o#o.......",
    ".........oo####oo.....o#o.......",
    "..........oo####oo....o#o.......",
    "...........oo####o..ooo#ooo.....",
    "............ooo##o..o#####o.....",
    "..............oooo..oo###oo.....",
    ".....................oo#oo......",
    "......................ooo.......",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
}, 5, 5);

struct TNamedCursor {
  const char* Name;
  const TCursorImage* Image;
};

constexpr std::array<TNamedCursor, 6> NamedCursors{{
    {"HAND", &Hand},
    {"HANDHOLD", &HandHold},
    {"ZOOM", &Zoom},
    {"SCALE", &Scale},
    {"SCALEX", &ScaleX},
    {"SCALEY", &ScaleY},
}};

// The names in id order: crHand .. crScaleY.
constexpr std::array<const char*, 6> CursorNames{"HAND", "HANDHOLD", "ZOOM", "SCALE", "SCALEX", "SCALEY"};
static_assert(crHand == 1 && crHandHold == 2 && crZoom == 3 && crScale == 4 && crScaleX == 5 && crScaleY == 6);

}  // namespace

// ========================================= look-up by name and start-up

const TCursorImage* CursorImage(const char* ResourceName) {
  if (ResourceName == nullptr) return nullptr;
  for (const TNamedCursor& C : NamedCursors)
    if (std::strcmp(C.Name, ResourceName) == 0) return C.Image;
  return nullptr;
}

void ScopeStartup(TCursorLookup Lookup) {
  for (std::size_t K = 0; K < CursorNames.size(); ++K)
    ScreenCursors().Set(static_cast<TCursor>(crHand + K), Lookup(CursorNames[K]));
}

void ScopeStartup() { ScopeStartup(CursorImage); }

void EnsureScopeStartup() {
  static const bool Done = (ScopeStartup(), true);
  static_cast<void>(Done);
}

namespace {

// Registers the cursors while the module loads, before main or a host's
// first form; the images are constant data, so nothing here depends on the
// order in which other files start up.
const struct TScopeUnit {
  TScopeUnit() { EnsureScopeStartup(); }
} ScopeUnit;

}  // namespace

}  // namespace quorvadel
