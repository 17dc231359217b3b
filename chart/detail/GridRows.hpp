// The grid lines of a panel as runs of pixels: the rows of the horizontal
// ones kept from one call to the next (a slide moves the x origin only, so
// every strip has the same rows), and straight lines of a plain pen drawn
// without a MoveTo and LineTo each, their changed area noted exactly (the
// scroll layer then has no pixels to repair beyond its area). A strip of a
// sliding feed crosses every horizontal grid line, so this is per fed
// point.
//
// Contents
//   1. TGridRowsKey, TGridRows: the rows, computed again only when an input changed
//   2. PlainRunPen, DrawRowRuns, DrawColumnRun: the lines of a plain 1-pixel pen
//   3. DrawRunPlain: the same without the fast path
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/Bitmap.hpp"
#include "platform/Canvas.hpp"

namespace quorvadel::detail {

// ======================================================= TGridRows

// Everything the rows depend on: the grid values (Start, then Step after
// Step from the first not below Low while below High) and the vertical
// mapping. Compared bit for value: a NaN never matches, so it is computed
// again, as it would be without the memory.
struct TGridRowsKey {
  double Start = 0, Step = 0, Low = 0, High = 0;
  double OriginY = 0, ScaleY = 0;
  std::int64_t Top = 0;
  bool operator==(const TGridRowsKey&) const = default;
};

// The rows of the last key asked for.
class TGridRows {
public:
  // Rows for Key; Compute(Rows) fills an empty vector when Key differs from
  // the last one.
  template <class TCompute>
  const std::vector<std::int32_t>& For(const TGridRowsKey& Key, TCompute Compute) {
    if (!FValid || !(Key == FKey)) {
      FRows.clear();
      FValid = false;
      Compute(FRows);
      FKey = Key;
      FValid = true;
    }
    return FRows;
  }

private:
  TGridRowsKey FKey;
  std::vector<std::int32_t> FRows;
  bool FValid = false;
};

// ================================================== DrawRowRuns

// Their calls in a canvas's record.
constexpr std::uint64_t RowRunsCall = 1000, ColumnRunCall = 1001;

// A pen whose horizontal lines are runs of one colour, one pixel high.
inline bool PlainRunPen(const TPen& Pen) {
  return Pen.Width <= 1 && Pen.Style == psSolid && Pen.Mode == pmCopy && (Pen.Color & 0xFF000000) == 0;
}

// What MoveTo(From, Y); LineTo(To, Y) draws with a PlainRunPen for each Y
// of Rows but Skip, in order: the pixels from From toward To, To left out,
// clipped to the bitmap; the changed area noted once for all; the pen left
// at the last line's end.
inline void DrawRowRuns(TCanvas& C, std::int32_t From, std::int32_t To, std::span<const std::int32_t> Rows,
                        std::int64_t Skip) {
  bool Any = false;
  std::int32_t Low = 0, High = 0, LastRow = 0;
  for (const std::int32_t Y : Rows) {
    if (Y == Skip) continue;
    Low = Any ? std::min(Low, Y) : Y;
    High = Any ? std::max(High, Y) : Y;
    LastRow = Y;
    Any = true;
  }
  if (!Any) return;
  if (C.Recording() && !C.NoteCall(RowRunsCall, {From, To, Skip}, Rows)) {
    C.MoveTo(To, LastRow);
    return;
  }
  TBitmap& B = C.Bitmap();
  const TPoint O = C.Origin();
  // The pixels [First, Last) of each row, in the bitmap's coordinates.
  const std::int64_t First = std::max<std::int64_t>((From <= To ? std::int64_t{From} : std::int64_t{To} + 1) + O.X, 0);
  const std::int64_t Last = std::min<std::int64_t>((From <= To ? std::int64_t{To} : std::int64_t{From} + 1) + O.X, B.Width());
  if (First < Last) {
    B.NoteDrawn(First, std::int64_t{Low} + O.Y, Last, std::int64_t{High} + O.Y + 1);
    const std::uint32_t Pixel = ColorToPixel(C.Pen().Color);
    const auto Count = static_cast<std::size_t>(Last - First);
    for (const std::int32_t Y : Rows) {
      const std::int64_t Row = std::int64_t{Y} + O.Y;
      if (Y == Skip || Row < 0 || Row >= B.Height()) continue;
      std::uint32_t* P = B.ScanLine(static_cast<std::int32_t>(Row)) + First;
      if (Count <= 4) {
        for (std::size_t K = 0; K < Count; ++K) P[K] = Pixel;
      } else {
        FillPixels(P, Count, Pixel);
      }
    }
  }
  C.MoveTo(To, LastRow);
}

// What MoveTo(X, From); LineTo(X, To) draws with a PlainRunPen: the pixels
// of column X from From toward To, To left out, clipped to the bitmap; the
// changed area noted as exactly those; the pen left at the end.
inline void DrawColumnRun(TCanvas& C, std::int32_t X, std::int32_t From, std::int32_t To) {
  if (C.Recording() && !C.NoteCall(ColumnRunCall, {X, From, To})) {
    C.MoveTo(X, To);
    return;
  }
  TBitmap& B = C.Bitmap();
  const TPoint O = C.Origin();
  const std::int64_t Column = std::int64_t{X} + O.X;
  const std::int64_t First = std::max<std::int64_t>((From <= To ? std::int64_t{From} : std::int64_t{To} + 1) + O.Y, 0);
  const std::int64_t Last =
      std::min<std::int64_t>((From <= To ? std::int64_t{To} : std::int64_t{From} + 1) + O.Y, B.Height());
  if (Column >= 0 && Column < B.Width() && First < Last) {
    B.NoteDrawn(Column, First, Column + 1, Last);
    const std::uint32_t Pixel = ColorToPixel(C.Pen().Color);
    const auto Stride = static_cast<std::size_t>(B.Width());
    std::uint32_t* P = B.ScanLine(static_cast<std::int32_t>(First)) + Column;
    for (std::int64_t Row = First; Row < Last; ++Row, P += Stride) *P = Pixel;
  }
  C.MoveTo(X, To);
}

// ============================================ the plain form

// The lines above without their fast path (TFastPaths::GridRuns off): the
// same pixels one SetPixel at a time, each noted on its own, so that the
// changed area is the same too (a LineTo notes a pixel of reach around).
// The pixels [From, To) (or (To, From]) of column or row At, within the
// bitmap; the pen left at the end.
inline void DrawRunPlain(TCanvas& C, bool Column, std::int32_t At, std::int32_t From, std::int32_t To) {
  const TPoint O = C.Origin();
  const std::int64_t Size = Column ? C.Bitmap().Height() : C.Bitmap().Width();
  const std::int64_t Shift = Column ? O.Y : O.X;
  const std::int64_t First = std::max<std::int64_t>(From <= To ? std::int64_t{From} : std::int64_t{To} + 1, -Shift);
  const std::int64_t Last = std::min<std::int64_t>(From <= To ? std::int64_t{To} : std::int64_t{From} + 1, Size - Shift);
  const TColor Color = C.Pen().Color;
  for (std::int64_t K = First; K < Last; ++K) {
    const auto P = static_cast<std::int32_t>(K);
    if (Column) {
      C.SetPixel(At, P, Color);
    } else {
      C.SetPixel(P, At, Color);
    }
  }
  if (Column) {
    C.MoveTo(At, To);
  } else {
    C.MoveTo(To, At);
  }
}

// DrawRowRuns and DrawColumnRun, or their plain form.
inline void DrawRowRuns(TCanvas& C, std::int32_t From, std::int32_t To, std::span<const std::int32_t> Rows,
                        std::int64_t Skip, bool Plain) {
  if (!Plain) {
    DrawRowRuns(C, From, To, Rows, Skip);
    return;
  }
  for (const std::int32_t Y : Rows)
    if (Y != Skip) DrawRunPlain(C, false, Y, From, To);
}
inline void DrawColumnRun(TCanvas& C, std::int32_t X, std::int32_t From, std::int32_t To, bool Plain) {
  if (Plain) {
    DrawRunPlain(C, true, X, From, To);
  } else {
    DrawColumnRun(C, X, From, To);
  }
}

}  // namespace quorvadel::detail
