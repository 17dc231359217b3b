// The published property table: order, kinds, conversions, and applying
// stored entries by name and in order through the setters.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "chart/IndicatorTestAccess.hpp"
#include "PanelFixture.hpp"
#include "TestUtil.hpp"
#include "chart/Properties.hpp"

using namespace quorvadel;

namespace {

using quorvadel::testing::TCountingOwner;

// Gives each test a fresh 100 x 100 panel with a counting owner and a known world window, so a
// test can read a value back and also see how many redraws the change cost. The setup itself adds
// nothing to Owner.Draws: the refused cases expect 0 and the font test expects exactly 1 after its
// first change.
class PropertiesTest : public ::testing::Test {
protected:
  // The owner is attached in the body because by then both members exist, although Owner is
  // declared after I.
  PropertiesTest() {
    I.SetOwner(&Owner, nullptr, nullptr);
    I.SetWorldWidth(DPoint(-10, 10));
    // The later tests rest on this window: WorldHeight reads 1 - (-1) = 2, and the full form
    // stores a WorldBottom of -1, which is therefore no change and no redraw.
    I.SetWorldHeight(DPoint(-1, 1));
  }
  // The starting colours matter to the redraw count of the full form test, since an entry that
  // repeats the current colour costs nothing there.
  TIndicator I{Rect(0, 0, 100, 100), clBlue, clBlack, clRed};
  TCountingOwner Owner;
};

using TEntry = std::pair<std::string, TPropValue>;

// Applies entries the way a form loader does: by name, in order, skipping
// what it cannot apply.
int Apply(TIndicator& I, const std::vector<TEntry>& Entries) {
  int Applied = 0;
  for (const auto& [Name, Value] : Entries) {
    // A refused entry is passed over without ending the loop, so one unknown name does not keep
    // the later entries from being applied.
    if (SetIndicatorProperty(I, Name, Value)) ++Applied;
  }
  // The count is of accepted entries, not of changed values: an entry equal to the current value
  // is counted too.
  return Applied;
}

// Widens to 64 bits, which lets the tables hold numbers past the 32-bit range, such as 0xFF00000F
// or 1 << 40, and check how they are converted or refused.
TPropValue Int(std::int64_t V) { return TPropValue(V); }
// Builds a std::string from the literal, so the value holds text and not a bare pointer.
TPropValue Text(const char* S) { return TPropValue(std::string(S)); }

}  // namespace

// ================================================================== table

TEST(PropertyTable, ListsThePublishedPropertiesInDeclarationOrder) {
  // The whole list is compared in sequence, so adding, removing or moving a property fails here
  // until the list is changed as well. The order has an effect: the margins stand after Caption
  // and Orientation, whose setters alter margins, so a form stored in this order ends with its own
  // margins.
  const std::vector<std::string> Expected{
      "MouseMode",   "Font",          "GridFont",    "Caption",    "UnitsX",       "UnitsY",
      "Tag",         "Background",    "GraphicColor", "GraphicWidth", "MarkColor",  "AxisColor",
      "GridColor",   "FullGrid",      "GridLineStyle", "Labels",   "Slide",        "StoreData",
      "Uniform",     "OutPlineCut",   "AutoScale",   "DrawType",   "Orientation",  "Plines",
      "Width",       "Height",        "WorldWidth",  "WorldHeight", "WorldLeft",   "WorldRight",
      "WorldTop",    "WorldBottom",   "MARGIN_LEFT", "MARGIN_RIGHT", "MARGIN_TOP", "MARGIN_BOTTOM",
      "HistoryLimit", "TimeAxis",    "TimeStart",
      "TriggerOn", "TriggerSource", "TriggerSlope", "TriggerLevel", "TriggerHysteresis", "TriggerMode",
      "PreTrigger", "TriggerHoldoff", "TriggerAutoTimeout", "SweepWidth", "TriggerColor",
      "MeasureCursors", "MeasureBox", "MeasureColor", "MeasureX1", "MeasureX2", "MeasureY1", "MeasureY2", "ChannelCount", "Legend",
      "FrameDrawing"};
  std::vector<std::string> Names;
  for (const TIndicatorProperty& P : IndicatorProperties()) Names.emplace_back(P.Name);
  EXPECT_EQ(Names, Expected);
}

