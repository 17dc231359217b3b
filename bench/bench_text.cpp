// Text drawing against its baseline: 100 TextRect calls of a 10-character
// label (glyphs cached, clear brush as the chart draws its labels) versus 100
// PatBlt calls filling the same rectangles. Goal: at most 5x the baseline.
// A megabyte label (hostile units): measuring it, and measuring and drawing it
// right-aligned into a margin, against copying its bytes once (what building
// the label string costs anyway). Goal: at most 20x and 40x.
#include <benchmark/benchmark.h>

#include "BenchRatio.hpp"

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/Bitmap.hpp"
#include "platform/Canvas.hpp"
#include "platform/Text.hpp"
#include "platform/detail/Blend.hpp"
#include "platform/detail/TextStats.hpp"

using namespace quorvadel;

namespace {

constexpr int Calls = 100;
const std::string Label = "-123.45 ms";  // 10 characters

struct TScene {
  TBitmap Bitmap{640, 480};
  std::vector<TRect> Rects;

  // Terminal 5 (the grid label font) or MS Sans Serif 8 bold (the caption font).
  TScene(bool Caption, TBrushStyle Brush) {
    TCanvas& C = Bitmap.Canvas();
    C.Brush().Style = bsSolid;
    C.Brush().Color = clBlack;
    C.PatBlt(0, 0, Bitmap.Width(), Bitmap.Height());
    if (Caption) {
      C.Font().SetName("MS Sans Serif");
      C.Font().SetSize(8);
      C.Font().SetStyle(FontStyle(fsBold));
    } else {
      C.Font().SetName("Terminal");
      C.Font().SetSize(5);
      C.Font().SetStyle(0);
    }
    C.Font().SetColor(clWhite);
    C.Brush().Style = Brush;
    C.Brush().Color = clNavy;
    const std::int32_t W = C.TextWidth(Label);
    const std::int32_t H = C.TextHeight(Label);
    for (int I = 0; I < Calls; ++I) {
      const std::int32_t X = (I * 53) % (Bitmap.Width() - W);
      const std::int32_t Y = (I * 37) % (Bitmap.Height() - H);
      Rects.push_back(Rect(X, Y, X + W, Y + H));
    }
    for (const TRect& R : Rects) C.TextRect(R, R.Left, R.Top, Label);  // warm the glyph cache
  }
};

void TextRects(benchmark::State& State, bool Caption, TBrushStyle Brush) {
  TScene S(Caption, Brush);
  TCanvas& C = S.Bitmap.Canvas();
  const std::uint64_t Before = GlyphRasterizationCount();
  for (auto _ : State) {
    for (const TRect& R : S.Rects) C.TextRect(R, R.Left, R.Top, Label);
    benchmark::DoNotOptimize(S.Bitmap.Bits());
    benchmark::ClobberMemory();
  }
  if (GlyphRasterizationCount() != Before) State.SkipWithError("glyphs were rasterised again");
  State.SetItemsProcessed(State.iterations() * Calls);
}

void PatBlts(benchmark::State& State, bool Caption) {
  TScene S(Caption, bsSolid);
  TCanvas& C = S.Bitmap.Canvas();
  for (auto _ : State) {
    for (const TRect& R : S.Rects) C.PatBlt(R.Left, R.Top, R.Width(), R.Height());
    benchmark::DoNotOptimize(S.Bitmap.Bits());
    benchmark::ClobberMemory();
  }
  State.SetItemsProcessed(State.iterations() * Calls);
}

void BM_PatBlt_LabelRects(benchmark::State& S) { PatBlts(S, false); }
void BM_TextRect_Label_Clear(benchmark::State& S) { TextRects(S, false, bsClear); }
void BM_TextRect_Label_Solid(benchmark::State& S) { TextRects(S, false, bsSolid); }
void BM_PatBlt_CaptionRects(benchmark::State& S) { PatBlts(S, true); }
void BM_TextRect_Caption_Clear(benchmark::State& S) { TextRects(S, true, bsClear); }
void BM_TextRect_Caption_Solid(benchmark::State& S) { TextRects(S, true, bsSolid); }
void BM_TextWidth_Label(benchmark::State& State) {
  TScene S(false, bsClear);
  const TCanvas& C = S.Bitmap.Canvas();
  for (auto _ : State) {
    for (int I = 0; I < Calls; ++I) benchmark::DoNotOptimize(C.TextWidth(Label));
  }
  State.SetItemsProcessed(State.iterations() * Calls);
}

const std::string& LongLabel() {
  static const std::string S = "-0.5" + std::string(1u << 20, 'x');
  return S;
}

void BM_Copy_LongLabel(benchmark::State& State) {
  for (auto _ : State) {
    std::string Copy = LongLabel();
    benchmark::DoNotOptimize(Copy.data());
    benchmark::ClobberMemory();
  }
}
void BM_TextWidth_LongLabel(benchmark::State& State) {
  TScene S(false, bsClear);
  const TCanvas& C = S.Bitmap.Canvas();
  for (auto _ : State) benchmark::DoNotOptimize(C.TextWidth(LongLabel()));
}
// As the y labels: right-aligned against the left margin, only the end shows.
void BM_TextRect_LongLabel_RightAligned(benchmark::State& State) {
  TScene S(false, bsClear);
  TCanvas& C = S.Bitmap.Canvas();
  const std::uint64_t Before = GlyphRasterizationCount();
  for (auto _ : State) {
    const std::int32_t W = C.TextWidth(LongLabel());
    C.TextRect(Rect(0, 0, 40, 480), 35 - W, 100, LongLabel());
    benchmark::DoNotOptimize(S.Bitmap.Bits());
  }
  if (GlyphRasterizationCount() > Before + 8) State.SkipWithError("hidden glyphs were rasterised");
}

BENCHMARK(BM_PatBlt_LabelRects);
BENCHMARK(BM_TextRect_Label_Clear);
BENCHMARK(BM_TextRect_Label_Solid);
BENCHMARK(BM_PatBlt_CaptionRects);
BENCHMARK(BM_TextRect_Caption_Clear);
BENCHMARK(BM_TextRect_Caption_Solid);
BENCHMARK(BM_TextWidth_Label);
BENCHMARK(BM_Copy_LongLabel);
BENCHMARK(BM_TextWidth_LongLabel);
BENCHMARK(BM_TextRect_LongLabel_RightAligned);

const quorvadel::bench::TRatio kRatios[] = {
    {"Label TextRect, clear brush", "BM_TextRect_Label_Clear", "BM_PatBlt_LabelRects", 5.0},
    {"Label TextRect, solid brush", "BM_TextRect_Label_Solid", "BM_PatBlt_LabelRects", 5.0},
    {"Caption TextRect, clear", "BM_TextRect_Caption_Clear", "BM_PatBlt_CaptionRects", 5.0},
    {"Caption TextRect, solid", "BM_TextRect_Caption_Solid", "BM_PatBlt_CaptionRects", 5.0},
    {"1 MB label TextWidth", "BM_TextWidth_LongLabel", "BM_Copy_LongLabel", 20.0},
    {"1 MB label right-aligned", "BM_TextRect_LongLabel_RightAligned", "BM_Copy_LongLabel", 40.0},
    {"Glyph blend, four at a time vs one", "BM_BlendRow", "BM_BlendRowPlain", 0},
};

// Coverage rows as glyphs give them (runs of 0 and 255, edges between),
// blended onto a row of pixels; the result is checked against the plain
// blend once so neither loop can be dropped.
template <void (*Blend)(std::uint32_t*, const std::uint8_t*, std::int64_t, std::uint32_t)>
void BlendRows(benchmark::State& State) {
  constexpr std::size_t N = 64 * 1024;
  std::vector<std::uint8_t> Cover(N);
  std::uint32_t Seed = 7;
  for (std::size_t I = 0; I < N; ++I) {
    Seed = Seed * 1664525u + 1013904223u;
    const std::uint32_t K = (Seed >> 24) % 4;
    Cover[I] = static_cast<std::uint8_t>(K == 0 ? 0 : K == 1 ? 255 : (Seed >> 8) & 0xFF);
  }
  std::vector<std::uint32_t> Row(N, 0xFF202020u);
  std::vector<std::uint32_t> Check(N, 0xFF202020u);
  Blend(Row.data(), Cover.data(), N, 0xFF40C0F0u);
  quorvadel::detail::BlendRowPlain(Check.data(), Cover.data(), N, 0xFF40C0F0u);
  if (Row != Check) State.SkipWithError("the blends differ");
  for (auto _ : State) {
    Blend(Row.data(), Cover.data(), N, 0xFF40C0F0u);
    benchmark::DoNotOptimize(Row.data());
  }
  State.SetItemsProcessed(State.iterations() * static_cast<std::int64_t>(N));
}
void BM_BlendRow(benchmark::State& State) { BlendRows<quorvadel::detail::BlendRow>(State); }
void BM_BlendRowPlain(benchmark::State& State) { BlendRows<quorvadel::detail::BlendRowPlain>(State); }
BENCHMARK(BM_BlendRow);
BENCHMARK(BM_BlendRowPlain);

}  // namespace

// 100 calls of a 10-character label (glyphs cached) against 100 PatBlt of
// the same rectangles.
int main(int argc, char** argv) { return quorvadel::bench::RunWithRatios(argc, argv, kRatios); }
