/// \file
/// The application-wide cursor table: cursor ids to monochrome 32 x 32
/// images. Id 0 and ids without an entry mean the default cursor. The
/// controls turn an image into their toolkit's cursor; the engine only
/// hands out ids.
#pragma once

#include <array>
#include <cstdint>
#include <map>

#include "platform/Input.hpp"

namespace quorvadel {

/// One cursor image. Each mask row is 32 bits, bit 31 the leftmost pixel.
/// A pixel is, by (AND, XOR): (0, 0) black, (0, 1) white, (1, 0)
/// transparent, (1, 1) the screen inverted.
struct TCursorImage {
  static constexpr int Size = 32;
  std::array<std::uint32_t, Size> AndMask{};
  std::array<std::uint32_t, Size> XorMask{};
  std::int16_t HotX = 0;
  std::int16_t HotY = 0;
};

class TCursorTable {
public:
  /// The image under Id, or nullptr for the default cursor.
  const TCursorImage* Get(TCursor Id) const;
  /// Stores Image under Id; nullptr removes the entry. The table does not
  /// own the images: they live for the whole program (compiled in).
  void Set(TCursor Id, const TCursorImage* Image);

private:
  std::map<TCursor, const TCursorImage*> FEntries;
};

/// The one table of the process.
TCursorTable& ScreenCursors();

}  // namespace quorvadel
