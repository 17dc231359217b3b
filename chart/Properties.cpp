// The published property table of TIndicator and the value conversions a
// form loader needs.
//
// Contents
//   1. Value conversions
//   2. Table builders
//   3. The table, in declaration order
//   4. Font attributes
//   5. Set and get by name
#include "chart/Properties.hpp"

#include <array>
#include <cctype>
#include <charconv>
#include <limits>
#include <utility>

#include "platform/SysUtils.hpp"

namespace quorvadel {

namespace {

// ====================================================== value conversions

bool SameText(std::string_view A, std::string_view B) {
  // Comparing lengths first lets the loop index both views with one counter. The casts to unsigned
  // char matter because std::tolower is undefined for negative char values.
  if (A.size() != B.size()) return false;
  for (std::size_t I = 0; I < A.size(); ++I) {
    if (std::tolower(static_cast<unsigned char>(A[I])) != std::tolower(static_cast<unsigned char>(B[I]))) {
      return false;
    }
  }
  return true;
}

// The result is a view into the caller's text, so it must not outlive that text. Text made of
// blanks alone comes back empty.
std::string_view Trim(std::string_view S) {
  while (!S.empty() && std::isspace(static_cast<unsigned char>(S.front())) != 0) S.remove_prefix(1);
  while (!S.empty() && std::isspace(static_cast<unsigned char>(S.back())) != 0) S.remove_suffix(1);
  return S;
}

std::optional<std::int32_t> ToInt32(const TPropValue& Value) {
  // An integer outside 32 bits is refused instead of wrapping round. Text goes through
  // TryStrToInt, and a value holding a double or a bool is no integer here, not even 3.0.
  if (const auto* I = std::get_if<std::int64_t>(&Value)) {
    if (*I < std::numeric_limits<std::int32_t>::min() || *I > std::numeric_limits<std::int32_t>::max()) {
      return std::nullopt;
    }
    return static_cast<std::int32_t>(*I);
  }
  if (const auto* S = std::get_if<std::string>(&Value)) {
    std::int32_t Result = 0;
    if (TryStrToInt(*S, Result)) return Result;
  }
  return std::nullopt;
}

// Stored forms write floats with a point whatever the locale.
std::optional<double> ToDouble(const TPropValue& Value) {
  if (const auto* D = std::get_if<double>(&Value)) return *D;
  if (const auto* I = std::get_if<std::int64_t>(&Value)) return static_cast<double>(*I);
  if (const auto* S = std::get_if<std::string>(&Value)) {
    // from_chars does not skip leading blanks, so the text is trimmed first. Requiring Ptr to
    // reach End refuses partly numeric text: " 2.5 " gives 2.5, but "1.5x" and "1,5" give nothing.
    const std::string_view Text = Trim(*S);
    double Result = 0;
    const char* End = Text.data() + Text.size();
    const auto [Ptr, Ec] = std::from_chars(Text.data(), End, Result);
    if (!Text.empty() && Ec == std::errc() && Ptr == End) return Result;
  }
  return std::nullopt;
}

std::optional<bool> ToBool(const TPropValue& Value) {
  if (const auto* B = std::get_if<bool>(&Value)) return *B;
  if (const auto* I = std::get_if<std::int64_t>(&Value)) {
    // Of the integers, 0 and 1 are the two that count as a bool; 2 is refused and not taken as
    // true.
    if (*I == 0 || *I == 1) return *I == 1;
    return std::nullopt;
  }
  if (const auto* S = std::get_if<std::string>(&Value)) {
    if (SameText(*S, "True")) return true;
    if (SameText(*S, "False")) return false;
  }
  return std::nullopt;
}

std::optional<TColor> ToColor(const TPropValue& Value) {
  if (const auto* I = std::get_if<std::int64_t>(&Value)) {
    // The range runs from the least signed to the greatest unsigned 32-bit value, because the same
    // colour bits may be written either way: -16777216 and 4278190080 give the same colour.
    if (*I < std::numeric_limits<std::int32_t>::min() || *I > std::numeric_limits<std::uint32_t>::max()) {
      return std::nullopt;
    }
    return static_cast<TColor>(static_cast<std::uint32_t>(*I));
  }
  if (const auto* S = std::get_if<std::string>(&Value)) {
    // Names are tried before numbers, so text that is no known colour name still has a chance as
    // an integer.
    if (auto Named = ColorByName(*S)) return Named;
    std::int32_t Result = 0;
    if (TryStrToInt(*S, Result)) return Result;
  }
  return std::nullopt;
}

std::optional<std::string> ToText(const TPropValue& Value) {
  // Numbers and bools are not turned into text; a string property takes a string or refuses the
  // value.
  if (const auto* S = std::get_if<std::string>(&Value)) return *S;
  return std::nullopt;
}

std::optional<std::size_t> ToOrdinal(const TPropValue& Value, std::span<const std::string_view> Names) {
  if (const auto* I = std::get_if<std::int64_t>(&Value)) {
    // An ordinal must lie within Names, and a name gives its position there. Both forms therefore
    // yield the same index, and callers can cast it without a further range check.
    if (*I >= 0 && static_cast<std::uint64_t>(*I) < Names.size()) return static_cast<std::size_t>(*I);
    return std::nullopt;
  }
  if (const auto* S = std::get_if<std::string>(&Value)) {
    const std::string_view Text = Trim(*S);
    for (std::size_t I = 0; I < Names.size(); ++I) {
      if (SameText(Text, Names[I])) return I;
    }
  }
  return std::nullopt;
}

// In this and the following name tables, an entry's position is the enumerator's value: "mmPan"
// stands for 1. The static_asserts compare counts and not order, so a table must be reordered
// together with its enum.
constexpr std::array<std::string_view, 6> MouseModeNames{"mmNothing", "mmPan",    "mmScale",
                                                        "mmScaleX",  "mmScaleY", "mmCursors"};
constexpr std::array<std::string_view, 3> TriggerSlopeNames{"tsRising", "tsFalling", "tsEither"};
constexpr std::array<std::string_view, 3> TriggerModeNames{"tmAuto", "tmNormal", "tmSingle"};
constexpr std::array<std::string_view, 7> PenStyleNames{"psSolid",      "psDash",  "psDot",        "psDashDot",
                                                        "psDashDotDot", "psClear", "psInsideFrame"};
constexpr std::array<std::string_view, 2> DrawTypeNames{"dtLines", "dtPoints"};
constexpr std::array<std::string_view, 2> OrientationNames{"doLeftToRight", "doTopToBottom"};
constexpr std::array<std::string_view, 3> TimeAxisNames{"taNone", "taTimeOfDay", "taElapsed"};
constexpr std::array<std::string_view, 4> FontStyleNames{"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
static_assert(FontStyleNames.size() == EnumeratorCount<TFontStyle>());

// ColorByName searches from the top and takes the first match. The size is written out and must
// follow the list: with too few entries the array would end in pairs with empty names, which blank
// text would match.
constexpr std::array<std::pair<std::string_view, TColor>, 41> ColorNames{{
    {"clBlack", clBlack},
    {"clMaroon", clMaroon},
    {"clGreen", clGreen},
    {"clOlive", clOlive},
    {"clNavy", clNavy},
    {"clPurple", clPurple},
    {"clTeal", clTeal},
    {"clGray", clGray},
    {"clSilver", clSilver},
    {"clRed", clRed},
    {"clLime", clLime},
    {"clYellow", clYellow},
    {"clBlue", clBlue},
    {"clFuchsia", clFuchsia},
    {"clAqua", clAqua},
    {"clWhite", clWhite},
    {"clScrollBar", clScrollBar},
    {"clBackground", clBackground},
    {"clActiveCaption", clActiveCaption},
    {"clInactiveCaption", clInactiveCaption},
    {"clMenu", clMenu},
    {"clWindow", clWindow},
    {"clWindowFrame", clWindowFrame},
    {"clMenuText", clMenuText},
    {"clWindowText", clWindowText},
    {"clCaptionText", clCaptionText},
    {"clActiveBorder", clActiveBorder},
    {"clInactiveBorder", clInactiveBorder},
    {"clAppWorkSpace", clAppWorkSpace},
    {"clHighlight", clHighlight},
    {"clHighlightText", clHighlightText},
    {"clBtnFace", clBtnFace},
    {"clBtnShadow", clBtnShadow},
    {"clGrayText", clGrayText},
    {"clBtnText", clBtnText},
    {"clInactiveCaptionText", clInactiveCaptionText},
    {"clBtnHighlight", clBtnHighlight},
    {"cl3DDkShadow", cl3DDkShadow},
    {"cl3DLight", cl3DLight},
    {"clInfoText", clInfoText},
    {"clInfoBk", clInfoBk},
}};

// ========================================================= table builders

// The table reads through const indicators; the font and collection getters
// of TIndicator hand out the owned objects, which are only read here.
TIndicator& Mutable(const TIndicator& Indicator) { return const_cast<TIndicator&>(Indicator); }

using TIntGet = std::int32_t (TIndicator::*)() const;
using TIntSet = void (TIndicator::*)(std::int32_t);
using TDoubleGet = double (TIndicator::*)() const;
using TDoubleSet = void (TIndicator::*)(double);
using TBoolGet = bool (TIndicator::*)() const;
using TBoolSet = void (TIndicator::*)(bool);
using TTextGet = const std::string& (TIndicator::*)() const;
using TTextSet = void (TIndicator::*)(const std::string&);

// The accessors are member pointers captured by the lambdas, so one table serves all indicators. A
// null Set makes the entry read-only and leaves P.Set empty, which SetIndicatorProperty reports as
// false.
TIndicatorProperty IntegerProp(std::string_view Name, TIntGet Get, TIntSet Set, TPropKind Kind = TPropKind::pkInteger) {
  TIndicatorProperty P{Name, Kind, Set == nullptr, {}, nullptr, nullptr};
  // The getter's 32-bit result is widened to the 64-bit integer that the converters above look for
  // in a TPropValue.
  P.Get = [Get](const TIndicator& I) -> std::optional<TPropValue> { return std::int64_t{(I.*Get)()}; };
  if (Set != nullptr) {
    P.Set = [Set, Kind](TIndicator& I, const TPropValue& V) {
      // Kind picks the conversion: "clRed" is accepted for a colour and refused for a plain
      // integer. A failed conversion returns before the setter runs, so the indicator is
      // unchanged.
      const auto Converted = Kind == TPropKind::pkColor ? ToColor(V) : ToInt32(V);
      if (!Converted) return false;
      (I.*Set)(*Converted);
      return true;
    };
  }
  return P;
}

TIndicatorProperty ColorProp(std::string_view Name, TIntGet Get, TIntSet Set) {
  // Colours share the integer accessors' signatures; the kind alone switches the setter to
  // ToColor.
  return IntegerProp(Name, Get, Set, TPropKind::pkColor);
}

// A count: negative values are refused, as the setter ignores them.
TIndicatorProperty CountProp(std::string_view Name, TIntGet Get, TIntSet Set) {
  // Passing no setter keeps IntegerProp from installing its unchecked one, but it also marks the
  // entry read-only, so the flag is cleared again before the checked setter goes in.
  TIndicatorProperty P = IntegerProp(Name, Get, nullptr);
  P.ReadOnly = false;
  P.Set = [Set](TIndicator& I, const TPropValue& V) {
    const auto Converted = ToInt32(V);
    // Zero is let through; -1 is refused here, so the caller learns of it through the false
    // result.
    if (!Converted || *Converted < 0) return false;
    (I.*Set)(*Converted);
    return true;
  };
  return P;
}

// A count from 1 to Most (channels): the setter ignores the others.
TIndicatorProperty BoundedCountProp(std::string_view Name, TIntGet Get, TIntSet Set, std::int32_t Most) {
  // CountProp supplies the getter and the cleared read-only flag; its setter is then replaced,
  // since here 0 is refused too. Both 1 and Most are allowed.
  TIndicatorProperty P = CountProp(Name, Get, Set);
  P.Set = [Set, Most](TIndicator& I, const TPropValue& V) {
    const auto Converted = ToInt32(V);
    if (!Converted || *Converted < 1 || *Converted > Most) return false;
    (I.*Set)(*Converted);
    return true;
  };
  return P;
}

TIndicatorProperty DoubleProp(std::string_view Name, TDoubleGet Get, TDoubleSet Set) {
  // WorldWidth and WorldHeight pass no setter and so become read-only entries; the other doubles
  // in the table can be set.
  TIndicatorProperty P{Name, TPropKind::pkDouble, Set == nullptr, {}, nullptr, nullptr};
  P.Get = [Get](const TIndicator& I) -> std::optional<TPropValue> { return (I.*Get)(); };
  if (Set != nullptr) {
    P.Set = [Set](TIndicator& I, const TPropValue& V) {
      const auto Converted = ToDouble(V);
      if (!Converted) return false;
      (I.*Set)(*Converted);
      return true;
    };
  }
  return P;
}

TIndicatorProperty BoolProp(std::string_view Name, TBoolGet Get, TBoolSet Set) {
  // Unlike the integer and double builders, this one has no read-only form: Set is called without
  // a null test, so a real setter must be passed.
  TIndicatorProperty P{Name, TPropKind::pkBool, false, {}, nullptr, nullptr};
  P.Get = [Get](const TIndicator& I) -> std::optional<TPropValue> { return (I.*Get)(); };
  P.Set = [Set](TIndicator& I, const TPropValue& V) {
    const auto Converted = ToBool(V);
    if (!Converted) return false;
    (I.*Set)(*Converted);
    return true;
  };
  return P;
}

TIndicatorProperty TextProp(std::string_view Name, TTextGet Get, TTextSet Set) {
  TIndicatorProperty P{Name, TPropKind::pkString, false, {}, nullptr, nullptr};
  // The getter returns a reference, but the text is copied into the result, which stays valid when
  // the caption or unit changes later.
  P.Get = [Get](const TIndicator& I) -> std::optional<TPropValue> { return (I.*Get)(); };
  P.Set = [Set](TIndicator& I, const TPropValue& V) {
    const auto Converted = ToText(V);
    if (!Converted) return false;
    (I.*Set)(*Converted);
    return true;
  };
  return P;
}

template <class TEnum, std::size_t N>
TIndicatorProperty EnumProp(std::string_view Name, const std::array<std::string_view, N>& Names,
                            TEnum (TIndicator::*Get)() const, void (TIndicator::*Set)(TEnum)) {
  // A name for every enumerator and no more: the names' ordinals are the
  // values the setter takes.
  static_assert(N == EnumeratorCount<TEnum>());
  // The span refers to the name array without copying it, and the lambdas and the table entry keep
  // it. Names must therefore have static storage, as the constexpr arrays above do.
  const std::span<const std::string_view> Span(Names);
  TIndicatorProperty P{Name, TPropKind::pkEnumeration, false, Span, nullptr, nullptr};
  P.Get = [Get, Span](const TIndicator& I) -> std::optional<TPropValue> {
    const auto Ordinal = static_cast<std::size_t>((I.*Get)());
    // A value without a name is reported as its number, so the array is not read past its end. A
    // negative enumerator turns into a huge unsigned one and is caught by the same test.
    if (Ordinal >= Span.size()) return std::int64_t{static_cast<std::int64_t>(Ordinal)};
    return std::string(Span[Ordinal]);
  };
  P.Set = [Set, Span](TIndicator& I, const TPropValue& V) {
    // The name or the ordinal will do: "mmScale" and 2 select the same mouse mode. Past the check
    // the ordinal is below N, so the cast gives a value that has a name.
    const auto Ordinal = ToOrdinal(V, Span);
    if (!Ordinal) return false;
    (I.*Set)(static_cast<TEnum>(*Ordinal));
    return true;
  };
  return P;
}

TIndicatorProperty ObjectProp(std::string_view Name, TPropKind Kind) {
  // Such an entry announces the object but has neither getter nor setter, so asking for "Font" by
  // itself yields nothing. The fonts' attributes are reached through dotted names in FontOf.
  return TIndicatorProperty{Name, Kind, false, {}, nullptr, nullptr};
}

// ============================================================== the table

std::vector<TIndicatorProperty> MakeTable() {
  using T = TIndicator;
  // This order is the one IndicatorProperties() is walked in. Each builder carries its own input
  // checks, so choosing one decides which values are refused: HistoryLimit takes 0 and up,
  // ChannelCount 1 to MaxChannels. EnumProp also needs a name table that matches its enum, or it
  // does not compile.
  return {
      EnumProp("MouseMode", MouseModeNames, &T::MouseMode, &T::FSetMouseMode),
      ObjectProp("Font", TPropKind::pkFont),
      ObjectProp("GridFont", TPropKind::pkFont),
      TextProp("Caption", &T::Caption, &T::FSetCaption),
      TextProp("UnitsX", &T::UnitsX, &T::FSetUnitsX),
      TextProp("UnitsY", &T::UnitsY, &T::FSetUnitsY),
      IntegerProp("Tag", &T::Tag, &T::SetTag),
      ColorProp("Background", &T::Background, &T::FSetBackground),
      ColorProp("GraphicColor", &T::GraphicColor, &T::FSetGraphicColor),
      IntegerProp("GraphicWidth", &T::GraphicWidth, &T::FSetGraphicWidth),
      ColorProp("MarkColor", &T::MarkColor, &T::FSetMarkColor),
      ColorProp("AxisColor", &T::AxisColor, &T::FSetAxisColor),
      ColorProp("GridColor", &T::GridColor, &T::FSetGridColor),
      BoolProp("FullGrid", &T::FullGrid, &T::FSetFullGrid),
      EnumProp("GridLineStyle", PenStyleNames, &T::GridLineStyle, &T::FSetGridLineStyle),
      BoolProp("Labels", &T::Labels, &T::FSetLabels),
      BoolProp("Slide", &T::Slide, &T::FSetSlide),
      BoolProp("StoreData", &T::StoreData, &T::SetStoreData),
      BoolProp("Uniform", &T::Uniform, &T::FSetUniform),
      BoolProp("OutPlineCut", &T::OutPlineCut, &T::SetOutPlineCut),
      BoolProp("AutoScale", &T::AutoScale, &T::FSetAutoScale),
      EnumProp("DrawType", DrawTypeNames, &T::DrawType, &T::FSetDrawType),
      EnumProp("Orientation", OrientationNames, &T::Orientation, &T::FSetOrientation),
      ObjectProp("Plines", TPropKind::pkCollection),
      IntegerProp("Width", &T::Width, nullptr),
      IntegerProp("Height", &T::Height, nullptr),
      DoubleProp("WorldWidth", &T::WorldWidth, nullptr),
      DoubleProp("WorldHeight", &T::WorldHeight, nullptr),
      DoubleProp("WorldLeft", &T::WorldLeft, &T::FSetWorldLeft),
      DoubleProp("WorldRight", &T::WorldRight, &T::FSetWorldRight),
      DoubleProp("WorldTop", &T::WorldTop, &T::FSetWorldTop),
      DoubleProp("WorldBottom", &T::WorldBottom, &T::FSetWorldBottom),
      IntegerProp("MARGIN_LEFT", &T::MARGIN_LEFT, &T::FSetMARGIN_LEFT),
      IntegerProp("MARGIN_RIGHT", &T::MARGIN_RIGHT, &T::FSetMARGIN_RIGHT),
      IntegerProp("MARGIN_TOP", &T::MARGIN_TOP, &T::FSetMARGIN_TOP),
      IntegerProp("MARGIN_BOTTOM", &T::MARGIN_BOTTOM, &T::FSetMARGIN_BOTTOM),
      CountProp("HistoryLimit", &T::HistoryLimit, &T::FSetHistoryLimit),
      EnumProp("TimeAxis", TimeAxisNames, &T::TimeAxis, &T::FSetTimeAxis),
      DoubleProp("TimeStart", &T::TimeStart, &T::FSetTimeStart),
      BoolProp("TriggerOn", &T::TriggerOn, &T::FSetTriggerOn),
      IntegerProp("TriggerSource", &T::TriggerSource, &T::FSetTriggerSource),
      EnumProp("TriggerSlope", TriggerSlopeNames, &T::TriggerSlope, &T::FSetTriggerSlope),
      DoubleProp("TriggerLevel", &T::TriggerLevel, &T::FSetTriggerLevel),
      DoubleProp("TriggerHysteresis", &T::TriggerHysteresis, &T::FSetTriggerHysteresis),
      EnumProp("TriggerMode", TriggerModeNames, &T::TriggerMode, &T::FSetTriggerMode),
      DoubleProp("PreTrigger", &T::PreTrigger, &T::FSetPreTrigger),
      DoubleProp("TriggerHoldoff", &T::TriggerHoldoff, &T::FSetTriggerHoldoff),
      DoubleProp("TriggerAutoTimeout", &T::TriggerAutoTimeout, &T::FSetTriggerAutoTimeout),
      DoubleProp("SweepWidth", &T::SweepWidth, &T::FSetSweepWidth),
      ColorProp("TriggerColor", &T::TriggerColor, &T::FSetTriggerColor),
      BoolProp("MeasureCursors", &T::MeasureCursors, &T::FSetMeasureCursors),
      BoolProp("MeasureBox", &T::MeasureBox, &T::FSetMeasureBox),
      ColorProp("MeasureColor", &T::MeasureColor, &T::FSetMeasureColor),
      DoubleProp("MeasureX1", &T::MeasureX1, &T::FSetMeasureX1),
      DoubleProp("MeasureX2", &T::MeasureX2, &T::FSetMeasureX2),
      DoubleProp("MeasureY1", &T::MeasureY1, &T::FSetMeasureY1),
      DoubleProp("MeasureY2", &T::MeasureY2, &T::FSetMeasureY2),
      BoundedCountProp("ChannelCount", &T::ChannelCount, &T::FSetChannelCount, T::MaxChannels),
      BoolProp("Legend", &T::Legend, &T::FSetLegend),
      BoolProp("FrameDrawing", &T::FrameDrawing, &T::FSetFrameDrawing),
  };
}

// ======================================================== font attributes

std::string FontStyleText(TFontStyles Style) {
  // Bits 0 and 2 give "[fsBold,fsUnderline]" and no bits give "[]"; ToFontStyle reads both back.
  std::string Text = "[";
  for (std::size_t I = 0; I < FontStyleNames.size(); ++I) {
    if ((Style & (1u << I)) == 0) continue;
    // A length above 1 means that a name already follows the bracket, so a comma is due.
    if (Text.size() > 1) Text += ',';
    Text += FontStyleNames[I];
  }
  return Text + "]";
}

// "[fsBold, fsItalic]" (names in any case, blanks allowed) or the bit set.
std::optional<TFontStyles> ToFontStyle(const TPropValue& Value) {
  if (const auto* I = std::get_if<std::int64_t>(&Value)) {
    // A number is taken as the whole bit set, so 3 means bold and italic; anything negative or
    // above AllFontStyles is refused.
    if (*I < 0 || *I > AllFontStyles) return std::nullopt;
    return static_cast<TFontStyles>(*I);
  }
  const auto* S = std::get_if<std::string>(&Value);
  if (S == nullptr) return std::nullopt;
  std::string_view Text = Trim(*S);
  // The length is tested first because front and back are undefined on empty text; it also keeps
  // the subtraction of 2 in the next step from wrapping round.
  if (Text.size() < 2 || Text.front() != '[' || Text.back() != ']') return std::nullopt;
  Text = Trim(Text.substr(1, Text.size() - 2));
  TFontStyles Style = 0;
  // For "[fsBold, fsItalic]" the first round sets bit 0 and drops the text up to the comma, the
  // second sets bit 1 and stops, giving 3. "[]" skips the loop and gives 0. Naming a style twice
  // sets the same bit again.
  while (!Text.empty()) {
    const std::size_t Comma = Text.find(',');
    const std::string_view Item = Trim(Text.substr(0, Comma));
    const auto Ordinal = ToOrdinal(TPropValue(std::string(Item)), FontStyleNames);
    // One unknown name refuses the whole value, and so does an empty item, as in
    // "[fsBold,,fsItalic]".
    if (!Ordinal) return std::nullopt;
    Style = static_cast<TFontStyles>(Style | (1u << *Ordinal));
    if (Comma == std::string_view::npos) break;
    Text.remove_prefix(Comma + 1);
    // Without this test the loop would simply end on the empty rest and accept a list with a
    // trailing comma.
    if (Trim(Text).empty()) return std::nullopt;  // "[fsBold,]"
  }
  return Style;
}

constexpr std::array<std::pair<std::string_view, TFontCharset>, 4> CharsetNames{{
    {"ANSI_CHARSET", 0},
    {"DEFAULT_CHARSET", DEFAULT_CHARSET},
    {"SYMBOL_CHARSET", 2},
    {"OEM_CHARSET", 255},
}};

std::optional<TFontCharset> ToCharset(const TPropValue& Value) {
  if (const auto* S = std::get_if<std::string>(&Value)) {
    // Text that matches no name is not refused yet: it falls through to the number below, so "2"
    // and "SYMBOL_CHARSET" give the same charset.
    for (const auto& [Name, Charset] : CharsetNames) {
      if (SameText(Trim(*S), Name)) return Charset;
    }
  }
  const auto Number = ToInt32(Value);
  // The range is checked before the cast, which could otherwise cut a larger number down to a
  // different charset.
  if (!Number || *Number < 0 || *Number > 255) return std::nullopt;
  return static_cast<TFontCharset>(*Number);
}

// Each branch converts before it touches the font, so a refused value leaves the font as it was.
// Attribute names must match in case. The result false covers both an unknown attribute and an
// unusable value.
bool SetFontAttribute(TFont& Font, std::string_view Attribute, const TPropValue& Value) {
  if (Attribute == "Name") {
    const auto Text = ToText(Value);
    if (!Text) return false;
    Font.SetName(*Text);
  } else if (Attribute == "Size") {
    const auto Size = ToInt32(Value);
    if (!Size) return false;
    Font.SetSize(*Size);
  } else if (Attribute == "Height") {
    const auto Height = ToInt32(Value);
    if (!Height) return false;
    Font.SetHeight(*Height);
  } else if (Attribute == "Style") {
    const auto Style = ToFontStyle(Value);
    if (!Style) return false;
    Font.SetStyle(*Style);
  } else if (Attribute == "Color") {
    const auto Color = ToColor(Value);
    if (!Color) return false;
    Font.SetColor(*Color);
  } else if (Attribute == "Charset") {
    const auto Charset = ToCharset(Value);
    if (!Charset) return false;
    Font.SetCharset(*Charset);
  } else {
    return false;
  }
  return true;
}

// The results are in forms SetFontAttribute accepts, so an attribute read here can be written
// back. Colours and charsets come out as numbers, not names; the style comes out as bracketed
// text.
std::optional<TPropValue> GetFontAttribute(const TFont& Font, std::string_view Attribute) {
  if (Attribute == "Name") return Font.Name();
  if (Attribute == "Size") return std::int64_t{Font.Size()};
  if (Attribute == "Height") return std::int64_t{Font.Height()};
  if (Attribute == "Style") return FontStyleText(Font.Style());
  if (Attribute == "Color") return std::int64_t{Font.Color()};
  if (Attribute == "Charset") return std::int64_t{Font.Charset()};
  return std::nullopt;
}

// "Font.Size" -> the font and "Size"; null for anything else.
TFont* FontOf(TIndicator& Indicator, std::string_view Name, std::string_view& Attribute) {
  // The split is at the first dot: "GridFont.Color" gives the object "GridFont" and the attribute
  // "Color". A plain "Font" has no dot and goes on to the table. Attribute is a view into Name and
  // has a use only when a font is returned.
  const std::size_t Dot = Name.find('.');
  if (Dot == std::string_view::npos) return nullptr;
  const std::string_view Object = Name.substr(0, Dot);
  Attribute = Name.substr(Dot + 1);
  if (Object == "Font") return &Indicator.Font();
  if (Object == "GridFont") return &Indicator.GridFont();
  return nullptr;
}

}  // namespace

// ====================================================== set and get by name

const std::vector<TIndicatorProperty>& IndicatorProperties() {
  // The table is built on the first call, and the language makes that initialisation thread-safe.
  // It is const afterwards, so pointers to its entries stay valid.
  static const std::vector<TIndicatorProperty> Table = MakeTable();
  return Table;
}

const TIndicatorProperty* FindIndicatorProperty(std::string_view Name) {
  // A linear search with an exact comparison: "caption" does not find "Caption", although enum and
  // colour names given as values may be in any case.
  for (const TIndicatorProperty& P : IndicatorProperties()) {
    if (P.Name == Name) return &P;
  }
  return nullptr;
}

bool SetIndicatorProperty(TIndicator& Indicator, std::string_view Name, const TPropValue& Value) {
  std::string_view Attribute;
  // Dotted font names are settled here and do not go on to the table, even when the attribute is
  // unknown.
  if (TFont* Font = FontOf(Indicator, Name, Attribute)) return SetFontAttribute(*Font, Attribute, Value);
  const TIndicatorProperty* P = FindIndicatorProperty(Name);
  // An empty setter covers read-only entries such as Width as well as the object entries. A true
  // result from the table means that the value was converted and the setter called, not that the
  // setter kept it unchanged.
  if (P == nullptr || !P->Set) return false;
  return P->Set(Indicator, Value);
}

std::optional<TPropValue> GetIndicatorProperty(const TIndicator& Indicator, std::string_view Name) {
  std::string_view Attribute;
  // FontOf needs a non-const indicator because it also serves the setting side; the font is held
  // through a const pointer here, so it can only be read.
  if (const TFont* Font = FontOf(Mutable(Indicator), Name, Attribute)) return GetFontAttribute(*Font, Attribute);
  const TIndicatorProperty* P = FindIndicatorProperty(Name);
  // An unknown name and an object entry such as "Plines" both come back as no value.
  if (P == nullptr || !P->Get) return std::nullopt;
  return P->Get(Indicator);
}

std::optional<TColor> ColorByName(std::string_view Name) {
  // Blanks round the name and its case do not matter, so " CLRED " finds clRed. No match gives an
  // empty result, which ToColor takes as the cue to try a number.
  const std::string_view Text = Trim(Name);
  for (const auto& [ColorName, Color] : ColorNames) {
    if (SameText(Text, ColorName)) return Color;
  }
  return std::nullopt;
}

}  // namespace quorvadel
