// The text of one axis label, kept apart from the drawing so that it can be
// checked without a bitmap.
#pragma once

#include <string>

namespace quorvadel {

// Value in the general format with 9 significant digits (the current
// DecimalSeparator), followed by Units with no separator: "0.3ms", "1.5E9".
std::string GridLabelText(double Value, const std::string& Units);

}  // namespace quorvadel
