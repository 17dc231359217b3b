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
// At a device pixel ratio: the masks enlarged to ScaledLength(32, Ratio)
// device pixels, each from the image's pixel under its centre (Qt's
// platform plugins show a bitmap cursor's pixels as they are).
TQtCursorMasks CursorMasks(const TCursorImage& Image, double Ratio);
// The hot spot in those device pixels: the one under the centre of the
// image's hot pixel (the hot pixel itself at ratio 1).
QPoint CursorHotSpot(const TCursorImage& Image, double Ratio);

// The image as a Qt cursor with its hot spot, at a device pixel ratio.
QCursor MakeQCursor(const TCursorImage& Image, double Ratio = 1);

// The Qt cursor for the table entry under Id at Ratio, built once per entry
// and ratio and kept until the application object goes; nullptr for the
// default cursor.
const QCursor* QtCursor(TCursor Id, double Ratio = 1);

}  // namespace quorvadel
