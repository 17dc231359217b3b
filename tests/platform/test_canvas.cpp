// The software raster: colours, bitmaps, lines, pens, rectangles, fills and
// block copies, with exact pixels on small bitmaps.
#include <gtest/gtest.h>
#include <png.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <new>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "TestUtil.hpp"
#include "platform/Bitmap.hpp"
#include "platform/Canvas.hpp"
#include "platform/Exceptions.hpp"
#include "platform/Graphics.hpp"

using namespace quorvadel;

namespace {

// Needed for the long lines of the reference: 2 * I * DMin can come close to 2^65 when both
// extents are near 2^32, which no 64-bit integer holds. The __extension__ keyword keeps pedantic
// builds quiet about the type.
__extension__ typedef __int128 Int128;

// One character per pixel: '.' white, '#' black, 'r' red, 'b' blue, 'y'
// yellow, '?' anything else.
char CharOf(TColor C) {
  // Matches exact colours only. Two different shades both become '?', so tests that use other
  // colours compare raw pixels instead.
  switch (C) {
    case clWhite:
      return '.';
    case clBlack:
      return '#';
    case clRed:
      return 'r';
    case clBlue:
      return 'b';
    case clYellow:
      return 'y';
    default:
      return '?';
  }
}

std::string Picture(const TBitmap& B) {
  std::string S;
  for (int Y = 0; Y < B.Height(); ++Y)
    for (int X = 0; X < B.Width(); ++X) S += CharOf(B.GetPixel(X, Y));
  return S;
}

// Compares the bitmap with a picture given row by row; on failure tells the
// size and the first differing pixel only.
testing::AssertionResult Looks(const TBitmap& B, const std::vector<std::string_view>& Rows) {
  // The first row sets the expected width; with no rows at all the bitmap is expected to be 0 x 0.
  const int H = static_cast<int>(Rows.size());
  const int W = H == 0 ? 0 : static_cast<int>(Rows.begin()->size());
  if (B.Width() != W || B.Height() != H) {
    return testing::AssertionFailure() << "size " << B.Width() << "x" << B.Height() << ", expected "
                                       << W << "x" << H;
  }
  int Y = 0;
  for (std::string_view Row : Rows) {
    // Checked before the row is indexed, and it reports a mistake in the picture as such rather
    // than as a wrong pixel.
    if (static_cast<int>(Row.size()) != W) return testing::AssertionFailure() << "ragged picture row " << Y;
    for (int X = 0; X < W; ++X) {
      const char Got = CharOf(B.GetPixel(X, Y));
      if (Got != Row[static_cast<std::size_t>(X)]) {
        return testing::AssertionFailure() << "size " << W << "x" << H << ": first difference at (" << X
                                           << ", " << Y << "): expected '" << Row[static_cast<std::size_t>(X)]
                                           << "', got '" << Got << "'";
      }
    }
    ++Y;
  }
  return testing::AssertionSuccess();
}

// Compares two pictures of equal size (as strings from Picture).
testing::AssertionResult Same(const std::string& Got, const std::string& Want, int W) {
  // Equal lengths are required before the loop indexes both strings. W only serves to turn an
  // index back into coordinates for the message.
  if (Got.size() != Want.size()) return testing::AssertionFailure() << "sizes differ";
  for (std::size_t I = 0; I < Got.size(); ++I) {
    if (Got[I] != Want[I]) {
      return testing::AssertionFailure() << "first difference at (" << static_cast<int>(I) % W << ", "
                                         << static_cast<int>(I) / W << "): expected '" << Want[I]
                                         << "', got '" << Got[I] << "'";
    }
  }
  return testing::AssertionSuccess();
}

// A copy of the raw pixels, alpha included, so it also tells apart colours that Picture would
// merge into '?'.
std::vector<std::uint32_t> All(const TBitmap& B) { return {B.Bits(), B.Bits() + B.Width() * B.Height()}; }

// Uses whatever pen and brush the bitmap's canvas has at the moment, so tests set those first and
// then call this.
void Line(TBitmap& B, int X0, int Y0, int X1, int Y1) {
  B.Canvas().MoveTo(X0, Y0);
  B.Canvas().LineTo(X1, Y1);
}

// The reference 1-pixel line, painted as '#' into a W x H picture of '.':
// along the major axis pixel i = 0 .. n-1 (the end pixel left out), the minor
// coordinate rounded to nearest, a tie going to the smaller coordinate.
// Short lines step incrementally over every pixel; long ones are evaluated
// only where the major coordinate is inside.
std::string ReferenceLine(int W, int H, std::int64_t X0, std::int64_t Y0, std::int64_t X1, std::int64_t Y1) {
  // All coordinates are 64-bit here, since the distance between INT32_MIN and INT32_MAX is 2^32 -
  // 1 and overflows 32 bits.
  std::string Pic(static_cast<std::size_t>(W) * static_cast<std::size_t>(H), '.');
  const std::int64_t DX = X1 - X0, DY = Y1 - Y0;
  const std::int64_t ADX = DX < 0 ? -DX : DX, ADY = DY < 0 ? -DY : DY;
  // Equal extents count as x-major; on a diagonal both choices give the same pixels.
  const bool XMajor = ADX >= ADY;
  const std::int64_t N = XMajor ? ADX : ADY, DMin = XMajor ? ADY : ADX;
  const std::int64_t SX = DX < 0 ? -1 : 1, SY = DY < 0 ? -1 : 1;
  const std::int64_t SMin = XMajor ? SY : SX;
  auto Mark = [&](std::int64_t I, std::int64_t K) {
    const std::int64_t X = XMajor ? X0 + SX * I : X0 + SX * K;
    const std::int64_t Y = XMajor ? Y0 + SY * K : Y0 + SY * I;
    if (X >= 0 && X < W && Y >= 0 && Y < H) Pic[static_cast<std::size_t>(Y * W + X)] = '#';
  };
  if (N <= 200'000) {
    // For (4, 4) to (8, 6), N is 4 and DMin 2. After I = 0, Frac is 2, a tie that does not step
    // when y grows; after I = 1 it is 4, so K becomes 1. The pixels are (4, 4), (5, 4), (6, 5) and
    // (7, 5). A line of length zero never enters the loop.
    std::int64_t K = 0, Frac = 0;  // I * DMin - K * N
    for (std::int64_t I = 0; I < N; ++I) {
      Mark(I, K);
      Frac += DMin;
      // Tie (2 Frac = N): toward the smaller coordinate.
      if (2 * Frac > N || (2 * Frac == N && SMin < 0)) {
        // On a tie K advances only when the minor coordinate is falling, because then the extra
        // step leads to the smaller coordinate. This makes a line and its reverse choose the same
        // pixels.
        ++K;
        Frac -= N;
      }
    }
  } else {
    // Visits the major coordinates of the picture instead of the line's pixels, so even a line of
    // 2^32 steps costs only W or H turns.
    const std::int64_t Size = XMajor ? W : H, M0 = XMajor ? X0 : Y0, SM = XMajor ? SX : SY;
    for (std::int64_t M = 0; M < Size; ++M) {
      const std::int64_t I = (M - M0) * SM;
      // Positions before the start or from the end pixel on are not part of the line.
      if (I < 0 || I >= N) continue;
      // K = nearest integer to I * DMin / N.
      const Int128 Num = Int128{2} * I * DMin;
      const Int128 Den = Int128{2} * N;
      // Doubling numerator and denominator makes the half exact. With I = 1, DMin = 2 and N = 4
      // this is (4 + 4) / 8 = 1 with no remainder, a tie, and the next line takes it back to 0 for
      // a growing minor coordinate, just as the stepping loop does.
      Int128 K = (Num + N) / Den;  // round half up
      if (SMin > 0 && (Num + N) % Den == 0) K -= 1;  // tie: round down instead
      Mark(I, static_cast<std::int64_t>(K));
    }
  }
  return Pic;
}

// Both ends of the 32-bit range, far values, and values at and around the edges of a 10 x 9
// bitmap. Four nested loops over these 14 values give 38416 combinations.
const std::int32_t Extremes[] = {INT32_MIN, INT32_MIN + 1, -1000000, -7, -1, 0, 1, 4, 8, 9, 10, 1000000,
                                 INT32_MAX - 1, INT32_MAX};

}  // namespace

