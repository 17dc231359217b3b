// Cursor ids of the application-wide cursor table as Qt cursors.
#pragma once

#include <QBitmap>
#include <QCursor>

#include "platform/Cursors.hpp"

namespace quorvadel {

// The two 1-bit masks Qt builds a cursor from. Qt's convention per pixel
// (bitmap, mask): (1, 1) black, (0, 1) white, (0, 0) transparent, (1, 0)
// the screen inverted where the platform can.
struct TQtCursorMasks {
  QBitmap Bitmap;
  QBitmap Mask;
};
TQtCursorMasks CursorMasks(const TCursorImage& Image);

// The image as a Qt cursor with its hot spot.
QCursor MakeQCursor(const TCursorImage& Image);

// The Qt cursor for the table entry under Id, built once per entry and kept
// until the application object goes; nullptr for the default cursor.
const QCursor* QtCursor(TCursor Id);

}  // namespace quorvadel
