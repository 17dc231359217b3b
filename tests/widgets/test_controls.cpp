// The buffered control and the single-panel scope as Qt widgets:
// construction, bounds, the update lock, the paint, the rubber band over
// it, mouse delivery and clicks, cursors, and a random gesture run.
#include <QBitmap>
#include <QCursor>
#include <QPaintEvent>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "chart/IndicatorTestAccess.hpp"
#include "QtTestUtil.hpp"
#include "widgets/detail/QtCursor.hpp"
#include "widgets/ScopeControls.hpp"

using namespace quorvadel;
using namespace quorvadel::testing;

namespace {

// Whole 32-bit pixel of a fresh bitmap, alpha byte included, because the tests compare raw
// ScanLine values with it.
constexpr std::uint32_t White = 0xFFFFFFFFu;
constexpr TColor Teal = RGB(0x10, 0x90, 0x80);

// The default scope's graphic area is (36, 16, 94, 94).
const QPoint Inside(60, 50);
// Inside the 100 x 100 control but left of column 36 and above row 16, so a press here hits the
// control and misses the panel's graphic area.
const QPoint Margin(10, 10);

}  // namespace

// ======================================================== construction

TEST(Scope, NewScopeIsSetUpButNotDrawn) {
  // The scope is neither shown nor resized here, so what follows is the state the constructor
  // alone leaves.
  TScope S;
  EXPECT_EQ(S.Width(), 100);
  EXPECT_EQ(S.Height(), 100);
  EXPECT_EQ(S.Bitmap().Width(), 100);
  EXPECT_EQ(S.Bitmap().Height(), 100);
  EXPECT_EQ(S.minimumSize(), QSize(50, 50));
  EXPECT_TRUE(S.Ready());
  EXPECT_FALSE(S.FUpdating);
  EXPECT_EQ(S.Background(), clBlack);
  EXPECT_TRUE(S.testAttribute(Qt::WA_OpaquePaintEvent));
  EXPECT_TRUE(S.testAttribute(Qt::WA_NoSystemBackground));
  EXPECT_TRUE(S.hasMouseTracking());

  TIndicator& I = S.Indicator();
  EXPECT_EQ(I.BoundsRect(), Rect(0, 0, 100, 100));
  EXPECT_EQ(I.GraphicRect(), Rect(36, 16, 94, 94));
  EXPECT_EQ(I.WorldLeft(), -10.0);
  EXPECT_EQ(I.WorldRight(), 10.0);
  EXPECT_EQ(I.WorldTop(), 1.0);
  EXPECT_EQ(I.WorldBottom(), -1.0);
  EXPECT_EQ(I.GraphicColor(), clBlue);
  EXPECT_EQ(I.Background(), clBlack);
  EXPECT_EQ(I.AxisColor(), clRed);
  // The panel draws through its owner's canvases instead of canvases of its own, hence the
  // comparison by address here and below.
  EXPECT_EQ(I.Owner(), &S);
  EXPECT_EQ(I.BitmapCanvas(), &S.BitmapCanvas());
  EXPECT_EQ(I.ScreenCanvas(), &S.ScreenCanvas());

  // A render would have covered the new bitmap's white.
  for (int Y = 0; Y < 100; ++Y) {
    // ASSERT stops at the first wrong pixel; EXPECT could report up to 10,000 of them.
    for (int X = 0; X < 100; ++X) ASSERT_EQ(S.Bitmap().ScanLine(Y)[X], White) << X << ", " << Y;
  }
}

// ============================================================== bounds

struct TBoundsCase {
  // One requested size and the size the control must take. Width and height are clamped each on
  // its own: 30 x 200 becomes 50 x 200.
  const char* Name;
  int Width, Height;
  int ExpectedWidth, ExpectedHeight;
};

class ScopeBounds : public ::testing::TestWithParam<TBoundsCase> {};

// Follows one SetBounds call through everything that depends on the size: widget geometry, bitmap,
// panel layout and a single render. The position (7, 9) must come through unclamped. Draws starts
// at 0 after construction, so the 1 belongs to SetBounds alone.
TEST_P(ScopeBounds, ClampsToFiftyAndLaysOutThePanelAndRedraws) {
  const TBoundsCase& C = GetParam();
  TCountingScope S;
  S.SetBounds(7, 9, C.Width, C.Height);
  EXPECT_EQ(S.geometry(), QRect(7, 9, C.ExpectedWidth, C.ExpectedHeight));
  EXPECT_EQ(S.Bitmap().Width(), C.ExpectedWidth);
  EXPECT_EQ(S.Bitmap().Height(), C.ExpectedHeight);
  EXPECT_EQ(S.Indicator().BoundsRect(), Rect(0, 0, C.ExpectedWidth, C.ExpectedHeight));
  EXPECT_EQ(S.Draws, 1);
}

