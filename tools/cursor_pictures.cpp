// cursor_pictures: renders the chart's mouse cursors into PNG files, magnified
// and at their real size, on a light and on a dark background, so that the
// drawings can be checked by eye.
//
//   cursor_pictures [output folder]      (default: build/pictures)
//
// Writes cursor_<NAME>.png (8x, light left, dark right, the hot spot framed
// in red, a faint grid every pixel) and cursors_actual.png (all six at 1x
// and 2x on both backgrounds).
#include <array>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "chart/Cursors.hpp"
#include "platform/Bitmap.hpp"

using namespace quorvadel;

namespace {

constexpr std::array<const char*, 6> Names{"HAND", "HANDHOLD", "ZOOM", "SCALE", "SCALEX", "SCALEY"};
constexpr std::uint32_t Light = 0xFFE8E8E8u;
constexpr std::uint32_t Dark = 0xFF202020u;
constexpr std::uint32_t HotMark = 0xFFFF0000u;
constexpr int Zoom = 8;
constexpr int Margin = 8;

// The screen pixel the cursor leaves over Background at (X, Y).
std::uint32_t Compose(const TCursorImage& C, int X, int Y, std::uint32_t Background) {
  const std::uint32_t Bit = 0x80000000u >> X;
  const bool And = (C.AndMask[static_cast<std::size_t>(Y)] & Bit) != 0;
  const bool Xor = (C.XorMask[static_cast<std::size_t>(Y)] & Bit) != 0;
  const std::uint32_t Under = And ? Background : 0xFF000000u;
  return Xor ? (Under ^ 0x00FFFFFFu) : Under;
}

void Fill(TBitmap& B, int Left, int Top, int Width, int Height, std::uint32_t Pixel) {
  for (int Y = Top; Y < Top + Height; ++Y)
    for (int X = Left; X < Left + Width; ++X) B.ScanLine(Y)[X] = Pixel;
}

// The cursor at Scale times its size with its top left at (Left, Top).
void Paint(TBitmap& B, const TCursorImage& C, int Left, int Top, int Scale, std::uint32_t Background) {
  for (int Y = 0; Y < TCursorImage::Size; ++Y)
    for (int X = 0; X < TCursorImage::Size; ++X)
      Fill(B, Left + X * Scale, Top + Y * Scale, Scale, Scale, Compose(C, X, Y, Background));
}

// A faint grid so that pixels can be counted, and a frame on the hot spot.
void Annotate(TBitmap& B, const TCursorImage& C, int Left, int Top) {
  const int Span = TCursorImage::Size * Zoom;
  for (int K = 0; K <= TCursorImage::Size; ++K)
    for (int T = 0; T < Span; ++T) {
      for (std::uint32_t* P : {&B.ScanLine(Top + T)[Left + K * Zoom - (K == TCursorImage::Size)],
                               &B.ScanLine(Top + K * Zoom - (K == TCursorImage::Size))[Left + T]})
        *P = 0xFF000000u | (((*P & 0x00FEFEFEu) >> 1) + 0x00404040u);
    }
  const int HX = Left + C.HotX * Zoom;
  const int HY = Top + C.HotY * Zoom;
  for (int T = 0; T < Zoom; ++T) {
    B.ScanLine(HY)[HX + T] = HotMark;
    B.ScanLine(HY + Zoom - 1)[HX + T] = HotMark;
    B.ScanLine(HY + T)[HX] = HotMark;
    B.ScanLine(HY + T)[HX + Zoom - 1] = HotMark;
  }
}

void WriteMagnified(const std::filesystem::path& Folder, const char* Name, const TCursorImage& C) {
  const int Panel = TCursorImage::Size * Zoom + 2 * Margin;
  TBitmap B(2 * Panel, Panel);
  Fill(B, 0, 0, Panel, Panel, Light);
  Fill(B, Panel, 0, Panel, Panel, Dark);
  Paint(B, C, Margin, Margin, Zoom, Light);
  Paint(B, C, Panel + Margin, Margin, Zoom, Dark);
  Annotate(B, C, Margin, Margin);
  Annotate(B, C, Panel + Margin, Margin);
  const std::string File = (Folder / (std::string("cursor_") + Name + ".png")).string();
  B.SaveToPNG(File);
  std::printf("%s\n", File.c_str());
}

void WriteActualSize(const std::filesystem::path& Folder) {
  constexpr int Size = TCursorImage::Size;
  constexpr int CellWidth = 3 * Size + 24;
  constexpr int CellHeight = 2 * Size + 16;
  TBitmap B(static_cast<std::int32_t>(Names.size()) * CellWidth, 2 * CellHeight);
  for (int Row = 0; Row < 2; ++Row) {
    const std::uint32_t Background = Row == 0 ? Light : Dark;
    const int Top = Row * CellHeight + 8;
    Fill(B, 0, Row * CellHeight, B.Width(), CellHeight, Background);
    for (std::size_t K = 0; K < Names.size(); ++K) {
      const TCursorImage* C = CursorImage(Names[K]);
      const int Left = static_cast<int>(K) * CellWidth + 8;
      Paint(B, *C, Left, Top, 1, Background);
      Paint(B, *C, Left + Size + 8, Top, 2, Background);
    }
  }
  const std::string File = (Folder / "cursors_actual.png").string();
  B.SaveToPNG(File);
  std::printf("%s\n", File.c_str());
}

}  // namespace

int main(int Argc, char** Argv) {
  const std::filesystem::path Folder = Argc > 1 ? Argv[1] : "build/pictures";
  try {
    std::filesystem::create_directories(Folder);
    for (const char* Name : Names) {
      const TCursorImage* C = CursorImage(Name);
      if (C == nullptr) {
        std::fprintf(stderr, "cursor_pictures: no image named %s\n", Name);
        return 1;
      }
      WriteMagnified(Folder, Name, *C);
    }
    WriteActualSize(Folder);
  } catch (const std::exception& E) {
    std::fprintf(stderr, "cursor_pictures: %s\n", E.what());
    return 1;
  }
  return 0;
}
