/// \file
/// Number formatting and parsing of the class library stand-in: the general
/// float format of the chart's labels and the demo's mark texts, the fixed
/// format of the demo's status texts, and integer parsing with the
/// platform's conversion error.
///
/// Decimal digits. A double is first written with 18 significant digits
/// (correctly rounded, as the platform's 18-digit decimal conversion gives
/// them), then rounded to the asked number of digits with halves away from
/// zero on those decimal digits: 0.125 to two digits is 0.13, 2.5 to one
/// digit is 3, and 0.30000000000000004 to nine digits is 0.3.
///
/// Zero. Zero, negative zero and negative values that round to zero are
/// written without a minus sign ("0", "0.00").
///
/// Not a number and infinities print as "NAN", "INF" and "-INF" in every
/// format.
///
/// The decimal separator is the global DecimalSeparator ('.' by default).
/// The platform took it from the user's locale; here the host sets it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Exceptions.hpp"

namespace quorvadel {

// ----------------------------------------------------------------- settings

/// The character between the integer and fractional digits, in every float
/// formatted here.
extern char DecimalSeparator;

// ------------------------------------------------------------------ floats

enum class TFloatFormat : std::uint8_t { ffGeneral, ffFixed };
using enum TFloatFormat;

/// The largest number of significant digits (the platform's extended precision).
inline constexpr int MaxFloatPrecision = 18;

/// Value as text (Precision is clamped to 1 ... 18):
/// - ffGeneral: the value rounded to Precision significant digits, trailing
///   zeros and an unneeded separator dropped. With E the decimal exponent of
///   0.d1d2... x 10^E after rounding: plain notation when -3 <= E <= Precision
///   ("0.0001", "123456789" for Precision 9), else scientific: first digit,
///   separator and the other digits if any, "E", "-" for a negative exponent
///   (never "+"), the exponent E-1 with at least Digits digits (0 ... 4):
///   "1E-5", "1.5E9". Zero is "0".
/// - ffFixed: "-ddd.ddd" with exactly Digits (0 ... 18) decimals and no
///   separator when Digits is 0; when the value has more than Precision
///   digits before the separator, the ffGeneral text instead.
std::string FloatToStrF(double Value, TFloatFormat Format, int Precision, int Digits);

/// The decimal digits of Value, as the platform's FloatToDecimal gives them:
/// Value = 0.Digits x 10^Exponent, Digits without trailing zeros, rounded to
/// at most Precision significant digits and at most Decimals digits after
/// the separator. Zero (also when rounded away) has empty Digits, Exponent 0
/// and Negative false. NaN has Exponent NanExponent, infinities InfExponent.
struct TFloatRec {
  static constexpr int InfExponent = 0x7FFF;
  static constexpr int NanExponent = -0x8000;
  int Exponent = 0;
  bool Negative = false;
  std::string Digits;
};
TFloatRec FloatToDecimal(double Value, int Precision, int Decimals);

// ---------------------------------------------------------------- integers

/// Signed decimal text ("-42").
std::string IntToStr(std::int64_t Value);

/// Text to a 32-bit integer as the platform reads it: leading spaces, an
/// optional "+" or "-", then decimal digits, or hexadecimal digits after "$",
/// "0x" or "0X" ("$1F" is 31; hex text up to FFFFFFFF is taken as the 32-bit
/// pattern, so "$FFFFFFFF" is -1). Nothing may follow the digits (not even a
/// blank). Empty text, a stray character or a value outside the 32-bit range
/// raises EConvertError "'<S>' is not a valid integer value".
std::int32_t StrToInt(std::string_view S);
bool TryStrToInt(std::string_view S, std::int32_t& Value) noexcept;

}  // namespace quorvadel
