// TBitmap: the 32-bit off-screen picture, its canvas and PNG output.
#include "platform/Bitmap.hpp"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cwchar>
#include <limits>
#include <new>

#include "platform/Canvas.hpp"
#include "platform/Exceptions.hpp"

namespace quorvadel {

namespace {

// Keeps a picture as rows of 32-bit pixels, top row first and without padding, so pixel (X, Y)
// sits at index Y * FWidth + X. A size change installs the new buffer and dimensions, then reports
// the whole new area as changed. Drawn areas are merged into one bounding rectangle, and OnChanged
// is called when that rectangle stops being empty. PNG output reads the same rows and drops the
// top byte of each pixel.
constexpr std::uint32_t WhitePixel = 0xFFFFFFFFu;

// Number of pixels of a Width x Height picture; std::bad_alloc when the
// buffer could not be addressed.
std::size_t PixelCount(std::int32_t Width, std::int32_t Height) {
  // Neither side may be negative, as the cast would make it huge; both callers clamp to 0 first.
  // Two 31-bit factors cannot overflow the 64-bit product.
  const auto Count = static_cast<std::uint64_t>(Width) * static_cast<std::uint64_t>(Height);
  const std::uint64_t Limit = std::numeric_limits<std::ptrdiff_t>::max() / sizeof(std::uint32_t);
  if (Count > Limit || Count > std::vector<std::uint32_t>().max_size()) throw std::bad_alloc();
  return static_cast<std::size_t>(Count);
}

}  // namespace

void FillPixels(std::uint32_t* Row, std::size_t Count, std::uint32_t Pixel) {
  static_assert(sizeof(wchar_t) == sizeof(std::uint32_t), "wmemset fills 32-bit units");
  if (Count < 16) {
    for (std::size_t I = 0; I < Count; ++I) Row[I] = Pixel;
    return;
  }
  // The library routine stores whole units and never reads them, so the
  // pixels keep their type; the cast only names the unit size.
  std::wmemset(reinterpret_cast<wchar_t*>(Row), static_cast<wchar_t>(Pixel), Count);
}

// Red 255, green 128, blue 0 gives 0xFFFF8000; the top byte is always FF.
std::uint32_t ColorToPixel(TColor Color) {
  const TColor C = ColorToRGB(Color);
  return 0xFF000000u | static_cast<std::uint32_t>(GetRValue(C)) << 16 |
         static_cast<std::uint32_t>(GetGValue(C)) << 8 | static_cast<std::uint32_t>(GetBValue(C));
}

TColor PixelToColor(std::uint32_t Pixel) {
  return RGB(static_cast<int>(Pixel >> 16 & 0xFF), static_cast<int>(Pixel >> 8 & 0xFF),
             static_cast<int>(Pixel & 0xFF));
}

TBitmap::TBitmap() = default;

TBitmap::TBitmap(std::int32_t Width, std::int32_t Height) { SetSize(Width, Height); }

TBitmap::~TBitmap() = default;

void TBitmap::SetSize(std::int32_t Width, std::int32_t Height) {
  Width = std::max(Width, 0);
  Height = std::max(Height, 0);
  if (Width == FWidth && Height == FHeight) return;
  // Allocated before any member changes, so a failed allocation leaves the old picture intact.
  TPixels Pixels(PixelCount(Width, Height), WhitePixel);
  const std::int32_t KeepW = std::min(Width, FWidth);
  const std::int32_t KeepH = std::min(Height, FHeight);
  for (std::int32_t Y = 0; Y < KeepH; ++Y) {
    // Row starts depend on the width, so each row moves separately: going from 3 to 5 wide, row 2
    // moves from index 6 to 10.
    std::copy_n(FPixels.data() + static_cast<std::size_t>(Y) * FWidth, KeepW,
                Pixels.data() + static_cast<std::size_t>(Y) * Width);
  }
  FPixels.swap(Pixels);
  FWidth = Width;
  FHeight = Height;
  TakeChanged();
  NoteChanged(0, 0, Width, Height);
}

// The caller must draw every pixel afterwards. Old values may remain but in other places:
// shrinking 4 x 2 to 2 x 2 spreads the old row 0 over both new rows.
void TBitmap::SetSizeUnfilled(std::int32_t Width, std::int32_t Height) {
  Width = std::max(Width, 0);
  Height = std::max(Height, 0);
  const std::size_t Count = PixelCount(Width, Height);
  if (Count > FPixels.capacity()) {
    // A fresh buffer, not a grown one: growing would copy the old pixels.
    TPixels Pixels;
    Pixels.resize(Count);
    FPixels.swap(Pixels);
  } else {
    FPixels.resize(Count);
  }
  FWidth = Width;
  FHeight = Height;
  TakeChanged();
  NoteChanged(0, 0, Width, Height);
}

// Right and Bottom are exclusive. Clamping happens in 64 bits, before narrowing, so far-off
// coordinates cannot wrap: on a 48 x 40 bitmap, (-5, 10, 60, 20) becomes (0, 10, 48, 20).
void TBitmap::Widen(std::int64_t Left, std::int64_t Top, std::int64_t Right, std::int64_t Bottom) {
  const auto L = static_cast<std::int32_t>(std::clamp<std::int64_t>(Left, 0, FWidth));
  const auto R = static_cast<std::int32_t>(std::clamp<std::int64_t>(Right, 0, FWidth));
  const auto T = static_cast<std::int32_t>(std::clamp<std::int64_t>(Top, 0, FHeight));
  const auto B = static_cast<std::int32_t>(std::clamp<std::int64_t>(Bottom, 0, FHeight));
  if (L >= R || T >= B) return;
  const bool WasEmpty = FChanged.Empty();
  if (WasEmpty) {
    FChanged = Rect(L, T, R, B);
  } else {
    // The union may cover untouched pixels: (0, 0, 2, 2) and (10, 10, 12, 12) give (0, 0, 12, 12).
    FChanged.Left = std::min(FChanged.Left, L);
    FChanged.Top = std::min(FChanged.Top, T);
    FChanged.Right = std::max(FChanged.Right, R);
    FChanged.Bottom = std::max(FChanged.Bottom, B);
  }
  FAllChanged = FChanged == Rect(0, 0, FWidth, FHeight);
  // Called last, so the handler sees the updated area; later changes stay silent until the area
  // has been emptied.
  if (WasEmpty && OnChanged) OnChanged();
}

// Outside the picture the result is black, which a caller cannot tell from a black pixel.
TColor TBitmap::GetPixel(std::int32_t X, std::int32_t Y) const {
  if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return clBlack;
  return PixelToColor(FPixels[static_cast<std::size_t>(Y) * FWidth + static_cast<std::size_t>(X)]);
}

TCanvas& TBitmap::Canvas() {
  if (!FCanvas) FCanvas = std::make_unique<TCanvas>(*this);
  return *FCanvas;
}

namespace {

// libpng reports errors by longjmp; nothing with a destructor lives between
// the setjmp and the calls that may jump. Returns false on a libpng error.
bool WritePngRows(std::FILE* File, const std::uint32_t* Pixels, std::uint32_t Width,
                  std::uint32_t Height, png_byte* Row) {
  png_structp Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (Png == nullptr) return false;
  png_infop Info = png_create_info_struct(Png);
  if (Info == nullptr) {
    png_destroy_write_struct(&Png, nullptr);
    return false;
  }
  // Returns 0 at first and nonzero after a libpng error, so it must precede the calls below that
  // can fail.
  if (setjmp(png_jmpbuf(Png))) {
    png_destroy_write_struct(&Png, &Info);
    return false;
  }
  png_init_io(Png, File);
  png_set_IHDR(Png, Info, Width, Height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(Png, Info);
  for (std::uint32_t Y = 0; Y < Height; ++Y) {
    const std::uint32_t* Src = Pixels + static_cast<std::size_t>(Y) * Width;
    for (std::uint32_t X = 0; X < Width; ++X) {
      Row[3 * X] = static_cast<png_byte>(Src[X] >> 16);
      Row[3 * X + 1] = static_cast<png_byte>(Src[X] >> 8);
      Row[3 * X + 2] = static_cast<png_byte>(Src[X]);
    }
    png_write_row(Png, Row);
  }
  png_write_end(Png, nullptr);
  png_destroy_write_struct(&Png, &Info);
  return true;
}

}  // namespace

void TBitmap::SaveToPNG(const std::string& FileName) const {
  // A PNG has at least one pixel each way.
  if (FWidth <= 0 || FHeight <= 0) throw Exception("Cannot save an empty bitmap to " + FileName);
  // Allocated before the file is opened, so running out of memory neither leaks the handle nor
  // truncates an existing file.
  std::vector<png_byte> Row(static_cast<std::size_t>(FWidth) * 3);
  std::FILE* File = std::fopen(FileName.c_str(), "wb");
  if (File == nullptr) throw EFCreateError("Cannot create file " + FileName);
  const bool Written = WritePngRows(File, FPixels.data(), static_cast<std::uint32_t>(FWidth),
                                    static_cast<std::uint32_t>(FHeight), Row.data());
  // Closing flushes buffered data, so a full disk may show only here. It comes before the throw so
  // that the handle is released on failure too.
  const bool Closed = std::fclose(File) == 0;
  if (!Written || !Closed) throw EWriteError("Cannot write file " + FileName);
}

}  // namespace quorvadel
