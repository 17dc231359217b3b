// Mouse interaction, headless: a recording owner that logs
// redraws, the update lock, cursors and events in one sequence (and the
// areas its panel's overlay changed in), and the offscreen scope for the
// rubber band's pixels.
//
// The recording rig: an indicator over (0, 0, 202, 102) with no margins,
// so the graphic area is (1, 1, 201, 101), FWidth 200, FHeight 100, and the
// window x 0 .. 200, y 0 .. 100 has scale 1: pixel (1 + k, 1 + m) is the
// world point (k, 100 - m).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iomanip>
#include <limits>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "chart/IndicatorTestAccess.hpp"
#include "chart/Scope.hpp"
#include "platform/Bitmap.hpp"
#include "platform/Canvas.hpp"

using namespace quorvadel;

namespace {

// Each mask holds one button and no modifier. A press with L | R, or a right press with Ctrl
// added, starts none of the gestures that these masks start alone, so tests add flags on purpose.
constexpr TShiftState L = Shift(ssLeft);
constexpr TShiftState R = Shift(ssRight);
constexpr TShiftState M = Shift(ssMiddle);

using TLog = std::vector<std::string>;
using TCursors = std::vector<TCursor>;

// The overrides log first and forward to the base afterwards. Whatever the base does in turn is
// therefore logged behind its cause: an EndUpdate that redraws reads "End", "Draw".
class TRecordingOwner : public TIndicatorOwner {
public:
  // Nothing is rendered here and the base is not called. A test that sees the rig's bitmap
  // unchanged is thus checking the mouse code's own drawing, not a redraw.
  void Draw() override {
    ++Draws;
    Log.push_back("Draw");
  }
  // "Begin" appears only for a lock taken through this call. A press that sets the lock flag
  // directly leaves no entry, and several tests tell the two apart by that.
  void BeginUpdate() override {
    Log.push_back("Begin");
    TIndicatorOwner::BeginUpdate();
  }
  void EndUpdate() override {
    Log.push_back("End");
    TIndicatorOwner::EndUpdate();
  }
  // Cursors go into their own list, so a test can demand an empty Log and still check the cursors.
  // Forwarding keeps Cursor() current for tests that read it.
  void SetCursor(TCursor Value) override {
    Cursors.push_back(Value);
    TIndicatorOwner::SetCursor(Value);
  }
  // One area is kept per notification, in order, so a band that appears and then vanishes leaves
  // two entries.
  void OverlayChanged(TIndicator& /*Panel*/, const TRect& Area) override { Overlays.push_back(Area); }
  // A null result stands for an owner without scope events. The indicator must then raise only its
  // own handlers and carry on.
  TNotifyEvent* ScopeOnAfterPan() override { return HasEvents ? &OnAfterPan : nullptr; }
  TNotifyEvent* ScopeOnAfterScale() override { return HasEvents ? &OnAfterScale : nullptr; }

  TNotifyEvent OnAfterPan;
  TNotifyEvent OnAfterScale;
  bool HasEvents = true;
  int Draws = 0;
  std::vector<TRect> Overlays;
  TLog Log;
  TCursors Cursors;
};

// Members are destroyed in reverse order, so Ind goes before the owner, canvas and bitmap it was
// given pointers to. Screen also needs Bitmap to be built first. Keep this order when adding
// members.
struct TRig {
  TBitmap Bitmap{202, 102};
  TCanvas Screen{Bitmap};
  TRecordingOwner Owner;
  TIndicator Ind{Rect(0, 0, 202, 102), clBlue, clBlack, clRed};

  explicit TRig(TMouseMode Mode = mmNothing) {
    // The owner is attached before the margins and the window are set, so the redraws those
    // setters cause reach the log too. Reset at the end clears them.
    Ind.SetOwner(&Owner, &Bitmap.Canvas(), &Screen);
    Ind.FSetMARGIN_LEFT(0);
    Ind.FSetMARGIN_RIGHT(0);
    Ind.FSetMARGIN_TOP(0);
    Ind.FSetMARGIN_BOTTOM(0);
    // With 200 units over 200 pixels and 100 over 100, one pixel is one unit on both axes. This is
    // what lets the tests write expected windows as whole numbers.
    Ind.SetWorldWidth(DPoint(0, 200));
    Ind.SetWorldHeight(DPoint(0, 100));
    Ind.FSetMouseMode(Mode);
    // Every raise is logged with its sender checked.
    Ind.OnAfterPan = Recorder("I.Pan");
    Ind.OnAfterScale = Recorder("I.Scale");
    Owner.OnAfterPan = Recorder("S.Pan");
    Owner.OnAfterScale = Recorder("S.Scale");
    // Setup must leave no trace, since tests compare whole logs rather than looking for single
    // entries.
    Reset();
  }

  // The handler captures this and the Name pointer, so the rig must stay where it was built and
  // Name must outlive it; string literals do. Owner-side handlers get the indicator as sender too,
  // hence the one check for both.
  TNotifyEvent Recorder(const char* Name) {
    return [this, Name](TPersistent* Sender) {
      EXPECT_EQ(Sender, &Ind) << Name;
      Owner.Log.push_back(Name);
    };
  }

  // Only the records are cleared. The lock, the current cursor, the mode and the window stay as
  // they are, so a test may take a lock, call Reset and still start from a locked owner.
  void Reset() {
    Owner.Draws = 0;
    Owner.Overlays.clear();
    Owner.Log.clear();
    Owner.Cursors.clear();
  }

  TLog& Log() { return Owner.Log; }
  TCursors& Cursors() { return Owner.Cursors; }
  bool Locked() const { return Owner.FUpdating; }
};

int Count(const TLog& Log, const std::string& Entry) {
  return static_cast<int>(std::count(Log.begin(), Log.end(), Entry));
}

// The window as left, right, bottom, top, from the live values.
void ExpectWindow(const TIndicator& I, double Left, double Right, double Bottom, double Top) {
  // OriginY is the top edge and world y grows upward, so the bottom is OriginY minus the height.
  // The tolerance absorbs rounding from pixel conversions; exact doubles are checked in
  // MouseExactWindow.
  EXPECT_NEAR(I.OriginX(), Left, 1e-9);
  EXPECT_NEAR(I.OriginX() + I.WorldWidth(), Right, 1e-9);
  EXPECT_NEAR(I.OriginY() - I.WorldHeight(), Bottom, 1e-9);
  EXPECT_NEAR(I.OriginY(), Top, 1e-9);
}

// The stored edges agree with the live window.
void ExpectSynchronised(const TIndicator& I) {
  // A gesture changes origin and extent while the edges are stored separately. Comparing the two
  // catches a path that moves one set and forgets the other.
  EXPECT_DOUBLE_EQ(I.WorldLeft(), I.OriginX());
  EXPECT_DOUBLE_EQ(I.WorldRight(), I.OriginX() + I.WorldWidth());
  EXPECT_DOUBLE_EQ(I.WorldTop(), I.OriginY());
  EXPECT_DOUBLE_EQ(I.WorldBottom(), I.OriginY() - I.WorldHeight());
}

::testing::AssertionResult WindowUsable(const TIndicator& I) {
  // The list covers the scales and grid steps as well as the window, because a zero or infinite
  // extent often shows first in the values divided by it.
  const double Values[] = {I.OriginX(), I.OriginY(), I.WorldWidth(), I.WorldHeight(), I.ScaleX(), I.ScaleY(),
                           I.GridStepX(), I.GridStepY(), I.WorldLeft(), I.WorldRight(), I.WorldTop(), I.WorldBottom()};
  for (double V : Values) {
    if (!std::isfinite(V)) return ::testing::AssertionFailure() << "a non-finite window value";
  }
  // The comparison is negated so that NaN would fail as well, and the message gives both extents
  // because either may be at fault.
  if (!(I.WorldWidth() > 0) || !(I.WorldHeight() > 0)) {
    return ::testing::AssertionFailure() << "extent " << I.WorldWidth() << " x " << I.WorldHeight();
  }
  return ::testing::AssertionSuccess();
}

// Returns a copy, so a snapshot taken before a gesture stays valid for comparison after it. The
// cast makes the product a size_t before multiplying, where int could overflow on a large bitmap.
std::vector<std::uint32_t> Pixels(const TBitmap& B) {
  return std::vector<std::uint32_t>(B.Bits(), B.Bits() + static_cast<std::size_t>(B.Width()) * B.Height());
}

}  // namespace

// ================================================= entry points and state

TEST(MouseState, PressStoresItsStateAndTestsTheGraphicArea) {
  TRig Rig(mmNothing);
  TIndicator& I = Rig.Ind;
  // A modifier is added to the button to show that the whole shift state is stored, not just the
  // button.
  const TShiftState S = L | Shift(ssCtrl);
  I.MouseDown(mbLeft, S, 51, 31);
  EXPECT_EQ(I.DownShift(), S);
  EXPECT_EQ(TIndicatorTestAccess::DownPoint(I), (TPoint{51, 31}));
  EXPECT_EQ(I.MovePoint(), (TPoint{51, 31}));
  EXPECT_TRUE(I.PressedInside());
  EXPECT_FALSE(TIndicatorTestAccess::Dragged(I));

  // The move carries Alt and no button, yet it counts as a drag. Dragging follows from the press
  // having been inside, not from the buttons reported with the move.
  I.MouseMove(Shift(ssAlt), 52, 31);
  EXPECT_EQ(TIndicatorTestAccess::MoveShift(I), Shift(ssAlt));
  EXPECT_TRUE(TIndicatorTestAccess::Dragged(I));
  // mmNothing's handlers leave the move point alone.
  EXPECT_EQ(I.MovePoint(), (TPoint{51, 31}));

  // x = 300 lies beyond the right edge at 201. The release is still recorded with its real pixel
  // and ends the press.
  I.MouseUp(mbLeft, Shift(ssShift), 300, 5);
  EXPECT_EQ(TIndicatorTestAccess::UpShift(I), Shift(ssShift));
  EXPECT_EQ(TIndicatorTestAccess::UpPoint(I), (TPoint{300, 5}));
  EXPECT_FALSE(I.PressedInside());
  EXPECT_TRUE(TIndicatorTestAccess::Dragged(I)) << "stays until the next press";

  // A press outside the graphic area: not pressed inside, moves do not drag.
  I.MouseDown(mbLeft, L, 0, 0);
  // The area starts at (1, 1), so (0, 0) misses it by one pixel on each axis. The press also
  // clears the drag flag left by the previous one.
  EXPECT_FALSE(I.PressedInside());
  EXPECT_FALSE(TIndicatorTestAccess::Dragged(I));
  I.MouseMove(L, 10, 10);
  EXPECT_FALSE(TIndicatorTestAccess::Dragged(I));
  EXPECT_EQ(Rig.Owner.Draws, 0);
}

