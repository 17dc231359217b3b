// The graphic area of a sliding panel, held apart from the owner's bitmap
// while the feed scrolls it. The area lives in a buffer longer than itself
// along the scroll axis; a scroll moves where the area starts in it instead
// of copying the area, so a slide costs the new strip (and, once the spare
// length is used up, one copy of the area). The panel draws the strip and
// the new segments through Canvas(), in the owner's coordinates; the owner
// paints the area straight from the buffer, and CopyTo() puts it back into
// the bitmap whenever anything else is to read or draw on it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/Bitmap.hpp"
#include "platform/Canvas.hpp"
#include "platform/Graphics.hpp"

namespace quorvadel::detail {

// Whether Area of Canvas's bitmap can be held: a canvas drawing with an
// origin of its own, or an area partly off the bitmap, keeps the copying
// slide.
inline bool Holdable(TCanvas* Canvas, const TRect& Area) {
  if (Canvas == nullptr) return false;
  const TBitmap& Main = Canvas->Bitmap();
  const TPoint O = Canvas->Origin();
  return O.X == 0 && O.Y == 0 && !Area.Empty() && Area.Left >= 0 && Area.Top >= 0 && Area.Right <= Main.Width() &&
         Area.Bottom <= Main.Height();
}

class TScrollLayer {
public:
  // Takes Area (non-empty, inside Main) from Main. Vertical: the picture
  // moves down (a top-to-bottom feed), else left.
  TScrollLayer() {
    FBuffer.SetNoteHook(&TScrollLayer::NoteDrawn, this);
  }
  // The buffer's length beyond an area Length long and Across wide: one
  // copy of the area per spare length scrolled, whatever the step. One
  // pixel per point at a full screen scrolls an area length every couple of
  // milliseconds, so up to 4 area lengths, as far as kSparePixels allows,
  // but never less than one area length (nor 64 pixels).
  static constexpr std::int64_t kSparePixels = std::int64_t{16} << 20;
  static std::int64_t SpareLength(std::int64_t Length, std::int64_t Across) {
    const std::int64_t Lengths = std::clamp<std::int64_t>(kSparePixels / (std::max<std::int64_t>(Across, 1) * Length), 1, 4);
    // The buffer's sides are 32-bit.
    return std::min(std::max<std::int64_t>(Lengths * Length, 64), std::int64_t{std::numeric_limits<std::int32_t>::max()} - Length);
  }

  TScrollLayer(const TScrollLayer&) = delete;
  TScrollLayer& operator=(const TScrollLayer&) = delete;

  void Start(const TBitmap& Main, const TRect& Area, bool Vertical) {
    FArea = Area;
    FVertical = Vertical;
    const std::int64_t Columns = Area.Width(), Rows = Area.Height();
    FSpare = SpareLength(Vertical ? Rows : Columns, Vertical ? Columns : Rows);
    const std::int64_t W = Vertical ? Columns : Columns + FSpare;
    const std::int64_t H = Vertical ? Rows + FSpare : Rows;
    // Unfilled: the area is copied in below and the spare is filled as it
    // comes into use, so its pages are first touched then and not all here
    // (at a full screen 41 MB, over 100 ms on a virtual machine).
    if (FBuffer.Width() != W || FBuffer.Height() != H)
      FBuffer.SetSizeUnfilled(static_cast<std::int32_t>(W), static_cast<std::int32_t>(H));
    FOffset = Vertical ? FSpare : 0;
    for (std::int64_t Row = 0; Row < Rows; ++Row)
      std::memcpy(AreaRow(Row), Main.ScanLine(static_cast<std::int32_t>(Area.Top + Row)) + Area.Left,
                  static_cast<std::size_t>(Columns) * 4);
    FBuffer.TakeChanged();
    FAheadEnd = FAheadStart = 0;
    FStrayCount = 0;
    Place();
    FActive = true;
  }

  bool Active() const { return FActive; }
  bool Vertical() const { return FVertical; }
  void Stop() { FActive = false; }
  const TRect& Area() const { return FArea; }

  // The picture moves by Pixels (at least 1) along the scroll axis; the
  // pixels of the new strip are left for the caller to paint. Without
  // Keep the picture is to be scrolled out before anyone sees it: once
  // the spare length is used up, the area starts afresh uncopied.
  void Scroll(std::int64_t Pixels, bool Keep = true) {
    const std::int64_t Length = FVertical ? FArea.Height() : FArea.Width();
    if (Pixels >= Length || (!Keep && (FVertical ? FOffset - Pixels < 0 : FOffset + Pixels > FSpare))) {
      FOffset = FVertical ? FSpare : 0;
      FAheadEnd = FAheadStart;
      FStrayCount = 0;
    } else if (!FVertical) {
      if (FOffset + Pixels <= FSpare) {
        FOffset += Pixels;
      } else {
        // Out of spare columns: the kept part goes back to the start.
        const auto Bytes = static_cast<std::size_t>(Length - Pixels) * 4;
        for (std::int64_t Row = 0; Row < FArea.Height(); ++Row) {
          std::uint32_t* R = FBuffer.ScanLine(static_cast<std::int32_t>(Row));
          std::memmove(R, R + FOffset + Pixels, Bytes);
        }
        FOffset = 0;
        FAheadEnd = FAheadStart;  // the spare columns hold old pixels again
        FStrayCount = 0;
      }
    } else if (FOffset - Pixels >= 0) {
      FOffset -= Pixels;
    } else {
      // Out of spare rows: the kept rows go back to the end.
      const std::int64_t Kept = Length - Pixels;
      std::memmove(FBuffer.ScanLine(static_cast<std::int32_t>(FSpare + Pixels)),
                   FBuffer.ScanLine(static_cast<std::int32_t>(FOffset)),
                   static_cast<std::size_t>(Kept) * static_cast<std::size_t>(FBuffer.Width()) * 4);
      FOffset = FSpare;
    }
    Place();
  }

