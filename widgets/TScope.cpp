// TScope: one panel over the whole control. Construction, the feed from
// other threads, the mouse going to the panel, the panel's properties in
// Qt's types, its events as signals, and stored forms: the control's
// "Indicator.<Name>" dynamic properties routed to the panel's published
// properties.
//
// Contents
//   1. Construction, feed, bounds, mouse
//   2. Properties
//   3. Trigger and cursors
//   4. Hints, signals, cancelling gestures, the pixel ratio
//   5. Stored forms: Qt values to property values and back
//   6. Stored forms: routing and publishing
#include "widgets/TScope.hpp"

#include <QByteArray>
#include <QDynamicPropertyChangeEvent>
#include <QMetaEnum>
#include <QVariant>
#include <QtGlobal>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chart/Properties.hpp"
#include "widgets/detail/Controls.hpp"

namespace quorvadel {

// ================================== construction, feed, bounds, mouse

TScope::TScope(QWidget* Parent) : TBufferedControl(Parent) {
  FIndicator = std::make_unique<TIndicator>(Rect(0, 0, Bitmap().Width(), Bitmap().Height()), clBlue, clBlack, clRed);
  FIndicator->SetPixelRatio(PixelRatio());
  FIndicator->SetOwner(this, &BitmapCanvas(), &ScreenCanvas());
  FIndicator->SetWorldWidth(DPoint(-10, 10));
  FIndicator->SetWorldHeight(DPoint(-1, 1));
  FDrainTimer = new QTimer(this);
  FDrainTimer->setInterval(FrameMilliseconds);
  // A coarse timer may run 5% slow: a frame in twenty would go without a drain.
  FDrainTimer->setTimerType(Qt::PreciseTimer);
  connect(FDrainTimer, &QTimer::timeout, this, [this] {
    Guarded("feed", [this] { FFeedQueues.DrainInto(*FIndicator, DrainBudget); });
    ShowFeedStep();
    if (FFeedQueues.Count() == 0) FDrainTimer->stop();
  });
}

void TScope::AddFeedQueue(TFeedQueue& Queue, std::int32_t Channel) {
  FFeedQueues.Add(Queue, Channel);
  if (!FDrainTimer->isActive()) FDrainTimer->start();
}

void TScope::RemoveFeedQueue(TFeedQueue& Queue) {
  if (FFeedQueues.Remove(Queue)) FDroppedGone += Queue.Dropped();
}

// The panel goes before the bitmap its canvases draw on.
TScope::~TScope() { FIndicator.reset(); }

void TScope::SetBounds(int Left, int Top, int Width, int Height) {
  TBufferedControl::SetBounds(Left, Top, Width, Height);
  if (FIndicator) FIndicator->SetBounds(Rect(0, 0, Bitmap().Width(), Bitmap().Height()));
  if (Ready() && !FUpdating) Draw();
}

void TScope::Draw() {
  TBufferedControl::Draw();
  Render([this] { FIndicator->Draw(); });
  // A caption or margin change comes with a redraw.
  NoteSizeHint();
}

// Presses on the margins, caption and labels stay with the host. The host
// sees logical positions, the panel bitmap pixels.
void TScope::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TBufferedControl::MouseDown(Button, Shift, X, Y);
  const TPoint P = BitmapPoint(X, Y);
  if (!FIndicator->PtInGraphicRect(P)) return;
  PrepareScreen();
  FIndicator->MouseDown(Button, Shift, P.X, P.Y);
}

void TScope::MouseMove(TShiftState Shift, int X, int Y) {
  TBufferedControl::MouseMove(Shift, X, Y);
  if (FIndicator->PressedInside()) PrepareScreen();
  const TPoint P = BitmapPoint(X, Y);
  FIndicator->MouseMove(Shift, P.X, P.Y);
}

void TScope::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TBufferedControl::MouseUp(Button, Shift, X, Y);
  if (FIndicator->PressedInside()) PrepareScreen();
  const TPoint P = BitmapPoint(X, Y);
  FIndicator->MouseUp(Button, Shift, P.X, P.Y);
}

