#include "platform/SysUtils.hpp"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

namespace quorvadel {

char DecimalSeparator = '.';

void GetFormatSettings() {
  const std::lconv* Conv = std::localeconv();
  const char* Point = Conv != nullptr ? Conv->decimal_point : nullptr;
  DecimalSeparator = (Point != nullptr && Point[0] != '\0' && Point[1] == '\0') ? Point[0] : '.';
}

namespace {

// ------------------------------------------------------------ decimal digits

int Clamp(int Value, int Low, int High) { return std::min(std::max(Value, Low), High); }

// Adds one unit in the last place of a string of decimal digits; returns
// false when the carry ran out of the front (all nines).
bool IncrementDigits(std::string& Digits) {
  for (std::size_t I = Digits.size(); I-- > 0;) {
    if (Digits[I] != '9') {
      ++Digits[I];
      return true;
    }
    Digits[I] = '0';
  }
  return false;
}

std::string ExponentText(int Exponent, int MinDigits, bool AlwaysSign) {
  std::string Result = "E";
  if (Exponent < 0) {
    Result += '-';
  } else if (AlwaysSign) {
    Result += '+';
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
  if (E > Precision || E < -3) {
    Result += D[0];
    if (Len > 1) {
      Result += DecimalSeparator;
      Result.append(D, 1);
    }
    return Result + ExponentText(E - 1, ExpDigits, false);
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

std::string ExponentFormatText(const TFloatRec& Rec, int Precision, int ExpDigits) {
  if (IsSpecial(Rec)) {
    return SpecialText(Rec);
  }
  std::string D = Rec.Digits;
  const bool Zero = D.empty();
  D.resize(static_cast<std::size_t>(Precision), '0');
  std::string Result = Rec.Negative ? "-" : "";
  Result += D[0];
  if (Precision > 1) {
    Result += DecimalSeparator;
    Result.append(D, 1);
  }
  return Result + ExponentText(Zero ? 0 : Rec.Exponent - 1, ExpDigits, true);
}

std::string FixedText(const TFloatRec& Rec, int Decimals) {
  if (IsSpecial(Rec)) {
    return SpecialText(Rec);
  }
  const std::string& D = Rec.Digits;
  const int Len = static_cast<int>(D.size());
  const int E = D.empty() ? 0 : Rec.Exponent;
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
  std::from_chars(Text.data() + EPos + (Text[EPos + 1] == '+' ? 2 : 1), Text.data() + Text.size(), Exp10);
  int Exponent = Exp10 + 1;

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
  Rec.Negative = Value < 0;
  return Rec;
}

std::string FloatToStrF(double Value, TFloatFormat Format, int Precision, int Digits) {
  Precision = Clamp(Precision, 1, MaxFloatPrecision);
  switch (Format) {
    case ffExponent:
      return ExponentFormatText(FloatToDecimal(Value, Precision, 100000), Precision, Clamp(Digits, 0, 4));
    case ffFixed: {
      const int Decimals = Clamp(Digits, 0, MaxFloatPrecision);
      const TFloatRec Rec = FloatToDecimal(Value, Precision, Decimals);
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

std::string FloatToStr(double Value) { return FloatToStrF(Value, ffGeneral, 15, 0); }

bool TryStrToFloat(std::string_view S, double& Value) noexcept {
  std::size_t I = 0;
  const std::size_t N = S.size();
  while (I < N && S[I] == ' ') {
    ++I;
  }
  std::size_t End = N;
  while (End > I && S[End - 1] == ' ') {
    --End;
  }
  if (I == End) {
    return false;
  }
  // Rebuild the number in the form from_chars reads ('.' separator, no '+').
  std::string Text;
  bool Negative = false;
  if (S[I] == '+' || S[I] == '-') {
    Negative = S[I] == '-';
    ++I;
  }
  int IntDigits = 0;
  int FracDigits = 0;
  int LeadingZeros = -1;  // zeros before the first non-zero digit, in the integer part
  int FirstNonZeroFrac = -1;
  while (I < End && S[I] >= '0' && S[I] <= '9') {
    if (LeadingZeros < 0 && S[I] != '0') {
      LeadingZeros = IntDigits;
    }
    Text += S[I++];
    ++IntDigits;
  }
  if (I < End && S[I] == DecimalSeparator) {
    ++I;
    Text += '.';
    while (I < End && S[I] >= '0' && S[I] <= '9') {
      if (FirstNonZeroFrac < 0 && S[I] != '0') {
        FirstNonZeroFrac = FracDigits;
      }
      Text += S[I++];
      ++FracDigits;
    }
  }
  if (IntDigits + FracDigits == 0) {
    return false;
  }
  long long ExpValue = 0;
  if (I < End && (S[I] == 'E' || S[I] == 'e')) {
    ++I;
    Text += 'e';
    bool ExpNegative = false;
    if (I < End && (S[I] == '+' || S[I] == '-')) {
      ExpNegative = S[I] == '-';
      if (ExpNegative) {
        Text += '-';
      }
      ++I;
    }
    const std::size_t ExpStart = I;
    while (I < End && S[I] >= '0' && S[I] <= '9') {
      Text += S[I];
      if (ExpValue < 1000000000) {
        ExpValue = ExpValue * 10 + (S[I] - '0');
      }
      ++I;
    }
    if (I == ExpStart) {
      return false;
    }
    if (ExpNegative) {
      ExpValue = -ExpValue;
    }
  }
  if (I != End) {
    return false;
  }
  double Result = 0.0;
  const auto Conv = std::from_chars(Text.data(), Text.data() + Text.size(), Result, std::chars_format::general);
  if (Conv.ec == std::errc::result_out_of_range) {
    // Overflow fails; underflow gives zero. The magnitude's decimal exponent
    // decides which one happened.
    long long Magnitude = ExpValue;
    if (LeadingZeros >= 0) {
      Magnitude += IntDigits - LeadingZeros;
    } else if (FirstNonZeroFrac >= 0) {
      Magnitude -= FirstNonZeroFrac;
    }
    if (Magnitude > 0) {
      return false;
    }
    Result = 0.0;
  } else if (Conv.ec != std::errc() || Conv.ptr != Text.data() + Text.size()) {
    return false;
  }
  Value = Negative ? -Result : Result;
  return true;
}

double StrToFloat(std::string_view S) {
  double Value = 0.0;
  if (!TryStrToFloat(S, Value)) {
    throw EConvertError("'" + std::string(S) + "' is not a valid floating point value");
  }
  return Value;
}

double StrToFloatDef(std::string_view S, double Default) noexcept {
  double Value = 0.0;
  return TryStrToFloat(S, Value) ? Value : Default;
}

// ---------------------------------------------------------------- integers

std::string IntToStr(std::int64_t Value) { return std::to_string(Value); }

std::string IntToHex(std::int64_t Value, int Digits) {
  char Buffer[32];
  const auto Conv = std::to_chars(Buffer, Buffer + sizeof Buffer, static_cast<std::uint64_t>(Value), 16);
  std::string Result(Buffer, Conv.ptr);
  std::transform(Result.begin(), Result.end(), Result.begin(),
                 [](char C) { return (C >= 'a' && C <= 'f') ? static_cast<char>(C - 'a' + 'A') : C; });
  if (static_cast<int>(Result.size()) < Digits) {
    Result.insert(0, static_cast<std::size_t>(Digits) - Result.size(), '0');
  }
  return Result;
}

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
    if (Acc > 0xFFFFFFFFull) {
      return false;
    }
  }
  if (Hex) {
    std::uint32_t Bits = static_cast<std::uint32_t>(Acc);
    if (Negative) {
      Bits = 0u - Bits;
    }
    Value = static_cast<std::int32_t>(Bits);
    return true;
  }
  if (Negative) {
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

std::int32_t StrToIntDef(std::string_view S, std::int32_t Default) noexcept {
  std::int32_t Value = 0;
  return TryStrToInt(S, Value) ? Value : Default;
}

// ------------------------------------------------------------------ Format

namespace {

[[noreturn]] void InvalidFormat(std::string_view Fmt) {
  throw EConvertError("Format '" + std::string(Fmt) + "' invalid or incompatible with argument");
}

[[noreturn]] void MissingArgument(std::string_view Fmt) {
  throw EConvertError("No argument for format '" + std::string(Fmt) + "'");
}

// Digits of an integer argument, zero-padded to MinDigits, sign in front.
std::string IntegerText(const TFormatArg& Arg, bool HexDigits, int MinDigits) {
  bool Negative = false;
  std::uint64_t Magnitude = 0;
  if (Arg.Kind() == TFormatArg::TKind::Int) {
    const std::int64_t V = Arg.AsInt();
    if (HexDigits) {
      // Hexadecimal shows the bit pattern of the argument's own width.
      Magnitude = Arg.Wide() ? static_cast<std::uint64_t>(V) : static_cast<std::uint32_t>(V);
    } else {
      Negative = V < 0;
      Magnitude = Negative ? 0 - static_cast<std::uint64_t>(V) : static_cast<std::uint64_t>(V);
    }
  } else {
    Magnitude = Arg.AsUInt();
  }
  char Buffer[32];
  const auto Conv = std::to_chars(Buffer, Buffer + sizeof Buffer, Magnitude, HexDigits ? 16 : 10);
  std::string Digits(Buffer, Conv.ptr);
  if (HexDigits) {
    std::transform(Digits.begin(), Digits.end(), Digits.begin(),
                   [](char C) { return (C >= 'a' && C <= 'f') ? static_cast<char>(C - 'a' + 'A') : C; });
  }
  if (static_cast<int>(Digits.size()) < MinDigits) {
    Digits.insert(0, static_cast<std::size_t>(MinDigits) - Digits.size(), '0');
  }
  return Negative ? "-" + Digits : Digits;
}

}  // namespace

std::string FormatArgs(std::string_view Fmt, std::span<const TFormatArg> Args) {
  std::string Result;
  std::size_t ArgIndex = 0;
  const std::size_t N = Fmt.size();
  std::size_t I = 0;
  while (I < N) {
    const char C = Fmt[I++];
    if (C != '%') {
      Result += C;
      continue;
    }
    if (I >= N) {
      InvalidFormat(Fmt);
    }
    if (Fmt[I] == '%') {
      Result += '%';
      ++I;
      continue;
    }
    bool LeftAlign = false;
    if (Fmt[I] == '-') {
      LeftAlign = true;
      ++I;
    }
    int Width = 0;
    while (I < N && Fmt[I] >= '0' && Fmt[I] <= '9') {
      Width = std::min(Width * 10 + (Fmt[I] - '0'), 100000);
      ++I;
    }
    int Precision = -1;
    if (I < N && Fmt[I] == '.') {
      ++I;
      Precision = 0;
      while (I < N && Fmt[I] >= '0' && Fmt[I] <= '9') {
        Precision = std::min(Precision * 10 + (Fmt[I] - '0'), 100000);
        ++I;
      }
    }
    if (I >= N) {
      InvalidFormat(Fmt);
    }
    const char Type = Fmt[I++];
    if (std::strchr("dDxXsSfF", Type) == nullptr) {
      InvalidFormat(Fmt);
    }
    if (ArgIndex >= Args.size()) {
      MissingArgument(Fmt);
    }
    const TFormatArg& Arg = Args[ArgIndex++];
    std::string Text;
    switch (Type) {
      case 'd':
      case 'D':
      case 'x':
      case 'X':
        if (Arg.Kind() != TFormatArg::TKind::Int && Arg.Kind() != TFormatArg::TKind::UInt) {
          InvalidFormat(Fmt);
        }
        Text = IntegerText(Arg, Type == 'x' || Type == 'X', Precision);
        break;
      case 's':
      case 'S':
        if (Arg.Kind() != TFormatArg::TKind::String) {
          InvalidFormat(Fmt);
        }
        Text = Arg.AsString();
        if (Precision >= 0 && Text.size() > static_cast<std::size_t>(Precision)) {
          Text.resize(static_cast<std::size_t>(Precision));
        }
        break;
      default:  // 'f', 'F'
        if (Arg.Kind() != TFormatArg::TKind::Float) {
          InvalidFormat(Fmt);
        }
        Text = FloatToStrF(Arg.AsFloat(), ffFixed, MaxFloatPrecision,
                           Precision < 0 ? 2 : std::min(Precision, MaxFloatPrecision));
        break;
    }
    if (static_cast<int>(Text.size()) < Width) {
      const std::size_t Pad = static_cast<std::size_t>(Width) - Text.size();
      if (LeftAlign) {
        Text.append(Pad, ' ');
      } else {
        Text.insert(0, Pad, ' ');
      }
    }
    Result += Text;
  }
  return Result;
}

}  // namespace quorvadel
