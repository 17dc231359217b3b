/// \file
/// An off-screen picture of 32-bit pixels, rows top to bottom, each pixel
/// 0xAARRGGBB (alpha always 0xFF), so a QImage (Format_RGB32) can wrap the
/// buffer without a copy.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/Graphics.hpp"

namespace quorvadel {

class TCanvas;

/// Owns its pixels and its canvas; not copyable.
class TBitmap {
public:
  /// An empty (0 x 0) bitmap.
  TBitmap();
  /// A white bitmap of that size, as SetSize.
  TBitmap(std::int32_t Width, std::int32_t Height);
  ~TBitmap();
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  /// \name Size
  /// In pixels.
  ///@{
  std::int32_t Width() const { return FWidth; }
  std::int32_t Height() const { return FHeight; }
  ///@}
  /// Resizes; the kept area keeps its pixels, new pixels are white. Negative
  /// sizes count as 0; std::bad_alloc when the buffer cannot be had, with
  /// nothing changed. The whole bitmap becomes the changed area.
  void SetSize(std::int32_t Width, std::int32_t Height);
  /// SetSize for a buffer whose user writes every pixel before reading it:
  /// the pixels are undefined, and the allocation is kept when it is large
  /// enough. A big buffer then costs neither a fill nor all its memory pages
  /// up front: the system supplies each page when it is first written, which
  /// on some machines costs more than the fill itself.
  void SetSizeUnfilled(std::int32_t Width, std::int32_t Height);
  /// \name One side
  /// SetSize with the other side kept.
  ///@{
  void SetWidth(std::int32_t Width) { SetSize(Width, FHeight); }
  void SetHeight(std::int32_t Height) { SetSize(FWidth, Height); }
  ///@}

  /// \name Pixel access
  /// Row-major 0xAARRGGBB pixels; stride is Width() * 4 bytes. ScanLine(Y)
  /// is row Y, unchecked (0..Height-1). Valid until SetSize; writes must
  /// keep alpha 0xFF and are reported with NoteChanged.
  ///@{
  std::uint32_t* Bits() { return FPixels.data(); }
  const std::uint32_t* Bits() const { return FPixels.data(); }
  std::uint32_t* ScanLine(std::int32_t Y) { return FPixels.data() + static_cast<std::size_t>(Y) * FWidth; }
  const std::uint32_t* ScanLine(std::int32_t Y) const {
    return FPixels.data() + static_cast<std::size_t>(Y) * FWidth;
  }
  ///@}

  /// The pixel as a TColor (0x00BBGGRR); clBlack for coordinates outside.
  TColor GetPixel(std::int32_t X, std::int32_t Y) const;

  /// The canvas that draws on this bitmap, made on first use and owned by it.
  TCanvas& Canvas();

  /// Writes a PNG file; raises EFCreateError when the file cannot be made,
  /// EWriteError when it cannot be written completely, and Exception for an
  /// empty bitmap.
  void SaveToPNG(const std::string& FileName) const;

  // --- changed area: what a window showing the bitmap must repaint
  /// \name Changed area
  /// The smallest rectangle holding every pixel that the canvas drawing
  /// operations (and SetSize) may have changed since the last TakeChanged;
  /// empty when none. Writes through Bits() and ScanLine() are the writer's
  /// to report with NoteChanged. TakeChanged returns it and starts afresh.
  ///@{
  const TRect& Changed() const { return FChanged; }
  TRect TakeChanged() {
    const TRect R = FChanged;
    FChanged = TRect{};
    FAllChanged = false;
    return R;
  }
  ///@}
  /// The changed area is the whole bitmap: nothing drawn can widen it.
  bool AllChanged() const { return FAllChanged; }
  /// Grows the changed area by [Left, Right) x [Top, Bottom), clipped to the
  /// bitmap; calls OnChanged when the area was empty before. It runs for
  /// every drawn segment, so it is a few comparisons.
  void NoteChanged(std::int64_t Left, std::int64_t Top, std::int64_t Right, std::int64_t Bottom) {
    ++FGeneration;
    if (FOnNote != nullptr) FOnNote(FOnNoteContext, Left, Top, Right, Bottom);
    // Most often already inside (a redraw after a fill of the whole bitmap).
    if (Left >= FChanged.Left && Right <= FChanged.Right && Top >= FChanged.Top && Bottom <= FChanged.Bottom)
      return;
    Widen(Left, Top, Right, Bottom);
  }
  /// The changed area stopped being empty: an owner schedules its repaint.
  std::function<void()> OnChanged;
  /// Told of each rectangle given to NoteChanged as it is given, before the
  /// pixels are drawn, for a holder that must know each one rather than
  /// their union; nullptr (the default) for none.
  using TNoteHook = void (*)(void* Context, std::int64_t Left, std::int64_t Top, std::int64_t Right,
                             std::int64_t Bottom);
  /// Installs Hook, called with Context; nullptr removes it.
  void SetNoteHook(TNoteHook Hook, void* Context) {
    FOnNote = Hook;
    FOnNoteContext = Context;
  }
  TNoteHook NoteHook() const { return FOnNote; }
  void* NoteHookContext() const { return FOnNoteContext; }

  /// Counts the changes noted (NoteChanged, NoteDrawn): while it stays the
  /// same, the pixels are those it was read with.
  std::uint64_t Generation() const { return FGeneration; }
  /// NoteChanged for a hot path (a segment, a run of pixels): while the
  /// changed area is the whole bitmap and no hook listens, the change is
  /// only counted.
  void NoteDrawn(std::int64_t Left, std::int64_t Top, std::int64_t Right, std::int64_t Bottom) {
    if (FAllChanged && FOnNote == nullptr) {
      ++FGeneration;
    } else {
      NoteChanged(Left, Top, Right, Bottom);
    }
  }

private:
  // Leaves new pixels uninitialised, so that only SetSize's own fill (or
  // the user of SetSizeUnfilled) writes them.
  template <class T>
  struct TNoInit : std::allocator<T> {
    using value_type = T;
    template <class U>
    struct rebind {
      using other = TNoInit<U>;
    };
    TNoInit() = default;
    template <class U>
    TNoInit(const TNoInit<U>&) {}
    template <class U>
    void construct(U* P) noexcept {
      ::new (static_cast<void*>(P)) U;
    }
    template <class U, class... A>
    void construct(U* P, A&&... Args) {
      ::new (static_cast<void*>(P)) U(std::forward<A>(Args)...);
    }
  };
  using TPixels = std::vector<std::uint32_t, TNoInit<std::uint32_t>>;
  void Widen(std::int64_t Left, std::int64_t Top, std::int64_t Right, std::int64_t Bottom);
  TRect FChanged;
  bool FAllChanged = false;
  std::uint64_t FGeneration = 0;
  TNoteHook FOnNote = nullptr;
  void* FOnNoteContext = nullptr;
  std::int32_t FWidth = 0;
  std::int32_t FHeight = 0;
  TPixels FPixels;
  std::unique_ptr<TCanvas> FCanvas;
};

/// \name Pixel colours
/// TColor (0x00BBGGRR, system colours resolved) to a pixel (0xFFRRGGBB) and back.
///@{
std::uint32_t ColorToPixel(TColor Color);
TColor PixelToColor(std::uint32_t Pixel);
///@}

/// Sets Count pixels from Row on to Pixel. Long runs go through the C
/// library's wide-character fill, which is vectorised for the machine it
/// runs on; a plain loop of 32-bit stores is several times slower there.
void FillPixels(std::uint32_t* Row, std::size_t Count, std::uint32_t Pixel);

}  // namespace quorvadel
