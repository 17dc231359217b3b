// Rendering of one panel into the owner's bitmap: frame, caption, grid,
// marks, the live data and the extra polylines; the clipped segment and the
// single point that the live feed adds without a full repaint.
//
// Contents
//   1. Pixel arithmetic helpers
//   2. RenderOwnerBitmap: the owner's Draw
//   3. Margin texts: RestoreMarginInk, NoteTextInk
//   4. Draw
//   5. DrawPoint, DrawLine
//   6. DrawPline, DrawPlines (the visible stretch: StoredData.cpp)
//   7. DrawMarks
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "chart/Scope.hpp"
#include "chart/detail/Numeric.hpp"
#include "chart/detail/ScrollLayer.hpp"
#include "chart/detail/StaticLayers.hpp"
#include "chart/detail/ReducedDraw.hpp"
#include "chart/detail/StoreIndex.hpp"
#include "chart/detail/VisibleStretch.hpp"

namespace quorvadel {

// ============================================== pixel arithmetic helpers

namespace {

__extension__ typedef __int128 TWide;

struct TClip {
  std::int64_t Left, Top, Right, Bottom;
  bool Inside(std::int64_t X, std::int64_t Y) const {
    return X >= Left && X < Right && Y >= Top && Y < Bottom;
  }
};

// Vertex I of a polyline of dimension 2 or more; coordinate 0 is x, 1 is y.
inline const double* VertexAt(const TPline& Pline, std::int32_t I) { return Pline.GetReference(I); }

}  // namespace

// ============================================================ the owner

void RenderOwnerBitmap(TIndicatorOwner& Owner, TBitmap& Bitmap, TColor Background,
                       const std::function<void()>& DrawPanels) {
  Owner.SettlePanels();
  TCanvas& Canvas = Bitmap.Canvas();
  detail::TStaticLayers* Static = nullptr;
  if (Owner.FFastPaths.StaticPicture && Owner.FStaticRender == nullptr) {
    if (!Owner.FStaticLayers) Owner.FStaticLayers = std::make_unique<detail::TStaticLayers>();
    Static = Owner.FStaticLayers.get();
  }
  // An exception leaves the kept picture unknown (and the canvas perhaps
  // drawing dry); later redraws of a panel must not take the bitmap for a
  // fresh fill.
  struct TGuard {
    TIndicatorOwner& Owner;
    detail::TStaticLayers* Static;
    ~TGuard() {
      Owner.FFreshFill = false;
      Owner.FDrawnSinceFill.clear();
      if (Static == nullptr) return;
      Owner.FStaticRender = nullptr;
      Static->Abort();
    }
  } Guard{Owner, Static};
  if (Static != nullptr) {
    Owner.FStaticRender = Static;
    Static->Begin(Bitmap, Background);
  } else {
    detail::TStaticLayers::Fill(Canvas, Bitmap, Background);
  }
  Owner.FDrawnSinceFill.clear();
  Owner.FFreshFill = true;
  DrawPanels();
  if (Static != nullptr) {
    Static->End();
    Owner.FStaticRender = nullptr;
    Guard.Static = nullptr;
  }
  Owner.FFreshFill = false;
  Owner.FDrawnSinceFill.clear();
  Canvas.Pen().Style = psSolid;
  Canvas.Pen().Mode = pmCopy;
  Canvas.Brush().Color = Background;
  Canvas.Brush().Style = bsSolid;
}

TIndicatorOwner::TIndicatorOwner() = default;
TIndicatorOwner::~TIndicatorOwner() = default;

void TIndicatorOwner::StaticLayersStart(const TCanvas& Canvas, const TRect& Bounds) {
  if (FStaticRender != nullptr) FStaticRender->StartPanel(Canvas, Bounds);
}

bool TIndicatorOwner::StaticLayersDrawn(const TCanvas& Canvas) {
  return FStaticRender == nullptr || FStaticRender->Settle(Canvas);
}

// ========================================================= margin texts

void TIndicator::RestoreMarginInk() {
  std::vector<TRect> Ink;
  Ink.swap(FMarginInk);
  if (FScope == nullptr || FScope->FFreshFill || FBitmapCanvas == nullptr) return;
  const std::optional<TColor> Fill = FScope->FillColor();
  if (!Fill) return;
  TCanvas& C = *FBitmapCanvas;
  C.Brush().Color = *Fill;
  C.Brush().Style = bsSolid;
  for (const TRect& R : Ink) {
    // The panel may have moved since: never reach outside its rectangle.
    const std::int32_t L = std::max(R.Left, FBoundsRect.Left);
    const std::int32_t T = std::max(R.Top, FBoundsRect.Top);
    const std::int32_t Rt = std::min(R.Right, FBoundsRect.Right);
    const std::int32_t B = std::min(R.Bottom, FBoundsRect.Bottom);
    if (L < Rt && T < B) C.PatBlt(L, T, Rt - L, B - T);
  }
}

void TIndicator::NoteTextInk(const TRect& Ink) {
  if (Ink.Left >= Ink.Right || Ink.Top >= Ink.Bottom) return;
  // Inside the frame, Draw's fill repaints it anyway.
  const std::int64_t FL = std::int64_t{FBoundsRect.Left} + FMARGIN_LEFT;
  const std::int64_t FT = std::int64_t{FBoundsRect.Top} + FMARGIN_TOP;
  const std::int64_t FR = std::int64_t{FBoundsRect.Right} - FMARGIN_RIGHT + 1;
  const std::int64_t FB = std::int64_t{FBoundsRect.Bottom} - FMARGIN_BOTTOM + 1;
  if (Ink.Left >= FL && Ink.Top >= FT && Ink.Right <= FR && Ink.Bottom <= FB) return;
  FMarginInk.push_back(Ink);
}

// ================================================================= Draw

void TIndicator::Draw() {
  SettleScroll();
  if (FBitmapCanvas == nullptr) return;
  if (FScope != nullptr) FScope->StaticLayersStart(*FBitmapCanvas, FBoundsRect);
  const TRect Frame = DrawStaticLayers();
  // Drawn dry for an owner's kept picture, and found different.
  if (FScope != nullptr && !FScope->StaticLayersDrawn(*FBitmapCanvas)) {
    DrawStaticLayers();
    FScope->StaticLayersDrawn(*FBitmapCanvas);
  }
  DrawChannels();
  DrawPlines();
  if (FTriggerOn) DrawTriggerMarkers();
  if (FLegend) DrawLegend();
  if (FScope != nullptr && FScope->FFreshFill) {
    std::vector<TRect>& Drawn = FScope->FDrawnSinceFill;
    Drawn.push_back(FBoundsRect);
    Drawn.push_back(Frame);
    Drawn.insert(Drawn.end(), FMarginInk.begin(), FMarginInk.end());
  }
}

TRect TIndicator::DrawStaticLayers() {
  RestoreMarginInk();
  TCanvas& C = *FBitmapCanvas;
  C.Pen().Color = clWhite;
  C.Pen().Style = psSolid;
  C.Pen().Width = 1;
  C.Brush().Color = FBackground;
  C.Brush().Style = bsSolid;
  // The frame's outline lies one pixel outside the graphic area on every
  // side; its inside is exactly the graphic area.
  const std::int64_t FrameLeft = std::int64_t{FBoundsRect.Left} + FMARGIN_LEFT;
  const std::int64_t FrameTop = std::int64_t{FBoundsRect.Top} + FMARGIN_TOP;
  const TRect Frame{SaturateInt32(FrameLeft), SaturateInt32(FrameTop),
                    SaturateInt32(std::int64_t{FBoundsRect.Right} - FMARGIN_RIGHT + 1),
                    SaturateInt32(std::int64_t{FBoundsRect.Bottom} - FMARGIN_BOTTOM + 1)};
  // Inside the frame the owner's fill already left the panel's background:
  // then only the outline is drawn, so each pixel is filled once.
  if (FillUntouched(Frame)) C.Brush().Style = bsClear;
  C.Rectangle(Frame.Left, Frame.Top, Frame.Right, Frame.Bottom);
  C.Brush().Style = bsClear;
  AssignScaledFont(C, *FFont);
  if (!FCaption.empty()) NoteTextInk(C.TextOut(SaturateInt32(FrameLeft), SaturateInt32(std::int64_t{FBoundsRect.Top} + Px(2)), FCaption));
  DrawGrid(FBoundsRect, true, true);
  DrawMarks();
  return Frame;
}

bool TIndicator::FillUntouched(const TRect& Frame) const {
  if (FScope == nullptr || !FScope->FFreshFill) return false;
  const std::optional<TColor> Fill = FScope->FillColor();
  if (!Fill || ColorToPixel(*Fill) != ColorToPixel(FBackground)) return false;
  for (const TRect& R : FScope->FDrawnSinceFill) {
    if (RectsMeet(R, Frame)) return false;
  }
  return true;
}

// ==================================================== DrawPoint, DrawLine

void TIndicator::DrawPoint(const TDPoint& P, TColor Color) {
  SettleScroll();
  if (FBitmapCanvas == nullptr) return;
  const TPoint S = WorldToScreen(P);
  if (S.X >= FGraphicRect.Left && S.X <= FGraphicRect.Right && S.Y >= FGraphicRect.Top &&
      S.Y <= FGraphicRect.Bottom)
    SetPointPixels(S, Color);
}

void TIndicator::DrawLine(const TPoint& P1, const TPoint& P2) { DrawLineDrawn(P1, P2); }

bool TIndicator::ClipLine(const TPoint& P1, const TPoint& P2, TPoint& A, TPoint& To, bool& Cut) const {
  // The clip box is shrunk by the pen width so that a wide pen stays off
  // the frame; it is built from the bounds, not from the graphic area.
  const std::int64_t W = FGraphicWidth;
  const TClip C{std::int64_t{FBoundsRect.Left} + FMARGIN_LEFT + W,
                std::int64_t{FBoundsRect.Top} + FMARGIN_TOP + W,
                std::int64_t{FBoundsRect.Right} - FMARGIN_RIGHT - W + 1,
                std::int64_t{FBoundsRect.Bottom} - FMARGIN_BOTTOM - W};
  TPoint B;
  if (C.Inside(P1.X, P1.Y)) {
    A = P1;
    B = P2;
  } else if (C.Inside(P2.X, P2.Y)) {
    A = P2;
    B = P1;
  } else {
    return false;  // both ends outside: not drawn, even across the box
  }
  Cut = !C.Inside(B.X, B.Y);
  if (!Cut) {
    To = B;
    return true;
  }
  // Cut B back to the border: integer arithmetic, each product before its
  // quotient, quotients truncated toward zero. 128 bits cannot overflow
  // here and give the 32-bit results wherever those did not overflow.
  const TWide Dy = TWide{A.Y} - B.Y;
  const TWide Dx = TWide{B.X} - A.X;
  TWide Y = B.Y == A.Y ? TWide{A.Y} : (B.Y < A.Y ? TWide{C.Top} : TWide{C.Bottom});
  const TWide Ox = Dy != 0 ? (A.Y - Y) * Dx / Dy : Dx;
  TWide X = A.X + Ox;
  if (X > C.Right || X < C.Left) {
    X = X > C.Right ? C.Right : C.Left;
    // Ox is not 0: Ox = 0 would leave X at A.X, which is inside.
    const TWide Oy = (X - A.X) * (A.Y - Y) / Ox;
    Y = A.Y - Oy;
  }
  // X lies on [C.Left, C.Right] and Y between A.Y and the target row.
  To = Point(SaturateInt32(static_cast<std::int64_t>(X)), SaturateInt32(static_cast<std::int64_t>(Y)));
  return true;
}

bool TIndicator::DrawLineDrawn(const TPoint& P1, const TPoint& P2) {
  SettleScroll();
  if (FBitmapCanvas == nullptr) return false;
  TPoint A;
  TPoint End;
  bool Cut = false;
  if (!ClipLine(P1, P2, A, End, Cut)) return false;
  TCanvas& Canvas = *FBitmapCanvas;
  Canvas.MoveTo(A.X, A.Y);
  Canvas.LineTo(End.X, End.Y);
  // A thin line cut at the right border may end on the frame column, which
  // a held graphic area leaves in the bitmap: it gets the line too.
  if (Cut && FScrollDrawing && End.X >= FScroll->Area().Right) {
    TCanvas& Main = *FScrollMain;
    Main.Pen() = Canvas.Pen();
    Main.Brush() = Canvas.Brush();
    Main.MoveTo(A.X, A.Y);
    Main.LineTo(End.X, End.Y);
  }
  return true;
}

// ================================================= DrawPline, DrawPlines

void TIndicator::DrawPline(TPline* Pline, TColor Color, std::int32_t Width, TDrawType DrawType) {
  SettleScroll();
  if (FBitmapCanvas == nullptr || Pline == nullptr) return;
  // Two coordinates are read per vertex; a one-dimensional polyline would
  // be read past its end.
  if (Pline->Dimension() < 2) return;
  TCanvas& C = *FBitmapCanvas;
  const TPline& L = *Pline;
  const std::int32_t N = L.Count();
  // The stored points carry an index (ascending runs, block summary); a
  // host's polylines are read as they are.
  const detail::TStoreIndex* Index = StoreIndexOf(Pline);
  const bool Stored = Index != nullptr;
  const bool Reference = FStoreIndex && FStoreIndex->ReferencePaths;
  const int Axis = FOrientation == doLeftToRight ? 0 : 1;
  const TRuns Runs = Stored ? TRuns{Index->Descents(Axis), Index->RunsKnown(Axis)} : TRuns{};

  // A vertex with a NaN or infinite coordinate is a gap, as in the feed: no
  // point, and no segment to or from it.
  auto Finite = [&L](std::int32_t I) { return detail::IsFinite(VertexAt(L, I)); };
  auto ScreenOf = [this, &L](std::int32_t I) {
    const double* V = VertexAt(L, I);
    return WorldToScreen(DPoint(V[0], V[1]));
  };
  // Points [First, End): every point (the reference), or each pixel once.
  auto Points = [&](std::int32_t First, std::int32_t End) {
    if (!Reference && FPixelRatio == 1 && FastPaths().ReducedPoints) {
      detail::DrawPointsReduced(*this, L, First, End, Color);
      return;
    }
    for (std::int32_t I = First; I < End; ++I) {
      if (!Finite(I)) continue;
      const double* V = VertexAt(L, I);
      DrawPoint(DPoint(V[0], V[1]), Color);
    }
  };
  // The segments (I, I + 1) for I in [First, Last). The reference maps the
  // screen point of each vertex once. (A non-finite vertex maps to some
  // pixel too, without harm; only the segment test looks at finiteness, so
  // the loop has no extra branch.)
  auto Segments = [&](std::int32_t First, std::int32_t Last) {
    if (!Reference && detail::PenAllowsReduction(C.Pen()) && FastPaths().ReducedLines) {
      detail::DrawChainReduced(*this, L, First, Last, Index, Runs);
      return;
    }
    if (First >= Last) return;
    bool PrevFinite = Finite(First);
    TPoint Prev = ScreenOf(First);
    for (std::int32_t I = First; I < Last; ++I) {
      const bool NextFinite = Finite(I + 1);
      const TPoint Next = ScreenOf(I + 1);
      if (PrevFinite & NextFinite) DrawLine(Prev, Next);
      Prev = Next;
      PrevFinite = NextFinite;
    }
  };

  if (!FOutPlineCut) {
    if (DrawType == dtPoints) {
      Points(0, N);
      return;
    }
    C.Pen().Color = Color;
    C.Pen().Width = Width;
    if (N < 2) return;
    Segments(0, N - 1);
    return;
  }

  // Only the stretch near the visible range along the data axis is visited:
  // from the first vertex above Lo to the first at or above Hi. Each
  // ascending run of the stored points is bisected; a host's polylines are
  // scanned. A gap on the data axis neither starts nor ends the stretch.
  if (N < 2) return;
  const double Lo = Axis == 0 ? FOriginX : FOriginY - FWorldHeight;
  const double Hi = Axis == 0 ? FOriginX + FWorldWidth : FOriginY;

  if (DrawType == dtPoints) {
    const std::int32_t First = FirstBeyond(L, Axis, Lo, false, 0, N, Runs);
    Points(First, FirstBeyond(L, Axis, Hi, true, First, N, Runs));
    return;
  }
  // The segment that enters the range starts at the vertex before the first
  // one above Lo; vertex 0 itself is never tested. Segments follow while
  // their first vertex lies before Hi.
  const std::int32_t S = FirstBeyond(L, Axis, Lo, false, 1, N, Runs) - 1;
  C.Pen().Color = Color;
  C.Pen().Width = Width;
  const std::int32_t First = std::min(S, N - 2);
  Segments(First, std::min(FirstBeyond(L, Axis, Hi, true, First, N, Runs), N - 1));
}

void TIndicator::DrawPlines() {
  SettleScroll();
  const std::int32_t Count = FPlines->Count();
  for (std::int32_t I = 0; I < Count; ++I) {
    TGraphPline* Item = FPlines->Items(I);
    DrawPline(&Item->Pline(), Item->Color(), Px(Item->Width()), FDrawType);
  }
}

// ============================================================ DrawMarks

void TIndicator::DrawMarks() {
  SettleScroll();
  if (FBitmapCanvas == nullptr) return;
  const TPline& Positions = *FMarkPositions;
  const std::int32_t N = Positions.Count();
  if (N == 0) return;
  TCanvas& C = *FBitmapCanvas;
  const bool LeftToRight = FOrientation == doLeftToRight;
  const double Lo = LeftToRight ? FOriginX : FOriginY - FWorldHeight;
  const double Hi = LeftToRight ? FOriginX + FWorldWidth : FOriginY;
  auto Position = [&Positions](std::int32_t I) { return VertexAt(Positions, I)[0]; };

  std::int32_t I = 0;
  while (I < N && !(Position(I) > Lo)) ++I;

  C.Pen().Color = FMarkColor;
  const TPenStyle SavedStyle = C.Pen().Style;
  const std::int32_t SavedWidth = C.Pen().Width;
  C.Pen().Style = psDot;
  // The dots are a per-pixel pattern: one pixel wide at every ratio above
  // 1. At 1 the pen keeps the width it has, as it always did.
  if (FPixelRatio != 1) C.Pen().Width = 1;
  C.Font().SetColor(FMarkColor);
  const std::int64_t Left = std::int64_t{FBoundsRect.Left} + FMARGIN_LEFT;
  const std::int64_t Top = std::int64_t{FBoundsRect.Top} + FMARGIN_TOP;
  const std::int64_t Right = std::int64_t{FBoundsRect.Right} - FMARGIN_RIGHT;
  const std::int64_t Bottom = std::int64_t{FBoundsRect.Bottom} - FMARGIN_BOTTOM;
  // A caption is skipped when it would reach the previous mark's line.
  std::int64_t LastX = -1000;
  static const std::string NoText;
  for (; I < N && Position(I) <= Hi; ++I) {
    // Texts added behind the feed's back may be fewer than positions.
    const std::string& T = I < FMarkTexts->Count() ? FMarkTexts->Strings(I) : NoText;
    const std::int64_t TW = C.TextWidth(T);
    if (LeftToRight) {
      const std::int64_t TH = C.TextHeight(T);
      const TPoint P = WorldToScreen(DPoint(Position(I), 0));
      C.MoveTo(P.X, SaturateInt32(Top + 1));
      C.LineTo(P.X, SaturateInt32(Bottom - 1));
      const std::int64_t TextX = P.X - TW - Px(2);
      if (TextX > LastX) C.TextRect(FGraphicRect, SaturateInt32(TextX), SaturateInt32(Bottom - TH - Px(2)), T);
      LastX = P.X;
    } else {
      const TPoint P = WorldToScreen(DPoint(0, Position(I)));
      C.MoveTo(SaturateInt32(Left + 1), P.Y);
      C.LineTo(SaturateInt32(Right - 1), P.Y);
      C.TextRect(FGraphicRect, SaturateInt32(Right - TW - Px(2)), SaturateInt32(std::int64_t{P.Y} + Px(2)), T);
    }
  }
  C.Pen().Style = SavedStyle;
  C.Pen().Width = SavedWidth;
}

}  // namespace quorvadel
