/// \file
/// TCanvas: pen, brush and font drawing onto a TBitmap with the pixel rules
/// of the platform: right/bottom exclusive rectangles, LineTo leaves out its
/// end pixel, everything clipped to the bitmap.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "platform/CanvasRecord.hpp"
#include "platform/Font.hpp"
#include "platform/Graphics.hpp"

namespace quorvadel {

class TBitmap;

/// How lines and outlines are drawn. Width is in pixels; 1 or less draws
/// the 1-pixel (styled) pen, more a solid round-capped wide line.
struct TPen {
  TColor Color = clBlack;
  TPenStyle Style = psSolid;
  std::int32_t Width = 1;
  TPenMode Mode = pmCopy;
};

/// How areas are filled; a solid brush also paints the gaps of styled
/// pens and the cell behind text.
struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
};

/// Which of the canvas's fast paths run (an owner sets them from its
/// TFastPaths, chart/FastPaths.hpp); off, each takes its plain form, with
/// the same pixels and changed areas. Read once per call.
struct TCanvasPaths {
  /// LineTo's (and PolylineTo's) branch-free path for short solid lines.
  bool ShortLines = true;
  /// Text blends glyph coverage four pixels at a time.
  bool GlyphBlend = true;
  bool operator==(const TCanvasPaths&) const = default;
};

/// Draws on a bitmap it does not own; the bitmap must outlive it. Drawing
/// notes the changed area on the bitmap.
class TCanvas {
public:
  explicit TCanvas(TBitmap& Bitmap);
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  /// \name Drawing state
  /// The target bitmap and the current pen, brush and font, changed in
  /// place; they take effect on the next call.
  ///@{
  TBitmap& Bitmap() { return FBitmap; }
  TPen& Pen() { return FPen; }
  TBrush& Brush() { return FBrush; }
  TFont& Font() { return FFont; }
  const TPen& Pen() const { return FPen; }
  const TBrush& Brush() const { return FBrush; }
  const TFont& Font() const { return FFont; }
  ///@}
  /// Where the next LineTo starts: the last MoveTo or LineTo end point.
  TPoint PenPos() const { return FPenPos; }

  /// Where the drawing coordinates' (0, 0) lands in the bitmap: every
  /// coordinate passed in (pen positions, rectangles, text, BitBlt's source
  /// on its own canvas) is moved by it, and text ink comes back unmoved. A
  /// bitmap that holds a scrolled part of a bigger picture is drawn on in
  /// that picture's coordinates. (0, 0) by default.
  void SetOrigin(TPoint Origin) { FOrigin = Origin; }
  TPoint Origin() const { return FOrigin; }

  /// The fast paths this canvas takes (all by default).
  ///@{
  void SetPaths(const TCanvasPaths& Paths) { FPaths = Paths; }
  const TCanvasPaths& Paths() const { return FPaths; }
  ///@}

  /// Sets the pen position; draws nothing.
  void MoveTo(std::int32_t X, std::int32_t Y);
  /// Draws from the pen position to (X, Y) without (X, Y)'s own pixel; wide
  /// pens draw a round-capped wide line.
  void LineTo(std::int32_t X, std::int32_t Y);
  /// LineTo to each point in turn, with the same pixels, changed area and
  /// pen position; a solid 1-pixel pen in copy mode notes the changed area
  /// for a few segments at a time (a long trace costs a note per segment
  /// otherwise).
  void PolylineTo(std::span<const TPoint> Points);
  /// Outline with the pen, inside with the brush; Right and Bottom exclusive.
  void Rectangle(std::int32_t Left, std::int32_t Top, std::int32_t Right, std::int32_t Bottom);
  void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
  /// Fills with the brush, no outline; the same as PatBlt over R.
  void FillRect(const TRect& R);
  /// Raw RGB write, pen and mode ignored.
  void SetPixel(std::int32_t X, std::int32_t Y, TColor Color);
  /// A plain colour; clBlack outside the bitmap.
  TColor GetPixel(std::int32_t X, std::int32_t Y) const;
  /// Fills the area with the brush colour (PATCOPY).
  void PatBlt(std::int32_t X, std::int32_t Y, std::int32_t Width, std::int32_t Height);
  /// Copies Width x Height pixels from Source at (SrcX, SrcY) to (X, Y)
  /// (SRCCOPY); source and destination may overlap.
  void BitBlt(std::int32_t X, std::int32_t Y, std::int32_t Width, std::int32_t Height,
              const TCanvas& Source, std::int32_t SrcX, std::int32_t SrcY);

  /// Text in UTF-8, in Font. TextOut is unclipped (bar the bitmap) and fills
  /// the text cell with the brush unless the brush is clear; TextRect clips
  /// to R and fills R with the brush unless the brush is clear. Both return
  /// the smallest rectangle holding the glyph pixels they blended (the brush
  /// fill aside), empty when none.
  TRect TextOut(std::int32_t X, std::int32_t Y, std::string_view Text);
  TRect TextRect(const TRect& R, std::int32_t X, std::int32_t Y, std::string_view Text);
  /// \name Measuring
  /// Width of Text, and the font's line height (whatever the text), in
  /// pixels.
  ///@{
  std::int32_t TextWidth(std::string_view Text) const;
  std::int32_t TextHeight(std::string_view Text) const;
  ///@}

  /// \name Recording
  /// While a record is set (a TCanvasRecorder, platform/CanvasRecord.hpp),
  /// every drawing call is appended to it. Dry: the calls move the pen but
  /// write no pixel, and TextOut and TextRect return what the call at the
  /// same place of Replay returned (empty past its end), which is right
  /// whenever the two records come out equal.
  ///@{
  void StartRecord(TCanvasRecord& Into, bool Dry, const TCanvasRecord* Replay = nullptr);
  void StopRecord();
  bool Recording() const { return FSink != nullptr; }
  bool Dry() const { return FSink != nullptr && FSink->Dry(); }
  ///@}
  /// Any sink (StartRecord sets the recorder); null for none. The sink must
  /// outlive its use.
  void SetSink(TCanvasSink* Sink) { FSink = Sink; }
  /// For a writer of pixels outside the canvas's own calls (runs of a
  /// plain pen): tells the sink of call Op (1000 or more) with Args, More and
  /// the current state; false when the sink says no pixel is to be written.
  bool NoteCall(std::uint64_t Op, std::initializer_list<std::int64_t> Args,
                std::span<const std::int32_t> More = {}) {
    return FSink == nullptr || FSink->Call(*this, Op, Args, More);
  }
  /// The canvas's own calls as a sink sees them; writers of their own use
  /// 1000 and up.
  enum : std::uint64_t { opLineTo = 1, opRectangle, opFillRect, opSetPixel, opPatBlt, opTextOut, opTextRect };

private:
  TRect ToLogical(const TRect& Ink) const;

  TBitmap& FBitmap;
  TPen FPen;
  TBrush FBrush;
  TFont FFont;
  TPoint FPenPos;
  TPoint FOrigin;
  TCanvasSink* FSink = nullptr;
  TCanvasRecorder FRecorder;
  TCanvasPaths FPaths;
};

}  // namespace quorvadel
