// Number formatting and parsing: the chart's label texts, the demo's
// mark texts, the fixed format of its status texts and its width parsing.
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
  // Saves the program-wide separator before replacing it. The saved character is put back by the
  // destructor, which also runs when an ASSERT leaves the test early.
  explicit SeparatorGuard(char Separator) : FSaved(DecimalSeparator) { DecimalSeparator = Separator; }
  ~SeparatorGuard() { DecimalSeparator = FSaved; }
  // A copy would restore the separator a second time, at the end of its own life, so copying is
  // ruled out.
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

// The test framework finds this function by the namespace of FloatCase, so the two must stay
// together. Without it a failing case would be shown as raw bytes.
void PrintTo(const FloatCase& C, std::ostream* Os) { *Os << C.Name; }

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

// ------------------------------------------------ general format, precision 9

class GeneralFormat9 : public ::testing::TestWithParam<FloatCase> {};

TEST_P(GeneralFormat9, Text) {
  const FloatCase& C = GetParam();
  // Nine significant digits, and 0 as the minimum exponent length. Nine digits hide the binary
  // error: 0.1 + 0.1 + 0.1 is stored as about 0.30000000000000004 and still prints as 0.3.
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
  // The guard needs a name: an unnamed temporary would be destroyed at the end of this line and
  // restore the separator before the checks.
  const SeparatorGuard Guard(',');
  EXPECT_EQ(FloatToStrF(0.3, ffGeneral, 9, 0), "0,3");
  EXPECT_EQ(FloatToStrF(1.5e9, ffGeneral, 9, 0), "1,5E9");
  EXPECT_EQ(FloatToStrF(-0.000012, ffGeneral, 9, 0), "-1,2E-5");
  // A whole number has no decimals, so no separator appears, whichever one is set.
  EXPECT_EQ(FloatToStrF(12.0, ffGeneral, 9, 0), "12");
}

TEST(GeneralFormat, SmallPrecisionRoundsHalvesAwayFromZero) {
  // A true half at the cut: 2.5 goes to 3, where rounding to even would give 2.
  EXPECT_EQ(FloatToStrF(2.5, ffGeneral, 1, 0), "3");
  EXPECT_EQ(FloatToStrF(-2.5, ffGeneral, 1, 0), "-3");
  // 0.125 is exact in binary, so the digit dropped is a real half and goes up to 0.13.
  EXPECT_EQ(FloatToStrF(0.125, ffGeneral, 2, 0), "0.13");
  EXPECT_EQ(FloatToStrF(0.124, ffGeneral, 2, 0), "0.12");
  EXPECT_EQ(FloatToStrF(99.5, ffGeneral, 2, 0), "1E2");  // three digits before the point > 2
  // The carry makes 95 into 100 first. Its three integer digits exceed the precision of 1, so the
  // scientific form is taken although 95 itself has just two digits.
  EXPECT_EQ(FloatToStrF(95.0, ffGeneral, 1, 0), "1E2");
}

TEST(GeneralFormat, DigitsIsTheMinimumExponentLength) {
  // The last argument pads the exponent with zeros up to that many digits: 9 becomes 009.
  EXPECT_EQ(FloatToStrF(1.5e9, ffGeneral, 9, 3), "1.5E009");
  EXPECT_EQ(FloatToStrF(1.5e-9, ffGeneral, 9, 2), "1.5E-09");
  // It is only a minimum: the exponent 100 already has three digits and is not cut to two.
  EXPECT_EQ(FloatToStrF(1.5e100, ffGeneral, 9, 2), "1.5E100");
  EXPECT_EQ(FloatToStrF(1.5, ffGeneral, 9, 4), "1.5");  // plain notation has no exponent
}

TEST(GeneralFormat, PrecisionIsClamped) {
  // The request for 40 digits is cut to 18, which is enough to show that the double nearest to 0.1
  // lies slightly above it.
  EXPECT_EQ(FloatToStrF(0.1, ffGeneral, 40, 0), "0.100000000000000006");  // 18 digits at most
  // A precision of 0 counts as 1, and 0.25 cut to one digit is a half, so it goes up.
  EXPECT_EQ(FloatToStrF(0.25, ffGeneral, 0, 0), "0.3");                    // at least 1
}

