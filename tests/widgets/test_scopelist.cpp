// The multi-panel scope: the list of panels, drawing order, routing of
// presses, moves, releases and clicks, resizing, and panels leaving the
// list while the control lives.
#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "chart/IndicatorTestAccess.hpp"
#include "chart/detail/StoreIndex.hpp"
#include "QtTestUtil.hpp"
#include "TestUtil.hpp"
#include "platform/Exceptions.hpp"
#include "widgets/ScopeControls.hpp"

using namespace quorvadel;
using namespace quorvadel::testing;

namespace {

// Three colours that differ from the panels' blue, black and red, so a pixel check can tell which
// layer it hit.
constexpr TColor Teal = RGB(0x10, 0x90, 0x80);
constexpr TColor Olive = RGB(0x60, 0x60, 0x10);
constexpr TColor Plum = RGB(0x80, 0x20, 0x70);

// A panel that tells when it is freed.
class TTrackedIndicator : public TIndicator {
public:
  // Clears the caller's flag at once, so a flag reused for a second panel forgets the first one's
  // end. The flag is held by reference and must outlive the panel.
  TTrackedIndicator(const TRect& Bounds, bool& Freed) : TIndicator(Bounds, clBlue, clBlack, clRed), FFreed(Freed) {
    FFreed = false;
  }
  ~TTrackedIndicator() override { FFreed = true; }

private:
  bool& FFreed;
};

// Adds the panel and gives it the scope's default window, as a host does.
TIndicator* AddPanel(TScopeList& List, std::unique_ptr<TIndicator> Panel) {
  // The list takes ownership here. The returned raw pointer is only borrowed and dangles once the
  // list frees the panel.
  TIndicator* Added = List.Indicators().AddIndicator(std::move(Panel));
  // Gives a world width of 20 starting at -10, the starting values that the pan and zoom checks
  // below reckon from.
  Added->SetWorldWidth(DPoint(-10, 10));
  Added->SetWorldHeight(DPoint(-1, 1));
  return Added;
}

// A 200 x 200 list with two panels stacked: graphic areas (36, 16, 194, 94)
// and (36, 116, 194, 194).
class TwoPanels : public ::testing::Test {
protected:
  void SetUp() override {
    List.SetBounds(0, 0, 200, 200);
    Upper = AddPanel(List, std::make_unique<TTrackedIndicator>(Rect(0, 0, 200, 100), UpperFreed));
    Lower = AddPanel(List, std::make_unique<TTrackedIndicator>(Rect(0, 100, 200, 200), LowerFreed));
    // Adding and setting up the panels may have redrawn the list, so the count restarts here and
    // each test sees only its own redraws.
    List.Draws = 0;
  }

  static constexpr QPoint InUpper{100, 50};
  static constexpr QPoint InLower{100, 150};
  // Inside the upper panel's bounds but outside its graphic area, which starts at x 36 and y 16.
  // Presses here hit a margin, not empty space beside the panels.
  static constexpr QPoint OnMargin{10, 10};

  // Declared before List on purpose. Members are destroyed in reverse order, so these flags still
  // exist when the list's destructor frees the panels and they write to them.
  bool UpperFreed = false;
  bool LowerFreed = false;
  bool NewFreed = false;
  TCountingList List;
  TIndicator* Upper = nullptr;
  TIndicator* Lower = nullptr;
};

}  // namespace

// ======================================================== construction

TEST(ScopeList, NewListIsEmptyAndDrawsTheBackgroundOnly) {
  TCountingList List;
  EXPECT_EQ(List.size(), QSize(100, 100));
  EXPECT_EQ(List.Bitmap().Width(), 100);
  EXPECT_EQ(List.Indicators().Count(), 0);
  EXPECT_EQ(List.CurrentIndicator(), nullptr);
  EXPECT_EQ(List.Draws, 0);
  List.FSetBackground(Teal);
  EXPECT_EQ(List.Draws, 1);
  for (int Y = 0; Y < 100; ++Y) {
    for (int X = 0; X < 100; ++X) ASSERT_EQ(List.Bitmap().GetPixel(X, Y), Teal) << X << ", " << Y;
  }
}

