/*
 * Setters drop a value equal to the stored one, and otherwise store it before notifying, so an
 * OnChange handler already reads the new state. Changes that can affect the chosen face go through
 * FaceChanged, which empties the cache slot first; colour goes straight to Changed.
 */
#include "platform/Font.hpp"

#include <cstdint>
#include <cstdlib>

namespace quorvadel {

namespace {

// Value * Numerator / Denominator rounded half away from zero, in 64 bits,
// as the Win32 MulDiv does.
int MulDiv(int Value, int Numerator, int Denominator) {
  const std::int64_t Product = static_cast<std::int64_t>(Value) * Numerator;
  const std::int64_t Half = Denominator / 2;
  // Adding half before the truncating division rounds the magnitude: for 8 points, (768 + 36) / 72
  // = 11.
  const std::int64_t Magnitude = (std::llabs(Product) + Half) / Denominator;
  return static_cast<int>((Product < 0) ? -Magnitude : Magnitude);
}

}  // namespace

TFont::TFont() = default;

void TFont::Assign(const TPersistent* Source) {
  if (const auto* Other = dynamic_cast<const TFont*>(Source)) {
    if (Other == this) return;
    FName = Other->FName;
    FHeight = Other->FHeight;
    FStyle = Other->FStyle;
    FColor = Other->FColor;
    FCharset = Other->FCharset;
    FPitch = Other->FPitch;
    // The resolved face stays valid because the attributes it depends on were copied too; calling
    // FaceChanged here would discard it.
    FResolved = Other->FResolved;
    FResolvedGeneration = Other->FResolvedGeneration;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

void TFont::SetName(const std::string& Value) {
  if (Value == FName) return;
  FName = Value;
  FaceChanged();
}

// Height -11 gives (792 + 48) / 96 = 8 points; a positive height yields a negative size.
int TFont::Size() const { return -MulDiv(FHeight, 72, PixelsPerInch); }

void TFont::SetSize(int Value) { SetHeight(-MulDiv(Value, PixelsPerInch, 72)); }

void TFont::SetHeight(int Value) {
  if (Value == FHeight) return;
  FHeight = Value;
  FaceChanged();
}

void TFont::SetStyle(TFontStyles Value) {
  if (Value == FStyle || (Value & ~AllFontStyles) != 0) return;
  FStyle = Value;
  FaceChanged();
}

void TFont::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Changed();
}

void TFont::SetCharset(TFontCharset Value) {
  if (Value == FCharset) return;
  FCharset = Value;
  FaceChanged();
}

void TFont::SetPitch(TFontPitch Value) {
  if (Value == FPitch || !IsEnumerator(Value)) return;
  FPitch = Value;
  FaceChanged();
}

void TFont::FaceChanged() {
  FResolved = nullptr;
  Changed();
}

void TFont::Changed() {
  if (OnChange) OnChange(this);
}

}  // namespace quorvadel
