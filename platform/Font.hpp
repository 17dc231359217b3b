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

/// Name, size, style, colour, charset and pitch of text. The default is
/// "MS Sans Serif", 8 points (Height -11), in clWindowText. Every setter
/// that changes its value fires OnChange; setting the same value does not.
class TFont : public TPersistent {
public:
  /// Pixels per inch used to turn point sizes into pixels.
  static constexpr int PixelsPerInch = 96;

  TFont();
  std::string ClassName() const override { return "TFont"; }
  /// Copies every attribute of another TFont and fires OnChange once;
  /// OnChange itself is not copied.
  void Assign(const TPersistent* Source) override;

  /// \name Name
  /// The family name. When no installed face has it, a generic family
  /// picked from the name stands in: monospace for Courier and the like,
  /// serif for Times and the like, sans-serif otherwise.
  ///@{
  const std::string& Name() const { return FName; }
  void SetName(const std::string& Value);
  ///@}
  /// \name Size
  /// Points; Size = -Height * 72 / PixelsPerInch, rounded.
  ///@{
  int Size() const;
  void SetSize(int Value);
  ///@}
  /// \name Height
  /// Pixels; negative means character height (without internal leading),
  /// positive the cell height (with it).
  ///@{
  int Height() const { return FHeight; }
  void SetHeight(int Value);
  ///@}
  /// \name Style
  /// Bold, italic, underline and strike-out as a set (see FontStyle); a
  /// set with any other bit is ignored.
  ///@{
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles Value);
  ///@}
  /// \name Colour
  /// The colour of the glyphs; system colours are resolved when drawing.
  ///@{
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  ///@}
  /// \name Charset
  /// Steers the choice of face (see TFontCharset).
  ///@{
  TFontCharset Charset() const { return FCharset; }
  void SetCharset(TFontCharset Value);
  ///@}
  /// \name Pitch
  /// fpFixed asks for a monospace face; an ordinal that is none of
  /// TFontPitch is ignored.
  ///@{
  TFontPitch Pitch() const { return FPitch; }
  void SetPitch(TFontPitch Value);
  ///@}

  /// Fired after every change of an attribute (also through Assign, once).
  TNotifyEvent OnChange;

protected:
  /// Fires OnChange; override to react to changes in a subclass.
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