TEST_F(TwoPanels, AddedPanelsAreWiredToTheControl) {
  EXPECT_EQ(List.Indicators().Count(), 2);
  EXPECT_EQ(List.Indicators().Items(0), Upper);
  EXPECT_EQ(List.Indicators().Items(1), Lower);
  EXPECT_EQ(Lower->Owner(), &List);
  EXPECT_EQ(Lower->BitmapCanvas(), &List.BitmapCanvas());
  EXPECT_EQ(Lower->ScreenCanvas(), &List.ScreenCanvas());
  EXPECT_EQ(Lower->GraphicRect(), Rect(36, 116, 194, 194));
  // A change to a panel reaches the control through its owner and costs exactly one redraw,
  // counted from the zero set in SetUp.
  Lower->FSetCaption("lower");
  EXPECT_EQ(List.Draws, 1);
}

TEST_F(TwoPanels, ListOperationsRefuseBadIndices) {
  EXPECT_THROW_MSG(List.Indicators().Items(2), EListError, "List index out of bounds (2)");
  EXPECT_THROW_MSG((void)List.Indicators().Delete(-1), EListError, "List index out of bounds (-1)");
  // Index 0 is valid, so the message names the second index. The count check after it shows that
  // refused calls leave the list as it was.
  EXPECT_THROW_MSG(List.Indicators().Exchange(0, 5), EListError, "List index out of bounds (5)");
  EXPECT_EQ(List.Indicators().Count(), 2);
}

// ========================================================== drawing

TEST(ScopeList, LaterPanelIsDrawnOverAnEarlierOneButTheEarlierTakesTheMouse) {
  TScopeList List;
  List.SetBounds(0, 0, 200, 200);
  TIndicator* Back = AddPanel(List, std::make_unique<TIndicator>(Rect(0, 0, 200, 200), clBlue, Olive, clRed));
  TIndicator* Front = AddPanel(List, std::make_unique<TIndicator>(Rect(50, 50, 200, 200), clBlue, Plum, clRed));
  List.Draw();
  // The later panel's graphic area lies wholly inside the earlier one, so any Olive pixel in it
  // would mean the earlier panel was drawn last.
  const TRect G = Front->GraphicRect();
  int FrontPixels = 0;
  for (int Y = G.Top; Y < G.Bottom; ++Y) {
    for (int X = G.Left; X < G.Right; ++X) {
      ASSERT_NE(List.Bitmap().GetPixel(X, Y), Olive) << X << ", " << Y;
      FrontPixels += List.Bitmap().GetPixel(X, Y) == Plum;
    }
  }
  // Only a majority is asked for, because the panel also draws other things over its background.
  EXPECT_GT(FrontPixels, (G.Right - G.Left) * (G.Bottom - G.Top) / 2);

  // This point lies in both graphic areas. The press goes to the panel with the lower index,
  // although the other one is visible there.
  Press(List, Qt::RightButton, QPoint(150, 150));
  EXPECT_TRUE(Back->PressedInside());
  EXPECT_FALSE(Front->PressedInside());
  EXPECT_EQ(List.CurrentIndicator(), Back);
  Release(List, Qt::RightButton, QPoint(150, 150));
}

TEST_F(TwoPanels, ExchangeChangesDrawingAndRoutingOrder) {
  // Position in the list decides both which panel is drawn on top and which one takes the mouse
  // where they overlap, so swapping positions changes both.
  List.Indicators().Exchange(0, 1);
  EXPECT_EQ(List.Indicators().Items(0), Lower);
  EXPECT_EQ(List.Indicators().IndexOf(Upper), 1);
  EXPECT_EQ(List.Indicators().IndexOf(nullptr), -1);
}

