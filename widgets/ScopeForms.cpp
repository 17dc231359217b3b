// Stored forms and the form designer: the controls' Background as a Qt
// colour, and TScope's "Indicator.<Name>" dynamic properties routed to the
// panel's published properties.
//
// Contents
//   1. Qt values to property values and back
//   2. Colours and Background
//   3. TScope: routing and publishing
#include <QByteArray>
#include <QDynamicPropertyChangeEvent>
#include <QVariant>
#include <QtGlobal>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chart/Properties.hpp"
#include "widgets/ScopeControls.hpp"

namespace quorvadel {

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

// ============================================================ Background

QColor TBufferedControl::background() const { return ToQColor(Background()); }

void TBufferedControl::setBackground(const QColor& Value) {
  if (Value.isValid()) FSetBackground(FromQColor(Value));
}

// ====================================================== TScope: routing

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