// The demo's tests show property values with 15 digits.
TEST(GeneralFormat, FifteenDigits) {
  EXPECT_EQ(FloatToStrF(0.1, ffGeneral, 15, 0), "0.1");
  EXPECT_EQ(FloatToStrF(1.0 / 3.0, ffGeneral, 15, 0), "0.333333333333333");
  EXPECT_EQ(FloatToStrF(123.456, ffGeneral, 15, 0), "123.456");
  // 1e14 has exactly 15 digits and stays plain; 1e15 on the next line has 16, one more than the
  // precision, and turns scientific.
  EXPECT_EQ(FloatToStrF(1e14, ffGeneral, 15, 0), "100000000000000");
  EXPECT_EQ(FloatToStrF(1e15, ffGeneral, 15, 0), "1E15");
  EXPECT_EQ(FloatToStrF(0.30000000000000004, ffGeneral, 15, 0), "0.3");
  EXPECT_EQ(FloatToStrF(-0.0, ffGeneral, 15, 0), "0");
  EXPECT_EQ(FloatToStrF(NaN, ffGeneral, 15, 0), "NAN");
}

TEST(FloatToStrF, FixedFormat) {
  // In the fixed format the third argument still limits the significant digits, and the last one
  // sets the number of decimals.
  EXPECT_EQ(FloatToStrF(3.14159, ffFixed, 15, 2), "3.14");
  EXPECT_EQ(FloatToStrF(2.5, ffFixed, 15, 0), "3");
  EXPECT_EQ(FloatToStrF(0.005, ffFixed, 15, 2), "0.01");
  // The value rounds to zero at two decimals, and a zero result carries no minus sign.
  EXPECT_EQ(FloatToStrF(-0.001, ffFixed, 15, 2), "0.00");
  EXPECT_EQ(FloatToStrF(-0.0, ffFixed, 15, 2), "0.00");
  // Three significant digits leave 1.23; the two decimals still missing are filled with zeros up
  // to four.
  EXPECT_EQ(FloatToStrF(1.23456, ffFixed, 3, 4), "1.2300");  // precision limits the digits
  // 1e20 has 21 integer digits, more than the precision of 15, so the output falls back to the
  // general format and the requested decimals are dropped.
  EXPECT_EQ(FloatToStrF(1e20, ffFixed, 15, 2), "1E20");      // too many integer digits
  EXPECT_EQ(FloatToStrF(NaN, ffFixed, 15, 2), "NAN");
}

TEST(FloatToDecimal, Digits) {
  // The point stands before the first digit: 0.0123 is 0.123 times 10 to the power -1, hence
  // digits "123" and exponent -1. The last argument limits the decimals, and 9999 is large enough
  // to have no effect.
  TFloatRec R = FloatToDecimal(-0.0123, 9, 9999);
  EXPECT_EQ(R.Digits, "123");
  EXPECT_EQ(R.Exponent, -1);
  EXPECT_TRUE(R.Negative);

  // 0.0001 has nothing left at two decimals. Zero has one single form: no digits, exponent 0 and
  // no sign, even though the input was negative.
  R = FloatToDecimal(-0.0001, 18, 2);  // rounded away
  EXPECT_EQ(R.Digits, "");
  EXPECT_EQ(R.Exponent, 0);
  EXPECT_FALSE(R.Negative);

  R = FloatToDecimal(NaN, 9, 9999);
  // Not-a-number and infinity are told by reserved values of Exponent, so that field has to be
  // checked before the digits are used. For infinity the sign still counts.
  EXPECT_EQ(R.Exponent, TFloatRec::NanExponent);
  R = FloatToDecimal(-Inf, 9, 9999);
  EXPECT_EQ(R.Exponent, TFloatRec::InfExponent);
  EXPECT_TRUE(R.Negative);
}

// ------------------------------------------- fixed format, 2 decimals

class FixedFormat2 : public ::testing::TestWithParam<FloatCase> {};

// Runs each case with the highest precision, so only the two decimals cut the value. 12.345 goes
// up to 12.35, while 2.675 is stored slightly below the half and gives 2.67.
TEST_P(FixedFormat2, Text) { EXPECT_EQ(FloatToStrF(GetParam().Value, ffFixed, MaxFloatPrecision, 2), GetParam().Text); }

