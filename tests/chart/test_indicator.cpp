// The indicator model: defaults, GetHalfColor, the setters' margin, layout
// and redraw side effects, ordinals outside an enumeration, Assign, and the
// extra polylines.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "chart/IndicatorTestAccess.hpp"
#include "TestUtil.hpp"
#include "PanelFixture.hpp"
#include "chart/Scope.hpp"
#include "chart/Trigger.hpp"

using namespace quorvadel;

namespace {

using quorvadel::testing::TCountingOwner;

// Fixture for the tests that count redraws: a 100 x 100 panel tied to an owner whose Draws goes up
// as the panel asks for drawing. Expected rectangles below follow from this size and the default
// margins.
class IndicatorTest : public ::testing::Test {
protected:
  // Connected in the constructor body, when both members exist. Setting the owner leaves Draws at
  // 0, so tests can compare with absolute counts.
  IndicatorTest() { I.SetOwner(&Owner, nullptr, nullptr); }
  // The three colours are, in order, the graphic, the background and the axis colour, as the
  // defaults test below reads them back.
  TIndicator I{Rect(0, 0, 100, 100), clBlue, clBlack, clRed};
  TCountingOwner Owner;
};

}  // namespace

// ============================================================== defaults

TEST(IndicatorDefaults, NewIndicatorReadsItsDefaults) {
  // Width and height differ on purpose, so a mix-up of the two axes would show in the sizes
  // checked below.
  const TIndicator I(Rect(0, 0, 120, 90), clBlue, clBlack, clRed);
  EXPECT_EQ(I.MARGIN_LEFT(), 35);
  EXPECT_EQ(I.MARGIN_RIGHT(), 5);
  EXPECT_EQ(I.MARGIN_TOP(), 15);
  EXPECT_EQ(I.MARGIN_BOTTOM(), 5);
  EXPECT_EQ(I.Tag(), 1);
  EXPECT_EQ(I.MarkColor(), clBlack);
  EXPECT_EQ(I.GraphicColor(), clBlue);
  EXPECT_EQ(I.Background(), clBlack);
  EXPECT_EQ(I.AxisColor(), clRed);
  // Derived from the axis colour: red is 0x0000FF and its half, as GetHalfColor computes it, is
  // 0x00007F. Another axis colour would give another grid colour.
  EXPECT_EQ(I.GridColor(), 0x00007F);
  EXPECT_EQ(I.GraphicWidth(), 1);
  // The extents start at 1 although all four edges are 0, so until a window is set WorldWidth is
  // not WorldRight minus WorldLeft.
  EXPECT_EQ(I.WorldWidth(), 1.0);
  EXPECT_EQ(I.WorldHeight(), 1.0);
  EXPECT_EQ(I.WorldLeft(), 0.0);
  EXPECT_EQ(I.WorldRight(), 0.0);
  EXPECT_EQ(I.WorldTop(), 0.0);
  EXPECT_EQ(I.WorldBottom(), 0.0);
  EXPECT_EQ(I.OriginX(), 0.0);
  EXPECT_EQ(I.OriginY(), 0.0);
  // Laid out before the margins were set.
  EXPECT_EQ(I.Width(), 118);
  // A layout takes one pixel off each side besides the margin. With no margins that leaves 120 - 2
  // = 118 by 90 - 2 = 88; the margins read above would leave 120 - 35 - 5 - 2 = 78 by 68.
  EXPECT_EQ(I.Height(), 88);
  EXPECT_EQ(I.GraphicRect(), Rect(1, 1, 119, 89));
  EXPECT_EQ(I.BoundsRect(), Rect(0, 0, 120, 90));

  EXPECT_EQ(I.MouseMode(), mmNothing);
  EXPECT_EQ(TIndicatorTestAccess::ModeCursor(I), crDefault);
  EXPECT_EQ(I.Caption(), "");
  EXPECT_EQ(I.UnitsX(), "");
  EXPECT_EQ(I.UnitsY(), "");
  EXPECT_FALSE(I.FullGrid());
  EXPECT_EQ(I.GridLineStyle(), psSolid);
  EXPECT_TRUE(I.Labels());
  EXPECT_FALSE(I.Slide());
  EXPECT_FALSE(I.StoreData());
  EXPECT_FALSE(I.Uniform());
  EXPECT_TRUE(I.OutPlineCut());
  EXPECT_FALSE(I.AutoScale());
  EXPECT_EQ(I.DrawType(), dtLines);
  EXPECT_EQ(I.Orientation(), doLeftToRight);
  EXPECT_TRUE(TIndicatorTestAccess::FirstPoint(I));
  EXPECT_EQ(I.LastPoint(), DPoint(0, 0));
  EXPECT_EQ(I.Owner(), nullptr);
  EXPECT_EQ(I.BitmapCanvas(), nullptr);
  EXPECT_EQ(I.ScreenCanvas(), nullptr);
  EXPECT_FALSE(I.OnAfterPan);
  EXPECT_FALSE(I.OnAfterScale);
}