// Flat is one pixel short of the minimum (49 becomes 50) and Minimum sits exactly on it. Negative
// checks that sizes below zero, which no bitmap can have, are raised to 50 before they are used.
INSTANTIATE_TEST_SUITE_P(Table, ScopeBounds,
                         ::testing::Values(TBoundsCase{"Narrow", 30, 200, 50, 200},
                                           TBoundsCase{"Minimum", 50, 50, 50, 50},
                                           TBoundsCase{"Flat", 200, 49, 200, 50},
                                           TBoundsCase{"Negative", -5, 0, 50, 50},
                                           TBoundsCase{"Large", 320, 240, 320, 240}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Resizes through Qt's own call, as a layout would do, and expects the same bitmap, panel and
// single render as from SetBounds. The form is shown first because Qt delivers a resize event at
// once to a visible widget, but holds it back for a hidden one until it is shown.
TEST(Scope, ResizeByQtGoesThroughSetBounds) {
  QWidget Form;
  // The form owns the child and deletes it, so there is no delete here and S is valid while Form
  // lives.
  auto* Child = new TCountingScope(&Form);
  TCountingScope& S = *Child;
  Form.resize(400, 300);
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  // Showing the form may already have rendered, so the count restarts just before the resize under
  // test.
  S.Draws = 0;
  S.resize(300, 120);
  EXPECT_EQ(S.Bitmap().Width(), 300);
  EXPECT_EQ(S.Bitmap().Height(), 120);
  EXPECT_EQ(S.Indicator().BoundsRect(), Rect(0, 0, 300, 120));
  EXPECT_EQ(S.Draws, 1);
  S.resize(20, 20);  // Qt keeps the minimum size
  EXPECT_EQ(S.size(), QSize(50, 50));
  EXPECT_EQ(S.Bitmap().Width(), 50);
  EXPECT_EQ(S.Indicator().BoundsRect(), Rect(0, 0, 50, 50));
}

// The base control keeps a bitmap of the right size but puts nothing into it. The new size is
// compared after clamping: 30 x 80 becomes 50 x 80 and raises OnResize once, while the later call
// with 50 x 80 only moves the control and raises nothing.
TEST(BufferedControl, SetBoundsDrawsNothingAndRaisesOnResizeOnlyForANewSize) {
  TBufferedControl C;
  int Resizes = 0;
  C.OnResize = [&](TBufferedControl* Sender) {
    EXPECT_EQ(Sender, &C);
    ++Resizes;
  };
  C.SetBounds(0, 0, 30, 80);
  EXPECT_EQ(C.size(), QSize(50, 80));
  EXPECT_EQ(Resizes, 1);
  C.SetBounds(5, 5, 50, 80);
  EXPECT_EQ(Resizes, 1);
  for (int Y = 0; Y < 80; ++Y) {
    for (int X = 0; X < 50; ++X) ASSERT_EQ(C.Bitmap().ScanLine(Y)[X], White);
  }
}

// ========================================================= update lock

TEST(Scope, TwoBeginUpdatesEndWithOneEndUpdateAndOneRedraw) {
  // The lock is a flag, not a counter. Two BeginUpdate calls are undone by the first EndUpdate,
  // which renders, and the second EndUpdate finds no lock and does nothing. Code that nests
  // updates therefore loses its lock at the innermost EndUpdate.
  TCountingScope S;
  S.BeginUpdate();
  S.BeginUpdate();
  EXPECT_TRUE(S.FUpdating);
  S.EndUpdate();
  EXPECT_FALSE(S.FUpdating);
  EXPECT_EQ(S.Draws, 1);
  S.EndUpdate();
  EXPECT_EQ(S.Draws, 1);
}

// The lock delays renders, not state. UpdateView, SetBounds and a new caption leave Draws at 0,
// yet the panel already has its new 120 x 90 bounds. A direct Draw call renders in spite of the
// lock and leaves it on.
TEST(Scope, LockHoldsBackRedrawRequestsButNotDraw) {
  TCountingScope S;
  S.BeginUpdate();
  S.UpdateView();
  S.SetBounds(0, 0, 120, 90);
  S.Indicator().FSetCaption("held");
  EXPECT_EQ(S.Draws, 0);
  EXPECT_EQ(S.Indicator().BoundsRect(), Rect(0, 0, 120, 90));
  S.Draw();
  EXPECT_EQ(S.Draws, 1);
  EXPECT_TRUE(S.FUpdating);
}

TEST(Scope, BackgroundWhileLockedShowsAtEndUpdate) {
  TCountingScope S;
  // Renders once so that pixel (0, 0) is the default black instead of the new bitmap's white; only
  // then does an unchanged pixel under the lock prove anything.
  S.Draw();
  S.BeginUpdate();
  S.FSetBackground(Teal);
  EXPECT_EQ(S.Background(), Teal);
  EXPECT_EQ(S.Draws, 1);
  EXPECT_EQ(S.Bitmap().GetPixel(0, 0), clBlack);
  S.EndUpdate();
  EXPECT_EQ(S.Draws, 2);
  EXPECT_EQ(S.Bitmap().GetPixel(0, 0), Teal);
}

// The setter has no shortcut for an equal value: two assignments give two renders, so a host that
// repeats a colour pays for a full redraw each time.
TEST(Scope, SameBackgroundAgainStillRedraws) {
  TCountingScope S;
  S.FSetBackground(Teal);
  S.FSetBackground(Teal);
  EXPECT_EQ(S.Draws, 2);
}

// A render may switch pens and brushes on the way, but it must end with a solid pen in copy mode
// and a solid brush in the background colour, since drawing added to the bitmap afterwards starts
// from that state.
TEST(Scope, DrawLeavesTheCanvasReadyForIncrementalDrawing) {
  TScope S;
  S.FSetBackground(Teal);
  const TCanvas& C = S.BitmapCanvas();
  EXPECT_EQ(C.Pen().Style, psSolid);
  EXPECT_EQ(C.Pen().Mode, pmCopy);
  EXPECT_EQ(C.Brush().Style, bsSolid);
  EXPECT_EQ(C.Brush().Color, Teal);
}

// =============================================================== paint

class ShownScope : public ::testing::Test {
protected:
  // Gives each test of the fixture a fresh scope in an exposed window, because WindowPicture reads
  // what is on the window. A failed ASSERT in SetUp keeps the test body from running.
  void SetUp() override {
    S.SetBounds(0, 0, 160, 120);
    S.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&S));
  }
  TCountingScope S;
};

// Compares two routes with the bitmap: grab() makes the widget paint anew into a pixmap, while
// WindowPicture reads what an earlier paint left in the window.
TEST_F(ShownScope, PaintShowsExactlyTheBitmap) {
  S.Indicator().AddPoint(DPoint(-5, 0.5));
  S.Indicator().AddPoint(DPoint(5, -0.5));
  S.Draw();
  EXPECT_TRUE(ShowsBitmap(AsRGB32(S.grab()), S.Bitmap()));
  EXPECT_TRUE(ShowsBitmap(WindowPicture(S), S.Bitmap()));
}

