// The Qt layer of the controls: layout hints, the exception boundary of
// the Qt handlers, the PNG slot, TScope's properties in Qt's types, and
// the panels' events as signals.
//
// Contents
//   1. TBufferedControl: hints, exception boundary, saveToPNG
//   2. TScope: properties
//   3. TScope: trigger and cursors
//   4. TScope, TScopeList: hints, signals, cancelling gestures
#include <QMetaEnum>
#include <QtGlobal>

#include <algorithm>
#include <exception>
#include <limits>
#include <optional>
#include <string>

#include "platform/Exceptions.hpp"
#include "widgets/ScopeControls.hpp"

namespace quorvadel {

namespace {

// The smallest side SetBounds takes.
constexpr int MinSide = 50;

// Panel, when it is one of List's; Exception otherwise ("TScopeList.<Where>").
TIndicator& ListedPanel(TIndicatorList& List, TIndicator* Panel, const char* Where) {
  // The null test comes first, so IndexOf is never asked about a null panel. A panel counts as
  // listed when IndexOf gives 0 or more. Callers such as addSample are not wrapped in Guarded, so
  // this exception reaches whoever called them, before any channel or sample is touched.
  if (Panel == nullptr || List.IndexOf(Panel) < 0)
    throw Exception(std::string("TScopeList.") + Where + ": the panel is not in the list");
  return *Panel;
}
// The graphic area a chart asks for at least, and by preference.
constexpr int MinGraphicSide = 16;
// Both figures are for the graphic area alone; AroundGraphic adds margins and frame. With left and
// right margins of 40 and 10 the preferred width is 40 + 10 + 2 + 320 = 372.
constexpr int PreferredGraphicWidth = 320;
constexpr int PreferredGraphicHeight = 200;

// Error must not be null: rethrowing a null exception_ptr is undefined. Throwing it again is how
// its type is found, as an exception_ptr offers no other way to look inside.
QString ExceptionText(const std::exception_ptr& Error) {
  try {
    std::rethrow_exception(Error);
  } catch (const std::exception& E) {
    // The QString holds its own copy of the text, so it outlives E, whose what() buffer may go
    // with the exception.
    return QString::fromUtf8(E.what());
  } catch (...) {
    return QStringLiteral("unknown exception");
  }
}

// The control's size for a graphic area of Width x Height inside the
// panel's margins and its one-pixel frame.
QSize AroundGraphic(const TIndicator& Panel, int Width, int Height) {
  // The 2 is the frame, one pixel on each side. Margins of 5 and 5 around the smallest graphic
  // give 5 + 5 + 2 + 16 = 28, which the last line raises to 50, since SetBounds would refuse to go
  // lower anyway.
  const int W = Panel.MARGIN_LEFT() + Panel.MARGIN_RIGHT() + 2 + Width;
  const int H = Panel.MARGIN_TOP() + Panel.MARGIN_BOTTOM() + 2 + Height;
  return QSize(std::max(W, MinSide), std::max(H, MinSide));
}

}  // namespace

// ================================ TBufferedControl: hints, boundary, PNG

QSize TBufferedControl::minimumSizeHint() const { return QSize(MinSide, MinSide); }

// The same size the constructor gives a new control. TScopeList falls back to it while it has no
// panels.
QSize TBufferedControl::sizeHint() const { return QSize(100, 100); }

// TScope::Draw ends with this call, so it runs on every redraw and must stay cheap: layouts are
// disturbed only when the hint differs from the last one. Comparing sizeHint alone is enough for
// TScope, because the margins enter both hints and the preferred one is too large to be hidden by
// the 50 pixel floor.
void TBufferedControl::NoteSizeHint() {
  const QSize Hint = sizeHint();
  if (Hint == FLastSizeHint) return;
  // Stored before updateGeometry, so that a redraw caused by the new layout finds the hint
  // unchanged and does not ask for yet another layout.
  FLastSizeHint = Hint;
  updateGeometry();
}

// To be called from inside a catch block: current_exception gives the exception being handled
// there and is null anywhere else. As the function is noexcept, anything that escaped it would end
// the program, hence the outer catch of everything.
void TBufferedControl::HandlerFailed(const char* Where) noexcept {
  // Reporting must not throw either: a receiver of errorOccurred may.
  try {
    const QString Message = ExceptionText(std::current_exception());
    // Logged before anything else is tried, so the original message is kept even if cancelling or
    // a receiver throws in turn.
    qWarning("%s: %s", Where, qUtf8Printable(Message));
    // A try of its own: a failure to cancel must not keep errorOccurred from being sent.
    try {
      CancelGestures();
    } catch (...) {
      qWarning("%s: cancelling the gesture failed as well", Where);
    }
    // Sent last, after the gesture has been cancelled, so a receiver that opens a dialog or calls
    // back into the control does not meet a half-finished drag.
    emit errorOccurred(Message);
  } catch (...) {
    qWarning("%s: an exception while reporting an exception", Where);
  }
}

bool TBufferedControl::saveToPNG(const QString& FileName) {
  return Guarded("saveToPNG", [&] {
    if (!HasOverlays()) {
      FBitmap.SaveToPNG(FromQString(FileName));
      return;
    }
    // Overlays are never in FBitmap; they are added when the control is painted. To have them in
    // the file, Picture draws them over a separate bitmap, and FBitmap stays without them.
    TBitmap Shown;
    Picture(Shown);
    Shown.SaveToPNG(FromQString(FileName));
  });
}

// ===================================================== TScope: properties

QString TScope::caption() const { return ToQString(FIndicator->Caption()); }
void TScope::setCaption(const QString& Value) { SetCaption(*FIndicator, Value); }
QString TScope::unitsX() const { return ToQString(FIndicator->UnitsX()); }
void TScope::setUnitsX(const QString& Value) { SetUnitsX(*FIndicator, Value); }
QString TScope::unitsY() const { return ToQString(FIndicator->UnitsY()); }
void TScope::setUnitsY(const QString& Value) { SetUnitsY(*FIndicator, Value); }
QColor TScope::panelBackground() const { return ToQColor(FIndicator->Background()); }
void TScope::setPanelBackground(const QColor& Value) { SetBackground(*FIndicator, Value); }
QColor TScope::graphicColor() const { return ToQColor(FIndicator->GraphicColor()); }
void TScope::setGraphicColor(const QColor& Value) { SetGraphicColor(*FIndicator, Value); }
int TScope::graphicWidth() const { return FIndicator->GraphicWidth(); }
void TScope::setGraphicWidth(int Value) { FIndicator->FSetGraphicWidth(Value); }
QColor TScope::markColor() const { return ToQColor(FIndicator->MarkColor()); }
void TScope::setMarkColor(const QColor& Value) { SetMarkColor(*FIndicator, Value); }
QColor TScope::axisColor() const { return ToQColor(FIndicator->AxisColor()); }
void TScope::setAxisColor(const QColor& Value) { SetAxisColor(*FIndicator, Value); }
QColor TScope::gridColor() const { return ToQColor(FIndicator->GridColor()); }
void TScope::setGridColor(const QColor& Value) { SetGridColor(*FIndicator, Value); }
QFont TScope::panelFont() const { return ToQFont(FIndicator->Font()); }
void TScope::setPanelFont(const QFont& Value) {
  // Attributes that Value does not set itself are taken from the font in use. A QFont on which
  // only setBold(true) was called therefore turns the panel's text bold and leaves its family and
  // size alone.
  SetFont(*FIndicator, Value.resolve(panelFont()));
  // The property's name is passed as text, which the compiler does not check: renaming a property
  // means changing the string in its setter too.
  NoteQtPropertyChanged("panelFont");
}
QFont TScope::gridFont() const { return ToQFont(FIndicator->GridFont()); }
void TScope::setGridFont(const QFont& Value) {
  // Merged with the grid's own font, not the panel's, so a partial change here does not pull in
  // the family or size of panelFont.
  SetGridFont(*FIndicator, Value.resolve(gridFont()));
  NoteQtPropertyChanged("gridFont");
}

namespace {

// The engine's enumerations and TScope's mirror of them must not drift.
static_assert(TScope::mmScaleY == static_cast<int>(quorvadel::mmScaleY));
// The accessors below convert with static_cast, by ordinal, so both lists must keep the same
// order. Each check compares just the enumerator it names; two others swapped in one list would
// still compile and would select the wrong setting.
static_assert(TScope::mmCursors == static_cast<int>(quorvadel::mmCursors));
static_assert(TScope::psInsideFrame == static_cast<int>(quorvadel::psInsideFrame));
static_assert(TScope::dtPoints == static_cast<int>(quorvadel::dtPoints));
static_assert(TScope::doTopToBottom == static_cast<int>(quorvadel::doTopToBottom));
static_assert(TScope::taElapsed == static_cast<int>(quorvadel::taElapsed));
static_assert(TScope::tsEither == static_cast<int>(quorvadel::tsEither));
static_assert(TScope::tmSingle == static_cast<int>(quorvadel::tmSingle));

// An ordinal written through setProperty or a cast may be outside the
// enumeration; the panel must not get it.
template <class TEnum>
bool InEnumeration(const TScope& Scope, const char* Property, TEnum Value) {
  // valueToKey gives null for a number without an enumerator. fromType works only for enumerations
  // registered with Qt's meta-object system, so a new enumeration property needs its Q_ENUM before
  // it can be checked here.
  if (QMetaEnum::fromType<TEnum>().valueToKey(static_cast<int>(Value)) != nullptr) return true;
  // A refused value is reported but not thrown. The setters return on false, so neither the panel
  // nor NoteQtPropertyChanged hears of it and the old setting stays.
  qWarning("TScope \"%s\": %s refused the value %d; it changes nothing", qUtf8Printable(Scope.objectName()), Property,
           static_cast<int>(Value));
  return false;
}

}  // namespace

TScope::MouseMode TScope::mouseMode() const { return static_cast<MouseMode>(FIndicator->MouseMode()); }
void TScope::setMouseMode(MouseMode Value) {
  if (!InEnumeration(*this, "mouseMode", Value)) return;
  FIndicator->FSetMouseMode(static_cast<TMouseMode>(Value));
  NoteQtPropertyChanged("mouseMode");
}
TScope::PenStyle TScope::gridLineStyle() const { return static_cast<PenStyle>(FIndicator->GridLineStyle()); }
void TScope::setGridLineStyle(PenStyle Value) {
  if (!InEnumeration(*this, "gridLineStyle", Value)) return;
  FIndicator->FSetGridLineStyle(static_cast<TPenStyle>(Value));
  NoteQtPropertyChanged("gridLineStyle");
}
TScope::DrawType TScope::drawType() const { return static_cast<DrawType>(FIndicator->DrawType()); }
void TScope::setDrawType(DrawType Value) {
  if (!InEnumeration(*this, "drawType", Value)) return;
  FIndicator->FSetDrawType(static_cast<TDrawType>(Value));
  NoteQtPropertyChanged("drawType");
}
TScope::Orientation TScope::orientation() const { return static_cast<Orientation>(FIndicator->Orientation()); }
void TScope::setOrientation(Orientation Value) {
  if (!InEnumeration(*this, "orientation", Value)) return;
  FIndicator->FSetOrientation(static_cast<TDataOrientation>(Value));
  NoteQtPropertyChanged("orientation");
}
TScope::TimeAxis TScope::timeAxis() const { return static_cast<TimeAxis>(FIndicator->TimeAxis()); }
void TScope::setTimeAxis(TimeAxis Value) {
  if (!InEnumeration(*this, "timeAxis", Value)) return;
  FIndicator->FSetTimeAxis(static_cast<TTimeAxis>(Value));
  NoteQtPropertyChanged("timeAxis");
}
bool TScope::fullGrid() const { return FIndicator->FullGrid(); }
// From here to setChannelVisible the setters hand the value on unchecked and do not call
// NoteQtPropertyChanged themselves, unlike those for the fonts, the enumerations, the trigger and
// the cursors.
void TScope::setFullGrid(bool Value) { FIndicator->FSetFullGrid(Value); }
bool TScope::labels() const { return FIndicator->Labels(); }
void TScope::setLabels(bool Value) { FIndicator->FSetLabels(Value); }
bool TScope::slide() const { return FIndicator->Slide(); }
void TScope::setSlide(bool Value) { FIndicator->FSetSlide(Value); }
bool TScope::autoScale() const { return FIndicator->AutoScale(); }
void TScope::setAutoScale(bool Value) { FIndicator->FSetAutoScale(Value); }
bool TScope::storeData() const { return FIndicator->StoreData(); }
void TScope::setStoreData(bool Value) { FIndicator->SetStoreData(Value); }
double TScope::worldLeft() const { return FIndicator->WorldLeft(); }
void TScope::setWorldLeft(double Value) { FIndicator->FSetWorldLeft(Value); }
double TScope::worldRight() const { return FIndicator->WorldRight(); }
void TScope::setWorldRight(double Value) { FIndicator->FSetWorldRight(Value); }
double TScope::worldBottom() const { return FIndicator->WorldBottom(); }
void TScope::setWorldBottom(double Value) { FIndicator->FSetWorldBottom(Value); }
double TScope::worldTop() const { return FIndicator->WorldTop(); }
void TScope::setWorldTop(double Value) { FIndicator->FSetWorldTop(Value); }
double TScope::shownLeft() const { return FIndicator->ShownLeft(); }
double TScope::shownRight() const { return FIndicator->ShownRight(); }
double TScope::shownBottom() const { return FIndicator->ShownBottom(); }
double TScope::shownTop() const { return FIndicator->ShownTop(); }
bool TScope::followsLiveEdge() const { return FIndicator->FollowsLiveEdge(); }
int TScope::channelCount() const { return FIndicator->ChannelCount(); }
void TScope::setChannelCount(int Value) { FIndicator->FSetChannelCount(Value); }
bool TScope::legend() const { return FIndicator->Legend(); }
void TScope::setLegend(bool Value) { FIndicator->FSetLegend(Value); }
int TScope::addChannel(const QString& Name, const QColor& Color) { return AddChannel(*FIndicator, Name, Color); }
QString TScope::channelName(int Channel) const { return ToQString(FIndicator->ChannelName(Channel)); }
void TScope::setChannelName(int Channel, const QString& Value) { SetChannelName(*FIndicator, Channel, Value); }
QColor TScope::channelColor(int Channel) const { return ToQColor(FIndicator->ChannelColor(Channel)); }
void TScope::setChannelColor(int Channel, const QColor& Value) { SetChannelColor(*FIndicator, Channel, Value); }
bool TScope::channelVisible(int Channel) const { return FIndicator->ChannelVisible(Channel); }
void TScope::setChannelVisible(int Channel, bool Value) { FIndicator->SetChannelVisible(Channel, Value); }
void TScope::addSample(double X, const QList<double>& Values) { AddSample(*FIndicator, X, Values); }

// ========================================== TScope: trigger and cursors

// Each designable setter tells a form designer, which shows the entries the
// setter may have moved besides (switching the cursors on spreads them).
bool TScope::triggerOn() const { return FIndicator->TriggerOn(); }
void TScope::setTriggerOn(bool Value) {
  FIndicator->FSetTriggerOn(Value);
  // Told after the panel has the value, so that anyone who reads the property back in response
  // sees the panel's new state.
  NoteQtPropertyChanged("triggerOn");
}
int TScope::triggerSource() const { return FIndicator->TriggerSource(); }
void TScope::setTriggerSource(int Value) {
  FIndicator->FSetTriggerSource(Value);
  NoteQtPropertyChanged("triggerSource");
}
TScope::TriggerSlope TScope::triggerSlope() const { return static_cast<TriggerSlope>(FIndicator->TriggerSlope()); }
void TScope::setTriggerSlope(TriggerSlope Value) {
  if (!InEnumeration(*this, "triggerSlope", Value)) return;
  FIndicator->FSetTriggerSlope(static_cast<TTriggerSlope>(Value));
  NoteQtPropertyChanged("triggerSlope");
}
double TScope::triggerLevel() const { return FIndicator->TriggerLevel(); }
void TScope::setTriggerLevel(double Value) {
  FIndicator->FSetTriggerLevel(Value);
  NoteQtPropertyChanged("triggerLevel");
}
double TScope::triggerHysteresis() const { return FIndicator->TriggerHysteresis(); }
void TScope::setTriggerHysteresis(double Value) {
  FIndicator->FSetTriggerHysteresis(Value);
  NoteQtPropertyChanged("triggerHysteresis");
}
TScope::TriggerMode TScope::triggerMode() const { return static_cast<TriggerMode>(FIndicator->TriggerMode()); }
void TScope::setTriggerMode(TriggerMode Value) {
  if (!InEnumeration(*this, "triggerMode", Value)) return;
  FIndicator->FSetTriggerMode(static_cast<TTriggerMode>(Value));
  NoteQtPropertyChanged("triggerMode");
}
double TScope::preTrigger() const { return FIndicator->PreTrigger(); }
void TScope::setPreTrigger(double Value) {
  FIndicator->FSetPreTrigger(Value);
  NoteQtPropertyChanged("preTrigger");
}
double TScope::triggerHoldoff() const { return FIndicator->TriggerHoldoff(); }
void TScope::setTriggerHoldoff(double Value) {
  FIndicator->FSetTriggerHoldoff(Value);
  NoteQtPropertyChanged("triggerHoldoff");
}
double TScope::triggerAutoTimeout() const { return FIndicator->TriggerAutoTimeout(); }
void TScope::setTriggerAutoTimeout(double Value) {
  FIndicator->FSetTriggerAutoTimeout(Value);
  NoteQtPropertyChanged("triggerAutoTimeout");
}
double TScope::sweepWidth() const { return FIndicator->SweepWidth(); }
void TScope::setSweepWidth(double Value) {
  FIndicator->FSetSweepWidth(Value);
  NoteQtPropertyChanged("sweepWidth");
}
// A system colour is resolved by ToQColor, so the getter gives its plain RGB value; writing that
// back stores the fixed colour in place of the system one.
QColor TScope::triggerColor() const { return ToQColor(FIndicator->TriggerColor()); }
void TScope::setTriggerColor(const QColor& Value) {
  // FromQColor drops the alpha channel, so a translucent colour is stored as an opaque one.
  // QColor(255, 128, 0) becomes 0x000080FF, with red in the lowest byte.
  FIndicator->FSetTriggerColor(FromQColor(Value));
  NoteQtPropertyChanged("triggerColor");
}
bool TScope::measureCursors() const { return FIndicator->MeasureCursors(); }
void TScope::setMeasureCursors(bool Value) {
  FIndicator->FSetMeasureCursors(Value);
  NoteQtPropertyChanged("measureCursors");
}
bool TScope::measureBox() const { return FIndicator->MeasureBox(); }
void TScope::setMeasureBox(bool Value) {
  FIndicator->FSetMeasureBox(Value);
  NoteQtPropertyChanged("measureBox");
}
QColor TScope::measureColor() const { return ToQColor(FIndicator->MeasureColor()); }
void TScope::setMeasureColor(const QColor& Value) {
  FIndicator->FSetMeasureColor(FromQColor(Value));
  NoteQtPropertyChanged("measureColor");
}
double TScope::measureX1() const { return FIndicator->MeasureX1(); }
void TScope::setMeasureX1(double Value) {
  FIndicator->FSetMeasureX1(Value);
  NoteQtPropertyChanged("measureX1");
}
double TScope::measureX2() const { return FIndicator->MeasureX2(); }
void TScope::setMeasureX2(double Value) {
  FIndicator->FSetMeasureX2(Value);
  NoteQtPropertyChanged("measureX2");
}
double TScope::measureY1() const { return FIndicator->MeasureY1(); }
void TScope::setMeasureY1(double Value) {
  FIndicator->FSetMeasureY1(Value);
  NoteQtPropertyChanged("measureY1");
}
double TScope::measureY2() const { return FIndicator->MeasureY2(); }
void TScope::setMeasureY2(double Value) {
  FIndicator->FSetMeasureY2(Value);
  NoteQtPropertyChanged("measureY2");
}

// ======================== TScope, TScopeList: hints, signals, gestures

QSize TScope::minimumSizeHint() const { return AroundGraphic(*FIndicator, MinGraphicSide, MinGraphicSide); }

// Follows the panel's margins, so it can change without a resize; NoteSizeHint compares it after
// each draw to notice that.
QSize TScope::sizeHint() const {
  return AroundGraphic(*FIndicator, PreferredGraphicWidth, PreferredGraphicHeight);
}

namespace {
// The sweep that just began, as the signals give it.
TSweep BegunSweep(const TIndicator& Panel) {
  const std::optional<TSweep>& S = Panel.Trigger().Sweep();
  // Without a sweep the signal carries NaN instead of 0, which could be a real position on the X
  // axis. Receivers must test for it with isnan, as NaN compares unequal even to itself.
  return S ? *S : TSweep{std::numeric_limits<double>::quiet_NaN(), 0, 0, false};
}
}  // namespace

// The switch names each event and has no default, so a compiler that warns about unhandled
// enumerators points here when a new event is added.
void TScope::NotePanelEvent(TIndicator& Panel, TPanelEvent Event) {
  switch (Event) {
    case peFollowChanged: emit followChanged(Panel.FollowsLiveEdge()); break;
    case peTriggered: {
      // A copy, not a reference into the panel: a directly connected receiver may arm the trigger
      // again while the signal is being delivered.
      const TSweep S = BegunSweep(Panel);
      emit triggered(S.Trigger, S.Forced);
      break;
    }
    case peArmed: emit armed(); break;
    case peCursorsMoved: emit cursorsMoved(); break;
    case peSweepShown: emit sweepShown(); break;
    // Left to NoteScopeEvent, which emits afterPan and afterScale; emitting them here as well
    // could deliver them twice.
    case peAfterPan:
    case peAfterScale: break;
  }
}

void TScope::armTrigger() {
  // Run inside the exception boundary, because a slot may be called from Qt's event loop, through
  // which exceptions must not pass.
  Guarded("armTrigger", [this] { FIndicator->ArmTrigger(); });
}

// The answer selects the path in three places: paintEvent composes a copy, ShowChanged updates the
// whole control instead of the changed area, and saveToPNG saves the composed picture.
bool TScope::HasOverlays() const { return FIndicator->HasOverlay(); }

// Canvas belongs to a copy of the picture, not to FBitmap, so nothing drawn here has to be erased
// later.
void TScope::DrawOverlays(TCanvas& Canvas) { FIndicator->DrawOverlay(Canvas); }

void TScope::NoteScopeEvent(TIndicator& /*Panel*/, TPanelEvent Event) {
  if (Event == peAfterPan) emit afterPan();
  if (Event == peAfterScale) emit afterScale();
}

void TScope::NoteChannelToggled(TIndicator& /*Panel*/, std::int32_t Channel) { emit channelToggled(Channel); }

// HandlerFailed relies on this to end a drag whose handler threw.
void TScope::CancelGestures() { FIndicator->CancelGesture(); }

QSize TScopeList::sizeHint() const {
  if (FIndicators == nullptr || FIndicators->Count() == 0) return TBufferedControl::sizeHint();
  // Starting at the smallest side keeps the hint valid even if all panels lie within the first 50
  // pixels.
  int Right = MinSide;
  int Bottom = MinSide;
  for (std::int32_t I = 0; I < FIndicators->Count(); ++I) {
    // Panels are placed in bitmap pixels; hints are logical.
    const TRect R = LogicalRect(FIndicators->Items(I)->BoundsRect());
    // The hint reaches from the control's origin to the farthest edges, gaps included: logical
    // right edges of 300 and 640 give a width of 640. Both edges of a side are compared, so a
    // rectangle with left and right exchanged still counts in full.
    Right = std::max({Right, R.Left, R.Right});
    Bottom = std::max({Bottom, R.Top, R.Bottom});
  }
  return QSize(Right, Bottom);
}

// Unlike TScope, the list emits afterPan and afterScale here too. Each signal carries the panel's
// address, which a receiver may keep only as long as that panel exists.
void TScopeList::NotePanelEvent(TIndicator& Panel, TPanelEvent Event) {
  switch (Event) {
    case peAfterPan: emit afterPan(&Panel); break;
    case peAfterScale: emit afterScale(&Panel); break;
    case peFollowChanged: emit followChanged(&Panel, Panel.FollowsLiveEdge()); break;
    case peTriggered: {
      const TSweep S = BegunSweep(Panel);
      emit triggered(&Panel, S.Trigger, S.Forced);
      break;
    }
    case peArmed: emit armed(&Panel); break;
    case peCursorsMoved: emit cursorsMoved(&Panel); break;
    case peSweepShown: emit sweepShown(&Panel); break;
  }
}

bool TScopeList::HasOverlays() const {
  if (FIndicators == nullptr) return false;
  for (std::int32_t I = 0; I < FIndicators->Count(); ++I) {
    // One panel with an overlay is enough: the control is then composed and repainted as a whole.
    if (FIndicators->Items(I)->HasOverlay()) return true;
  }
  return false;
}

void TScopeList::DrawOverlays(TCanvas& Canvas) {
  if (FIndicators == nullptr) return;
  // Drawn in list order, so where panels overlap, the overlay of the later one ends up on top.
  for (std::int32_t I = 0; I < FIndicators->Count(); ++I) FIndicators->Items(I)->DrawOverlay(Canvas);
}

void TScopeList::NoteChannelToggled(TIndicator& Panel, std::int32_t Channel) { emit channelToggled(&Panel, Channel); }

void TScopeList::addSample(TIndicator* Panel, double X, const QList<double>& Values) {
  // The panel is checked before the sample is passed on; a pointer to a panel that has left the
  // list is refused with an exception.
  AddSample(ListedPanel(*FIndicators, Panel, "addSample"), X, Values);
}
void TScopeList::setChannelName(TIndicator* Panel, int Channel, const QString& Value) {
  SetChannelName(ListedPanel(*FIndicators, Panel, "setChannelName"), Channel, Value);
}
void TScopeList::setChannelColor(TIndicator* Panel, int Channel, const QColor& Value) {
  SetChannelColor(ListedPanel(*FIndicators, Panel, "setChannelColor"), Channel, Value);
}

void TScopeList::CancelGestures() {
  // No panel need be current when HandlerFailed calls this, for instance after a failed resize;
  // there is then nothing to cancel.
  if (FCurrentIndicator != nullptr) FCurrentIndicator->CancelGesture();
}

}  // namespace quorvadel