// One row of the kinds table. ReadOnly is the flag as published and does not tell by itself
// whether a setter exists: Font and Plines are not read-only and still have none.
struct TKindCase {
  const char* Name;
  TPropKind Kind;
  bool ReadOnly;
};

class PropertyKinds : public ::testing::TestWithParam<TKindCase> {};

TEST_P(PropertyKinds, Match) {
  const TIndicatorProperty* P = FindIndicatorProperty(GetParam().Name);
  // An assertion that ends the test, because the checks below dereference P.
  ASSERT_NE(P, nullptr);
  EXPECT_EQ(P->Kind, GetParam().Kind);
  EXPECT_EQ(P->ReadOnly, GetParam().ReadOnly);
  // A setter must be present exactly when the property is writable and is neither a font nor a
  // collection. Caption has one; Width lacks it for being read-only, Font and Plines for being
  // objects that are changed through their own parts.
  EXPECT_EQ(static_cast<bool>(P->Set), !GetParam().ReadOnly && P->Kind != TPropKind::pkFont &&
                                           P->Kind != TPropKind::pkCollection);
}

// The property name doubles as the test name, which works because no name appears twice here and
// none holds a dot.
INSTANTIATE_TEST_SUITE_P(
    Table, PropertyKinds,
    ::testing::Values(TKindCase{"MouseMode", TPropKind::pkEnumeration, false},
                      TKindCase{"Font", TPropKind::pkFont, false}, TKindCase{"Caption", TPropKind::pkString, false},
                      TKindCase{"Tag", TPropKind::pkInteger, false}, TKindCase{"GridColor", TPropKind::pkColor, false},
                      TKindCase{"StoreData", TPropKind::pkBool, false},
                      TKindCase{"Plines", TPropKind::pkCollection, false},
                      TKindCase{"Width", TPropKind::pkInteger, true}, TKindCase{"Height", TPropKind::pkInteger, true},
                      TKindCase{"WorldWidth", TPropKind::pkDouble, true},
                      TKindCase{"WorldHeight", TPropKind::pkDouble, true},
                      TKindCase{"WorldLeft", TPropKind::pkDouble, false},
                      TKindCase{"MARGIN_BOTTOM", TPropKind::pkInteger, false},
                      TKindCase{"HistoryLimit", TPropKind::pkInteger, false},
                      TKindCase{"TimeAxis", TPropKind::pkEnumeration, false},
                      TKindCase{"TimeStart", TPropKind::pkDouble, false},
                      TKindCase{"ChannelCount", TPropKind::pkInteger, false},
                      TKindCase{"Legend", TPropKind::pkBool, false}),
    [](const ::testing::TestParamInfo<TKindCase>& Info) { return std::string(Info.param.Name); });

TEST(PropertyTable, EnumerationsNameTheirValuesByOrdinal) {
  // Collects the value names in ordinal order as strings. The property has to exist, since the
  // lookup result is dereferenced without a check.
  const auto Names = [](const char* Property) {
    std::vector<std::string> Result;
    for (std::string_view N : FindIndicatorProperty(Property)->ValueNames) Result.emplace_back(N);
    return Result;
  };
  // The position in the list is the ordinal, so mmScale at index 2 is what the integer 2 selects
  // in the conversion table below.
  EXPECT_EQ(Names("MouseMode"), (std::vector<std::string>{"mmNothing", "mmPan", "mmScale", "mmScaleX", "mmScaleY", "mmCursors"}));
  EXPECT_EQ(Names("GridLineStyle"), (std::vector<std::string>{"psSolid", "psDash", "psDot", "psDashDot",
                                                              "psDashDotDot", "psClear", "psInsideFrame"}));
  EXPECT_EQ(Names("DrawType"), (std::vector<std::string>{"dtLines", "dtPoints"}));
  EXPECT_EQ(Names("Orientation"), (std::vector<std::string>{"doLeftToRight", "doTopToBottom"}));
  // A property that is not an enumeration has an empty list of names, not a null one.
  EXPECT_TRUE(FindIndicatorProperty("Caption")->ValueNames.empty());
  // Events are not part of the table, so looking one up gives null, and setting one is refused
  // like an unknown name.
  EXPECT_EQ(FindIndicatorProperty("OnAfterScale"), nullptr);
}

// ============================================================ conversions

