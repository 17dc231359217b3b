/*
 * Turns doubles into decimal text and text into 32-bit integers. A float goes through two stages:
 * FloatToDecimal reduces it to a sign, a digit string and an exponent, doing the rounding on
 * decimal characters, and GeneralText or FixedText then only lays those digits out. Special values
 * travel as reserved exponents, so the layout functions test for them before using the exponent as
 * a number. Integer parsing is separate and reports failure by its result, which StrToInt turns
 * into an exception.
 */
#include "platform/SysUtils.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace quorvadel {

char DecimalSeparator = '.';

namespace {

// ------------------------------------------------------------ decimal digits

int Clamp(int Value, int Low, int High) { return std::min(std::max(Value, Low), High); }

// Adds one unit in the last place of a string of decimal digits; returns
// false when the carry ran out of the front (all nines).
bool IncrementDigits(std::string& Digits) {
  // Works from the last digit and stops at the first that is not 9: 199 becomes 200, while 999
  // becomes 000 and returns false, leaving the caller to put the 1 in front.
  for (std::size_t I = Digits.size(); I-- > 0;) {
    if (Digits[I] != '9') {
      ++Digits[I];
      return true;
    }
    Digits[I] = '0';
  }
  return false;
}

// MinDigits pads with zeros on the left and never cuts: -5 with 2 gives E-05, 12 with 0 gives E12.
std::string ExponentText(int Exponent, int MinDigits) {
  std::string Result = "E";
  if (Exponent < 0) {
    Result += '-';
  }
  std::string Number = std::to_string(Exponent < 0 ? -Exponent : Exponent);
  if (static_cast<int>(Number.size()) < MinDigits) {
    Number.insert(0, static_cast<std::size_t>(MinDigits) - Number.size(), '0');
  }
  return Result + Number;
}

std::string SpecialText(const TFloatRec& Rec) {
  if (Rec.Exponent == TFloatRec::NanExponent) {
    return "NAN";
  }
  return Rec.Negative ? "-INF" : "INF";
}

bool IsSpecial(const TFloatRec& Rec) {
  return Rec.Exponent == TFloatRec::NanExponent || Rec.Exponent == TFloatRec::InfExponent;
}

std::string GeneralText(const TFloatRec& Rec, int Precision, int ExpDigits) {
  if (IsSpecial(Rec)) {
    return SpecialText(Rec);
  }
  if (Rec.Digits.empty()) {
    return "0";
  }
  const std::string& D = Rec.Digits;
  const int Len = static_cast<int>(D.size());
  const int E = Rec.Exponent;
  std::string Result = Rec.Negative ? "-" : "";
  // E belongs to 0.d1d2..., one more than the printed exponent: 0.00001 is 0.1 x 10^-4, so it has
  // E = -4 and prints as 1E-5.
  if (E > Precision || E < -3) {
    Result += D[0];
    if (Len > 1) {
      Result += DecimalSeparator;
      Result.append(D, 1);
    }
    return Result + ExponentText(E - 1, ExpDigits);
  }
  if (E <= 0) {
    Result += '0';
    Result += DecimalSeparator;
    Result.append(static_cast<std::size_t>(-E), '0');
    return Result + D;
  }
  if (Len <= E) {
    Result += D;
    Result.append(static_cast<std::size_t>(E - Len), '0');
    return Result;
  }
  Result.append(D, 0, static_cast<std::size_t>(E));
  Result += DecimalSeparator;
  Result.append(D, static_cast<std::size_t>(E));
  return Result;
}

std::string FixedText(const TFloatRec& Rec, int Decimals) {
  if (IsSpecial(Rec)) {
    return SpecialText(Rec);
  }
  const std::string& D = Rec.Digits;
  const int Len = static_cast<int>(D.size());
  const int E = D.empty() ? 0 : Rec.Exponent;
  // Positions outside the digits read as 0, which supplies both leading and trailing zeros: 0.05
  // with two decimals has D = 5 and E = -1, so positions -1 and 0 give 05.
  auto DigitAt = [&](int Pos) { return (Pos >= 0 && Pos < Len) ? D[static_cast<std::size_t>(Pos)] : '0'; };
  std::string Result = Rec.Negative ? "-" : "";
  if (E <= 0) {
    Result += '0';
  } else {
    for (int I = 0; I < E; ++I) {
      Result += DigitAt(I);
    }
  }
  if (Decimals > 0) {
    Result += DecimalSeparator;
    for (int I = 0; I < Decimals; ++I) {
      Result += DigitAt(E + I);
    }
  }
  return Result;
}

}  // namespace

// ------------------------------------------------------------------ floats

