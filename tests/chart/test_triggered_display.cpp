// The panel's triggered display and measurement cursors: sweeps aligned to
// the pixel, the modes, no redraw before a sweep is complete, the off switch
// against the plain feed, the events, the properties; cursor read-outs for
// known data, dragging, and the overlay that leaves the bitmap alone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "chart/FeedQueue.hpp"
#include "chart/Properties.hpp"
#include "chart/Scope.hpp"
#include "platform/Bitmap.hpp"

using namespace quorvadel;

namespace {

// Graphic area 200 x 100 pixels from (11, 11); x 0 .. 100, y -1 .. 1.
constexpr std::int32_t kMargin = 10, kAreaW = 200, kAreaH = 100;
constexpr double kPeriod = 40;

void Prepare(TOffscreenScope& S) {
  S.BeginUpdate();
  S.SetBounds(kAreaW + 2 * kMargin + 2, kAreaH + 2 * kMargin + 2);
  TIndicator& I = S.Indicator();
  I.FSetMARGIN_LEFT(kMargin);
  I.FSetMARGIN_RIGHT(kMargin);
  I.FSetMARGIN_TOP(kMargin);
  I.FSetMARGIN_BOTTOM(kMargin);
  I.FSetLabels(false);
  I.SetWorldWidth(DPoint(0, 100));
  I.SetWorldHeight(DPoint(-1, 1));
  S.EndUpdate();
}

// A sine of kPeriod, sampled every Step from x = From to To: rising zeros
// at whole periods.
void FeedSine(TIndicator& I, double From, double To, double Step = 0.37) {
  std::vector<double> X, Y;
  for (double T = From; T < To; T += Step) {
    X.push_back(T);
    Y.push_back(0.9 * std::sin(2 * std::numbers::pi * T / kPeriod));
  }
  I.AddPoints(X, Y);
}

bool SamePixels(TBitmap& A, TBitmap& B) {
  return A.Width() == B.Width() && A.Height() == B.Height() &&
         std::memcmp(A.Bits(), B.Bits(), static_cast<std::size_t>(A.Width()) * A.Height() * 4) == 0;
}

void CopyPixels(TBitmap& From, TBitmap& Into) {
  Into.SetSize(From.Width(), From.Height());
  std::memcpy(Into.Bits(), From.Bits(), static_cast<std::size_t>(From.Width()) * From.Height() * 4);
}

void TriggerOn(TIndicator& I, TTriggerMode Mode, double Pre) {
  I.FSetTriggerLevel(0);
  I.FSetTriggerHysteresis(0.1);
  I.FSetTriggerMode(Mode);
  I.FSetPreTrigger(Pre);
  I.FSetTriggerOn(true);
}

// ======================================================= sweep alignment

class SweepAlignment : public ::testing::TestWithParam<double> {};

// The window is the sweep; the trigger instant's column is the pre-trigger
// position, and the instant marker sits there.
TEST_P(SweepAlignment, TriggerInstantSitsAtThePreTriggerColumn) {
  const double Pre = GetParam();
  TOffscreenScope S;
  Prepare(S);
  TIndicator& I = S.Indicator();
  TriggerOn(I, tmNormal, Pre);
  FeedSine(I, 0, 400);
  ASSERT_TRUE(I.ShownSweep().has_value());
  const TSweep Sweep = *I.ShownSweep();
  EXPECT_FALSE(Sweep.Forced);
  // A rising zero of the sine, within the linear interpolation's error.
  EXPECT_NEAR(Sweep.Trigger, std::round(Sweep.Trigger / kPeriod) * kPeriod, 0.01);
  EXPECT_DOUBLE_EQ(I.ShownLeft(), Sweep.Left);
  EXPECT_NEAR(I.ShownRight(), Sweep.Right, 1e-9);
  const TRect& G = I.GraphicRect();
  const std::int32_t Expected = std::min(G.Left + static_cast<std::int32_t>(std::lround(Pre * kAreaW)), G.Right - 1);
  EXPECT_EQ(std::min(I.WorldToScreen(DPoint(Sweep.Trigger, 0)).X, G.Right - 1), Expected);
  TBitmap& B = S.Bitmap();
  EXPECT_EQ(B.GetPixel(Expected, G.Top), I.TriggerColor());
  EXPECT_EQ(B.GetPixel(Expected, G.Bottom - 1), I.TriggerColor());
  // The level marker: row of y = 0 at both sides.
  const std::int32_t LevelRow = I.WorldToScreen(DPoint(0, 0)).Y;
  EXPECT_EQ(B.GetPixel(G.Left, LevelRow), I.TriggerColor());
  EXPECT_EQ(B.GetPixel(G.Right - 1, LevelRow), I.TriggerColor());
}

INSTANTIATE_TEST_SUITE_P(Fractions, SweepAlignment, ::testing::Values(0.0, 0.25, 0.5, 0.8, 1.0));

// ================================================================ modes

// The source channel's crossings trigger, whatever the other channels do.
TEST(TriggeredDisplay, TheSourceChannelTriggers) {
  TOffscreenScope S;
  Prepare(S);
  TIndicator& I = S.Indicator();
  I.FSetChannelCount(2);
  I.FSetTriggerSource(1);
  TriggerOn(I, tmNormal, 0.25);
  // Channel 0 stays below the level; channel 1 is the sine delayed by 3.
  for (double T = 0; T < 400; T += 0.37)
    I.AddSample(T, {-0.5, 0.9 * std::sin(2 * std::numbers::pi * (T - 3) / kPeriod)});
  ASSERT_TRUE(I.ShownSweep().has_value());
  const TSweep Sweep = *I.ShownSweep();
  EXPECT_FALSE(Sweep.Forced);
  EXPECT_NEAR(Sweep.Trigger - 3, std::round((Sweep.Trigger - 3) / kPeriod) * kPeriod, 0.01);

  // A source the panel does not have never triggers; auto mode runs free.
  TOffscreenScope Missing;
  Prepare(Missing);
  TIndicator& M = Missing.Indicator();
  M.FSetTriggerSource(3);
  TriggerOn(M, tmAuto, 0.25);
  FeedSine(M, 0, 400);
  ASSERT_TRUE(M.ShownSweep().has_value());
  EXPECT_TRUE(M.ShownSweep()->Forced);
}

TEST(TriggeredDisplay, NormalModeWaitsForASignalThatNeverCrosses) {
  TOffscreenScope S;
  Prepare(S);
  TIndicator& I = S.Indicator();
  TriggerOn(I, tmNormal, 0.5);
  I.FSetTriggerLevel(2);  // above the sine
  FeedSine(I, 0, 1000);
  EXPECT_FALSE(I.ShownSweep().has_value());
  EXPECT_EQ(I.Trigger().State(), trArmed);
  // Stored for the sweeps, although StoreData is off.
  EXPECT_GT(I.Data().Count(), 2000);
}

TEST(TriggeredDisplay, AutoModeRunsFreeWithoutCrossings) {
  TOffscreenScope S;
  Prepare(S);
  TIndicator& I = S.Indicator();
  TriggerOn(I, tmAuto, 0.5);
  I.FSetTriggerLevel(2);
  FeedSine(I, 0, 1000);
  ASSERT_TRUE(I.ShownSweep().has_value());
  EXPECT_TRUE(I.ShownSweep()->Forced);
}

TEST(TriggeredDisplay, SingleModeFreezesUntilArmed) {
  TOffscreenScope S;
  Prepare(S);
  TIndicator& I = S.Indicator();
  TriggerOn(I, tmSingle, 0.5);
  int Armed = 0;
  I.OnArmed = [&Armed](TPersistent*) { ++Armed; };
  FeedSine(I, 0, 200);
  ASSERT_TRUE(I.ShownSweep().has_value());
  const TSweep First = *I.ShownSweep();
  EXPECT_EQ(I.Trigger().State(), trStopped);
  TBitmap Before;
  CopyPixels(S.Bitmap(), Before);
  FeedSine(I, 200, 600);
  EXPECT_EQ(I.ShownSweep()->Trigger, First.Trigger);
  EXPECT_TRUE(SamePixels(S.Bitmap(), Before));
  I.ArmTrigger();
  EXPECT_EQ(Armed, 1);
  FeedSine(I, 600, 800);
  ASSERT_TRUE(I.ShownSweep().has_value());
  EXPECT_GT(I.ShownSweep()->Trigger, 590);
  EXPECT_EQ(I.Trigger().State(), trStopped);
}

// A sweep still filling changes no pixel; its completion redraws once.
TEST(TriggeredDisplay, NoRedrawBeforeTheSweepIsComplete) {
  TOffscreenScope S;
  Prepare(S);
  TIndicator& I = S.Indicator();
  TriggerOn(I, tmNormal, 0.25);
  FeedSine(I, 0, 140);  // the first sweep: trigger at 40, window 15 .. 115
  ASSERT_TRUE(I.ShownSweep().has_value());
  const TSweep First = *I.ShownSweep();
  TBitmap Before;
  CopyPixels(S.Bitmap(), Before);
  // The next sweep triggers at 120 and ends at 195: point by point up to it.
  int Shown = 0;
  I.OnSweepShown = [&Shown](TPersistent*) { ++Shown; };
  double T = 140;
  for (; T < 194; T += 0.37) {
    I.AddPoint(DPoint(T, 0.9 * std::sin(2 * std::numbers::pi * T / kPeriod)));
    ASSERT_EQ(I.ShownSweep()->Trigger, First.Trigger) << "at x " << T;
  }
  EXPECT_TRUE(SamePixels(S.Bitmap(), Before));
  EXPECT_EQ(Shown, 0);
  ASSERT_TRUE(I.Trigger().Sweep().has_value());
  for (; T < 197; T += 0.37) I.AddPoint(DPoint(T, 0.9 * std::sin(2 * std::numbers::pi * T / kPeriod)));
  EXPECT_NEAR(I.ShownSweep()->Trigger, 120, 0.01);
  EXPECT_FALSE(SamePixels(S.Bitmap(), Before));
  EXPECT_EQ(Shown, 1);
}

// A batch that completes several sweeps shows only its last.
TEST(TriggeredDisplay, ABatchShowsItsLastSweep) {
  TOffscreenScope S;
  Prepare(S);
  TIndicator& I = S.Indicator();
  TriggerOn(I, tmNormal, 0.5);
  int Triggered = 0;
  I.OnTriggered = [&Triggered](TPersistent*) { ++Triggered; };
  // Told once, when the window already is the sweep's and drawn.
  std::vector<TSweep> Shown;
  I.OnSweepShown = [&](TPersistent*) {
    ASSERT_TRUE(I.ShownSweep().has_value());
    EXPECT_EQ(I.ShownLeft(), I.ShownSweep()->Left);
    Shown.push_back(*I.ShownSweep());
  };
  FeedSine(I, 0, 1000);
  EXPECT_GT(I.Trigger().SweepCount(), 3u);
  EXPECT_EQ(I.ShownSweep()->Trigger, I.Trigger().LastSweep()->Trigger);
  EXPECT_GE(Triggered, static_cast<int>(I.Trigger().SweepCount()));
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0].Trigger, I.Trigger().LastSweep()->Trigger);
}