struct TValueCase {
  // Names the test. The property name could not serve, as it repeats between rows and may hold a
  // dot, as in Font.Style, which GoogleTest does not accept in a test name.
  const char* Label;
  const char* Name;
  TPropValue Value;
  // The value expected back, in the form the getter uses whatever form was set: an enumeration
  // reads as its name, a colour as an integer, a style set as bracketed text.
  TPropValue Read;
};

// GoogleTest finds this overload by the argument's type and prints the label; without it a failure
// would show the raw bytes of the struct.
void PrintTo(const TValueCase& C, std::ostream* Os) { *Os << C.Label; }

// WithParamInterface adds just the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from PropertiesTest.
class PropertyValues : public PropertiesTest, public ::testing::WithParamInterface<TValueCase> {};

TEST_P(PropertyValues, SetThenGet) {
  const TValueCase& C = GetParam();
  ASSERT_TRUE(SetIndicatorProperty(I, C.Name, C.Value));
  const auto Read = GetIndicatorProperty(I, C.Name);
  ASSERT_TRUE(Read.has_value());
  EXPECT_EQ(*Read, C.Read);
}

// Colours keep red in the low byte, so clRed reads 0x0000FF and clYellow 0x00FFFF. The unsigned
// pattern 0xFF00000F is taken as the same 32 bits signed: 4278190095 - 4294967296 = -16777201, the
// value of clBtnFace. Style bits follow the ordinals: 6 is 2 + 4, italic and underline. A style
// set reads back in ordinal order without spaces, whatever order it was written in.
INSTANTIATE_TEST_SUITE_P(
    Table, PropertyValues,
    ::testing::Values(TValueCase{"EnumByName", "MouseMode", Text("mmPan"), Text("mmPan")},
                      TValueCase{"EnumAnyCase", "MouseMode", Text("MMSCALEX"), Text("mmScaleX")},
                      TValueCase{"EnumByOrdinal", "MouseMode", Int(2), Text("mmScale")},
                      TValueCase{"PenStyle", "GridLineStyle", Text("psDot"), Text("psDot")},
                      TValueCase{"DrawType", "DrawType", Text("dtPoints"), Text("dtPoints")},
                      TValueCase{"Orientation", "Orientation", Int(1), Text("doTopToBottom")},
                      TValueCase{"ColourName", "GraphicColor", Text("clRed"), Int(0x0000FF)},
                      TValueCase{"ColourSystemName", "Background", Text("clBtnFace"), Int(-16777201)},
                      TValueCase{"ColourUnsignedPattern", "MarkColor", Int(0xFF00000F), Int(-16777201)},
                      TValueCase{"ColourHexText", "AxisColor", Text("$00FF00"), Int(0x00FF00)},
                      TValueCase{"ColourInteger", "GridColor", Int(0x123456), Int(0x123456)},
                      TValueCase{"BoolText", "Labels", Text("False"), TPropValue(false)},
                      TValueCase{"BoolOrdinal", "FullGrid", Int(1), TPropValue(true)},
                      TValueCase{"BoolField", "StoreData", TPropValue(true), TPropValue(true)},
                      TValueCase{"IntegerText", "Tag", Text("12"), Int(12)},
                      TValueCase{"IntegerNegative", "Tag", Int(-4), Int(-4)},
                      TValueCase{"DoubleText", "WorldLeft", Text("-12.5"), TPropValue(-12.5)},
                      TValueCase{"DoubleFromInteger", "WorldRight", Int(30), TPropValue(30.0)},
                      TValueCase{"String", "Caption", Text("Signal"), Text("Signal")},
                      TValueCase{"FontName", "Font.Name", Text("DejaVu Sans"), Text("DejaVu Sans")},
                      TValueCase{"FontSize", "Font.Size", Int(12), Int(12)},
                      TValueCase{"FontHeight", "Font.Height", Int(-16), Int(-16)},
                      TValueCase{"FontStyleSet", "Font.Style", Text("[fsItalic, fsBold]"),
                                 Text("[fsBold,fsItalic]")},
                      TValueCase{"FontStyleEmpty", "Font.Style", Text("[]"), Text("[]")},
                      TValueCase{"FontStyleBits", "Font.Style", Int(6), Text("[fsItalic,fsUnderline]")},
                      TValueCase{"FontColor", "Font.Color", Text("clYellow"), Int(0x00FFFF)},
                      TValueCase{"FontCharsetName", "Font.Charset", Text("ANSI_CHARSET"), Int(0)},
                      TValueCase{"FontCharsetNumber", "Font.Charset", Int(204), Int(204)},
                      TValueCase{"GridFontSize", "GridFont.Size", Int(7), Int(7)},
                      TValueCase{"GridFontName", "GridFont.Name", Text("DejaVu Sans Mono"),
                                 Text("DejaVu Sans Mono")}),
    [](const ::testing::TestParamInfo<TValueCase>& Info) { return std::string(Info.param.Label); });