TEST(IndicatorDefaults, OwnedObjects) {
  TIndicator I(Rect(0, 0, 100, 100), clBlue, clBlack, clRed);
  // Stored points carry two coordinates each, mark positions a single one; AddVertex must be given
  // lists of the matching length.
  EXPECT_EQ(I.Data().Dimension(), 2);
  EXPECT_EQ(I.Data().Count(), 0);
  EXPECT_EQ(I.MarkPositions().Dimension(), 1);
  EXPECT_EQ(I.MarkPositions().Count(), 0);
  EXPECT_EQ(I.MarkTexts().Count(), 0);
  EXPECT_EQ(I.Plines().Count(), 0);
  EXPECT_EQ(I.Plines().Owner(), &I);

  EXPECT_EQ(I.Font().Name(), "MS Sans Serif");
  EXPECT_EQ(I.Font().Size(), 8);
  EXPECT_EQ(I.Font().Style(), FontStyle(fsBold));
  EXPECT_EQ(I.Font().Color(), clWhite);
  EXPECT_EQ(I.Font().Charset(), DEFAULT_CHARSET);
  EXPECT_EQ(I.GridFont().Name(), "Terminal");
  EXPECT_EQ(I.GridFont().Size(), 5);
  EXPECT_EQ(I.GridFont().Style(), 0);
  EXPECT_EQ(I.GridFont().Color(), clWhite);
}

TEST(IndicatorDefaults, FreesEveryPolylineItOwns) {
  // PlinesCount is a global tally of live polylines, so the test compares with a starting value
  // instead of assuming zero.
  const std::int32_t Before = PlinesCount;
  {
    // The inner block ends the panel's life before the last check; the two added items are not
    // deleted here because the panel's collection owns them.
    TIndicator I(Rect(0, 0, 100, 100), clBlue, clBlack, clRed);
    I.Plines().Add();
    I.Plines().Add();
    EXPECT_EQ(PlinesCount, Before + 4);  // data, mark positions, two items
  }
  EXPECT_EQ(PlinesCount, Before);
}

// Clearing drops the points but keeps the polyline usable with two coordinates per vertex. It asks
// for no redraw, so a caller that wants the picture to follow must draw itself.
TEST_F(IndicatorTest, ClearDataEmptiesTheStoredPoints) {
  I.Data().AddVertex({1.0, 2.0});
  I.Data().AddVertex({3.0, 4.0});
  I.ClearData();
  EXPECT_EQ(I.Data().Count(), 0);
  EXPECT_EQ(I.Data().Dimension(), 2);
  EXPECT_EQ(Owner.Draws, 0);
}

// ============================================================ GetHalfColor

struct THalfColorCase {
  // Unsigned, so that colours with the top bit set can stand in the braces below without a
  // narrowing error; the test casts to TColor and back.
  std::uint32_t Color;
  std::uint32_t Half;
};

class HalfColor : public ::testing::TestWithParam<THalfColorCase> {};

TEST_P(HalfColor, HalvesEachChannelAndKeepsTheTopByte) {
  // The halving is per byte and rounds down: 0xFF808081 gives 0x40, 0x40 and 0x40 under an
  // untouched 0xFF. Shifting the whole word would carry bits into the next channel, turning
  // 0x010101 into 0x008080 instead of 0.
  EXPECT_EQ(static_cast<std::uint32_t>(GetHalfColor(static_cast<TColor>(GetParam().Color))), GetParam().Half);
}

INSTANTIATE_TEST_SUITE_P(Table, HalfColor,
                         ::testing::Values(THalfColorCase{0x0000FF, 0x00007F}, THalfColorCase{0xFFFFFF, 0x7F7F7F},
                                           THalfColorCase{0x8000000F, 0x80000007}, THalfColorCase{0x000000, 0x000000},
                                           THalfColorCase{0x010101, 0x000000}, THalfColorCase{0xFF808081, 0xFF404040}));

// ======================================================= caption, orientation

TEST_F(IndicatorTest, CaptionTakesAndGivesBackTenPixelsOfTopMargin) {
  // Going from empty to non-empty text adds 10 to the top margin, 15 to 25, and lays out again:
  // the height is 100 - 25 - 5 - 2 = 68. Margin, layout and text together cost one redraw.
  I.FSetCaption("Signal");
  EXPECT_EQ(I.MARGIN_TOP(), 25);
  EXPECT_EQ(I.GraphicRect().Top, 26);  // laid out again
  EXPECT_EQ(I.Height(), 68);
  EXPECT_EQ(Owner.Draws, 1);

  // From one text to another the room is already there, so the margin must not grow a second time,
  // but the new text still has to be drawn.
  I.FSetCaption("Noise");
  EXPECT_EQ(I.MARGIN_TOP(), 25);
  EXPECT_EQ(I.Caption(), "Noise");
  EXPECT_EQ(Owner.Draws, 2);

  // An equal caption is dropped before any side effect.
  I.FSetCaption("Noise");
  EXPECT_EQ(Owner.Draws, 2);

  // Returning to the empty text is the exact reverse of the first step, so the top margin ends
  // where it began.
  I.FSetCaption("");
  EXPECT_EQ(I.MARGIN_TOP(), 15);
  EXPECT_EQ(I.GraphicRect().Top, 16);
  EXPECT_EQ(Owner.Draws, 3);
}

TEST_F(IndicatorTest, OrientationMovesTheMarginsAndBack) {
  // The turn moves 30 pixels off the left margin and 10 onto the top one: 35 becomes 5 and 15
  // becomes 25, so the graphic area starts at 6, 26.
  I.FSetOrientation(doTopToBottom);
  EXPECT_EQ(I.MARGIN_LEFT(), 5);
  EXPECT_EQ(I.MARGIN_TOP(), 25);
  EXPECT_EQ(I.GraphicRect(), Rect(6, 26, 94, 94));
  EXPECT_EQ(Owner.Draws, 1);

  // The shifts are relative, so a repeated call has to be recognised as no change; applied twice,
  // the left margin would go to -25.
  I.FSetOrientation(doTopToBottom);
  EXPECT_EQ(I.MARGIN_LEFT(), 5);
  EXPECT_EQ(Owner.Draws, 1);

  I.FSetOrientation(doLeftToRight);
  EXPECT_EQ(I.MARGIN_LEFT(), 35);
  EXPECT_EQ(I.MARGIN_TOP(), 15);
  EXPECT_EQ(I.GraphicRect(), Rect(36, 16, 94, 94));
  EXPECT_EQ(Owner.Draws, 2);
}

