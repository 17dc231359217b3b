// Grid lines drawn as runs of pixels against the same lines drawn with
// MoveTo and LineTo: the same pixels, the same pen position, a
// changed area holding every changed pixel; and the rows computed again
// exactly when an input changed.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "chart/PanelFixture.hpp"
#include "chart/detail/GridRows.hpp"
#include "platform/Bitmap.hpp"
#include "platform/Canvas.hpp"

using namespace quorvadel;
using namespace quorvadel::testing;

namespace {

struct TRunCase {
  std::string Name;
  // As with LineTo, the start is painted and the end is not, in either direction: 12 to 11 paints
  // column 12 alone and 12 to 12 paints nothing.
  std::int32_t From, To;
  std::vector<std::int32_t> Rows;
  // Wider than a row number, so it can hold a value that no row has; the cases use -1 for "skip
  // none", a row that lies off the bitmap unless an origin moves it.
  std::int64_t Skip;
  TPoint Origin;
};

class RowRuns : public ::testing::TestWithParam<TRunCase> {};

TEST_P(RowRuns, SamePixelsAsLineToForEachRow) {
  const TRunCase& K = GetParam();
  TBitmap Runs(40, 30), Lines(40, 30);
  for (TBitmap* B : {&Runs, &Lines}) {
    FillAll(*B, clNavy);
    B->Canvas().SetOrigin(K.Origin);
    B->Canvas().Pen().Color = clLime;
    // A known pen position for the cases that draw no row at all: there the pen must still be at
    // (3, 4) afterwards.
    B->Canvas().MoveTo(3, 4);
    // Discards the area recorded by the fill; otherwise it would cover the whole bitmap and the
    // check at the end could not fail.
    B->TakeChanged();
  }
  // DrawRowRuns is meant for such pens only, so the comparison starts from that condition.
  ASSERT_TRUE(detail::PlainRunPen(Runs.Canvas().Pen()));
  detail::DrawRowRuns(Runs.Canvas(), K.From, K.To, K.Rows, K.Skip);
  for (const std::int32_t Y : K.Rows) {
    if (Y == K.Skip) continue;
    Lines.Canvas().MoveTo(K.From, Y);
    Lines.Canvas().LineTo(K.To, Y);
  }
  EXPECT_TRUE(SameBitmap(Runs, Lines));
  // The pen ends at To on the last row that was not skipped, in list order: for rows 20, 3, 11, 3
  // drawn from 25 to 2 that is (2, 3).
  EXPECT_EQ(Runs.Canvas().PenPos(), Lines.Canvas().PenPos());
  // The changed area holds every pixel that changed.
  const TRect Changed = Runs.TakeChanged();
  // One direction only: the area may be larger than needed, but a changed pixel outside it would
  // be missed by whoever repaints from it.
  for (std::int32_t Y = 0; Y < Runs.Height(); ++Y)
    for (std::int32_t X = 0; X < Runs.Width(); ++X)
      if (Runs.GetPixel(X, Y) != clNavy) {
        ASSERT_TRUE(PtInRect(Changed, Point(X, Y))) << X << "," << Y;
      }
}

// The bitmap has columns 0 to 39 and rows 0 to 29, so row 29 is the last one drawn and row 30 must
// be dropped. Rows may come unsorted and repeated.
const TRunCase kRunCases[] = {
    {"RightToLeft", 30, 5, {3, 10, 11, 29}, -1, Point(0, 0)},
    {"LeftToRight", 5, 30, {0, 7}, -1, Point(0, 0)},
    {"OnePixel", 12, 11, {8}, -1, Point(0, 0)},
    {"TwoPixels", 12, 10, {8, 9}, -1, Point(0, 0)},
    {"ZeroLength", 12, 12, {8}, -1, Point(0, 0)},
    {"SkipsTheAxisRow", 30, 5, {4, 9, 14}, 9, Point(0, 0)},
    {"OnlyTheSkippedRow", 30, 5, {9}, 9, Point(0, 0)},
    {"NoRows", 30, 5, {}, -1, Point(0, 0)},
    {"ClippedLeftAndRight", 60, -20, {5, 6}, -1, Point(0, 0)},
    {"RowsOffTheBitmap", 30, 5, {-3, -1, 0, 29, 30, 400}, -1, Point(0, 0)},
    {"WholeRunOffTheBitmap", 80, 50, {5}, -1, Point(0, 0)},
    {"ThroughAnOrigin", 30, 5, {3, 12}, -1, Point(7, -2)},
    {"AnOriginPushingItOff", 30, 5, {3, 12}, -1, Point(-35, 20)},
    {"RowsInAnyOrder", 25, 2, {20, 3, 11, 3}, -1, Point(0, 0)},
};

INSTANTIATE_TEST_SUITE_P(Cases, RowRuns, ::testing::ValuesIn(kRunCases),
                         [](const auto& Info) { return Info.param.Name; });

struct TColumnCase {
  std::string Name;
  std::int32_t X, From, To;
  TPoint Origin;
};

class ColumnRun : public ::testing::TestWithParam<TColumnCase> {};

TEST_P(ColumnRun, SamePixelsAsLineTo) {
  const TColumnCase& K = GetParam();
  TBitmap Run(40, 30), Line(40, 30);
  for (TBitmap* B : {&Run, &Line}) {
    FillAll(*B, clNavy);
    B->Canvas().SetOrigin(K.Origin);
    B->Canvas().Pen().Color = clYellow;
    B->TakeChanged();
  }
  detail::DrawColumnRun(Run.Canvas(), K.X, K.From, K.To);
  Line.Canvas().MoveTo(K.X, K.From);
  Line.Canvas().LineTo(K.X, K.To);
  EXPECT_TRUE(SameBitmap(Run, Line));
  // The pen must move to (X, To) even when the run is empty, clipped or wholly off the bitmap,
  // just as LineTo moves it.
  EXPECT_EQ(Run.Canvas().PenPos(), Line.Canvas().PenPos());
  const TRect Changed = Run.TakeChanged();
  for (std::int32_t Y = 0; Y < Run.Height(); ++Y)
    for (std::int32_t X = 0; X < Run.Width(); ++X)
      if (Run.GetPixel(X, Y) != clNavy) {
        ASSERT_TRUE(PtInRect(Changed, Point(X, Y))) << X << "," << Y;
      }
}

const TColumnCase kColumnCases[] = {
    {"Down", 5, 2, 25, Point(0, 0)},
    {"Up", 5, 25, 2, Point(0, 0)},
    {"OnePixel", 0, 3, 4, Point(0, 0)},
    {"ZeroLength", 7, 9, 9, Point(0, 0)},
    {"ClippedTopAndBottom", 39, -10, 50, Point(0, 0)},
    {"ColumnLeftOfTheBitmap", -1, 2, 20, Point(0, 0)},
    {"ColumnRightOfTheBitmap", 40, 2, 20, Point(0, 0)},
    {"ThroughAnOrigin", 5, 2, 25, Point(7, -3)},
    {"AnOriginPushingItOff", 5, 2, 25, Point(3, 40)},
};

INSTANTIATE_TEST_SUITE_P(Cases, ColumnRun, ::testing::ValuesIn(kColumnCases),
                         [](const auto& Info) { return Info.param.Name; });

// Each refusal changes one property of a fresh default pen, so it can be traced to that property
// alone.
TEST(RowRunsPen, OnlyAPlainOnePixelPen) {
  TPen P;
  EXPECT_TRUE(detail::PlainRunPen(P));
  P.Width = 2;
  EXPECT_FALSE(detail::PlainRunPen(P));
  P = TPen{};
  P.Style = psDot;
  EXPECT_FALSE(detail::PlainRunPen(P));
  P = TPen{};
  P.Mode = pmNot;
  EXPECT_FALSE(detail::PlainRunPen(P));
  P = TPen{};
  P.Color = clBtnFace;  // a system colour goes through the colour table
  EXPECT_FALSE(detail::PlainRunPen(P));
}

TEST(GridRows, ComputedAgainExactlyWhenAnInputChanged) {
  detail::TGridRows Memory;
  int Computed = 0;
  // Returns a copy of the remembered rows and counts how often the inner function really ran; for
  // Start = 1 it yields the single row 10.
  auto Rows = [&](const detail::TGridRowsKey& Key) {
    return Memory.For(Key, [&](std::vector<std::int32_t>& Out) {
      ++Computed;
      Out.push_back(static_cast<std::int32_t>(Key.Start * 10));
    });
  };
  const detail::TGridRowsKey A{1, 0.5, 0, 4, 2, 10, 20};
  EXPECT_EQ(Rows(A), std::vector<std::int32_t>{10});
  EXPECT_EQ(Rows(A), std::vector<std::int32_t>{10});
  EXPECT_EQ(Computed, 1);
  // Only the latest key is remembered, so going back to A computes again. Each field therefore
  // adds two: field 0 brings the count to 2 and 3, field 6 to 14 and 15.
  for (int Field = 0; Field < 7; ++Field) {
    detail::TGridRowsKey B = A;
    double* Doubles[] = {&B.Start, &B.Step, &B.Low, &B.High, &B.OriginY, &B.ScaleY};
    if (Field < 6) {
      *Doubles[Field] += 1;
    } else {
      // Top is the one field outside the table of doubles, so it is changed by hand.
      B.Top += 1;
    }
    Rows(B);
    EXPECT_EQ(Computed, 2 + 2 * Field) << "field " << Field;
    Rows(A);
    EXPECT_EQ(Computed, 3 + 2 * Field) << "field " << Field;
  }
  // A NaN input never matches: computed each time, as without the memory.
  detail::TGridRowsKey N = A;
  // NaN compares unequal even to itself, so a key holding one differs from its own copy and both
  // calls compute.
  N.OriginY = std::numeric_limits<double>::quiet_NaN();
  const int Before = Computed;
  Rows(N);
  Rows(N);
  EXPECT_EQ(Computed, Before + 2);
}

}  // namespace