// ======================================================= late channels

std::vector<TDPoint> SinePoints(double From, double To, double Delay = 0, double Step = 0.37) {
  std::vector<TDPoint> P;
  for (double T = From; T < To; T += Step) P.push_back(DPoint(T, 0.9 * std::sin(2 * std::numbers::pi * (T - Delay) / kPeriod)));
  return P;
}

double LastX(const TPline& D) { return D.Count() == 0 ? -1 : D.GetReference(D.Count() - 1)[0]; }

// Channel 1 in lime beside channel 0, triggered in normal mode.
TIndicator& TwoChannelsTriggered(TOffscreenScope& S) {
  Prepare(S);
  TIndicator& I = S.Indicator();
  I.FSetChannelCount(2);
  I.SetChannelColor(1, clLime);
  TriggerOn(I, tmNormal, 0.5);
  return I;
}

// Whether any of the last few columns of the graphic area has Color.
bool ReachesRightEdge(TBitmap& B, const TIndicator& I, TColor Color) {
  const TRect& G = I.GraphicRect();
  for (std::int32_t X = G.Right - 3; X < G.Right; ++X)
    for (std::int32_t Y = G.Top; Y < G.Bottom; ++Y)
      if (B.GetPixel(X, Y) == Color) return true;
  return false;
}