TEST_F(TwoPanels, ResizingRedrawsButLeavesThePanelsWhereTheyAre) {
  List.SetBounds(0, 0, 300, 260);
  EXPECT_EQ(List.Draws, 1);
  EXPECT_EQ(List.Bitmap().Width(), 300);
  EXPECT_EQ(Upper->BoundsRect(), Rect(0, 0, 200, 100));
  EXPECT_EQ(Lower->BoundsRect(), Rect(0, 100, 200, 200));
  // From here on redraws are held back, so the second resize leaves the count at 1.
  List.BeginUpdate();
  List.SetBounds(0, 0, 30, 40);
  EXPECT_EQ(List.Draws, 1);
  // 30 x 40 was asked for, but neither side goes below 50. The lower panel keeps its bounds even
  // though they now lie outside the control.
  EXPECT_EQ(List.size(), QSize(50, 50));
  EXPECT_EQ(Lower->BoundsRect(), Rect(0, 100, 200, 200));
}

// ============================================================ routing

TEST_F(TwoPanels, ReleaseGoesToThePressedPanelWhereverThePointerIs) {
  Press(List, Qt::LeftButton, InLower);
  EXPECT_EQ(List.CurrentIndicator(), Lower);
  // Points are passed in the control's coordinates, not relative to the panel: y stays 150
  // although the panel starts at 100.
  EXPECT_EQ(TIndicatorTestAccess::DownPoint(*Lower), Point(100, 150));
  EXPECT_FALSE(Upper->PressedInside());
  // A move reaches the panel under the pointer, not the pressed one.
  Move(List, InUpper);
  EXPECT_EQ(TIndicatorTestAccess::MoveShift(*Upper), Shift(ssLeft));
  // Zero here means the pressed panel never saw the move, which is also why it does not count as
  // dragged.
  EXPECT_EQ(TIndicatorTestAccess::MoveShift(*Lower), 0);
  EXPECT_FALSE(TIndicatorTestAccess::Dragged(*Lower));
  Release(List, Qt::LeftButton, InUpper);
  // The pressed panel gets the release with its true position, y 50, which is outside its own
  // bounds. The other panel's point stays at its initial (0, 0).
  EXPECT_EQ(TIndicatorTestAccess::UpPoint(*Lower), Point(100, 50));
  EXPECT_EQ(TIndicatorTestAccess::UpPoint(*Upper), Point(0, 0));
  EXPECT_FALSE(Lower->PressedInside());
  // The release ends the press but does not clear the current panel. The next test depends on
  // this.
  EXPECT_EQ(List.CurrentIndicator(), Lower);
}

TEST_F(TwoPanels, PressOnAMarginKeepsTheEarlierPanelForTheRelease) {
  Press(List, Qt::RightButton, InUpper);
  Release(List, Qt::RightButton, InUpper);
  Press(List, Qt::RightButton, OnMargin);
  // A press that hits no graphic area does not replace the current panel, so the release that
  // follows is still sent to the upper one at (10, 10).
  EXPECT_EQ(List.CurrentIndicator(), Upper);
  Release(List, Qt::RightButton, OnMargin);
  EXPECT_EQ(TIndicatorTestAccess::UpPoint(*Upper), Point(10, 10));
  EXPECT_EQ(TIndicatorTestAccess::UpPoint(*Lower), Point(0, 0));
}

TEST_F(TwoPanels, MoveOutsideEveryPanelShowsTheDefaultCursor) {
  Upper->FSetMouseMode(mmPan);
  Move(List, InUpper);
  EXPECT_EQ(List.Cursor(), crHand);
  EXPECT_EQ(List.cursor().shape(), Qt::BitmapCursor);
  // The point is still within the upper panel's bounds, so the cursor follows the graphic area and
  // not the bounds.
  Move(List, OnMargin);
  EXPECT_EQ(List.Cursor(), crDefault);
  EXPECT_EQ(List.cursor().shape(), Qt::ArrowCursor);
  Move(List, InLower);
  EXPECT_EQ(List.Cursor(), crDefault);
}