void TScope::Click() {
  TBufferedControl::Click();
  FIndicator->Click();
}

// ============================================================ properties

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
  SetFont(*FIndicator, Value.resolve(panelFont()));
  NoteQtPropertyChanged("panelFont");
}
QFont TScope::gridFont() const { return ToQFont(FIndicator->GridFont()); }
void TScope::setGridFont(const QFont& Value) {
  SetGridFont(*FIndicator, Value.resolve(gridFont()));
  NoteQtPropertyChanged("gridFont");
}

namespace {

// The engine's enumerations and TScope's mirror of them must not drift.
static_assert(TScope::mmScaleY == static_cast<int>(quorvadel::mmScaleY));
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
  if (QMetaEnum::fromType<TEnum>().valueToKey(static_cast<int>(Value)) != nullptr) return true;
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

// =================================================== trigger and cursors

// Each designable setter tells a form designer, which shows the entries the
// setter may have moved besides (switching the cursors on spreads them).
bool TScope::triggerOn() const { return FIndicator->TriggerOn(); }
void TScope::setTriggerOn(bool Value) {
  FIndicator->FSetTriggerOn(Value);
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
QColor TScope::triggerColor() const { return ToQColor(FIndicator->TriggerColor()); }
void TScope::setTriggerColor(const QColor& Value) {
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

// ======================= hints, signals, gestures, the pixel ratio

namespace {

// The graphic area a chart asks for at least, and by preference.
constexpr int MinGraphicSide = 16;
constexpr int PreferredGraphicWidth = 320;
constexpr int PreferredGraphicHeight = 200;

// The control's size for a graphic area of Width x Height inside the
// panel's margins and its one-pixel frame.
QSize AroundGraphic(const TIndicator& Panel, int Width, int Height) {
  const int W = Panel.MARGIN_LEFT() + Panel.MARGIN_RIGHT() + 2 + Width;
  const int H = Panel.MARGIN_TOP() + Panel.MARGIN_BOTTOM() + 2 + Height;
  return QSize(std::max(W, MinSide), std::max(H, MinSide));
}

}  // namespace

QSize TScope::minimumSizeHint() const { return AroundGraphic(*FIndicator, MinGraphicSide, MinGraphicSide); }

QSize TScope::sizeHint() const {
  return AroundGraphic(*FIndicator, PreferredGraphicWidth, PreferredGraphicHeight);
}

void TScope::NotePanelEvent(TIndicator& Panel, TPanelEvent Event) {
  switch (Event) {
    case peFollowChanged: emit followChanged(Panel.FollowsLiveEdge()); break;
    case peTriggered: {
      const TSweep S = BegunSweep(Panel);
      emit triggered(S.Trigger, S.Forced);
      break;
    }
    case peArmed: emit armed(); break;
    case peCursorsMoved: emit cursorsMoved(); break;
    case peSweepShown: emit sweepShown(); break;
    case peAfterPan:
    case peAfterScale: break;
  }
}

void TScope::armTrigger() {
  Guarded("armTrigger", [this] { FIndicator->ArmTrigger(); });
}

bool TScope::HasOverlays() const { return FIndicator->HasOverlay(); }

void TScope::DrawOverlays(TCanvas& Canvas) { FIndicator->DrawOverlay(Canvas); }

void TScope::NoteScopeEvent(TIndicator& /*Panel*/, TPanelEvent Event) {
  if (Event == peAfterPan) emit afterPan();
  if (Event == peAfterScale) emit afterScale();
}

void TScope::NoteChannelToggled(TIndicator& /*Panel*/, std::int32_t Channel) { emit channelToggled(Channel); }

void TScope::CancelGestures() { FIndicator->CancelGesture(); }

// TScope::SetBounds gives the panel its new bounds and redraws.
void TScope::PixelRatioChanged(double /*Old*/) {
  if (FIndicator) FIndicator->SetPixelRatio(PixelRatio());
}

// ========================== stored forms: Qt values to property values

namespace {

constexpr std::string_view Prefix = "Indicator.";

// The attributes a designer shows for each font, in the order they are
// applied. Size is left out: it is another view of Height.
constexpr std::string_view FontAttributes[] = {"Name", "Height", "Color", "Style", "Charset"};

std::optional<TPropValue> FromVariant(const QVariant& Value) {
  switch (Value.typeId()) {
    case QMetaType::Bool: return Value.toBool();
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong: return std::int64_t{Value.toLongLong()};
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
      const qulonglong N = Value.toULongLong();
      if (N > static_cast<qulonglong>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
      return static_cast<std::int64_t>(N);
    }
    case QMetaType::Float:
    case QMetaType::Double: return Value.toDouble();
    case QMetaType::QString: return Value.toString().toStdString();
    case QMetaType::QByteArray: return Value.toByteArray().toStdString();
    case QMetaType::QColor: {
      const auto Color = Value.value<QColor>();
      if (!Color.isValid()) return std::nullopt;
      return std::int64_t{FromQColor(Color)};
    }
    default: return std::nullopt;
  }
}

// The designer's type for each value: colours as QColor, so its colour
// editor opens on them.
QVariant ToVariant(const TPropValue& Value, bool IsColor) {
  if (const auto* I = std::get_if<std::int64_t>(&Value)) {
    if (IsColor) return ToQColor(static_cast<TColor>(*I));
    return QVariant(static_cast<int>(*I));
  }
  if (const auto* D = std::get_if<double>(&Value)) return QVariant(*D);
  if (const auto* B = std::get_if<bool>(&Value)) return QVariant(*B);
  return QVariant(QString::fromStdString(std::get<std::string>(Value)));
}

// Entries edited through a designable Qt property of TScope instead: the
// enumerations, of the fonts what a QFont holds, and the trigger and cursor
// settings.
struct TQtEdited {
  std::string_view Entry;
  const char* Property;
};
constexpr TQtEdited QtEdited[] = {
    {"MouseMode", "mouseMode"},       {"Font.Name", "panelFont"},         {"Font.Size", "panelFont"},
    {"Font.Height", "panelFont"},     {"Font.Style", "panelFont"},        {"GridFont.Name", "gridFont"},
    {"GridFont.Size", "gridFont"},    {"GridFont.Height", "gridFont"},    {"GridFont.Style", "gridFont"},
    {"GridLineStyle", "gridLineStyle"}, {"DrawType", "drawType"},         {"Orientation", "orientation"},
    {"TimeAxis", "timeAxis"},
    {"TriggerOn", "triggerOn"},       {"TriggerSource", "triggerSource"}, {"TriggerSlope", "triggerSlope"},
    {"TriggerLevel", "triggerLevel"}, {"TriggerHysteresis", "triggerHysteresis"},
    {"TriggerMode", "triggerMode"},   {"PreTrigger", "preTrigger"},       {"TriggerHoldoff", "triggerHoldoff"},
    {"TriggerAutoTimeout", "triggerAutoTimeout"}, {"SweepWidth", "sweepWidth"},
    {"TriggerColor", "triggerColor"}, {"MeasureCursors", "measureCursors"}, {"MeasureBox", "measureBox"},
    {"MeasureColor", "measureColor"}, {"MeasureX1", "measureX1"},         {"MeasureX2", "measureX2"},
    {"MeasureY1", "measureY1"},       {"MeasureY2", "measureY2"},
};

const char* QtPropertyOfEntry(std::string_view Name) {
  for (const TQtEdited& E : QtEdited) {
    if (E.Entry == Name) return E.Property;
  }
  return nullptr;
}

struct TPublished {
  std::string Name;  // without the prefix
  bool IsColor;
};

// Every editable published property in declaration order, fonts as their
// attributes.
const std::vector<TPublished>& PublishedProperties() {
  static const std::vector<TPublished> List = [] {
    std::vector<TPublished> Result;
    for (const TIndicatorProperty& P : IndicatorProperties()) {
      if (P.Kind == TPropKind::pkFont) {
        for (std::string_view A : FontAttributes) {
          std::string Name = std::string(P.Name) + "." + std::string(A);
          if (QtPropertyOfEntry(Name) == nullptr) Result.push_back({std::move(Name), A == "Color"});
        }
      } else if (P.Set && QtPropertyOfEntry(P.Name) == nullptr) {
        Result.push_back({std::string(P.Name), P.Kind == TPropKind::pkColor});
      }
    }
    return Result;
  }();
  return List;
}

bool IsPublished(std::string_view Name) {
  const auto& List = PublishedProperties();
  return std::any_of(List.begin(), List.end(), [Name](const TPublished& P) { return P.Name == Name; });
}

}  // namespace

// ============================================ stored forms: routing

bool TScope::event(QEvent* Event) {
  if (Event->type() == QEvent::DynamicPropertyChange && !FMirroring) {
    const QByteArray Name = static_cast<QDynamicPropertyChangeEvent*>(Event)->propertyName();
    Guarded("setProperty", [&] { RouteIndicatorProperty(Name); });
  }
  return TBufferedControl::event(Event);
}

void TScope::RouteIndicatorProperty(const QByteArray& Name) {
  const std::string_view Full(Name.constData(), static_cast<std::size_t>(Name.size()));
  if (!Full.starts_with(Prefix)) return;
  const auto Value = FromVariant(property(Name.constData()));
  const bool Taken = Value && SetIndicatorProperty(*FIndicator, Full.substr(Prefix.size()), *Value);
  // A removed entry (an invalid value) is no mistake of the form.
  if (!Taken && property(Name.constData()).isValid()) WarnNotTaken(Name);
  const std::string_view Entry = Full.substr(Prefix.size());
  if (!FPublished || (!Taken && !IsPublished(Entry) && QtPropertyOfEntry(Entry) == nullptr)) return;
  // A setter may change others (a caption moves the top margin; "Font.Size"
  // moves the height); a refused value must not stay on show as if the panel
  // held it.
  MirrorIndicatorProperties();
  if (OnIndicatorRouted) OnIndicatorRouted(Name, Taken);
}

// A misspelt entry in a form would otherwise change nothing in silence.
void TScope::WarnNotTaken(const QByteArray& Name) const {
  const std::string_view Entry(Name.constData() + Prefix.size(), static_cast<std::size_t>(Name.size()) - Prefix.size());
  const bool Known = FindIndicatorProperty(Entry) != nullptr || GetIndicatorProperty(*FIndicator, Entry).has_value();
  if (!Known) {
    qWarning("TScope \"%s\": unknown entry %s; it changes nothing", qUtf8Printable(objectName()), Name.constData());
  } else {
    qWarning("TScope \"%s\": %s refused the value \"%s\"; it changes nothing", qUtf8Printable(objectName()),
             Name.constData(), qUtf8Printable(property(Name.constData()).toString()));
  }
}

void TScope::PublishIndicatorProperties() {
  FPublished = true;
  MirrorIndicatorProperties();
}

const char* TScope::QtPropertyOf(const QByteArray& Entry) {
  const std::string_view Full(Entry.constData(), static_cast<std::size_t>(Entry.size()));
  if (!Full.starts_with(Prefix)) return nullptr;
  return QtPropertyOfEntry(Full.substr(Prefix.size()));
}

void TScope::NoteQtPropertyChanged(const char* Property) {
  if (!FPublished) return;
  MirrorIndicatorProperties();
  if (OnIndicatorRouted) OnIndicatorRouted(QByteArray(Property), true);
}

void TScope::MirrorIndicatorProperties() {
  FMirroring = true;
  for (const TPublished& P : PublishedProperties()) {
    if (const auto Value = GetIndicatorProperty(*FIndicator, P.Name)) {
      const QByteArray Name = QByteArray(Prefix.data(), static_cast<qsizetype>(Prefix.size())) +
                              QByteArray::fromStdString(P.Name);
      setProperty(Name.constData(), ToVariant(*Value, P.IsColor));
    }
  }
  FMirroring = false;
}

}  // namespace quorvadel
