// Feeds arbitrary stored-form entries to a panel through the property
// table, then draws and feeds it: whatever a form file says, the panel must
// stay drawable.
//
// Input: lines "Name=Value". A value starting with "i:" is an integer,
// "d:" a double, "b:" a bool (b:1), anything else a text.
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
  Scope.EndUpdate();
  for (int K = 0; K < 20; ++K) I.AddPoint(DPoint(K * 0.75 - 5, (K % 7) - 3.0));
  I.AddMark(1.0, "m");
  Scope.Draw();
  return 0;
}