// ============================================================== clicks

TEST_F(TwoPanels, ClickGoesToThePanelThatTookThePress) {
  Upper->FSetMouseMode(mmPan);
  Lower->FSetMouseMode(mmScale);
  Press(List, Qt::LeftButton, InLower);
  Release(List, Qt::LeftButton, InLower);
  // One left click in scale mode narrows the window by a factor of 1.5: 20 / 1.5 = 40 / 3. The
  // upper panel is in pan mode, so a stray click would have shown up as a changed left edge.
  EXPECT_DOUBLE_EQ(Lower->WorldWidth(), 40.0 / 3);
  EXPECT_DOUBLE_EQ(Upper->WorldWidth(), 20.0);
  EXPECT_EQ(Upper->WorldLeft(), -10.0);

  // Must be read before the click, since the click moves the window and the same pixel would then
  // give another world point.
  const TDPoint C = Upper->ScreenToWorld(Point(100, 50));
  Press(List, Qt::LeftButton, InUpper);
  Release(List, Qt::LeftButton, InUpper);
  // A click in pan mode centres the window on the clicked point. The pixel x 100 is left of the
  // area's middle at 115, so the window really has to shift.
  EXPECT_DOUBLE_EQ(Upper->OriginX() + Upper->WorldWidth() / 2, C[0]);
  EXPECT_DOUBLE_EQ(Lower->WorldWidth(), 40.0 / 3);
  EXPECT_FALSE(List.FUpdating);
}

TEST_F(TwoPanels, ClickOnAMarginReachesNoPanel) {
  Upper->FSetMouseMode(mmScale);
  Press(List, Qt::LeftButton, InUpper);
  Release(List, Qt::LeftButton, InUpper);
  EXPECT_DOUBLE_EQ(Upper->WorldWidth(), 40.0 / 3);
  Press(List, Qt::LeftButton, OnMargin);
  Release(List, Qt::LeftButton, OnMargin);
  // The release still goes to the upper panel, but the click does not. A second zoom would have
  // given 40 / 3 / 1.5, about 8.9.
  EXPECT_DOUBLE_EQ(Upper->WorldWidth(), 40.0 / 3);
}

TEST_F(TwoPanels, RightPressDoesNotTakeTheLeftPressesClick) {
  Upper->FSetMouseMode(mmScale);
  Press(List, Qt::LeftButton, InUpper);
  Press(List, Qt::RightButton, OnMargin);
  Release(List, Qt::RightButton, OnMargin);
  Release(List, Qt::LeftButton, InUpper);
  // Exactly one zoom: the right press on the margin neither cancels the pending left click nor
  // causes one of its own.
  EXPECT_DOUBLE_EQ(Upper->WorldWidth(), 40.0 / 3);
}

// ============================================== panels leaving the list

TEST_F(TwoPanels, DeleteLeavesThePanelAliveAndFreeAllFreesTheRest) {
  // Delete hands ownership back to the caller and cuts the panel's ties to the control, so its
  // owner and canvases read as null afterwards.
  std::unique_ptr<TIndicator> Taken = List.Indicators().Delete(0);
  EXPECT_EQ(Taken.get(), Upper);
  EXPECT_FALSE(UpperFreed);
  EXPECT_EQ(Taken->Owner(), nullptr);
  EXPECT_EQ(Taken->BitmapCanvas(), nullptr);
  Taken->FSetGraphicColor(clRed);  // no owner to redraw: nothing happens
  EXPECT_EQ(List.Indicators().Count(), 1);
  EXPECT_EQ(List.Indicators().Items(0), Lower);
  List.Indicators().FreeAll();
  EXPECT_TRUE(LowerFreed);
  EXPECT_FALSE(UpperFreed);
  EXPECT_EQ(List.Indicators().Count(), 0);
  Taken.reset();
  EXPECT_TRUE(UpperFreed);
}