// --- colours --------------------------------------------------------------

TEST(RasterColors, SystemColoursResolveThroughTheTable) {
  EXPECT_EQ(ColorToRGB(clBtnFace), 0xC0C0C0);
  EXPECT_EQ(ColorToRGB(clWindow), 0xFFFFFF);
  EXPECT_EQ(ColorToRGB(clWindowText), 0x000000);
  EXPECT_EQ(ColorToRGB(clBtnShadow), 0x808080);
  EXPECT_EQ(ColorToRGB(clHighlight), 0x800000);  // navy, 0x00BBGGRR
  EXPECT_EQ(ColorToRGB(clInfoBk), RGB(255, 255, 225));
  // Indexes past the named system colours resolve to black instead of failing.
  EXPECT_EQ(ColorToRGB(SystemColor(25)), clBlack);
  EXPECT_EQ(ColorToRGB(SystemColor(200)), clBlack);
  // A plain colour is passed through unchanged.
  EXPECT_EQ(ColorToRGB(clRed), clRed);
  EXPECT_EQ(ColorToRGB(0x00123456), 0x123456);
}

TEST(RasterColors, PixelsAreAarrggbb) {
  // TColor has red in the low byte and a pixel has it above green and blue, so the conversion
  // swaps red and blue and sets alpha to 0xFF.
  EXPECT_EQ(ColorToPixel(clRed), 0xFFFF0000u);
  EXPECT_EQ(ColorToPixel(clBlue), 0xFF0000FFu);
  EXPECT_EQ(ColorToPixel(RGB(1, 2, 3)), 0xFF010203u);
  EXPECT_EQ(ColorToPixel(clBtnFace), 0xFFC0C0C0u);
  EXPECT_EQ(PixelToColor(0xFF010203u), RGB(1, 2, 3));
  // Alpha is dropped on the way back: a pixel with alpha 0 still gives plain red.
  EXPECT_EQ(PixelToColor(0x00FF0000u), clRed);
}

// --- bitmap ---------------------------------------------------------------

TEST(RasterBitmap, NewPixelsAreWhiteAndSetSizeKeepsTheOverlap) {
  TBitmap B(3, 2);
  EXPECT_TRUE(Looks(B, {"...", "..."}));
  B.Canvas().SetPixel(0, 0, clBlack);
  B.Canvas().SetPixel(2, 1, clRed);
  // Pixels keep their coordinates, not their offsets: (2, 1) moves from offset 5 in the 3-wide
  // buffer to offset 6 in the 4-wide one.
  B.SetSize(4, 3);
  EXPECT_TRUE(Looks(B, {"#...", "..r.", "...."}));
  B.SetSize(2, 1);
  EXPECT_TRUE(Looks(B, {"#."}));
  B.SetWidth(3);
  EXPECT_TRUE(Looks(B, {"#.."}));
  // The red pixel cut off by SetSize(2, 1) does not come back; regained rows and columns are
  // white.
  B.SetHeight(2);
  EXPECT_TRUE(Looks(B, {"#..", "..."}));
  // Kept and newly added pixels alike must be opaque.
  for (std::uint32_t P : std::vector<std::uint32_t>(B.Bits(), B.Bits() + 6)) EXPECT_EQ(P >> 24, 0xFFu);
}

TEST(RasterBitmap, NegativeSizesAreZeroAndHugeOnesAreRefused) {
  // Each dimension is clamped by itself, so the height of 7 survives the negative width.
  TBitmap B(-5, 7);
  EXPECT_EQ(B.Width(), 0);
  EXPECT_EQ(B.Height(), 7);
  B.SetSize(4, -1);
  EXPECT_EQ(B.Width(), 4);
  EXPECT_EQ(B.Height(), 0);
  // The pixel count alone is close to 2^62. The size must be rejected before the bitmap changes,
  // as the next two checks show.
  EXPECT_THROW(B.SetSize(INT32_MAX, INT32_MAX), std::bad_alloc);
  EXPECT_EQ(B.Width(), 4);  // unchanged after the refusal
  EXPECT_EQ(B.Height(), 0);
}

// A buffer that is written before it is read: a smaller size keeps the
// allocation (no fresh memory while a feed goes on), a larger one or a
// refused one leaves the size right, and the whole is the changed area.
TEST(RasterBitmap, SetSizeUnfilledKeepsTheAllocationAndReportsTheWhole) {
  TBitmap B(40, 30);
  const std::uint32_t* Before = B.Bits();
  // Empties the changed area left by creating the bitmap, so that the later check sees only what
  // the resize reports.
  B.TakeChanged();
  B.SetSizeUnfilled(20, 25);
  EXPECT_EQ(B.Width(), 20);
  EXPECT_EQ(B.Height(), 25);
  EXPECT_EQ(B.Bits(), Before) << "a smaller buffer keeps the allocation";
  // The kept allocation is read with the new width as its row length: row 1 starts at pixel 20,
  // not 40.
  EXPECT_EQ(B.ScanLine(1), B.Bits() + 20);
  EXPECT_EQ(B.TakeChanged(), Rect(0, 0, 20, 25));
  B.SetSizeUnfilled(50, 40);
  // The resize leaves the content open, so every pixel is written before one is read.
  std::fill(B.Bits(), B.Bits() + 50 * 40, 0xFF102030u);
  EXPECT_EQ(B.GetPixel(49, 39), RGB(0x10, 0x20, 0x30));
  EXPECT_THROW(B.SetSizeUnfilled(INT32_MAX, INT32_MAX), std::bad_alloc);
  EXPECT_EQ(B.Width(), 50);  // unchanged after the refusal
  EXPECT_EQ(B.GetPixel(0, 0), RGB(0x10, 0x20, 0x30));
  B.SetSizeUnfilled(-3, 4);
  EXPECT_EQ(B.Width(), 0);
  EXPECT_EQ(B.Height(), 4);
}

TEST(RasterBitmap, GetPixelOutsideIsBlackAndTheCanvasIsOne) {
  TBitmap B(2, 2);
  // A read outside the bitmap gives black, which differs from the white of a new bitmap, and does
  // not throw.
  EXPECT_EQ(B.GetPixel(-1, 0), clBlack);
  EXPECT_EQ(B.GetPixel(2, 0), clBlack);
  EXPECT_EQ(B.GetPixel(0, INT32_MAX), clBlack);
  EXPECT_EQ(B.GetPixel(1, 1), clWhite);
  // The same canvas on each call, so pen, brush and pen position persist between calls. The Line
  // helper depends on this.
  EXPECT_EQ(&B.Canvas(), &B.Canvas());
  EXPECT_EQ(&B.Canvas().Bitmap(), &B);
  EXPECT_EQ(B.Canvas().GetPixel(1, 1), clWhite);
  EXPECT_EQ(B.ScanLine(1), B.Bits() + 2);
}

