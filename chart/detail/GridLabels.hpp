// The text of one axis label and where a centred one goes, kept apart from
// the drawing so that they can be checked without a bitmap.
#pragma once

#include <cstdint>
#include <string>

namespace quorvadel {

// Value in the general format with 9 significant digits (the current
// DecimalSeparator), followed by Units with no separator: "0.3ms", "1.5E9".
std::string GridLabelText(double Value, const std::string& Units);

// Where a label Size pixels long along its axis starts when centred on
// pixel At, with [Low, High) the room its clip leaves along that axis:
// centred, but moved inward by as much as it would cross either end, so
// that an edge never cuts it (number and time labels alike). One longer
// than the room starts at Low.
std::int64_t CentredLabelStart(std::int64_t At, std::int64_t Size, std::int64_t Low, std::int64_t High);

}  // namespace quorvadel
