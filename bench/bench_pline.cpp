// TPline against the plain standard-library code that does the same job,
// each pair measured in the same run; the ratios are printed at the end.
//
// Contents
//   1. Seeded data and the ratio table
//   2. AddVertex of 10 million 2-D vertices vs vector::push_back
//   3. Sort By1Axis (and a comparator of the caller's own) of 1 million 2-D
//      vertices vs std::sort through a comparator function pointer
//   4. Find byCoord over 10 million vertices vs a plain nearest-value loop
//   5. Persistence (SaveToStream + LoadFromStream vs memcpy)
//   6. main
#include <benchmark/benchmark.h>

#include "BenchRatio.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "polyline/_Plines.hpp"

using quorvadel::TPline;
using TPair = std::array<double, 2>;

namespace {

// ------------------------------------------------------------ data, ratios

constexpr std::int32_t kAddCount = 10'000'000;
constexpr std::int32_t kSortCount = 1'000'000;
constexpr std::int32_t kFindCount = 10'000'000;

// N seeded (x, y) pairs, x uniform in [-1e6, 1e6), y in [-1, 1).
const std::vector<TPair>& Pairs(std::int32_t N) {
  static std::map<std::int32_t, std::vector<TPair>> Cache;
  auto& V = Cache[N];
  if (V.empty()) {
    std::mt19937_64 Rng(20240531u + static_cast<unsigned>(N));
    std::uniform_real_distribution<double> X(-1e6, 1e6), Y(-1.0, 1.0);
    V.resize(static_cast<std::size_t>(N));
    for (auto& P : V) P = {X(Rng), Y(Rng)};
  }
  return V;
}

// A polyline holding the same pairs.
void Fill(TPline& P, const std::vector<TPair>& Src) {
  P.Clear();
  P.SetCount(static_cast<std::int32_t>(Src.size()));
  std::memcpy(P.GetVertex(0), Src.data(), Src.size() * sizeof(TPair));
}

using quorvadel::bench::Check;

const quorvadel::bench::TRatio kRatios[] = {
    {"AddVertex 10M 2-D", "BM_Pline_AddVertex", "BM_Vector_PushBack", 1.5},
    {"Sort By1Axis 1M 2-D", "BM_Pline_Sort_By1Axis", "BM_StdSort_FunctionPointer", 2.0},
    {"Sort own comparator", "BM_Pline_Sort_OwnComparator", "BM_StdSort_FunctionPointer", 0},
    {"Find ByCoord 10M 2-D", "BM_Pline_Find_ByCoord", "BM_Loop_Nearest", 1.5},
    {"Save+Load 10M 2-D", "BM_Pline_SaveLoad", "BM_Memcpy_Twice", 3.0},
};

// ---------------------------------------------------------------- AddVertex

void BM_Vector_PushBack(benchmark::State& State) {
  const auto& Src = Pairs(kAddCount);
  for (auto _ : State) {
    std::vector<TPair> V;
    for (const auto& P : Src) V.push_back({P[0], P[1]});
    benchmark::DoNotOptimize(V.data());
    Check(State, V.size() == Src.size() && V.back() == Src.back(), "push_back lost data");
  }
  State.SetItemsProcessed(State.iterations() * kAddCount);
}

void BM_Pline_AddVertex(benchmark::State& State) {
  const auto& Src = Pairs(kAddCount);
  for (auto _ : State) {
    TPline P(2);
    for (const auto& V : Src) P.AddVertex({V[0], V[1]});
    benchmark::DoNotOptimize(P.GetReference(0));
    Check(State,
          P.Count() == kAddCount && P.Capacity() == (kAddCount + 127) / 128 * 128 &&
              std::memcmp(P.GetVertex(0), Src.data(), Src.size() * sizeof(TPair)) == 0,
          "AddVertex lost data");
  }
  State.SetItemsProcessed(State.iterations() * kAddCount);
}

// --------------------------------------------------------------------- Sort

bool LessX(const TPair& A, const TPair& B) { return A[0] < B[0]; }

void BM_StdSort_FunctionPointer(benchmark::State& State) {
  const auto& Src = Pairs(kSortCount);
  bool (*Less)(const TPair&, const TPair&) = LessX;
  benchmark::DoNotOptimize(Less);
  std::vector<TPair> V;
  for (auto _ : State) {
    State.PauseTiming();
    V = Src;
    State.ResumeTiming();
    std::sort(V.begin(), V.end(), Less);
    benchmark::DoNotOptimize(V.data());
  }
  Check(State, std::is_sorted(V.begin(), V.end(), LessX), "std::sort did not sort");
  State.SetItemsProcessed(State.iterations() * kSortCount);
}

// Sorts a polyline holding Src with Compare and checks the order against
// std::sort (the x values are distinct, so the order is unique).
void SortPline(benchmark::State& State, quorvadel::TVertexCompare Compare) {
  const auto& Src = Pairs(kSortCount);
  TPline P(2);
  for (auto _ : State) {
    State.PauseTiming();
    Fill(P, Src);
    State.ResumeTiming();
    P.Sort(Compare, {1});
    benchmark::DoNotOptimize(P.GetReference(0));
  }
  std::vector<TPair> Expected = Src;
  std::sort(Expected.begin(), Expected.end(), LessX);
  Check(State,
        P.Count() == kSortCount &&
            std::memcmp(P.GetVertex(0), Expected.data(), Expected.size() * sizeof(TPair)) == 0,
        "Sort gave another order");
  State.SetItemsProcessed(State.iterations() * kSortCount);
}

void BM_Pline_Sort_By1Axis(benchmark::State& State) { SortPline(State, quorvadel::By1Axis); }

// A comparator of the caller's own: called through its pointer.
int OwnBy1Axis(const double* V1, const double* V2, std::span<const double> Params) {
  return quorvadel::By1Axis(V1, V2, Params);
}

void BM_Pline_Sort_OwnComparator(benchmark::State& State) { SortPline(State, OwnBy1Axis); }

// --------------------------------------------------------------------- Find

constexpr double kTarget = 123456.789;

std::int32_t NearestIndex(const std::vector<TPair>& V, double C) {
  std::int32_t Best = 0;
  double BestDist = std::fabs(V[0][0] - C);
  for (std::size_t I = 1; I < V.size(); ++I) {
    const double D = std::fabs(V[I][0] - C);
    if (D < BestDist) {
      BestDist = D;
      Best = static_cast<std::int32_t>(I);
    }
  }
  return Best;
}

void BM_Loop_Nearest(benchmark::State& State) {
  const auto& Src = Pairs(kFindCount);
  std::int32_t Found = -1;
  for (auto _ : State) {
    Found = NearestIndex(Src, kTarget);
    benchmark::DoNotOptimize(Found);
  }
  State.SetItemsProcessed(State.iterations() * kFindCount);
}

void BM_Pline_Find_ByCoord(benchmark::State& State) {
  const auto& Src = Pairs(kFindCount);
  TPline P(2);
  Fill(P, Src);
  std::int32_t Found = -1;
  for (auto _ : State) {
    Found = P.Find(quorvadel::ByCoord, {1, kTarget});
    benchmark::DoNotOptimize(Found);
  }
  Check(State, Found == NearestIndex(Src, kTarget), "Find gave another index");
  State.SetItemsProcessed(State.iterations() * kFindCount);
}

BENCHMARK(BM_Vector_PushBack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pline_AddVertex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdSort_FunctionPointer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pline_Sort_By1Axis)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pline_Sort_OwnComparator)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Loop_Nearest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pline_Find_ByCoord)->Unit(benchmark::kMillisecond);

