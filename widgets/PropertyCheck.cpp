// TScope's Qt properties against the panel's property table
// (widgets/detail/PropertyCheck.hpp).
#include "widgets/detail/PropertyCheck.hpp"

#include <QMetaEnum>
#include <QMetaObject>
#include <QMetaProperty>

#include <algorithm>
#include <iterator>

#include "widgets/TScope.hpp"

namespace quorvadel {

namespace {

// Kept as "Indicator.<Name>" entries: the tag, the uniform scale, the cut
// of extra polylines, the margins, the history limit and the time origin.
// No entries to edit: the sizes, read only, and the polyline collection.
constexpr std::string_view KeptAsEntries[] = {
    "Tag",          "Uniform",   "OutPlineCut", "MARGIN_LEFT", "MARGIN_RIGHT", "MARGIN_TOP",  "MARGIN_BOTTOM",
    "HistoryLimit", "TimeStart", "Width",       "Height",      "WorldWidth",   "WorldHeight", "Plines",
};

std::string Quoted(std::string_view Name) { return "\"" + std::string(Name) + "\""; }
std::string QtProperty(std::string_view Name) { return "TScope's Qt property " + Quoted(Name); }
std::string PanelProperty(std::string_view Name) { return "the panel's property " + Quoted(Name); }

std::string Joined(std::span<const std::string> Names) {
  std::string Text;
  for (const std::string& N : Names) Text += (Text.empty() ? "" : ", ") + N;
  return Text;
}

// The Qt type an entry of that kind takes; empty for enumerations (their
// keys are compared instead) and collections (no Qt property fits).
std::string_view QtTypeOf(TPropKind Kind) {
  switch (Kind) {
    case TPropKind::pkInteger: return "int";
    case TPropKind::pkDouble: return "double";
    case TPropKind::pkBool: return "bool";
    case TPropKind::pkColor: return "QColor";
    case TPropKind::pkString: return "QString";
    case TPropKind::pkFont: return "QFont";
    case TPropKind::pkEnumeration:
    case TPropKind::pkCollection: break;
  }
  return {};
}

// Whether the Qt property P can show Entry; otherwise why not.
std::string Misfit(const TQtPropertyInfo& P, const TIndicatorProperty& Entry) {
  const std::string Which = QtProperty(P.Name) + " (the panel's " + Quoted(Entry.Name) + ")";
  if (Entry.Kind == TPropKind::pkCollection) return Which + ": a collection has no Qt property";
  if (Entry.Kind == TPropKind::pkEnumeration) {
    std::vector<std::string> Names(Entry.ValueNames.begin(), Entry.ValueNames.end());
    if (P.Keys != Names) {
      return Which + " has the keys [" + Joined(P.Keys) + "], the panel's values are [" + Joined(Names) + "]";
    }
  } else if (P.Type != QtTypeOf(Entry.Kind)) {
    return Which + " has the type " + P.Type + " where the panel's kind needs " + std::string(QtTypeOf(Entry.Kind));
  }
  // Fonts are set attribute by attribute, never read only.
  const bool Writable = Entry.Kind == TPropKind::pkFont || !Entry.ReadOnly;
  if (P.Writable != Writable) return Which + (P.Writable ? " is writable, the panel's is read only" : " is read only");
  return {};
}

}  // namespace

std::vector<TQtPropertyInfo> OwnQtProperties(const QMetaObject& Meta) {
  std::vector<TQtPropertyInfo> Result;
  for (int I = Meta.propertyOffset(); I < Meta.propertyCount(); ++I) {
    const QMetaProperty P = Meta.property(I);
    TQtPropertyInfo Info{P.name(), P.typeName(), P.isWritable(), P.isDesignable(), {}};
    if (P.isEnumType()) {
      const QMetaEnum E = P.enumerator();
      for (int K = 0; K < E.keyCount(); ++K) Info.Keys.emplace_back(E.key(K));
    }
    Result.push_back(std::move(Info));
  }
  return Result;
}

std::span<const std::string_view> EntriesWithoutQtProperty() { return KeptAsEntries; }

std::vector<std::string> PropertyDrift(std::span<const TIndicatorProperty> Table,
                                       std::span<const TQtPropertyInfo> Properties, std::span<const TScopeRow> Rows,
                                       std::span<const std::string_view> Without) {
  std::vector<std::string> Drift;
  const auto InWithout = [&](std::string_view Name) { return std::ranges::find(Without, Name) != Without.end(); };
  const auto EntryNamed = [&](std::string_view Name) {
    const auto It = std::ranges::find(Table, Name, &TIndicatorProperty::Name);
    return It == Table.end() ? nullptr : &*It;
  };
  const auto PropertyNamed = [&](std::string_view Name) {
    const auto It = std::ranges::find(Properties, Name, &TQtPropertyInfo::Name);
    return It == Properties.end() ? nullptr : &*It;
  };

  // The panel's side: every entry shown once, or kept as an entry only.
  for (const TIndicatorProperty& Entry : Table) {
    std::vector<std::string> Shown;
    for (const TScopeRow& Row : Rows) {
      if (Row.Entry == Entry.Name) Shown.emplace_back(Row.Property);
    }
    if (Shown.empty() && !InWithout(Entry.Name)) {
      Drift.push_back(PanelProperty(Entry.Name) +
                      " has no Qt property of TScope: add its row to widgets/ScopeProperties.hpp, or keep it as an "
                      "\"Indicator." + std::string(Entry.Name) + "\" entry only (widgets/PropertyCheck.cpp)");
    }
    if (!Shown.empty() && InWithout(Entry.Name)) {
      Drift.push_back(PanelProperty(Entry.Name) + " is kept as an entry only, but " + QtProperty(Shown.front()) +
                      " shows it");
    }
    if (Shown.size() > 1) {
      Drift.push_back(PanelProperty(Entry.Name) + " has more than one Qt property of TScope: " + Joined(Shown));
    }
  }
  for (std::string_view Name : Without) {
    if (EntryNamed(Name) == nullptr) {
      Drift.push_back(PanelProperty(Name) + ", kept as an entry only, is not in the panel's table");
    }
  }

  // The rows: each names an entry of the table (or is the panel's state)
  // and has its Qt property, which fits the entry.
  for (const TScopeRow& Row : Rows) {
    const TQtPropertyInfo* P = PropertyNamed(Row.Property);
    if (P == nullptr) {
      Drift.push_back("the row of " + Quoted(Row.Property) + " has no Qt property of TScope");
      continue;
    }
    if (P->Designable != Row.Designable) {
      Drift.push_back(QtProperty(Row.Property) + (P->Designable ? " is" : " is not") +
                      " designable, its row says otherwise");
    }
    if ((P->Type == "QFont") != Row.Font) {
      Drift.push_back(QtProperty(Row.Property) + " has the type " + P->Type + " where its row has " +
                      (Row.Font ? "a QFont" : "another"));
    }
    if (Row.Entry.empty()) {
      if (P->Writable) Drift.push_back(QtProperty(Row.Property) + " shows the panel's state, yet is writable");
      continue;
    }
    const TIndicatorProperty* Entry = EntryNamed(Row.Entry);
    if (Entry == nullptr) {
      Drift.push_back(QtProperty(Row.Property) + " shows " + PanelProperty(Row.Entry) +
                      ", which is not in the panel's table");
      continue;
    }
    if (std::string Why = Misfit(*P, *Entry); !Why.empty()) Drift.push_back(std::move(Why));
  }

  // The Qt side: no property but the rows'.
  for (const TQtPropertyInfo& P : Properties) {
    const bool Rowed = std::ranges::any_of(Rows, [&](const TScopeRow& Row) { return P.Name == Row.Property; });
    if (!Rowed) Drift.push_back(QtProperty(P.Name) + " is in no row of widgets/ScopeProperties.hpp");
  }
  return Drift;
}

std::vector<std::string> ScopePropertyDrift() {
  const std::vector<TQtPropertyInfo> Properties = OwnQtProperties(TScope::staticMetaObject);
  return PropertyDrift(IndicatorProperties(), Properties, ScopeRows, EntriesWithoutQtProperty());
}

}  // namespace quorvadel
