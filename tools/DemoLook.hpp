// The demo form's stored values for its scope's panel, applied in the order
// a form loader applies them (so the stored margins come last and win).
// Shared by the picture and screenshot tools.
#pragma once

#include "chart/Scope.hpp"

namespace quorvadel {

inline void ApplyDemoIndicator(TIndicator& I) {
  constexpr TFontCharset OemCharset = 255;
  I.FSetMouseMode(mmPan);
  TFont Font;
  Font.SetName("MS Sans Serif");
  Font.SetHeight(-11);
  Font.SetColor(clBlack);
  Font.SetStyle(FontStyle(fsBold));
  I.FSetFont(Font);
  TFont GridFont;
  GridFont.SetName("Terminal");
  GridFont.SetHeight(-12);
  GridFont.SetColor(clSilver);
  GridFont.SetStyle(FontStyle(fsBold));
  GridFont.SetCharset(OemCharset);
  I.FSetGridFont(GridFont);
  I.FSetCaption("Caption");
  I.SetTag(1);
  I.FSetBackground(clBlack);
  I.FSetGraphicColor(16744448);
  I.FSetGraphicWidth(2);
  I.FSetMarkColor(clRed);
  I.FSetAxisColor(clGray);
  I.FSetGridColor(2631720);
  I.FSetFullGrid(true);
  I.FSetGridLineStyle(psDot);
  I.FSetLabels(true);
  I.FSetSlide(true);
  I.SetStoreData(true);
  I.FSetUniform(false);
  I.SetOutPlineCut(true);
  I.FSetAutoScale(true);
  I.FSetDrawType(dtLines);
  I.FSetOrientation(doLeftToRight);
  I.FSetWorldLeft(-100);
  I.FSetWorldRight(100);
  I.FSetWorldTop(10);
  I.FSetWorldBottom(-1);
  I.FSetMARGIN_LEFT(55);
  I.FSetMARGIN_RIGHT(5);
  I.FSetMARGIN_TOP(25);
  I.FSetMARGIN_BOTTOM(5);
}

}  // namespace quorvadel
