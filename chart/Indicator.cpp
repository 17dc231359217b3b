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

using detail::TPainting;
using detail::TPanelEvents;
using detail::TStores;
using detail::TTriggeredFeed;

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

// ================================================ TIndicator: settings

// The published settings' stores are the panel state's
// (detail/PanelSettings.hpp).
TMouseMode TIndicator::MouseMode() const { return FSettings.MouseMode; }
const std::string& TIndicator::Caption() const { return FSettings.Caption; }
const std::string& TIndicator::UnitsX() const { return FSettings.UnitsX; }
const std::string& TIndicator::UnitsY() const { return FSettings.UnitsY; }
std::int32_t TIndicator::Tag() const { return FSettings.Tag; }
TColor TIndicator::Background() const { return FSettings.Background; }
TColor TIndicator::AxisColor() const { return FSettings.AxisColor; }
TColor TIndicator::GridColor() const { return FSettings.GridColor; }
bool TIndicator::FullGrid() const { return FSettings.FullGrid; }
TPenStyle TIndicator::GridLineStyle() const { return FSettings.GridLineStyle; }
bool TIndicator::Labels() const { return FSettings.Labels; }
bool TIndicator::Slide() const { return FSettings.Slide; }
bool TIndicator::StoreData() const { return FSettings.StoreData; }
bool TIndicator::OutPlineCut() const { return FSettings.OutPlineCut; }
bool TIndicator::AutoScale() const { return FSettings.AutoScale; }
TDataOrientation TIndicator::Orientation() const { return FSettings.Orientation; }
std::int32_t TIndicator::HistoryLimit() const { return FSettings.HistoryLimit; }
TTimeAxis TIndicator::TimeAxis() const { return FSettings.TimeAxis; }
double TIndicator::TimeStart() const { return FSettings.TimeStart; }
bool TIndicator::Legend() const { return FSettings.Legend; }
void TIndicator::SetTag(std::int32_t Value) { FSettings.Tag = Value; }
void TIndicator::SetStoreData(bool Value) { FSettings.StoreData = Value; }
bool TIndicator::FrameDrawing() const { return FSettings.FrameDrawing; }
void TIndicator::FSetFrameDrawing(bool Value) {
  if (Value == FSettings.FrameDrawing) return;
  FSettings.FrameDrawing = Value;
  // The points fed so far are drawn before the feed draws as it comes.
  if (!Value) DrawFrame();
}
bool TIndicator::DrawFrame() {
  if (!FState->Frame.Pending) return false;
  Draw();
  return true;
}
void TIndicator::SetOutPlineCut(bool Value) { FSettings.OutPlineCut = Value; }
TFont& TIndicator::Font() { return *FSettings.Font; }
TFont& TIndicator::GridFont() { return *FSettings.GridFont; }

// ======================================== TIndicator: lifecycle, Assign

TIndicator::TIndicator(const TRect& Bounds, TColor GraphicColor, TColor Background, TColor AxisColor)
    : FState(std::make_unique<detail::TPanelState>()), FView(FState->View), FLive(FState->Live), FSettings(FState->Settings),
      FGesture(FState->Gesture) {
  EnsureScopeStartup();  // keeps the cursor start-up linked into every program
  FState->GraphPlines = std::make_unique<TGraphPlines>(this);

  FState->Owner = nullptr;
  FState->Channels.push_back(std::make_unique<detail::TChannel>());
  FState->Channels[0]->Name = detail::DefaultChannelName(0);

  const TNotifyEvent OnFontChange = [this](TPersistent* Sender) { FontChanged(Sender); };
  FSettings.GridFont = std::make_unique<TFont>();
  FSettings.GridFont->OnChange = OnFontChange;
  FSettings.GridFont->SetName("Terminal");
  FSettings.GridFont->SetSize(5);
  FSettings.GridFont->SetStyle(0);
  FSettings.GridFont->SetColor(clWhite);

  FSettings.Font = std::make_unique<TFont>();
  FSettings.Font->OnChange = OnFontChange;
  FSettings.Font->SetName("MS Sans Serif");
  FSettings.Font->SetSize(8);
  FSettings.Font->SetStyle(FontStyle(fsBold));
  FSettings.Font->SetColor(clWhite);

  FView.Extent[0] = 1;
  FView.Extent[1] = 1;

  // The margins are still 0 here; the owner lays out again when it sets
  // the world window.
  SetBounds(Bounds);

  FState->Channels[0]->Color = GraphicColor;
  FState->Channels[0]->Width = 1;
  FSettings.Background = Background;
  FSettings.AxisColor = AxisColor;
  FSettings.GridColor = GetHalfColor(AxisColor);

  FView.Logical.MarginLeft = 35;
  FView.Logical.MarginRight = 5;
  FView.Logical.MarginTop = 15;
  FView.Logical.MarginBottom = 5;
  TPainting::ApplyPixelRatio(*this);

  FSetLabels(true);
  FSettings.OutPlineCut = true;
  FState->Channels[0]->DrawType = dtLines;
  FSetCaption("");
  FSetOrientation(doLeftToRight);
  FSetAutoScale(false);
  FSetMouseMode(mmNothing);
  TPanelEvents::WireTrigger(*this);
}