// =============================================================== persistence

constexpr std::int32_t kSaveCount = 10'000'000;

// The record's vertex block copied out and back in, into buffers that were
// touched before, as the cheapest conceivable save and load.
void BM_Memcpy_Twice(benchmark::State& State) {
  const auto& Src = Pairs(kSaveCount);
  const std::size_t Bytes = Src.size() * sizeof(TPair);
  std::vector<std::uint8_t> Saved(Bytes), Loaded(Bytes);
  for (auto _ : State) {
    std::memcpy(Saved.data(), Src.data(), Bytes);
    benchmark::ClobberMemory();
    std::memcpy(Loaded.data(), Saved.data(), Bytes);
    benchmark::ClobberMemory();
  }
  Check(State, std::memcmp(Loaded.data(), Src.data(), Bytes) == 0, "memcpy lost bytes");
  State.SetItemsProcessed(State.iterations() * kSaveCount);
}

void BM_Pline_SaveLoad(benchmark::State& State) {
  const auto& Src = Pairs(kSaveCount);
  TPline P(2), Back(2);
  Fill(P, Src);
  quorvadel::TMemoryStream Stream;
  // One round first, as the baseline's buffers are touched before timing:
  // the stream and the target then hold memory the process already has.
  P.SaveToStream(Stream);
  Stream.SetPosition(0);
  Back.LoadFromStream(Stream);
  for (auto _ : State) {
    Stream.SetPosition(0);
    P.SaveToStream(Stream);
    Stream.SetPosition(0);
    Back.LoadFromStream(Stream);
    benchmark::DoNotOptimize(Back.GetReference(0));
  }
  const std::size_t Bytes = Src.size() * sizeof(TPair);
  Check(State,
        Back.Count() == kSaveCount && std::memcmp(Back.GetVertex(0), Src.data(), Bytes) == 0,
        "the loaded polyline differs");
  State.SetItemsProcessed(State.iterations() * kSaveCount);
}

BENCHMARK(BM_Memcpy_Twice)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pline_SaveLoad)->Unit(benchmark::kMillisecond);
// ===========================================================================

// --------------------------------------------------------------------- main

}  // namespace

int main(int argc, char** argv) { return quorvadel::bench::RunWithRatios(argc, argv, kRatios); }
