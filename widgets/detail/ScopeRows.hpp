// The rows of widgets/ScopeProperties.hpp as data: the panel's entry each Qt
// property of TScope shows, and whether Designer edits it. TScope.cpp finds
// the entries edited through a designable property here; the build's
// property check (detail/PropertyCheck.hpp) pairs the Qt properties with the
// panel's property table here.
#pragma once

#include <string_view>

#include "widgets/ScopeProperties.hpp"

namespace quorvadel {

struct TScopeRow {
  const char* Property;
  // The entry of the panel's property table; empty for the panel's state
  // (the S rows), which has none.
  std::string_view Entry;
  bool Designable;
  // A QFont: Designer edits what a QFont holds of the entry's font.
  bool Font;
};

#define QUORVADEL_SCOPE_ROW(Type, Name, Setter, Panel, PanelSetter, Designable, ...) \
  TScopeRow{#Name, #Panel, Designable, std::string_view(#Type) == "QFont"},
#define QUORVADEL_SCOPE_STATE_ROW(Type, Name, Panel, ...) TScopeRow{#Name, {}, false, false},
inline constexpr TScopeRow ScopeRows[] = {QUORVADEL_SCOPE_PROPERTIES(QUORVADEL_SCOPE_ROW, QUORVADEL_SCOPE_STATE_ROW)};
#undef QUORVADEL_SCOPE_ROW
#undef QUORVADEL_SCOPE_STATE_ROW

}  // namespace quorvadel
