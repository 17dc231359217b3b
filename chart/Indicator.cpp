// The indicator model: construction, destruction, copying, owner wiring and
// the published property setters; the extra polylines (TGraphPline,
// TGraphPlines).
//
// Contents
//   1. TGraphPline, TGraphPlines
//   2. TIndicator: lifecycle and Assign
//   3. TIndicator: owner wiring
//   4. TIndicator: property setters
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "chart/Cursors.hpp"
#include "chart/Scope.hpp"
#include "chart/detail/PanelState.hpp"
#include "chart/detail/Channels.hpp"
#include "chart/detail/Legend.hpp"
#include "chart/detail/ScrollLayer.hpp"
#include "chart/detail/StoreIndex.hpp"
#include "chart/detail/WaitingSweeps.hpp"
#include "platform/SysUtils.hpp"

namespace quorvadel {

namespace {

// Margins are stored unchecked; the caption and orientation shifts saturate
// instead of overflowing.
std::int32_t ShiftMargin(std::int32_t Margin, std::int32_t Delta) {
  return SaturateInt32(std::int64_t{Margin} + Delta);
}

}  // namespace

// ============================================= TGraphPline, TGraphPlines

// The fields are set before the item joins its collection, so a collection
// hook already sees a complete item.
TGraphPline::TGraphPline(TCollection* Collection) : TCollectionItem() {
  FColor = clAqua;
  FPline = std::make_unique<TPline>(2);
  FWidth = 1;
  SetCollection(Collection);
}

TGraphPline::~TGraphPline() { FPline.reset(); }

void TGraphPline::Assign(const TPersistent* Source) {
  if (const auto* Other = dynamic_cast<const TGraphPline*>(Source)) {
    if (Other == this) return;
    FColor = Other->FColor;
    FWidth = Other->FWidth;
    FPline->Assign(Other->FPline.get());
    return;
  }
  TCollectionItem::Assign(Source);
}

std::string TGraphPline::GetDisplayName() const { return IntToStr(FColor); }

TGraphPlines::TGraphPlines(TIndicator* Owner) : TCollectionOf<TGraphPline>(), FOwner(Owner) {}

TPersistent* TGraphPlines::GetOwner() const { return FOwner; }

void TGraphPlines::Delete(std::int32_t /*Index*/) {}

// ======================================== TIndicator: lifecycle, Assign

TIndicator::TIndicator(const TRect& Bounds, TColor GraphicColor, TColor Background, TColor AxisColor)
    : FState(std::make_unique<detail::TPanelState>()), FView(FState->View), FLive(FState->Live),
      FGesture(FState->Gesture) {
  EnsureScopeStartup();  // keeps the cursor start-up linked into every program
  FPlines = std::make_unique<TGraphPlines>(this);

  FScope = nullptr;
  FChannels.push_back(std::make_unique<detail::TChannel>());
  FChannels[0]->Name = detail::DefaultChannelName(0);

  const TNotifyEvent OnFontChange = [this](TPersistent* Sender) { FontChanged(Sender); };
  FGridFont = std::make_unique<TFont>();
  FGridFont->OnChange = OnFontChange;
  FGridFont->SetName("Terminal");
  FGridFont->SetSize(5);
  FGridFont->SetStyle(0);
  FGridFont->SetColor(clWhite);

  FFont = std::make_unique<TFont>();
  FFont->OnChange = OnFontChange;
  FFont->SetName("MS Sans Serif");
  FFont->SetSize(8);
  FFont->SetStyle(FontStyle(fsBold));
  FFont->SetColor(clWhite);

  FView.Extent[0] = 1;
  FView.Extent[1] = 1;

  // The margins are still 0 here; the owner lays out again when it sets
  // the world window.
  SetBounds(Bounds);

  FChannels[0]->Color = GraphicColor;
  FChannels[0]->Width = 1;
  FBackground = Background;
  FAxisColor = AxisColor;
  FGridColor = GetHalfColor(AxisColor);

  FLogical.MarginLeft = 35;
  FLogical.MarginRight = 5;
  FLogical.MarginTop = 15;
  FLogical.MarginBottom = 5;
  ApplyPixelRatio();

  FSetLabels(true);
  FOutPlineCut = true;
  FChannels[0]->DrawType = dtLines;
  FSetCaption("");
  FSetOrientation(doLeftToRight);
  FSetAutoScale(false);
  FSetMouseMode(mmNothing);
  WireTrigger();
}

TIndicator::~TIndicator() {
  SettleScroll();
  FGridFont.reset();
  FFont.reset();
  FPlines.reset();
}

// Copies the visible settings through the setters, so that their margin and
// redraw side effects happen; the window, margins, data and wiring stay.
void TIndicator::Assign(const TPersistent* Source) {
  const auto* S = dynamic_cast<const TIndicator*>(Source);
  if (S == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  FSetMouseMode(S->FMouseMode);
  FSetFont(*S->FFont);
  FSetGridFont(*S->FGridFont);
  FSetCaption(S->FCaption);
  FSetUnitsX(S->FUnitsX);
  FSetUnitsY(S->FUnitsY);
  FTag = S->FTag;
  FSetBackground(S->FBackground);
  FSetGraphicColor(S->GraphicColor());
  FSetGraphicWidth(S->GraphicWidth());
  FSetMarkColor(S->MarkColor());
  FSetAxisColor(S->FAxisColor);
  FSetGridColor(S->FGridColor);
  FSetFullGrid(S->FFullGrid);
  FSetGridLineStyle(S->FGridLineStyle);
  FSetLabels(S->FLabels);
  FSetSlide(S->FSlide);
  FStoreData = S->FStoreData;
  FSetUniform(S->FView.Uniform);
  FOutPlineCut = S->FOutPlineCut;
  FSetAutoScale(S->FAutoScale);
  FSetDrawType(S->DrawType());
  FSetOrientation(S->FOrientation);
  // A lower limit trims the stored data.
  FSetHistoryLimit(S->FHistoryLimit);
  FSetTimeStart(S->FTimeStart);
  FSetTimeAxis(S->FTimeAxis);
  AssignTriggerAndCursors(*S);
  AssignChannels(*S);
  FSetLegend(S->FLegend);
}

// ============================================== TIndicator: owner wiring

void TIndicator::SetOwner(TIndicatorOwner* Scope, TCanvas* BitmapCanvas, TCanvas* ScreenCanvas) {
  SettleScroll();
  FScope = Scope;
  FBitmapCanvas = BitmapCanvas;
  FScreenCanvas = ScreenCanvas;
  // Those pixels belong to the old bitmap.
  FMarginInk.clear();
}

void TIndicator::UpdateOwnerView() {
  if (FScope != nullptr) FScope->UpdateView();
}

void TIndicator::FontChanged(TPersistent* /*Sender*/) { UpdateOwnerView(); }

// ============================================ TIndicator: property setters

void TIndicator::FSetMouseMode(TMouseMode Value) {
  if (Value == FMouseMode || !IsEnumerator(Value)) return;
  FMouseMode = Value;
  switch (Value) {
    case mmPan: FGesture.ModeCursor = crHand; break;
    case mmScale: FGesture.ModeCursor = crScale; break;
    case mmScaleX: FGesture.ModeCursor = crScaleX; break;
    case mmScaleY: FGesture.ModeCursor = crScaleY; break;
    default: FGesture.ModeCursor = crDefault; break;
  }
}

// The owned fonts report the change themselves (FontChanged).
void TIndicator::FSetFont(const TFont& Value) { FFont->Assign(&Value); }

void TIndicator::FSetGridFont(const TFont& Value) { FGridFont->Assign(&Value); }

// The caption takes a 10-pixel band above the graphic area.
void TIndicator::FSetCaption(const std::string& Value) {
  if (Value == FCaption) return;
  if (Value.empty() && !FCaption.empty()) FLogical.MarginTop = ShiftMargin(FLogical.MarginTop, -10);
  if (!Value.empty() && FCaption.empty()) FLogical.MarginTop = ShiftMargin(FLogical.MarginTop, 10);
  FCaption = Value;
  ApplyPixelRatio();
  SetBounds(FView.Bounds);
  UpdateOwnerView();
}

void TIndicator::FSetUnitsX(const std::string& Value) {
  if (Value == FUnitsX) return;
  FUnitsX = Value;
  UpdateOwnerView();
}

void TIndicator::FSetUnitsY(const std::string& Value) {
  if (Value == FUnitsY) return;
  FUnitsY = Value;
  UpdateOwnerView();
}

void TIndicator::FSetBackground(TColor Value) {
  if (Value == FBackground) return;
  FBackground = Value;
  UpdateOwnerView();
}

void TIndicator::FSetGraphicColor(TColor Value) { SetChannelColor(0, Value); }

// A pen narrower than one pixel draws nothing: such widths are ignored.
void TIndicator::FSetGraphicWidth(std::int32_t Value) { SetChannelWidth(0, Value); }

TColor TIndicator::MarkColor() const { return FState->Marks.Color; }
TPline& TIndicator::MarkPositions() { return FState->Marks.Positions(); }
TStringList& TIndicator::MarkTexts() { return FState->Marks.Texts(); }

void TIndicator::FSetMarkColor(TColor Value) {
  if (Value == FState->Marks.Color) return;
  FState->Marks.Color = Value;
  UpdateOwnerView();
}

void TIndicator::FSetAxisColor(TColor Value) {
  if (Value == FAxisColor) return;
  FAxisColor = Value;
  UpdateOwnerView();
}

void TIndicator::FSetGridColor(TColor Value) {
  if (Value == FGridColor) return;
  FGridColor = Value;
  UpdateOwnerView();
}

void TIndicator::FSetFullGrid(bool Value) {
  if (Value == FFullGrid) return;
  FFullGrid = Value;
  UpdateOwnerView();
}

void TIndicator::FSetGridLineStyle(TPenStyle Value) {
  if (Value == FGridLineStyle || !IsEnumerator(Value)) return;
  FGridLineStyle = Value;
  UpdateOwnerView();
}

void TIndicator::FSetLabels(bool Value) {
  if (Value == FLabels) return;
  FLabels = Value;
  UpdateOwnerView();
}

void TIndicator::FSetSlide(bool Value) {
  if (Value == FSlide) return;
  FSlide = Value;
  UpdateOwnerView();
}

// The x grid step depends on the time axis: the window is laid out again.
void TIndicator::FSetTimeAxis(TTimeAxis Value) {
  if (Value == FTimeAxis || !IsEnumerator(Value)) return;
  FTimeAxis = Value;
  SetBounds(FView.Bounds);
  UpdateOwnerView();
}

void TIndicator::FSetTimeStart(double Value) {
  if (!std::isfinite(Value) || Value == FTimeStart) return;
  FTimeStart = Value;
  if (FTimeAxis == taTimeOfDay) UpdateOwnerView();
}

void TIndicator::FSetUniform(bool Value) {
  if (Value == FView.Uniform) return;
  FView.Uniform = Value;
  SetBounds(FView.Bounds);
  UpdateOwnerView();
}

// The feed draws on its own; the flag alone changes nothing visible.
void TIndicator::FSetAutoScale(bool Value) {
  if (Value != FAutoScale) FAutoScale = Value;
}

void TIndicator::FSetDrawType(TDrawType Value) { SetChannelDrawType(0, Value); }

// Left-to-right data puts the y labels in the left margin (30 pixels);
// top-to-bottom data puts the x labels in a 10-pixel band at the top.
void TIndicator::FSetOrientation(TDataOrientation Value) {
  if (Value == FOrientation || !IsEnumerator(Value)) return;
  FOrientation = Value;
  if (Value == doLeftToRight) {
    FLogical.MarginLeft = ShiftMargin(FLogical.MarginLeft, 30);
    FLogical.MarginTop = ShiftMargin(FLogical.MarginTop, -10);
  } else {
    FLogical.MarginLeft = ShiftMargin(FLogical.MarginLeft, -30);
    FLogical.MarginTop = ShiftMargin(FLogical.MarginTop, 10);
  }
  ApplyPixelRatio();
  SetBounds(FView.Bounds);
  UpdateOwnerView();
}

void TIndicator::FSetPlines(const TGraphPlines& Value) { FPlines->Assign(&Value); }

}  // namespace quorvadel
