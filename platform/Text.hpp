/// \file
/// Text rendering for TCanvas: fonts resolved with fontconfig, glyphs
/// rasterised with FreeType (8-bit anti-aliased coverage) and blended onto a
/// TBitmap in the font colour. Faces are cached per file and pixel size, glyphs
/// per face, size, synthetic style and code point, so drawing the same text
/// again rasterises nothing. Only what falls inside the clip is rasterised;
/// measuring uses advances alone.
///
/// Threads: every function here may be called from any thread at the same
/// time as the others; they share one set of caches behind one mutex, so text
/// work on two threads is safe but runs one call at a time. The objects passed
/// in are not guarded: a TFont (it caches its resolved face) and a TBitmap
/// belong to one thread at a time, as do the canvas and panel that own them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Font.hpp"
#include "platform/Graphics.hpp"

namespace quorvadel {

class TBitmap;

/// Vertical metrics of a font in pixels, as GDI's TEXTMETRIC gives them:
/// Ascent from the cell top to the baseline, Descent from there to the cell
/// bottom, Height their sum (what TextHeight returns), InternalLeading the
/// part of Height above the em.
struct TTextMetrics {
  std::int32_t Ascent = 0;   // cell top to baseline
  std::int32_t Descent = 0;  // baseline to cell bottom
  std::int32_t Height = 0;   // Ascent + Descent (tmHeight, TextHeight)
  std::int32_t InternalLeading = 0;  // Height minus the em size
};

/// What a TFont resolved to, for diagnostics and tests: the face's file
/// (empty when no face could be opened) and family, the em size in pixels,
/// and whether bold or italic is faked (emboldened or slanted) because the
/// face lacks it.
struct TResolvedFont {
  std::string File;     // empty when no face could be opened
  std::string Family;   // family name of the face
  double PixelSize = 0;  // em size in pixels
  bool SyntheticBold = false;
  bool SyntheticItalic = false;
};

/// \name Resolving a font
/// Resolves Font (cached) and reports its metrics or its face. Without any
/// usable face the metrics are an estimate from the size, and text draws
/// nothing and measures 0.
///@{
TTextMetrics GetTextMetrics(const TFont& Font);
TResolvedFont ResolveFont(const TFont& Font);
///@}

/// Sum of the glyph advances of Text (UTF-8), each rounded to whole pixels;
/// no kerning. Saturates at INT32_MAX.
std::int32_t MeasureText(const TFont& Font, std::string_view Text);

/// Draws Text (UTF-8) with the top-left corner of its text cell at (X, Y),
/// baseline at Y + Ascent, in Font's colour and style (underline and strikeout
/// as lines), touching only pixels inside Clip and inside the bitmap. Glyph
/// pixels are blended by their coverage; no background is drawn. Returns the
/// smallest rectangle holding every pixel it touched (empty when none).
/// FourAtATime false blends one pixel at a time, with the same pixels (the
/// plain form, TCanvasPaths::GlyphBlend).
TRect RenderText(TBitmap& Bitmap, const TFont& Font, std::int64_t X, std::int64_t Y, std::string_view Text,
                 const TRect& Clip, bool FourAtATime = true);

/// Decodes one code point of UTF-8 at Pos (< Text.size()) and advances Pos.
/// A byte that cannot start or continue a well-formed sequence gives U+FFFD
/// once per maximal ill-formed subpart; never reads past the end.
char32_t DecodeUTF8(std::string_view Text, std::size_t& Pos);

}  // namespace quorvadel