TEST(ScopeList, DestructorFreesThePanels) {
  // Lives outside the block, so it can still be read after the list and its panel are gone.
  bool Freed = false;
  {
    TScopeList List;
    List.Indicators().AddIndicator(std::make_unique<TTrackedIndicator>(Rect(0, 0, 100, 100), Freed));
    EXPECT_FALSE(Freed);
  }
  EXPECT_TRUE(Freed);
}

// One way for a panel to leave. Name becomes part of the test's name, so it must be unique and
// made of letters and digits.
struct TLeaveCase {
  const char* Name;
  // Takes the pressed upper panel out of the list and frees it.
  std::function<void(TScopeList&)> Remove;
};

// Both tests of this suite run once for each way of leaving in the table.
class PanelLeavesDuringAPress : public TwoPanels, public ::testing::WithParamInterface<TLeaveCase> {};

// The release and the click of that press must not reach the freed panel,
// nor a new panel added in its place.
TEST_P(PanelLeavesDuringAPress, LaterEventsReachNoFreedPanel) {
  Upper->FSetMouseMode(mmPan);
  Press(List, Qt::LeftButton, InUpper);
  ASSERT_EQ(List.CurrentIndicator(), Upper);
  GetParam().Remove(List);
  // From here on Upper points to freed memory and must not be used again.
  ASSERT_TRUE(UpperFreed);
  EXPECT_EQ(List.CurrentIndicator(), nullptr);
  // Takes the same bounds as the freed panel, so events routed merely by position would land on
  // it. It has its own flag because the constructor resets the one it is given.
  TIndicator* New = AddPanel(List, std::make_unique<TTrackedIndicator>(Rect(0, 0, 200, 100), NewFreed));
  New->FSetMouseMode(mmPan);
  Move(List, QPoint(110, 60));
  Release(List, Qt::LeftButton, QPoint(110, 60));
  EXPECT_EQ(TIndicatorTestAccess::UpPoint(*New), Point(0, 0));
  // Neither the 10 pixel move nor the click panned the new panel, since it never received the
  // press.
  EXPECT_EQ(New->WorldLeft(), -10.0);
  EXPECT_EQ(List.CurrentIndicator(), nullptr);
  // The list keeps working.
  Press(List, Qt::LeftButton, InUpper);
  Release(List, Qt::LeftButton, InUpper);
  EXPECT_EQ(List.CurrentIndicator(), New);
}

INSTANTIATE_TEST_SUITE_P(Table, PanelLeavesDuringAPress,
                         ::testing::Values(TLeaveCase{"FreeAll", [](TScopeList& L) { L.Indicators().FreeAll(); }},
                                           TLeaveCase{"DeletedByTheHost",
                                                      [](TScopeList& L) {
                                                        // The panel is freed when this local goes out of
                                                        // scope, so both cases leave UpperFreed true.
                                                        std::unique_ptr<TIndicator> Taken = L.Indicators().Delete(0);
                                                      }}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// ================================================= random gesture run

class ScopeListRandomGestures : public TwoPanels, public ::testing::WithParamInterface<unsigned> {};

// One button at a time, the pointer wandering across both panels and the
// margins, the modes changing between gestures: after every release the lock
// is off and the control still shows what it draws.
TEST_P(ScopeListRandomGestures, LeaveTheControlWorking) {
  List.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&List));
  std::mt19937 Rng(GetParam());
  // Gives 0 to N - 1. The seed fixes the sequence, so a failing run can be repeated.
  auto Pick = [&](int N) { return static_cast<int>(Rng() % static_cast<unsigned>(N)); };
  const Qt::MouseButton Buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
  const TMouseMode Modes[] = {mmNothing, mmPan, mmScale, mmScaleX, mmScaleY};
  for (int Gesture = 0; Gesture < 150; ++Gesture) {
    Upper->FSetMouseMode(Modes[Pick(5)]);
    Lower->FSetMouseMode(Modes[Pick(5)]);
    const Qt::MouseButton B = Buttons[Pick(3)];
    // Coordinates run from -20 to 219, which overshoots the 200 x 200 control on every side.
    QPoint P(Pick(240) - 20, Pick(240) - 20);
    if (Pick(4) == 0) {
      DoublePress(List, B, P);
    } else {
      Press(List, B, P);
    }
    for (int Moves = Pick(6); Moves > 0; --Moves) {
      P = QPoint(Pick(240) - 20, Pick(240) - 20);
      Move(List, P);
    }
    Release(List, B, P);
    ASSERT_FALSE(List.FUpdating) << "gesture " << Gesture;
  }
  // Forces a redraw after the last gesture. A lock left behind would hold it back and the window
  // could not match.
  List.FSetBackground(Teal);
  EXPECT_TRUE(ShowsBitmap(WindowPicture(List), List.Bitmap()));
}

