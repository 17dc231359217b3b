// Feeds arbitrary stored-form entries to a panel through the property
// table, then draws and feeds it: whatever a form file says, the panel must
// stay drawable.
//
// Input: lines "Name=Value". A value starting with "i:" is an integer,
// "d:" a double, "b:" a bool (b:1), anything else a text.
//
// Two opposite margins whose sum is far below zero stretch the graphic area
// far past the panel; every Draw then walks up to MaxGridLines grid values
// per axis (Grid.cpp), lines and labels, nearly all off the bitmap. That is
// bounded, but it took a tenth of a second or more per input in this build,
// and such inputs took nearly all of the fuzzer's time. So after the
// entries, such a pair is raised until the area reaches at most GraphicSlack
// pixels past the panel along that axis: still far past every edge of the
// bitmap. Extreme margins that offset each other (INT32_MIN with INT32_MAX)
// stay as they are.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "chart/Properties.hpp"
#include "chart/Scope.hpp"

using namespace quorvadel;

namespace {

TPropValue ParseValue(std::string_view Text) {
  if (Text.size() >= 2 && Text[1] == ':') {
    const std::string_view Body = Text.substr(2);
    const char* End = Body.data() + Body.size();
    switch (Text[0]) {
      case 'i': {
        std::int64_t N = 0;
        std::from_chars(Body.data(), End, N);
        return N;
      }
      case 'd': {
        double D = 0;
        std::from_chars(Body.data(), End, D);
        return D;
      }
      case 'b': return Body == "1";
      default: break;
    }
  }
  return std::string(Text);
}

constexpr std::int64_t GraphicSlack = 1000;

// Raises the lower of the two margins (the other first, when it is itself
// below half the slack) until their sum is no less than -GraphicSlack.
void BoundStretch(TIndicator& I, const char* NameA, std::int32_t A, const char* NameB, std::int32_t B) {
  if (std::int64_t{A} + B >= -GraphicSlack) return;
  const bool ALower = A <= B;
  std::int64_t Low = ALower ? A : B;
  std::int64_t High = ALower ? B : A;
  High = std::max(High, -GraphicSlack / 2);
  Low = std::max(Low, -GraphicSlack - High);
  const TPropValue LowValue = Low;
  const TPropValue HighValue = High;
  if (!SetIndicatorProperty(I, ALower ? NameA : NameB, LowValue) ||
      !SetIndicatorProperty(I, ALower ? NameB : NameA, HighValue)) {
    std::abort();
  }
}

void BoundGraphicArea(TIndicator& I) {
  BoundStretch(I, "MARGIN_LEFT", I.MARGIN_LEFT(), "MARGIN_RIGHT", I.MARGIN_RIGHT());
  BoundStretch(I, "MARGIN_TOP", I.MARGIN_TOP(), "MARGIN_BOTTOM", I.MARGIN_BOTTOM());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string_view Input(reinterpret_cast<const char*>(Data), Size);
  TOffscreenScope Scope;
  Scope.SetBounds(120, 80);
  TIndicator& I = Scope.Indicator();
  Scope.BeginUpdate();
  std::size_t Start = 0;
  while (Start < Input.size()) {
    std::size_t End = Input.find('\n', Start);
    if (End == std::string_view::npos) End = Input.size();
    const std::string_view Line = Input.substr(Start, End - Start);
    Start = End + 1;
    const std::size_t Eq = Line.find('=');
    if (Eq == std::string_view::npos) continue;
    const std::string Name(Line.substr(0, Eq));
    const TPropValue Value = ParseValue(Line.substr(Eq + 1));
    const bool Applied = SetIndicatorProperty(I, Name, Value);
    // A value the table took reads back; a refused one changed nothing.
    if (Applied && !GetIndicatorProperty(I, Name)) std::abort();
  }
  BoundGraphicArea(I);
  Scope.EndUpdate();
  for (int K = 0; K < 20; ++K) I.AddPoint(DPoint(K * 0.75 - 5, (K % 7) - 3.0));
  I.AddMark(1.0, "m");
  Scope.Draw();
  return 0;
}