// The rectangle is half open: 200 and 100 are the last column and row inside, 201 and 101 are
// already outside. That leaves exactly 200 by 100 pixels, matching FWidth and FHeight.
TEST(MouseState, PtInGraphicRectIsInclusiveLeftTopOnly) {
  TRig Rig;
  const TIndicator& I = Rig.Ind;
  EXPECT_EQ(I.GraphicRect(), Rect(1, 1, 201, 101));
  EXPECT_TRUE(I.PtInGraphicRect(TPoint{1, 1}));
  EXPECT_TRUE(I.PtInGraphicRect(TPoint{200, 100}));
  EXPECT_FALSE(I.PtInGraphicRect(TPoint{0, 50}));
  EXPECT_FALSE(I.PtInGraphicRect(TPoint{50, 0}));
  EXPECT_FALSE(I.PtInGraphicRect(TPoint{201, 50}));
  EXPECT_FALSE(I.PtInGraphicRect(TPoint{50, 101}));
}

// Five moves give five cursor calls, repeats included, because nothing compares with the cursor
// already shown. (0, 0) and (201, 50) are just outside and give the default; (200, 100) is the
// last pixel inside.
TEST(MouseCursor, MovesWithoutAPressShowTheModeCursorOverTheGraphicAreaEveryTime) {
  TRig Rig(mmPan);
  TIndicator& I = Rig.Ind;
  I.MouseMove(0, 101, 51);
  I.MouseMove(0, 102, 51);
  I.MouseMove(0, 0, 0);
  I.MouseMove(0, 201, 50);
  I.MouseMove(0, 200, 100);
  EXPECT_EQ(Rig.Cursors(), (TCursors{crHand, crHand, crDefault, crDefault, crHand}));
  EXPECT_EQ(Rig.Owner.Cursor(), crHand);
  EXPECT_EQ(Rig.Owner.Draws, 0);
}

TEST(MouseCursor, ModeChangeShowsAtTheNextMoveOnly) {
  TRig Rig(mmPan);
  TIndicator& I = Rig.Ind;
  I.MouseMove(0, 101, 51);
  I.FSetMouseMode(mmScale);
  // Still one entry after the mode change: the setter does not touch the cursor. Code that
  // switches modes under a resting pointer sees the old cursor until the pointer moves.
  EXPECT_EQ(Rig.Cursors(), (TCursors{crHand}));
  I.MouseMove(0, 101, 51);
  I.FSetMouseMode(mmScaleX);
  I.MouseMove(0, 101, 51);
  I.FSetMouseMode(mmScaleY);
  I.MouseMove(0, 101, 51);
  I.FSetMouseMode(mmNothing);
  I.MouseMove(0, 101, 51);
  EXPECT_EQ(Rig.Cursors(), (TCursors{crHand, crScale, crScaleX, crScaleY, crDefault}));
}

TEST(MouseNothing, OnlyTheCursorChanges) {
  // A range-for over a braced list needs elements of one type, hence the cast on the combined
  // mask.
  for (TShiftState S : {L, R, M, static_cast<TShiftState>(L | Shift(ssDouble))}) {
    TRig Rig(mmNothing);
    TIndicator& I = Rig.Ind;
    I.MouseDown(mbLeft, S, 51, 31);
    I.MouseMove(S, 61, 41);
    I.Click();
    I.MouseUp(mbLeft, S, 61, 41);
    I.MouseDown(mbLeft, S, 51, 31);
    I.Click();
    I.MouseUp(mbLeft, S, 51, 31);
    ExpectWindow(I, 0, 200, 0, 100);
    EXPECT_TRUE(Rig.Log().empty());
    // One entry per release. Neither the presses nor the moves during a press set a cursor in this
    // mode.
    EXPECT_EQ(Rig.Cursors(), (TCursors{crDefault, crDefault}));
    EXPECT_FALSE(Rig.Locked());
  }
}

// ================================================================ pan mode

TEST(MousePan, LeftDragFollowsThePointerAndRaisesAfterPanOnceAtTheRelease) {
  TRig Rig(mmPan);
  TIndicator& I = Rig.Ind;
  I.MouseDown(mbLeft, L, 101, 51);  // world (100, 50)
  EXPECT_EQ(Rig.Cursors(), (TCursors{crHandHold}));
  EXPECT_FALSE(Rig.Locked());

  // The grabbed world point (100, 50) has to lie under the pointer. At pixel (111, 41) it is 110
  // units from the left edge and 40 below the top, so left = 100 - 110 = -10 and top = 50 + 40 =
  // 90.
  I.MouseMove(L, 111, 41);
  ExpectWindow(I, -10, 190, -10, 90);
  I.MouseMove(L, 121, 61);
  ExpectWindow(I, -20, 180, 10, 110);
  // The second move is not an increment on the first window but again puts the pressed point under
  // the pointer, so rounding cannot make the chart drift away from the hand.
  EXPECT_NEAR(I.ScreenToWorld(TPoint{121, 61})[0], 100, 1e-9);
  EXPECT_NEAR(I.ScreenToWorld(TPoint{121, 61})[1], 50, 1e-9);
  ExpectSynchronised(I);
  EXPECT_EQ(Rig.Log(), (TLog{"Draw", "Draw"})) << "no event during the drag";
  EXPECT_FALSE(Rig.Locked());

  // The click the platform reports at the release of a dragged press does nothing.
  I.Click();
  I.MouseUp(mbLeft, L, 121, 61);
  // The release adds the two events but no redraw, because the last move has already drawn the
  // final window. The indicator's handler runs before the owner's.
  EXPECT_EQ(Rig.Log(), (TLog{"Draw", "Draw", "I.Pan", "S.Pan"}));
  EXPECT_EQ(Rig.Cursors(), (TCursors{crHandHold, crHand}));
  ExpectWindow(I, -20, 180, 10, 110);
  EXPECT_FALSE(Rig.Locked());
}

TEST(MousePan, ReleaseOutsideTheGraphicAreaEndsOnTheDefaultCursor) {
  TRig Rig(mmPan);
  TIndicator& I = Rig.Ind;
  I.MouseDown(mbLeft, L, 101, 51);
  // The pointer is 149 pixels right of the press and outside the area, and the pan still follows:
  // left = 0 - 149. Only the press has to be inside.
  I.MouseMove(L, 250, 51);
  I.MouseUp(mbLeft, L, 250, 51);
  EXPECT_EQ(Rig.Cursors(), (TCursors{crHandHold, crDefault}));
  ExpectWindow(I, -149, 51, 0, 100);
}

TEST(MousePan, LeftClickRecentresOnThePressedPointKeepingTheSize) {
  TRig Rig(mmPan);
  TIndicator& I = Rig.Ind;
  I.MouseDown(mbLeft, L, 51, 31);  // world (50, 70)
  I.Click();
  I.MouseUp(mbLeft, L, 51, 31);
  // The window keeps its 200 by 100 extent around (50, 70): 50 - 100 = -50 to 150, and 70 - 50 =
  // 20 to 120.
  ExpectWindow(I, -50, 150, 20, 120);
  ExpectSynchronised(I);
  // The owner's OnAfterScale is held back by the lock; the gesture's
  // OnAfterPan is not.
  EXPECT_EQ(Rig.Log(), (TLog{"Begin", "I.Scale", "I.Scale", "I.Pan", "S.Pan", "End", "Draw"}));
  EXPECT_EQ(Rig.Cursors(), (TCursors{crHandHold, crHand}));
  EXPECT_FALSE(Rig.Locked());
}

TEST(MousePan, RightDragZoomsContinuouslyWithScaleThenHandCursors) {
  TRig Rig(mmPan);
  TIndicator& I = Rig.Ind;
  I.MouseDown(mbRight, R, 101, 51);
  EXPECT_EQ(Rig.Cursors(), (TCursors{crScale}));
  // Unlike the left drag, a right press takes the lock, and through BeginUpdate, so that the
  // owner's scale event stays quiet until the release.
  EXPECT_TRUE(Rig.Locked());
  EXPECT_EQ(Rig.Log(), (TLog{"Begin"}));

  I.MouseMove(R, 101, 101);  // down by FHeight / 2: both sizes double
  // The factor is 2 * dy / FHeight + 1 = 2 * 50 / 100 + 1 = 2 about the centre (100, 50). The
  // horizontal step is dy scaled by FWidth / FHeight, here 100 pixels, which also gives 2.
  ExpectWindow(I, -100, 300, -50, 150);
  EXPECT_TRUE(Rig.Locked());
  // The "Draw" shows that a drag step redraws even though the lock is held; otherwise the chart
  // would stand still until the release.
  EXPECT_EQ(Rig.Log(), (TLog{"Begin", "I.Scale", "I.Scale", "Draw"}));

  I.MouseUp(mbRight, R, 150, 80);
  // The closing I.Scale and S.Scale come after "End". Raised any earlier, the owner's event would
  // be held back by the lock. The release pixel (150, 80) adds no further zoom.
  EXPECT_EQ(Rig.Log(), (TLog{"Begin", "I.Scale", "I.Scale", "Draw", "End", "Draw", "I.Scale", "S.Scale"}));
  EXPECT_EQ(Rig.Cursors(), (TCursors{crScale, crHand, crHand}));
  EXPECT_FALSE(Rig.Locked());
}

