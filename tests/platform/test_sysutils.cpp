// Number formatting and parsing: the chart's label texts, the demo's
// mark texts, status texts and width parsing of the demo.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "TestUtil.hpp"
#include "platform/SysUtils.hpp"

using namespace quorvadel;

namespace {

// Restores the decimal separator after a test that changes it.
class SeparatorGuard {
public:
  explicit SeparatorGuard(char Separator) : FSaved(DecimalSeparator) { DecimalSeparator = Separator; }
  ~SeparatorGuard() { DecimalSeparator = FSaved; }
  SeparatorGuard(const SeparatorGuard&) = delete;
  SeparatorGuard& operator=(const SeparatorGuard&) = delete;

private:
  char FSaved;
};

struct FloatCase {
  const char* Name;
  double Value;
  const char* Text;
};

void PrintTo(const FloatCase& C, std::ostream* Os) { *Os << C.Name; }

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

// ------------------------------------------------ general format, precision 9

class GeneralFormat9 : public ::testing::TestWithParam<FloatCase> {};

TEST_P(GeneralFormat9, Text) {
  const FloatCase& C = GetParam();
  EXPECT_EQ(FloatToStrF(C.Value, ffGeneral, 9, 0), C.Text) << C.Name;
}

// Chart label texts and their edge cases.
INSTANTIATE_TEST_SUITE_P(
    LabelText, GeneralFormat9,
    ::testing::Values(
        FloatCase{"AccumulatedPointThree", 0.1 + 0.1 + 0.1, "0.3"},
        FloatCase{"PointThreeWithError", 0.30000000000000004, "0.3"},
        FloatCase{"Zero", 0.0, "0"},
        FloatCase{"NegativeZero", -0.0, "0"},
        FloatCase{"One", 1.0, "1"},
        FloatCase{"MinusTen", -10.0, "-10"},
        FloatCase{"NineDigitInteger", 123456789.0, "123456789"},
        FloatCase{"NineNines", 999999999.0, "999999999"},
        FloatCase{"TenDigitInteger", 1234567890.0, "1.23456789E9"},
        FloatCase{"OnePointFiveE9", 1.5e9, "1.5E9"},
        FloatCase{"OneE9", 1e9, "1E9"},
        FloatCase{"MinusOnePointFiveE9", -1.5e9, "-1.5E9"},
        FloatCase{"SmallPlain", 0.00012, "0.00012"},
        FloatCase{"SmallScientific", 0.000012, "1.2E-5"},
        FloatCase{"TenThousandth", 0.0001, "0.0001"},
        FloatCase{"HundredThousandth", 0.00001, "1E-5"},
        FloatCase{"NegativeSmall", -0.00012, "-0.00012"},
        FloatCase{"NegativeHalf", -0.5, "-0.5"},
        FloatCase{"GridStep", 0.2, "0.2"},
        FloatCase{"NegativeGridValue", -75.0, "-75"},
        FloatCase{"LargeExponent", 1e100, "1E100"},
        FloatCase{"TinyExponent", 1e-100, "1E-100"},
        FloatCase{"MaxDouble", 1.7976931348623157e308, "1.79769313E308"},
        FloatCase{"Denormal", 5e-324, "4.94065646E-324"}));

// The demo's "Add mark" texts.
INSTANTIATE_TEST_SUITE_P(
    MarkText, GeneralFormat9,
    ::testing::Values(FloatCase{"TimeZero", 0.0, "0"},
                      FloatCase{"TimeTwelveAndAHalf", 12.5, "12.5"},
                      FloatCase{"TimeOneThird", 1.0 / 3.0, "0.333333333"},
                      FloatCase{"FirstStep", 1.0 / 1.66, "0.602409639"},
                      FloatCase{"ScientificLarge", 1.25e10, "1.25E10"},
                      FloatCase{"ScientificSmall", 1e-5, "1E-5"},
                      FloatCase{"FixedSmallest", 0.0001, "0.0001"}));

// Rounding happens before the notation is chosen; halves go away from zero
// on the 18 significant digits of the double.
INSTANTIATE_TEST_SUITE_P(
    Rounding, GeneralFormat9,
    ::testing::Values(FloatCase{"RoundsUpToTenDigits", 999999999.7, "1E9"},
                      FloatCase{"RoundsUpIntoPlain", 0.000099999999999, "0.0001"},
                      FloatCase{"StaysScientific", 0.0000999999994, "9.99999994E-5"},
                      FloatCase{"HalfAwayFromZero", 123456789.5, "123456790"},
                      FloatCase{"NegativeHalfAwayFromZero", -123456789.5, "-123456790"},
                      FloatCase{"BelowHalf", 123456789.49, "123456789"},
                      FloatCase{"DecimalHalfIsBelowInBinary", 1.000000005, "1"},
                      FloatCase{"CarryThroughNines", 9.9999999996, "10"},
                      FloatCase{"DropsTrailingZeros", 1.10000000001, "1.1"}));

// Not-a-number and infinities as the platform prints them.
INSTANTIATE_TEST_SUITE_P(Special, GeneralFormat9,
                         ::testing::Values(FloatCase{"NaN", NaN, "NAN"}, FloatCase{"Inf", Inf, "INF"},
                                           FloatCase{"MinusInf", -Inf, "-INF"}));

TEST(GeneralFormat, LabelWithUnits) {
  EXPECT_EQ(FloatToStrF(0.1 + 0.1 + 0.1, ffGeneral, 9, 0) + "ms", "0.3ms");
}

TEST(GeneralFormat, DecimalSeparatorFromSettings) {
  const SeparatorGuard Guard(',');
  EXPECT_EQ(FloatToStrF(0.3, ffGeneral, 9, 0), "0,3");
  EXPECT_EQ(FloatToStrF(1.5e9, ffGeneral, 9, 0), "1,5E9");
  EXPECT_EQ(FloatToStrF(-0.000012, ffGeneral, 9, 0), "-1,2E-5");
  EXPECT_EQ(FloatToStrF(12.0, ffGeneral, 9, 0), "12");
}

TEST(GeneralFormat, SmallPrecisionRoundsHalvesAwayFromZero) {
  EXPECT_EQ(FloatToStrF(2.5, ffGeneral, 1, 0), "3");
  EXPECT_EQ(FloatToStrF(-2.5, ffGeneral, 1, 0), "-3");
  EXPECT_EQ(FloatToStrF(0.125, ffGeneral, 2, 0), "0.13");
  EXPECT_EQ(FloatToStrF(0.124, ffGeneral, 2, 0), "0.12");
  EXPECT_EQ(FloatToStrF(99.5, ffGeneral, 2, 0), "1E2");  // three digits before the point > 2
  EXPECT_EQ(FloatToStrF(95.0, ffGeneral, 1, 0), "1E2");
}

TEST(GeneralFormat, DigitsIsTheMinimumExponentLength) {
  EXPECT_EQ(FloatToStrF(1.5e9, ffGeneral, 9, 3), "1.5E009");
  EXPECT_EQ(FloatToStrF(1.5e-9, ffGeneral, 9, 2), "1.5E-09");
  EXPECT_EQ(FloatToStrF(1.5e100, ffGeneral, 9, 2), "1.5E100");
  EXPECT_EQ(FloatToStrF(1.5, ffGeneral, 9, 4), "1.5");  // plain notation has no exponent
}

TEST(GeneralFormat, PrecisionIsClamped) {
  EXPECT_EQ(FloatToStrF(0.1, ffGeneral, 40, 0), "0.100000000000000006");  // 18 digits at most
  EXPECT_EQ(FloatToStrF(0.25, ffGeneral, 0, 0), "0.3");                    // at least 1
}

TEST(FloatToStr, FifteenDigits) {
  EXPECT_EQ(FloatToStr(0.1), "0.1");
  EXPECT_EQ(FloatToStr(1.0 / 3.0), "0.333333333333333");
  EXPECT_EQ(FloatToStr(123.456), "123.456");
  EXPECT_EQ(FloatToStr(1e14), "100000000000000");
  EXPECT_EQ(FloatToStr(1e15), "1E15");
  EXPECT_EQ(FloatToStr(0.30000000000000004), "0.3");
  EXPECT_EQ(FloatToStr(-0.0), "0");
  EXPECT_EQ(FloatToStr(NaN), "NAN");
}

TEST(FloatToStrF, ExponentFormat) {
  EXPECT_EQ(FloatToStrF(1.5, ffExponent, 4, 2), "1.500E+00");
  EXPECT_EQ(FloatToStrF(-12345.678, ffExponent, 3, 0), "-1.23E+4");
  EXPECT_EQ(FloatToStrF(0.00012, ffExponent, 2, 3), "1.2E-004");
  EXPECT_EQ(FloatToStrF(0.0, ffExponent, 4, 2), "0.000E+00");
  EXPECT_EQ(FloatToStrF(7.0, ffExponent, 1, 0), "7E+0");
  EXPECT_EQ(FloatToStrF(-Inf, ffExponent, 4, 2), "-INF");
}

TEST(FloatToStrF, FixedFormat) {
  EXPECT_EQ(FloatToStrF(3.14159, ffFixed, 15, 2), "3.14");
  EXPECT_EQ(FloatToStrF(2.5, ffFixed, 15, 0), "3");
  EXPECT_EQ(FloatToStrF(0.005, ffFixed, 15, 2), "0.01");
  EXPECT_EQ(FloatToStrF(-0.001, ffFixed, 15, 2), "0.00");
  EXPECT_EQ(FloatToStrF(-0.0, ffFixed, 15, 2), "0.00");
  EXPECT_EQ(FloatToStrF(1.23456, ffFixed, 3, 4), "1.2300");  // precision limits the digits
  EXPECT_EQ(FloatToStrF(1e20, ffFixed, 15, 2), "1E20");      // too many integer digits
  EXPECT_EQ(FloatToStrF(NaN, ffFixed, 15, 2), "NAN");
}

TEST(FloatToDecimal, Digits) {
  TFloatRec R = FloatToDecimal(-0.0123, 9, 9999);
  EXPECT_EQ(R.Digits, "123");
  EXPECT_EQ(R.Exponent, -1);
  EXPECT_TRUE(R.Negative);

  R = FloatToDecimal(-0.0001, 18, 2);  // rounded away
  EXPECT_EQ(R.Digits, "");
  EXPECT_EQ(R.Exponent, 0);
  EXPECT_FALSE(R.Negative);

  R = FloatToDecimal(NaN, 9, 9999);
  EXPECT_EQ(R.Exponent, TFloatRec::NanExponent);
  R = FloatToDecimal(-Inf, 9, 9999);
  EXPECT_EQ(R.Exponent, TFloatRec::InfExponent);
  EXPECT_TRUE(R.Negative);
}

// ------------------------------------------------------------------ Format

struct FormatCase {
  const char* Name;
  std::string Text;
  const char* Expected;
};

void PrintTo(const FormatCase& C, std::ostream* Os) { *Os << C.Name; }

class FormatTable : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTable, Text) { EXPECT_EQ(GetParam().Text, GetParam().Expected) << GetParam().Name; }

