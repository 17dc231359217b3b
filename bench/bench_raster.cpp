// The software raster against the plainest code that touches the same
// pixels, each pair measured in the same run; the ratios are printed at the end.
//
// Contents
//   1. Seeded data and the ratio table
//   2. 1 million LineTo segments of 1 to 3 pixels vs 1 million SetPixel calls,
//      and LineTo's short-line path vs its general line
//   3. BitBlt of a 1000 x 400 area onto itself, 1 pixel to the left, vs
//      memmove per row and vs one memmove over the whole block
//   4. main
#include <benchmark/benchmark.h>

#include "BenchRatio.hpp"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/Bitmap.hpp"
#include "platform/Canvas.hpp"

using namespace quorvadel;

namespace {

// ------------------------------------------------------------ data, ratios

constexpr int kWidth = 1000;
constexpr int kHeight = 400;
constexpr int kSegments = 1'000'000;

// A seeded random walk inside the bitmap: each step moves 1 to 3 pixels
// (the longer of the two offsets), so each LineTo paints 1 to 3 pixels.
const std::vector<TPoint>& Walk() {
  static std::vector<TPoint> Points;
  if (Points.empty()) {
    std::mt19937 Rng(20240601u);
    std::uniform_int_distribution<int> Step(-3, 3);
    TPoint P{kWidth / 2, kHeight / 2};
    Points.reserve(kSegments + 1);
    Points.push_back(P);
    while (static_cast<int>(Points.size()) <= kSegments) {
      const int DX = Step(Rng), DY = Step(Rng);
      if (DX == 0 && DY == 0) continue;
      const int X = P.X + DX, Y = P.Y + DY;
      if (X < 0 || X >= kWidth || Y < 0 || Y >= kHeight) continue;
      P = {X, Y};
      Points.push_back(P);
    }
  }
  return Points;
}

const quorvadel::bench::TRatio kRatios[] = {
    {"LineTo 1M x 1-3 px", "BM_Canvas_LineTo", "BM_Canvas_SetPixel", 3.0},
    // The short-line path earns its place while this stays well below 1.
    {"LineTo short vs general", "BM_Canvas_LineTo", "BM_Canvas_LineTo_General", 0.6},
    {"BitBlt 1000x400 by 1 px", "BM_Canvas_BitBlt_Shift", "BM_Memmove_Rows", 1.5},
    // What one memmove over the block (with the pixels between the rows
    // saved and put back) would gain; shown only.
    {"memmove rows vs block", "BM_Memmove_Rows", "BM_Memmove_Shift", 0},
};

// ------------------------------------------------------------------- lines

void BM_Canvas_SetPixel(benchmark::State& State) {
  const auto& Points = Walk();
  TBitmap B(kWidth, kHeight);
  TCanvas& C = B.Canvas();
  for (auto _ : State) {
    for (int I = 1; I <= kSegments; ++I) C.SetPixel(Points[I].X, Points[I].Y, clBlack);
    benchmark::DoNotOptimize(B.Bits());
    benchmark::ClobberMemory();
  }
  State.SetItemsProcessed(State.iterations() * kSegments);
}

void BM_Canvas_LineTo(benchmark::State& State) {
  const auto& Points = Walk();
  TBitmap B(kWidth, kHeight);
  TCanvas& C = B.Canvas();
  for (auto _ : State) {
    C.MoveTo(Points[0].X, Points[0].Y);
    for (int I = 1; I <= kSegments; ++I) C.LineTo(Points[I].X, Points[I].Y);
    benchmark::DoNotOptimize(B.Bits());
    benchmark::ClobberMemory();
  }
  if (B.GetPixel(Points[0].X, Points[0].Y) != clBlack) State.SkipWithError("LineTo drew nothing");
  State.SetItemsProcessed(State.iterations() * kSegments);
}

// The same segments through the general line: a system colour (black, as
// clBlack) does not take the short-line path.
void BM_Canvas_LineTo_General(benchmark::State& State) {
  const auto& Points = Walk();
  TBitmap B(kWidth, kHeight);
  TCanvas& C = B.Canvas();
  C.Pen().Color = clWindowText;
  for (auto _ : State) {
    C.MoveTo(Points[0].X, Points[0].Y);
    for (int I = 1; I <= kSegments; ++I) C.LineTo(Points[I].X, Points[I].Y);
    benchmark::DoNotOptimize(B.Bits());
    benchmark::ClobberMemory();
  }
  if (B.GetPixel(Points[0].X, Points[0].Y) != clBlack) State.SkipWithError("LineTo drew nothing");
  State.SetItemsProcessed(State.iterations() * kSegments);
}

// ------------------------------------------------------------------ BitBlt

std::vector<std::uint32_t> NumberedPixels() {
  std::vector<std::uint32_t> Pixels(static_cast<std::size_t>(kWidth) * kHeight);
  for (std::size_t I = 0; I < Pixels.size(); ++I) Pixels[I] = 0xFF000000u | static_cast<std::uint32_t>(I);
  return Pixels;
}

void BM_Memmove_Rows(benchmark::State& State) {
  std::vector<std::uint32_t> Pixels = NumberedPixels();
  for (auto _ : State) {
    for (std::size_t Row = 0; Row < kHeight; ++Row)
      std::memmove(Pixels.data() + Row * kWidth, Pixels.data() + Row * kWidth + 1,
                   (kWidth - 1) * sizeof(std::uint32_t));
    benchmark::DoNotOptimize(Pixels.data());
    benchmark::ClobberMemory();
  }
  if (Pixels[1] == (0xFF000000u | 1u)) State.SkipWithError("memmove moved nothing");
  State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(kWidth - 1) * kHeight * 4);
}

void BM_Memmove_Shift(benchmark::State& State) {
  std::vector<std::uint32_t> Pixels = NumberedPixels();
  for (auto _ : State) {
    // The same bytes as the BitBlt: kWidth - 1 pixels of each of kHeight rows.
    std::memmove(Pixels.data(), Pixels.data() + 1, (Pixels.size() - 1) * sizeof(std::uint32_t));
    benchmark::DoNotOptimize(Pixels.data());
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(kWidth - 1) * kHeight * 4);
}

void BM_Canvas_BitBlt_Shift(benchmark::State& State) {
  TBitmap B(kWidth, kHeight);
  for (std::size_t I = 0; I < static_cast<std::size_t>(kWidth) * kHeight; ++I)
    B.Bits()[I] = 0xFF000000u | static_cast<std::uint32_t>(I);
  TCanvas& C = B.Canvas();
  for (auto _ : State) {
    C.BitBlt(0, 0, kWidth - 1, kHeight, C, 1, 0);
    benchmark::DoNotOptimize(B.Bits());
    benchmark::ClobberMemory();
  }
  if (B.Bits()[1] == (0xFF000000u | 1u)) State.SkipWithError("BitBlt moved nothing");
  State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(kWidth - 1) * kHeight * 4);
}

BENCHMARK(BM_Canvas_SetPixel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Canvas_LineTo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Canvas_LineTo_General)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memmove_Rows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Memmove_Shift)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Canvas_BitBlt_Shift)->Unit(benchmark::kMicrosecond);

// --------------------------------------------------------------------- main

}  // namespace

int main(int argc, char** argv) { return quorvadel::bench::RunWithRatios(argc, argv, kRatios); }