// One row of a value or name that must be turned down; there is no expected reading, because the
// test compares with the value held before.
struct TRefusedCase {
  const char* Label;
  const char* Name;
  TPropValue Value;
};

void PrintTo(const TRefusedCase& C, std::ostream* Os) { *Os << C.Label; }

class RefusedValues : public PropertiesTest, public ::testing::WithParamInterface<TRefusedCase> {};

// Checks that a refusal leaves no trace, neither in the value nor as a redraw.
TEST_P(RefusedValues, ChangeNothing) {
  const TRefusedCase& C = GetParam();
  const auto Before = GetIndicatorProperty(I, C.Name);
  EXPECT_FALSE(SetIndicatorProperty(I, C.Name, C.Value));
  // For names that have no value, such as Bogus, Font or Plines, both readings are empty and
  // compare equal, so for those rows the refusal and the redraw count carry the test.
  EXPECT_EQ(GetIndicatorProperty(I, C.Name), Before);
  EXPECT_EQ(Owner.Draws, 0);
}

// Several rows sit just past a limit: DrawType has ordinals 0 and 1, so 2 fails; ChannelCount
// fails at 0 and at MaxChannels + 1; a colour fails at 0x100000000, the first value needing a 33rd
// bit; four style bits reach 15, so 16 fails; a charset fails at 256. The others show that
// conversion is strict: a fraction is not rounded to an integer, a number is not turned into a
// caption, and text after a number spoils it.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedValues,
    ::testing::Values(TRefusedCase{"UnknownName", "Bogus", Int(1)},
                      TRefusedCase{"UnknownFontAttribute", "Font.Bogus", Int(1)},
                      TRefusedCase{"UnknownObject", "Pen.Color", Int(1)},
                      TRefusedCase{"EventName", "OnAfterScale", Int(1)},
                      TRefusedCase{"ReadOnlyWidth", "Width", Int(10)},
                      TRefusedCase{"ReadOnlyWorldWidth", "WorldWidth", TPropValue(5.0)},
                      TRefusedCase{"Collection", "Plines", Int(0)},
                      TRefusedCase{"FontObject", "Font", Text("Arial")},
                      TRefusedCase{"EnumUnknownName", "MouseMode", Text("mmFly")},
                      TRefusedCase{"EnumOrdinalTooLarge", "DrawType", Int(2)},
                      TRefusedCase{"EnumNegative", "Orientation", Int(-1)},
                      TRefusedCase{"NoChannels", "ChannelCount", Int(0)},
                      TRefusedCase{"TooManyChannels", "ChannelCount", Int(TIndicator::MaxChannels + 1)},
                      TRefusedCase{"ColourUnknownName", "GraphicColor", Text("clNope")},
                      TRefusedCase{"ColourTooLarge", "GraphicColor", Int(0x100000000)},
                      TRefusedCase{"IntegerOutOfRange", "Tag", Int(std::int64_t{1} << 40)},
                      TRefusedCase{"IntegerFromDouble", "MARGIN_LEFT", TPropValue(3.5)},
                      TRefusedCase{"BoolFromTwo", "Labels", Int(2)},
                      TRefusedCase{"BoolFromWord", "Labels", Text("maybe")},
                      TRefusedCase{"DoubleFromWord", "WorldLeft", Text("left")},
                      TRefusedCase{"DoubleTrailing", "WorldLeft", Text("1.5x")},
                      TRefusedCase{"StringFromInteger", "Caption", Int(5)},
                      TRefusedCase{"StyleWithoutBrackets", "Font.Style", Text("fsBold")},
                      TRefusedCase{"StyleUnknown", "Font.Style", Text("[fsBlink]")},
                      TRefusedCase{"StyleTrailingComma", "Font.Style", Text("[fsBold,]")},
                      TRefusedCase{"StyleBitsTooLarge", "Font.Style", Int(16)},
                      TRefusedCase{"CharsetTooLarge", "Font.Charset", Int(256)}),
    [](const ::testing::TestParamInfo<TRefusedCase>& Info) { return std::string(Info.param.Label); });