// The demo's status texts: "Xi = %d", "Yi = %d", "Xw = %9.2f", "Yw = %9.2f".
INSTANTIATE_TEST_SUITE_P(
    StatusBar, FormatTable,
    ::testing::Values(FormatCase{"PanelXAtLeftEdge", Format("Xi = %d", -55), "Xi = -55"},
                      FormatCase{"PanelYAtTopEdge", Format("Yi = %d", -25), "Yi = -25"},
                      FormatCase{"PanelXZero", Format("Xi = %d", 0), "Xi = 0"},
                      FormatCase{"WorldXNegative", Format("Xw = %9.2f", -100.0), "Xw =   -100.00"},
                      FormatCase{"WorldXSmall", Format("Xw = %9.2f", 3.14159), "Xw =      3.14"},
                      FormatCase{"WorldYRoundsUp", Format("Yw = %9.2f", 12.345), "Yw =     12.35"},
                      FormatCase{"WorldYBinaryBelowHalf", Format("Yw = %9.2f", 2.675), "Yw =      2.67"},
                      FormatCase{"WorldExactHalf", Format("%9.2f", 0.125), "     0.13"},
                      FormatCase{"WorldNegativeExactHalf", Format("%9.2f", -0.125), "    -0.13"},
                      FormatCase{"WorldTinyNegative", Format("%9.2f", -0.001), "     0.00"},
                      FormatCase{"WorldWiderThanField", Format("%9.2f", 123456789.0), "123456789.00"},
                      FormatCase{"WorldNaN", Format("%9.2f", NaN), "      NAN"},
                      FormatCase{"WorldInf", Format("%9.2f", -Inf), "     -INF"}));

