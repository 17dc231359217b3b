/// \file
/// The published properties of TIndicator as a table, in declaration order,
/// so that a form loader can apply stored entries (`Indicator.Caption`, ...) by
/// name, in order, through the setters. No toolkit header here.
///
/// Values. A property value is an integer, a double, a bool or a text:
/// - integer: an integer in the 32-bit range, or its text ("12", "$1F");
/// - double: a double, an integer, or its text ("-0.5");
/// - bool: a bool, 0 or 1, or "True"/"False" (any case);
/// - colour: an integer (0x00BBGGRR; system colours may come as their
///   unsigned 32-bit pattern), a name ("clRed", "clBtnFace") or a number text;
/// - string: a text;
/// - enumeration: a value name ("mmPan", any case) or its ordinal.
/// Getters give integers for integer and colour kinds, names for enumerations.
///
/// Fonts. "Font" and "GridFont" are objects; their attributes are set one by
/// one as "Font.Name", "Font.Size", "Font.Height", "Font.Style" ("[fsBold,
/// fsItalic]", or the bit set as an integer), "Font.Color", "Font.Charset"
/// (a number or DEFAULT_CHARSET, ANSI_CHARSET, SYMBOL_CHARSET, OEM_CHARSET),
/// and the same under "GridFont.". Each change reaches the owned font, whose
/// change handler redraws.
///
/// Plines is a collection: it is listed, but has no scalar value.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "chart/Scope.hpp"

namespace quorvadel {

using TPropValue = std::variant<std::int64_t, double, bool, std::string>;

enum class TPropKind : std::uint8_t {
  pkInteger,
  pkDouble,
  pkBool,
  pkColor,
  pkString,
  pkEnumeration,
  pkFont,
  pkCollection
};

struct TIndicatorProperty {
  std::string_view Name;
  TPropKind Kind;
  bool ReadOnly;
  /// Value names by ordinal, for enumerations; empty otherwise.
  std::span<const std::string_view> ValueNames;
  /// Empty for fonts and collections.
  std::function<std::optional<TPropValue>(const TIndicator&)> Get;
  /// Empty for read-only properties, fonts and collections; false when the
  /// value cannot be converted (nothing is changed then).
  std::function<bool(TIndicator&, const TPropValue&)> Set;
};

/// Every published property of TIndicator, in declaration order (events
/// excluded).
const std::vector<TIndicatorProperty>& IndicatorProperties();

/// The entry of that name, or null. Names are matched exactly.
const TIndicatorProperty* FindIndicatorProperty(std::string_view Name);

/// Applies one stored entry: a property of the table or a font attribute
/// ("Font.Size"). False for unknown or read-only names and for values that do
/// not convert; the indicator is then left unchanged.
bool SetIndicatorProperty(TIndicator& Indicator, std::string_view Name, const TPropValue& Value);

/// The value of a property or font attribute; nothing for unknown names,
/// fonts and collections.
std::optional<TPropValue> GetIndicatorProperty(const TIndicator& Indicator, std::string_view Name);

/// A colour by name ("clRed", "clBtnFace"); nothing for unknown names.
std::optional<TColor> ColorByName(std::string_view Name);

}  // namespace quorvadel
