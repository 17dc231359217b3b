// What the text engine has done and cached, for the tests and benchmarks
// that bound its work; not part of the installed headers.
#pragma once

#include <cstdint>

namespace quorvadel {

// Number of glyphs rasterised so far (cache misses), for tests.
std::uint64_t GlyphRasterizationCount();

// Work done by the text engine since start, for tests that bound it.
struct TTextWorkCounts {
  std::uint64_t Rasterised = 0;     // glyph coverage bitmaps made
  std::uint64_t CoverageBytes = 0;  // bytes of coverage those hold
  std::uint64_t GlyphsVisited = 0;  // glyphs RenderText found near its clip
  std::uint64_t FallbackSearches = 0;  // fontconfig searches for a missing character
};
TTextWorkCounts TextWorkCounts();

// Drops every cached face and glyph (the FreeType library stays). Fonts
// resolved before resolve again on their next use.
void ClearTextCaches();

}  // namespace quorvadel