TEST(MousePan, DoubleClickPressHoldsTheHandAndChangesNothing) {
  TRig Rig(mmPan);
  TIndicator& I = Rig.Ind;
  // The extra ssDouble flag keeps the press from matching a plain left press, so it neither pans
  // nor takes the lock. Only the cursor reacts.
  I.MouseDown(mbLeft, L | Shift(ssDouble), 51, 31);
  I.MouseUp(mbLeft, L, 51, 31);  // no click follows a double click
  ExpectWindow(I, 0, 200, 0, 100);
  EXPECT_TRUE(Rig.Log().empty());
  EXPECT_EQ(Rig.Cursors(), (TCursors{crHandHold, crHand}));
  EXPECT_FALSE(Rig.Locked());
}

TEST(MousePan, MiddleButtonDoesNothingButTheCursor) {
  TRig Rig(mmPan);
  TIndicator& I = Rig.Ind;
  I.MouseDown(mbMiddle, M, 51, 31);
  I.MouseMove(M, 81, 61);
  // The press was dragged by now, so this click would be ignored for any button.
  I.Click();
  I.MouseUp(mbMiddle, M, 81, 61);
  ExpectWindow(I, 0, 200, 0, 100);
  EXPECT_TRUE(Rig.Log().empty());
  EXPECT_EQ(Rig.Cursors(), (TCursors{crHand}));
}

TEST(MousePan, WithoutScopeEventsOnlyTheIndicatorsAreRaised) {
  TRig Rig(mmPan);
  // Switched off after the rig is built. The expected log is that of the ordinary recentring click
  // without "S.Pan".
  Rig.Owner.HasEvents = false;
  TIndicator& I = Rig.Ind;
  I.MouseDown(mbLeft, L, 51, 31);
  I.Click();
  I.MouseUp(mbLeft, L, 51, 31);
  EXPECT_EQ(Rig.Log(), (TLog{"Begin", "I.Scale", "I.Scale", "I.Pan", "End", "Draw"}));
}

// ============================================================== scale mode

TEST(MouseScale, LeftClickZoomsInByOneAndAHalfAboutTheCentre) {
  TRig Rig(mmScale);
  TIndicator& I = Rig.Ind;
  I.MouseDown(mbLeft, L, 21, 11);
  EXPECT_TRUE(Rig.Locked()) << "the rubber band took the lock";
  EXPECT_TRUE(Rig.Owner.Overlays.empty()) << "a band of no size shows nothing";
  I.Click();
  I.MouseUp(mbLeft, L, 21, 11);
  // The click position (21, 11) plays no part. Half the width shrinks from 100 to 100 / 1.5 = 200
  // / 3 around the centre 100, and half the height from 50 to 100 / 3 around 50.
  ExpectWindow(I, 100 - 200.0 / 3, 100 + 200.0 / 3, 50 - 100.0 / 3, 50 + 100.0 / 3);
  // There is no "Begin" or "End" because the band sets and clears the lock flag directly. The lock
  // is off before the last two entries, which is why the owner's event gets through.
  EXPECT_EQ(Rig.Log(), (TLog{"I.Scale", "I.Scale", "Draw", "I.Scale", "S.Scale"}));
  EXPECT_EQ(Rig.Cursors(), (TCursors{crScale}));
  EXPECT_FALSE(Rig.Locked());
  EXPECT_FALSE(I.HasOverlay()) << "the band ends with its press";
}

TEST(MouseScale, ClickAfterARightPressZoomsOutByThree) {
  // The platform reports no click for the right button; the handler's
  // right-button branch is reached when a host calls Click itself.
  TRig Rig(mmScale);
  TIndicator& I = Rig.Ind;
  I.MouseDown(mbRight, R, 21, 11);
  I.Click();
  // The click itself ends the lock, so the release that follows must find nothing left to end and
  // add no second redraw.
  EXPECT_FALSE(Rig.Locked());
  I.MouseUp(mbRight, R, 21, 11);
  // Factor 3 around (100, 50): half the width becomes 300, half the height 150.
  ExpectWindow(I, -200, 400, -100, 200);
  EXPECT_EQ(Rig.Log(), (TLog{"Begin", "I.Scale", "I.Scale", "Draw", "I.Scale", "S.Scale"}));
  EXPECT_FALSE(Rig.Locked());
}

TEST(MouseScale, RightClickWithoutMovingDoesNotZoom) {
  TRig Rig(mmScale);
  TIndicator& I = Rig.Ind;
  I.MouseDown(mbRight, R, 51, 31);
  I.MouseUp(mbRight, R, 51, 31);
  ExpectWindow(I, 0, 200, 0, 100);
  // Without a drag or click there is nothing to report, so no scale event. The release still has
  // to give back the lock the press took, and that costs one redraw.
  EXPECT_EQ(Rig.Log(), (TLog{"Begin", "End", "Draw"}));
  EXPECT_EQ(Rig.Cursors(), (TCursors{crScale}));
  EXPECT_FALSE(Rig.Locked());
}

TEST(MouseScale, RightDragDownDoublesAndUpToZeroIsIgnored) {
  TRig Rig(mmScale);
  TIndicator& I = Rig.Ind;
  I.MouseDown(mbRight, R, 101, 51);
  // dy = -50 gives 2 * -50 / 100 + 1 = 0. A window of no size cannot be shown, so the step is
  // dropped without an event or a redraw.
  I.MouseMove(R, 101, 1);  // up by FHeight / 2: zero size, ignored
  ExpectWindow(I, 0, 200, 0, 100);
  EXPECT_EQ(I.MovePoint(), (TPoint{101, 1})) << "the move point advances anyway";
  // Measured from the ignored position, 26 - 1 = 25 gives 2 * 25 / 100 + 1 = 1.5, so 200 by 100
  // becomes 300 by 150. Measured from the press it would have been another upward step.
  I.MouseMove(R, 101, 26);  // down 25 from there: x 1.5, y 1.5
  ExpectWindow(I, -50, 250, -25, 125);
  I.MouseMove(R, 101, 76);  // down 50 = FHeight / 2 of the new scale's pixels: doubles
  ExpectWindow(I, -200, 400, -100, 200);
  EXPECT_EQ(Count(Rig.Log(), "Draw"), 2);
  EXPECT_EQ(Count(Rig.Log(), "S.Scale"), 0);
  I.MouseUp(mbRight, R, 101, 76);
  EXPECT_EQ(Rig.Log().back(), "S.Scale");
  EXPECT_EQ(Count(Rig.Log(), "S.Scale"), 1);
  // Two accepted steps raise one event per axis, which makes four, and the release adds one for
  // the gesture. The ignored step adds none.
  EXPECT_EQ(Count(Rig.Log(), "I.Scale"), 5);
  EXPECT_EQ(Rig.Cursors(), (TCursors{crScale}));
  EXPECT_FALSE(Rig.Locked());
}

TEST(MouseScale, RightDragRoundsThePixelWidthStepHalvesToEven) {
  // FWidth 300, FHeight 200: dy 1 gives dx 1.5 -> 2, dy 3 gives 4.5 -> 4.
  TBitmap Bitmap(302, 202);
  TRecordingOwner Owner;
  // TRig cannot show this: its area is exactly twice as wide as high, so dy * 2 is always whole.
  // The 3 : 2 area here produces the halves.
  TIndicator I(Rect(0, 0, 302, 202), clBlue, clBlack, clRed);
  I.SetOwner(&Owner, &Bitmap.Canvas(), &Bitmap.Canvas());
  I.FSetMARGIN_LEFT(0);
  I.FSetMARGIN_RIGHT(0);
  I.FSetMARGIN_TOP(0);
  I.FSetMARGIN_BOTTOM(0);
  I.SetWorldWidth(DPoint(0, 300));
  I.SetWorldHeight(DPoint(0, 200));
  I.FSetMouseMode(mmScale);
  I.MouseDown(mbRight, R, 100, 100);
  I.MouseMove(R, 100, 101);
  EXPECT_DOUBLE_EQ(I.WorldWidth(), 304.0);   // 2 hx, hx = (2 * 2 / 300 + 1) * 150
  EXPECT_DOUBLE_EQ(I.WorldHeight(), 202.0);  // 2 hy, hy = (2 * 1 / 200 + 1) * 100
  // The window is put back to 300 by 200, so the second step is checked on its own. The move point
  // stays at y = 101, so moving to 104 means dy = 3.
  I.SetWorldWidth(DPoint(0, 300));
  I.SetWorldHeight(DPoint(0, 200));
  I.MouseMove(R, 100, 104);
  // hx = (2 * 4 / 300 + 1) * 150 = 154. Rounding 4.5 up to 5 would give a width of 310 instead.
  EXPECT_DOUBLE_EQ(I.WorldWidth(), 308.0);  // dx 4
  EXPECT_DOUBLE_EQ(I.WorldHeight(), 206.0);
  I.MouseUp(mbRight, R, 100, 104);
  EXPECT_FALSE(Owner.FUpdating);
}

TEST(MouseScale, LeftDragZoomsToTheBandFromTheLastMovePoint) {
  TRig Rig(mmScale);
  TIndicator& I = Rig.Ind;
  // The rig's owner renders nothing, so any difference from this snapshot would come from the band
  // being drawn straight into the bitmap.
  const std::vector<std::uint32_t> Before = Pixels(Rig.Bitmap);
  I.MouseDown(mbLeft, L, 51, 21);  // world (50, 80)
  EXPECT_TRUE(Rig.Locked());
  I.MouseMove(L, 151, 71);  // world (150, 30)
  EXPECT_EQ(Rig.Cursors(), (TCursors{crZoom}));
  EXPECT_TRUE(Rig.Log().empty()) << "moving the band re-renders nothing";
  EXPECT_EQ(Pixels(Rig.Bitmap), Before) << "nor draws into the bitmap";
  I.Click();  // dragged: nothing
  I.MouseUp(mbLeft, L, 181, 91);  // the release pixel is not used
  // The corners are the press and the last move, world (50, 80) and (150, 30). Had the release
  // pixel (181, 91) been used, the window would reach 180 and 10.
  ExpectWindow(I, 50, 150, 30, 80);
  ExpectSynchronised(I);
  // One event per axis and one for the zone as a whole come before the redraw; the last pair
  // closes the gesture.
  EXPECT_EQ(Rig.Log(), (TLog{"I.Scale", "I.Scale", "I.Scale", "Draw", "I.Scale", "S.Scale"}));
  EXPECT_EQ(Rig.Cursors(), (TCursors{crZoom, crScale, crScale}));
  // The overlay changed where the band showed and where it went away.
  EXPECT_EQ(Rig.Owner.Overlays, (std::vector<TRect>{Rect(51, 21, 151, 71), Rect(51, 21, 151, 71)}));
  EXPECT_FALSE(Rig.Locked());
}