// Channels fed one after the other, each in its own calls: a sweep the
// source completed waits for every visible channel to reach its right edge;
// a channel that has stopped holds it only for two more calls of the source,
// and is waited for again once it is fed.
TEST(TriggeredDisplay, ASweepWaitsForEveryVisibleChannel) {
  TOffscreenScope S;
  TIndicator& I = TwoChannelsTriggered(S);
  std::vector<TSweep> Shown;
  // While channel 1 is fed, whatever is shown holds it up to the right edge.
  bool Fed = true;
  I.OnSweepShown = [&](TPersistent*) {
    Shown.push_back(*I.ShownSweep());
    if (Fed) {
      EXPECT_GE(LastX(I.ChannelData(1)), I.ShownSweep()->Right);
    }
  };
  I.AddPoints(0, SinePoints(0, 400));
  I.AddPoints(1, SinePoints(0, 100, 3));
  ASSERT_FALSE(Shown.empty());
  EXPECT_LE(Shown.back().Right, 100);
  I.AddPoints(1, SinePoints(100, 400, 3));
  ASSERT_GT(Shown.back().Right, 300);
  EXPECT_TRUE(ReachesRightEdge(S.Bitmap(), I, clLime));
  EXPECT_TRUE(ReachesRightEdge(S.Bitmap(), I, I.GraphicColor()));

  // Channel 1 stops at 400: two more calls of the source show its sweeps.
  Fed = false;
  const std::size_t Before = Shown.size();
  I.AddPoints(0, SinePoints(400, 500));
  EXPECT_EQ(Shown.size(), Before);
  I.AddPoints(0, SinePoints(500, 600));
  ASSERT_EQ(Shown.size(), Before + 1);
  EXPECT_GT(Shown.back().Right, 500);
  // Given up on, it holds nothing until it is fed again.
  I.AddPoints(0, SinePoints(600, 700));
  ASSERT_EQ(Shown.size(), Before + 2);
  EXPECT_GT(Shown.back().Right, 600);
  I.AddPoints(1, SinePoints(700, 710, 3));
  I.AddPoints(0, SinePoints(700, 900));
  EXPECT_EQ(Shown.size(), Before + 2);
  I.AddPoints(1, SinePoints(710, 900, 3));
  ASSERT_EQ(Shown.size(), Before + 3);
  EXPECT_GT(Shown.back().Right, 800);

  // A hidden channel is not waited for.
  I.SetChannelVisible(1, false);
  I.AddPoints(0, SinePoints(900, 1100));
  ASSERT_EQ(Shown.size(), Before + 4);
  EXPECT_GT(Shown.back().Right, 1000);
}