// Fills the bitmap with noise through ScanLine, past the canvas and the panel. A render during the
// paint would wipe the noise out, and a paint of just part of the window would leave old pixels,
// so a match proves a plain copy of the whole. The fixed seed keeps the noise the same on each
// run.
TEST_F(ShownScope, PaintCopiesTheBitmapWithoutRendering) {
  const int Before = S.Draws;
  std::mt19937 Rng(7);
  for (int Y = 0; Y < S.Bitmap().Height(); ++Y) {
    for (int X = 0; X < S.Bitmap().Width(); ++X) S.Bitmap().ScanLine(Y)[X] = 0xFF000000u | (Rng() & 0xFFFFFFu);
  }
  S.Refresh();
  EXPECT_EQ(S.Draws, Before);
  EXPECT_TRUE(ShowsBitmap(WindowPicture(S), S.Bitmap()));
  EXPECT_TRUE(ShowsBitmap(AsRGB32(S.grab()), S.Bitmap()));
}

// No events are processed between the setter and the picture, so the match shows that the render
// reaches the window before the call returns and not with a later paint event.
TEST_F(ShownScope, DrawShowsAtOnce) {
  S.FSetBackground(Teal);
  EXPECT_TRUE(ShowsBitmap(WindowPicture(S), S.Bitmap()));
  EXPECT_EQ(S.Bitmap().GetPixel(0, 0), Teal);
}

// The window with the band over the bitmap: the same pixels but on the
// outline of Down .. At, where they are inverted (dotted, so at least
// Least of them).
::testing::AssertionResult ShowsTheBand(const QImage& Shown, TBitmap& Bitmap, QPoint Down, QPoint At, int Least) {
  // Corners may come in either order, so they are sorted first. Right and bottom are exclusive:
  // Down (50, 30) and At (90, 70) give an outline on columns 50 and 89 and rows 30 and 69.
  if (Shown.width() != Bitmap.Width() || Shown.height() != Bitmap.Height()) {
    return ::testing::AssertionFailure() << "size " << Shown.width() << "x" << Shown.height();
  }
  const int L = std::min(Down.x(), At.x()), R = std::max(Down.x(), At.x());
  const int T = std::min(Down.y(), At.y()), B = std::max(Down.y(), At.y());
  int Inverted = 0;
  for (int Y = 0; Y < Shown.height(); ++Y) {
    for (int X = 0; X < Shown.width(); ++X) {
      const std::uint32_t Pixel = reinterpret_cast<const std::uint32_t*>(Shown.constScanLine(Y))[X] & 0xFFFFFFu;
      const std::uint32_t Drawn = Bitmap.ScanLine(Y)[X] & 0xFFFFFFu;
      // Equal pixels pass everywhere, also on the outline, where they are the gaps between the
      // dots. A 24-bit value never equals its own inverse, so a dot of the band cannot be missed
      // here.
      if (Pixel == Drawn) continue;
      const bool OnOutline = ((X == L || X == R - 1) && Y >= T && Y < B) || ((Y == T || Y == B - 1) && X >= L && X < R);
      if (!OnOutline || Pixel != (~Drawn & 0xFFFFFFu)) {
        return ::testing::AssertionFailure() << "(" << X << ", " << Y << ") is neither the bitmap's nor the band's";
      }
      ++Inverted;
    }
  }
  // Without this count a window that shows no band at all would pass, since each of its pixels
  // equals the bitmap's.
  if (Inverted < Least) return ::testing::AssertionFailure() << Inverted << " pixels of the band";
  return ::testing::AssertionSuccess();
}

// What the window shows once the pending paints are done.
QImage PaintedPicture(QWidget& W) {
  // Updates that Qt has queued reach the window when events are processed; a picture taken before
  // that could show the previous state.
  QCoreApplication::processEvents();
  return WindowPicture(W);
}

// The band is drawn over the picture the window paints, never into the
// bitmap: it stays through the feed's paints while the points slide under
// it, follows the pointer, and goes with the release.
TEST_F(ShownScope, RubberBandShowsOverThePictureUntilTheRelease) {
  TIndicator& I = S.Indicator();
  I.FSetMouseMode(mmScale);
  I.FSetSlide(true);
  I.SetWorldWidth(DPoint(0, 20));
  S.Draw();
  // T lives outside the lambda, so each Feed goes on where the last one stopped. The first 100
  // points end at 24.75, beyond the world width of 20, and each later Feed(12) moves on by 3
  // units.
  double T = 0;
  auto Feed = [&](int Points) {
    for (int K = 0; K < Points; ++K, T += 0.25) I.AddPoint(DPoint(T, std::sin(T)));
  };
  Feed(100);  // past the leading edge: every later point slides
  S.Refresh();
  const QPoint Down(50, 30);
  Press(S, Qt::LeftButton, Down);
  // Read after the press, so the comparison after the release covers the moves, the feeds that
  // slide the picture and the release itself.
  const int Draws = S.Draws;
  // The band shrinks, then grows wider and lower in height. Any dot left over from the previous
  // outline lies off the new one and makes ShowsTheBand fail.
  for (const QPoint At : {QPoint(90, 70), QPoint(80, 60), QPoint(100, 50)}) {
    Move(S, At);
    EXPECT_TRUE(ShowsTheBand(PaintedPicture(S), S.Bitmap(), Down, At, 20));
    Feed(12);
    S.Refresh();
    EXPECT_TRUE(ShowsTheBand(PaintedPicture(S), S.Bitmap(), Down, At, 20)) << "after the feed";
  }
  Move(S, QPoint(50, 60));  // back to the starting column: no zone
  Release(S, Qt::LeftButton, QPoint(50, 60));
  EXPECT_FALSE(S.FUpdating);
  EXPECT_EQ(S.Draws, Draws) << "the band re-renders nothing";
  EXPECT_TRUE(ShowsBitmap(PaintedPicture(S), S.Bitmap()));
}

// ================================================================ mouse