TEST(MouseScale, UniformBandRaisesTheZoneEventOnce) {
  TRig Rig(mmScale);
  TIndicator& I = Rig.Ind;
  I.FSetUniform(true);
  // Switching Uniform on may itself redraw or raise events, and those must not count towards the
  // gesture.
  Rig.Reset();
  I.MouseDown(mbLeft, L, 51, 21);
  I.MouseMove(L, 151, 71);
  I.MouseUp(mbLeft, L, 151, 71);
  // The band is 100 by 50 pixels, the same 2 : 1 shape as the area, so keeping the window uniform
  // does not have to enlarge it.
  ExpectWindow(I, 50, 150, 30, 80);
  EXPECT_EQ(Rig.Log(), (TLog{"I.Scale", "Draw", "I.Scale", "S.Scale"}));
}

TEST(MouseScale, BandBackToTheStartingColumnOrRowChangesNothing) {
  // The three points give a band of no width, of no height, and of neither. Each would mean a
  // range of zero length.
  for (TPoint Back : {TPoint{51, 71}, TPoint{151, 21}, TPoint{51, 21}}) {
    TRig Rig(mmScale);
    TIndicator& I = Rig.Ind;
    I.MouseDown(mbLeft, L, 51, 21);
    I.MouseMove(L, 151, 71);
    I.MouseMove(L, Back.X, Back.Y);
    // The release is at (151, 71), which would make a proper band with the press. That nothing
    // zooms proves again that only the last move counts.
    I.MouseUp(mbLeft, L, 151, 71);
    ExpectWindow(I, 0, 200, 0, 100);
    // The lock was taken directly and is dropped the same way. Nothing changed on the chart, so no
    // redraw is requested.
    EXPECT_TRUE(Rig.Log().empty());
    EXPECT_EQ(Rig.Cursors(), (TCursors{crZoom, crZoom, crScale, crScale}));
    EXPECT_FALSE(Rig.Locked());
  }
}

TEST(MouseScale, ShiftHeldPressDragsNothingButClicksStillZoomIn) {
  const TShiftState S = L | Shift(ssShift);
  {
    TRig Rig(mmScale);
    TIndicator& I = Rig.Ind;
    // The Shift key keeps the press from starting a band, so no lock is taken and the moves have
    // nothing to resize.
    I.MouseDown(mbLeft, S, 51, 21);
    EXPECT_FALSE(Rig.Locked());
    I.MouseMove(S, 151, 71);
    I.MouseUp(mbLeft, S, 151, 71);
    ExpectWindow(I, 0, 200, 0, 100);
    EXPECT_TRUE(Rig.Log().empty());
    EXPECT_TRUE(Rig.Owner.Overlays.empty());
    EXPECT_EQ(Rig.Cursors(), (TCursors{crScale}));
  }
  {
    TRig Rig(mmScale);
    TIndicator& I = Rig.Ind;
    I.MouseDown(mbLeft, S, 51, 21);
    // The click handler is less strict than the press: Shift with the left button still zooms in
    // by 1.5 about the centre.
    I.Click();
    I.MouseUp(mbLeft, S, 51, 21);
    ExpectWindow(I, 100 - 200.0 / 3, 100 + 200.0 / 3, 50 - 100.0 / 3, 50 + 100.0 / 3);
    EXPECT_FALSE(Rig.Locked());
  }
}

TEST(MouseScale, DoubleClickPressStartsNothing) {
  TRig Rig(mmScale);
  TIndicator& I = Rig.Ind;
  I.MouseDown(mbLeft, L | Shift(ssDouble), 51, 21);
  EXPECT_FALSE(Rig.Locked());
  // The move carries a plain L, without the double flag. It still starts no band, because the
  // press alone decides what a drag does.
  I.MouseMove(L, 151, 71);
  I.MouseUp(mbLeft, L, 151, 71);
  ExpectWindow(I, 0, 200, 0, 100);
  EXPECT_TRUE(Rig.Log().empty());
  EXPECT_TRUE(Rig.Owner.Overlays.empty());
}

TEST(MouseScale, ShiftedRightDragDoesNothing) {
  TRig Rig(mmScale);
  TIndicator& I = Rig.Ind;
  I.MouseDown(mbRight, R | Shift(ssCtrl), 101, 51);
  // The Ctrl key was down only at the press, yet the plain R moves do not zoom. As with the double
  // click, the decision was made at the press.
  I.MouseMove(R, 101, 101);
  I.MouseUp(mbRight, R, 101, 101);
  ExpectWindow(I, 0, 200, 0, 100);
  EXPECT_TRUE(Rig.Log().empty());
  EXPECT_FALSE(Rig.Locked());
}

// =============================================================== rubber band

namespace {

// The band as it always looked: Under with a dotted outline of inverted
// pixels from the press to the pointer.
std::vector<std::uint32_t> WithBand(const TBitmap& Under, TPoint Down, TPoint At) {
  // The expected picture is built on a copy, so Under stays as it is and can be used again for the
  // next pointer position.
  TBitmap E(Under.Width(), Under.Height());
  std::copy(Under.Bits(), Under.Bits() + static_cast<std::size_t>(Under.Width()) * Under.Height(), E.Bits());
  TCanvas& C = E.Canvas();
  C.Pen().Color = clBlack;
  C.Pen().Style = psDot;
  // Inverting makes the outline depend on what lies beneath it, so the comparison also proves that
  // the right data is under the band. The clear brush leaves the inside as it was.
  C.Pen().Mode = pmNot;
  C.Brush().Style = bsClear;
  C.Rectangle(Down.X, Down.Y, At.X, At.Y);
  return Pixels(E);
}

std::vector<std::uint32_t> PictureOf(TOffscreenScope& S) {
  // The bitmap starts without a size and Picture fills it in, so a comparison with the scope's own
  // bitmap also covers the dimensions.
  TBitmap P;
  S.Picture(P);
  return Pixels(P);
}

}  // namespace

TEST(MouseRubberBand, ShowsInThePictureAtThePointerAndNeverInTheBitmap) {
  TOffscreenScope S;
  TIndicator& I = S.Indicator();
  I.FSetMouseMode(mmScale);
  S.Draw();
  const std::vector<std::uint32_t> Before = Pixels(S.Bitmap());
  const int Draws = S.DrawCount();

  I.MouseDown(mbLeft, L, 40, 20);
  EXPECT_TRUE(S.FUpdating);
  EXPECT_EQ(PictureOf(S), Before) << "the band starts empty";
  // The band grows, shrinks on both axes, then gets wider but lower. An outline left over from an
  // earlier position would show up as extra inverted pixels.
  for (const TPoint At : {TPoint{80, 70}, TPoint{60, 50}, TPoint{90, 30}}) {
    I.MouseMove(L, At.X, At.Y);
    EXPECT_EQ(PictureOf(S), WithBand(S.Bitmap(), TPoint{40, 20}, At)) << At.X << ", " << At.Y;
    EXPECT_EQ(Pixels(S.Bitmap()), Before);
  }
  // Column 40 is where the press was, so the band has no width and the release below has no zone
  // to zoom to.
  I.MouseMove(L, 40, 50);  // back to the starting column: nothing drawn
  EXPECT_EQ(PictureOf(S), Before);

  I.MouseUp(mbLeft, L, 40, 50);
  EXPECT_EQ(PictureOf(S), Before);
  EXPECT_EQ(Pixels(S.Bitmap()), Before);
  // Showing, moving and dropping the band did not cost a single full redraw.
  EXPECT_EQ(S.DrawCount(), Draws);
  EXPECT_FALSE(S.FUpdating);
  EXPECT_DOUBLE_EQ(I.WorldLeft(), -10.0);
  EXPECT_DOUBLE_EQ(I.WorldRight(), 10.0);
}

// Points keep arriving and sliding under the band: the picture has the
// band once, at the pointer, over the bitmap of a panel fed alike without
// a drag; released where it zooms nothing, the data is that panel's.
struct TSlidingBandCase {
  // Becomes the suffix of the test's name, so it must be unique in the table and use only
  // characters valid in a test name.
  const char* Name;
  TDataOrientation Orientation;
  // Passed on to SetHoldsScrollAreas on both scopes. The picture under the band must come out
  // right with either setting.
  bool HoldsScrollAreas;
};

// Empty on purpose: it only ties the parameter type to TEST_P.
class MouseRubberBandSliding : public ::testing::TestWithParam<TSlidingBandCase> {};