// Fed through a queue each, drained once a frame: a channel whose points
// come a frame later than the source's is waited for; one that stopped holds
// the display for two more frames at most.
TEST(TriggeredDisplay, DrainedQueuesShowWholeSweeps) {
  TOffscreenScope S;
  TIndicator& I = TwoChannelsTriggered(S);
  TFeedQueue Q0(1 << 12), Q1(1 << 12);
  TFeedQueues Set;
  Set.Add(Q0, 0);
  Set.Add(Q1, 1);
  int Shown = 0;
  I.OnSweepShown = [&](TPersistent*) { ++Shown; };
  for (int Frame = 0; Frame < 4; ++Frame) {
    // Channel 1's share of each frame comes with the next.
    Q0.Push(SinePoints(Frame * 100.0, Frame * 100.0 + 100));
    if (Frame > 0) Q1.Push(SinePoints(Frame * 100.0 - 100, Frame * 100.0, 3));
    Set.DrainInto(I);
    if (I.ShownSweep()) {
      EXPECT_GE(LastX(I.ChannelData(1)), I.ShownSweep()->Right) << "frame " << Frame;
    }
  }
  ASSERT_GT(Shown, 0);
  EXPECT_GT(I.ShownSweep()->Right, 200);
  EXPECT_TRUE(ReachesRightEdge(S.Bitmap(), I, clLime));

  // Channel 1 stops at 300: the sweeps it left unfinished give it up two
  // frames after their own, and what came since shows without it.
  const int Before = Shown;
  Q0.Push(SinePoints(400, 600));
  Set.DrainInto(I);
  EXPECT_EQ(Shown, Before);
  Set.DrainInto(I);
  EXPECT_EQ(Shown, Before + 1);
  EXPECT_GT(I.ShownSweep()->Right, 500);
}

// ============================================================ off switch