TEST_F(IndicatorTest, MarginShiftsSaturateAtTheIntegerLimits) {
  // Both margins are put 5 away from a limit, so the coming shifts of 10 and 30 would overflow.
  // Signed overflow is undefined in C++, hence the clamping.
  I.FSetMARGIN_TOP(INT32_MAX - 5);
  I.FSetMARGIN_LEFT(INT32_MIN + 5);
  I.FSetCaption("x");
  EXPECT_EQ(I.MARGIN_TOP(), INT32_MAX);
  // The left margin would need INT32_MIN + 5 - 30 and stops at the minimum; the top one is already
  // at the maximum and stays there.
  I.FSetOrientation(doTopToBottom);
  EXPECT_EQ(I.MARGIN_LEFT(), INT32_MIN);
  EXPECT_EQ(I.MARGIN_TOP(), INT32_MAX);
  // What clamping swallowed is not remembered. The way back adds 30 to the minimum and takes 10
  // from the maximum, so the left margin ends at INT32_MIN + 30, not at the INT32_MIN + 5 it
  // started from.
  I.FSetOrientation(doLeftToRight);
  EXPECT_EQ(I.MARGIN_LEFT(), INT32_MIN + 30);
  EXPECT_EQ(I.MARGIN_TOP(), INT32_MAX - 10);
}

// ========================================================== redraw rules