TEST_P(MouseRubberBandSliding, OneBandAtThePointerOverIntactData) {
  const TSlidingBandCase& C = GetParam();
  // Both scopes get the same setup and the same points, and only Dragged gets the mouse. Plain
  // therefore shows what the data should look like without any band.
  TOffscreenScope Dragged, Plain;
  const bool LeftToRight = C.Orientation == doLeftToRight;
  for (TOffscreenScope* S : {&Dragged, &Plain}) {
    S->SetBounds(120, 90);
    S->SetHoldsScrollAreas(C.HoldsScrollAreas);
    TIndicator& I = S->Indicator();
    I.FSetOrientation(C.Orientation);
    I.FSetSlide(true);
    // The range 0 .. 20 lies along the direction in which points advance, and -1 .. 1 along the
    // other, which holds the sine values.
    I.SetWorldWidth(LeftToRight ? DPoint(0, 20) : DPoint(-1, 1));
    I.SetWorldHeight(LeftToRight ? DPoint(-1, 1) : DPoint(0, 20));
    S->Draw();
  }
  // T lives outside Feed so that later batches continue the curve. Starting again at 0 would feed
  // points behind the leading edge.
  double T = 0;
  auto Feed = [&](int Points) {
    for (int K = 0; K < Points; ++K, T += 0.25) {
      const double V = std::sin(T);
      for (TOffscreenScope* S : {&Dragged, &Plain}) S->Indicator().AddPoint(LeftToRight ? DPoint(T, V) : DPoint(V, T));
    }
  };
  // 100 steps of 0.25 run up to 24.75, past the end of the range at 20.
  Feed(100);  // past the leading edge: every later point slides
  TIndicator& I = Dragged.Indicator();
  I.FSetMouseMode(mmScale);
  const TPoint Down{50, 30};
  I.MouseDown(mbLeft, L, Down.X, Down.Y);
  for (const TPoint At : {TPoint{80, 60}, TPoint{85, 65}, TPoint{70, 75}}) {
    I.MouseMove(L, At.X, At.Y);
    // Twelve more points move the data on by 3 units while the pointer rests. The band has to stay
    // at its pixels instead of sliding along with the data.
    Feed(12);
    EXPECT_EQ(PictureOf(Dragged), WithBand(Plain.Bitmap(), Down, At)) << At.X << ", " << At.Y;
  }
  // The band is brought back to its starting column before the release. A real zoom would give
  // Dragged another window, and the bitmaps could no longer be compared.
  I.MouseMove(L, Down.X, 70);
  I.MouseUp(mbLeft, L, Down.X, 70);
  EXPECT_EQ(Pixels(Dragged.Bitmap()), Pixels(Plain.Bitmap()));
  EXPECT_EQ(PictureOf(Dragged), Pixels(Plain.Bitmap()));
}