// Trigger settings changed but off: the same pixels, store and window as a
// panel that never heard of it.
TEST(TriggeredDisplay, OffDrawsAsThePlainFeed) {
  for (const bool Slide : {false, true}) {
    TOffscreenScope Plain, Switched;
    Prepare(Plain);
    Prepare(Switched);
    for (TOffscreenScope* S : {&Plain, &Switched}) {
      S->Indicator().FSetSlide(Slide);
      S->Indicator().SetStoreData(true);
    }
    TIndicator& I = Switched.Indicator();
    I.FSetTriggerLevel(0.3);
    I.FSetTriggerMode(tmSingle);
    I.FSetSweepWidth(17);
    I.FSetTriggerOn(true);
    I.FSetTriggerOn(false);
    Plain.Draw();
    FeedSine(Plain.Indicator(), 0, 300);
    FeedSine(I, 0, 300);
    EXPECT_TRUE(SamePixels(Plain.Bitmap(), Switched.Bitmap())) << "slide " << Slide;
    EXPECT_EQ(Plain.Indicator().Data().Count(), I.Data().Count());
    EXPECT_EQ(Plain.Indicator().ShownLeft(), I.ShownLeft());
  }
}

// ============================================================ properties

TEST(TriggeredDisplay, PublishedByName) {
  TOffscreenScope S;
  TIndicator& I = S.Indicator();
  EXPECT_TRUE(SetIndicatorProperty(I, "TriggerMode", std::string("tmSingle")));
  EXPECT_TRUE(SetIndicatorProperty(I, "TriggerSlope", std::string("tsFalling")));
  EXPECT_TRUE(SetIndicatorProperty(I, "TriggerLevel", std::string("0.25")));
  EXPECT_TRUE(SetIndicatorProperty(I, "PreTrigger", 0.1));
  EXPECT_TRUE(SetIndicatorProperty(I, "SweepWidth", 5.0));
  EXPECT_TRUE(SetIndicatorProperty(I, "TriggerOn", true));
  EXPECT_TRUE(SetIndicatorProperty(I, "MeasureX2", 3.5));
  EXPECT_FALSE(SetIndicatorProperty(I, "TriggerMode", std::string("tmSometimes")));
  EXPECT_EQ(I.TriggerMode(), tmSingle);
  EXPECT_EQ(I.TriggerSlope(), tsFalling);
  EXPECT_EQ(I.TriggerLevel(), 0.25);
  EXPECT_EQ(I.PreTrigger(), 0.1);
  EXPECT_EQ(I.SweepWidth(), 5.0);
  EXPECT_TRUE(I.TriggerOn());
  EXPECT_EQ(I.MeasureX2(), 3.5);
  EXPECT_EQ(std::get<std::string>(*GetIndicatorProperty(I, "TriggerMode")), "tmSingle");
}

// ============================================================== cursors

// y = 2x from 0 to 10, cursors at x 2 and 7, y -0.5 and 0.5.
TEST(MeasureCursors, ReadOutOfKnownData) {
  TOffscreenScope S;
  Prepare(S);
  TIndicator& I = S.Indicator();
  I.SetStoreData(true);
  for (int K = 0; K <= 10; ++K) I.AddPoint(DPoint(K, 2.0 * K));
  I.SetMeasurePositions(2, 7, -0.5, 0.5);
  const TMeasureReadout R = I.MeasureValues();
  EXPECT_EQ(R.Deltas.DX, 5);
  EXPECT_EQ(R.Deltas.DY, 1);
  ASSERT_TRUE(R.Deltas.InverseDX.has_value());
  EXPECT_DOUBLE_EQ(*R.Deltas.InverseDX, 0.2);
  ASSERT_EQ(R.Channels.size(), 1u);
  EXPECT_EQ(R.Channels[0].Y1, 4);
  EXPECT_EQ(R.Channels[0].Y2, 14);
  EXPECT_EQ(R.Channels[0].DY, 10);
  // Beyond the data: no value.
  I.FSetMeasureX2(50);
  EXPECT_FALSE(I.MeasureValues().Channels[0].Y2.has_value());
  const std::vector<std::string> Lines = MeasureReadoutLines(I.MeasureValues());
  ASSERT_EQ(Lines.size(), 3u);
  EXPECT_EQ(Lines[0], "x1 2  x2 50  dx 48  1/dx 0.02083");
  EXPECT_EQ(Lines[2], "ch0 4  -  d -");
}

