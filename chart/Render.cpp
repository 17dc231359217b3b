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
#include "chart/detail/Channels.hpp"
#include "chart/detail/DrawTarget.hpp"
#include "chart/detail/PanelState.hpp"
#include "chart/detail/Numeric.hpp"
#include "chart/detail/ScrollLayer.hpp"
#include "chart/detail/StaticLayers.hpp"
#include "chart/detail/ReducedDraw.hpp"
#include "chart/detail/StoreIndex.hpp"
#include "chart/detail/VisibleStretch.hpp"

namespace quorvadel {

using detail::TFeedRoad;
using detail::TPainting;
using detail::TStores;

// ============================================== pixel arithmetic helpers

namespace {

__extension__ typedef __int128 TWide;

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
// A panel that outlives its owner no longer waits for a frame there.
TIndicatorOwner::~TIndicatorOwner() {
  for (TIndicator* Panel : FFramePanels) detail::TFeedRoad::OwnerGone(*Panel);
}

std::int32_t TIndicatorOwner::DrawFrames() {
  // A frame takes its panel off the list; a host's handler may end another's.
  const std::vector<TIndicator*> Panels = FFramePanels;
  std::int32_t Drawn = 0;
  for (TIndicator* Panel : Panels) {
    if (std::find(FFramePanels.begin(), FFramePanels.end(), Panel) != FFramePanels.end() && Panel->DrawFrame()) ++Drawn;
  }
  return Drawn;
}

void TIndicatorOwner::NoteFrameWanted(TIndicator& Panel) {
  if (std::find(FFramePanels.begin(), FFramePanels.end(), &Panel) != FFramePanels.end()) return;
  FFramePanels.push_back(&Panel);
  FramesWanted();
}

void TIndicatorOwner::NoteFrameDrawn(TIndicator& Panel) { std::erase(FFramePanels, &Panel); }

void TIndicatorOwner::StaticLayersStart(const TCanvas& Canvas, const TRect& Bounds) {
  if (FStaticRender != nullptr) FStaticRender->StartPanel(Canvas, Bounds);
}

bool TIndicatorOwner::StaticLayersDrawn(const TCanvas& Canvas) {
  return FStaticRender == nullptr || FStaticRender->Settle(Canvas);
}

// ========================================================= margin texts

void detail::TPainting::RestoreMarginInk(TIndicator& Panel) {
  std::vector<TRect> Ink;
  Ink.swap(Panel.FState->MarginInk);
  if (Panel.FState->Owner == nullptr || Panel.FState->Owner->FFreshFill || Panel.FState->BitmapCanvas == nullptr) return;
  const std::optional<TColor> Fill = Panel.FState->Owner->FillColor();
  if (!Fill) return;
  TCanvas& C = *Panel.FState->BitmapCanvas;
  C.Brush().Color = *Fill;
  C.Brush().Style = bsSolid;
  for (const TRect& R : Ink) {
    // The panel may have moved since: never reach outside its rectangle.
    const std::int32_t L = std::max(R.Left, Panel.FView.Bounds.Left);
    const std::int32_t T = std::max(R.Top, Panel.FView.Bounds.Top);
    const std::int32_t Rt = std::min(R.Right, Panel.FView.Bounds.Right);
    const std::int32_t B = std::min(R.Bottom, Panel.FView.Bounds.Bottom);
    if (L < Rt && T < B) C.PatBlt(L, T, Rt - L, B - T);
  }
}

void detail::TPainting::NoteTextInk(TIndicator& Panel, const TRect& Ink) {
  if (Ink.Left >= Ink.Right || Ink.Top >= Ink.Bottom) return;
  // Inside the frame, Draw's fill repaints it anyway.
  const detail::TView::TFrameBox F = Panel.FView.Frame();
  if (Ink.Left >= F.Left && Ink.Top >= F.Top && Ink.Right <= F.Right + 1 && Ink.Bottom <= F.Bottom + 1) return;
  Panel.FState->MarginInk.push_back(Ink);
}

// ================================================================= Draw

void TIndicator::Draw() {
  // What the frame's points waited for comes first: its window is drawn.
  TFeedRoad::SettleFrame(*this);
  SettleScroll();
  if (FState->BitmapCanvas == nullptr) return;
  if (FState->Owner != nullptr) FState->Owner->StaticLayersStart(*FState->BitmapCanvas, FView.Bounds);
  const TRect Frame = TPainting::DrawStaticLayers(*this);
  // Drawn dry for an owner's kept picture, and found different.
  if (FState->Owner != nullptr && !FState->Owner->StaticLayersDrawn(*FState->BitmapCanvas)) {
    TPainting::DrawStaticLayers(*this);
    FState->Owner->StaticLayersDrawn(*FState->BitmapCanvas);
  }
  TStores::DrawChannels(*this);
  detail::DrawItems(FState->OverTraces(), *this, TFeedRoad::TraceTarget(*this, 0, *FState->BitmapCanvas));
  if (FState->Owner != nullptr && FState->Owner->FFreshFill) {
    std::vector<TRect>& Drawn = FState->Owner->FDrawnSinceFill;
    Drawn.push_back(FView.Bounds);
    Drawn.push_back(Frame);
    Drawn.insert(Drawn.end(), FState->MarginInk.begin(), FState->MarginInk.end());
  }
}

TRect detail::TPainting::DrawStaticLayers(TIndicator& Panel) {
  RestoreMarginInk(Panel);
  TCanvas& C = *Panel.FState->BitmapCanvas;
  C.Pen().Color = clWhite;
  C.Pen().Style = psSolid;
  C.Pen().Width = 1;
  C.Brush().Color = Panel.FSettings.Background;
  C.Brush().Style = bsSolid;
  // The frame's outline lies one pixel outside the graphic area on every
  // side; its inside is exactly the graphic area.
  const detail::TView::TFrameBox F = Panel.FView.Frame();
  const TRect Frame{SaturateInt32(F.Left), SaturateInt32(F.Top), SaturateInt32(F.Right + 1), SaturateInt32(F.Bottom + 1)};
  // Inside the frame the owner's fill already left the panel's background:
  // then only the outline is drawn, so each pixel is filled once.
  if (FillUntouched(Panel, Frame)) C.Brush().Style = bsClear;
  C.Rectangle(Frame.Left, Frame.Top, Frame.Right, Frame.Bottom);
  C.Brush().Style = bsClear;
  AssignScaledFont(Panel, C, *Panel.FSettings.Font);
  if (!Panel.FSettings.Caption.empty()) NoteTextInk(Panel, C.TextOut(SaturateInt32(F.Left), SaturateInt32(std::int64_t{Panel.FView.Bounds.Top} + Panel.FView.Px(2)), Panel.FSettings.Caption));
  detail::DrawItems(Panel.FState->UnderTraces(), Panel, TFeedRoad::TraceTarget(Panel, 0, C));
  return Frame;
}

bool detail::TPainting::FillUntouched(const TIndicator& Panel, const TRect& Frame) {
  if (Panel.FState->Owner == nullptr || !Panel.FState->Owner->FFreshFill) return false;
  const std::optional<TColor> Fill = Panel.FState->Owner->FillColor();
  if (!Fill || ColorToPixel(*Fill) != ColorToPixel(Panel.FSettings.Background)) return false;
  for (const TRect& R : Panel.FState->Owner->FDrawnSinceFill) {
    if (RectsMeet(R, Frame)) return false;
  }
  return true;
}

// ==================================================== DrawPoint, DrawLine


void TIndicator::DrawPoint(const TDPoint& P, TColor Color) {
  SettleScroll();
  if (FState->BitmapCanvas == nullptr) return;
  TFeedRoad::DrawPointOn(*this, *FState->BitmapCanvas, P, Color);
}

void detail::TFeedRoad::DrawPointOn(TIndicator& Panel, TCanvas& Canvas, const TDPoint& P, TColor Color) {
  const TPoint S = detail::TFeedRoad::ToScreen(Panel, P);
  if (S.X >= Panel.FView.Graphic.Left && S.X <= Panel.FView.Graphic.Right && S.Y >= Panel.FView.Graphic.Top &&
      S.Y <= Panel.FView.Graphic.Bottom)
    TPainting::SetPointPixels(Panel, Canvas, S, Color);
}

void TIndicator::DrawLine(const TPoint& P1, const TPoint& P2) {
  SettleScroll();
  if (FState->BitmapCanvas == nullptr) return;
  detail::DrawLine(TFeedRoad::TraceTarget(*this, 0, *FState->BitmapCanvas), P1, P2);
}

// ================================================= DrawPline, DrawPlines

void TIndicator::DrawPline(TPline* Pline, TColor Color, std::int32_t Width, TDrawType DrawType) {
  SettleScroll();
  if (FState->BitmapCanvas == nullptr) return;
  TPainting::DrawPlineOn(*this, TFeedRoad::TraceTarget(*this, 0, *FState->BitmapCanvas), Pline, Color, Width, DrawType);
}

void detail::TPainting::DrawPlineOn(TIndicator& Panel, const detail::TDrawTarget& T, TPline* Pline, TColor Color, std::int32_t Width,
                             TDrawType DrawType) {
  // Two coordinates are read per vertex; a one-dimensional polyline would
  // be read past its end.
  if (Pline == nullptr || Pline->Dimension() < 2) return;
  TCanvas& C = *T.Canvas;
  const TPline& L = *Pline;
  const std::int32_t N = L.Count();
  // The stored points carry an index (ascending runs, block summary); a
  // host's polylines are read as they are.
  const detail::TStoreIndex* Index = TStores::StoreIndexOf(Panel, Pline);
  const bool Stored = Index != nullptr;
  const bool Reference = TStores::ChannelAt(Panel, 0).Index && TStores::ChannelAt(Panel, 0).Index->ReferencePaths;
  const int Axis = Panel.FSettings.Orientation == doLeftToRight ? 0 : 1;
  const TRuns Runs = Stored ? TRuns{Index->Descents(Axis), Index->RunsKnown(Axis)} : TRuns{};

  // A vertex with a NaN or infinite coordinate is a gap, as in the feed: no
  // point, and no segment to or from it.
  auto Finite = [&L](std::int32_t I) { return detail::IsFinite(VertexAt(L, I)); };
  auto ScreenOf = [&Panel, &L](std::int32_t I) {
    const double* V = VertexAt(L, I);
    return detail::TFeedRoad::ToScreen(Panel, DPoint(V[0], V[1]));
  };
  // Points [First, End): every point (the reference), or each pixel once.
  auto Points = [&](std::int32_t First, std::int32_t End) {
    if (!Reference && Panel.FView.PixelRatio == 1 && detail::TFeedRoad::Paths(Panel).ReducedPoints) {
      detail::DrawPointsReduced(Panel, C, L, First, End, Color);
      return;
    }
    for (std::int32_t I = First; I < End; ++I) {
      if (!Finite(I)) continue;
      const double* V = VertexAt(L, I);
      TFeedRoad::DrawPointOn(Panel, C, DPoint(V[0], V[1]), Color);
    }
  };
  // The segments (I, I + 1) for I in [First, Last). The reference maps the
  // screen point of each vertex once. (A non-finite vertex maps to some
  // pixel too, without harm; only the segment test looks at finiteness, so
  // the loop has no extra branch.)
  auto Segments = [&](std::int32_t First, std::int32_t Last) {
    if (!Reference && detail::PenAllowsReduction(C.Pen()) && detail::TFeedRoad::Paths(Panel).ReducedLines) {
      detail::DrawChainReduced(Panel, T, L, First, Last, Index, Runs);
      return;
    }
    if (First >= Last) return;
    bool PrevFinite = Finite(First);
    TPoint Prev = ScreenOf(First);
    for (std::int32_t I = First; I < Last; ++I) {
      const bool NextFinite = Finite(I + 1);
      const TPoint Next = ScreenOf(I + 1);
      if (PrevFinite & NextFinite) detail::DrawLine(T, Prev, Next);
      Prev = Next;
      PrevFinite = NextFinite;
    }
  };

  if (!Panel.FSettings.OutPlineCut) {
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
  const double Lo = Axis == 0 ? Panel.FView.Origin[0] : Panel.FView.Origin[1] - Panel.FView.Extent[1];
  const double Hi = Axis == 0 ? Panel.FView.Origin[0] + Panel.FView.Extent[0] : Panel.FView.Origin[1];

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
  if (FState->BitmapCanvas != nullptr) FState->Plines.Draw(*this, TFeedRoad::TraceTarget(*this, 0, *FState->BitmapCanvas));
}

// ============================================================ DrawMarks

void TIndicator::DrawMarks() {
  SettleScroll();
  if (FState->BitmapCanvas != nullptr) FState->Marks.Draw(*this, TFeedRoad::TraceTarget(*this, 0, *FState->BitmapCanvas));
}

}  // namespace quorvadel
