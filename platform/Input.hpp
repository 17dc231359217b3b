/// \file
/// Mouse and keyboard state as the controls hand it to the chart engine.
#pragma once

#include <cstdint>

namespace quorvadel {

enum TShiftFlag : std::uint8_t { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
/// A set of TShiftFlag: bit (1 << flag).
using TShiftState = std::uint8_t;
constexpr TShiftState Shift(TShiftFlag F) { return static_cast<TShiftState>(1u << F); }
constexpr bool InShift(TShiftState S, TShiftFlag F) { return (S & Shift(F)) != 0; }

enum TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };

/// Cursor id in the application-wide cursor table; 0 is the default cursor.
using TCursor = std::int16_t;
constexpr TCursor crDefault = 0;

}  // namespace quorvadel