INSTANTIATE_TEST_SUITE_P(Seeds, ScopeListRandomGestures, ::testing::Values(21u, 22u, 23u),
                         [](const auto& Info) { return "Seed" + std::to_string(Info.param); });

// ================================= gestures that overlap between panels

// A press in another panel during a gesture: the first panel gets its
// release where it last was, so the lock its press took does not stay.
TEST_F(TwoPanels, PressInAnotherPanelMidGestureEndsTheFirstGesture) {
  Upper->FSetMouseMode(mmScale);
  Lower->FSetMouseMode(mmPan);
  Press(List, Qt::LeftButton, InUpper);
  Move(List, QPoint(120, 70));
  ASSERT_TRUE(List.FUpdating);
  // Uses another button, so the left one is still down when the second panel takes over.
  Press(List, Qt::RightButton, InLower);
  EXPECT_FALSE(Upper->PressedInside());
  // The forced release carries the last move's point, not (100, 150) where the new press happened.
  EXPECT_EQ(TIndicatorTestAccess::UpPoint(*Upper), Point(120, 70));
  EXPECT_EQ(List.CurrentIndicator(), Lower);
  // The left button's gesture is already over, so this late release must not disturb the lock's
  // state.
  Release(List, Qt::LeftButton, InLower);
  Release(List, Qt::RightButton, InLower);
  EXPECT_FALSE(List.FUpdating);
  // Counting a real redraw proves more than the flag alone: the control reacts to panel changes
  // again.
  const int Before = List.Draws;
  Upper->FSetGraphicColor(clLime);
  EXPECT_EQ(List.Draws, Before + 1);
}

TEST_P(PanelLeavesDuringAPress, ItsLockGoesWithIt) {
  Upper->FSetMouseMode(mmScale);
  Press(List, Qt::LeftButton, InUpper);
  Move(List, QPoint(120, 70));
  ASSERT_TRUE(List.FUpdating);
  GetParam().Remove(List);
  EXPECT_FALSE(List.FUpdating);
  // The panel that took the lock is gone, so its release must neither take nor drop a lock.
  Release(List, Qt::LeftButton, QPoint(120, 70));
  EXPECT_FALSE(List.FUpdating);
}

class ScopeListOverlappingGestures : public ::testing::TestWithParam<unsigned> {};

