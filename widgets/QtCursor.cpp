// Cursor images of the application-wide table turned into Qt cursors.
#include "widgets/detail/QtCursor.hpp"

#include <QCoreApplication>

#include <array>
#include <cstdint>
#include <map>
#include <utility>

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

// Per id: the image the cursor was built from, so a changed table entry is
// noticed, and the cursor.
using TCache = std::map<TCursor, std::pair<const TCursorImage*, QCursor>>;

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

QCursor MakeQCursor(const TCursorImage& Image) {
  const TQtCursorMasks Masks = CursorMasks(Image);
  return QCursor(Masks.Bitmap, Masks.Mask, Image.HotX, Image.HotY);
}

const QCursor* QtCursor(TCursor Id) {
  const TCursorImage* Image = ScreenCursors().Get(Id);
  TCache& Cursors = Cache();
  if (Image == nullptr) {
    Cursors.erase(Id);
    return nullptr;
  }
  if (!CleanupRegistered) {
    qAddPostRoutine(DropCache);
    CleanupRegistered = true;
  }
  auto It = Cursors.find(Id);
  if (It == Cursors.end() || It->second.first != Image) {
    It = Cursors.insert_or_assign(Id, std::make_pair(Image, MakeQCursor(*Image))).first;
  }
  return &It->second.second;
}

}  // namespace quorvadel
