// Number formatting and parsing of the class library stand-in: the general
// float format of the chart's labels and the demo's mark texts,
// the demo's Format calls ("%d", "%9.2f"), and integer parsing
// with the platform's conversion error.
//
// Decimal digits. A double is first written with 18 significant digits
// (correctly rounded, as the platform's 18-digit decimal conversion gives
// them), then rounded to the asked number of digits with halves away from
// zero on those decimal digits: 0.125 to two digits is 0.13, 2.5 to one
// digit is 3, and 0.30000000000000004 to nine digits is 0.3.
//
// Zero. Zero, negative zero and negative values that round to zero are
// written without a minus sign ("0", "0.00").
//
// Not a number and infinities print as "NAN", "INF" and "-INF" in every
// format.
//
// The decimal separator is the global DecimalSeparator ('.' by default).
// The platform took it from the user's locale; here the host sets it, for
// example by calling GetFormatSettings() once after the locale is set up
// (a Qt application has done setlocale(LC_ALL, "") by then).
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/Exceptions.hpp"

namespace quorvadel {

// ----------------------------------------------------------------- settings

// The character between the integer and fractional digits, in every float
// formatted or parsed here.
extern char DecimalSeparator;

// Sets DecimalSeparator from the C library's current numeric locale
// (localeconv); a separator that is not one byte leaves '.'.
void GetFormatSettings();

// ------------------------------------------------------------------ floats

enum class TFloatFormat : std::uint8_t { ffGeneral, ffExponent, ffFixed };
using enum TFloatFormat;

// The largest number of significant digits (the platform's extended precision).
inline constexpr int MaxFloatPrecision = 18;

// Value as text (Precision is clamped to 1 ... 18):
// - ffGeneral: the value rounded to Precision significant digits, trailing
//   zeros and an unneeded separator dropped. With E the decimal exponent of
//   0.d1d2... x 10^E after rounding: plain notation when -3 <= E <= Precision
//   ("0.0001", "123456789" for Precision 9), else scientific: first digit,
//   separator and the other digits if any, "E", "-" for a negative exponent
//   (never "+"), the exponent E-1 with at least Digits digits (0 ... 4):
//   "1E-5", "1.5E9". Zero is "0".
// - ffExponent: "-d.ddd...E+dddd": exactly Precision digits, "E", always a
//   sign, at least Digits (0 ... 4) exponent digits: 1.5 with (4, 2) gives
//   "1.500E+00".
// - ffFixed: "-ddd.ddd" with exactly Digits (0 ... 18) decimals and no
//   separator when Digits is 0; when the value has more than Precision
//   digits before the separator, the ffGeneral text instead.
std::string FloatToStrF(double Value, TFloatFormat Format, int Precision, int Digits);

// FloatToStrF(Value, ffGeneral, 15, 0).
std::string FloatToStr(double Value);

// The decimal digits of Value, as the platform's FloatToDecimal gives them:
// Value = 0.Digits x 10^Exponent, Digits without trailing zeros, rounded to
// at most Precision significant digits and at most Decimals digits after
// the separator. Zero (also when rounded away) has empty Digits, Exponent 0
// and Negative false. NaN has Exponent NanExponent, infinities InfExponent.
struct TFloatRec {
  static constexpr int InfExponent = 0x7FFF;
  static constexpr int NanExponent = -0x8000;
  int Exponent = 0;
  bool Negative = false;
  std::string Digits;
};
TFloatRec FloatToDecimal(double Value, int Precision, int Decimals);

// Text to double: optional blanks, optional sign, digits with at most one
// DecimalSeparator (at least one digit), optional exponent ("E" or "e",
// optional sign, digits), optional blanks. Anything else, or a value out of
// the double range, raises EConvertError "'<S>' is not a valid floating
// point value".
double StrToFloat(std::string_view S);
bool TryStrToFloat(std::string_view S, double& Value) noexcept;
double StrToFloatDef(std::string_view S, double Default) noexcept;

// ---------------------------------------------------------------- integers

// Signed decimal text ("-42").
std::string IntToStr(std::int64_t Value);
// Upper-case hexadecimal with at least Digits digits ("00FF"); negative
// values as their 64-bit two's complement.
std::string IntToHex(std::int64_t Value, int Digits);

// Text to a 32-bit integer as the platform reads it: leading spaces, an
// optional "+" or "-", then decimal digits, or hexadecimal digits after "$",
// "0x" or "0X" ("$1F" is 31; hex text up to FFFFFFFF is taken as the 32-bit
// pattern, so "$FFFFFFFF" is -1). Nothing may follow the digits (not even a
// blank). Empty text, a stray character or a value outside the 32-bit range
// raises EConvertError "'<S>' is not a valid integer value".
std::int32_t StrToInt(std::string_view S);
bool TryStrToInt(std::string_view S, std::int32_t& Value) noexcept;
std::int32_t StrToIntDef(std::string_view S, std::int32_t Default) noexcept;

// ------------------------------------------------------------------ Format

// One argument of Format: an integer, a floating-point number or a string.
// The text of a string argument is referred to, not copied: the argument
// must outlive the Format call (a temporary in the call is fine).
class TFormatArg {
public:
  enum class TKind : std::uint8_t { Int, UInt, Float, String };