INSTANTIATE_TEST_SUITE_P(
    Specifiers, FormatTable,
    ::testing::Values(FormatCase{"Integer", Format("%d", 42), "42"},
                      FormatCase{"NegativeInteger", Format("%d", -7), "-7"},
                      FormatCase{"Int64", Format("%d", std::int64_t{-9000000000}), "-9000000000"},
                      FormatCase{"UInt64", Format("%d", std::numeric_limits<std::uint64_t>::max()),
                                 "18446744073709551615"},
                      FormatCase{"Byte", Format("%d", std::uint8_t{200}), "200"},
                      FormatCase{"IntegerWidth", Format("[%5d]", 42), "[   42]"},
                      FormatCase{"IntegerLeft", Format("[%-5d]", 42), "[42   ]"},
                      FormatCase{"IntegerMinDigits", Format("%.3d", 7), "007"},
                      FormatCase{"NegativeMinDigits", Format("%.3d", -7), "-007"},
                      FormatCase{"Hex", Format("%x", 255), "FF"},
                      FormatCase{"HexMinDigits", Format("%.4x", 255), "00FF"},
                      FormatCase{"HexNegative32", Format("%x", -1), "FFFFFFFF"},
                      FormatCase{"HexNegative64", Format("%x", std::int64_t{-1}), "FFFFFFFFFFFFFFFF"},
                      FormatCase{"String", Format("<%s>", "abc"), "<abc>"},
                      FormatCase{"StdString", Format("%s!", std::string("hi")), "hi!"},
                      FormatCase{"Char", Format("%s", 'c'), "c"},
                      FormatCase{"StringWidth", Format("[%5s]", "abc"), "[  abc]"},
                      FormatCase{"StringLeft", Format("[%-5s]", "abc"), "[abc  ]"},
                      FormatCase{"StringPrecision", Format("%.2s", "abc"), "ab"},
                      FormatCase{"Percent", Format("100%%"), "100%"},
                      FormatCase{"FixedDefaultDecimals", Format("%f", 1.0), "1.00"},
                      FormatCase{"FixedTwoDecimals", Format("%.2f", 2.5), "2.50"},
                      FormatCase{"FixedNoDecimals", Format("%.0f", 2.5), "3"},
                      FormatCase{"FixedFromFloat", Format("%.1f", 0.25f), "0.3"},
                      FormatCase{"UpperCaseType", Format("%D %S", 1, "x"), "1 x"},
                      FormatCase{"Several", Format("%s=%d (%.1f)", "n", 3, 0.5), "n=3 (0.5)"},
                      FormatCase{"ExtraArgumentsIgnored", Format("%d", 1, 2), "1"},
                      FormatCase{"NoSpecifiers", Format("plain"), "plain"}));