TEST_F(PropertiesTest, ObjectsAndUnknownNamesHaveNoValue) {
  EXPECT_FALSE(GetIndicatorProperty(I, "Font").has_value());
  EXPECT_FALSE(GetIndicatorProperty(I, "Plines").has_value());
  EXPECT_FALSE(GetIndicatorProperty(I, "Bogus").has_value());
  // A read-only property can still be read. The graphic area runs from 35 + 1 = 36 to 100 - 5 - 1
  // = 94 with the starting margins, which gives 58.
  EXPECT_EQ(GetIndicatorProperty(I, "Width"), Int(58));
  EXPECT_EQ(GetIndicatorProperty(I, "WorldHeight"), TPropValue(2.0));
}

TEST(PropertyColours, NamesFromTheColourTable) {
  EXPECT_EQ(ColorByName("clBlack"), clBlack);
  EXPECT_EQ(ColorByName("clAqua"), clAqua);
  // Colour names are matched without regard to case.
  EXPECT_EQ(ColorByName("clwhite"), clWhite);
  EXPECT_EQ(ColorByName("clInfoBk"), clInfoBk);
  // A name that is not in the table gives an empty result and not some default colour.
  EXPECT_EQ(ColorByName("clNone"), std::nullopt);
}

// ================================================================ loading

TEST_F(PropertiesTest, FontAttributesRedrawThroughTheOwnedFont) {
  EXPECT_TRUE(SetIndicatorProperty(I, "Font.Size", Int(10)));
  EXPECT_EQ(Owner.Draws, 1);
  // Setting the same size again is accepted but must not redraw, so the count stays at 1.
  EXPECT_TRUE(SetIndicatorProperty(I, "Font.Size", Int(10)));
  EXPECT_EQ(Owner.Draws, 1);
  // The grid font reports its changes to the panel as the main font does, hence the second redraw.
  EXPECT_TRUE(SetIndicatorProperty(I, "GridFont.Style", Text("[fsBold]")));
  EXPECT_EQ(Owner.Draws, 2);
  EXPECT_EQ(I.GridFont().Style(), FontStyle(fsBold));
}

// Caption and Orientation come first, as their setters move the margins. A stored margin is the
// final figure, already including such a shift, so it has to be applied after them.
TEST_F(PropertiesTest, StoredMarginsOverrideTheCaptionAndOrientationChanges) {
  const std::vector<TEntry> Form{
      {"Caption", Text("Random walk")},
      {"Orientation", Text("doTopToBottom")},
      {"MARGIN_LEFT", Int(55)},
      {"MARGIN_RIGHT", Int(5)},
      {"MARGIN_TOP", Int(25)},
      {"MARGIN_BOTTOM", Int(5)},
  };
  EXPECT_EQ(Apply(I, Form), 6);
  EXPECT_EQ(I.Caption(), "Random walk");
  EXPECT_EQ(I.Orientation(), doTopToBottom);
  EXPECT_EQ(I.MARGIN_LEFT(), 55);
  EXPECT_EQ(I.MARGIN_TOP(), 25);
  // Each edge is the margin plus one pixel for the frame: 55 + 1 = 56, 25 + 1 = 26, and 100 - 5 -
  // 1 = 94 on the right and at the bottom.
  EXPECT_EQ(I.GraphicRect(), Rect(56, 26, 94, 94));
}

