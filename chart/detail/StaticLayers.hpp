// The owner's picture under its panel's data: the owner's fill and the
// panel's frame, caption, grid and marks. These change far less often
// than the data (a Draw for new data, a host that redraws to be sure), so
// the owner keeps their pixels and, while they would come out the same and
// nothing else drew on the bitmap since its last Draw, puts back only what
// the data covered last time instead of filling and drawing them again.
//
// "The same" is decided by drawing them dry: the canvas records every call
// with the state it ran in and writes no pixel, and the record is compared
// with the one the kept pixels were drawn with. A record that differs
// draws them for real; one that comes twice in a row is kept. What the
// data drew is known from the bitmap's change notes, as spans of rows in
// groups of 8 columns.
//
// Several panels draw in turn, each one's layers after the data of those
// before it. Their pictures are kept per panel rectangle, and put back all
// at once before the first panel, while the rectangles do not overlap, each
// panel's layers stay inside its own, and the bitmap outside them holds the
// fill alone. What a panel draws on a later panel's rectangle before that
// panel's layers would then lie under them: such a rectangle is filled
// afresh at once and its panel drawn for real. A panel whose layers differ,
// or a change of the panels' rectangles, has the rest of the render drawn
// for real, on rectangles filled afresh.
//
// Contents
//   1. TDamage: the pixels the data drew, as row spans per 8 columns
//   2. TStaticLayers: one owner's render with the kept picture
//   3. Several panels
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/Bitmap.hpp"
#include "platform/Canvas.hpp"
#include "platform/Font.hpp"

namespace quorvadel::detail {

// ============================================================ TDamage

// A set of pixels as, for each group of 8 columns, one span of rows: the
// rows from the highest to the lowest marked one. Marking is a few
// comparisons whatever the rectangle's height (a dense trace's columns are
// tall), and a trace's group spans little more than the trace.
class TDamage {
public:
  static constexpr std::int64_t Group = 8;

  void Reset(std::int32_t Width, std::int32_t Height);
  // [Left, Right) x [Top, Bottom), clipped to the bitmap. Inline: it runs
  // for every segment of the data.
  void Add(std::int64_t Left, std::int64_t Top, std::int64_t Right, std::int64_t Bottom) {
    Left = std::max<std::int64_t>(Left, 0);
    Top = std::max<std::int64_t>(Top, 0);
    Right = std::min<std::int64_t>(Right, FWidth);
    Bottom = std::min<std::int64_t>(Bottom, FHeight);
    if (Left >= Right || Top >= Bottom) return;
    const auto G0 = static_cast<std::size_t>(Left / Group), G1 = static_cast<std::size_t>((Right - 1) / Group);
    const auto T = static_cast<std::int32_t>(Top), B = static_cast<std::int32_t>(Bottom);
    for (std::size_t G = G0; G <= G1; ++G) {
      FTop[G] = std::min(FTop[G], T);
      FBottom[G] = std::max(FBottom[G], B);
    }
    FFirst = std::min(FFirst, G0);
    FLast = std::max(FLast, G1 + 1);
  }
  // Copies the marked pixels from From into Into (both of the marked
  // size); returns the smallest rectangle holding them.
  TRect CopyMarked(const std::uint32_t* From, std::uint32_t* Into) const;
  bool Empty() const { return FFirst >= FLast; }
  // How many pixels are marked.
  std::int64_t Marked() const;

private:
  std::int32_t FWidth = 0, FHeight = 0;
  // Per group: rows [FTop, FBottom); empty when FTop >= FBottom.
  std::vector<std::int32_t> FTop, FBottom;
  // The groups marked lie in [FFirst, FLast).
  std::size_t FFirst = 0, FLast = 0;
};

// ======================================================= TStaticLayers

class TStaticLayers {
public:
  // The owner's render starts instead of its fill: the fill is drawn, or
  // recorded dry when kept pixels may serve.
  void Begin(TBitmap& Bitmap, TColor Background);
  // Told by each panel's Draw after its frame, caption, grid and marks
  // (with one panel, the first one's tells). False: they were drawn dry and
  // differ from the kept ones; the fill is drawn now (with several panels,
  // on the rest of the rectangles), and the panel must draw them again (and
  // call this again).
  bool Settle(const TCanvas& PanelCanvas);
  // Told by each panel's Draw before its frame, caption, grid and marks,
  // with the panel's rectangle.
  void StartPanel(const TCanvas& PanelCanvas, const TRect& Bounds);
  // The render ended; Abort: it was left by an exception.
  void End();
  void Abort();

