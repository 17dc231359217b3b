// Fonts and texts between the engine and Qt, and a panel's published
// properties set from Qt values.
#include "widgets/QtBridge.hpp"

#include <span>

#include <cmath>

namespace quorvadel {

// ====================================================== fonts and texts

QFont ToQFont(const TFont& Font) {
  QFont Result(ToQString(Font.Name()));
  // A Height of 0 matches neither branch, so Result keeps the size QFont gave it by default.
  if (Font.Height() < 0) {
    // The size stays fractional so that AssignQFont can round back to the same Height: at 96
    // pixels per inch, -13 becomes 9.75 points, and 9.75 * 96 / 72 is 13 again.
    Result.setPointSizeF(-Font.Height() * 72.0 / TFont::PixelsPerInch);
  } else if (Font.Height() > 0) {
    Result.setPixelSize(Font.Height());
  }
  const TFontStyles Style = Font.Style();
  Result.setBold((Style & FontStyle(fsBold)) != 0);
  Result.setItalic((Style & FontStyle(fsItalic)) != 0);
  Result.setUnderline((Style & FontStyle(fsUnderline)) != 0);
  Result.setStrikeOut((Style & FontStyle(fsStrikeOut)) != 0);
  Result.setFixedPitch(Font.Pitch() == fpFixed);
  return Result;
}

void AssignQFont(TFont& Font, const QFont& Value) {
  // Built aside and assigned once, so the owner hears of one change.
  TFont Next;
  // Starting from Font's present state keeps the attributes that no setter below touches.
  Next.Assign(&Font);
  Next.SetName(FromQString(Value.family()));
  // A QFont holds its size either in pixels or in points and reports -1 for the other, so at most
  // one branch runs. Both store a negative Height; a positive one that went out through ToQFont as
  // pixels therefore returns with its sign changed.
  if (Value.pixelSize() > 0) {
    Next.SetHeight(-Value.pixelSize());
  } else if (Value.pointSizeF() > 0) {
    // Rounded to whole pixels: 10 points at 96 per inch is 13.33, stored as -13.
    Next.SetHeight(-static_cast<int>(std::lround(Value.pointSizeF() * TFont::PixelsPerInch / 72.0)));
  }
  // Built up from 0, not from Font's styles, so a style that Value lacks is switched off.
  TFontStyles Style = 0;
  if (Value.bold()) Style |= FontStyle(fsBold);
  if (Value.italic()) Style |= FontStyle(fsItalic);
  if (Value.underline()) Style |= FontStyle(fsUnderline);
  if (Value.strikeOut()) Style |= FontStyle(fsStrikeOut);
  Next.SetStyle(Style);
  if (Value.fixedPitch()) Next.SetPitch(fpFixed);
  Font.Assign(&Next);
}

// ================================ a panel's properties from Qt values

void SetCaption(TIndicator& Panel, const QString& Value) { Panel.FSetCaption(FromQString(Value)); }
void SetUnitsX(TIndicator& Panel, const QString& Value) { Panel.FSetUnitsX(FromQString(Value)); }
void SetUnitsY(TIndicator& Panel, const QString& Value) { Panel.FSetUnitsY(FromQString(Value)); }
void SetBackground(TIndicator& Panel, const QColor& Value) { Panel.FSetBackground(FromQColor(Value)); }
void SetGraphicColor(TIndicator& Panel, const QColor& Value) { Panel.FSetGraphicColor(FromQColor(Value)); }
void SetMarkColor(TIndicator& Panel, const QColor& Value) { Panel.FSetMarkColor(FromQColor(Value)); }
void SetAxisColor(TIndicator& Panel, const QColor& Value) { Panel.FSetAxisColor(FromQColor(Value)); }
void SetGridColor(TIndicator& Panel, const QColor& Value) { Panel.FSetGridColor(FromQColor(Value)); }
void SetChannelColor(TIndicator& Panel, std::int32_t Channel, const QColor& Value) {
  Panel.SetChannelColor(Channel, FromQColor(Value));
}
void SetChannelName(TIndicator& Panel, std::int32_t Channel, const QString& Value) {
  Panel.SetChannelName(Channel, FromQString(Value));
}
std::int32_t AddChannel(TIndicator& Panel, const QString& Name, const QColor& Color) {
  return Panel.AddChannel(FromQString(Name), FromQColor(Color));
}
void AddSample(TIndicator& Panel, double X, const QList<double>& Values) {
  // The span only views the list's storage; Values outlives the call, so no copy is needed here.
  Panel.AddSample(X, std::span<const double>(Values.constData(), static_cast<std::size_t>(Values.size())));
}

namespace {

// AssignQFont ends with an Assign of its own. Aimed at Next, that one stays off the real font,
// which then gets family, size, styles and colour in the single Assign at the end.
void AssignQFontWithColor(TFont& Font, const QFont& Value, const QColor& Color) {
  TFont Next;
  Next.Assign(&Font);
  AssignQFont(Next, Value);
  // Without this test, the default argument of SetFont and SetGridFont would be converted like a
  // real colour and replace the font's own.
  if (Color.isValid()) Next.SetColor(FromQColor(Color));
  Font.Assign(&Next);
}

}  // namespace

void SetFont(TIndicator& Panel, const QFont& Value, const QColor& Color) {
  AssignQFontWithColor(Panel.Font(), Value, Color);
}

void SetGridFont(TIndicator& Panel, const QFont& Value, const QColor& Color) {
  AssignQFontWithColor(Panel.GridFont(), Value, Color);
}

void AddMark(TIndicator& Panel, double Position, const QString& Text) { Panel.AddMark(Position, FromQString(Text)); }

void SetColor(TGraphPline& Pline, const QColor& Value) { Pline.SetColor(FromQColor(Value)); }

}  // namespace quorvadel
