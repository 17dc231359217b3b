// The time axis: the step for each step class (the smallest that keeps the
// labels within the count), the first grid value on the clock's whole steps,
// and the label texts of the time of day (to the microsecond, across
// midnight, dates) and of elapsed time.
//
// Contents
//   1. TimeGridStep
//   2. TimeGridStart
//   3. TimeLabelText
//   4. Steps, starts and labels together
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "chart/TimeAxis.hpp"
#include "platform/SysUtils.hpp"

using namespace quorvadel;

namespace {

// Spans, steps, values and origins in these tests are doubles in seconds, so the unit constants
// below are plain second counts. NaN and Inf feed the cases where no usable step exists.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double Minute = 60, Hour = 3600, Day = 86400;

// ======================================================= TimeGridStep

// Every step a time axis may take, in order.
std::vector<double> AllSteps() {
  // Built apart from the code under test and in rising order. Below a second it runs 1, 2, 5 per
  // decade; from a second up it follows clock units, hence 15 and 30, and 6 and 12 for hours.
  std::vector<double> S;
  // Decade is multiplied up and picks up rounding error. Rounding to whole microseconds and
  // dividing once gives the double nearest the decimal value, which the exact EXPECT_EQ on steps
  // needs.
  for (double Decade = 1e-6; Decade < 1; Decade *= 10)
    for (const double M : {1.0, 2.0, 5.0}) S.push_back(std::round(M * Decade * 1e6) / 1e6);
  for (const double Sec : {1.0, 2.0, 5.0, 10.0, 15.0, 30.0}) S.push_back(Sec);
  for (const double Min : {1.0, 2.0, 5.0, 10.0, 15.0, 30.0}) S.push_back(Min * Minute);
  for (const double H : {1.0, 2.0, 6.0, 12.0}) S.push_back(H * Hour);
  // The list stops at 100 days, but the axis does not: the EXPECT_GT check for that last entry
  // needs a still larger step.
  for (const double D : {1.0, 2.0, 5.0, 10.0, 20.0, 50.0, 100.0}) S.push_back(D * Day);
  return S;
}

// A span of exactly four steps holds five grid values: the step itself is
// chosen for five labels, and the step before it would give more.
TEST(TimeAxis, EachStepIsChosenForASpanOfFourSteps) {
  for (const double Step : AllSteps()) {
    // Multiplying by 4 is exact in binary, so the span divides into exactly four steps and the
    // count sits right on the limit. For 15 s the span is 60 s: values 0, 15, 30, 45 and 60 make
    // five, while a 10 s step would make seven.
    EXPECT_EQ(TimeGridStep(4 * Step, 5), Step) << "step " << Step;
    EXPECT_GT(TimeGridStep(4 * Step, 4), Step) << "step " << Step;
  }
}

// An Expected of 0 means that no step fits or the span is unusable.
struct TStepCase {
  const char* Name;
  double Span;
  std::int32_t MaxLabels;
  double Expected;
};

class StepCases : public ::testing::TestWithParam<TStepCase> {};

TEST_P(StepCases, SmallestTimeStepWithinTheLabelCount) {
  const TStepCase& C = GetParam();
  EXPECT_EQ(TimeGridStep(C.Span, C.MaxLabels), C.Expected);
}

// A span holds at most floor(Span / Step) + 1 grid values, and the smallest step that keeps this
// within MaxLabels wins. For 100 s and 8 labels, 10 s gives 11 and 15 s gives 7, so 15 is taken. A
// limit of 0 counts as 1: over 10 s a 10 s step still holds two values, so the answer is 15. A
// zero span holds one value and takes the finest step.
INSTANTIATE_TEST_SUITE_P(
    TimeAxis, StepCases,
    ::testing::Values(TStepCase{"TenSecondsElevenLabels", 10, 11, 1}, TStepCase{"TenSecondsTenLabels", 10, 10, 2},
                      TStepCase{"Microseconds", 1e-5, 11, 1e-6}, TStepCase{"ZeroSpan", 0, 5, 1e-6},
                      TStepCase{"TenthsToFifths", 0.9, 5, 0.2}, TStepCase{"FifteenSeconds", 100, 8, 15},
                      TStepCase{"ThirtySeconds", 100, 5, 30}, TStepCase{"TwoMinutes", 600, 6, 120},
                      TStepCase{"QuarterHours", Hour, 5, 15 * Minute}, TStepCase{"SixHours", Day, 5, 6 * Hour},
                      TStepCase{"TwelveHours", Day, 4, 12 * Hour}, TStepCase{"TenDays", 30 * Day, 5, 10 * Day},
                      TStepCase{"NoLabelsReadsAsOne", 10, 0, 15}, TStepCase{"NegativeSpan", -1, 5, 0},
                      TStepCase{"NaNSpan", NaN, 5, 0}, TStepCase{"InfiniteSpan", Inf, 5, 0},
                      TStepCase{"NoStepLargeEnough", std::numeric_limits<double>::max(), 1, 0}),
    [](const auto& Info) { return Info.param.Name; });

TEST(TimeAxis, HugeSpansTakeWholeDays) {
  const double Step = TimeGridStep(1e300, 10);
  // Fatal, because the next check divides by Step and 0 is the answer for no step. The exact step
  // is left open; only the label count is checked.
  ASSERT_GT(Step, 0);
  EXPECT_LE(std::floor(1e300 / Step) + 1, 10);
}

// ====================================================== TimeGridStart

struct TStartCase {
  const char* Name;
  // Origin is the clock time at value 0. The result is the first value at or above Low for which
  // Origin + value is a whole multiple of Step.
  double Low, Step, Origin, Expected;
};

class StartCases : public ::testing::TestWithParam<TStartCase> {};

TEST_P(StartCases, FirstWholeStepOfTheClockNotBelowLow) {
  const TStartCase& C = GetParam();
  EXPECT_EQ(TimeGridStart(C.Low, C.Step, C.Origin), C.Expected);
}

// With Low 10, Step 60 and Origin 30 the clock reads 40, the next whole minute is 60, and 60 - 30
// gives 30. Rounding goes upward, not away from zero, so -2.5 becomes -2. A zero or NaN step, or a
// value too large for microseconds, gives Low back unchanged.
INSTANTIATE_TEST_SUITE_P(
    TimeAxis, StartCases,
    ::testing::Values(TStartCase{"NextSecond", 0.3, 1, 0, 1}, TStartCase{"AtLow", 1, 1, 0, 1},
                      TStartCase{"Negative", -2.5, 1, 0, -2}, TStartCase{"OriginShiftsThePhase", 10, 60, 30, 30},
                      // 1700000000 is 22:13:20 UTC: the next quarter hour is 100 s on.
                      TStartCase{"QuarterHourOfTheClock", 0, 900, 1700000000, 100},
                      TStartCase{"Milliseconds", 0, 0.001, 0.0005, 0.0005},
                      TStartCase{"Microseconds", 1.0000004, 1e-6, 0, 1.000001},
                      TStartCase{"UnusableStep", 3.5, 0, 0, 3.5}, TStartCase{"NaNStep", 3.5, NaN, 0, 3.5},
                      TStartCase{"BeyondMicroseconds", 1e20, 1, 0.5, 1e20}),
    [](const auto& Info) { return Info.param.Name; });

// ====================================================== TimeLabelText

struct TLabelCase {
  const char* Name;
  // Step sets how much of the time is shown, not just the spacing. Start is the clock time at
  // value 0 and matters only for the time of day: ElapsedMinutes passes 1e9 and its text doesn't
  // change.
  double Value, Step;
  TTimeAxis Kind;
  double Start;
  const char* Expected;
};

class LabelCases : public ::testing::TestWithParam<TLabelCase> {};

TEST_P(LabelCases, Text) {
  const TLabelCase& C = GetParam();
  EXPECT_EQ(TimeLabelText(C.Value, C.Step, C.Kind, C.Start), C.Expected);
}

// 19000 days after 1970-01-01 is 2022-01-08.
constexpr double Jan8 = 19000 * Day;

// Time of day shows no fraction, three digits or six, so a 1e-5 step prints .000120; elapsed time
// shows only the digits the step needs, so 0.05 prints .25. Rounding comes before the split into
// fields, which lets 3723.9999996 carry into 01:02:04.000000. Elapsed hours don't wrap at a day:
// 90000 s reads +25:00:00.
INSTANTIATE_TEST_SUITE_P(
    TimeAxis, LabelCases,
    ::testing::Values(
        TLabelCase{"Seconds", 3723, 1, taTimeOfDay, 0, "01:02:03"},
        TLabelCase{"HoursStillShowSeconds", 45296, Hour, taTimeOfDay, 0, "12:34:56"},
        TLabelCase{"HalfSecondsShowMilliseconds", 3723.5, 0.5, taTimeOfDay, 0, "01:02:03.500"},
        TLabelCase{"Milliseconds", 3723.25, 0.001, taTimeOfDay, 0, "01:02:03.250"},
        TLabelCase{"Microseconds", 3723.000125, 1e-6, taTimeOfDay, 0, "01:02:03.000125"},
        TLabelCase{"TensOfMicroseconds", 3723.00012, 1e-5, taTimeOfDay, 0, "01:02:03.000120"},
        TLabelCase{"StartAddsToTheValue", 3, 1, taTimeOfDay, Jan8 + 23 * Hour, "23:00:03"},
        TLabelCase{"BeforeMidnight", 0, 5, taTimeOfDay, Jan8 + Day - 10, "23:59:50"},
        TLabelCase{"AtMidnight", 10, 5, taTimeOfDay, Jan8 + Day - 10, "00:00:00"},
        TLabelCase{"AfterMidnight", 15, 5, taTimeOfDay, Jan8 + Day - 10, "00:00:05"},
        TLabelCase{"BeforeTheEpoch", -1, 1, taTimeOfDay, 0, "23:59:59"},
        TLabelCase{"RoundsToTheSecond", 3722.9999999, 1, taTimeOfDay, 0, "01:02:03"},
        TLabelCase{"RoundsToTheMicrosecond", 3723.9999996, 1e-6, taTimeOfDay, 0, "01:02:04.000000"},
        TLabelCase{"DaysShowTheDate", 0, Day, taTimeOfDay, Jan8, "2022-01-08"},
        TLabelCase{"LeapDay", 11016 * Day, 2 * Day, taTimeOfDay, 0, "2000-02-29"},
        TLabelCase{"DateBeforeTheEpoch", -Day, Day, taTimeOfDay, 0, "1969-12-31"},
        TLabelCase{"ElapsedMinutes", 62.5, 0.5, taElapsed, 1e9, "+1:02.5"},
        TLabelCase{"ElapsedZero", 0, 5, taElapsed, 0, "0:00"},
        TLabelCase{"ElapsedNegative", -5, 5, taElapsed, 0, "-0:05"},
        TLabelCase{"ElapsedHours", 3723, 1, taElapsed, 0, "+1:02:03"},
        TLabelCase{"ElapsedHourSteps", 120, Hour, taElapsed, 0, "+0:02:00"},
        TLabelCase{"ElapsedHundredths", 0.25, 0.05, taElapsed, 0, "+0:00.25"},
        TLabelCase{"ElapsedMicroseconds", 3e-6, 1e-6, taElapsed, 0, "+0:00.000003"},
        TLabelCase{"ElapsedPastADay", 90000, 1, taElapsed, 0, "+25:00:00"},
        TLabelCase{"ElapsedDays", 2 * Day, Day, taElapsed, 0, "+2d"},
        TLabelCase{"UnusableStepReadsAsSeconds", 3723.4, 0, taTimeOfDay, 0, "01:02:03"},
        TLabelCase{"TooLargeForMicroseconds", 1e30, 1, taTimeOfDay, 0, "1E30"},
        TLabelCase{"NumberLabelsWhenOff", 62.5, 0.5, taNone, 0, "62.5"}),
    [](const auto& Info) { return Info.param.Name; });

TEST(TimeAxis, FractionsUseTheDecimalSeparator) {
  // The separator is a global shared with the other tests, so it is put back at the end. The
  // checks between are EXPECT, which carry on after a failure; an ASSERT would return early and
  // leave the comma set.
  const char Saved = DecimalSeparator;
  DecimalSeparator = ',';
  EXPECT_EQ(TimeLabelText(3723.5, 0.5, taTimeOfDay, 0), "01:02:03,500");
  EXPECT_EQ(TimeLabelText(62.5, 0.5, taElapsed, 0), "+1:02,5");
  DecimalSeparator = Saved;
}

// =============================================== steps, starts, labels

// An hour's window starting at 22:13:20.123 UTC with at most five labels:
// quarter hours of the clock, the first at 22:15:00.
TEST(TimeAxis, AWindowGetsQuarterHoursOfTheClock) {
  const double Start = 1700000000.123;
  const double Step = TimeGridStep(Hour, 5);
  // Fatal, since a step of 0 would keep the loop below from ever ending.
  ASSERT_EQ(Step, 15 * Minute);
  std::vector<std::string> Labels;
  // The first value is about 99.877, which brings the clock to 22:15:00. Three more steps reach
  // 2799.877, and the next, 3699.877, is past the hour, so four labels appear though five are
  // allowed.
  for (double X = TimeGridStart(0, Step, Start); X <= Hour; X += Step)
    Labels.push_back(TimeLabelText(X, Step, taTimeOfDay, Start));
  EXPECT_EQ(Labels, (std::vector<std::string>{"22:15:00", "22:30:00", "22:45:00", "23:00:00"}));
}

// Labels of consecutive grid values across midnight at millisecond steps.
TEST(TimeAxis, MillisecondStepsAcrossMidnight) {
  // Two milliseconds before midnight, so the third label falls on the new day. Doubles near 1.6e9
  // are about 2.4e-7 apart, so the sums are not exact milliseconds and the labels rely on
  // rounding.
  const double Start = Jan8 + Day - 0.002;
  std::vector<std::string> Labels;
  const double Step = 0.001;
  // The limit lies half a step past the fifth value, 0.004, so error built up by adding Step can
  // neither drop that label nor let in a sixth.
  for (double X = TimeGridStart(0, Step, Start); X <= 0.0045; X += Step)
    Labels.push_back(TimeLabelText(X, Step, taTimeOfDay, Start));
  EXPECT_EQ(Labels, (std::vector<std::string>{"23:59:59.998", "23:59:59.999", "00:00:00.000", "00:00:00.001",
                                              "00:00:00.002"}));
}

}  // namespace