  // How many renders put the kept pixels back; whether pixels are kept.
  std::int64_t Reused() const { return FReused; }
  bool HoldsPixels() const;

  // The fill every owner's Draw starts with.
  static void Fill(TCanvas& Canvas, const TBitmap& Bitmap, TColor Background);

private:
  // Plain: the fill only, nothing recorded or kept.
  enum class TPhase { Idle, Plain, Dry, Real, Data };
  void SaveCanvas(TCanvas& C);
  void RestoreCanvas(TCanvas& C);
  void StartData();
  void StopHook();
  static void NoteDrawn(void* Self, std::int64_t Left, std::int64_t Top, std::int64_t Right, std::int64_t Bottom);
  void StartHook();

  // Several panels (section 3 of StaticLayers.cpp).
  struct TRegion {
    TRect Bounds{};
    // The record of the layers whose pixels are kept (or were last drawn).
    TCanvasRecord Kept;
    bool HavePixels = false;
  };
  struct TPanelNow {
    TRect Bounds{};
    TCanvasRecord Record;
    // Its kept layers serve (drawn dry and the same).
    bool Matched = false;
    // Its layers drew outside its rectangle.
    bool Strayed = false;
  };
  void BeginMulti(TBitmap& Bitmap, TColor Background);
  void StartPanelMulti(const TCanvas& PanelCanvas, const TRect& Bounds);
  bool SettleMulti(const TCanvas& PanelCanvas);
  void EndMulti();
  void NoteMulti(std::int64_t Left, std::int64_t Top, std::int64_t Right, std::int64_t Bottom);
  void AddDamage(const TRect& Note);
  // The rest of the render is drawn for real: the kept rectangles from
  // First on that are not filled yet get the fill.
  void DrawRestForReal(std::size_t First);
  void FillRegion(std::size_t Index);
  void ForgetMulti();

  TPhase FPhase = TPhase::Idle;
  std::int64_t FReused = 0;
  // Panels that told Settle in this render, and in the last one: with
  // several, everything after the first one's layers is the data's, so
  // nothing would be gained.
  int FPanels = 0, FLastPanels = 0;
  TBitmap* FBitmap = nullptr;
  TColor FBackground = 0;
  // Kept: the record of the last static layers drawn; Now: this render's.
  TCanvasRecord FKept, FNow;
  // The kept pixels, when FKept's layers have been drawn twice in a row.
  std::vector<std::uint32_t> FPixels;
  std::int32_t FWidth = 0, FHeight = 0;
  bool FHavePixels = false;
  // The bitmap's generation at the end of the last render: while it stays,
  // the bitmap holds that render's pixels.
  std::uint64_t FGeneration = 0;
  bool FGenerationKnown = false;
  TDamage FDamage;
  // The canvas's state when the render began, for a fill drawn again.
  TPen FPen;
  TBrush FBrush;
  TFont FFont;
  TPoint FPenPos, FOrigin;
  // The hook the bitmap had before ours.
  TBitmap::TNoteHook FOuterHook = nullptr;
  void* FOuterContext = nullptr;
  bool FHooked = false;

  // Several panels: this render takes that path; Reusing: the kept
  // pictures were put back and serve so far.
  bool FMulti = false, FReusing = false;
  // The last render's panels (disjoint when FLayoutKnown), and this
  // render's so far.
  std::vector<TRegion> FRegions;
  bool FLayoutKnown = false;
  std::vector<TPanelNow> FNowPanels;
  // Of the last render's rectangles: filled afresh in this render; what
  // was drawn on each after its panel's layers, and outside them all.
  std::vector<bool> FFresh;
  std::vector<TDamage> FRegionDamage;
  TDamage FGapDamage;
  // Between a panel's StartPanel and its Settle; our own fills and copies.
  bool FInLayers = false, FSelf = false;
  // The pixel of the fill the kept pictures lie on.
  std::uint32_t FFillPixel = 0;
};

}  // namespace quorvadel::detail