  // Fills the last Pixels columns of a left-moving area with Pixel, the
  // strip a scroll left to paint. A column strip costs a store per row in
  // another cache line; so the spare columns beyond the area are filled
  // with it ahead, a row at a time, and later strips find their columns
  // ready. Nothing draws on those columns in between: drawing beyond the
  // area's right edge is painted over with Pixel again (TakeChanged sees
  // it), as the strip fill would have done before those columns show.
  void FillStrip(std::int64_t Pixels, std::uint32_t Pixel) {
    RepairAhead();
    const std::int64_t Right = FOffset + FArea.Width();
    const std::int64_t Left = Right - std::min<std::int64_t>(Pixels, FArea.Width());
    if (Pixel != FAheadPixel || Left < FAheadStart || Right > FAheadEnd) {
      // A chunk ahead at a time: a batch that scrolls its first strips out
      // again starts the area afresh often, and the rest of a spare filled
      // then would be filled in vain.
      const std::int64_t End = std::min<std::int64_t>(FBuffer.Width(), Right + AheadColumns);
      for (std::int64_t Row = 0; Row < FArea.Height(); ++Row) {
        std::uint32_t* R = FBuffer.ScanLine(static_cast<std::int32_t>(Row));
        FillPixels(R + Left, static_cast<std::size_t>(End - Left), Pixel);
      }
      FAheadPixel = Pixel;
      FAheadEnd = End;
    }
    // The strip is the area's now: what is ready starts after it.
    FAheadStart = Right;
  }

  // Draws on the buffer in the owner's bitmap coordinates.
  TCanvas& Canvas() { return FBuffer.Canvas(); }

  // What the canvas changed since the last call, in the owner's coordinates.
  TRect TakeChanged() {
    RepairAhead();
    const TRect R = FBuffer.TakeChanged();
    if (R.Empty()) return R;
    const TPoint O = FBuffer.Canvas().Origin();
    return Rect(R.Left - O.X, R.Top - O.Y, R.Right - O.X, R.Bottom - O.Y);
  }

  // The area's pixels: row 0 at Pixels(), rows Stride() pixels apart.
  const std::uint32_t* Pixels() const { return const_cast<TScrollLayer*>(this)->AreaRow(0); }
  std::int64_t Stride() const { return FBuffer.Width(); }

  // Main may have been resized since Start: what is left of the area.
  void CopyTo(TBitmap& Main) const {
    const std::int64_t Columns = std::min<std::int64_t>(FArea.Right, Main.Width()) - FArea.Left;
    const std::int64_t Rows = std::min<std::int64_t>(FArea.Bottom, Main.Height()) - FArea.Top;
    if (Columns <= 0) return;
    for (std::int64_t Row = 0; Row < Rows; ++Row)
      std::memcpy(Main.ScanLine(static_cast<std::int32_t>(FArea.Top + Row)) + FArea.Left,
                  Pixels() + Row * Stride(), static_cast<std::size_t>(Columns) * 4);
  }

private:
  // Each rectangle the canvas may draw on, as it is noted and before it is
  // drawn: the part on columns filled ahead is kept for RepairAhead. A
  // changed area is a bound; per drawing call it stays a few pixels wide
  // there, where the union of a strip's grid lines spans every row.
  static void NoteDrawn(void* Context, std::int64_t Left, std::int64_t Top, std::int64_t Right, std::int64_t Bottom) {
    auto& Self = *static_cast<TScrollLayer*>(Context);
    Left = std::max(Left, Self.FAheadStart);
    Right = std::min(Right, Self.FAheadEnd);
    Top = std::max<std::int64_t>(Top, 0);
    Bottom = std::min<std::int64_t>(Bottom, Self.FArea.Height());
    if (Left >= Right || Top >= Bottom) return;
    if (Self.FStrayCount < Self.FStrays.size()) {
      Self.FStrays[Self.FStrayCount++] = {Left, Top, Right, Bottom};
      return;
    }
    auto& Last = Self.FStrays.back();  // many: their union
    Last = {std::min(Last[0], Left), std::min(Last[1], Top), std::max(Last[2], Right), std::max(Last[3], Bottom)};
  }