TIndicator::~TIndicator() {
  SettleScroll();
  // Only a waiting panel is listed: the owner may be gone before the panel.
  if (FState->Frame.Pending && FState->Owner != nullptr) FState->Owner->NoteFrameDrawn(*this);
  FSettings.GridFont.reset();
  FSettings.Font.reset();
  FState->GraphPlines.reset();
}

// Copies the visible settings through the setters, so that their margin and
// redraw side effects happen; the window, margins, data and wiring stay.
void TIndicator::Assign(const TPersistent* Source) {
  const auto* S = dynamic_cast<const TIndicator*>(Source);
  if (S == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  FSetMouseMode(S->FSettings.MouseMode);
  FSetFont(*S->FSettings.Font);
  FSetGridFont(*S->FSettings.GridFont);
  FSetCaption(S->FSettings.Caption);
  FSetUnitsX(S->FSettings.UnitsX);
  FSetUnitsY(S->FSettings.UnitsY);
  FSettings.Tag = S->FSettings.Tag;
  FSetBackground(S->FSettings.Background);
  FSetGraphicColor(S->GraphicColor());
  FSetGraphicWidth(S->GraphicWidth());
  FSetMarkColor(S->MarkColor());
  FSetAxisColor(S->FSettings.AxisColor);
  FSetGridColor(S->FSettings.GridColor);
  FSetFullGrid(S->FSettings.FullGrid);
  FSetGridLineStyle(S->FSettings.GridLineStyle);
  FSetLabels(S->FSettings.Labels);
  FSetSlide(S->FSettings.Slide);
  FSettings.StoreData = S->FSettings.StoreData;
  FSetFrameDrawing(S->FSettings.FrameDrawing);
  FSetUniform(S->FView.Uniform);
  FSettings.OutPlineCut = S->FSettings.OutPlineCut;
  FSetAutoScale(S->FSettings.AutoScale);
  FSetDrawType(S->DrawType());
  FSetOrientation(S->FSettings.Orientation);
  // A lower limit trims the stored data.
  FSetHistoryLimit(S->FSettings.HistoryLimit);
  FSetTimeStart(S->FSettings.TimeStart);
  FSetTimeAxis(S->FSettings.TimeAxis);
  TTriggeredFeed::AssignTriggerAndCursors(*this, *S);
  TStores::AssignChannels(*this, *S);
  FSetLegend(S->FSettings.Legend);
}

// ============================================== TIndicator: owner wiring

TIndicatorOwner* TIndicator::Owner() const { return FState->Owner; }
const TFastPaths& TIndicator::FastPaths() const { return detail::TFeedRoad::Paths(*this); }
TCanvas* TIndicator::BitmapCanvas() const {
  const_cast<TIndicator*>(this)->SettleScroll();
  return FState->BitmapCanvas;
}
TCanvas* TIndicator::ScreenCanvas() const { return FState->ScreenCanvas; }
TGraphPlines& TIndicator::Plines() { return *FState->GraphPlines; }

void TIndicator::SetOwner(TIndicatorOwner* Scope, TCanvas* BitmapCanvas, TCanvas* ScreenCanvas) {
  SettleScroll();
  // A waiting frame goes with the panel to its new owner.
  if (FState->Frame.Pending && FState->Owner != nullptr) FState->Owner->NoteFrameDrawn(*this);
  if (Scope != nullptr && FState->Frame.Pending) Scope->NoteFrameWanted(*this);
  FState->Owner = Scope;
  FState->BitmapCanvas = BitmapCanvas;
  FState->ScreenCanvas = ScreenCanvas;
  // Those pixels belong to the old bitmap.
  FState->MarginInk.clear();
}

void TIndicator::UpdateOwnerView() {
  // A frame's widening: the frame draws what it changed.
  if (FState->Frame.Deferring) return;
  if (FState->Owner != nullptr) FState->Owner->UpdateView();
}

void TIndicator::FontChanged(TPersistent* /*Sender*/) { UpdateOwnerView(); }

// ============================================ TIndicator: property setters

void TIndicator::FSetMouseMode(TMouseMode Value) {
  if (Value == FSettings.MouseMode || !IsEnumerator(Value)) return;
  FSettings.MouseMode = Value;
  switch (Value) {
    case mmPan: FGesture.ModeCursor = crHand; break;
    case mmScale: FGesture.ModeCursor = crScale; break;
    case mmScaleX: FGesture.ModeCursor = crScaleX; break;
    case mmScaleY: FGesture.ModeCursor = crScaleY; break;
    default: FGesture.ModeCursor = crDefault; break;
  }
}

// The owned fonts report the change themselves (FontChanged).
void TIndicator::FSetFont(const TFont& Value) { FSettings.Font->Assign(&Value); }

void TIndicator::FSetGridFont(const TFont& Value) { FSettings.GridFont->Assign(&Value); }

// The caption takes a 10-pixel band above the graphic area.
void TIndicator::FSetCaption(const std::string& Value) {
  if (Value == FSettings.Caption) return;
  if (Value.empty() && !FSettings.Caption.empty()) FView.Logical.MarginTop = ShiftMargin(FView.Logical.MarginTop, -10);
  if (!Value.empty() && FSettings.Caption.empty()) FView.Logical.MarginTop = ShiftMargin(FView.Logical.MarginTop, 10);
  FSettings.Caption = Value;
  TPainting::ApplyPixelRatio(*this);
  SetBounds(FView.Bounds);
  UpdateOwnerView();
}

void TIndicator::FSetUnitsX(const std::string& Value) {
  if (Value == FSettings.UnitsX) return;
  FSettings.UnitsX = Value;
  UpdateOwnerView();
}

void TIndicator::FSetUnitsY(const std::string& Value) {
  if (Value == FSettings.UnitsY) return;
  FSettings.UnitsY = Value;
  UpdateOwnerView();
}

void TIndicator::FSetBackground(TColor Value) {
  if (Value == FSettings.Background) return;
  FSettings.Background = Value;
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
  if (Value == FSettings.AxisColor) return;
  FSettings.AxisColor = Value;
  UpdateOwnerView();
}

void TIndicator::FSetGridColor(TColor Value) {
  if (Value == FSettings.GridColor) return;
  FSettings.GridColor = Value;
  UpdateOwnerView();
}

void TIndicator::FSetFullGrid(bool Value) {
  if (Value == FSettings.FullGrid) return;
  FSettings.FullGrid = Value;
  UpdateOwnerView();
}

void TIndicator::FSetGridLineStyle(TPenStyle Value) {
  if (Value == FSettings.GridLineStyle || !IsEnumerator(Value)) return;
  FSettings.GridLineStyle = Value;
  UpdateOwnerView();
}

void TIndicator::FSetLabels(bool Value) {
  if (Value == FSettings.Labels) return;
  FSettings.Labels = Value;
  UpdateOwnerView();
}

void TIndicator::FSetSlide(bool Value) {
  if (Value == FSettings.Slide) return;
  FSettings.Slide = Value;
  UpdateOwnerView();
}

// The x grid step depends on the time axis: the window is laid out again.
void TIndicator::FSetTimeAxis(TTimeAxis Value) {
  if (Value == FSettings.TimeAxis || !IsEnumerator(Value)) return;
  FSettings.TimeAxis = Value;
  SetBounds(FView.Bounds);
  UpdateOwnerView();
}

void TIndicator::FSetTimeStart(double Value) {
  if (!std::isfinite(Value) || Value == FSettings.TimeStart) return;
  FSettings.TimeStart = Value;
  if (FSettings.TimeAxis == taTimeOfDay) UpdateOwnerView();
}

void TIndicator::FSetUniform(bool Value) {
  if (Value == FView.Uniform) return;
  detail::TFeedRoad::SettleWidening(*this);
  FView.Uniform = Value;
  SetBounds(FView.Bounds);
  UpdateOwnerView();
}

// The feed draws on its own; the flag alone changes nothing visible.
void TIndicator::FSetAutoScale(bool Value) {
  if (Value != FSettings.AutoScale) FSettings.AutoScale = Value;
}

void TIndicator::FSetDrawType(TDrawType Value) { SetChannelDrawType(0, Value); }

// Left-to-right data puts the y labels in the left margin (30 pixels);
// top-to-bottom data puts the x labels in a 10-pixel band at the top.
void TIndicator::FSetOrientation(TDataOrientation Value) {
  if (Value == FSettings.Orientation || !IsEnumerator(Value)) return;
  FSettings.Orientation = Value;
  if (Value == doLeftToRight) {
    FView.Logical.MarginLeft = ShiftMargin(FView.Logical.MarginLeft, 30);
    FView.Logical.MarginTop = ShiftMargin(FView.Logical.MarginTop, -10);
  } else {
    FView.Logical.MarginLeft = ShiftMargin(FView.Logical.MarginLeft, -30);
    FView.Logical.MarginTop = ShiftMargin(FView.Logical.MarginTop, 10);
  }
  TPainting::ApplyPixelRatio(*this);
  SetBounds(FView.Bounds);
  UpdateOwnerView();
}

void TIndicator::FSetPlines(const TGraphPlines& Value) { FState->GraphPlines->Assign(&Value); }

}  // namespace quorvadel
