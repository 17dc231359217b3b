// Cursor images of the application-wide table turned into Qt cursors.
#include "widgets/detail/QtCursor.hpp"

#include <QCoreApplication>
#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>

#include "chart/PixelRatio.hpp"

namespace quorvadel {

namespace {

constexpr int Side = TCursorImage::Size;
constexpr int RowBytes = Side / 8;

// One mask row per image row, leftmost pixel in the top bit: Qt's
// Format_Mono byte order.
QBitmap MonoBitmap(const std::array<std::uint32_t, Side>& Rows) {
  std::array<uchar, Side * RowBytes> Bytes{};
  for (int Y = 0; Y < Side; ++Y) {
    for (int B = 0; B < RowBytes; ++B) {
      Bytes[static_cast<std::size_t>(Y * RowBytes + B)] = static_cast<uchar>(Rows[static_cast<std::size_t>(Y)] >> (24 - 8 * B));
    }
  }
  return QBitmap::fromData(QSize(Side, Side), Bytes.data(), QImage::Format_Mono);
}

// The image's pixel under device pixel D of an image Ratio times larger.
int SourcePixel(int D, double Ratio) { return std::min(Side - 1, static_cast<int>(std::floor((D + 0.5) / Ratio))); }

// A mask enlarged to Device x Device pixels, each pixel from the image's
// pixel under its centre (whole ratios: blocks of Ratio x Ratio).
QBitmap ScaledMono(const QBitmap& Mask, int Device, double Ratio) {
  const QImage Source = Mask.toImage().convertToFormat(QImage::Format_Mono);
  QImage Scaled(Device, Device, QImage::Format_Mono);
  Scaled.setColorTable(Source.colorTable());
  for (int Y = 0; Y < Device; ++Y) {
    for (int X = 0; X < Device; ++X) {
      Scaled.setPixel(X, Y, static_cast<uint>(Source.pixelIndex(SourcePixel(X, Ratio), SourcePixel(Y, Ratio))));
    }
  }
  return QBitmap::fromImage(Scaled);
}

// Per id and ratio: the image the cursor was built from, so a changed table
// entry is noticed, and the cursor.
using TCache = std::map<std::pair<TCursor, double>, std::pair<const TCursorImage*, QCursor>>;

TCache& Cache() {
  static TCache Cursors;
  return Cursors;
}

// Cursors hold pixmaps, which must go while the application object exists.
bool CleanupRegistered = false;
void DropCache() {
  Cache().clear();
  CleanupRegistered = false;
}

}  // namespace

TQtCursorMasks CursorMasks(const TCursorImage& Image) {
  // (AND, XOR) -> (bitmap, mask): black (0, 0) -> (1, 1); white (0, 1) ->
  // (0, 1); transparent (1, 0) -> (0, 0); inverted (1, 1) -> (1, 0).
  std::array<std::uint32_t, Side> Bits{};
  std::array<std::uint32_t, Side> Mask{};
  for (std::size_t Y = 0; Y < Side; ++Y) {
    Bits[Y] = ~(Image.AndMask[Y] ^ Image.XorMask[Y]);
    Mask[Y] = ~Image.AndMask[Y];
  }
  return TQtCursorMasks{MonoBitmap(Bits), MonoBitmap(Mask)};
}

TQtCursorMasks CursorMasks(const TCursorImage& Image, double Ratio) {
  TQtCursorMasks Masks = CursorMasks(Image);
  Ratio = UsablePixelRatio(Ratio);
  if (Ratio == 1) return Masks;
  const int Device = ScaledLength(Side, Ratio);
  return TQtCursorMasks{ScaledMono(Masks.Bitmap, Device, Ratio), ScaledMono(Masks.Mask, Device, Ratio)};
}

// The centre of the hot pixel, enlarged: the device pixel under it.
QPoint CursorHotSpot(const TCursorImage& Image, double Ratio) {
  Ratio = UsablePixelRatio(Ratio);
  return QPoint(static_cast<int>(std::floor((Image.HotX + 0.5) * Ratio)),
                static_cast<int>(std::floor((Image.HotY + 0.5) * Ratio)));
}

QCursor MakeQCursor(const TCursorImage& Image, double Ratio) {
  const TQtCursorMasks Masks = CursorMasks(Image, Ratio);
  const QPoint Hot = CursorHotSpot(Image, Ratio);
  return QCursor(Masks.Bitmap, Masks.Mask, Hot.x(), Hot.y());
}

const QCursor* QtCursor(TCursor Id, double Ratio) {
  const TCursorImage* Image = ScreenCursors().Get(Id);
  TCache& Cursors = Cache();
  const std::pair<TCursor, double> Key{Id, UsablePixelRatio(Ratio)};
  if (Image == nullptr) {
    std::erase_if(Cursors, [Id](const auto& Entry) { return Entry.first.first == Id; });
    return nullptr;
  }
  if (!CleanupRegistered) {
    qAddPostRoutine(DropCache);
    CleanupRegistered = true;
  }
  auto It = Cursors.find(Key);
  if (It == Cursors.end() || It->second.first != Image) {
    It = Cursors.insert_or_assign(Key, std::make_pair(Image, MakeQCursor(*Image, Key.second))).first;
  }
  return &It->second.second;
}

}  // namespace quorvadel