  // What was drawn on columns filled ahead gets the fill back, as the strip
  // fill would have given it before those columns show.
  void RepairAhead() {
    // Drawing that changed the whole buffer notes nothing more per call.
    if (FBuffer.AllChanged()) {
      FStrays[0] = {FAheadStart, 0, FAheadEnd, FArea.Height()};
      FStrayCount = 1;
    }
    for (std::size_t K = 0; K < FStrayCount; ++K) {
      const auto& [Left, Top, Right, Bottom] = FStrays[K];
      for (std::int64_t Row = Top; Row < Bottom; ++Row) {
        std::uint32_t* R = FBuffer.ScanLine(static_cast<std::int32_t>(Row));
        FillPixels(R + Left, static_cast<std::size_t>(Right - Left), FAheadPixel);
      }
    }
    FStrayCount = 0;
  }

  std::uint32_t* AreaRow(std::int64_t Row) {
    return FVertical ? FBuffer.ScanLine(static_cast<std::int32_t>(FOffset + Row))
                     : FBuffer.ScanLine(static_cast<std::int32_t>(Row)) + FOffset;
  }
  // The canvas origin that puts the area's top-left pixel where it starts.
  void Place() {
    const std::int64_t X = (FVertical ? 0 : FOffset) - FArea.Left;
    const std::int64_t Y = (FVertical ? FOffset : 0) - FArea.Top;
    FBuffer.Canvas().SetOrigin(Point(static_cast<std::int32_t>(X), static_cast<std::int32_t>(Y)));
  }

  TBitmap FBuffer;
  TRect FArea;
  // Columns filled ahead of the strip at a time (about a megabyte at 1080
  // rows, a kilobyte per row).
  static constexpr std::int64_t AheadColumns = 256;
  bool FVertical = false;
  bool FActive = false;
  std::int64_t FSpare = 0;
  // Where the area starts in the buffer along the scroll axis.
  std::int64_t FOffset = 0;
  // Buffer columns [FAheadStart, FAheadEnd), right of a left-moving area,
  // hold FAheadPixel in every row (FillStrip).
  std::int64_t FAheadStart = 0, FAheadEnd = 0;
  std::uint32_t FAheadPixel = 0;
  // Rectangles (left, top, right, bottom) drawn on there since the last
  // RepairAhead.
  std::array<std::array<std::int64_t, 4>, 64> FStrays{};
  std::size_t FStrayCount = 0;
};

// The copying slide as the held layer draws its strip, where the owner
// could hold the area but has TFastPaths::ScrollLayer off: the layer holds
// the area alone, so what the strip's grid paints outside it (an axis tick
// crossing the frame) never shows.
// Saves the pixels within Reach around Area and puts back those outside
// Area when it goes.
class TOutsideArea {
public:
  TOutsideArea(TBitmap& Bitmap, const TRect& Area, std::int64_t Reach) : FBitmap(Bitmap), FArea(Area) {
    FLeft = std::max<std::int64_t>(std::int64_t{Area.Left} - Reach, 0);
    FTop = std::max<std::int64_t>(std::int64_t{Area.Top} - Reach, 0);
    FRight = std::min<std::int64_t>(std::int64_t{Area.Right} + Reach, Bitmap.Width());
    FBottom = std::min<std::int64_t>(std::int64_t{Area.Bottom} + Reach, Bitmap.Height());
    if (FLeft >= FRight || FTop >= FBottom) return;
    const auto W = static_cast<std::size_t>(FRight - FLeft);
    FPixels.resize(W * static_cast<std::size_t>(FBottom - FTop));
    for (std::int64_t Y = FTop; Y < FBottom; ++Y)
      std::memcpy(&FPixels[static_cast<std::size_t>(Y - FTop) * W], Bitmap.ScanLine(static_cast<std::int32_t>(Y)) + FLeft,
                  W * 4);
  }
  TOutsideArea(const TOutsideArea&) = delete;
  TOutsideArea& operator=(const TOutsideArea&) = delete;
  ~TOutsideArea() {
    if (FPixels.empty()) return;
    const auto W = static_cast<std::size_t>(FRight - FLeft);
    for (std::int64_t Y = FTop; Y < FBottom; ++Y) {
      const std::uint32_t* From = &FPixels[static_cast<std::size_t>(Y - FTop) * W];
      std::uint32_t* To = FBitmap.ScanLine(static_cast<std::int32_t>(Y)) + FLeft;
      const bool Rows = Y >= FArea.Top && Y < FArea.Bottom;
      for (std::int64_t X = FLeft; X < FRight; ++X) {
        if (Rows && X >= FArea.Left && X < FArea.Right) continue;
        To[X - FLeft] = From[X - FLeft];
      }
    }
  }

private:
  TBitmap& FBitmap;
  TRect FArea;
  std::int64_t FLeft = 0, FTop = 0, FRight = 0, FBottom = 0;
  std::vector<std::uint32_t> FPixels;
};

}  // namespace quorvadel::detail