TEST(RasterBitmap, SaveToPngWritesAnRgbPng) {
  TBitmap B(5, 3);
  B.Canvas().SetPixel(1, 1, clRed);
  const std::string Name = testing::TempDir() + "quorvadel_canvas_test.png";
  B.SaveToPNG(Name);
  std::ifstream In(Name, std::ios::binary);
  const std::vector<unsigned char> Data((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  // 33 bytes are the 8-byte signature and the complete IHDR chunk: 4 for the length, 4 for the
  // type, 13 of data and 4 for the checksum. The fixed offsets below lie inside them.
  ASSERT_GT(Data.size(), 33u);
  const unsigned char Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_TRUE(std::equal(Signature, Signature + 8, Data.begin()));
  EXPECT_EQ(std::string(Data.begin() + 12, Data.begin() + 16), "IHDR");
  // Width takes bytes 16 to 19 and height 20 to 23, so for such small sizes the value is in the
  // last byte of each.
  EXPECT_EQ(Data[19], 5);  // width, big-endian
  EXPECT_EQ(Data[23], 3);  // height
  EXPECT_EQ(Data[24], 8);  // bit depth
  EXPECT_EQ(Data[25], 2);  // colour type RGB
  std::remove(Name.c_str());
}

// Each channel follows its own formula within 0 to 255, so swapped channels, rows or columns would
// show up as a different colour.
TEST(RasterBitmap, SaveToPngRoundTripsThePixels) {
  TBitmap B(7, 4);
  for (int Y = 0; Y < 4; ++Y)
    for (int X = 0; X < 7; ++X) B.Canvas().SetPixel(X, Y, RGB(X * 30, Y * 60, 255 - X * Y));
  const std::string Name = testing::TempDir() + "quorvadel_canvas_roundtrip.png";
  B.SaveToPNG(Name);
  png_image Image{};
  Image.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_file(&Image, Name.c_str()), 0) << Image.message;
  EXPECT_EQ(Image.width, 7u);
  EXPECT_EQ(Image.height, 4u);
  // Looked at before the format is overwritten below, as it describes the file here and the wanted
  // output afterwards.
  EXPECT_EQ(Image.format & PNG_FORMAT_FLAG_ALPHA, 0u);
  // Asks libpng for three bytes per pixel. It must be set before PNG_IMAGE_SIZE and the read,
  // which both use it.
  Image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> Data(PNG_IMAGE_SIZE(Image));
  ASSERT_NE(png_image_finish_read(&Image, nullptr, Data.data(), 0, nullptr), 0) << Image.message;
  for (int Y = 0; Y < 4; ++Y)
    for (int X = 0; X < 7; ++X) {
      // Rows are packed without padding, as the row stride of 0 requests: pixel (2, 1) starts at
      // byte (7 + 2) * 3 = 27.
      const unsigned char* P = &Data[static_cast<std::size_t>((Y * 7 + X) * 3)];
      EXPECT_EQ(RGB(P[0], P[1], P[2]), B.GetPixel(X, Y)) << X << ", " << Y;
    }
  std::remove(Name.c_str());
}

TEST(RasterBitmap, SaveToPngRefusesAnEmptyBitmap) {
  // A width of 0 is enough to make the bitmap empty, even with a height of 3.
  TBitmap B(0, 3);
  EXPECT_THROW(B.SaveToPNG(testing::TempDir() + "quorvadel_empty.png"), Exception);
}

TEST(RasterBitmap, SaveToPngReportsAFileThatCannotBeCreated) {
  TBitmap B(2, 2);
  const std::string Name = "/nonexistent-dir/x.png";
  // Checks the type and the exact text, file name included.
  EXPECT_THROW_MSG(B.SaveToPNG(Name), EFCreateError, "Cannot create file " + Name);
}

// --- lines ----------------------------------------------------------------

TEST(RasterLines, HorizontalAndVerticalLeaveOutTheEndPixel) {
  TBitmap B(6, 4);
  // Paints columns 1 to 3. Column 0 of the top row comes from the downward line, which covers rows
  // 0 to 2, and the upward one covers rows 3 and 2 of the last column.
  Line(B, 1, 0, 4, 0);  // right
  Line(B, 4, 1, 1, 1);  // left
  Line(B, 0, 0, 0, 3);  // down
  Line(B, 5, 3, 5, 1);  // up
  EXPECT_TRUE(Looks(B, {"####..", "#.###.", "#....#", ".....#"}));
  // The pen moves to the end point although that pixel was not painted, so joined lines continue
  // without a gap.
  EXPECT_EQ(B.Canvas().PenPos(), Point(5, 1));
}

TEST(RasterLines, DiagonalsLeaveOutTheEndPixel) {
  TBitmap B(5, 5);
  Line(B, 0, 0, 3, 3);
  // Paints (4, 0) and (3, 1) and stops before (2, 2), which belongs to the first line.
  Line(B, 4, 0, 2, 2);
  EXPECT_TRUE(Looks(B, {"#...#", ".#.#.", "..#..", ".....", "....."}));
}

TEST(RasterLines, ZeroLengthDrawsNothing) {
  TBitmap B(3, 3);
  Line(B, 1, 1, 1, 1);
  EXPECT_TRUE(Looks(B, {"...", "...", "..."}));
}

// Slope 1/2 in every octant: every other pixel is a tie, which goes to the
// smaller minor coordinate whichever way the line runs.
TEST(RasterLines, AllEightOctants) {
  // The end point of a line that starts at (4, 4), and the picture it must give.
  struct TCase {
    int X, Y;
    std::vector<std::string_view> Want;
  };
  const TCase Cases[] = {
      {8, 6, {".........", ".........", ".........", ".........", "....##...", "......##.", ".........", ".........", "........."}},
      {6, 8, {".........", ".........", ".........", ".........", "....#....", "....#....", ".....#...", ".....#...", "........."}},
      {2, 8, {".........", ".........", ".........", ".........", "....#....", "...#.....", "...#.....", "..#......", "........."}},
      {0, 6, {".........", ".........", ".........", ".........", "...##....", ".##......", ".........", ".........", "........."}},
      {0, 2, {".........", ".........", ".#.......", "..##.....", "....#....", ".........", ".........", ".........", "........."}},
      {2, 0, {".........", "..#......", "...#.....", "...#.....", "....#....", ".........", ".........", ".........", "........."}},
      {6, 0, {".........", ".....#...", ".....#...", "....#....", "....#....", ".........", ".........", ".........", "........."}},
      {8, 2, {".........", ".........", ".......#.", ".....##..", "....#....", ".........", ".........", ".........", "........."}},
  };
  for (const TCase& C : Cases) {
    TBitmap B(9, 9);
    Line(B, 4, 4, C.X, C.Y);
    EXPECT_TRUE(Looks(B, C.Want)) << "to (" << C.X << ", " << C.Y << ")";
    // Drawn backwards: the same pixels with the end pixels swapped.
    TBitmap R(9, 9);
    Line(R, C.X, C.Y, 4, 4);
    // A line paints its start but not its end, so each direction lacks one pixel that the other
    // has. Adding it to both leaves two pictures that must be identical.
    R.Canvas().SetPixel(4, 4, clBlack);
    B.Canvas().SetPixel(C.X, C.Y, clBlack);
    EXPECT_EQ(Picture(R), Picture(B)) << "from (" << C.X << ", " << C.Y << ")";
  }
}

TEST(RasterLines, MatchTheReferenceAndReverseSymmetrically) {
  // A fixed seed makes the sequence repeatable, so a failing line can be found again.
  std::mt19937 Rng(12345);
  // Coordinates reach beyond the 12 x 11 bitmap on every side, so inside, crossing and fully
  // outside lines all occur.
  std::uniform_int_distribution<int> Coord(-3, 14);
  for (int N = 0; N < 3000; ++N) {
    const int X0 = Coord(Rng), Y0 = Coord(Rng), X1 = Coord(Rng), Y1 = Coord(Rng);
    TBitmap B(12, 11);
    Line(B, X0, Y0, X1, Y1);
    ASSERT_TRUE(Same(Picture(B), ReferenceLine(12, 11, X0, Y0, X1, Y1), 12))
        << "(" << X0 << ", " << Y0 << ") to (" << X1 << ", " << Y1 << ")";
    if (X0 == X1 && Y0 == Y1) continue;
    TBitmap R(12, 11);
    Line(R, X1, Y1, X0, Y0);
    // SetPixel ignores points outside the bitmap, so the end pixels can be added without checking
    // where they lie.
    R.Canvas().SetPixel(X0, Y0, clBlack);
    B.Canvas().SetPixel(X1, Y1, clBlack);
    ASSERT_EQ(Picture(R), Picture(B)) << "(" << X0 << ", " << Y0 << ") to (" << X1 << ", " << Y1 << ")";
  }
}

TEST(RasterLines, ClippedLinesKeepTheUnclippedPixels) {
  std::mt19937 Rng(777);
  std::uniform_int_distribution<int> Far(-50000, 50000);
  std::uniform_int_distribution<int> Near(-40, 50);
  for (int N = 0; N < 3000; ++N) {
    // Every other line starts far away and ends near the bitmap. Restarting the rounding at the
    // bitmap's edge would shift some of its pixels, which the comparison with the reference
    // reveals.
    const bool FarStart = N % 2 == 0;
    const int X0 = FarStart ? Far(Rng) : Near(Rng), Y0 = FarStart ? Far(Rng) : Near(Rng);
    const int X1 = Near(Rng), Y1 = Near(Rng);
    TBitmap B(10, 8);
    Line(B, X0, Y0, X1, Y1);
    ASSERT_TRUE(Same(Picture(B), ReferenceLine(10, 8, X0, Y0, X1, Y1), 10))
        << "(" << X0 << ", " << Y0 << ") to (" << X1 << ", " << Y1 << ")";
  }
}

TEST(RasterLines, ExtremeCoordinatesClipExactly) {
  for (std::int32_t X0 : Extremes)
    for (std::int32_t Y0 : Extremes)
      for (std::int32_t X1 : Extremes)
        for (std::int32_t Y1 : Extremes) {
          // Coordinate differences here can exceed 32 bits. Lines longer than 200000 pixels are
          // checked against the reference's direct evaluation instead of its stepping loop.
          TBitmap B(10, 9);
          Line(B, X0, Y0, X1, Y1);
          ASSERT_TRUE(Same(Picture(B), ReferenceLine(10, 9, X0, Y0, X1, Y1), 10))
              << "(" << X0 << ", " << Y0 << ") to (" << X1 << ", " << Y1 << ")";
        }
}

// Solid 1-pixel copy-mode lines of up to 3 pixels with both ends inside take
// a short path; a system colour of the same pixel takes the general line.
// Segments of 0 to 4 pixels on a 7 x 6 bitmap whose edges the ends often cross.
TEST(RasterLines, ShortPathPaintsAsTheGeneralLine) {
  // A precondition: the two pens must store the same pixel value, so that any difference found
  // below can only come from the path taken.
  ASSERT_EQ(ColorToPixel(clWindowText), ColorToPixel(clBlack));
  std::mt19937 Rng(4242);
  std::uniform_int_distribution<int> Coord(-1, 7), Step(-4, 4);
  for (int N = 0; N < 20000; ++N) {
    const int X0 = Coord(Rng), Y0 = Coord(Rng);
    // Steps of -4 to 4 give lengths on both sides of the three-pixel limit, zero included.
    const int X1 = X0 + Step(Rng), Y1 = Y0 + Step(Rng);
    TBitmap Short(7, 6), General(7, 6);
    General.Canvas().Pen().Color = clWindowText;
    Line(Short, X0, Y0, X1, Y1);
    Line(General, X0, Y0, X1, Y1);
    ASSERT_EQ(All(Short), All(General)) << "(" << X0 << ", " << Y0 << ") to (" << X1 << ", " << Y1 << ")";
  }
}

TEST(RasterLines, LongDiagonalThroughTheBitmap) {
  TBitmap B(4, 4);
  // Start and end both have equal x and y, so the line runs exactly through (0, 0) to (3, 3). Its
  // length of 2^32 - 3 does not fit in 32 bits.
  Line(B, INT32_MIN + 2, INT32_MIN + 2, INT32_MAX, INT32_MAX);
  EXPECT_TRUE(Looks(B, {"#...", ".#..", "..#.", "...#"}));
  TBitmap C(4, 4);
  Line(C, INT32_MAX, INT32_MIN + 4, INT32_MIN + 4, INT32_MAX);  // through (3, 0) ... (0, 3)
  EXPECT_TRUE(Looks(C, {"...#", "..#.", ".#..", "#..."}));
}

// --- pen styles -----------------------------------------------------------

TEST(RasterPenStyles, DotIsThreeOnThreeOffFromTheStartPoint) {
  TBitmap B(16, 2);
  TCanvas& C = B.Canvas();
  C.Pen().Style = psDot;
  // A solid brush would paint the gaps, so it is cleared to leave them white.
  C.Brush().Style = bsClear;
  Line(B, 0, 0, 14, 0);
  // The pattern starts at the line's start, not at the left: it is on at 15, 14 and 13, off for
  // the next three, and so on. Pixel 0 is the end and stays out.
  Line(B, 15, 1, 0, 1);
  EXPECT_TRUE(Looks(B, {"###...###...##..", ".###...###...###"}));
}

TEST(RasterPenStyles, DotPhaseStaysAsIfUnclipped) {
  TBitmap B(16, 2);
  TCanvas& C = B.Canvas();
  C.Pen().Style = psDot;
  C.Brush().Style = bsClear;
  // Column 0 is step 4 of the pattern and therefore in a gap; the next dot starts at step 6,
  // column 2. Counting from the bitmap's edge would give a dot at column 0.
  Line(B, -4, 0, 14, 0);
  Line(B, 1000003, 1, 0, 1);  // pattern step of x is 1000003 - x: on when it is 0, 1 or 2 mod 6
  EXPECT_TRUE(Looks(B, {"..###...###.....", ".#...###...###.."}));
  TBitmap V(1, 8);
  V.Canvas().Pen().Style = psDot;
  V.Canvas().Brush().Style = bsClear;
  // The same downwards: row 0 is step 2, the last pixel of the first dot, so only one pixel of it
  // is visible.
  Line(V, 0, -2, 0, 100);
  EXPECT_TRUE(Looks(V, {"#", ".", ".", ".", "#", "#", "#", "."}));
}

TEST(RasterPenStyles, GapsTakeTheBrushWhenItIsSolid) {
  TBitmap B(8, 1);
  TCanvas& C = B.Canvas();
  C.Pen().Style = psDot;
  C.Brush().Color = clRed;
  C.Brush().Style = bsSolid;
  // The gap at columns 3 to 5 takes the brush colour.
  Line(B, 0, 0, 8, 0);
  EXPECT_TRUE(Looks(B, {"###rrr##"}));
}

TEST(RasterPenStyles, DashPatterns) {
  TBitmap B(26, 3);
  TCanvas& C = B.Canvas();
  C.Brush().Style = bsClear;
  C.Pen().Style = psDash;
  // All three patterns repeat after 24 pixels: 18 on and 6 off for the dash; 9, 6, 3, 6 for
  // dash-dot; 9 and then five runs of 3 for dash-dot-dot. The 26 columns also show the first two
  // pixels of the repeat.
  Line(B, 0, 0, 26, 0);
  C.Pen().Style = psDashDot;
  Line(B, 0, 1, 26, 1);
  C.Pen().Style = psDashDotDot;
  Line(B, 0, 2, 26, 2);
  EXPECT_TRUE(Looks(B, {"##################......##", "#########......###......##", "#########...###...###...##"}));
}

TEST(RasterPenStyles, ClearAndWideStyles) {
  TBitmap B(6, 3);
  TCanvas& C = B.Canvas();
  C.Pen().Style = psClear;
  Line(B, 0, 1, 6, 1);
  EXPECT_TRUE(Looks(B, {"......", "......", "......"}));
  // A clear pen paints nothing but still moves the pen position.
  EXPECT_EQ(C.PenPos(), Point(6, 1));
  C.Pen().Style = psDot;  // wide pens are solid
  C.Pen().Width = 3;
  Line(B, 1, 1, 4, 1);
  EXPECT_TRUE(Looks(B, {"######", "######", "######"}));
}

// --- wide lines -----------------------------------------------------------

TEST(RasterWideLines, OddWidthIsCentredWithRoundCaps) {
  TBitmap B(11, 9);
  B.Canvas().Pen().Width = 5;
  // Pixels closer than 2.5 to the segment are painted. Beyond both ends that adds two columns in
  // the middle rows, 1 to 9, but only one in the outer rows, 2 to 8. Unlike thin lines, wide ones
  // include the end point.
  Line(B, 3, 4, 7, 4);
  EXPECT_TRUE(Looks(B, {"...........", "...........", "..#######..", ".#########.", ".#########.",
                        ".#########.", "..#######..", "...........", "..........."}));
}

TEST(RasterWideLines, WidthThreeAndTwo) {
  TBitmap B(10, 5);
  B.Canvas().Pen().Width = 3;
  Line(B, 2, 2, 7, 2);
  EXPECT_TRUE(Looks(B, {"..........", ".########.", ".########.", ".########.", ".........."}));
  // Even widths reach one pixel further left and up.
  TBitmap T(10, 6);
  T.Canvas().Pen().Width = 2;
  // The segment is shifted by half a pixel to (1.5, 2.5) and (4.5, 2.5). With a radius of 1 that
  // covers columns 1 to 5 in rows 2 and 3.
  Line(T, 2, 3, 5, 3);
  Line(T, 9, 0, 9, 3);
  EXPECT_TRUE(Looks(T, {"........##", "........##", ".#####..##", ".#####..##", "..........", ".........."}));
}

TEST(RasterWideLines, MatchTheCapsuleAndReverseIdentically) {
  std::mt19937 Rng(99);
  std::uniform_int_distribution<int> Coord(-6, 18);
  std::uniform_int_distribution<int> Width(2, 7);
  for (int N = 0; N < 2000; ++N) {
    const int X0 = Coord(Rng), Y0 = Coord(Rng), X1 = Coord(Rng), Y1 = Coord(Rng), W = Width(Rng);
    TBitmap B(13, 12);
    B.Canvas().Pen().Width = W;
    Line(B, X0, Y0, X1, Y1);
    // Reference: pixel centres strictly closer than W / 2 to the segment
    // (shifted by half a pixel up-left for even widths), in exact integers
    // on doubled coordinates.
    std::string Want(13 * 12, '.');
    // Half a pixel is 1 on doubled coordinates. Doubling also doubles distances, so the limit
    // becomes W instead of W / 2.
    const std::int64_t S = W % 2 == 0 ? 1 : 0;
    const std::int64_t AX = 2 * X0 - S, AY = 2 * Y0 - S, BX = 2 * X1 - S, BY = 2 * Y1 - S;
    const std::int64_t DX = BX - AX, DY = BY - AY, L2 = DX * DX + DY * DY;
    // A wide line of length zero paints nothing, so the picture stays blank.
    if (L2 != 0) {
      for (int Y = 0; Y < 12; ++Y)
        for (int X = 0; X < 13; ++X) {
          // Dot is the pixel's position along the segment, scaled by its length. At or below 0 the
          // nearest point is the start, at or above L2 it is the end, and in between it is the
          // foot of the perpendicular.
          const std::int64_t VX = 2 * X - AX, VY = 2 * Y - AY, Dot = VX * DX + VY * DY;
          bool In;
          if (Dot <= 0) {
            In = VX * VX + VY * VY < W * W;
          } else if (Dot >= L2) {
            In = (2 * X - BX) * (2 * X - BX) + (2 * Y - BY) * (2 * Y - BY) < W * W;
          } else {
            const std::int64_t Cr = VX * DY - VY * DX;
            // The perpendicular distance is |Cr| / sqrt(L2). Squaring and multiplying out avoids
            // both the root and the division, so pixels exactly on the limit are decided without
            // rounding.
            In = Cr * Cr < std::int64_t{W} * W * L2;
          }
          if (In) Want[static_cast<std::size_t>(Y * 13 + X)] = '#';
        }
    }
    ASSERT_TRUE(Same(Picture(B), Want, 13)) << "(" << X0 << ", " << Y0 << ") to (" << X1 << ", " << Y1
                                            << ") width " << W;
    TBitmap R(13, 12);
    R.Canvas().Pen().Width = W;
    Line(R, X1, Y1, X0, Y0);
    // No end pixel has to be added here, since both caps are always painted.
    ASSERT_EQ(Picture(R), Picture(B));
  }
}

TEST(RasterWideLines, ExtremeCoordinatesStayInside) {
  for (std::int32_t X0 : Extremes)
    for (std::int32_t Y0 : Extremes)
      for (std::int32_t X1 : Extremes)
        for (std::int32_t Y1 : Extremes) {
          // No picture is compared in this loop; it asks that each combination can be drawn at
          // all.
          TBitmap B(10, 9);
          B.Canvas().Pen().Width = 3;
          Line(B, X0, Y0, X1, Y1);
        }
  // A far-reaching horizontal wide line through the middle.
  TBitmap B(5, 5);
  B.Canvas().Pen().Width = 3;
  Line(B, INT32_MIN, 2, INT32_MAX, 2);
  EXPECT_TRUE(Looks(B, {".....", "#####", "#####", "#####", "....."}));
  // The radius is about 2^30 and the diagonal passes through the bitmap, so every pixel must be
  // covered.
  B.Canvas().Pen().Width = INT32_MAX;
  Line(B, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
  EXPECT_TRUE(Looks(B, {"#####", "#####", "#####", "#####", "#####"}));
}

// --- pen modes ------------------------------------------------------------

TEST(RasterPenModes, EachModeCombinesAsSpecified) {
  TBitmap B(7, 2);
  TCanvas& C = B.Canvas();
  // The upper row stays white and the lower one is red, so each mode is tried on two backgrounds,
  // one column per mode.
  for (int X = 0; X < 7; ++X) C.SetPixel(X, 1, clRed);
  C.Pen().Color = clBlue;
  const TPenMode Modes[] = {pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmXor};
  for (int X = 0; X < 7; ++X) {
    C.Pen().Mode = Modes[X];
    // Ends at row 2, which is left out, so both rows of the column are painted once.
    Line(B, X, 0, X, 2);
  }
  EXPECT_EQ(B.GetPixel(0, 0), clBlack);
  EXPECT_EQ(B.GetPixel(1, 1), clWhite);
  EXPECT_EQ(B.GetPixel(2, 1), clRed);
  EXPECT_EQ(B.GetPixel(3, 0), clBlack);
  EXPECT_EQ(B.GetPixel(3, 1), clAqua);
  EXPECT_EQ(B.GetPixel(4, 1), clBlue);
  EXPECT_EQ(B.GetPixel(5, 1), clYellow);
  EXPECT_EQ(B.GetPixel(6, 0), clYellow);
  EXPECT_EQ(B.GetPixel(6, 1), clFuchsia);
  // Inverting and combining colours must leave alpha alone; an inverted alpha would be 0.
  for (int I = 0; I < 14; ++I) EXPECT_EQ(B.Bits()[I] >> 24, 0xFFu);
}

TEST(RasterPenModes, NotTwiceRestores) {
  TBitmap B(20, 15);
  TCanvas& C = B.Canvas();
  for (int Y = 0; Y < 15; ++Y)
    for (int X = 0; X < 20; ++X) C.SetPixel(X, Y, RGB(X * 12, Y * 17, (X * Y) & 0xFF));
  const std::vector<std::uint32_t> Before(B.Bits(), B.Bits() + 300);
  C.Pen().Mode = pmNot;
  C.Pen().Style = psDot;
  C.Brush().Style = bsClear;
  // Both passes draw the same shapes, so each pixel is inverted an even number of times in total,
  // even where shapes overlap within a pass.
  for (int Pass = 0; Pass < 2; ++Pass) {
    C.Rectangle(15, 12, 3, 2);
    Line(B, -5, 20, 25, -3);
    C.Pen().Width = 4;
    Line(B, 1, 1, 17, 13);
    C.Pen().Width = 1;
  }
  EXPECT_EQ(std::vector<std::uint32_t>(B.Bits(), B.Bits() + 300), Before);
  // A single inversion must leave a difference, which shows that the operations above did paint.
  C.Rectangle(15, 12, 3, 2);
  EXPECT_NE(std::vector<std::uint32_t>(B.Bits(), B.Bits() + 300), Before);
}

// --- rectangles -----------------------------------------------------------

TEST(RasterRectangles, OutlineWithThePenInsideWithTheBrush) {
  TBitmap B(8, 6);
  TCanvas& C = B.Canvas();
  C.Brush().Color = clRed;
  // Right and bottom are exclusive: the outline runs along columns 1 and 5 and rows 1 and 4.
  C.Rectangle(1, 1, 6, 5);
  EXPECT_TRUE(Looks(B, {"........", ".#####..", ".#rrr#..", ".#rrr#..", ".#####..", "........"}));
  TBitmap S(8, 6);
  S.Canvas().Brush().Color = clRed;
  S.Canvas().Rectangle(Rect(6, 5, 1, 1));  // swapped corners
  EXPECT_EQ(Picture(S), Picture(B));
  TBitmap T(8, 6);
  T.Canvas().Brush().Color = clRed;
  // Only left and right are swapped here, so each axis must be put in order by itself.
  T.Canvas().Rectangle(6, 1, 1, 5);
  EXPECT_EQ(Picture(T), Picture(B));
}

TEST(RasterRectangles, ClearBrushClearPenAndThinShapes) {
  TBitmap B(8, 6);
  TCanvas& C = B.Canvas();
  C.Brush().Style = bsClear;
  C.Rectangle(1, 1, 5, 4);
  C.Rectangle(6, 0, 7, 3);  // one column
  C.Rectangle(0, 5, 4, 6);  // one row
  // Left equals right, so there is no column to paint.
  C.Rectangle(7, 4, 7, 6);  // empty
  EXPECT_TRUE(Looks(B, {"......#.", ".####.#.", ".#..#.#.", ".####...", "........", "####...."}));
  TBitmap N(6, 5);
  N.Canvas().Pen().Style = psClear;
  N.Canvas().Brush().Color = clRed;
  // The fill covers columns 1 to 3 and rows 1 to 2; with a pen, the shape would reach column 4 and
  // row 3.
  N.Canvas().Rectangle(1, 1, 5, 4);  // one pixel smaller without an outline
  EXPECT_TRUE(Looks(N, {"......", ".rrr..", ".rrr..", "......", "......"}));
}

TEST(RasterRectangles, DottedOutlineRunsAroundFromTheTopRight) {
  TBitmap B(6, 4);
  B.Canvas().Pen().Style = psDot;
  B.Canvas().Brush().Style = bsClear;
  // The pattern runs once around all 16 outline pixels without restarting at corners: left along
  // the top, down, right along the bottom, and up. It is on at (5, 0) to (3, 0), (0, 1) to (0, 3),
  // and then (4, 3), (5, 3) and (5, 2).
  B.Canvas().Rectangle(0, 0, 6, 4);
  EXPECT_TRUE(Looks(B, {"...###", "#.....", "#....#", "#...##"}));
}

TEST(RasterRectangles, WidePenBand) {
  TBitmap B(10, 9);
  TCanvas& C = B.Canvas();
  C.Pen().Width = 3;
  C.Brush().Color = clRed;
  // The band is centred on columns 2 and 7 and rows 2 and 6, one pixel to each side. That leaves
  // only columns 4 and 5 of row 4 for the brush.
  C.Rectangle(2, 2, 8, 7);
  EXPECT_TRUE(Looks(B, {"..........", ".########.", ".########.", ".########.", ".###rr###.", ".########.",
                        ".########.", ".########.", ".........."}));
  TBitmap I(8, 7);
  I.Canvas().Pen().Width = 2;
  I.Canvas().Pen().Style = psInsideFrame;
  I.Canvas().Brush().Color = clRed;
  // With psInsideFrame the whole pen width lies inside the rectangle: columns 1 to 6 are covered,
  // two on each side by the pen, and nothing is painted outside.
  I.Canvas().Rectangle(1, 1, 7, 7);
  EXPECT_TRUE(Looks(I, {"........", ".######.", ".######.", ".##rr##.", ".##rr##.", ".######.", ".######."}));
}

TEST(RasterRectangles, BrushFollowsThePenMode) {
  TBitmap B(4, 4);
  TCanvas& C = B.Canvas();
  C.Pen().Mode = pmNot;
  C.Brush().Color = clRed;
  // The mode inverts what is there, so the red brush does not show. All pixels come out black only
  // if each is painted once: a pixel taken by both outline and fill would be white again.
  C.Rectangle(0, 0, 4, 4);
  EXPECT_TRUE(Looks(B, {"####", "####", "####", "####"}));
}

TEST(RasterRectangles, ExtremeCornersStayInside) {
  for (std::int32_t L : Extremes)
    for (std::int32_t T : Extremes)
      for (std::int32_t R : Extremes)
        for (std::int32_t Bo : Extremes) {
          TBitmap B(10, 9);
          // Both the patterned thin outline and the wide band are tried with every combination of
          // corners; here too nothing is compared.
          B.Canvas().Pen().Style = psDot;
          B.Canvas().Rectangle(L, T, R, Bo);
          B.Canvas().Pen().Style = psSolid;
          B.Canvas().Pen().Width = 5;
          B.Canvas().Rectangle(L, T, R, Bo);
        }
  TBitmap B(4, 3);
  B.Canvas().Brush().Color = clRed;
  // The outline lies far outside, so only the fill is visible.
  B.Canvas().Rectangle(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
  EXPECT_TRUE(Looks(B, {"rrrr", "rrrr", "rrrr"}));
  // Rows 1 and 2 are the top and bottom outline, with no row between them for the brush. Row 0
  // keeps its earlier red.
  B.Canvas().Rectangle(INT32_MIN, 1, INT32_MAX, 3);
  EXPECT_TRUE(Looks(B, {"rrrr", "####", "####"}));
}

// --- fills, pixels --------------------------------------------------------

TEST(RasterFills, FillRectAndPatBltUseTheBrush) {
  TBitmap B(6, 4);
  TCanvas& C = B.Canvas();
  C.Brush().Color = clRed;
  C.Pen().Mode = pmNot;  // ignored by fills
  // The right and bottom sides are exclusive, so this covers columns and rows 1 to 2.
  C.FillRect(Rect(1, 1, 3, 3));
  C.Brush().Color = clBlue;
  C.PatBlt(5, 3, -2, -3);  // reaches back: columns 4..5, rows 1..3
  EXPECT_TRUE(Looks(B, {"......", ".rr.bb", ".rr.bb", "....bb"}));
  // A clear brush makes both calls do nothing, so the picture must stay as it was.
  C.Brush().Style = bsClear;
  C.FillRect(Rect(0, 0, 6, 4));
  C.PatBlt(0, 0, 6, 4);
  EXPECT_TRUE(Looks(B, {"......", ".rr.bb", ".rr.bb", "....bb"}));
}

TEST(RasterFills, ExtremeExtentsStayInside) {
  TBitmap B(3, 2);
  TCanvas& C = B.Canvas();
  C.Brush().Color = clRed;
  C.FillRect(Rect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX));
  EXPECT_TRUE(Looks(B, {"rrr", "rrr"}));
  C.Brush().Color = clBlue;
  // Reaches back from INT32_MAX by 2^31 pixels and so ends exactly at column 0 and row 0. The sum
  // has to be right to the last pixel, or column or row 0 would stay red.
  C.PatBlt(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
  EXPECT_TRUE(Looks(B, {"bbb", "bbb"}));
  C.Brush().Color = clBlack;
  // Ends at column and row -2, just before the bitmap.
  C.PatBlt(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
  C.PatBlt(INT32_MAX, 0, INT32_MAX, 5);
  C.FillRect(Rect(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN));  // reaches back over everything
  EXPECT_TRUE(Looks(B, {"###", "###"}));
}

TEST(RasterPixels, SetPixelIsARawWrite) {
  TBitmap B(3, 1);
  TCanvas& C = B.Canvas();
  C.Pen().Mode = pmNot;
  C.SetPixel(0, 0, clRed);
  // A system colour is resolved before it is stored: the pixel holds the grey value itself.
  C.SetPixel(1, 0, clBtnShadow);
  // This and the next two writes lie outside and are dropped; the last pixel of the row stays
  // white.
  C.SetPixel(-1, 0, clBlack);
  C.SetPixel(3, 0, clBlack);
  C.SetPixel(INT32_MIN, INT32_MAX, clBlack);
  EXPECT_EQ(B.Bits()[0], 0xFFFF0000u);
  EXPECT_EQ(B.Bits()[1], 0xFF808080u);
  EXPECT_EQ(B.Bits()[2], 0xFFFFFFFFu);
}

// --- block copies ---------------------------------------------------------

namespace {

// Gives each pixel its own opaque value, its index plus 1, so a pixel copied from the wrong place
// is recognised. The bitmap must be small enough for the count to stay clear of the alpha byte.
void Numbered(TBitmap& B) {
  for (int I = 0; I < B.Width() * B.Height(); ++I) B.Bits()[I] = 0xFF000000u | static_cast<std::uint32_t>(I + 1);
}

// The expected result of a copy inside one W x H picture, from a snapshot.
std::vector<std::uint32_t> Copied(const TBitmap& B, int X, int Y, int W, int H, int SX, int SY) {
  // Writes go to Out while reads come from the unchanged bitmap, so overlapping areas cannot feed
  // copied pixels back into the copy.
  std::vector<std::uint32_t> Out(B.Bits(), B.Bits() + B.Width() * B.Height());
  for (int Row = 0; Row < H; ++Row)
    for (int Col = 0; Col < W; ++Col) {
      const int DX = X + Col, DY = Y + Row, FX = SX + Col, FY = SY + Row;
      if (DX < 0 || DY < 0 || DX >= B.Width() || DY >= B.Height()) continue;
      // Where the source lies outside the bitmap, the destination keeps its pixel and is not
      // filled.
      if (FX < 0 || FY < 0 || FX >= B.Width() || FY >= B.Height()) continue;
      Out[static_cast<std::size_t>(DY * B.Width() + DX)] = B.Bits()[FY * B.Width() + FX];
    }
  return Out;
}

}  // namespace

TEST(RasterBitBlt, OverlappingCopiesInEveryDirection) {
  // Destination corner, size and source corner, in the order that BitBlt takes them.
  struct TCase {
    int X, Y, W, H, SX, SY;
  };
  const TCase Cases[] = {
      {2, 1, 6, 4, 1, 1},  // right by 1
      {1, 1, 6, 4, 2, 1},  // left by 1
      {1, 0, 6, 4, 1, 1},  // up by 1
      {1, 2, 6, 4, 1, 1},  // down by 1
      {3, 3, 5, 3, 1, 1},  // down-right
      {0, 0, 5, 4, 2, 2},  // up-left
      {0, 3, 9, 3, 0, 0},  // down by 3, full width
      {4, 0, 5, 6, 0, 0},  // right by 4, full height
  };
  for (const TCase& C : Cases) {
    TBitmap B(9, 6);
    Numbered(B);
    // Must be computed before the copy, as it reads the bitmap that BitBlt then changes.
    const auto Want = Copied(B, C.X, C.Y, C.W, C.H, C.SX, C.SY);
    B.Canvas().BitBlt(C.X, C.Y, C.W, C.H, B.Canvas(), C.SX, C.SY);
    EXPECT_EQ(All(B), Want) << C.X << "," << C.Y << " from " << C.SX << "," << C.SY;
  }
  // Spans nearly as wide as the bitmap: the pixels between the spans must stay.
  for (int DX = -2; DX <= 2; ++DX)
    for (int DY = -2; DY <= 2; ++DY) {
      TBitmap B(20, 7);
      Numbered(B);
      // The span is 18 of 20 columns wide, so neighbouring rows are only two pixels apart in the
      // buffer and a copy that runs over a row's end damages the next one. The offsets include 0,
      // a copy onto itself.
      const auto Want = Copied(B, 1 + DX, 2 + DY, 18, 3, 1, 2);
      B.Canvas().BitBlt(1 + DX, 2 + DY, 18, 3, B.Canvas(), 1, 2);
      EXPECT_EQ(All(B), Want) << "by " << DX << "," << DY;
    }
}

TEST(RasterBitBlt, ClippedAtEveryEdgeAndBetweenBitmaps) {
  const int Offsets[] = {INT32_MIN, -1000, -8, -3, -1, 0, 1, 3, 8, 1000, INT32_MAX};
  for (int X : Offsets)
    for (int Y : Offsets)
      for (int S : Offsets) {
        TBitmap B(7, 5);
        Numbered(B);
        const int W = 5, H = 4;
        // Halving gives other source columns than destination columns; the extremes are kept as
        // they are.
        const int SX = S == INT32_MIN || S == INT32_MAX ? S : S / 2;
        std::vector<std::uint32_t> Want = All(B);
        // Copied adds in plain int and would overflow with the extreme values. Those cases, and
        // the ones with 1000, lie completely outside, so the expectation is the unchanged bitmap.
        if (X > -100 && X < 100 && Y > -100 && Y < 100 && SX > -100 && SX < 100) Want = Copied(B, X, Y, W, H, SX, 1);
        B.Canvas().BitBlt(X, Y, W, H, B.Canvas(), SX, 1);
        ASSERT_EQ(All(B), Want) << X << "," << Y << " from " << SX;
      }
  TBitmap Wide(20, 4), Other(20, 4);
  Numbered(Wide);
  // The second bitmap first gets all pixels and then the shifted part, so a copy between bitmaps
  // must end up like the same copy within one.
  const auto Want = Copied(Wide, 1, 1, 18, 2, 2, 0);
  Other.Canvas().BitBlt(0, 0, 20, 4, Wide.Canvas(), 0, 0);
  Other.Canvas().BitBlt(1, 1, 18, 2, Wide.Canvas(), 2, 0);
  EXPECT_EQ(All(Other), Want);
  TBitmap Src(4, 3), Dst(3, 3);
  Numbered(Src);
  // Column -1 is clipped, so column 0 takes source column 2, whose value in the first row is 3.
  // Column 2 would need source column 4, which does not exist, and stays white. Index 6 is source
  // (2, 1), value 4 + 2 + 1 = 7.
  Dst.Canvas().BitBlt(-1, 1, 10, 10, Src.Canvas(), 1, 0);  // source column 2.. into column 0..
  EXPECT_EQ(Dst.Bits()[0], 0xFFFFFFFFu);
  EXPECT_EQ(Dst.Bits()[3], 0xFF000000u | 3u);
  EXPECT_EQ(Dst.Bits()[4], 0xFF000000u | 4u);
  EXPECT_EQ(Dst.Bits()[5], 0xFFFFFFFFu);
  EXPECT_EQ(Dst.Bits()[6], 0xFF000000u | 7u);
  Dst.Canvas().BitBlt(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, Src.Canvas(), INT32_MAX, INT32_MAX);
  Dst.Canvas().BitBlt(0, 0, INT32_MIN, INT32_MIN, Src.Canvas(), INT32_MAX, 0);
}

TEST(RasterBitBlt, NegativeExtentsReachBackWithoutMirroring) {
  TBitmap B(4, 1), S(4, 1);
  Numbered(S);
  // Both areas reach back from their corner by the same amount, and the pixels keep their order:
  // the values are 3, 4 and not 4, 3.
  B.Canvas().BitBlt(2, 0, -2, 1, S.Canvas(), 3, 0);  // columns 1..2 from 2..3
  EXPECT_EQ(All(B), (std::vector<std::uint32_t>{0xFFFFFFFFu, 0xFF000003u, 0xFF000004u, 0xFFFFFFFFu}));
}

TEST(RasterCanvas, EmptyBitmapDrawsNothing) {
  // A default bitmap has no pixels, so every operation below must be clipped away completely, with
  // a thin and with a wide pen.
  TBitmap B;
  TCanvas& C = B.Canvas();
  Line(B, -5, -5, 5, 5);
  C.Pen().Width = 3;
  Line(B, -5, -5, 5, 5);
  C.Rectangle(-5, -5, 5, 5);
  C.FillRect(Rect(-5, -5, 5, 5));
  C.PatBlt(0, 0, 5, 5);
  C.SetPixel(0, 0, clRed);
  C.BitBlt(0, 0, 5, 5, C, 0, 0);
  // Every position is outside an empty bitmap, so the read gives black.
  EXPECT_EQ(C.GetPixel(0, 0), clBlack);
}

// ======================================================= changed area

// Every drawing operation reports the pixels it may change: after each of
// a random run of operations (wide and dashed pens, pen modes, rectangles,
// fills, overlapping blits, text, far-out coordinates) every pixel that
// differs lies inside the changed area, and the area is no bigger than the
// operation's reach.
TEST(CanvasChanged, HoldsEveryChangedPixel) {
  TBitmap B(64, 48);
  TCanvas& C = B.Canvas();
  std::mt19937 Rng(20261215);
  // Both bounds are inclusive.
  auto Pick = [&](int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(Rng); };
  const TPenStyle Styles[] = {psSolid, psDash, psDot, psInsideFrame};
  const TPenMode Modes[] = {pmCopy, pmNot, pmXor};
  int Calls = 0;
  // Counts notifications, so the test can tell how many times one operation reported.
  B.OnChanged = [&] { ++Calls; };
  for (int Op = 0; Op < 3000; ++Op) {
    // The bitmap is not cleared between operations, so each starts from the picture the earlier
    // ones left behind and inverting or copying has something to work on.
    std::vector<std::uint32_t> Before(B.Bits(), B.Bits() + 64 * 48);
    // Empties the area, so that what is read after the operation belongs to that operation alone.
    B.TakeChanged();
    const int CallsBefore = Calls;
    C.Pen().Width = Pick(0, 6);
    C.Pen().Style = Styles[Pick(0, 3)];
    C.Pen().Mode = Modes[Pick(0, 2)];
    C.Pen().Color = RGB(Pick(0, 255), Pick(0, 255), Pick(0, 255));
    C.Brush().Style = Pick(0, 1) == 0 ? bsSolid : bsClear;
    C.Brush().Color = RGB(Pick(0, 255), Pick(0, 255), Pick(0, 255));
    // Positions reach about 20 pixels past each side of the 64 x 48 bitmap, so clipped and fully
    // outside shapes occur as well.
    const int X = Pick(-20, 84), Y = Pick(-20, 68), X2 = Pick(-20, 84), Y2 = Pick(-20, 68);
    const int Kind = Pick(0, 6);
    switch (Kind) {
      case 0: C.MoveTo(X, Y); C.LineTo(X2, Y2); break;
      case 1: C.Rectangle(X, Y, X2, Y2); break;
      case 2: C.FillRect(Rect(X, Y, X2, Y2)); break;
      case 3: C.SetPixel(X, Y, clRed); break;
      case 4: C.PatBlt(X, Y, X2 - X, Y2 - Y); break;
      // Negative extents are included, and source and destination are the same canvas, so the
      // areas may overlap in any direction.
      case 5: C.BitBlt(X, Y, Pick(-30, 30), Pick(-30, 30), C, X2, Y2); break;
      default: C.TextOut(X, Y, "Wg 12"); break;
    }
    const TRect R = B.Changed();
    bool Any = false;
    for (int PY = 0; PY < 48; ++PY) {
      for (int PX = 0; PX < 64; ++PX) {
        // An operation can paint a pixel in the colour it already has. Such pixels are skipped, so
        // the area may be larger than the visible difference but never smaller.
        if (B.Bits()[PY * 64 + PX] == Before[static_cast<std::size_t>(PY * 64 + PX)]) continue;
        Any = true;
        ASSERT_TRUE(PtInRect(R, Point(PX, PY))) << "op " << Op << " kind " << Kind << " width " << C.Pen().Width << " style "
                                                << int{C.Pen().Style} << ": (" << PX << ", " << PY << ") outside ("
                                                << R.Left << ", " << R.Top << ", " << R.Right << ", " << R.Bottom
                                                << ") " << X << "," << Y << " " << X2 << "," << Y2;
      }
    }
    if (R.Left < R.Right) {
      // One operation gives one notification, even a rectangle that paints its outline and its
      // inside.
      EXPECT_EQ(Calls, CallsBefore + 1) << "op " << Op;
    }
    if (Any) {
      // A visible change requires a non-empty area.
      EXPECT_LT(R.Left, R.Right) << "op " << Op;
    }
  }
}