INSTANTIATE_TEST_SUITE_P(Table, MouseRubberBandSliding,
                         ::testing::Values(TSlidingBandCase{"LeftToRightHeld", doLeftToRight, true},
                                           TSlidingBandCase{"LeftToRightCopied", doLeftToRight, false},
                                           TSlidingBandCase{"TopToBottomHeld", doTopToBottom, true},
                                           TSlidingBandCase{"TopToBottomCopied", doTopToBottom, false}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(MouseRubberBand, ZoneOnTheOffscreenScopeRedrawsOnceAndRaisesTheScopeEventOnce) {
  TOffscreenScope S;
  TIndicator& I = S.Indicator();
  I.FSetMouseMode(mmScale);
  int ScopeScales = 0, IndicatorScales = 0;
  S.OnAfterScale = [&](TPersistent* Sender) {
    EXPECT_EQ(Sender, &I);
    ++ScopeScales;
  };
  I.OnAfterScale = [&](TPersistent*) { ++IndicatorScales; };
  S.Draw();
  const std::vector<std::uint32_t> Before = Pixels(S.Bitmap());
  const int Draws = S.DrawCount();
  // Graphic area (36, 16, 94, 94), scales 2.9 and 39, window x -10 .. 10, y -1 .. 1.
  I.MouseDown(mbLeft, L, 36, 16);  // world (-10, 1)
  I.MouseMove(L, 65, 55);          // world (0, 0)
  I.MouseUp(mbLeft, L, 65, 55);
  EXPECT_NEAR(I.WorldLeft(), -10, 1e-9);
  EXPECT_NEAR(I.WorldRight(), 0, 1e-9);
  EXPECT_NEAR(I.WorldBottom(), 0, 1e-9);
  EXPECT_NEAR(I.WorldTop(), 1, 1e-9);
  EXPECT_EQ(S.DrawCount(), Draws + 1);
  // Two axis events, one for the zone and one for the gesture. The owner hears only the last,
  // since the first three are raised while the lock is held.
  EXPECT_EQ(IndicatorScales, 4);
  EXPECT_EQ(ScopeScales, 1);
  EXPECT_FALSE(S.FUpdating);
  EXPECT_EQ(S.Cursor(), crScale);
  // Guards against a redraw that is counted but still shows the old window.
  EXPECT_NE(Pixels(S.Bitmap()), Before);
}

// ===================================================== single-axis scaling

TEST(MouseScaleX, DragRightWidensOnlyTheHorizontalRangeAndSwitchesUniformOff) {
  for (TShiftState S : {L, R, M, static_cast<TShiftState>(L | Shift(ssShift))}) {
    TRig Rig(mmScaleX);
    TIndicator& I = Rig.Ind;
    I.FSetUniform(true);  // FWidth 200, FHeight 100: the window is already uniform
    // Switching Uniform on may log something of its own. The window stays as it was, because both
    // axes already have one unit per pixel.
    Rig.Reset();
    ASSERT_TRUE(I.Uniform());
    // The button argument is mbLeft for all four shift states and the result is the same. What a
    // press means is read from the shift state.
    I.MouseDown(mbLeft, S, 101, 51);
    EXPECT_TRUE(Rig.Locked());
    EXPECT_TRUE(Rig.Log().empty()) << "the lock is set directly";
    I.MouseMove(S, 151, 40);
    EXPECT_FALSE(I.Uniform());
    // dx = 50 gives 2 * 50 / 200 + 1 = 1.5, so half the width grows from 100 to 150 around 100.
    // The 11 pixels of vertical movement are ignored. With Uniform left on, the height would have
    // to follow.
    ExpectWindow(I, -50, 250, 0, 100);
    EXPECT_EQ(Rig.Log(), (TLog{"I.Scale", "Draw"}));
    I.MouseUp(mbLeft, S, 151, 40);
    EXPECT_EQ(Rig.Log(), (TLog{"I.Scale", "Draw", "I.Scale", "S.Scale"})) << "no redraw at the release";
    EXPECT_EQ(Rig.Cursors(), (TCursors{crScaleX}));
    EXPECT_FALSE(Rig.Locked());
  }
}

TEST(MouseScaleX, DragLeftToZeroIsIgnoredAndMeasuresOnFromThePointer) {
  TRig Rig(mmScaleX);
  TIndicator& I = Rig.Ind;
  I.MouseDown(mbLeft, L, 151, 51);
  I.MouseMove(L, 51, 51);  // left by FWidth / 2: zero width
  ExpectWindow(I, 0, 200, 0, 100);
  EXPECT_EQ(I.MovePoint(), (TPoint{51, 51}));
  // Now measured from x = 51: 2 * -50 / 200 + 1 = 0.5, so the width halves to 100 around 100. From
  // the press at 151 the step would be -150 and the factor negative.
  I.MouseMove(L, 1, 51);  // left 50: narrows to half
  ExpectWindow(I, 50, 150, 0, 100);
  I.MouseUp(mbLeft, L, 1, 51);
  EXPECT_EQ(Rig.Cursors(), (TCursors{crScaleX}));
  EXPECT_FALSE(Rig.Locked());
}

TEST(MouseScaleY, DragDownWidensOnlyTheVerticalRange) {
  TRig Rig(mmScaleY);
  TIndicator& I = Rig.Ind;
  I.MouseDown(mbRight, R, 101, 51);
  EXPECT_TRUE(Rig.Locked());
  I.MouseMove(R, 10, 101);  // down 50 = FHeight / 2: the height doubles
  ExpectWindow(I, 0, 200, -50, 150);
  I.MouseMove(R, 10, 51);  // up 50 of the new pixels: zero, ignored
  ExpectWindow(I, 0, 200, -50, 150);
  I.MouseMove(R, 10, 26);  // up 25: the height halves
  // 2 * -25 / 100 + 1 = 0.5 brings the doubled height of 200 back to 100. The step is measured
  // from y = 51, where the ignored move left the pointer.
  ExpectWindow(I, 0, 200, 0, 100);
  I.MouseUp(mbRight, R, 300, 300);
  // The two accepted moves log an event and a redraw each. The release at (300, 300) changes no
  // range, and being outside it leaves the default cursor.
  EXPECT_EQ(Rig.Log(), (TLog{"I.Scale", "Draw", "I.Scale", "Draw", "I.Scale", "S.Scale"}));
  EXPECT_EQ(Rig.Cursors(), (TCursors{crDefault}));
  EXPECT_FALSE(I.Uniform());
  EXPECT_FALSE(Rig.Locked());
}

TEST(MouseScaleXY, ClicksDoNothing) {
  for (TMouseMode Mode : {mmScaleX, mmScaleY}) {
    TRig Rig(Mode);
    TIndicator& I = Rig.Ind;
    I.MouseDown(mbLeft, L, 101, 51);
    I.Click();
    EXPECT_TRUE(Rig.Log().empty());
    I.MouseUp(mbLeft, L, 101, 51);
    ExpectWindow(I, 0, 200, 0, 100);
    // Only scale events are counted here. The log need not be empty, because the release has to
    // end the lock and redraws.
    EXPECT_EQ(Count(Rig.Log(), "I.Scale"), 0);
  }
}

// ====================================================== click versus drag

TEST(MouseClick, AClickAfterADragDoesNothingInAnyMode) {
  for (TMouseMode Mode : {mmPan, mmScale, mmScaleX, mmScaleY}) {
    TRig Rig(Mode);
    TIndicator& I = Rig.Ind;
    I.MouseDown(mbLeft, L, 101, 51);
    I.MouseMove(L, 101, 51);  // any move counts, even to the same pixel
    EXPECT_TRUE(TIndicatorTestAccess::Dragged(I));
    I.MouseUp(mbLeft, L, 101, 51);
    // The window is read after the release, so the check asks only whether the late click changes
    // it, whatever the gesture itself did.
    const double Left = I.OriginX(), Top = I.OriginY(), W = I.WorldWidth(), H = I.WorldHeight();
    Rig.Reset();
    I.Click();  // after the release too: the press was dragged
    EXPECT_TRUE(Rig.Log().empty()) << Mode;
    ExpectWindow(I, Left, Left + W, Top - H, Top);
  }
}

TEST(MouseClick, ZeroLengthDragsKeepTheWindow) {
  // A step of zero gives the factor 2 * 0 / FWidth + 1 = 1, so the window keeps its size. A left
  // drag in mmScale is a band and not a step, so that mode is run below with the right button.
  for (TMouseMode Mode : {mmPan, mmScaleX, mmScaleY}) {
    TRig Rig(Mode);
    TIndicator& I = Rig.Ind;
    I.MouseDown(mbLeft, L, 101, 51);
    I.MouseMove(L, 101, 51);
    I.MouseUp(mbLeft, L, 101, 51);
    ExpectWindow(I, 0, 200, 0, 100);
    EXPECT_FALSE(Rig.Locked());
  }
  TRig Rig(mmScale);
  Rig.Ind.MouseDown(mbRight, R, 101, 51);
  Rig.Ind.MouseMove(R, 101, 51);
  Rig.Ind.MouseUp(mbRight, R, 101, 51);
  ExpectWindow(Rig.Ind, 0, 200, 0, 100);
  EXPECT_FALSE(Rig.Locked());
}

TEST(MouseMargin, PressOnTheMarginDoesNotReachTheIndicatorButMovesAndReleaseDo) {
  TOffscreenScope S;
  TIndicator& I = S.Indicator();
  I.FSetMouseMode(mmPan);
  S.Draw();
  const int Draws = S.DrawCount();
  // The owner tests the press (10, 10) on the margin and does not forward it.
  ASSERT_FALSE(I.PtInGraphicRect(TPoint{10, 10}));
  // The shift state says the left button is down, but the indicator never saw a press. It treats
  // the move as hovering and does not pan.
  I.MouseMove(L, 50, 50);  // over the graphic area: only the cursor
  EXPECT_EQ(S.Cursor(), crHand);
  EXPECT_FALSE(TIndicatorTestAccess::Dragged(I));
  I.MouseMove(L, 10, 10);
  EXPECT_EQ(S.Cursor(), crDefault);
  I.MouseMove(L, 60, 60);
  // A release without a press still records its point and updates the cursor, but ends no gesture
  // and asks for no redraw.
  I.MouseUp(mbLeft, L, 60, 60);
  EXPECT_EQ(S.Cursor(), crHand);
  EXPECT_EQ(TIndicatorTestAccess::UpPoint(I), (TPoint{60, 60}));
  EXPECT_EQ(S.DrawCount(), Draws);
  EXPECT_DOUBLE_EQ(I.WorldLeft(), -10.0);
  EXPECT_DOUBLE_EQ(I.WorldTop(), 1.0);
  EXPECT_FALSE(S.FUpdating);
}

// ============================================== the lock a press leaves set

struct TLockCase {
  // Each row is a press that takes the lock. A left press in mmPan is missing because it takes
  // none, and a left click in mmScale because the click itself zooms and ends the lock.
  TMouseMode Mode;
  TShiftState Shift;
  bool Click;  // the platform reports a click (left button only)
};

// GoogleTest finds this by the argument's type and uses it to describe a failing case. Modes is
// indexed by the enum value, so its order has to follow TMouseMode. std::dec undoes std::hex,
// which would otherwise stick to the stream.
void PrintTo(const TLockCase& C, std::ostream* Os) {
  static const char* const Modes[] = {"mmNothing", "mmPan", "mmScale", "mmScaleX", "mmScaleY"};
  *Os << Modes[C.Mode] << " shift 0x" << std::hex << int{C.Shift} << std::dec << (C.Click ? " with click" : "");
}

class MouseLockFault : public ::testing::TestWithParam<TLockCase> {};

// A press whose down handler takes the lock and that ends without a drag
// runs no up handler; the release now ends the lock with one redraw, and
// the chart keeps redrawing afterwards.
TEST_P(MouseLockFault, AnUndraggedPressReleasesTheLockWithOneRedraw) {
  const TLockCase& C = GetParam();
  TRig Rig(C.Mode);
  TIndicator& I = Rig.Ind;
  I.MouseDown(mbLeft, C.Shift, 101, 51);
  EXPECT_TRUE(Rig.Locked());
  if (C.Click) I.Click();
  I.MouseUp(mbLeft, C.Shift, 101, 51);
  EXPECT_FALSE(Rig.Locked());
  // Exactly one: none would leave requests made during the press undrawn, and more would mean that
  // the lock was ended twice.
  EXPECT_EQ(Rig.Owner.Draws, 1);
  EXPECT_EQ(Count(Rig.Log(), "I.Scale") + Count(Rig.Log(), "I.Pan"), 0);
  ExpectWindow(I, 0, 200, 0, 100);

  Rig.Reset();
  // Reading the flag is not enough, so the unlocked state is tried out twice: a colour change must
  // redraw at once, and a range change must reach the owner's event.
  I.FSetGraphicColor(clYellow);
  EXPECT_EQ(Rig.Owner.Draws, 1) << "redraw requests are no longer held back";
  int ScopeScales = 0;
  Rig.Owner.OnAfterScale = [&](TPersistent*) { ++ScopeScales; };
  I.SetWorldWidth(DPoint(0, 100));
  EXPECT_EQ(ScopeScales, 1);
}

INSTANTIATE_TEST_SUITE_P(Presses, MouseLockFault,
                         ::testing::Values(TLockCase{mmPan, R, false}, TLockCase{mmScale, R, false},
                                           TLockCase{mmScaleX, L, true}, TLockCase{mmScaleX, R, false},
                                           TLockCase{mmScaleX, M, false}, TLockCase{mmScaleY, L, true},
                                           TLockCase{mmScaleY, R, false},
                                           // a left press in mmScale released off the control: no click
                                           TLockCase{mmScale, L, false}));

TEST(MouseLock, AHostsOwnLockIsLeftAsItWas) {
  TRig Rig(mmScaleX);
  // The host takes its lock before the press. The press must notice this and not count the lock as
  // its own, or the release would end an update the host is still making. Reset clears only the
  // log.
  Rig.Owner.BeginUpdate();
  Rig.Reset();
  Rig.Ind.MouseDown(mbLeft, L, 101, 51);
  Rig.Ind.Click();
  Rig.Ind.MouseUp(mbLeft, L, 101, 51);
  EXPECT_TRUE(Rig.Locked());
  EXPECT_EQ(Rig.Owner.Draws, 0);
}

TEST(MouseLock, ASecondButtonDuringTheBandStillEndsTheLockAtTheRelease) {
  TRig Rig(mmScale);
  TIndicator& I = Rig.Ind;
  I.MouseDown(mbLeft, L, 51, 21);
  I.MouseMove(L, 151, 71);
  I.MouseDown(mbRight, L | R, 151, 71);  // neither exactly left nor right
  EXPECT_FALSE(I.HasOverlay()) << "the second press ends the band";
  I.MouseMove(L | R, 161, 81);
  // Left is still down, but this first release already ends the lock and redraws. The one at the
  // end finds nothing to do, so the count stays at 1.
  I.MouseUp(mbRight, L, 161, 81);
  EXPECT_FALSE(Rig.Locked());
  EXPECT_EQ(Rig.Owner.Draws, 1);
  I.MouseUp(mbLeft, 0, 161, 81);
  EXPECT_FALSE(Rig.Locked());
  EXPECT_EQ(Rig.Owner.Draws, 1);
}

TEST(MouseLock, ModeChangedDuringAGestureStillEndsTheLock) {
  TRig Rig(mmScale);
  TIndicator& I = Rig.Ind;
  I.MouseDown(mbRight, R, 101, 51);
  I.MouseMove(R, 101, 61);
  // The release now runs under another mode than the one that took the lock, so ending the lock
  // cannot be left to the mode's own handler.
  I.FSetMouseMode(mmNothing);
  I.MouseUp(mbRight, R, 101, 61);
  EXPECT_FALSE(Rig.Locked());
  EXPECT_EQ(Rig.Log().back(), "Draw");
}

// ========================================== the window a gesture leaves, exactly

// Odd pixel counts and windows of inexact decimals, so that the order of
// each operation and each rounding shows in the last bit. Wide: the default
// margins in 237 x 151, a graphic area of 195 x 129 from (36, 16); tall:
// 131 x 247, 89 x 225. The window starts at x -3.7 .. -0.2, y -0.9 .. 2.6.
enum TExactPanel { Wide, Tall };
// What each press does: drags through one of the move lists below (twice),
// drags one band, or clicks (six times: far enough for a third of an extent
// to round otherwise than the extent times a third).
enum TExactGesture { Stretch, TwoAxis, Drag, Band, Click };

// Expected values are compared without tolerance. Reordering a formula, or multiplying by a
// reciprocal instead of dividing, can change the last bit and fail a row.
struct TExactCase {
  const char* Name;
  TMouseMode Mode;
  TExactPanel Panel;
  bool Uniform;
  TMouseButton Button;
  TExactGesture Gesture;
  // OriginX, OriginY, WorldWidth, WorldHeight after the gestures.
  double Window[4];
};

void PrintTo(const TExactCase& C, std::ostream* Os) { *Os << C.Name; }

// Clicks have no moves, so the list is empty and the caller releases at the press point. The
// others also release at their last move.
std::vector<TPoint> ExactMoves(TExactPanel Panel, TExactGesture Gesture) {
  const bool T = Panel == Tall;
  switch (Gesture) {
    // The last point goes far back past the start, so its step would give a negative size on at
    // least one axis and is dropped there. In Wide, x from 200 to 57 gives 2 * -143 / 195 + 1 < 0.
    case Stretch: return T ? std::vector<TPoint>{{97, 120}, {61, 90}, {40, 233}, {120, 17}}
                           : std::vector<TPoint>{{123, 70}, {91, 40}, {200, 41}, {57, 139}};
    // In Wide one pass scales the height by (1 + 14 / 129), (1 - 6 / 129) and (1 + 74 / 129),
    // about 1.663, and the step up to 20 is dropped. Two passes take 3.5 to about 9.683.
    case TwoAxis: return T ? std::vector<TPoint>{{80, 107}, {81, 103}, {82, 150}, {80, 61}}
                           : std::vector<TPoint>{{100, 67}, {103, 64}, {99, 101}, {100, 20}};
    case Drag: return T ? std::vector<TPoint>{{97, 130}, {41, 22}, {110, 230}}
                        : std::vector<TPoint>{{117, 73}, {88, 31}, {221, 140}};
    case Band: return {T ? TPoint{40, 201} : TPoint{170, 120}};
    case Click: break;
  }
  return {};
}

class MouseExactWindow : public ::testing::TestWithParam<TExactCase> {};

TEST_P(MouseExactWindow, LeavesTheSameDoubles) {
  const TExactCase& C = GetParam();
  const TRect Bounds = C.Panel == Tall ? Rect(0, 0, 131, 247) : Rect(0, 0, 237, 151);
  const TPoint Press = C.Panel == Tall ? TPoint{80, 100} : TPoint{100, 60};
  const TShiftState S = C.Button == mbLeft ? L : C.Button == mbRight ? R : M;
  const std::vector<TPoint> Moves = ExactMoves(C.Panel, C.Gesture);
  // The click count shows in the table: six zooms in give 3.5 / 1.5^6, about 0.3073, and six zooms
  // out give 3.5 * 3^6 = 2551.5.
  const int Times = C.Gesture == Click ? 6 : C.Gesture == Band ? 1 : 2;
  TBitmap Bitmap(Bounds.Right, Bounds.Bottom);
  TRecordingOwner Owner;
  TIndicator I(Bounds, clBlue, clBlack, clRed);
  I.SetOwner(&Owner, &Bitmap.Canvas(), &Bitmap.Canvas());
  I.SetWorldWidth(DPoint(-3.7, -0.2));
  I.SetWorldHeight(DPoint(-0.9, 2.6));
  // Uniform comes after both ranges, so it adjusts the finished window. In Wide the width grows to
  // 3.5 * 195 / 129, about 5.2907; in Tall the height grows to 3.5 * 225 / 89, about 8.8483.
  I.FSetUniform(C.Uniform);
  I.FSetMouseMode(C.Mode);
  for (int K = 0; K < Times; ++K) {
    I.MouseDown(C.Button, S, Press.X, Press.Y);
    for (const TPoint& P : Moves) I.MouseMove(S, P.X, P.Y);
    if (C.Gesture == Click) I.Click();
    const TPoint Up = Moves.empty() ? Press : Moves.back();
    I.MouseUp(C.Button, S, Up.X, Up.Y);
  }
  const double Got[4] = {I.OriginX(), I.OriginY(), I.WorldWidth(), I.WorldHeight()};
  for (int K = 0; K < 4; ++K) {
    std::ostringstream Shown;
    // 17 significant digits identify a double exactly, so a failure shows the very value that was
    // computed, which the default output would round away.
    Shown << std::setprecision(17) << Got[K];
    EXPECT_EQ(Got[K], C.Window[K]) << "value " << K << ": " << Shown.str();
  }
  EXPECT_FALSE(Owner.FUpdating);
}

// PanRightDragWideUniform and ScaleRightDragWideUniform expect identical numbers: a right drag has
// to zoom by the same arithmetic in both modes. Names must be unique, since they become test
// names.
INSTANTIATE_TEST_SUITE_P(
    Table, MouseExactWindow,
    ::testing::Values(
        TExactCase{"ScaleXWide", mmScaleX, Wide, false, mbLeft, Stretch,
                   {-7.3613691358490669, 2.6000000000000001, 10.822738271698134, 3.5}},
        TExactCase{"ScaleXWideUniform", mmScaleX, Wide, true, mbRight, Stretch,
                   {-10.129976600702072, 2.6000000000000001, 16.359953201404146, 3.5}},
        TExactCase{"ScaleXTallUniform", mmScaleX, Tall, true, mbLeft, Stretch,
                   {-2.2162076129779766, 5.2741573033707869, 0.53241522595595314, 8.8483146067415728}},
        TExactCase{"ScaleYWide", mmScaleY, Wide, false, mbLeft, Stretch,
                   {-3.7000000000000002, 5.2222038049834998, 3.5, 8.7444076099670003}},
        TExactCase{"ScaleYWideUniform", mmScaleY, Wide, true, mbMiddle, Stretch,
                   {-4.5953488372093023, 5.2222038049834998, 5.2906976744186052, 8.7444076099670003}},
        TExactCase{"ScaleYTallUniform", mmScaleY, Tall, true, mbLeft, Stretch,
                   {-3.7000000000000002, 17.873030922814245, 3.5, 34.046061845628486}},
        TExactCase{"ScaleRightDragWide", mmScale, Wide, false, mbRight, TwoAxis,
                   {-6.7847058478365856, 5.6914356135334643, 9.6694116956731708, 9.6828712270669293}},
        TExactCase{"ScaleRightDragWideUniform", mmScale, Wide, true, mbRight, TwoAxis,
                   {-9.2684491832482614, 5.6914356135334643, 14.636898366496521, 9.6828712270669293}},
        TExactCase{"ScaleRightDragTallUniform", mmScale, Tall, true, mbRight, TwoAxis,
                   {-2.1187787248318148, 1.2766877874961611, 0.33755744966362933, 0.85337557499232142}},
        TExactCase{"ScaleLeftClickWide", mmScale, Wide, false, mbLeft, Click,
                   {-2.1036351165980798, 1.0036351165980797, 0.3072702331961592, 0.3072702331961592}},
        TExactCase{"ScaleRightClickWideUniform", mmScale, Wide, true, mbRight, Click,
                   {-1930.4093023255814, 1276.5999999999999, 3856.9186046511627, 2551.5}},
        TExactCase{"ScaleLeftClickTallUniform", mmScale, Tall, true, mbLeft, Click,
                   {-2.1036351165980798, 1.2384033846580667, 0.3072702331961592, 0.77680676931613291}},
        TExactCase{"ScaleRightClickTall", mmScale, Tall, false, mbRight, Click,
                   {-1277.7, 1276.5999999999999, 2551.5, 2551.5}},
        TExactCase{"ScaleBandWide", mmScale, Wide, false, mbLeft, Band,
                   {-2.5512820512820515, 1.4062015503875969, 1.2564102564102564, 1.6279069767441861}},
        TExactCase{"ScaleBandTallUniform", mmScale, Tall, true, mbLeft, Band,
                   {-3.5426966292134834, 1.9732167655599047, 1.5730337078651688, 3.9767706097714943}},
        TExactCase{"PanLeftDragWide", mmPan, Wide, false, mbLeft, Drag,
                   {-8.0435897435897417, 6.9410852713178297, 3.5, 3.5}},
        TExactCase{"PanLeftDragTallUniform", mmPan, Tall, true, mbLeft, Drag,
                   {-6.0595505617977548, 15.498876404494382, 3.5, 8.8483146067415728}},
        TExactCase{"PanLeftClickWide", mmPan, Wide, false, mbLeft, Click,
                   {-7.3076923076923057, 5.9372093023255799, 3.4999999999999982, 3.5}},
        TExactCase{"PanLeftClickTallUniform", mmPan, Tall, true, mbLeft, Click,
                   {-3.8179775280898864, 11.998876404494382, 3.5, 8.8483146067415728}},
        TExactCase{"PanRightDragWideUniform", mmPan, Wide, true, mbRight, TwoAxis,
                   {-9.2684491832482614, 5.6914356135334643, 14.636898366496521, 9.6828712270669293}}),
    [](const ::testing::TestParamInfo<TExactCase>& Info) { return std::string(Info.param.Name); });

// ============================================= missing owner, degenerate sizes

TEST(MouseSafety, WithoutAnOwnerEveryModeRunsAndStillMovesTheWindow) {
  for (TMouseMode Mode : {mmNothing, mmPan, mmScale, mmScaleX, mmScaleY}) {
    for (TShiftState S : {L, R, M, static_cast<TShiftState>(L | Shift(ssDouble)), TShiftState{0}}) {
      // SetOwner is never called, so each redraw, lock, cursor and event has no one to go to,
      // while the window must still follow the mouse.
      TIndicator I(Rect(0, 0, 202, 102), clBlue, clBlack, clRed);
      I.FSetMARGIN_LEFT(0);
      I.FSetMARGIN_RIGHT(0);
      I.FSetMARGIN_TOP(0);
      I.FSetMARGIN_BOTTOM(0);
      I.SetWorldWidth(DPoint(0, 200));
      I.SetWorldHeight(DPoint(0, 100));
      I.FSetMouseMode(Mode);
      I.MouseDown(mbLeft, S, 101, 51);
      I.Click();
      I.MouseUp(mbLeft, S, 101, 51);
      I.MouseDown(mbLeft, S, 101, 51);
      I.MouseMove(S, 131, 71);
      I.MouseMove(S, 141, 81);
      I.MouseUp(mbLeft, S, 141, 81);
      EXPECT_TRUE(WindowUsable(I));
      // The first click recentres on (100, 50), already the centre, and changes nothing. The drag
      // then moves 40 right and 30 down: left = -40, top = 130.
      if (Mode == mmPan && S == L) ExpectWindow(I, -40, 160, 30, 130);
    }
  }
}

TEST(MouseSafety, WithoutCanvasesTheBandStillZooms) {
  TRecordingOwner Owner;
  TIndicator I(Rect(0, 0, 202, 102), clBlue, clBlack, clRed);
  // The owner exists but both canvases are null. The band is announced through the owner's overlay
  // call, so neither its display nor its zoom needs a canvas.
  I.SetOwner(&Owner, nullptr, nullptr);
  I.FSetMARGIN_LEFT(0);
  I.FSetMARGIN_RIGHT(0);
  I.FSetMARGIN_TOP(0);
  I.FSetMARGIN_BOTTOM(0);
  I.SetWorldWidth(DPoint(0, 200));
  I.SetWorldHeight(DPoint(0, 100));
  I.FSetMouseMode(mmScale);
  I.MouseDown(mbLeft, L, 51, 21);
  I.MouseMove(L, 151, 71);
  I.MouseUp(mbLeft, L, 151, 71);
  ExpectWindow(I, 50, 150, 30, 80);
  EXPECT_FALSE(Owner.FUpdating);
}

// The owner shrinks the panel to nothing during a gesture: no NaN window.
TEST(MouseSafety, DegenerateGraphicAreaDuringAGestureKeepsTheWindowFinite) {
  struct TCase {
    TMouseMode Mode;
    TShiftState Shift;
  };
  const TCase Cases[] = {{mmPan, L}, {mmPan, R}, {mmScale, L}, {mmScale, R}, {mmScaleX, L}, {mmScaleY, L}};
  // With zero margins the area is the bounds less one pixel on each side. The cases give no area
  // at all, negative sizes, no height only, no width only, and empty bounds away from the origin.
  const TRect Shrunk[] = {Rect(0, 0, 2, 2), Rect(0, 0, 1, 1), Rect(0, 0, 202, 2), Rect(0, 0, 2, 102),
                          Rect(5, 5, 5, 5)};
  for (const TCase& C : Cases) {
    for (const TRect& B : Shrunk) {
      TRig Rig(C.Mode);
      TIndicator& I = Rig.Ind;
      I.MouseDown(mbLeft, C.Shift, 101, 51);
      I.MouseMove(C.Shift, 111, 61);
      // The resize falls between two moves of the same press, so the next steps divide by pixel
      // sizes that may be zero or negative.
      I.SetBounds(B);
      I.MouseMove(C.Shift, 131, 81);
      // The same pixel again gives a step of zero, which on an area of no size would be zero
      // divided by zero.
      I.MouseMove(C.Shift, 131, 81);
      I.MouseMove(C.Shift, -5, -5);
      I.MouseUp(mbLeft, C.Shift, -5, -5);
      EXPECT_TRUE(WindowUsable(I)) << C.Mode << " " << B.Right;
      EXPECT_FALSE(Rig.Locked());
      // Presses on an empty graphic area are never inside.
      I.MouseDown(mbLeft, C.Shift, 1, 1);
      EXPECT_FALSE(I.PressedInside());
      I.Click();
      I.MouseUp(mbLeft, C.Shift, 1, 1);
      EXPECT_TRUE(WindowUsable(I));
      EXPECT_FALSE(Rig.Locked());
    }
  }
}

TEST(MouseSafety, ExtremePixelsKeepTheWindowFinite) {
  // Hi - Lo does not fit in an int, and the moves jump between these extremes on both axes,
  // together and in opposite directions.
  constexpr int Lo = std::numeric_limits<int>::min(), Hi = std::numeric_limits<int>::max();
  for (TMouseMode Mode : {mmPan, mmScale, mmScaleX, mmScaleY}) {
    for (TShiftState S : {L, R}) {
      TRig Rig(Mode);
      TIndicator& I = Rig.Ind;
      I.MouseDown(mbLeft, S, 101, 51);
      I.MouseMove(S, Hi, Hi);
      I.MouseMove(S, Lo, Lo);
      I.MouseMove(S, Hi, Lo);
      I.MouseMove(S, Hi, Hi);
      I.MouseUp(mbLeft, S, Lo, Hi);
      EXPECT_TRUE(WindowUsable(I)) << Mode;
      EXPECT_FALSE(Rig.Locked());
    }
  }
}

TEST(MouseSafety, RepeatedClickZoomsStayFinite) {
  for (TShiftState S : {L, R}) {
    TRig Rig(mmScale);
    TIndicator& I = Rig.Ind;
    // Unlimited, 1.5^2000 and 3^2000 both exceed the range of a double, so the extent would end at
    // zero or infinity. The zoom has to stop somewhere before that.
    for (int K = 0; K < 2000; ++K) {
      I.MouseDown(mbLeft, S, 101, 51);
      I.Click();
      I.MouseUp(mbLeft, S, 101, 51);
    }
    EXPECT_TRUE(WindowUsable(I));
    EXPECT_FALSE(Rig.Locked());
  }
}

// ======================================================= seeded sequences

namespace {

// One seeded run of presses, moves, clicks and releases on Ind, with
// occasional mode changes, second presses, presses on the margin and
// resizes. After every release the lock is off and the window usable.
void RunRandomGestures(TIndicator& Ind, TIndicatorOwner* Owner, std::uint32_t Seed, int Gestures,
                       const std::function<void(std::mt19937&)>& Resize) {
  // The generator repeats its numbers for the same seed, so the seed and gesture number in a
  // failure message are enough to reach the failing step again.
  std::mt19937 Rng(Seed);
  auto Chance = [&](int Percent) { return static_cast<int>(Rng() % 100) < Percent; };
  // Of 20 draws, one on average is next to the smallest int, one next to the largest, three fall
  // in -200 .. 399 and the rest in 0 .. Limit - 1. Limit must be positive because it is used as a
  // divisor.
  auto Coord = [&](int Limit) -> int {
    const int Kind = static_cast<int>(Rng() % 20);
    if (Kind == 0) return std::numeric_limits<int>::min() + static_cast<int>(Rng() % 3);
    if (Kind == 1) return std::numeric_limits<int>::max() - static_cast<int>(Rng() % 3);
    if (Kind < 5) return static_cast<int>(Rng() % 600) - 200;
    return static_cast<int>(Rng() % static_cast<std::uint32_t>(Limit));
  };
  auto RandomShift = [&](TShiftState Button) {
    TShiftState S = Button;
    for (TShiftFlag F : {ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble}) {
      // Each flag has an 8 percent chance, other buttons and ssDouble included, so presses
      // matching no gesture occur regularly.
      if (Chance(8)) S = static_cast<TShiftState>(S | Shift(F));
    }
    return S;
  };
  const TShiftState Buttons[] = {L, R, M};
  const TMouseButton ButtonIds[] = {mbLeft, mbRight, mbMiddle};
  for (int G = 0; G < Gestures; ++G) {
    const int B = static_cast<int>(Rng() % 3);
    // Read anew for each gesture because Resize may have changed the bounds. The added 1 keeps the
    // limit above zero for bounds of size 0 and lets a point fall just outside.
    const int W = Ind.BoundsRect().Right + 1, H = Ind.BoundsRect().Bottom + 1;
    // One gesture in five has no press, like a button pressed on the margin, and its moves, click
    // and release must then be harmless.
    if (Chance(80)) {
      const TShiftState S = RandomShift(Buttons[B]);
      Ind.MouseDown(ButtonIds[B], S, Coord(W), Coord(H));
    }
    const int Moves = static_cast<int>(Rng() % 6);
    for (int K = 0; K < Moves; ++K) {
      Ind.MouseMove(RandomShift(Buttons[B]), Coord(W), Coord(H));
      if (Chance(3)) Ind.FSetMouseMode(static_cast<TMouseMode>(Rng() % 5));
      // A different button is pressed in the middle of the gesture. Only the first one is released
      // below, and that release alone must end the lock.
      if (Chance(3)) Ind.MouseDown(ButtonIds[(B + 1) % 3], RandomShift(Buttons[(B + 1) % 3]), Coord(W), Coord(H));
      if (Chance(2)) Resize(Rng);
    }
    if (Chance(40)) Ind.Click();
    Ind.MouseUp(ButtonIds[B], RandomShift(0), Coord(W), Coord(H));
    if (Owner != nullptr) {
      // A fatal assertion returns from this function only, so the calling test goes on to its own
      // checks. Such assertions are also why the function returns void.
      ASSERT_FALSE(Owner->FUpdating) << "seed " << Seed << " gesture " << G;
    }
    ASSERT_TRUE(WindowUsable(Ind)) << "seed " << Seed << " gesture " << G;
    if (Chance(5)) Ind.Click();
    if (Chance(20)) Ind.MouseMove(0, Coord(W), Coord(H));
  }
}

// Bounds that leave, with the default margins (35, 5, 15, 5), a graphic
// area of zero or negative width or height.
TRect DegenerateBounds(std::mt19937& Rng) {
  // 42 is 35 + 5 of margin plus the one-pixel edge on both sides, and 22 is 15 + 5 + 2. Bounds of
  // exactly 42 by 22 thus leave nothing, and larger values leave one axis usable.
  const int Wide = 42 + static_cast<int>(Rng() % 100), Tall = 22 + static_cast<int>(Rng() % 100);
  switch (Rng() % 4) {
    case 0: return Rect(0, 0, 42, 22);    // 0 x 0
    case 1: return Rect(0, 0, 42, Tall);  // zero width
    case 2: return Rect(0, 0, Wide, 22);  // zero height
    default: return Rect(0, 0, static_cast<int>(Rng() % 42), static_cast<int>(Rng() % 22));  // negative
  }
}

}  // namespace

TEST(MouseRandom, SeededGesturesOnTheOffscreenScopeLeaveItWorking) {
  for (TMouseMode Mode : {mmNothing, mmPan, mmScale, mmScaleX, mmScaleY}) {
    TOffscreenScope S;
    TIndicator& I = S.Indicator();
    I.FSetMouseMode(Mode);
    S.Draw();
    // Adding the mode to the seed gives each mode its own sequence.
    RunRandomGestures(I, &S, 0x5eed0000u + Mode, 2000, [&](std::mt19937& Rng) {
      if (Rng() % 2 == 0) {
        // Only the indicator is shrunk here, behind its owner's back; the other branch resizes the
        // whole scope.
        I.SetBounds(DegenerateBounds(Rng));
      } else {
        S.SetBounds(50 + static_cast<int>(Rng() % 150), 50 + static_cast<int>(Rng() % 150));
      }
    });
    // Still redraws on request and still answers the mouse.
    const int Draws = S.DrawCount();
    // Flipping bits guarantees a colour different from the current one, so the setter has a real
    // change to draw. A lock left behind by the gestures would hold the redraw back.
    I.FSetGraphicColor(I.GraphicColor() ^ 0xFF);
    EXPECT_EQ(S.DrawCount(), Draws + 1);
  }
}

TEST(MouseRandom, SeededGesturesWithoutAnOwner) {
  for (TMouseMode Mode : {mmPan, mmScale, mmScaleX, mmScaleY}) {
    TIndicator I(Rect(0, 0, 120, 90), clBlue, clBlack, clRed);
    I.SetWorldWidth(DPoint(-10, 10));
    I.SetWorldHeight(DPoint(-1, 1));
    I.FSetMouseMode(Mode);
    RunRandomGestures(I, nullptr, 0xc0ffee00u + Mode, 3000, [&](std::mt19937& Rng) {
      // The regular sizes start at 50 by 30, which leaves at least 8 by 8 pixels after the 42 and
      // 22 taken by margins and edges. The panel can therefore recover from a degenerate size.
      I.SetBounds(Rng() % 2 == 0 ? DegenerateBounds(Rng)
                                 : Rect(0, 0, 50 + static_cast<int>(Rng() % 150), 30 + static_cast<int>(Rng() % 120)));
    });
  }
}