// The world coordinates of the demo's status bar: halves away from zero on
// the 18 significant digits, no minus sign on a value that rounds to zero,
// a value with more than 18 integer digits in the general format.
INSTANTIATE_TEST_SUITE_P(
    StatusBar, FixedFormat2,
    ::testing::Values(FloatCase{"Negative", -100.0, "-100.00"}, FloatCase{"Small", 3.14159, "3.14"},
                      FloatCase{"RoundsUp", 12.345, "12.35"}, FloatCase{"BinaryBelowHalf", 2.675, "2.67"},
                      FloatCase{"ExactHalf", 0.125, "0.13"}, FloatCase{"NegativeExactHalf", -0.125, "-0.13"},
                      FloatCase{"TinyNegative", -0.001, "0.00"}, FloatCase{"MinusZero", -0.0, "0.00"},
                      FloatCase{"Wide", 123456789.0, "123456789.00"}, FloatCase{"Huge", 1e20, "1E20"},
                      FloatCase{"NaN", NaN, "NAN"}, FloatCase{"Inf", Inf, "INF"},
                      FloatCase{"MinusInf", -Inf, "-INF"}));

TEST(FixedFormat, DecimalSeparator) {
  const SeparatorGuard Guard(',');
  // The fixed format keeps the trailing zero, which the general format would drop.
  EXPECT_EQ(FloatToStrF(-3.5, ffFixed, MaxFloatPrecision, 2), "-3,50");
}

// ---------------------------------------------------------------- integers

TEST(IntToStr, Text) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(16776960), "16776960");  // TGraphPline's display name for clAqua
  EXPECT_EQ(IntToStr(-5), "-5");
  // The smallest 64-bit value has no positive counterpart, so a conversion that negates first and
  // then takes digits would overflow.
  EXPECT_EQ(IntToStr(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

struct IntCase {
  const char* Name;
  const char* Text;
  std::int32_t Value;
};

// Stands in the same namespace as IntCase so that the test framework finds it when it prints a
// case.
void PrintTo(const IntCase& C, std::ostream* Os) { *Os << C.Name; }

class StrToIntValid : public ::testing::TestWithParam<IntCase> {};

TEST_P(StrToIntValid, Value) {
  const IntCase& C = GetParam();
  EXPECT_EQ(StrToInt(C.Text), C.Value) << C.Name;
  std::int32_t V = 0;
  // Both entry points must agree: the raising one and the one that reports success by its result
  // and hands the value back through V.
  EXPECT_TRUE(TryStrToInt(C.Text, V));
  EXPECT_EQ(V, C.Value);
}

// Decimal texts must lie in the signed 32-bit range, while a hexadecimal text may fill all 32 bits
// and is taken as a bit pattern: $FFFFFFFF gives -1 and $80000000 the smallest value. Blanks may
// come first, then a sign, then the prefix, as in "  -$10" for -16.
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
  // The message quotes the text unchanged, including blanks, tabs and line ends.
  EXPECT_THROW_MSG(StrToInt(Text), EConvertError, "'" + Text + "' is not a valid integer value");
  // A starting value that no result would leave by chance: a failed attempt must not touch the
  // caller's variable.
  std::int32_t V = 123;
  EXPECT_FALSE(TryStrToInt(Text, V));
  EXPECT_EQ(V, 123);
}

// Leading blanks are accepted, but "12 " with a trailing one, a tab in front and a blank after the
// sign are not. 2147483648 and -2147483649 are one past each end, $100000000 needs 33 bits, and a
// sign or prefix alone has no digit.
INSTANTIATE_TEST_SUITE_P(Texts, StrToIntInvalid,
                         ::testing::Values("", " ", "abc", "w", "12a", "12 ", "1.5", "1e3", "- 5", "+", "-",
                                           "2147483648", "-2147483649", "4294967296", "99999999999999999999",
                                           "$", "0x", "$100000000", "$G", "\t5", "5\n"));

TEST(StrToInt, DemoWidthBoxMessages) {
  // In the demo, letters or an empty width box raise the platform's conversion error.
  EXPECT_THROW_MSG(StrToInt("abc"), EConvertError, "'abc' is not a valid integer value");
  // An empty text is an error and not zero; the message then holds an empty pair of quotes.
  EXPECT_THROW_MSG(StrToInt(""), EConvertError, "'' is not a valid integer value");
  EXPECT_EQ(StrToInt("0"), 0);  // the width setter then ignores it
}