TFloatRec FloatToDecimal(double Value, int Precision, int Decimals) {
  TFloatRec Rec;
  if (std::isnan(Value)) {
    Rec.Exponent = TFloatRec::NanExponent;
    return Rec;
  }
  if (std::isinf(Value)) {
    Rec.Exponent = TFloatRec::InfExponent;
    Rec.Negative = Value < 0;
    return Rec;
  }
  if (Value == 0.0) {
    return Rec;
  }
  Precision = Clamp(Precision, 1, MaxFloatPrecision);
  // Bounded so that Exponent + Decimals cannot overflow; 100000 is far beyond a double's
  // exponents, so with it Precision alone decides.
  Decimals = Clamp(Decimals, -100000, 100000);

  // 18 significant digits, correctly rounded: "d.ddddddddddddddddde[+-]xx".
  char Buffer[64];
  const auto Conv = std::to_chars(Buffer, Buffer + sizeof Buffer, std::fabs(Value), std::chars_format::scientific,
                                  MaxFloatPrecision - 1);
  const std::string_view Text(Buffer, static_cast<std::size_t>(Conv.ptr - Buffer));
  const std::size_t EPos = Text.find('e');
  std::string All;
  All += Text[0];
  All.append(Text.substr(2, EPos - 2));
  int Exp10 = 0;
  // from_chars takes a minus but refuses a plus, so a plus is stepped over.
  std::from_chars(Text.data() + EPos + (Text[EPos + 1] == '+' ? 2 : 1), Text.data() + Text.size(), Exp10);
  int Exponent = Exp10 + 1;

  // How many digits survive: 0.0078125 to two decimals has Exponent -2 and Keep 0, and its leading
  // 7 rounds up to 0.01. With Keep below 0 the value is less than a tenth of the last place.
  const int Keep = std::min(Precision, Exponent + Decimals);
  if (Keep < 0) {
    return Rec;  // rounds to zero
  }
  std::string Digits = All.substr(0, static_cast<std::size_t>(Keep));
  const bool RoundUp = static_cast<std::size_t>(Keep) < All.size() && All[static_cast<std::size_t>(Keep)] >= '5';
  if (RoundUp) {
    if (Digits.empty()) {
      // Nothing kept and the first digit was 5 or more: one unit of the next place.
      Digits = "1";
      ++Exponent;
    } else if (!IncrementDigits(Digits)) {
      // 99...9 became 00...0 with a carry out: 100...0, one place higher.
      Digits.insert(Digits.begin(), '1');
      Digits.pop_back();
      ++Exponent;
    }
  }
  while (!Digits.empty() && Digits.back() == '0') {
    Digits.pop_back();
  }
  if (Digits.empty()) {
    return Rec;
  }
  Rec.Digits = std::move(Digits);
  Rec.Exponent = Exponent;
  // Set only when digits are left, so -0.001 to two decimals prints 0.00 without a minus.
  Rec.Negative = Value < 0;
  return Rec;
}

std::string FloatToStrF(double Value, TFloatFormat Format, int Precision, int Digits) {
  Precision = Clamp(Precision, 1, MaxFloatPrecision);
  switch (Format) {
    case ffFixed: {
      const int Decimals = Clamp(Digits, 0, MaxFloatPrecision);
      const TFloatRec Rec = FloatToDecimal(Value, Precision, Decimals);
      // Fixed notation would fill the dropped digits with zeros: 12345.6 at Precision 3 would read
      // 12300, so it goes out as 1.23E4.
      if (!IsSpecial(Rec) && !Rec.Digits.empty() && Rec.Exponent > Precision) {
        return GeneralText(FloatToDecimal(Value, Precision, 100000), Precision, 0);
      }
      return FixedText(Rec, Decimals);
    }
    case ffGeneral:
    default:
      return GeneralText(FloatToDecimal(Value, Precision, 100000), Precision, Clamp(Digits, 0, 4));
  }
}

// ---------------------------------------------------------------- integers

std::string IntToStr(std::int64_t Value) { return std::to_string(Value); }

// Value is written only on success.
bool TryStrToInt(std::string_view S, std::int32_t& Value) noexcept {
  std::size_t I = 0;
  const std::size_t N = S.size();
  while (I < N && S[I] == ' ') {
    ++I;
  }
  bool Negative = false;
  if (I < N && (S[I] == '+' || S[I] == '-')) {
    Negative = S[I] == '-';
    ++I;
  }
  bool Hex = false;
  if (I < N && S[I] == '$') {
    Hex = true;
    ++I;
  } else if (I + 1 < N && S[I] == '0' && (S[I + 1] == 'x' || S[I + 1] == 'X')) {
    Hex = true;
    I += 2;
  }
  if (I == N) {
    return false;
  }
  std::uint64_t Acc = 0;
  for (; I < N; ++I) {
    const char C = S[I];
    int Digit = 0;
    if (C >= '0' && C <= '9') {
      Digit = C - '0';
    } else if (Hex && C >= 'A' && C <= 'F') {
      Digit = C - 'A' + 10;
    } else if (Hex && C >= 'a' && C <= 'f') {
      Digit = C - 'a' + 10;
    } else {
      return false;
    }
    Acc = Acc * (Hex ? 16u : 10u) + static_cast<std::uint64_t>(Digit);
    // Checked after each digit, so Acc is below 2^32 before the next multiplication and long input
    // cannot wrap 64 bits.
    if (Acc > 0xFFFFFFFFull) {
      return false;
    }
  }
  if (Hex) {
    std::uint32_t Bits = static_cast<std::uint32_t>(Acc);
    if (Negative) {
      // Negation wraps modulo 2^32: -$1 gives the bits FFFFFFFF, which is -1.
      Bits = 0u - Bits;
    }
    Value = static_cast<std::int32_t>(Bits);
    return true;
  }
  if (Negative) {
    // The negative side reaches one further; 2147483648 does not fit 32 signed bits, so the sign
    // is applied in 64.
    if (Acc > 2147483648ull) {
      return false;
    }
    Value = static_cast<std::int32_t>(-static_cast<std::int64_t>(Acc));
    return true;
  }
  if (Acc > 2147483647ull) {
    return false;
  }
  Value = static_cast<std::int32_t>(Acc);
  return true;
}

std::int32_t StrToInt(std::string_view S) {
  std::int32_t Value = 0;
  if (!TryStrToInt(S, Value)) {
    throw EConvertError("'" + std::string(S) + "' is not a valid integer value");
  }
  return Value;
}

}  // namespace quorvadel
