// Frame-rate drawing in the Qt controls: a panel with frameDrawing on draws
// nothing as points come (AddPoints, or a feed queue the control drains),
// and once the control's frame has come its bitmap is what a full Draw of
// the same window gives, in a TScope and in each panel of a TScopeList. A
// host handler that throws during a frame is reported as any other handler
// failure, and the frames after it still draw.
#include <QSignalSpy>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "QtTestUtil.hpp"
#include "widgets/ScopeControls.hpp"

using namespace quorvadel;
using namespace quorvadel::testing;

namespace {

// A control that counts the frames its panels asked for, and the times its
// bitmap began to change while a frame was waiting: a panel that draws only
// at its frame never changes the bitmap then.
template <class TBase>
class TFrameWatch : public TBase {
public:
  TFrameWatch() {
    TBitmap& B = TBase::Bitmap();
    FPrevious = B.OnChanged;
    B.OnChanged = [this] {
      if (TBase::FramesWaiting()) ++ChangedWhileWaiting;
      FPrevious();
    };
  }
  // The base's panels may still settle into the bitmap as they go.
  ~TFrameWatch() override { TBase::Bitmap().OnChanged = FPrevious; }
  TFrameWatch(const TFrameWatch&) = delete;
  TFrameWatch& operator=(const TFrameWatch&) = delete;
  void FramesWanted() override {
    ++Wanted;
    TBase::FramesWanted();
  }
  int Wanted = 0;
  int ChangedWhileWaiting = 0;

private:
  std::function<void()> FPrevious;
};

// The control's frame has come: no panel waits for one and the queues are
// drained. The bound only keeps a broken frame from hanging the suite.
bool FrameCame(TBufferedControl& C, const std::vector<std::unique_ptr<TFeedQueue>>& Queues = {}) {
  return QTest::qWaitFor(
      [&] {
        for (const auto& Q : Queues) {
          if (Q->Queued() > 0) return false;
        }
        return !C.FramesWaiting();
      },
      10000);
}

std::vector<std::uint32_t> Pixels(TBitmap& B, const TRect& R) {
  std::vector<std::uint32_t> Out;
  for (std::int32_t Y = R.Top; Y < R.Bottom; ++Y) Out.insert(Out.end(), B.ScanLine(Y) + R.Left, B.ScanLine(Y) + R.Right);
  return Out;
}

// Same size and pixels; otherwise the first difference.
::testing::AssertionResult SamePixels(TBitmap& Actual, TBitmap& Expected) {
  if (Actual.Width() != Expected.Width() || Actual.Height() != Expected.Height()) {
    return ::testing::AssertionFailure() << "size " << Actual.Width() << "x" << Actual.Height();
  }
  for (std::int32_t Y = 0; Y < Actual.Height(); ++Y) {
    for (std::int32_t X = 0; X < Actual.Width(); ++X) {
      if (Actual.GetPixel(X, Y) != Expected.GetPixel(X, Y)) {
        return ::testing::AssertionFailure() << "first difference at (" << X << ", " << Y << ")";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

void ExpectSameWindow(const TIndicator& Frame, const TIndicator& Full) {
  EXPECT_EQ(Frame.ShownLeft(), Full.ShownLeft());
  EXPECT_EQ(Frame.ShownRight(), Full.ShownRight());
  EXPECT_EQ(Frame.ShownBottom(), Full.ShownBottom());
  EXPECT_EQ(Frame.ShownTop(), Full.ShownTop());
  EXPECT_EQ(Frame.FollowsLiveEdge(), Full.FollowsLiveEdge());
}

struct TFrameCase {
  const char* Name;
  TDataOrientation Orientation;
  bool Slide;  // else the window pages at its edge
  bool AutoScale;
  TDrawType Type;
  std::int32_t Channels;
  bool Queue;  // fed through feed queues the control drains, else AddPoints
};

void PrintTo(const TFrameCase& C, std::ostream* Out) { *Out << C.Name; }

// Points Round of Channel: a swelling wave that runs past the window's
// leading edge (which slides or pages) and past its value range (which
// autoscale widens).
std::vector<TDPoint> Walk(TDataOrientation O, std::int32_t Channel, int Round) {
  std::vector<TDPoint> Out;
  for (int K = Round * 150; K < (Round + 1) * 150; ++K) {
    const double Along = 0.25 * K;
    const double Value = std::sin(K * 0.07 + Channel) * (1 + K / 200.0) - 0.3 * Channel;
    Out.push_back(O == doLeftToRight ? DPoint(Along, Value) : DPoint(Value, Along));
  }
  return Out;
}

void Prepare(TIndicator& I, const TFrameCase& C) {
  I.FSetOrientation(C.Orientation);
  I.FSetSlide(C.Slide);
  I.FSetAutoScale(C.AutoScale);
  I.FSetFullGrid(true);
  I.FSetLabels(true);
  I.FSetChannelCount(C.Channels);
  for (std::int32_t Ch = 0; Ch < C.Channels; ++Ch) I.SetChannelDrawType(Ch, C.Type);
  if (C.Channels > 1) I.SetChannelColor(1, clYellow);
  const bool LeftToRight = C.Orientation == doLeftToRight;
  I.SetWorldWidth(LeftToRight ? DPoint(0, 50) : DPoint(-1, 1));
  I.SetWorldHeight(LeftToRight ? DPoint(-1, 1) : DPoint(0, 50));
}

class ScopeFrameDrawing : public ::testing::TestWithParam<TFrameCase> {};

// Round by round: the frame scope (no StoreData: the switch keeps the
// points) changes no pixel while the points come, asks for one frame, and
// after it shows what a scope fed the same points one by one shows once it
// is drawn whole.
TEST_P(ScopeFrameDrawing, NothingIsDrawnAsPointsComeAndTheFrameShowsAFullDraw) {
  const TFrameCase& C = GetParam();
  TFrameWatch<TScope> Frame;
  TScope Full;
  for (TScope* S : {static_cast<TScope*>(&Frame), &Full}) {
    S->SetBounds(0, 0, 240, 160);
    Prepare(S->Indicator(), C);
  }
  Frame.Indicator().SetStoreData(false);
  Frame.Indicator().FSetFrameDrawing(true);
  Full.Indicator().SetStoreData(true);
  Frame.Draw();
  Full.Draw();
  std::vector<std::unique_ptr<TFeedQueue>> Queues;
  if (C.Queue) {
    for (std::int32_t Ch = 0; Ch < C.Channels; ++Ch) {
      Queues.push_back(std::make_unique<TFeedQueue>(1024));
      Frame.AddFeedQueue(*Queues.back(), Ch);
    }
  }
  for (int Round = 0; Round < 4; ++Round) {
    SCOPED_TRACE("round " + std::to_string(Round));
    const std::uint64_t Generation = Frame.Bitmap().Generation();
    const int Wanted = Frame.Wanted;
    for (std::int32_t Ch = 0; Ch < C.Channels; ++Ch) {
      const std::vector<TDPoint> Points = Walk(C.Orientation, Ch, Round);
      if (C.Queue) {
        ASSERT_EQ(Queues[static_cast<std::size_t>(Ch)]->Push(Points), Points.size());
      } else {
        Frame.Indicator().AddPoints(Ch, Points);
      }
      Full.Indicator().AddPoints(Ch, Points);
    }
    if (!C.Queue) {
      EXPECT_EQ(Frame.Bitmap().Generation(), Generation) << "a pixel was drawn before the frame";
      EXPECT_TRUE(Frame.FramesWaiting());
    }
    ASSERT_TRUE(FrameCame(Frame, Queues));
    EXPECT_GT(Frame.Wanted, Wanted);
    EXPECT_EQ(Frame.ChangedWhileWaiting, 0);
    EXPECT_NE(Frame.Bitmap().Generation(), Generation) << "the frame drew nothing";
    Full.Draw();
    ExpectSameWindow(Frame.Indicator(), Full.Indicator());
    EXPECT_EQ(Frame.Indicator().Data().Count(), Full.Indicator().Data().Count());
    ASSERT_TRUE(SamePixels(Frame.Bitmap(), Full.Bitmap()));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScopeFrameDrawing,
    ::testing::Values(TFrameCase{"SlideAutoScale", doLeftToRight, true, true, dtLines, 1, false},
                      TFrameCase{"SlideAutoScaleQueue", doLeftToRight, true, true, dtLines, 1, true},
                      TFrameCase{"PageTwoChannels", doLeftToRight, false, true, dtLines, 2, false},
                      TFrameCase{"TopToBottomPoints", doTopToBottom, true, false, dtPoints, 1, false},
                      TFrameCase{"TopToBottomPageQueue", doTopToBottom, false, true, dtLines, 1, true}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Three panels stacked, the upper and the lower with the switch, the middle
// without: the middle draws as its points come and the others leave their
// pixels alone until the frame; then the whole bitmap is a full Draw's of
// a list fed the same points one by one. The upper is fed by a feed queue.
TEST(ScopeListFrameDrawing, PanelsWithTheSwitchDrawAtTheFrameTheOthersAsPointsCome) {
  const TFrameCase C{"List", doLeftToRight, true, true, dtLines, 1, false};
  const TRect Bounds[3] = {Rect(0, 0, 240, 100), Rect(0, 100, 240, 200), Rect(0, 200, 240, 300)};
  const bool Switch[3] = {true, false, true};
  TFrameWatch<TScopeList> Frames;
  TScopeList Full;
  TIndicator* FramePanels[3];
  TIndicator* FullPanels[3];
  for (TScopeList* L : {static_cast<TScopeList*>(&Frames), &Full}) {
    L->SetBounds(0, 0, 240, 300);
    for (int K = 0; K < 3; ++K) {
      TIndicator* P = L->Indicators().AddIndicator(std::make_unique<TIndicator>(Bounds[K], clBlue, clBlack, clRed));
      Prepare(*P, C);
      P->SetStoreData(true);
      (L == &Full ? FullPanels : FramePanels)[K] = P;
    }
  }
  for (int K = 0; K < 3; ++K) FramePanels[K]->FSetFrameDrawing(Switch[K]);
  Frames.Draw();
  Full.Draw();
  std::vector<std::unique_ptr<TFeedQueue>> Queues;
  Queues.push_back(std::make_unique<TFeedQueue>(1024));
  Frames.AddFeedQueue(*FramePanels[0], *Queues[0]);
  for (int Round = 0; Round < 4; ++Round) {
    SCOPED_TRACE("round " + std::to_string(Round));
    const std::vector<std::uint32_t> Lower = Pixels(Frames.Bitmap(), Bounds[2]);
    const std::vector<std::uint32_t> Middle = Pixels(Frames.Bitmap(), Bounds[1]);
    const std::vector<TDPoint> Points = Walk(C.Orientation, 0, Round);
    ASSERT_EQ(Queues[0]->Push(Points), Points.size());
    for (int K = 1; K < 3; ++K) FramePanels[K]->AddPoints(Points);
    for (TIndicator* P : FullPanels) P->AddPoints(Points);
    EXPECT_TRUE(Pixels(Frames.Bitmap(), Bounds[2]) == Lower) << "the lower panel drew before its frame";
    EXPECT_TRUE(Pixels(Frames.Bitmap(), Bounds[1]) != Middle) << "the middle panel waited";
    EXPECT_TRUE(Frames.FramesWaiting());
    ASSERT_TRUE(FrameCame(Frames, Queues));
    EXPECT_TRUE(Pixels(Frames.Bitmap(), Bounds[2]) != Lower) << "the lower panel's frame drew nothing";
    Full.Draw();
    for (int K = 0; K < 3; ++K) {
      SCOPED_TRACE("panel " + std::to_string(K));
      ExpectSameWindow(*FramePanels[K], *FullPanels[K]);
    }
    ASSERT_TRUE(SamePixels(Frames.Bitmap(), Full.Bitmap()));
  }
}

// ============================================== a handler throwing at a frame

// The frame's autoscale widening raises OnAfterScale; the host's handler
// throws at the first. The failure is reported as any other of a Qt
// handler, once, and the feed goes on: the frames after it draw, and show
// what a full Draw shows.
TEST(FrameDrawingHandlers, AHandlerThrowingDuringAFrameIsReportedAndTheNextFrameDraws) {
  const TFrameCase C{"Throwing", doLeftToRight, true, true, dtLines, 1, false};
  TScope Frame, Full;
  for (TScope* S : {&Frame, &Full}) {
    S->SetBounds(0, 0, 240, 160);
    Prepare(S->Indicator(), C);
    S->Indicator().SetStoreData(true);
  }
  Frame.Indicator().FSetFrameDrawing(true);
  Frame.Draw();
  Full.Draw();
  int Throws = 1;
  Frame.OnAfterScale = [&](TPersistent*) {
    if (Throws-- > 0) throw std::runtime_error("host scale failed");
  };
  QSignalSpy Errors(&Frame, &TBufferedControl::errorOccurred);
  TWarnings Warnings;
  for (int Round = 0; Round < 3; ++Round) {
    SCOPED_TRACE("round " + std::to_string(Round));
    const std::vector<TDPoint> Points = Walk(C.Orientation, 0, Round);
    Frame.Indicator().AddPoints(Points);
    Full.Indicator().AddPoints(Points);
    ASSERT_TRUE(FrameCame(Frame));
    ASSERT_EQ(Errors.count(), 1);
    EXPECT_EQ(Errors[0][0].toString(), QStringLiteral("host scale failed"));
    EXPECT_EQ(Warnings.Texts, std::vector<std::string>{"frame: host scale failed"});
    if (Round == 0) continue;
    Full.Draw();
    ExpectSameWindow(Frame.Indicator(), Full.Indicator());
    ASSERT_TRUE(SamePixels(Frame.Bitmap(), Full.Bitmap()));
  }
}

// Two panels wait; the first one's handler throws during the frame. The
// other's frame is still drawn, without new points to ask for it, and is
// what a full Draw draws.
TEST(FrameDrawingHandlers, APanelsHandlerThrowingLeavesTheOthersFramesToDraw) {
  TScopeList List;
  List.SetBounds(0, 0, 240, 200);
  const TFrameCase C{"Throwing", doLeftToRight, true, true, dtLines, 1, false};
  TIndicator* Panels[2];
  for (int K = 0; K < 2; ++K) {
    Panels[K] = List.Indicators().AddIndicator(
        std::make_unique<TIndicator>(Rect(0, 100 * K, 240, 100 * (K + 1)), clBlue, clBlack, clRed));
    Prepare(*Panels[K], C);
    Panels[K]->FSetFrameDrawing(true);
  }
  List.Draw();
  Panels[0]->OnAfterScale = [](TPersistent*) { throw std::runtime_error("upper scale failed"); };
  QSignalSpy Errors(&List, &TBufferedControl::errorOccurred);
  TWarnings Warnings;
  const std::vector<TDPoint> Points = Walk(C.Orientation, 0, 1);
  for (TIndicator* P : Panels) P->AddPoints(Points);
  const std::vector<std::uint32_t> Lower = Pixels(List.Bitmap(), Rect(0, 100, 240, 200));
  ASSERT_TRUE(FrameCame(List));
  EXPECT_EQ(Errors.count(), 1);
  EXPECT_EQ(Warnings.Texts, std::vector<std::string>{"frame: upper scale failed"});
  const std::vector<std::uint32_t> Drawn = Pixels(List.Bitmap(), Rect(0, 100, 240, 200));
  EXPECT_TRUE(Drawn != Lower) << "the lower panel's frame drew nothing";
  // What its frame drew is its full Draw.
  List.Draw();
  EXPECT_TRUE(Pixels(List.Bitmap(), Rect(0, 100, 240, 200)) == Drawn);
}

}  // namespace