// Each channel is read at the vertical cursors, interpolated between its
// own samples.
TEST(MeasureCursors, EveryChannelIsReadAtTheVerticalCursors) {
  TOffscreenScope S;
  Prepare(S);
  TIndicator& I = S.Indicator();
  I.SetStoreData(true);
  I.FSetChannelCount(3);
  for (int K = 0; K <= 10; ++K) I.AddSample(K, {2.0 * K, -1.0 * K, 5.0});
  I.SetChannelVisible(2, false);
  I.SetMeasurePositions(2.5, 7, -0.5, 0.5);
  const TMeasureReadout R = I.MeasureValues();
  ASSERT_EQ(R.Channels.size(), 3u);
  EXPECT_EQ(R.Channels[0].Y1, 5);
  EXPECT_EQ(R.Channels[1].Y1, -2.5);
  EXPECT_EQ(R.Channels[1].Y2, -7);
  EXPECT_EQ(R.Channels[1].DY, -4.5);
  EXPECT_EQ(R.Channels[2].Y2, 5);
  EXPECT_EQ(MeasureReadoutLines(R).size(), 5u);
}

// Fed top to bottom, time runs along y: x = 2y from y 0 to 10, the values
// read at the horizontal cursors y 2 and 7, and 1/dy is the frequency.
TEST(MeasureCursors, ReadOutTopToBottomIsAtTheHorizontalCursors) {
  TOffscreenScope S;
  Prepare(S);
  TIndicator& I = S.Indicator();
  I.FSetOrientation(doTopToBottom);
  I.SetStoreData(true);
  for (int K = 0; K <= 10; ++K) I.AddPoint(DPoint(2.0 * K, K));
  I.SetMeasurePositions(-0.5, 0.5, 2, 7);
  const TMeasureReadout R = I.MeasureValues();
  EXPECT_TRUE(R.TimeAlongY);
  ASSERT_EQ(R.Channels.size(), 1u);
  EXPECT_EQ(R.Channels[0].Y1, 4);
  EXPECT_EQ(R.Channels[0].Y2, 14);
  EXPECT_EQ(R.Channels[0].DY, 10);
  const std::vector<std::string> Lines = MeasureReadoutLines(R);
  ASSERT_EQ(Lines.size(), 3u);
  EXPECT_EQ(Lines[0], "x1 -0.5  x2 0.5  dx 1");
  EXPECT_EQ(Lines[1], "y1 2  y2 7  dy 5  1/dy 0.2");
  EXPECT_EQ(Lines[2], "ch0 4  14  d 10");
  // The vertical cursors stand on values, not times: moving them changes
  // no channel value.
  I.SetMeasurePositions(1, 3, 2, 7);
  EXPECT_EQ(I.MeasureValues().Channels[0].Y1, 4);
  // A time beyond the data has no value.
  I.FSetMeasureY2(50);
  EXPECT_FALSE(I.MeasureValues().Channels[0].Y2.has_value());
}

// Cursors live in the overlay only: the bitmap is that of a panel without
// them, with or without sliding; the picture shows them at their pixels.
TEST(MeasureCursors, OverlayLeavesTheBitmapAlone) {
  TOffscreenScope Plain, Measured;
  for (TOffscreenScope* S : {&Plain, &Measured}) {
    Prepare(*S);
    S->Indicator().FSetSlide(true);
  }
  TIndicator& I = Measured.Indicator();
  I.SetMeasurePositions(30, 60, -0.5, 0.25);
  I.FSetMeasureCursors(true);
  I.FSetMeasureBox(false);
  FeedSine(Plain.Indicator(), 0, 250);
  FeedSine(I, 0, 250);
  EXPECT_TRUE(SamePixels(Plain.Bitmap(), Measured.Bitmap()));
  TBitmap Shown;
  Measured.Picture(Shown);
  const TRect& G = I.GraphicRect();
  const TColor C = I.MeasureColor();
  // x 30 and 60 are out of the slid window now; the horizontal ones show.
  const std::int32_t Row1 = I.WorldToScreen(DPoint(0, -0.5)).Y;
  const std::int32_t Row2 = I.WorldToScreen(DPoint(0, 0.25)).Y;
  for (std::int32_t X = G.Left; X < G.Right; ++X) {
    ASSERT_EQ(Shown.GetPixel(X, Row1), C) << X;
    ASSERT_EQ(Shown.GetPixel(X, Row2), C) << X;
  }
  I.SetMeasurePositions(I.ShownLeft() + 25, I.ShownLeft() + 50, -0.5, 0.25);
  Measured.Picture(Shown);
  const std::int32_t Col = G.Left + 50;  // 25 units, 2 pixels each
  for (std::int32_t Y = G.Top; Y < G.Bottom; ++Y) ASSERT_EQ(Shown.GetPixel(Col, Y), C) << Y;
  // Off: the picture is the bitmap.
  I.FSetMeasureCursors(false);
  Measured.Picture(Shown);
  EXPECT_TRUE(SamePixels(Shown, Measured.Bitmap()));
}