struct TSetterCase {
  // Doubles as the suffix of the generated test name, so it must be unique in the table and made
  // of letters, digits or underscores.
  const char* Name;
  std::function<void(TIndicator&)> Act;
  int Draws;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failing case would be printed as raw bytes.
void PrintTo(const TSetterCase& C, std::ostream* Os) { *Os << C.Name; }

// The parameter comes in through WithParamInterface because IndicatorTest is already a Test;
// TestWithParam would bring in a second Test base.
class SetterRedraw : public IndicatorTest, public ::testing::WithParamInterface<TSetterCase> {};

TEST_P(SetterRedraw, RedrawsOnlyOnARealChange) {
  GetParam().Act(I);
  EXPECT_EQ(Owner.Draws, GetParam().Draws);
}

// The table records three kinds of setter. Appearance setters compare first and redraw once on a
// change. Margin setters redraw even for an equal value. Tag, StoreData, OutPlineCut, AutoScale,
// the mouse mode and the polyline collection change without a redraw. Changing an attribute of
// either font reaches the panel too.
INSTANTIATE_TEST_SUITE_P(
    Table, SetterRedraw,
    ::testing::Values(
        TSetterCase{"BackgroundSame", [](TIndicator& I) { I.FSetBackground(clBlack); }, 0},
        TSetterCase{"BackgroundNew", [](TIndicator& I) { I.FSetBackground(clWhite); }, 1},
        TSetterCase{"GraphicColorSame", [](TIndicator& I) { I.FSetGraphicColor(clBlue); }, 0},
        TSetterCase{"GraphicColorNew", [](TIndicator& I) { I.FSetGraphicColor(clLime); }, 1},
        TSetterCase{"GraphicWidthSame", [](TIndicator& I) { I.FSetGraphicWidth(1); }, 0},
        TSetterCase{"GraphicWidthNew", [](TIndicator& I) { I.FSetGraphicWidth(3); }, 1},
        TSetterCase{"MarkColorSame", [](TIndicator& I) { I.FSetMarkColor(clBlack); }, 0},
        TSetterCase{"MarkColorNew", [](TIndicator& I) { I.FSetMarkColor(clYellow); }, 1},
        TSetterCase{"AxisColorSame", [](TIndicator& I) { I.FSetAxisColor(clRed); }, 0},
        TSetterCase{"AxisColorNew", [](TIndicator& I) { I.FSetAxisColor(clGreen); }, 1},
        TSetterCase{"GridColorSame", [](TIndicator& I) { I.FSetGridColor(0x7F); }, 0},
        TSetterCase{"GridColorNew", [](TIndicator& I) { I.FSetGridColor(clGray); }, 1},
        TSetterCase{"FullGridSame", [](TIndicator& I) { I.FSetFullGrid(false); }, 0},
        TSetterCase{"FullGridNew", [](TIndicator& I) { I.FSetFullGrid(true); }, 1},
        TSetterCase{"GridLineStyleSame", [](TIndicator& I) { I.FSetGridLineStyle(psSolid); }, 0},
        TSetterCase{"GridLineStyleNew", [](TIndicator& I) { I.FSetGridLineStyle(psDot); }, 1},
        TSetterCase{"LabelsSame", [](TIndicator& I) { I.FSetLabels(true); }, 0},
        TSetterCase{"LabelsNew", [](TIndicator& I) { I.FSetLabels(false); }, 1},
        TSetterCase{"SlideSame", [](TIndicator& I) { I.FSetSlide(false); }, 0},
        TSetterCase{"SlideNew", [](TIndicator& I) { I.FSetSlide(true); }, 1},
        TSetterCase{"UniformSame", [](TIndicator& I) { I.FSetUniform(false); }, 0},
        TSetterCase{"UniformNew", [](TIndicator& I) { I.FSetUniform(true); }, 1},
        TSetterCase{"DrawTypeSame", [](TIndicator& I) { I.FSetDrawType(dtLines); }, 0},
        TSetterCase{"DrawTypeNew", [](TIndicator& I) { I.FSetDrawType(dtPoints); }, 1},
        TSetterCase{"UnitsXSame", [](TIndicator& I) { I.FSetUnitsX(""); }, 0},
        TSetterCase{"UnitsXNew", [](TIndicator& I) { I.FSetUnitsX("s"); }, 1},
        TSetterCase{"UnitsYSame", [](TIndicator& I) { I.FSetUnitsY(""); }, 0},
        TSetterCase{"UnitsYNew", [](TIndicator& I) { I.FSetUnitsY("V"); }, 1},
        TSetterCase{"CaptionSame", [](TIndicator& I) { I.FSetCaption(""); }, 0},
        TSetterCase{"OrientationSame", [](TIndicator& I) { I.FSetOrientation(doLeftToRight); }, 0},
        TSetterCase{"AutoScaleOn", [](TIndicator& I) { I.FSetAutoScale(true); }, 0},
        TSetterCase{"MouseModePan", [](TIndicator& I) { I.FSetMouseMode(mmPan); }, 0},
        TSetterCase{"TagField", [](TIndicator& I) { I.SetTag(9); }, 0},
        TSetterCase{"StoreDataField", [](TIndicator& I) { I.SetStoreData(true); }, 0},
        TSetterCase{"OutPlineCutField", [](TIndicator& I) { I.SetOutPlineCut(false); }, 0},
        TSetterCase{"MarginLeftSame", [](TIndicator& I) { I.FSetMARGIN_LEFT(35); }, 1},
        TSetterCase{"MarginRightSame", [](TIndicator& I) { I.FSetMARGIN_RIGHT(5); }, 1},
        TSetterCase{"MarginTopSame", [](TIndicator& I) { I.FSetMARGIN_TOP(15); }, 1},
        TSetterCase{"MarginBottomSame", [](TIndicator& I) { I.FSetMARGIN_BOTTOM(5); }, 1},
        TSetterCase{"WorldLeftSame", [](TIndicator& I) { I.FSetWorldLeft(0); }, 0},
        TSetterCase{"WorldLeftNew", [](TIndicator& I) { I.FSetWorldLeft(-5); }, 1},
        TSetterCase{"FontAttribute", [](TIndicator& I) { I.Font().SetSize(12); }, 1},
        TSetterCase{"GridFontAttribute", [](TIndicator& I) { I.GridFont().SetColor(clRed); }, 1},
        TSetterCase{"FontAssigned",
                    [](TIndicator& I) {
                      // A whole font is handed over at once, and the row expects a single redraw
                      // for it, not one for each attribute that differs.
                      TFont F;
                      F.SetName("DejaVu Sans");
                      I.FSetFont(F);
                    },
                    1},
        TSetterCase{"PlinesAssigned",
                    [](TIndicator& I) {
                      // The source collection has no owner and is local to the action; the panel's
                      // own collection is what gets filled from it.
                      TGraphPlines Other(nullptr);
                      Other.Add();
                      I.FSetPlines(Other);
                    },
                    0}),
    [](const ::testing::TestParamInfo<TSetterCase>& Info) { return std::string(Info.param.Name); });

class GraphicWidthIgnored : public IndicatorTest, public ::testing::WithParamInterface<std::int32_t> {};

TEST_P(GraphicWidthIgnored, LeavesTheWidthAndDoesNotRedraw) {
  I.FSetGraphicWidth(GetParam());
  EXPECT_EQ(I.GraphicWidth(), 1);
  EXPECT_EQ(Owner.Draws, 0);
}

// Widths below 1 are refused, down to the smallest integer. The value 1 is valid but already set,
// so it leaves the same result by the equality check.
INSTANTIATE_TEST_SUITE_P(Table, GraphicWidthIgnored, ::testing::Values(0, -3, INT32_MIN, 1));

struct TModeCursorCase {
  TMouseMode Mode;
  TCursor Cursor;
};

class ModeCursor : public IndicatorTest, public ::testing::WithParamInterface<TModeCursorCase> {};

TEST_P(ModeCursor, FollowsTheMouseMode) {
  I.FSetMouseMode(mmScaleY);  // start away from every case
  I.FSetMouseMode(GetParam().Mode);
  EXPECT_EQ(I.MouseMode(), GetParam().Mode);
  EXPECT_EQ(TIndicatorTestAccess::ModeCursor(I), GetParam().Cursor);
  // Two mode changes have happened by now, and neither may cost a redraw: the mode affects the
  // cursor, not the picture.
  EXPECT_EQ(Owner.Draws, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, ModeCursor,
                         ::testing::Values(TModeCursorCase{mmNothing, 0}, TModeCursorCase{mmPan, 1},
                                           TModeCursorCase{mmScale, 4}, TModeCursorCase{mmScaleX, 5},
                                           TModeCursorCase{mmScaleY, 6}));

// Every setter taking one of the enumerations (or the font's style set),
// given ordinals: one that is none of the enumerators changes nothing, the
// trigger's own setters included.
struct TEnumTargets {
  // Gives each case both objects by reference, so one function type serves the setters of the
  // panel, its fonts and channels, and those of a separate trigger.
  TIndicator& I;
  TTrigger& Trigger;
};

struct TEnumCase {
  const char* Name;
  // Ordinals travel as plain bytes and come back as unsigned, which lets setters of different
  // enumerations share one table.
  std::function<void(TEnumTargets&, std::uint8_t)> Set;
  std::function<unsigned(TEnumTargets&)> Get;
  /// Not the default.
  std::uint8_t Valid;
  /// Those of 2, 7, 99 and 255 that are none of the values.
  std::vector<std::uint8_t> Outside;
};

void PrintTo(const TEnumCase& C, std::ostream* Os) { *Os << C.Name; }

// TEnum is deduced from the setter, the getter and the value together, so a pair that does not
// belong to the same enumeration fails to compile.
template <class TEnum>
TEnumCase PanelCase(const char* Name, void (TIndicator::*Set)(TEnum), TEnum (TIndicator::*Get)() const,
                    TEnum Valid, std::vector<std::uint8_t> Outside) {
  // The member pointers are captured by value because the functions outlive this call. The braces
  // in unsigned{...} reject a narrowing conversion, so an enumeration with values that might not
  // fit would not compile.
  return {Name, [Set](TEnumTargets& T, std::uint8_t V) { (T.I.*Set)(static_cast<TEnum>(V)); },
          [Get](TEnumTargets& T) { return unsigned{(T.I.*Get)()}; }, static_cast<std::uint8_t>(Valid),
          std::move(Outside)};
}

class EnumSetter : public IndicatorTest, public ::testing::WithParamInterface<TEnumCase> {
protected:
  // Two channels, so that the ChannelDrawType1 case has a channel 1 to write to. The call runs
  // after the base has connected the owner, so Draws need not be 0 when a test starts.
  EnumSetter() { I.FSetChannelCount(2); }
  TTrigger Trigger;
  TEnumTargets Targets{I, Trigger};
};

TEST_P(EnumSetter, KeepsAValueAndIgnoresOrdinalsOutside) {
  const TEnumCase& C = GetParam();
  // Starting from a valid value other than the default tells an ignored ordinal from one that
  // resets the property to its default.
  C.Set(Targets, C.Valid);
  // Fatal on failure: if the valid value did not stick, the loop below would prove nothing.
  ASSERT_EQ(C.Get(Targets), C.Valid);
  // Taken after the valid call, which may itself have drawn and laid out; from here on neither the
  // count nor the graphic area may change. The area matters most for Orientation, whose setter
  // shifts margins.
  const int Draws = Owner.Draws;
  const TRect Area = I.GraphicRect();
  for (const std::uint8_t Ordinal : C.Outside) {
    C.Set(Targets, Ordinal);
    EXPECT_EQ(C.Get(Targets), C.Valid) << "ordinal " << unsigned{Ordinal};
  }
  EXPECT_EQ(Owner.Draws, Draws);
  EXPECT_EQ(I.GraphicRect(), Area);
}

// The ordinal 2 is listed just where the enumeration ends before it, as for the draw types and the
// orientation. Elsewhere it is a real value and would be accepted. 255 is the largest a byte can
// carry.
INSTANTIATE_TEST_SUITE_P(
    Table, EnumSetter,
    ::testing::Values(
        PanelCase("MouseMode", &TIndicator::FSetMouseMode, &TIndicator::MouseMode, mmCursors, {7, 99, 255}),
        PanelCase("GridLineStyle", &TIndicator::FSetGridLineStyle, &TIndicator::GridLineStyle, psInsideFrame,
                  {7, 99, 255}),
        PanelCase("DrawType", &TIndicator::FSetDrawType, &TIndicator::DrawType, dtPoints, {2, 7, 99, 255}),
        PanelCase("Orientation", &TIndicator::FSetOrientation, &TIndicator::Orientation, doTopToBottom,
                  {2, 7, 99, 255}),
        PanelCase("TimeAxis", &TIndicator::FSetTimeAxis, &TIndicator::TimeAxis, taElapsed, {7, 99, 255}),
        PanelCase("TriggerSlope", &TIndicator::FSetTriggerSlope, &TIndicator::TriggerSlope, tsEither, {7, 99, 255}),
        PanelCase("TriggerMode", &TIndicator::FSetTriggerMode, &TIndicator::TriggerMode, tmSingle, {7, 99, 255}),
        TEnumCase{"ChannelDrawType0",
                  [](TEnumTargets& T, std::uint8_t V) { T.I.SetChannelDrawType(0, static_cast<TDrawType>(V)); },
                  [](TEnumTargets& T) { return unsigned{T.I.ChannelDrawType(0)}; }, dtPoints, {2, 7, 99, 255}},
        TEnumCase{"ChannelDrawType1",
                  [](TEnumTargets& T, std::uint8_t V) { T.I.SetChannelDrawType(1, static_cast<TDrawType>(V)); },
                  [](TEnumTargets& T) { return unsigned{T.I.ChannelDrawType(1)}; }, dtPoints, {2, 7, 99, 255}},
        TEnumCase{"FontPitch",
                  [](TEnumTargets& T, std::uint8_t V) { T.I.Font().SetPitch(static_cast<TFontPitch>(V)); },
                  [](TEnumTargets& T) { return unsigned{T.I.Font().Pitch()}; }, fpFixed, {7, 99, 255}},
        // 2 and 7 are sets of the four styles; 99 and 255 hold other bits.
        TEnumCase{"FontStyle", [](TEnumTargets& T, std::uint8_t V) { T.I.GridFont().SetStyle(V); },
                  [](TEnumTargets& T) { return unsigned{T.I.GridFont().Style()}; },
                  FontStyle(fsBold) | FontStyle(fsStrikeOut), {99, 255}},
        TEnumCase{"TriggerSlopeOwn",
                  [](TEnumTargets& T, std::uint8_t V) { T.Trigger.SetSlope(static_cast<TTriggerSlope>(V)); },
                  [](TEnumTargets& T) { return unsigned{T.Trigger.Slope()}; }, tsFalling, {7, 99, 255}},
        TEnumCase{"TriggerModeOwn",
                  [](TEnumTargets& T, std::uint8_t V) { T.Trigger.SetMode(static_cast<TTriggerMode>(V)); },
                  [](TEnumTargets& T) { return unsigned{T.Trigger.Mode()}; }, tmNormal, {7, 99, 255}}),
    [](const ::testing::TestParamInfo<TEnumCase>& Info) { return std::string(Info.param.Name); });

TEST_F(IndicatorTest, MarginSetterLaysOutAgainAndResetsTag) {
  I.SetTag(42);
  // The left margin already is 35, yet the setter lays out again, and a layout puts Tag back to 1.
  I.FSetMARGIN_LEFT(35);
  EXPECT_EQ(I.Tag(), 1);
  // The area now starts at 45 + 1 = 46 and still ends at 94, which leaves 48 pixels. The second
  // redraw belongs to this call, the first to the equal value above.
  I.FSetMARGIN_LEFT(45);
  EXPECT_EQ(I.GraphicRect().Left, 46);
  EXPECT_EQ(I.Width(), 48);
  EXPECT_EQ(Owner.Draws, 2);
}

TEST_F(IndicatorTest, UniformSetterLaysOutAtOnce) {
  // 58 x 78 graphic pixels: x stays, y follows.
  I.SetWorldWidth(DPoint(0, 58));
  // This gives 78 / 39 = 2 pixels a unit in y against 58 / 58 = 1 in x. To match x, the height
  // must grow to 78 units. It grows around the middle, 19.5, by 39 each way, hence 58.5 and -19.5.
  I.SetWorldHeight(DPoint(0, 39));
  I.FSetUniform(true);
  EXPECT_DOUBLE_EQ(I.ScaleX(), 1.0);
  EXPECT_DOUBLE_EQ(I.ScaleY(), 1.0);
  EXPECT_DOUBLE_EQ(I.WorldHeight(), 78.0);
  EXPECT_DOUBLE_EQ(I.WorldTop(), 58.5);
  EXPECT_DOUBLE_EQ(I.WorldBottom(), -19.5);
  // Switching off keeps the adapted window.
  I.FSetUniform(false);
  // The former height of 39 is not kept anywhere, so a caller who wants it back has to set the
  // window again.
  EXPECT_DOUBLE_EQ(I.WorldHeight(), 78.0);
  EXPECT_DOUBLE_EQ(I.OriginY(), 58.5);
}

TEST_F(IndicatorTest, SettersStoreValuesWithoutAnOwner) {
  // This panel is never given an owner, so the setters have nobody to ask for a redraw; they must
  // still store the value and, for the caption, shift the top margin.
  TIndicator Lone(Rect(0, 0, 100, 100), clBlue, clBlack, clRed);
  Lone.FSetBackground(clWhite);
  Lone.FSetCaption("x");
  Lone.Font().SetSize(10);
  EXPECT_EQ(Lone.Background(), clWhite);
  EXPECT_EQ(Lone.MARGIN_TOP(), 25);
  EXPECT_EQ(Lone.Font().Size(), 10);
}

// ================================================================= Assign

namespace {

// A source that differs from the defaults in every copied property.
void MakeDistinct(TIndicator& S) {
  S.FSetMouseMode(mmScale);
  S.Font().SetName("DejaVu Sans");
  S.Font().SetSize(11);
  S.GridFont().SetStyle(FontStyle(fsItalic));
  S.FSetCaption("Source");
  S.FSetUnitsX("s");
  S.FSetUnitsY("V");
  // FSetUniform and FSetOrientation further down lay out again and put Tag back to 1, so a source
  // whose Tag matters has to set it last, as the AssignTag test does.
  S.SetTag(7);
  S.FSetBackground(clNavy);
  S.FSetGraphicColor(clLime);
  S.FSetGraphicWidth(3);
  S.FSetMarkColor(clYellow);
  S.FSetAxisColor(clGreen);
  S.FSetGridColor(clGray);
  S.FSetFullGrid(true);
  S.FSetGridLineStyle(psDashDot);
  S.FSetLabels(false);
  S.FSetSlide(true);
  S.SetStoreData(true);
  S.FSetUniform(true);
  S.SetOutPlineCut(false);
  S.FSetAutoScale(true);
  S.FSetDrawType(dtPoints);
  S.FSetOrientation(doTopToBottom);
}

}  // namespace

TEST_F(IndicatorTest, AssignCopiesTheSettingsThroughTheSetters) {
  // The source gets another size, window, polyline, point, mark and event handler, each of which
  // would show on the target if Assign copied it.
  TIndicator S(Rect(0, 0, 300, 200), clBlue, clBlack, clRed);
  S.SetWorldWidth(DPoint(-5, 5));
  S.Plines().Add();
  S.Data().AddVertex({1.0, 1.0});
  S.MarkPositions().AddVertex({0.5});
  S.MarkTexts().Add("m");
  S.OnAfterScale = [](TPersistent*) {};
  MakeDistinct(S);

  I.SetWorldWidth(DPoint(-10, 10));
  I.SetWorldHeight(DPoint(-1, 1));
  I.Assign(&S);

  EXPECT_EQ(I.MouseMode(), mmScale);
  // The cursor is not a setting of its own; it follows because the mode is copied through its
  // setter.
  EXPECT_EQ(TIndicatorTestAccess::ModeCursor(I), crScale);
  EXPECT_EQ(I.Font().Name(), "DejaVu Sans");
  EXPECT_EQ(I.Font().Size(), 11);
  EXPECT_EQ(I.GridFont().Style(), FontStyle(fsItalic));
  EXPECT_EQ(I.Caption(), "Source");
  EXPECT_EQ(I.UnitsX(), "s");
  EXPECT_EQ(I.UnitsY(), "V");
  EXPECT_EQ(I.Background(), clNavy);
  EXPECT_EQ(I.GraphicColor(), clLime);
  EXPECT_EQ(I.GraphicWidth(), 3);
  EXPECT_EQ(I.MarkColor(), clYellow);
  EXPECT_EQ(I.AxisColor(), clGreen);
  EXPECT_EQ(I.GridColor(), clGray);
  EXPECT_TRUE(I.FullGrid());
  EXPECT_EQ(I.GridLineStyle(), psDashDot);
  EXPECT_FALSE(I.Labels());
  EXPECT_TRUE(I.Slide());
  EXPECT_TRUE(I.StoreData());
  EXPECT_TRUE(I.Uniform());
  EXPECT_FALSE(I.OutPlineCut());
  EXPECT_TRUE(I.AutoScale());
  EXPECT_EQ(I.DrawType(), dtPoints);
  EXPECT_EQ(I.Orientation(), doTopToBottom);

  // Margins move only by what Caption (+10 top) and Orientation (-30 left,
  // +10 top) do on the target.
  EXPECT_EQ(I.MARGIN_LEFT(), 5);
  EXPECT_EQ(I.MARGIN_RIGHT(), 5);
  EXPECT_EQ(I.MARGIN_TOP(), 35);
  EXPECT_EQ(I.MARGIN_BOTTOM(), 5);
  // Window, events, data, marks and polylines are the target's own.
  EXPECT_EQ(I.BoundsRect(), Rect(0, 0, 100, 100));
  EXPECT_EQ(I.Plines().Count(), 0);
  EXPECT_EQ(I.Data().Count(), 0);
  EXPECT_EQ(I.MarkTexts().Count(), 0);
  EXPECT_FALSE(I.OnAfterScale);
  EXPECT_EQ(I.Owner(), &Owner);
  // The exact count depends on how many settings differ, so the test asks just for some redraw.
  EXPECT_GT(Owner.Draws, 0);
}

TEST_F(IndicatorTest, AssignKeepsTheTargetWindowWhenUniformIsEqual) {
  TIndicator S(Rect(0, 0, 300, 200), clBlue, clBlack, clRed);
  S.SetWorldWidth(DPoint(-5, 5));
  // The caption makes the target lay out again, which must leave the window alone. Uniform is off
  // on both sides, so nothing adapts the target's -10..10 by -1..1.
  S.FSetCaption("Source");
  I.SetWorldWidth(DPoint(-10, 10));
  I.SetWorldHeight(DPoint(-1, 1));
  I.Assign(&S);
  EXPECT_EQ(I.WorldLeft(), -10.0);
  EXPECT_EQ(I.WorldRight(), 10.0);
  EXPECT_EQ(I.WorldTop(), 1.0);
  EXPECT_EQ(I.WorldBottom(), -1.0);
}

// Tag is the value expected on the target: 7 if the source's value survives, 1 if a layout came
// after it was copied.
struct TTagCase {
  const char* Name;
  bool SourceUniform;
  TDataOrientation SourceOrientation;
  std::int32_t Tag;
};

class AssignTag : public IndicatorTest, public ::testing::WithParamInterface<TTagCase> {};

// Tag is copied before Uniform and Orientation; a change of either lays out
// again, which sets Tag back to 1.
TEST_P(AssignTag, SurvivesOnlyWithoutALaterLayout) {
  TIndicator S(Rect(0, 0, 100, 100), clBlue, clBlack, clRed);
  S.FSetCaption("Caption lays out before Tag is copied");
  S.FSetUniform(GetParam().SourceUniform);
  S.FSetOrientation(GetParam().SourceOrientation);
  // Set last, because the setters above can lay out the source as well and would put its own Tag
  // back to 1.
  S.SetTag(7);
  I.Assign(&S);
  EXPECT_EQ(I.Tag(), GetParam().Tag);
}

INSTANTIATE_TEST_SUITE_P(Table, AssignTag,
                         ::testing::Values(TTagCase{"NoLayout", false, doLeftToRight, 7},
                                           TTagCase{"Uniform", true, doLeftToRight, 1},
                                           TTagCase{"Orientation", false, doTopToBottom, 1},
                                           TTagCase{"Both", true, doTopToBottom, 1}),
                         [](const ::testing::TestParamInfo<TTagCase>& Info) { return std::string(Info.param.Name); });

TEST_F(IndicatorTest, AssignFromItselfChangesNothing) {
  I.FSetCaption("Self");
  const int Draws = Owner.Draws;
  // Neither the 10 pixels for the caption nor a redraw may come a second time.
  I.Assign(&I);
  EXPECT_EQ(I.MARGIN_TOP(), 25);
  EXPECT_EQ(I.Caption(), "Self");
  EXPECT_EQ(Owner.Draws, Draws);
}

TEST_F(IndicatorTest, AssignFromAnotherClassFailsAndCopiesNothing) {
  TFont F;
  // The class is checked before anything is copied. The message names both classes, and a null
  // source appears in it as nil.
  EXPECT_THROW_MSG(I.Assign(&F), EConvertError, "Cannot assign a TFont to a TIndicator");
  EXPECT_THROW_MSG(I.Assign(nullptr), EConvertError, "Cannot assign a nil to a TIndicator");
  EXPECT_EQ(I.Font().Name(), "MS Sans Serif");
  EXPECT_EQ(Owner.Draws, 0);
}

// =========================================================== TGraphPline(s)

TEST(GraphPline, NewItemDefaults) {
  TGraphPlines Plines(nullptr);
  TGraphPline* P = Plines.Add();
  EXPECT_EQ(P->Color(), 0xFFFF00);
  EXPECT_EQ(P->Width(), 1);
  EXPECT_EQ(P->Pline().Dimension(), 2);
  EXPECT_EQ(P->Pline().Count(), 0);
  // An item's name is its colour in decimal: 0xFFFF00 is 16776960.
  EXPECT_EQ(P->DisplayName(), "16776960");
  EXPECT_EQ(P->Collection(), &Plines);
  EXPECT_EQ(P->Index(), 0);
}

TEST(GraphPline, DisplayNameIsTheSignedColourValue) {
  TGraphPlines Plines(nullptr);
  TGraphPline* P = Plines.Add();
  P->SetColor(clBtnFace);  // 0xFF00000F
  // TColor is signed, so 0xFF00000F reads as 15 - 16777216 = -16777201.
  EXPECT_EQ(P->DisplayName(), "-16777201");
  P->SetColor(0);
  EXPECT_EQ(P->DisplayName(), "0");
}

TEST(GraphPline, ItemMadeWithItsCollectionJoinsAtTheEnd) {
  TGraphPlines Plines(nullptr);
  Plines.Add();
  // The constructor enters the item into the collection, so a further Add would be wrong and a
  // delete is not needed.
  auto* P = new TGraphPline(&Plines);  // owned by the collection
  EXPECT_EQ(Plines.Count(), 2);
  EXPECT_EQ(Plines[1], P);
  EXPECT_EQ(P->Color(), clAqua);
}

TEST(GraphPline, AssignCopiesColourWidthAndVertices) {
  TGraphPlines Plines(nullptr);
  TGraphPline* A = Plines.Add();
  TGraphPline* B = Plines.Add();
  A->SetColor(clRed);
  A->SetWidth(4);
  A->Pline().AddVertex({1.0, 2.0});
  A->Pline().AddVertex({3.0, 4.0});
  B->Assign(A);
  EXPECT_EQ(B->Color(), clRed);
  EXPECT_EQ(B->Width(), 4);
  ASSERT_EQ(B->Pline().Count(), 2);
  // The first argument counts vertices from 0, the other two count coordinates from 1: this reads
  // x and y of the second vertex.
  EXPECT_EQ(B->Pline().GetLoc2(1, 1, 2), DPoint(3, 4));
  TFont F;
  EXPECT_THROW_MSG(B->Assign(&F), EConvertError, "Cannot assign a TFont to a TGraphPline");
}

TEST(GraphPlines, DeleteHasNoEffectAndFreeingAnItemRemovesIt) {
  TIndicator I(Rect(0, 0, 100, 100), clBlue, clBlack, clRed);
  TGraphPlines& Plines = I.Plines();
  TGraphPline* A = Plines.Add();
  TGraphPline* B = Plines.Add();
  // Neither a valid index nor one past the end removes anything; the way to remove an item is to
  // delete the object, which takes itself out of its collection.
  Plines.Delete(0);
  Plines.Delete(5);
  ASSERT_EQ(Plines.Count(), 2);
  EXPECT_EQ(Plines[0], A);
  delete A;
  ASSERT_EQ(Plines.Count(), 1);
  // The later item moves up, so an index kept across a deletion may name another item.
  EXPECT_EQ(Plines[0], B);
}

TEST_F(IndicatorTest, PlinesSetterCopiesEveryItem) {
  TGraphPlines Other(nullptr);
  TGraphPline* A = Other.Add();
  A->SetColor(clRed);
  A->SetWidth(2);
  A->Pline().AddVertex({5.0, 6.0});
  Other.Add();
  // Three items against two in the source show that the old ones are replaced, neither appended to
  // nor left over at the end.
  I.Plines().Add();
  I.Plines().Add();
  I.Plines().Add();

  I.FSetPlines(Other);
  ASSERT_EQ(I.Plines().Count(), 2);
  EXPECT_EQ(I.Plines()[0]->Color(), clRed);
  EXPECT_EQ(I.Plines()[0]->Width(), 2);
  EXPECT_EQ(I.Plines()[0]->Pline().GetLoc2(0, 1, 2), DPoint(5, 6));
  EXPECT_EQ(I.Plines()[1]->Color(), clAqua);
  // The target holds items of its own, so changing or freeing the source later does not reach
  // them.
  EXPECT_NE(I.Plines()[0], A);
  EXPECT_EQ(Owner.Draws, 0);
}