TEST(Format, DecimalSeparatorInFixed) {
  const SeparatorGuard Guard(',');
  EXPECT_EQ(Format("Xw = %9.2f", -3.5), "Xw =     -3,50");
}

TEST(Format, Errors) {
  EXPECT_THROW_MSG(Format("%d", 1.5), EConvertError, "Format '%d' invalid or incompatible with argument");
  EXPECT_THROW_MSG(Format("%f", 1), EConvertError, "Format '%f' invalid or incompatible with argument");
  EXPECT_THROW_MSG(Format("%s", 1), EConvertError, "Format '%s' invalid or incompatible with argument");
  EXPECT_THROW_MSG(Format("%d", "1"), EConvertError, "Format '%d' invalid or incompatible with argument");
  EXPECT_THROW_MSG(Format("%q", 1), EConvertError, "Format '%q' invalid or incompatible with argument");
  EXPECT_THROW_MSG(Format("50%", 1), EConvertError, "Format '50%' invalid or incompatible with argument");
  EXPECT_THROW_MSG(Format("%9.", 1.0), EConvertError, "Format '%9.' invalid or incompatible with argument");
  EXPECT_THROW_MSG(Format("Xi = %d"), EConvertError, "No argument for format 'Xi = %d'");
  EXPECT_THROW_MSG(Format("%d %d", 1), EConvertError, "No argument for format '%d %d'");
}

TEST(Format, ArgumentListOverload) {
  const TFormatArg Args[] = {TFormatArg(5), TFormatArg("x")};
  EXPECT_EQ(FormatArgs("%d%s", Args), "5x");
}

// ---------------------------------------------------------------- integers

