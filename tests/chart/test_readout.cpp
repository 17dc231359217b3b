// Cursor read-outs: a trace's value at an x for known polylines (inside,
// at the ends and vertices, beyond the ends, over gaps, on steps and
// unordered data), the bisection against the scan on seeded ascending data
// with gaps and repeated x, and the differences and 1/dx of two cursors.
//
// Contents
//   1. PlineValueAt on known polylines
//   2. Bisection against the scan
//   3. CursorDeltas and TraceReadout
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "chart/Readout.hpp"
#include "polyline/_Plines.hpp"

using namespace quorvadel;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
const std::optional<double> None;

std::unique_ptr<TPline> Polyline(const std::vector<std::vector<double>>& Vertices) {
  auto P = std::make_unique<TPline>(2);
  for (const std::vector<double>& V : Vertices) P->AddVertex(std::span<const double>(V));
  return P;
}

// ========================================================= known polylines

struct TValueCase {
  const char* Name;
  std::vector<std::vector<double>> Vertices;
  double X;
  bool Ascending;  // the data ascends: both searches are asked
  std::optional<double> Expected;
};

class ValueCases : public ::testing::TestWithParam<TValueCase> {};

TEST_P(ValueCases, ValueAtX) {
  const TValueCase& C = GetParam();
  const auto P = Polyline(C.Vertices);
  EXPECT_EQ(PlineValueAt(*P, C.X, false), C.Expected) << "scan";
  if (C.Ascending) {
    EXPECT_EQ(PlineValueAt(*P, C.X, true), C.Expected) << "bisection";
  }
  // The same trace stored with its coordinates swapped (a panel fed top to
  // bottom), read along coordinate 1.
  std::vector<std::vector<double>> Swapped = C.Vertices;
  for (std::vector<double>& V : Swapped) std::swap(V[0], V[1]);
  const auto Q = Polyline(Swapped);
  EXPECT_EQ(PlineValueAt(*Q, C.X, false, 1), C.Expected) << "scan along y";
  if (C.Ascending) {
    EXPECT_EQ(PlineValueAt(*Q, C.X, true, 1), C.Expected) << "bisection along y";
  }
}

using V = std::vector<std::vector<double>>;

INSTANTIATE_TEST_SUITE_P(
    Readout, ValueCases,
    ::testing::Values(
        TValueCase{"Inside", V{{0, 0}, {10, 20}}, 2.5, true, 5.0},
        TValueCase{"LeftEnd", V{{0, 1}, {10, 20}}, 0, true, 1.0},
        TValueCase{"RightEnd", V{{0, 1}, {10, 20}}, 10, true, 20.0},
        TValueCase{"AtAVertex", V{{0, 0}, {1, 7}, {2, 0}}, 1, true, 7.0},
        TValueCase{"LeftOfTheData", V{{0, 0}, {10, 20}}, -1, true, None},
        TValueCase{"RightOfTheData", V{{0, 0}, {10, 20}}, 11, true, None},
        TValueCase{"NaNX", V{{0, 0}, {10, 20}}, NaN, true, None},
        TValueCase{"OverAGapInY", V{{0, 0}, {1, NaN}, {2, 2}}, 0.5, true, None},
        TValueCase{"BesideAGap", V{{0, 0}, {1, 1}, {NaN, NaN}, {2, 2}, {3, 3}}, 2.5, true, 2.5},
        TValueCase{"AcrossAGap", V{{0, 0}, {1, 1}, {NaN, NaN}, {2, 2}, {3, 3}}, 1.5, true, None},
        TValueCase{"InfiniteVertexIsAGap", V{{0, 0}, {1, Inf}, {2, 2}}, 1.5, true, None},
        TValueCase{"StepTakesTheValueBeforeIt", V{{0, 0}, {1, 0}, {1, 5}, {2, 5}}, 1, true, 0.0},
        TValueCase{"AfterAStep", V{{0, 0}, {1, 0}, {1, 5}, {2, 5}}, 1.5, true, 5.0},
        TValueCase{"VerticalSegment", V{{1, 3}, {1, 5}}, 1, true, 3.0},
        TValueCase{"OneVertex", V{{1, 3}}, 1, true, None},
        TValueCase{"Descending", V{{10, 0}, {0, 10}}, 2.5, false, 7.5},
        TValueCase{"UnorderedTakesTheFirstSegment", V{{0, 0}, {2, 2}, {1, 5}}, 1.5, false, 1.5},
        TValueCase{"HugeValues", V{{0, -1e308}, {1, 1e308}}, 0.5, true, 0.0},
        TValueCase{"HugeXSpan", V{{-1e308, 0}, {1e308, 10}}, 0, true, 5.0}),
    [](const auto& Info) { return Info.param.Name; });

TEST(Readout, APolylineWithoutValuesHasNone) {
  TPline P(1);
  P.AddVertex({1});
  P.AddVertex({2});
  EXPECT_EQ(PlineValueAt(P, 1.5, false), None);
  EXPECT_EQ(PlineValueAt(TPline(2), 0, true), None);
  // Only coordinates 0 and 1 are positions.
  const auto Line = Polyline(V{{0, 0}, {10, 100}});
  EXPECT_EQ(PlineValueAt(*Line, 5, true, 1), 0.5);
  EXPECT_EQ(PlineValueAt(*Line, 5, true, 2), None);
  EXPECT_EQ(PlineValueAt(*Line, 5, false, -1), None);
}

