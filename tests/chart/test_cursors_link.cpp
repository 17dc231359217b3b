// A program that uses only the chart engine, never the cursor functions by
// name, still gets the cursors registered when it starts: the start-up's
// object file must not be left out of the link.
#include <gtest/gtest.h>

#include <array>

#include "chart/Scope.hpp"
#include "platform/Cursors.hpp"

using namespace quorvadel;

namespace {

std::array<const TCursorImage*, 8> TableAtMain{};

class TSnapshotAtMain : public ::testing::Environment {
public:
  void SetUp() override {
    for (int Id = 0; Id < static_cast<int>(TableAtMain.size()); ++Id)
      TableAtMain[static_cast<std::size_t>(Id)] = ScreenCursors().Get(static_cast<TCursor>(Id));
  }
};
[[maybe_unused]] const auto* const SnapshotAtMain = ::testing::AddGlobalTestEnvironment(new TSnapshotAtMain);

TEST(CursorLink, ChartProgramHasTheSixCursorsFromTheStart) {
  const TOffscreenScope Scope;  // what such a program uses
  EXPECT_EQ(TableAtMain[crDefault], nullptr);
  struct THot {
    TCursor Id;
    int X;
    int Y;
  };
  for (const THot H : {THot{crHand, 8, 9}, THot{crHandHold, 8, 9}, THot{crZoom, 9, 9}, THot{crScale, 5, 5},
                       THot{crScaleX, 5, 5}, THot{crScaleY, 5, 5}}) {
    const TCursorImage* C = TableAtMain[static_cast<std::size_t>(H.Id)];
    ASSERT_NE(C, nullptr) << "id " << H.Id;
    EXPECT_EQ(C->HotX, H.X) << "id " << H.Id;
    EXPECT_EQ(C->HotY, H.Y) << "id " << H.Id;
    EXPECT_EQ(ScreenCursors().Get(H.Id), C) << "id " << H.Id;
  }
  EXPECT_EQ(TableAtMain[7], nullptr);
}

}  // namespace