TEST(IntToStr, Text) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(16776960), "16776960");  // TGraphPline's display name for clAqua
  EXPECT_EQ(IntToStr(-5), "-5");
  EXPECT_EQ(IntToStr(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(IntToHex(255, 4), "00FF");
  EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFFFFFFFFFF");
}

struct IntCase {
  const char* Name;
  const char* Text;
  std::int32_t Value;
};

void PrintTo(const IntCase& C, std::ostream* Os) { *Os << C.Name; }

class StrToIntValid : public ::testing::TestWithParam<IntCase> {};

TEST_P(StrToIntValid, Value) {
  const IntCase& C = GetParam();
  EXPECT_EQ(StrToInt(C.Text), C.Value) << C.Name;
  std::int32_t V = 0;
  EXPECT_TRUE(TryStrToInt(C.Text, V));
  EXPECT_EQ(V, C.Value);
  EXPECT_EQ(StrToIntDef(C.Text, 99), C.Value);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, StrToIntValid,
    ::testing::Values(IntCase{"Zero", "0", 0}, IntCase{"Width", "2", 2}, IntCase{"Seven", "7", 7},
                      IntCase{"Negative", "-42", -42}, IntCase{"Plus", "+42", 42},
                      IntCase{"LeadingBlanks", "   42", 42}, IntCase{"LeadingZeros", "007", 7},
                      IntCase{"Max", "2147483647", 2147483647},
                      IntCase{"Min", "-2147483648", std::numeric_limits<std::int32_t>::min()},
                      IntCase{"Hex", "$1F", 31}, IntCase{"HexLower", "$1f", 31}, IntCase{"HexC", "0x1F", 31},
                      IntCase{"HexCUpper", "0X1f", 31}, IntCase{"NegativeHex", "-$1F", -31},
                      IntCase{"HexAllOnes", "$FFFFFFFF", -1},
                      IntCase{"HexSignBit", "$80000000", std::numeric_limits<std::int32_t>::min()},
                      IntCase{"BlanksThenSignThenHex", "  -$10", -16}));

class StrToIntInvalid : public ::testing::TestWithParam<const char*> {};

TEST_P(StrToIntInvalid, RaisesConvertError) {
  const std::string Text = GetParam();
  EXPECT_THROW_MSG(StrToInt(Text), EConvertError, "'" + Text + "' is not a valid integer value");
  std::int32_t V = 123;
  EXPECT_FALSE(TryStrToInt(Text, V));
  EXPECT_EQ(V, 123);
  EXPECT_EQ(StrToIntDef(Text, -9), -9);
}

INSTANTIATE_TEST_SUITE_P(Texts, StrToIntInvalid,
                         ::testing::Values("", " ", "abc", "w", "12a", "12 ", "1.5", "1e3", "- 5", "+", "-",
                                           "2147483648", "-2147483649", "4294967296", "99999999999999999999",
                                           "$", "0x", "$100000000", "$G", "\t5", "5\n"));

TEST(StrToInt, DemoWidthBoxMessages) {
  // In the demo, letters or an empty width box raise the platform's conversion error.
  EXPECT_THROW_MSG(StrToInt("abc"), EConvertError, "'abc' is not a valid integer value");
  EXPECT_THROW_MSG(StrToInt(""), EConvertError, "'' is not a valid integer value");
  EXPECT_EQ(StrToInt("0"), 0);  // the width setter then ignores it
}

// ------------------------------------------------------------------ floats

TEST(StrToFloat, Values) {
  EXPECT_EQ(StrToFloat("1.5"), 1.5);
  EXPECT_EQ(StrToFloat("  1.5  "), 1.5);
  EXPECT_EQ(StrToFloat("-2.5e3"), -2500.0);
  EXPECT_EQ(StrToFloat("+2.5E+3"), 2500.0);
  EXPECT_EQ(StrToFloat(".5"), 0.5);
  EXPECT_EQ(StrToFloat("5."), 5.0);
  EXPECT_EQ(StrToFloat("1E-5"), 1e-5);
  EXPECT_EQ(StrToFloat("0.1"), 0.1);
  EXPECT_EQ(StrToFloat("1e-400"), 0.0);  // underflow gives zero
  EXPECT_EQ(StrToFloat("000.000e99999"), 0.0);
  EXPECT_EQ(StrToFloatDef("x", 7.5), 7.5);
}

TEST(StrToFloat, Errors) {
  for (const char* Text : {"", " ", "abc", "1,5", "1.5.", "1e", "1e+", ".", "e5", "1e400", "-1e400", "0.001e312",
                           "INF", "NAN", "1 5", "$1F"}) {
    EXPECT_THROW_MSG(StrToFloat(Text), EConvertError,
                     "'" + std::string(Text) + "' is not a valid floating point value");
  }
}

TEST(StrToFloat, DecimalSeparator) {
  const SeparatorGuard Guard(',');
  EXPECT_EQ(StrToFloat("1,5"), 1.5);
  EXPECT_THROW_MSG(StrToFloat("1.5"), EConvertError, "'1.5' is not a valid floating point value");
}

TEST(StrToFloat, RoundTripsGeneralText) {
  for (double V : {0.1, 1.0 / 3.0, 1.5e9, 1.2e-5, -123.456, 1e300}) {
    EXPECT_EQ(StrToFloat(FloatToStrF(V, ffGeneral, 18, 0)), V);
  }
}

TEST(GetFormatSettings, CLocaleGivesPoint) {
  const SeparatorGuard Guard(',');
  GetFormatSettings();  // the test runs in the "C" locale
  EXPECT_EQ(DecimalSeparator, '.');
}
