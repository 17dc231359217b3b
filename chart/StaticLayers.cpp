// The owner's kept picture under the first panel's data (see
// detail/StaticLayers.hpp for the why).
//
// Contents
//   1. TDamage
//   2. TStaticLayers: begin, settle, end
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

void TStaticLayers::Begin(TBitmap& Bitmap, TColor Background) {
  TCanvas& C = Bitmap.Canvas();
  FBitmap = &Bitmap;
  FBackground = Background;
  SaveCanvas(C);
  // Kept pixels serve a bitmap of their size that nothing drew on since the
  // last render. Copying back a big part of them, one short row after
  // another, costs more than the fill and the layers: a dense trace over
  // much of the area is drawn over a fresh fill.
  const std::int64_t Pixels = std::int64_t{Bitmap.Width()} * Bitmap.Height();
  const bool Usable = FHavePixels && FWidth == Bitmap.Width() && FHeight == Bitmap.Height() && FGenerationKnown &&
                      Bitmap.Generation() == FGeneration && FDamage.Marked() <= Pixels / 8;
  FNow.Clear();
  FPanels = 0;
  if (FLastPanels > 1) {
    FPhase = TPhase::Plain;
  } else {
    FPhase = Usable ? TPhase::Dry : TPhase::Real;
    C.StartRecord(FNow, Usable, Usable ? &FKept : nullptr);
  }
  Fill(C, Bitmap, Background);
}

bool TStaticLayers::Settle(const TCanvas& PanelCanvas) {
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
  FOuterHook = FBitmap->NoteHook();
  FOuterContext = FBitmap->NoteHookContext();
  FBitmap->SetNoteHook(&TStaticLayers::NoteDrawn, this);
  FHooked = true;
}

void TStaticLayers::NoteDrawn(void* Self, std::int64_t Left, std::int64_t Top, std::int64_t Right,
                              std::int64_t Bottom) {
  auto* S = static_cast<TStaticLayers*>(Self);
  S->FDamage.Add(Left, Top, Right, Bottom);
  if (S->FOuterHook != nullptr) S->FOuterHook(S->FOuterContext, Left, Top, Right, Bottom);
}

void TStaticLayers::StopHook() {
  if (!FHooked) return;
  FBitmap->SetNoteHook(FOuterHook, FOuterContext);
  FHooked = false;
}

void TStaticLayers::End() {
  // No panel reached its data: the fill alone is the static picture.
  if (FPhase == TPhase::Dry || FPhase == TPhase::Real) {
    if (!Settle(FBitmap->Canvas())) Settle(FBitmap->Canvas());
    FPanels = 0;
  }
  StopHook();
  FLastPanels = FPanels;
  if (FPanels > 1) {
    FKept.Clear();
    FHavePixels = false;
    FPixels = {};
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
}

}  // namespace quorvadel::detail
