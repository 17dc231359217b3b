// The owner's kept picture under its panels' data (see
// detail/StaticLayers.hpp for the why).
//
// Contents
//   1. TDamage
//   2. TStaticLayers: begin, settle, end
//   3. Several panels
#include "chart/detail/StaticLayers.hpp"

#include <algorithm>
#include <cstring>

namespace quorvadel::detail {

// ============================================================ TDamage

void TDamage::Reset(std::int32_t Width, std::int32_t Height) {
  const auto Groups = static_cast<std::size_t>((std::int64_t{std::max(Width, 0)} + Group - 1) / Group);
  if (Width != FWidth || Height != FHeight) {
    FWidth = Width;
    FHeight = Height;
    FTop.assign(Groups, Height);
    FBottom.assign(Groups, 0);
  } else if (FFirst < FLast) {
    // Only the groups marked last time hold rows.
    std::fill(FTop.begin() + static_cast<std::ptrdiff_t>(FFirst), FTop.begin() + static_cast<std::ptrdiff_t>(FLast), Height);
    std::fill(FBottom.begin() + static_cast<std::ptrdiff_t>(FFirst), FBottom.begin() + static_cast<std::ptrdiff_t>(FLast), 0);
  }
  FFirst = Groups;
  FLast = 0;
}

std::int64_t TDamage::Marked() const {
  std::int64_t N = 0;
  for (std::size_t G = FFirst; G < FLast; ++G) {
    if (FTop[G] < FBottom[G])
      N += std::int64_t{FBottom[G] - FTop[G]} * std::min<std::int64_t>(Group, FWidth - static_cast<std::int64_t>(G) * Group);
  }
  return N;
}

TRect TDamage::CopyMarked(const std::uint32_t* From, std::uint32_t* Into) const {
  TRect Marked{FWidth, FHeight, 0, 0};
  const auto Stride = static_cast<std::size_t>(FWidth);
  for (std::size_t G = FFirst; G < FLast; ++G) {
    if (FTop[G] >= FBottom[G]) continue;
    const auto Left = static_cast<std::size_t>(G * Group);
    const std::size_t Count = std::min<std::size_t>(Group, Stride - Left);
    for (std::int32_t Row = FTop[G]; Row < FBottom[G]; ++Row) {
      const std::size_t At = static_cast<std::size_t>(Row) * Stride + Left;
      if (Count == Group) {
        std::memcpy(Into + At, From + At, Group * sizeof(std::uint32_t));  // one fixed-size copy
      } else {
        std::memcpy(Into + At, From + At, Count * sizeof(std::uint32_t));
      }
    }
    Marked.Left = std::min(Marked.Left, static_cast<std::int32_t>(Left));
    Marked.Right = std::max(Marked.Right, static_cast<std::int32_t>(Left + Count));
    Marked.Top = std::min(Marked.Top, FTop[G]);
    Marked.Bottom = std::max(Marked.Bottom, FBottom[G]);
  }
  return Marked;
}

// ====================================================== TStaticLayers

void TStaticLayers::Fill(TCanvas& Canvas, const TBitmap& Bitmap, TColor Background) {
  Canvas.Pen().Style = psSolid;
  Canvas.Pen().Mode = pmCopy;
  Canvas.Brush().Style = bsSolid;
  Canvas.Brush().Color = Background;
  Canvas.PatBlt(0, 0, Bitmap.Width(), Bitmap.Height());
  Canvas.Brush().Style = bsClear;
}

void TStaticLayers::SaveCanvas(TCanvas& C) {
  FPen = C.Pen();
  FBrush = C.Brush();
  FFont.Assign(&C.Font());
  FPenPos = C.PenPos();
  FOrigin = C.Origin();
}

void TStaticLayers::RestoreCanvas(TCanvas& C) {
  C.Pen() = FPen;
  C.Brush() = FBrush;
  C.Font().Assign(&FFont);
  C.MoveTo(FPenPos.X, FPenPos.Y);
  C.SetOrigin(FOrigin);
}

bool TStaticLayers::HoldsPixels() const {
  return FHavePixels || std::any_of(FRegions.begin(), FRegions.end(), [](const TRegion& R) { return R.HavePixels; });
}

void TStaticLayers::Begin(TBitmap& Bitmap, TColor Background) {
  TCanvas& C = Bitmap.Canvas();
  FBitmap = &Bitmap;
  FBackground = Background;
  SaveCanvas(C);
  if (FLastPanels > 1) {
    BeginMulti(Bitmap, Background);
    return;
  }
  // Kept pixels serve a bitmap of their size that nothing drew on since the
  // last render. Copying back a big part of them, one short row after
  // another, costs more than the fill and the layers: a dense trace over
  // much of the area is drawn over a fresh fill.
  const std::int64_t Pixels = std::int64_t{Bitmap.Width()} * Bitmap.Height();
  const bool Usable = FHavePixels && FWidth == Bitmap.Width() && FHeight == Bitmap.Height() && FGenerationKnown &&
                      Bitmap.Generation() == FGeneration && FDamage.Marked() <= Pixels / 8;
  FNow.Clear();
  FPanels = 0;
  FPhase = Usable ? TPhase::Dry : TPhase::Real;
  C.StartRecord(FNow, Usable, Usable ? &FKept : nullptr);
  Fill(C, Bitmap, Background);
}

void TStaticLayers::StartPanel(const TCanvas& PanelCanvas, const TRect& Bounds) {
  if (FMulti) StartPanelMulti(PanelCanvas, Bounds);
}

bool TStaticLayers::Settle(const TCanvas& PanelCanvas) {
  if (FMulti) return SettleMulti(PanelCanvas);
  if (FPhase == TPhase::Plain || FPhase == TPhase::Data) {
    ++FPanels;
    return true;
  }
  if (FPhase != TPhase::Dry && FPhase != TPhase::Real) return true;
  TBitmap& B = *FBitmap;
  TCanvas& C = B.Canvas();
  // A panel drawing through another canvas drew what the record misses.
  if (&PanelCanvas != &C) FNow.Opaque = true;
  C.StopRecord();
  if (FPhase == TPhase::Dry) {
    if (FNow.Same(FKept)) {
      ++FReused;
      if (!FDamage.Empty()) {
        const TRect R = FDamage.CopyMarked(FPixels.data(), B.Bits());
        B.NoteChanged(R.Left, R.Top, R.Right, R.Bottom);
      }
      StartData();
      return true;
    }
    // They differ: the fill and the layers are drawn for real.
    RestoreCanvas(C);
    FPhase = TPhase::Real;
    FNow.Clear();
    C.StartRecord(FNow, false);
    Fill(C, B, FBackground);
    return false;
  }
  if (FNow.Same(FKept)) {
    // Drawn twice alike: keep them (kept ones of this size are these).
    if (!FHavePixels || FWidth != B.Width() || FHeight != B.Height()) {
      FPixels.assign(B.Bits(), B.Bits() + static_cast<std::size_t>(B.Width()) * static_cast<std::size_t>(B.Height()));
      FWidth = B.Width();
      FHeight = B.Height();
      FHavePixels = true;
    }
  } else {
    std::swap(FKept, FNow);
    FHavePixels = false;
    FPixels = {};
  }
  StartData();
  return true;
}

void TStaticLayers::StartData() {
  FPhase = TPhase::Data;
  ++FPanels;
  FDamage.Reset(FBitmap->Width(), FBitmap->Height());
  StartHook();
}

void TStaticLayers::StartHook() {
  FOuterHook = FBitmap->NoteHook();
  FOuterContext = FBitmap->NoteHookContext();
  FBitmap->SetNoteHook(&TStaticLayers::NoteDrawn, this);
  FHooked = true;
}

void TStaticLayers::NoteDrawn(void* Self, std::int64_t Left, std::int64_t Top, std::int64_t Right,
                              std::int64_t Bottom) {
  auto* S = static_cast<TStaticLayers*>(Self);
  if (S->FMulti) {
    S->NoteMulti(Left, Top, Right, Bottom);
  } else {
    S->FDamage.Add(Left, Top, Right, Bottom);
  }
  if (S->FOuterHook != nullptr) S->FOuterHook(S->FOuterContext, Left, Top, Right, Bottom);
}

void TStaticLayers::StopHook() {
  if (!FHooked) return;
  FBitmap->SetNoteHook(FOuterHook, FOuterContext);
  FHooked = false;
}

void TStaticLayers::End() {
  if (FMulti) {
    EndMulti();
  } else {
    // No panel reached its data: the fill alone is the static picture.
    if (FPhase == TPhase::Dry || FPhase == TPhase::Real) {
      if (!Settle(FBitmap->Canvas())) Settle(FBitmap->Canvas());
      FPanels = 0;
    }
    StopHook();
    FLastPanels = FPanels;
    // Several panels: the next render keeps them per panel.
    if (FPanels > 1) {
      FKept.Clear();
      FHavePixels = false;
      FPixels = {};
    }
  }
  FPhase = TPhase::Idle;
  FGeneration = FBitmap->Generation();
  FGenerationKnown = true;
}

void TStaticLayers::Abort() {
  if (FBitmap != nullptr) FBitmap->Canvas().StopRecord();
  StopHook();
  FPhase = TPhase::Idle;
  // Nothing is known of the pixels now.
  FKept.Clear();
  FHavePixels = false;
  FPixels = {};
  FGenerationKnown = false;
  ForgetMulti();
}

// ======================================================= several panels

namespace {

// The part of R on B.
TRect OnBitmap(const TRect& R, const TBitmap& B) {
  return Rect(std::max(R.Left, 0), std::max(R.Top, 0), std::min(R.Right, B.Width()), std::min(R.Bottom, B.Height()));
}

bool Within(const TRect& Inner, const TRect& Outer) {
  return Inner.Left >= Outer.Left && Inner.Right <= Outer.Right && Inner.Top >= Outer.Top &&
         Inner.Bottom <= Outer.Bottom;
}

}  // namespace

void TStaticLayers::BeginMulti(TBitmap& B, TColor Background) {
  TCanvas& C = B.Canvas();
  FMulti = true;
  FPhase = TPhase::Data;
  FNowPanels.clear();
  FInLayers = false;
  FFresh.assign(FRegions.size(), false);
  const std::uint32_t FillPixel = ColorToPixel(Background);
  const std::int64_t Pixels = std::int64_t{B.Width()} * B.Height();
  const bool Kept = FWidth == B.Width() && FHeight == B.Height() && FillPixel == FFillPixel &&
                    FPixels.size() == static_cast<std::size_t>(Pixels);
  std::int64_t Marked = FGapDamage.Marked();
  for (const TDamage& D : FRegionDamage) Marked += D.Marked();
  FReusing = Kept && FLayoutKnown && FGenerationKnown && B.Generation() == FGeneration &&
             FRegionDamage.size() == FRegions.size() && Marked <= Pixels / 8 &&
             std::all_of(FRegions.begin(), FRegions.end(), [](const TRegion& R) { return R.HavePixels; });
  if (FReusing) {
    // The fill's state without its pixels: the kept pictures lie on it,
    // and they go back wherever anything drew since.
    TCanvasRecord Dry;
    C.StartRecord(Dry, true);
    Fill(C, B, Background);
    C.StopRecord();
    ++FReused;
    auto CopyBack = [&](const TDamage& D) {
      if (D.Empty()) return;
      const TRect R = D.CopyMarked(FPixels.data(), B.Bits());
      B.NoteChanged(R.Left, R.Top, R.Right, R.Bottom);
    };
    for (const TDamage& D : FRegionDamage) CopyBack(D);
    CopyBack(FGapDamage);
  } else {
    if (!Kept) {
      // Kept pictures lie on the fill elsewhere.
      FPixels.assign(static_cast<std::size_t>(Pixels), FillPixel);
      FWidth = B.Width();
      FHeight = B.Height();
      FFillPixel = FillPixel;
      for (TRegion& R : FRegions) R.HavePixels = false;
    }
    Fill(C, B, Background);
  }
  // What is drawn from here on, per rectangle of the last render's panels
  // (one span of rows per 8 columns would join stacked panels' traces) and
  // outside them.
  FRegionDamage.resize(FRegions.size());
  for (TDamage& D : FRegionDamage) D.Reset(B.Width(), B.Height());
  FGapDamage.Reset(B.Width(), B.Height());
  StartHook();
}

void TStaticLayers::StartPanelMulti(const TCanvas& PanelCanvas, const TRect& Bounds) {
  TCanvas& C = FBitmap->Canvas();
  const std::size_t K = FNowPanels.size();
  FNowPanels.push_back(TPanelNow{Bounds, {}, false, false});
  FInLayers = true;
  SaveCanvas(C);
  // Another rectangle, one drawn on before its panel, or a panel drawing
  // through another canvas: from here on everything is drawn.
  if (FReusing && (K >= FRegions.size() || !(FRegions[K].Bounds == Bounds) || FFresh[K] || &PanelCanvas != &C))
    DrawRestForReal(K);
  TPanelNow& P = FNowPanels.back();
  if (FReusing) {
    C.StartRecord(P.Record, true, &FRegions[K].Kept);
  } else {
    C.StartRecord(P.Record, false);
  }
}

bool TStaticLayers::SettleMulti(const TCanvas& PanelCanvas) {
  if (!FInLayers) return true;
  TBitmap& B = *FBitmap;
  TCanvas& C = B.Canvas();
  const std::size_t K = FNowPanels.size() - 1;
  TPanelNow& P = FNowPanels.back();
  if (&PanelCanvas != &C) P.Record.Opaque = true;
  C.StopRecord();
  if (FReusing) {
    if (P.Record.Same(FRegions[K].Kept)) {
      P.Matched = true;
      FInLayers = false;
      return true;
    }
    // They differ: this panel and the rest are drawn for real.
    RestoreCanvas(C);
    DrawRestForReal(K);
    P.Record.Clear();
    C.StartRecord(P.Record, false);
    return false;
  }
  FInLayers = false;
  // Drawn twice alike in the same rectangle, inside it, on the fill alone:
  // the rectangle's pixels are its layers' picture.
  if (FLayoutKnown && K < FRegions.size() && FRegions[K].Bounds == P.Bounds && !FRegions[K].HavePixels &&
      !P.Strayed && FRegionDamage[K].Empty() && P.Record.Same(FRegions[K].Kept)) {
    const TRect R = OnBitmap(P.Bounds, B);
    for (std::int32_t Y = R.Top; Y < R.Bottom && R.Left < R.Right; ++Y)
      std::memcpy(FPixels.data() + static_cast<std::size_t>(Y) * B.Width() + R.Left, B.ScanLine(Y) + R.Left,
                  static_cast<std::size_t>(R.Width()) * sizeof(std::uint32_t));
    FRegions[K].HavePixels = true;
  }
  return true;
}

void TStaticLayers::NoteMulti(std::int64_t Left, std::int64_t Top, std::int64_t Right, std::int64_t Bottom) {
  // Our own fills (the owner's fill comes before the hook).
  if (FSelf) return;
  const TRect N = Rect(static_cast<std::int32_t>(std::clamp<std::int64_t>(Left, 0, FBitmap->Width())),
                       static_cast<std::int32_t>(std::clamp<std::int64_t>(Top, 0, FBitmap->Height())),
                       static_cast<std::int32_t>(std::clamp<std::int64_t>(Right, 0, FBitmap->Width())),
                       static_cast<std::int32_t>(std::clamp<std::int64_t>(Bottom, 0, FBitmap->Height())));
  if (N.Empty()) return;
  if (!FInLayers) {
    AddDamage(N);
  } else if (TPanelNow& P = FNowPanels.back(); !Within(N, P.Bounds)) {
    // Layers that reach beyond their rectangle are never kept, and what
    // they drew outside it is the data's to put back.
    P.Strayed = true;
    AddDamage(N);
  }
  // On the rectangle of a panel still to come it would lie under that
  // panel's layers: the rectangle gets the fill now, before this is drawn.
  if (FReusing) {
    for (std::size_t J = FNowPanels.size(); J < FRegions.size(); ++J) {
      if (!FFresh[J] && RectsMeet(N, FRegions[J].Bounds)) FillRegion(J);
    }
  }
}

void TStaticLayers::AddDamage(const TRect& N) {
  bool Inside = false;
  for (std::size_t J = 0; J < FRegions.size(); ++J) {
    const TRect& R = FRegions[J].Bounds;
    const TRect Part = Rect(std::max(N.Left, R.Left), std::max(N.Top, R.Top), std::min(N.Right, R.Right),
                            std::min(N.Bottom, R.Bottom));
    if (Part.Empty()) continue;
    FRegionDamage[J].Add(Part.Left, Part.Top, Part.Right, Part.Bottom);
    Inside = Inside || Within(N, R);
  }
  if (!Inside) FGapDamage.Add(N.Left, N.Top, N.Right, N.Bottom);
}

void TStaticLayers::FillRegion(std::size_t Index) {
  TBitmap& B = *FBitmap;
  const TRect R = OnBitmap(FRegions[Index].Bounds, B);
  FFresh[Index] = true;
  if (R.Empty()) return;
  for (std::int32_t Y = R.Top; Y < R.Bottom; ++Y)
    FillPixels(B.ScanLine(Y) + R.Left, static_cast<std::size_t>(R.Width()), FFillPixel);
  FSelf = true;
  B.NoteChanged(R.Left, R.Top, R.Right, R.Bottom);
  FSelf = false;
}

void TStaticLayers::DrawRestForReal(std::size_t First) {
  FReusing = false;
  for (std::size_t J = First; J < FRegions.size(); ++J) {
    if (!FFresh[J]) FillRegion(J);
  }
}

void TStaticLayers::EndMulti() {
  // Panels of the last render that did not draw this time: the fill.
  if (FReusing) DrawRestForReal(FNowPanels.size());
  StopHook();
  bool SameLayout = FNowPanels.size() == FRegions.size();
  bool Disjoint = true;
  for (std::size_t K = 0; K < FNowPanels.size(); ++K) {
    if (SameLayout && !(FNowPanels[K].Bounds == FRegions[K].Bounds)) SameLayout = false;
    for (std::size_t J = 0; J < K; ++J) Disjoint = Disjoint && !RectsMeet(FNowPanels[J].Bounds, FNowPanels[K].Bounds);
  }
  std::vector<TRegion> Next(FNowPanels.size());
  for (std::size_t K = 0; K < FNowPanels.size(); ++K) {
    TPanelNow& P = FNowPanels[K];
    TRegion& N = Next[K];
    N.Bounds = P.Bounds;
    if (P.Matched) {
      N.Kept = std::move(FRegions[K].Kept);
      N.HavePixels = true;
    } else {
      N.HavePixels = SameLayout && FRegions[K].HavePixels && P.Record.Same(FRegions[K].Kept);
      N.Kept = std::move(P.Record);
    }
  }
  if (!SameLayout || !Disjoint) {
    // Kept pictures of rectangles that moved would lie where the fill is now.
    for (TRegion& R : Next) R.HavePixels = false;
    std::fill(FPixels.begin(), FPixels.end(), FFillPixel);
  }
  FRegions = std::move(Next);
  FLayoutKnown = Disjoint;
  FLastPanels = static_cast<int>(FNowPanels.size());
  FNowPanels.clear();
  FMulti = false;
  FReusing = false;
  FInLayers = false;
  // Back to one panel: it keeps the picture under its data again.
  if (FLastPanels <= 1) ForgetMulti();
}

void TStaticLayers::ForgetMulti() {
  FMulti = false;
  FReusing = false;
  FInLayers = false;
  FRegions.clear();
  FNowPanels.clear();
  FFresh.clear();
  FLayoutKnown = false;
  FRegionDamage.clear();
  if (!FHavePixels) FPixels = {};
}

}  // namespace quorvadel::detail
