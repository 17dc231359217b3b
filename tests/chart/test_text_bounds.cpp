// Hostile texts in a panel (a megabyte of units, fonts of 100,000 pixels, a
// huge caption), as a stored form can set them: a Draw costs what can be
// seen. The work is bounded by counts: glyphs rasterised, coverage bytes
// made, glyphs looked at near a clip.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "TestUtil.hpp"
#include "chart/Scope.hpp"
#include "platform/Text.hpp"
#include "platform/detail/TextStats.hpp"

using namespace quorvadel;

namespace {

// About a megabyte of two-byte letters, U+0100 .. U+04FF round and round:
// a thousand different glyphs, of which a label shows a few dozen.
std::string ManyLetters() {
  std::string S;
  S.reserve(1u << 20);
  for (char32_t C = 0x100; S.size() < (1u << 20); C = C == 0x4FF ? 0x100 : C + 1) {
    S.push_back(static_cast<char>(0xC0 | (C >> 6)));
    S.push_back(static_cast<char>(0x80 | (C & 0x3F)));
  }
  return S;
}

struct TCase {
  const char* Name;
  std::function<void(TIndicator&)> Set;
  std::uint64_t MaxRasterised;     // first Draw
  std::uint64_t MaxCoverageBytes;  // first Draw
  std::uint64_t MaxVisited;        // any Draw
};

}  // namespace

TEST(TextBounds, HostileTextsCostWhatIsSeen) {
  const std::string Letters = ManyLetters();
  const std::string Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  const std::vector<TCase> Cases = {
      // The y labels are right-aligned in the left margin: only their ends show.
      {"long UnitsY", [&](TIndicator& I) { I.FSetUnitsY(Letters); }, 80, 64u << 10, 1000},
      // The x labels are centred on their lines: only their middles show.
      {"long UnitsX", [&](TIndicator& I) { I.FSetUnitsX(Letters); }, 300, 64u << 10, 1000},
      {"long units, full grid",
       [&](TIndicator& I) {
         I.FSetFullGrid(true);
         I.FSetUnitsX(Letters);
         I.FSetUnitsY(Letters);
       },
       300, 64u << 10, 1000},
      {"grid font of 100000 pixels",
       [&](TIndicator& I) {
         I.GridFont().SetHeight(100000);
         I.FSetUnitsX(Alphabet);
         I.FSetUnitsY(Alphabet);
       },
       12, 4u << 20, 100},
      {"caption of 100000 pixels",
       [&](TIndicator& I) {
         I.Font().SetHeight(-100000);
         I.FSetCaption(Alphabet);
       },
       12, 4u << 20, 100},
      {"long caption, large font",
       [&](TIndicator& I) {
         I.Font().SetHeight(-60);
         I.FSetCaption(Letters);
       },
       40, 256u << 10, 200},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    ClearTextCaches();
    TOffscreenScope S;
    S.BeginUpdate();
    S.SetBounds(320, 240);
    S.Indicator().FSetLabels(true);
    C.Set(S.Indicator());
    S.FUpdating = false;
    const TTextWorkCounts Before = TextWorkCounts();
    S.Draw();
    const TTextWorkCounts First = TextWorkCounts();
    S.Draw();
    const TTextWorkCounts Second = TextWorkCounts();
    EXPECT_LE(First.Rasterised - Before.Rasterised, C.MaxRasterised);
    EXPECT_LE(First.CoverageBytes - Before.CoverageBytes, C.MaxCoverageBytes);
    EXPECT_LE(First.GlyphsVisited - Before.GlyphsVisited, C.MaxVisited);
    EXPECT_EQ(Second.Rasterised, First.Rasterised) << "drawing again rasterises nothing";
    EXPECT_LE(Second.GlyphsVisited - First.GlyphsVisited, C.MaxVisited);
    EXPECT_GT(Second.GlyphsVisited, First.GlyphsVisited) << "something is drawn";
  }
}