namespace {

// Everything the host sees, in order.
struct THostLog {
  // Writes each event as one line of text: button, shift state, then position, as in "down 0 1
  // 10,10" if the state were 1. The handlers capture this, so the log must not be copied or moved
  // and must outlive the last event sent to the scope.
  explicit THostLog(TScope& S) {
    S.OnMouseDown = [this](TBufferedControl*, TMouseButton B, TShiftState Sh, int X, int Y) {
      Add("down " + std::to_string(B) + " " + std::to_string(Sh) + " " + std::to_string(X) + "," + std::to_string(Y));
    };
    S.OnMouseMove = [this](TBufferedControl*, TShiftState Sh, int X, int Y) {
      Add("move " + std::to_string(Sh) + " " + std::to_string(X) + "," + std::to_string(Y));
    };
    S.OnMouseUp = [this](TBufferedControl*, TMouseButton B, TShiftState Sh, int X, int Y) {
      Add("up " + std::to_string(B) + " " + std::to_string(Sh) + " " + std::to_string(X) + "," + std::to_string(Y));
    };
    S.OnClick = [this](TBufferedControl*) { Add("click"); };
    S.OnAfterPan = [this](TPersistent*) { Add("afterpan"); };
  }
  void Add(const std::string& Entry) { Entries.push_back(Entry); }
  std::vector<std::string> Entries;
};

// Shift states as numbers, joined with | for the expected log lines. A press already carries its
// own button and a release no longer does: left down gives L, left up gives 0, and right up with
// left still held gives L.
constexpr int L = Shift(ssLeft);
constexpr int R = Shift(ssRight);
constexpr int M = Shift(ssMiddle);
constexpr int Sh = Shift(ssShift);
constexpr int Ct = Shift(ssCtrl);
constexpr int Al = Shift(ssAlt);
constexpr int Db = Shift(ssDouble);

std::string Num(int V) { return std::to_string(V); }

}  // namespace

// The panel ignores a press outside its graphic area, so its down state stays at the initial 0 and
// (0, 0), while the host still gets the event. Moves and releases are passed on without that test.
// The click belongs to the control, not the panel, and so comes for a press on the margin too.
TEST(ScopeMouse, PressOnTheMarginStaysWithTheHostButMovesAndReleaseReachThePanel) {
  TScope Scope;
  THostLog Log(Scope);
  TIndicator& I = Scope.Indicator();
  Press(Scope, Qt::LeftButton, Margin);
  EXPECT_FALSE(I.PressedInside());
  EXPECT_EQ(I.DownShift(), 0);
  EXPECT_EQ(TIndicatorTestAccess::DownPoint(I), Point(0, 0));
  Move(Scope, Inside, Qt::ControlModifier);
  EXPECT_EQ(TIndicatorTestAccess::MoveShift(I), Ct | L);
  Release(Scope, Qt::LeftButton, QPoint(70, 40));
  EXPECT_EQ(TIndicatorTestAccess::UpPoint(I), Point(70, 40));
  EXPECT_EQ(Log.Entries, (std::vector<std::string>{"down 0 " + Num(L) + " 10,10", "move " + Num(Ct | L) + " 60,50",
                                                   "click", "up 0 0 70,40"}));
}

TEST(ScopeMouse, PressInsideReachesThePanel) {
  TScope Scope;
  Press(Scope, Qt::RightButton, Inside, Qt::ShiftModifier);
  EXPECT_TRUE(Scope.Indicator().PressedInside());
  EXPECT_EQ(Scope.Indicator().DownShift(), Sh | R);
  EXPECT_EQ(TIndicatorTestAccess::DownPoint(Scope.Indicator()), Point(60, 50));
  // QTest keeps the held buttons in one global state. Without this release the right button would
  // still count as held in the moves of tests that run later.
  Release(Scope, Qt::RightButton, Inside);
}

// The host's handler reads the panel's move state while the event is under way and must find the
// old 0; after the call it is Al. The start value 0xFF is neither, so a handler that never runs
// fails the test.
TEST(ScopeMouse, HostSeesEachMoveBeforeThePanel) {
  TScope Scope;
  TShiftState SeenByPanel = 0xFF;
  Scope.OnMouseMove = [&](TBufferedControl*, TShiftState, int, int) { SeenByPanel = TIndicatorTestAccess::MoveShift(Scope.Indicator()); };
  Move(Scope, Inside, Qt::AltModifier);
  EXPECT_EQ(SeenByPanel, 0);
  EXPECT_EQ(TIndicatorTestAccess::MoveShift(Scope.Indicator()), Al);
}

// A gesture to play on a fresh scope and the exact log it must leave. Each gesture has to release
// the buttons it pressed, which the test checks at its end.
struct TGestureCase {
  const char* Name;
  std::function<void(TScope&)> Gesture;
  std::vector<std::string> Expected;
};

class ScopeClicks : public ::testing::TestWithParam<TGestureCase> {};

