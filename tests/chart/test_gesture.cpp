// The press in progress (detail/Gesture.hpp) without a panel: what each
// move of the rubber band leaves to show again, and where it leaves the
// band and the move point.
#include <gtest/gtest.h>

#include <ostream>

#include "chart/detail/Gesture.hpp"

namespace quorvadel {
namespace {

struct TBandCase {
  const char* Name;
  // The band before the move: shown or not, from the press to the move point.
  bool Band;
  TPoint Down;
  TPoint Move;
  // The move.
  bool Shown;
  TPoint To;
  // The pixels to show again (TRect{}: none).
  TRect Changed;
};

void PrintTo(const TBandCase& C, std::ostream* Os) { *Os << C.Name; }

class GestureBand : public ::testing::TestWithParam<TBandCase> {};

TEST_P(GestureBand, ShowsAgainWhereTheBandWasAndWhereItIs) {
  const TBandCase& C = GetParam();
  detail::TGesture G;
  G.Band = C.Band;
  G.DownPoint = C.Down;
  G.MovePoint = C.Move;
  const TRect Changed = G.MoveBand(C.Shown, C.To);
  // An empty area is only tested as empty: the owner is told of none.
  if (C.Changed.Empty()) {
    EXPECT_TRUE(Changed.Empty());
  } else {
    EXPECT_EQ(Changed, C.Changed);
  }
  EXPECT_EQ(G.Band, C.Shown);
  EXPECT_EQ(G.MovePoint, C.To) << "the move point follows, shown or not";
  EXPECT_EQ(G.DownPoint, C.Down);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GestureBand,
    ::testing::Values(
        TBandCase{"ShownFirst", false, {5, 5}, {5, 5}, true, {10, 20}, Rect(5, 5, 10, 20)},
        TBandCase{"GrowsToTheLeft", true, {5, 5}, {10, 20}, true, {3, 30}, Rect(3, 5, 10, 30)},
        TBandCase{"ShrinksInside", true, {5, 5}, {10, 20}, true, {7, 8}, Rect(5, 5, 10, 20)},
        TBandCase{"UpAndLeftOfThePress", false, {50, 40}, {50, 40}, true, {20, 10}, Rect(20, 10, 50, 40)},
        TBandCase{"CrossesThePress", true, {50, 40}, {20, 10}, true, {70, 60}, Rect(20, 10, 70, 60)},
        TBandCase{"Hidden", true, {5, 5}, {10, 20}, false, {99, 99}, Rect(5, 5, 10, 20)},
        TBandCase{"HiddenAlready", false, {5, 5}, {10, 20}, false, {99, 99}, TRect{}},
        TBandCase{"NotShownLeavesNothingWhereItWasNot", false, {5, 5}, {10, 20}, true, {12, 22},
                  Rect(5, 5, 12, 22)},
        TBandCase{"FromNoWidth", true, {5, 5}, {5, 20}, true, {8, 8}, Rect(5, 5, 8, 8)},
        TBandCase{"ToNoHeight", true, {5, 5}, {10, 20}, true, {30, 5}, Rect(5, 5, 10, 20)},
        TBandCase{"NoWidthToNoWidth", true, {5, 5}, {5, 20}, true, {5, 30}, TRect{}},
        TBandCase{"HiddenWithNoWidth", true, {5, 5}, {5, 20}, false, {9, 9}, TRect{}}),
    [](const ::testing::TestParamInfo<TBandCase>& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace quorvadel