// ============================================== bisection against the scan

// Ascending x with repeats (steps), gaps in x or y now and then; probes at
// every vertex's x, between vertices and beyond the ends.
TEST(Readout, BisectionGivesTheScansValues) {
  std::mt19937_64 Rng(20260115);
  std::uniform_int_distribution<int> Kind(0, 19);
  std::uniform_real_distribution<double> Unit(0, 1);
  for (int Round = 0; Round < 20; ++Round) {
    TPline P(2);
    double X = -5;
    std::vector<double> Probes{-100, 100};
    for (int I = 0; I < 300; ++I) {
      const int K = Kind(Rng);
      if (K == 0) {
        P.AddVertex({NaN, 0});
        continue;
      }
      if (K != 1) X += Unit(Rng) < 0.2 ? 0 : Unit(Rng);
      const double Y = K == 2 ? NaN : Unit(Rng) * 10;
      P.AddVertex({X, Y});
      Probes.push_back(X);
      Probes.push_back(X + 0.01);
      Probes.push_back(X - 0.01);
    }
    std::int32_t Values = 0;
    for (const double Probe : Probes) {
      const std::optional<double> Scan = PlineValueAt(P, Probe, false);
      ASSERT_EQ(PlineValueAt(P, Probe, true), Scan) << "round " << Round << " x " << Probe;
      if (Scan) ++Values;
    }
    EXPECT_GT(Values, 100);  // the probes mostly meet the trace
  }
}

// ================================================ deltas and read-outs

TEST(Readout, CursorDeltas) {
  const TCursorDeltas D = CursorDeltas(1, 3, 2, 7);
  EXPECT_EQ(D.DX, 2);
  EXPECT_EQ(D.DY, 5);
  EXPECT_EQ(D.InverseDX, 0.5);
  EXPECT_EQ(D.InverseDY, 0.2);

  const TCursorDeltas Back = CursorDeltas(1, 0.5, 7, 2);
  EXPECT_EQ(Back.DX, -0.5);
  EXPECT_EQ(Back.DY, -5);
  EXPECT_EQ(Back.InverseDX, -2.0);
  EXPECT_EQ(Back.InverseDY, -0.2);

  // A millisecond apart: 1 kHz.
  EXPECT_NEAR(*CursorDeltas(0.010, 0.011, 0, 0).InverseDX, 1000, 1e-9);
}

struct TNoInverseCase {
  const char* Name;
  double X1, X2;
};

class NoInverseCases : public ::testing::TestWithParam<TNoInverseCase> {};

TEST_P(NoInverseCases, HasNoInverse) {
  const TNoInverseCase& C = GetParam();
  EXPECT_EQ(CursorDeltas(C.X1, C.X2, 0, 1).InverseDX, None);
  EXPECT_EQ(CursorDeltas(0, 1, C.X1, C.X2).InverseDY, None);
}

INSTANTIATE_TEST_SUITE_P(Readout, NoInverseCases,
                         ::testing::Values(TNoInverseCase{"EqualX", 3, 3}, TNoInverseCase{"NaN", NaN, 3},
                                           TNoInverseCase{"Infinite", 0, Inf},
                                           TNoInverseCase{"QuotientOverflows", 0, 1e-320}),
                         [](const auto& Info) { return Info.param.Name; });

TEST(Readout, TraceReadoutAtTwoCursors) {
  const auto P = Polyline(V{{0, 0}, {10, 100}, {20, 0}});
  const TTraceReadout R = TraceReadout(*P, 5, 12, true);
  EXPECT_EQ(R.Y1, 50.0);
  EXPECT_EQ(R.Y2, 80.0);
  EXPECT_EQ(R.DY, 30.0);

  const TTraceReadout Half = TraceReadout(*P, 5, 30, true);
  EXPECT_EQ(Half.Y1, 50.0);
  EXPECT_EQ(Half.Y2, None);
  EXPECT_EQ(Half.DY, None);
}

// The inverse difference belongs to the time axis: 1/dx left to right,
// 1/dy when time runs along y.
TEST(Readout, LinesPutTheInverseOnTheTimeAxis) {
  TMeasureReadout R;
  R.X1 = -0.5;
  R.X2 = 0.5;
  R.Y1 = 2;
  R.Y2 = 7;
  R.Deltas = CursorDeltas(R.X1, R.X2, R.Y1, R.Y2);
  R.Channels.push_back(TTraceReadout{4.0, 14.0, 10.0});
  R.Channels.push_back(TTraceReadout{4.0, None, None});
  const std::vector<std::string> AlongX = {"x1 -0.5  x2 0.5  dx 1  1/dx 1", "y1 2  y2 7  dy 5", "ch0 4  14  d 10",
                                           "ch1 4  -  d -"};
  EXPECT_EQ(MeasureReadoutLines(R), AlongX);
  R.TimeAlongY = true;
  const std::vector<std::string> AlongY = {"x1 -0.5  x2 0.5  dx 1", "y1 2  y2 7  dy 5  1/dy 0.2", "ch0 4  14  d 10",
                                           "ch1 4  -  d -"};
  EXPECT_EQ(MeasureReadoutLines(R), AlongY);
}

}  // namespace
