// The colour bridge between the engine and Qt: TColor is 0x00BBGGRR with
// system colours in the top byte, QColor is what Qt's widgets, dialogs and
// forms take.
#include <QColor>

#include "platform/Graphics.hpp"
#include "widgets/QtBridge.hpp"

namespace quorvadel {

QColor ToQColor(TColor Color) {
  const TColor C = ColorToRGB(Color);
  return QColor(GetRValue(C), GetGValue(C), GetBValue(C));
}

TColor FromQColor(const QColor& Color) { return RGB(Color.red(), Color.green(), Color.blue()); }

}  // namespace quorvadel