// Presses, moves and releases of all three buttons interleaved at random
// over three panels: once every button is up, the control is unlocked and
// redraws when a panel changes.
TEST_P(ScopeListOverlappingGestures, LeaveTheControlUnlocked) {
  TCountingList List;
  List.SetBounds(0, 0, 200, 300);
  TIndicator* Panels[3];
  for (int K = 0; K < 3; ++K) {
    Panels[K] = List.Indicators().AddIndicator(std::make_unique<TIndicator>(Rect(0, 100 * K, 200, 100 * K + 100), clBlue, clBlack, clRed));
  }
  std::mt19937 Rng(GetParam());
  auto Pick = [&](int N) { return static_cast<int>(Rng() % static_cast<unsigned>(N)); };
  const Qt::MouseButton Buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
  const TMouseMode Modes[] = {mmNothing, mmPan, mmScale, mmScaleX, mmScaleY};
  for (int Sequence = 0; Sequence < 200; ++Sequence) {
    for (TIndicator* P : Panels) P->FSetMouseMode(Modes[Pick(5)]);
    // Mirrors the real buttons, so that no button is pressed twice or released while up. A step
    // that would do so sends nothing.
    bool Held[3] = {false, false, false};
    QPoint At(100, 50);
    for (int Step = 0; Step < 12; ++Step) {
      const int B = Pick(3);
      At = QPoint(Pick(220) - 10, Pick(320) - 10);
      switch (Pick(3)) {
        case 0:
          if (!Held[B]) Press(List, Buttons[B], At);
          Held[B] = true;
          break;
        case 1:
          if (Held[B]) Release(List, Buttons[B], At);
          Held[B] = false;
          break;
        default: Move(List, At); break;
      }
    }
    // The lock may rightly be on while a button is held, so the leftovers are released before it
    // is checked.
    for (int B = 0; B < 3; ++B) {
      if (Held[B]) Release(List, Buttons[B], At);
    }
    ASSERT_FALSE(List.FUpdating) << "sequence " << Sequence;
  }
  const int Before = List.Draws;
  Panels[1]->FSetGraphicColor(clLime);
  EXPECT_EQ(List.Draws, Before + 1);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ScopeListOverlappingGestures, ::testing::Values(1u, 2u, 3u),
                         [](const auto& Info) { return "Seed" + std::to_string(Info.param); });

// ====================================================== feeding by threads

TEST_F(TwoPanels, EachPanelDrainsItsOwnProducersQueue) {
  List.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&List));
  // Far more than the 256 places in a queue, so the producers depend on the list draining them
  // along the way.
  constexpr int Points = 5000;
  TFeedQueue UpperQueue(256), LowerQueue(256);
  for (TIndicator* Panel : {Upper, Lower}) {
    Panel->SetStoreData(true);
    Panel->SetWorldWidth(DPoint(0, Points));
  }
  List.AddFeedQueue(*Upper, UpperQueue);
  List.AddFeedQueue(*Lower, LowerQueue);
  auto Produce = [](TFeedQueue& Queue, double Sign) {
    // K advances only when the push was accepted. A refused point is tried again, so all points
    // arrive in order even though each refusal counts as dropped.
    for (int K = 0; K < Points;) {
      if (Queue.Push(DPoint(K, Sign * 0.5))) {
        ++K;
      } else {
        std::this_thread::yield();
      }
    }
  };
  std::thread A(Produce, std::ref(UpperQueue), 1.0), B(Produce, std::ref(LowerQueue), -1.0);
  // Waits at most 500 x 10 ms, about 5 seconds. qWait runs the event loop, which lets the list
  // drain the queues; joining first could block on a producer facing a full queue.
  for (int Wait = 0; Wait < 500 && (Upper->Data().Count() < Points || Lower->Data().Count() < Points); ++Wait)
    QTest::qWait(10);
  A.join();
  B.join();
  ASSERT_EQ(Upper->Data().Count(), Points);
  ASSERT_EQ(Lower->Data().Count(), Points);
  for (int K = 0; K < Points; ++K) {
    ASSERT_EQ(Upper->Data().GetReference(K)[0], K);
    // The sign tells the producers apart, so a point that strayed into the other panel would show
    // here.
    ASSERT_EQ(Upper->Data().GetReference(K)[1], 0.5);
    ASSERT_EQ(Lower->Data().GetReference(K)[1], -0.5);
  }
  EXPECT_EQ(List.DroppedPoints(), UpperQueue.Dropped() + LowerQueue.Dropped());
  QTest::qWait(40);
  EXPECT_TRUE(ShowsBitmap(WindowPicture(List), List.Bitmap()));
}