// Pan mode is set before the log is attached. It makes the panel report an afterpan for gestures
// that begin in the graphic area; those that begin on the margin leave the panel idle and log
// none.
TEST_P(ScopeClicks, HostEventsComeInThePlatformsOrder) {
  TScope Scope;
  Scope.Indicator().FSetMouseMode(mmPan);
  THostLog Log(Scope);
  GetParam().Gesture(Scope);
  EXPECT_EQ(Log.Entries, GetParam().Expected);
  EXPECT_EQ(HeldButtons(), Qt::NoButton);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScopeClicks,
    ::testing::Values(
        // The click (and the pan it recentres) comes before the release.
        TGestureCase{"LeftClick",
                     [](TScope& W) {
                       Press(W, Qt::LeftButton, Inside);
                       Release(W, Qt::LeftButton, Inside);
                     },
                     {"down 0 " + Num(L) + " 60,50", "click", "afterpan", "up 0 0 60,50"}},
        TGestureCase{"RightClick",
                     [](TScope& W) {
                       // The right button gives neither a click nor a pan; both belong to the left
                       // one. The middle button below behaves the same way.
                       Press(W, Qt::RightButton, Inside);
                       Release(W, Qt::RightButton, Inside);
                     },
                     {"down 1 " + Num(R) + " 60,50", "up 1 0 60,50"}},
        TGestureCase{"MiddleClick",
                     [](TScope& W) {
                       Press(W, Qt::MiddleButton, Inside);
                       Release(W, Qt::MiddleButton, Inside);
                     },
                     {"down 2 " + Num(M) + " 60,50", "up 2 0 60,50"}},
        TGestureCase{"ReleasedOutside",
                     [](TScope& W) {
                       // Column 150 is outside the 100 pixel wide control, so the release makes no
                       // click. The drag has panned, though, and its afterpan follows the up
                       // event, whereas the click above recentres before it.
                       Press(W, Qt::LeftButton, Inside);
                       Move(W, QPoint(150, 50));
                       Release(W, Qt::LeftButton, QPoint(150, 50));
                     },
                     {"down 0 " + Num(L) + " 60,50", "move " + Num(L) + " 150,50", "up 0 0 150,50", "afterpan"}},
        TGestureCase{"ReleasedOnTheLastColumn",
                     [](TScope& W) {
                       // (99, 99) is the last pixel of a 100 x 100 control and still counts as
                       // inside, so the click comes; at 100 it would not be inside any more.
                       Press(W, Qt::LeftButton, Margin);
                       Release(W, Qt::LeftButton, QPoint(99, 99));
                     },
                     {"down 0 " + Num(L) + " 10,10", "click", "up 0 0 99,99"}},
        TGestureCase{"DoubleClick",
                     [](TScope& W) {
                       // The second press carries ssDouble, and its release makes no second click.
                       Press(W, Qt::LeftButton, Margin);
                       Release(W, Qt::LeftButton, Margin);
                       DoublePress(W, Qt::LeftButton, Margin);
                       Release(W, Qt::LeftButton, Margin);
                     },
                     {"down 0 " + Num(L) + " 10,10", "click", "up 0 0 10,10", "down 0 " + Num(L | Db) + " 10,10",
                      "up 0 0 10,10"}},
        TGestureCase{"KeysAndASecondButton",
                     [](TScope& W) {
                       // Modifiers belong to the single event, so Shift and Ctrl are gone from the
                       // second press, while the held left button stays in its state. Releasing
                       // the right button neither clicks nor spoils the click of the left one.
                       Press(W, Qt::LeftButton, Margin, Qt::ShiftModifier | Qt::ControlModifier);
                       Press(W, Qt::RightButton, Margin, Qt::AltModifier);
                       Release(W, Qt::RightButton, Margin);
                       Release(W, Qt::LeftButton, Margin);
                     },
                     {"down 0 " + Num(Sh | Ct | L) + " 10,10", "down 1 " + Num(Al | L | R) + " 10,10",
                      "up 1 " + Num(L) + " 10,10", "click", "up 0 0 10,10"}},
        TGestureCase{"SecondLeftPressAfterDoubleClickClicksAgain",
                     [](TScope& W) {
                       // Starts with the double press alone to show that suppressing the click
                       // lasts for one release; the next plain press clicks again.
                       DoublePress(W, Qt::LeftButton, Margin);
                       Release(W, Qt::LeftButton, Margin);
                       Press(W, Qt::LeftButton, Margin);
                       Release(W, Qt::LeftButton, Margin);
                     },
                     {"down 0 " + Num(L | Db) + " 10,10", "up 0 0 10,10", "down 0 " + Num(L) + " 10,10", "click",
                      "up 0 0 10,10"}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(ScopeMouse, LeftClickInPanModeRecentresThePanel) {
  TScope Scope;
  TIndicator& I = Scope.Indicator();
  I.FSetMouseMode(mmPan);
  // Taken before the click, because recentring changes the mapping from pixels to world units. The
  // origin is the top left corner and world Y grows upwards, so the centre is half a width to the
  // right of it and half a height below.
  const TDPoint C = I.ScreenToWorld(Point(60, 50));
  Press(Scope, Qt::LeftButton, Inside);
  Release(Scope, Qt::LeftButton, Inside);
  EXPECT_DOUBLE_EQ(I.OriginX() + I.WorldWidth() / 2, C[0]);
  EXPECT_DOUBLE_EQ(I.OriginY() - I.WorldHeight() / 2, C[1]);
  EXPECT_DOUBLE_EQ(I.WorldWidth(), 20.0);
}

// The press and two moves and the release cost two renders in all, and OnAfterPan comes once at
// the end, not per move. Its sender is the panel although the event belongs to the scope. Dragging
// to the right brings smaller X values into view, so the left edge falls below -10.
TEST(ScopeMouse, PanDragRaisesTheScopesEventOnceWithThePanelAsSender) {
  TCountingScope Scope;
  TIndicator& I = Scope.Indicator();
  I.FSetMouseMode(mmPan);
  std::vector<TPersistent*> Senders;
  Scope.OnAfterPan = [&](TPersistent* Sender) { Senders.push_back(Sender); };
  Press(Scope, Qt::LeftButton, Inside);
  Move(Scope, QPoint(70, 50));
  Move(Scope, QPoint(80, 50));
  Release(Scope, Qt::LeftButton, QPoint(80, 50));
  EXPECT_EQ(Senders, std::vector<TPersistent*>{&I});
  EXPECT_EQ(Scope.Draws, 2);
  EXPECT_LT(I.WorldLeft(), -10.0);
}

// ============================================================== cursors

TEST(QtCursor, MasksFollowQtsConvention) {
  TCursorImage Image;
  Image.AndMask.fill(0xFFFFFFFFu);
  // Row 0, from the left: black, white, transparent, inverted.
  Image.AndMask[0] = 0x3FFFFFFFu;
  // The highest bit is the leftmost pixel. The AND bits begin 0011 and the XOR bits 0101, which
  // gives the pairs 00 black, 01 white, 10 transparent and 11 inverted.
  Image.XorMask[0] = 0x50000000u;
  Image.HotX = 3;
  Image.HotY = 4;
  const TQtCursorMasks Masks = CursorMasks(Image);
  // A set bit of a QBitmap reads back as black and a clear one as white. The expected rows below
  // are thus bitmap bits 1001 and mask bits 1100: the mask is the inverse of AND, and the bitmap
  // is set where AND and XOR are equal.
  const QImage Bits = Masks.Bitmap.toImage().convertToFormat(QImage::Format_RGB32);
  const QImage Mask = Masks.Mask.toImage().convertToFormat(QImage::Format_RGB32);
  const QRgb Black = qRgb(0, 0, 0), WhiteRgb = qRgb(255, 255, 255);
  const QRgb ExpectedBits[4] = {Black, WhiteRgb, WhiteRgb, Black};
  const QRgb ExpectedMask[4] = {Black, Black, WhiteRgb, WhiteRgb};
  for (int X = 0; X < 4; ++X) {
    EXPECT_EQ(Bits.pixel(X, 0), ExpectedBits[X]) << X;
    EXPECT_EQ(Mask.pixel(X, 0), ExpectedMask[X]) << X;
  }
  EXPECT_EQ(Mask.pixel(31, 31), WhiteRgb);
  EXPECT_EQ(MakeQCursor(Image).hotSpot(), QPoint(3, 4));
}

TEST(QtCursor, TableEntriesAreBuiltOnceAndFollowChanges) {
  TScope Scope;  // the panel's constructor fills the table
  const QCursor* Hand = QtCursor(crHand);
  ASSERT_NE(Hand, nullptr);
  EXPECT_EQ(Hand->shape(), Qt::BitmapCursor);
  // Equal pointers, not just equal cursors: the second request must return the entry that was
  // already built.
  EXPECT_EQ(QtCursor(crHand), Hand);
  EXPECT_EQ(QtCursor(crDefault), nullptr);
  EXPECT_EQ(QtCursor(77), nullptr);

  const TCursorImage* Saved = ScreenCursors().Get(crZoom);
  TCursorImage Other;
  Other.HotX = 1;
  ScreenCursors().Set(crZoom, &Other);
  // A cursor built earlier for this id must not be returned after Set; the new hot spot shows that
  // it was built again. The table is shared, so the saved image is put back below for the tests
  // that come later.
  EXPECT_EQ(QtCursor(crZoom)->hotSpot(), QPoint(1, 0));
  ScreenCursors().Set(crZoom, nullptr);
  EXPECT_EQ(QtCursor(crZoom), nullptr);
  ScreenCursors().Set(crZoom, Saved);
  EXPECT_EQ(QtCursor(crZoom)->hotSpot(), QPoint(Saved->HotX, Saved->HotY));
}

namespace {

// The widget shows the table's image for Id, or the default arrow for 0.
::testing::AssertionResult ShowsCursor(const QWidget& W, TCursor Id) {
  const QCursor Shown = W.cursor();
  // The default id has no image in the table, so the shape is all there is to compare, and the
  // lookups below, which dereference the entry, are not reached.
  if (Id == crDefault) {
    if (Shown.shape() == Qt::ArrowCursor) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "shape " << Shown.shape() << " instead of the default cursor";
  }
  if (Shown.shape() != Qt::BitmapCursor) return ::testing::AssertionFailure() << "shape " << Shown.shape();
  const TQtCursorMasks Expected = CursorMasks(*ScreenCursors().Get(Id));
  // Pixmaps have no comparison by content, so both masks are compared as images.
  if (Shown.bitmap().toImage() != Expected.Bitmap.toImage() || Shown.mask().toImage() != Expected.Mask.toImage()) {
    return ::testing::AssertionFailure() << "another cursor image than id " << Id;
  }
  const TCursorImage& Image = *ScreenCursors().Get(Id);
  if (Shown.hotSpot() != QPoint(Image.HotX, Image.HotY)) return ::testing::AssertionFailure() << "hot spot";
  return ::testing::AssertionSuccess();
}

struct TModeCursorCase {
  const char* Name;
  TMouseMode Mode;
  TCursor Expected;
};

}  // namespace

class ScopeModeCursor : public ::testing::TestWithParam<TModeCursorCase> {};

// Moves from the graphic area to the margin and checks the cursor the widget shows as well as the
// id the control reports, since the two could drift apart. Move sends the event directly, so the
// scope need not be shown.
TEST_P(ScopeModeCursor, ShownOverTheGraphicAreaOnly) {
  TScope Scope;
  Scope.Indicator().FSetMouseMode(GetParam().Mode);
  Move(Scope, Inside);
  EXPECT_TRUE(ShowsCursor(Scope, GetParam().Expected));
  EXPECT_EQ(Scope.Cursor(), GetParam().Expected);
  Move(Scope, Margin);
  EXPECT_TRUE(ShowsCursor(Scope, crDefault));
  EXPECT_EQ(Scope.Cursor(), crDefault);
}

INSTANTIATE_TEST_SUITE_P(Table, ScopeModeCursor,
                         ::testing::Values(TModeCursorCase{"Nothing", mmNothing, crDefault},
                                           TModeCursorCase{"Pan", mmPan, crHand},
                                           TModeCursorCase{"Scale", mmScale, crScale},
                                           TModeCursorCase{"ScaleX", mmScaleX, crScaleX},
                                           TModeCursorCase{"ScaleY", mmScaleY, crScaleY}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Follows the cursor through two gestures: the press alone closes the hand and the release opens
// it again, since (70, 60) is still in the graphic area. The scale gesture ends at column 120,
// outside the control, and so goes back to the default cursor.
TEST(ScopeMouse, CursorsOfAGesture) {
  TScope Scope;
  Scope.Indicator().FSetMouseMode(mmPan);
  Press(Scope, Qt::LeftButton, Inside);
  EXPECT_TRUE(ShowsCursor(Scope, crHandHold));
  Move(Scope, QPoint(70, 60));
  Release(Scope, Qt::LeftButton, QPoint(70, 60));
  EXPECT_TRUE(ShowsCursor(Scope, crHand));

  Scope.Indicator().FSetMouseMode(mmScale);
  Press(Scope, Qt::LeftButton, Inside);
  Move(Scope, QPoint(80, 70));
  EXPECT_TRUE(ShowsCursor(Scope, crZoom));
  Release(Scope, Qt::LeftButton, QPoint(120, 70));
  EXPECT_TRUE(ShowsCursor(Scope, crDefault));
}

// ================================================= random gesture run

namespace {

// Each mode has its own fixed seed, so a failing step comes back when the case is run again.
struct TRandomCase {
  const char* Name;
  TMouseMode Mode;
  unsigned Seed;
};

const Qt::MouseButton Buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};

}  // namespace

class ScopeRandomGestures : public ::testing::TestWithParam<TRandomCase> {};

// Any mix of presses, moves, releases, clicks and double clicks of every
// button: once no button is held the lock is off, and the control still
// draws and shows what it draws.
TEST_P(ScopeRandomGestures, LeaveTheControlWorking) {
  TScope Scope;
  Scope.SetBounds(0, 0, 200, 150);
  Scope.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Scope));
  Scope.Indicator().FSetMouseMode(GetParam().Mode);
  // X runs from -10 to 9.5 and Y cycles through seven values from -0.6 to 0.6, so the points lie
  // in the default world range.
  for (int I = 0; I < 40; ++I) Scope.Indicator().AddPoint(DPoint(-10 + I * 0.5, (I % 7) * 0.2 - 0.6));
  std::mt19937 Rng(GetParam().Seed);
  auto Pick = [&](int N) { return static_cast<int>(Rng() % static_cast<unsigned>(N)); };
  // X is -30 to 229 and Y is -30 to 179 against a control of 200 x 150, so gestures also start,
  // pass and end beyond each edge.
  auto RandomPoint = [&] { return QPoint(Pick(260) - 30, Pick(210) - 30); };
  const Qt::KeyboardModifiers Keys[] = {Qt::NoModifier, Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier};
  for (int Step = 0; Step < 600; ++Step) {
    const Qt::MouseButton B = Buttons[Pick(3)];
    const QPoint P = RandomPoint();
    const Qt::KeyboardModifiers K = Keys[Pick(4)];
    // Keeps the sequence possible for a real mouse: a held button is not pressed again and a free
    // one is not released. Steps that would break this do nothing.
    const bool Held = HeldButtons().testFlag(B);
    switch (Pick(5)) {
      case 0:
        if (!Held) Press(Scope, B, P, K);
        break;
      case 1:
        if (!Held) DoublePress(Scope, B, P, K);
        break;
      case 2:
      case 3:
        Move(Scope, P, K);
        break;
      default:
        if (Held) {
          Release(Scope, B, P, K);
          // While a button is held a gesture may rightly keep the lock on, so it is checked when
          // the last one goes up.
          if (HeldButtons() == Qt::NoButton) {
            ASSERT_FALSE(Scope.FUpdating) << "step " << Step;
          }
        }
        break;
    }
  }
  // The run can stop in the middle of a gesture. Releasing the rest ends it and also clears
  // QTest's global button state for the next test.
  for (const Qt::MouseButton B : Buttons) {
    if (HeldButtons().testFlag(B)) Release(Scope, B, Inside);
  }
  EXPECT_FALSE(Scope.FUpdating);
  const TIndicator& I = Scope.Indicator();
  EXPECT_TRUE(std::isfinite(I.WorldLeft()) && std::isfinite(I.WorldRight()));
  EXPECT_TRUE(std::isfinite(I.WorldTop()) && std::isfinite(I.WorldBottom()));
  // With the lock still on, the setter would store the colour without rendering, so the new pixel
  // and the matching window show that the control works again.
  Scope.FSetBackground(Teal);
  EXPECT_EQ(Scope.Bitmap().GetPixel(0, 0), Teal);
  EXPECT_TRUE(ShowsBitmap(WindowPicture(Scope), Scope.Bitmap()));
}

INSTANTIATE_TEST_SUITE_P(Table, ScopeRandomGestures,
                         ::testing::Values(TRandomCase{"Nothing", mmNothing, 11}, TRandomCase{"Pan", mmPan, 12},
                                           TRandomCase{"Scale", mmScale, 13}, TRandomCase{"ScaleX", mmScaleX, 14},
                                           TRandomCase{"ScaleY", mmScaleY, 15}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// ===================================== the window follows the bitmap

namespace {

// A scope that records the paints Qt sends it.
class TPaintRecordingScope : public TScope {
public:
  using TScope::TScope;
  std::vector<QRect> Paints;

protected:
  // Records the rectangle Qt asks for and then paints as usual, so watching the paints does not
  // change what the window shows.
  void paintEvent(QPaintEvent* Event) override {
    Paints.push_back(Event->rect());
    TScope::paintEvent(Event);
  }
};

}  // namespace

// Points fed between two frames give one paint of the changed area, not of
// the window, and the window then shows the bitmap.
TEST(ScopeFrames, FedPointsReachTheWindowInOnePaintOfTheChangedArea) {
  TPaintRecordingScope S;
  S.SetBounds(0, 0, 300, 200);
  TIndicator& I = S.Indicator();
  I.SetWorldWidth(DPoint(0, 20000));
  S.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&S));
  // Lets the paints caused by showing the window run out before the list is cleared, so that they
  // are not counted as paints of the feed.
  QTest::qWait(50);
  S.Paints.clear();
  // One segment: one paint of its box.
  I.AddPoint(DPoint(1000, 0));
  I.AddPoint(DPoint(2000, 0.5));
  const TRect Box = S.Bitmap().Changed();
  ASSERT_LT(Box.Left, Box.Right);
  QTest::qWait(60);
  ASSERT_EQ(S.Paints.size(), 1u);
  // TRect's right and bottom are exclusive while QRect's are inclusive, so the rectangle is built
  // from width and height. The check below allows less than a tenth of the window, under 6,000 of
  // 60,000 pixels.
  EXPECT_EQ(S.Paints[0], QRect(Box.Left, Box.Top, Box.Width(), Box.Height()));
  EXPECT_LT(Box.Width() * Box.Height(), S.width() * S.height() / 10);
  // Ten thousand points without a pause: still one paint.
  S.Paints.clear();
  // The loop never returns to the event loop, so no paint can come in between, and the changes
  // gather into one. X ends at 11999, well within the width of 20000, so the panel has no need to
  // slide.
  for (int K = 0; K < 10000; ++K) I.AddPoint(DPoint(2000 + K, std::sin(K * 0.01)));
  QTest::qWait(60);
  EXPECT_EQ(S.Paints.size(), 1u);
  EXPECT_TRUE(ShowsBitmap(WindowPicture(S), S.Bitmap()));
  // Refresh paints at once and leaves nothing for the next frame.
  I.AddPoint(DPoint(12500, 0.9));
  S.Paints.clear();
  S.Refresh();
  EXPECT_EQ(S.Paints.size(), 1u);
  // Waits past the next frame: a second paint here would mean that Refresh left the point's own
  // update pending.
  QTest::qWait(60);
  EXPECT_EQ(S.Paints.size(), 1u);
  EXPECT_TRUE(ShowsBitmap(WindowPicture(S), S.Bitmap()));
}

// A producer thread feeds the scope through its queue; the control drains
// it once per frame on its own thread: every point arrives, in order, and
// the window shows them.
// A sliding panel's graphic area is held apart while the feed scrolls it;
// the window shows it from there, the bitmap gets it back when read.
TEST(ScopeFrames, ASlidingFeedShowsInTheWindowAsInTheBitmap) {
  for (const TDataOrientation O : {doLeftToRight, doTopToBottom}) {
    TScope S;
    S.SetBounds(0, 0, 240, 160);
    TIndicator& I = S.Indicator();
    I.FSetOrientation(O);
    I.FSetSlide(true);
    I.FSetFullGrid(true);
    I.FSetLabels(true);
    const bool LeftToRight = O == doLeftToRight;
    // The data axis spans 100 units and the value axis holds the sine with a little room; the two
    // swap places with the orientation.
    I.SetWorldWidth(LeftToRight ? DPoint(0, 100) : DPoint(-1.2, 1.2));
    I.SetWorldHeight(LeftToRight ? DPoint(-1.2, 1.2) : DPoint(0, 100));
    S.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&S));
    TIndicatorOwner::THeldArea Held{};
    // The data ends near 1110, about eleven window widths, so from K = 271 on the points run past
    // the edge. The waits at every 700th point let frames paint in the middle of the feed.
    for (int K = 0; K < 3000; ++K) {
      const double D = K * 0.37, V = std::sin(K * 0.05);
      I.AddPoint(LeftToRight ? DPoint(D, V) : DPoint(V, D));
      if (K % 700 == 0) QTest::qWait(20);
    }
    SCOPED_TRACE(O == doLeftToRight ? "left to right" : "top to bottom");
    EXPECT_TRUE(I.HeldArea(Held));
    S.Refresh();
    // The window is pictured before S.Bitmap() is called, because reading the bitmap brings the
    // held area back. In the other order the check that painting leaves the area held would fail.
    const QImage Shown = WindowPicture(S);
    EXPECT_TRUE(I.HeldArea(Held)) << "painting does not settle the area";
    EXPECT_TRUE(ShowsBitmap(Shown, S.Bitmap()));
  }
}