// The read-out box and the legend share the top left corner: the box stands
// beside the legend, whose pixels the picture shows as the bitmap has them.
TEST(MeasureCursors, ReadOutBoxLeavesTheLegendShowing) {
  TOffscreenScope S;
  Prepare(S);
  TIndicator& I = S.Indicator();
  I.SetStoreData(true);
  I.FSetChannelCount(2);
  I.FSetLegend(true);
  // Cursors clear of the legend: only the box could cover it.
  I.SetMeasurePositions(70, 90, -0.6, -0.8);
  I.FSetMeasureCursors(true);
  FeedSine(I, 0, 100);
  S.Draw();
  const TRect Legend = I.LegendRect();
  ASSERT_FALSE(Legend.Empty());
  TBitmap Shown;
  S.Picture(Shown);
  for (std::int32_t Y = Legend.Top; Y < Legend.Bottom; ++Y)
    for (std::int32_t X = Legend.Left; X < Legend.Right; ++X)
      ASSERT_EQ(Shown.GetPixel(X, Y), S.Bitmap().GetPixel(X, Y)) << X << ", " << Y;
  // The box's left side, one padding right of the legend.
  const std::int32_t BoxLeft = Legend.Right + 3;
  EXPECT_EQ(Shown.GetPixel(BoxLeft, Legend.Top + 5), I.MeasureColor());
  EXPECT_NE(S.Bitmap().GetPixel(BoxLeft, Legend.Top + 5), I.MeasureColor());
}

TEST(MeasureCursors, DraggedInCursorMode) {
  TOffscreenScope S;
  Prepare(S);
  TIndicator& I = S.Indicator();
  I.FSetMouseMode(mmCursors);
  I.SetMeasurePositions(25, 75, -0.5, 0.5);
  I.FSetMeasureCursors(true);
  int Moved = 0;
  I.OnCursorsMoved = [&Moved](TPersistent*) { ++Moved; };
  const TRect& G = I.GraphicRect();
  const std::int32_t X1 = I.WorldToScreen(DPoint(25, 0)).X;
  const std::int32_t Y = G.Top + 10;
  // Three pixels off the line still takes it.
  I.MouseDown(mbLeft, Shift(ssLeft), X1 + 3, Y);
  I.MouseMove(Shift(ssLeft), X1 + 20, Y);
  I.MouseMove(Shift(ssLeft), X1 + 40, Y);
  I.MouseUp(mbLeft, 0, X1 + 40, Y);
  EXPECT_DOUBLE_EQ(I.MeasureX1(), I.ScreenToWorld(TPoint{X1 + 40, Y})[0]);
  EXPECT_EQ(I.MeasureX2(), 75);
  EXPECT_EQ(Moved, 2);
  // A horizontal one, by its row.
  const std::int32_t RowY2 = I.WorldToScreen(DPoint(0, 0.5)).Y;
  I.MouseDown(mbLeft, Shift(ssLeft), G.Left + 100, RowY2 - 2);
  I.MouseMove(Shift(ssLeft), G.Left + 100, RowY2 + 30);
  I.MouseUp(mbLeft, 0, G.Left + 100, RowY2 + 30);
  EXPECT_DOUBLE_EQ(I.MeasureY2(), I.ScreenToWorld(TPoint{0, RowY2 + 30})[1]);
  // Far from every cursor: nothing moves.
  const double Before[4] = {I.MeasureX1(), I.MeasureX2(), I.MeasureY1(), I.MeasureY2()};
  I.MouseDown(mbLeft, Shift(ssLeft), G.Left + 125, G.Top + 5);
  I.MouseMove(Shift(ssLeft), G.Left + 160, G.Top + 40);
  I.MouseUp(mbLeft, 0, G.Left + 160, G.Top + 40);
  EXPECT_EQ(I.MeasureX1(), Before[0]);
  EXPECT_EQ(I.MeasureX2(), Before[1]);
  EXPECT_EQ(I.MeasureY1(), Before[2]);
  EXPECT_EQ(I.MeasureY2(), Before[3]);
}

}  // namespace
