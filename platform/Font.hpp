/// \file
/// TFont: the attributes of a typeface, with a change notification that fires
/// on every attribute change. Rendering lives in platform/Text.hpp.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Graphics.hpp"
#include "platform/Persistent.hpp"

namespace quorvadel {

namespace text_detail {
struct TFontAccess;
}

class TFont : public TPersistent {
public:
  /// Pixels per inch used to turn point sizes into pixels.
  static constexpr int PixelsPerInch = 96;

  TFont();
  std::string ClassName() const override { return "TFont"; }
  void Assign(const TPersistent* Source) override;

  const std::string& Name() const { return FName; }
  void SetName(const std::string& Value);
  /// Points; Size = -Height * 72 / PixelsPerInch, rounded.
  int Size() const;
  void SetSize(int Value);
  /// Pixels; negative means character height (without internal leading).
  int Height() const { return FHeight; }
  void SetHeight(int Value);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TFontCharset Charset() const { return FCharset; }
  void SetCharset(TFontCharset Value);
  TFontPitch Pitch() const { return FPitch; }
  void SetPitch(TFontPitch Value);

  /// Fired after every change of an attribute (also through Assign, once).
  TNotifyEvent OnChange;

protected:
  virtual void Changed();

private:
  friend struct text_detail::TFontAccess;
  /// Clears the rendering cache slot, then notifies.
  void FaceChanged();

  std::string FName = "MS Sans Serif";
  int FHeight = -11;
  TFontStyles FStyle = 0;
  TColor FColor = clWindowText;
  TFontCharset FCharset = DEFAULT_CHARSET;
  TFontPitch FPitch = fpDefault;
  /// Rendering cache of platform/Text.cpp: the resolved face of the current
  /// name, height, bold/italic, pitch and charset, valid while FResolvedGeneration
  /// matches the cache's generation. Cleared whenever one of those changes.
  mutable const void* FResolved = nullptr;
  mutable std::uint64_t FResolvedGeneration = 0;
};

}  // namespace quorvadel