  // Integers (also int8_t and uint8_t); a plain char is a one-character string.
  template <std::signed_integral T>
    requires(!std::same_as<T, char> && !std::same_as<T, wchar_t>)
  TFormatArg(T V) noexcept : FKind(TKind::Int), FInt(V), FWide(sizeof(T) > 4) {}
  template <std::unsigned_integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, char8_t> &&
             !std::same_as<T, char16_t> && !std::same_as<T, char32_t> && !std::same_as<T, wchar_t>)
  TFormatArg(T V) noexcept : FKind(TKind::UInt), FUInt(V), FWide(sizeof(T) > 4) {}
  template <std::floating_point T>
  TFormatArg(T V) noexcept : FKind(TKind::Float), FFloat(static_cast<double>(V)) {}
  TFormatArg(const char* S) noexcept : FKind(TKind::String), FString(S != nullptr ? S : "") {}
  TFormatArg(const std::string& S) noexcept : FKind(TKind::String), FString(S) {}
  TFormatArg(std::string_view S) noexcept : FKind(TKind::String), FString(S) {}
  TFormatArg(const char& C) noexcept : FKind(TKind::String), FString(&C, 1) {}
  TFormatArg(bool) = delete;
  TFormatArg(std::nullptr_t) = delete;

  TKind Kind() const noexcept { return FKind; }
  std::int64_t AsInt() const noexcept { return FInt; }
  std::uint64_t AsUInt() const noexcept { return FUInt; }
  double AsFloat() const noexcept { return FFloat; }
  std::string_view AsString() const noexcept { return FString; }
  // Whether an integer came from a 64-bit type (for %x of negative values).
  bool Wide() const noexcept { return FWide; }

private:
  TKind FKind;
  std::int64_t FInt = 0;
  std::uint64_t FUInt = 0;
  double FFloat = 0.0;
  std::string_view FString;
  bool FWide = false;
};

// The platform's Format over a list of arguments. Format specifiers:
//   "%" ["-"] [width] ["." precision] type
// with type
//   d  integer, signed decimal; precision = minimum digits (zero-padded)
//   x  integer, upper-case hexadecimal; precision as for d
//   s  string; precision = maximum characters taken
//   f  floating-point, fixed with precision decimals (default 2, at most 18),
//      DecimalSeparator, halves away from zero ("%9.2f")
//   %  a percent sign ("%%")
// Width right-aligns in at least that many characters ("-" left-aligns).
// An unknown type, an argument of the wrong kind, or a missing argument
// raises EConvertError "Format '<Fmt>' invalid or incompatible with
// argument" or "No argument for format '<Fmt>'". Arguments beyond the
// specifiers are ignored.
std::string FormatArgs(std::string_view Fmt, std::span<const TFormatArg> Args);

template <class... TArgs>
std::string Format(std::string_view Fmt, const TArgs&... Args) {
  const std::array<TFormatArg, sizeof...(TArgs)> List{TFormatArg(Args)...};
  return FormatArgs(Fmt, std::span<const TFormatArg>(List.data(), List.size()));
}

}  // namespace quorvadel
