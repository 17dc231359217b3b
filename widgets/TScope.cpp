// TScope: one panel over the whole control. Construction, the feed from
// other threads, the mouse going to the panel, the panel's properties in
// Qt's types, its events as signals, and stored forms: the control's
// "Indicator.<Name>" dynamic properties routed to the panel's published
// properties.
//
// Contents
//   1. Construction, feed, bounds, mouse
//   2. Properties (the rows of widgets/ScopeProperties.hpp)
//   3. Channels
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
#include <type_traits>
#include <vector>

#include "chart/Properties.hpp"
#include "widgets/detail/Controls.hpp"
#include "widgets/detail/ScopeRows.hpp"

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

// A panel's value in the Qt type of its property.
template <class TQt, class TPanel>
TQt QtValue(const TPanel& Value) {
  if constexpr (std::is_same_v<TQt, QString>) {
    return ToQString(Value);
  } else if constexpr (std::is_same_v<TQt, QColor>) {
    return ToQColor(Value);
  } else if constexpr (std::is_same_v<TQt, QFont>) {
    return ToQFont(Value);
  } else {
    // Numbers and switches as they are, the enumerations by ordinal.
    return static_cast<TQt>(Value);
  }
}

// Gives Value to the panel through Set in the panel's type (that of
// Current, the panel's value); false when it is refused (an enumerator
// outside the enumeration).
template <class TQt, class TCurrent, class TSet>
bool SetPanel(const TScope& Scope, const char* Property, [[maybe_unused]] const TCurrent& Current, TSet Set,
              const TQt& Value) {
  if constexpr (std::is_same_v<TQt, QString>) {
    Set(FromQString(Value));
  } else if constexpr (std::is_same_v<TQt, QColor>) {
    Set(FromQColor(Value));
  } else if constexpr (std::is_same_v<TQt, QFont>) {
    // As QWidget::setFont: the attributes Value leaves unset keep the
    // panel's, and so do the colour and character set, which a QFont lacks.
    TFont Next;
    Next.Assign(&Current);
    AssignQFont(Next, Value.resolve(ToQFont(Next)));
    Set(Next);
  } else if constexpr (std::is_enum_v<TQt>) {
    if (!InEnumeration(Scope, Property, Value)) return false;
    Set(static_cast<TCurrent>(Value));
  } else {
    Set(Value);
  }
  return true;
}

}  // namespace

// Each row's getter and setter. A designable setter tells a form designer,
// which shows the entries the setter may have moved besides (switching the
// cursors on spreads them).
#define QUORVADEL_SCOPE_DEFINE(Type, Name, Setter, Panel, PanelSetter, Designable, ...)       \
  auto TScope::Name() const -> Type { return QtValue<Type>(FIndicator->Panel()); }            \
  void TScope::Setter(TQtArgument<Type> Value) {                                              \
    const auto Set = [this](const auto& PanelValue) { FIndicator->PanelSetter(PanelValue); }; \
    if (!SetPanel(*this, #Name, FIndicator->Panel(), Set, Value)) return;                     \
    if constexpr (Designable) NoteQtPropertyChanged(#Name);                                   \
  }
#define QUORVADEL_SCOPE_DEFINE_STATE(Type, Name, Panel, ...) \
  auto TScope::Name() const -> Type { return FIndicator->Panel(); }
QUORVADEL_SCOPE_PROPERTIES(QUORVADEL_SCOPE_DEFINE, QUORVADEL_SCOPE_DEFINE_STATE)
#undef QUORVADEL_SCOPE_DEFINE
#undef QUORVADEL_SCOPE_DEFINE_STATE

// ============================================================== channels

int TScope::addChannel(const QString& Name, const QColor& Color) { return AddChannel(*FIndicator, Name, Color); }
QString TScope::channelName(int Channel) const { return ToQString(FIndicator->ChannelName(Channel)); }
void TScope::setChannelName(int Channel, const QString& Value) { SetChannelName(*FIndicator, Channel, Value); }
QColor TScope::channelColor(int Channel) const { return ToQColor(FIndicator->ChannelColor(Channel)); }
void TScope::setChannelColor(int Channel, const QColor& Value) { SetChannelColor(*FIndicator, Channel, Value); }
bool TScope::channelVisible(int Channel) const { return FIndicator->ChannelVisible(Channel); }
void TScope::setChannelVisible(int Channel, bool Value) { FIndicator->SetChannelVisible(Channel, Value); }
void TScope::addSample(double X, const QList<double>& Values) { AddSample(*FIndicator, X, Values); }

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

// The entries edited through a designable Qt property instead (the
// enumerations, the fonts, the trigger and cursor settings) are those of the
// designable rows; of a font, what a QFont holds.
constexpr std::string_view QFontAttributes[] = {"Name", "Size", "Height", "Style"};

const char* QtPropertyOfEntry(std::string_view Name) {
  for (const TScopeRow& Row : ScopeRows) {
    if (!Row.Designable) continue;
    if (!Row.Font && Name == Row.Entry) return Row.Property;
    const bool OfFont = Row.Font && Name.size() > Row.Entry.size() && Name.starts_with(Row.Entry) &&
                        Name[Row.Entry.size()] == '.';
    if (OfFont && std::ranges::find(QFontAttributes, Name.substr(Row.Entry.size() + 1)) != std::end(QFontAttributes)) {
      return Row.Property;
    }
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