TEST_F(PropertiesTest, AFormAppliesInOrderThroughTheSetters) {
  // As a form file stores them: every writable property, in declaration
  // order, empty UnitsX/UnitsY left out; plus an entry this version lacks.
  const std::vector<TEntry> Form{
      {"MouseMode", Text("mmPan")},
      {"Font.Charset", Text("DEFAULT_CHARSET")},
      {"Font.Color", Text("clWhite")},
      {"Font.Height", Int(-11)},
      {"Font.Name", Text("MS Sans Serif")},
      {"Font.Style", Text("[fsBold]")},
      {"GridFont.Charset", Text("DEFAULT_CHARSET")},
      {"GridFont.Color", Text("clWhite")},
      {"GridFont.Height", Int(-8)},
      {"GridFont.Name", Text("Terminal")},
      {"GridFont.Style", Text("[]")},
      {"Caption", Text("Random walk")},
      {"Tag", Int(0)},
      {"Background", Text("clBlack")},
      {"GraphicColor", Text("clLime")},
      {"GraphicWidth", Int(1)},
      {"MarkColor", Text("clYellow")},
      {"AxisColor", Text("clRed")},
      {"GridColor", Int(127)},
      {"FullGrid", TPropValue(false)},
      {"GridLineStyle", Text("psSolid")},
      {"Labels", TPropValue(true)},
      {"Slide", TPropValue(true)},
      {"StoreData", TPropValue(false)},
      {"Uniform", TPropValue(false)},
      {"OutPlineCut", TPropValue(true)},
      {"AutoScale", TPropValue(true)},
      {"DrawType", Text("dtLines")},
      {"Orientation", Text("doLeftToRight")},
      {"Obsolete", Int(3)},
      {"WorldLeft", TPropValue(-100.0)},
      {"WorldRight", TPropValue(100.0)},
      {"WorldTop", TPropValue(10.0)},
      {"WorldBottom", TPropValue(-1.0)},
      {"MARGIN_LEFT", Int(55)},
      {"MARGIN_RIGHT", Int(5)},
      {"MARGIN_TOP", Int(25)},
      {"MARGIN_BOTTOM", Int(5)},
      {"HistoryLimit", Int(5000)},
      {"TimeAxis", Text("taTimeOfDay")},
      {"TimeStart", Text("1700000000.5")},
      {"ChannelCount", Text("3")},
      {"Legend", Text("True")},
  };
  // The form has 43 entries and 42 are taken; Obsolete is the one refused. The entries after it
  // still arrive, as the world edges and margins checked below show.
  EXPECT_EQ(Apply(I, Form), static_cast<int>(Form.size()) - 1);
  // ChannelCount, Legend and TimeStart were stored as text, so these checks also cover the
  // conversion to integer, bool and double.
  EXPECT_EQ(I.ChannelCount(), 3);
  EXPECT_TRUE(I.Legend());
  EXPECT_EQ(I.HistoryLimit(), 5000);
  EXPECT_EQ(I.TimeAxis(), taTimeOfDay);
  // Exact comparison works because a double holds 1700000000.5 without rounding.
  EXPECT_EQ(I.TimeStart(), 1700000000.5);

  EXPECT_EQ(I.MouseMode(), mmPan);
  // The mode was set by name, yet the cursor followed, which shows that the entry went through the
  // setter and did not just write the field.
  EXPECT_EQ(TIndicatorTestAccess::ModeCursor(I), crHand);
  EXPECT_EQ(I.GridFont().Height(), -8);
  EXPECT_EQ(I.Caption(), "Random walk");
  EXPECT_EQ(I.GraphicColor(), clLime);
  EXPECT_EQ(I.MarkColor(), clYellow);
  EXPECT_TRUE(I.Slide());
  EXPECT_TRUE(I.AutoScale());
  // The edges are applied one at a time, and the window stays the right way round at each step:
  // left goes to -100 while right is still 10, then right goes to 100.
  EXPECT_EQ(I.WorldLeft(), -100.0);
  EXPECT_EQ(I.WorldRight(), 100.0);
  EXPECT_EQ(I.WorldTop(), 10.0);
  EXPECT_EQ(I.WorldBottom(), -1.0);
  EXPECT_EQ(I.MARGIN_TOP(), 25);  // not 25 + 10 from the caption
  // From the stored margins: 94 - 56 = 38 across, and 94 - 26 = 68 down for the height.
  EXPECT_EQ(I.Width(), 38);
  EXPECT_EQ(I.Height(), 68);
  // The stored Tag 0 was overwritten by the later layouts.
  EXPECT_EQ(I.Tag(), 1);
  // Redraws: GridFont.Height, Caption, GraphicColor, MarkColor, Slide, three
  // world edges (WorldBottom is unchanged), four margins, TimeAxis and
  // TimeStart (shown by the time of day), ChannelCount (once for the two
  // channels it adds) and Legend. Font entries equal to the defaults and
  // unchanged values cost nothing.
  EXPECT_EQ(Owner.Draws, 16);
}