TEST_F(TwoPanels, AFeedQueueBelongsToAPanelOfTheListAndLeavesWithIt) {
  TIndicator Stranger(Rect(0, 0, 100, 100), clBlue, clBlack, clRed);
  TFeedQueue Queue(4);
  EXPECT_THROW(List.AddFeedQueue(Stranger, Queue), Exception);
  List.AddFeedQueue(*Lower, Queue);
  // One queue, one consumer: not into a second panel while in the first.
  EXPECT_THROW(List.AddFeedQueue(*Upper, Queue), Exception);
  for (int K = 0; K < 10; ++K) Queue.Push(DPoint(K, 0));
  // The queue holds 4, so 6 of the 10 pushes are refused. No event loop has run yet, so nothing
  // was drained in between.
  EXPECT_EQ(List.DroppedPoints(), 6u);
  // The panel leaves: its queue is free for another panel, and what it
  // dropped is still counted.
  std::unique_ptr<TIndicator> Gone = List.Indicators().Delete(1);
  List.AddFeedQueue(*Upper, Queue);
  Upper->SetStoreData(true);
  QTest::qWait(40);
  // The four waiting points stayed in the queue when its first panel left, so they go to the new
  // panel and the old one gets none.
  EXPECT_EQ(Upper->Data().Count(), 4);
  EXPECT_EQ(Gone->Data().Count(), 0);
  // Six remembered from the panel that left, plus the six in the queue's own count, which it
  // brings along to its new panel.
  EXPECT_EQ(List.DroppedPoints(), 12u);
  List.RemoveFeedQueue(Queue);
}

// ======================================================== large data

// Two stacked panels of many stored points: the list's Draw (one fill of
// each pixel, each column of many points settled by its extremes) shows the
// picture of a fill of the whole bitmap and every segment of every panel.
TEST_F(TwoPanels, ManyStoredPointsShowTheEverySegmentPicture) {
  for (TIndicator* I : {Upper, Lower}) {
    I->FSetBackground(clBlack);
    // The window shows 50000 of the 60000 points, so some lie beyond its right edge. Over 158
    // pixels that is about 316 points in each column.
    I->SetWorldWidth(DPoint(0, 50000));
    std::mt19937 Rng(4);
    std::uniform_real_distribution<double> U(-0.1, 0.1);
    double Y = 0;
    for (int K = 0; K < 60000; ++K) {
      // The walk may reach 1.2 while the window ends at 1, so the trace can also run out at the
      // top and bottom.
      Y = std::clamp(Y + U(Rng), -1.2, 1.2);
      I->Data().AddVertex({static_cast<double>(K), Y});
    }
  }
  List.Draw();
  TBitmap Want(List.Bitmap().Width(), List.Bitmap().Height());
  TCanvas& C = Want.Canvas();
  C.Brush().Color = List.Background();
  C.PatBlt(0, 0, Want.Width(), Want.Height());
  // Set only after the fill, which needs a solid brush to paint the background.
  C.Brush().Style = bsClear;
  for (TIndicator* I : {Upper, Lower}) {
    // Turns both canvases of the panel to the reference bitmap. This has to follow List.Draw,
    // because the panel no longer paints into the list's bitmap afterwards.
    I->SetOwner(nullptr, &C, &C);
    // Switches this panel to the plain drawing of every segment, so the two pictures come from
    // different paths.
    detail::TStoreIndexAccess::Of(*I).ReferencePaths = true;
    I->Draw();
  }
  for (int Y = 0; Y < Want.Height(); ++Y) {
    for (int X = 0; X < Want.Width(); ++X)
      ASSERT_EQ(List.Bitmap().GetPixel(X, Y), Want.GetPixel(X, Y)) << X << ", " << Y;
  }
}