TEST(ScopeFrames, AProducerThreadFeedsThroughItsQueue) {
  TScope S;
  S.SetBounds(0, 0, 300, 200);
  TIndicator& I = S.Indicator();
  // The arrival is checked through the panel's stored data, which is why storing is turned on; the
  // width of 30000 keeps all 20,000 points in view.
  I.SetStoreData(true);
  I.SetWorldWidth(DPoint(0, 30000));
  S.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&S));
  constexpr int Points = 20000;
  // Much smaller than the 20,000 points, so the producer can finish only if the control keeps
  // draining the queue.
  TFeedQueue Queue(1024);
  S.AddFeedQueue(Queue);
  std::thread Producer([&Queue] {
    for (int K = 0; K < Points;) {
      // K advances only after a successful push, so a refused point is offered again and the order
      // holds. The thread touches the queue and nothing of the widget, which belongs to the main
      // thread.
      if (Queue.Push(DPoint(K, std::sin(K * 0.01)))) {
        ++K;
      } else {
        std::this_thread::yield();
      }
    }
  });
  // qWait runs the event loop in which the control drains the queue; a plain sleep would stop the
  // draining. The loop gives up after 500 waits of 10 ms, about five seconds.
  for (int Wait = 0; Wait < 500 && I.Data().Count() < Points; ++Wait) QTest::qWait(10);
  Producer.join();
  QTest::qWait(40);
  ASSERT_EQ(I.Data().Count(), Points);
  // X is the point's own index, so a lost, doubled or swapped point shows at the first place where
  // it differs.
  for (int K = 0; K < Points; ++K) ASSERT_EQ(I.Data().GetReference(K)[0], K) << K;
  // The producer retried every refused push; the control counts them all.
  EXPECT_EQ(S.DroppedPoints(), Queue.Dropped());
  EXPECT_TRUE(ShowsBitmap(WindowPicture(S), S.Bitmap()));
  // A removed queue's drops stay counted.
  const std::uint64_t Dropped = S.DroppedPoints();
  // The queue is declared after the scope and so destroyed before it; the scope has to let go of
  // it first.
  S.RemoveFeedQueue(Queue);
  EXPECT_EQ(S.DroppedPoints(), Dropped);
}
