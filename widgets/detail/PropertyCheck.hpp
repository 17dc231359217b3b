// TScope's Qt properties against the panel's property table
// (chart/Properties.hpp), so that the two cannot drift apart: the build runs
// tools/check_scope_properties, which fails on any message of
// ScopePropertyDrift. Its own library (PropertyCheck.cpp), not the controls.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "chart/Properties.hpp"
#include "widgets/detail/ScopeRows.hpp"

class QMetaObject;

namespace quorvadel {

// A Qt property as the check sees it.
struct TQtPropertyInfo {
  std::string Name;
  // QMetaProperty::typeName: "QString", "int", "quorvadel::TScope::MouseMode".
  std::string Type;
  bool Writable;
  bool Designable;
  // An enumeration's keys in the order of their values; empty otherwise.
  std::vector<std::string> Keys;
};

// The Qt properties Meta declares itself, not those of its base classes.
std::vector<TQtPropertyInfo> OwnQtProperties(const QMetaObject& Meta);

// The entries of the panel's table that have no Qt property on purpose:
// stored forms and Designer keep them as "Indicator.<Name>" entries, or
// they are no entries to edit at all (the sizes, the polylines).
std::span<const std::string_view> EntriesWithoutQtProperty();

// What does not agree, one message each, naming the entry or property:
// every entry of Table is the entry of exactly one row, or one of Without;
// each of Without is in Table and the entry of no row; every row's entry is
// in Table, and its Qt property fits it (QString, QColor, QFont, int, double
// or bool by the entry's kind, an enumeration with the entry's value names,
// writable unless the entry is read-only); every Qt property is a row's and
// every row's property among Properties, as designable as the row says, and a row
// of the panel's state is read only. Empty when all agree.
std::vector<std::string> PropertyDrift(std::span<const TIndicatorProperty> Table,
                                       std::span<const TQtPropertyInfo> Properties, std::span<const TScopeRow> Rows,
                                       std::span<const std::string_view> Without);

// PropertyDrift of TScope: the panel's table, TScope's Qt properties, the
// rows of widgets/ScopeProperties.hpp and EntriesWithoutQtProperty.
std::vector<std::string> ScopePropertyDrift();

}  // namespace quorvadel
