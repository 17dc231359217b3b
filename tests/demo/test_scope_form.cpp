// The demo's oscilloscope form driven as a user would: its state after
// start, the trigger controls, the vertical cursors that stay with the shown
// sweep (placed, and dragged), the read-out and the state lamp, and the
// producer thread feeding the scope until stopped.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "chart/Readout.hpp"
#include "demo/ScopeForm.hpp"

namespace quorvadel {
namespace {

class ScopeFormTest : public ::testing::Test {
protected:
  void SetUp() override { Form = std::make_unique<TScopeForm>(); }
  TIndicator& I() { return Form->Scope->Indicator(); }

  // The generator's first signal sampled as the producer does, From .. To
  // seconds, handed over in display frames of 16 ms as the drain does.
  void Feed(double From, double To) {
    const TGeneratorChannel Sine = GeneratorChannels()[0];
    const auto First = static_cast<std::int64_t>(std::ceil(From * TScopeForm::SampleRate));
    const auto Last = static_cast<std::int64_t>(std::ceil(To * TScopeForm::SampleRate));
    constexpr std::int64_t Frame = static_cast<std::int64_t>(TScopeForm::SampleRate * 0.016);
    for (std::int64_t N = First; N < Last; N += Frame) {
      std::vector<double> X, Y;
      for (std::int64_t K = N; K < std::min(N + Frame, Last); ++K) {
        const double T = static_cast<double>(K) / TScopeForm::SampleRate;
        X.push_back(T);
        Y.push_back(Sine.Value(T));
      }
      I().AddPoints(X, Y);
    }
  }

  std::unique_ptr<TScopeForm> Form;
};

TEST_F(ScopeFormTest, StartsAsABenchScopeWithTheControlsShowingIt) {
  EXPECT_TRUE(I().TriggerOn());
  EXPECT_EQ(I().TriggerMode(), tmAuto);
  EXPECT_EQ(I().TriggerSlope(), tsRising);
  EXPECT_EQ(I().TriggerLevel(), 0);
  EXPECT_EQ(I().PreTrigger(), TScopeForm::PreTriggerFraction);
  EXPECT_EQ(I().TimeAxis(), taElapsed);
  EXPECT_EQ(I().MouseMode(), mmCursors);
  EXPECT_TRUE(I().MeasureCursors());
  EXPECT_TRUE(I().MeasureBox());
  EXPECT_DOUBLE_EQ(I().ShownRight() - I().ShownLeft(), TScopeForm::SweepSeconds);
  EXPECT_EQ(Form->cbxMode->currentIndex(), static_cast<int>(I().TriggerMode()));
  EXPECT_EQ(Form->cbxSlope->currentIndex(), static_cast<int>(I().TriggerSlope()));
  EXPECT_EQ(Form->spnLevel->value(), I().TriggerLevel());
  EXPECT_EQ(Form->lblState->text(), "Armed");
  EXPECT_FALSE(Form->Running());
  // The cursors stand in the window, a quarter period of the sine after the
  // trigger's place and a period further: the read-out says 50 Hz.
  for (const double X : {I().MeasureX1(), I().MeasureX2()}) {
    EXPECT_GE(X, I().ShownLeft());
    EXPECT_LE(X, I().ShownRight());
  }
  EXPECT_TRUE(Form->lblReadout->text().contains("dt 20.00 ms   1/dt 50.0 Hz")) << Form->lblReadout->text().toStdString();
}

// Times from the trigger in ms, fixed decimals, no "-0.000" from rounding
// errors, "-" where the trace has no value; absolute seconds before the
// first sweep.
TEST(ScopeReadoutText, AsABenchScopeShowsIt) {
  TMeasureReadout R;
  R.X1 = 2.005;
  R.X2 = 2.025;
  R.Y1 = -0.8;
  R.Y2 = 0.8;
  R.Deltas = CursorDeltas(R.X1, R.X2, R.Y1, R.Y2);
  R.Channels.push_back(TTraceReadout{0.8, 0.8 + 1e-16, 1e-16});
  EXPECT_EQ(ScopeReadoutText(R, 2.0), "t1 5.00 ms   t2 25.00 ms   dt 20.00 ms   1/dt 50.0 Hz\n"
                                      "v1 -0.800 V   v2 0.800 V   dv 1.600 V\n"
                                      "CH1 at t1 0.800 V   at t2 0.800 V   d 0.000 V");
  R.Channels[0] = TTraceReadout{-1e-16, std::nullopt, std::nullopt};
  R.X2 = R.X1;
  R.Deltas = CursorDeltas(R.X1, R.X2, R.Y1, R.Y2);
  EXPECT_EQ(ScopeReadoutText(R, std::nullopt), "t1 2.00500 s   t2 2.00500 s   dt 0.00 ms   1/dt -\n"
                                               "v1 -0.800 V   v2 0.800 V   dv 1.600 V\n"
                                               "CH1 at t1 0.000 V   at t2 -   d -");
}

TEST_F(ScopeFormTest, TriggerControlsSetThePanel) {
  Form->cbxMode->setCurrentIndex(1);
  EXPECT_EQ(I().TriggerMode(), tmNormal);
  Form->cbxSlope->setCurrentIndex(2);
  EXPECT_EQ(I().TriggerSlope(), tsEither);
  Form->spnLevel->setValue(0.25);
  EXPECT_EQ(I().TriggerLevel(), 0.25);
  Form->cbxSlope->setCurrentIndex(0);

  // Single: one sweep, the lamp says Stop; Re-arm takes the next.
  Form->cbxMode->setCurrentIndex(2);
  EXPECT_EQ(I().TriggerMode(), tmSingle);
  QSignalSpy Armed(Form->Scope, &TScope::armed);
  Form->btnArm->click();
  Feed(0, 0.2);
  EXPECT_EQ(I().Trigger().State(), trStopped);
  EXPECT_EQ(I().Trigger().SweepCount(), 1u);
  EXPECT_EQ(Form->lblState->text(), "Stop");
  Form->btnArm->click();
  EXPECT_GE(Armed.count(), 1);
  EXPECT_EQ(Form->lblState->text(), "Armed");
  Feed(0.2, 0.3);
  EXPECT_EQ(I().Trigger().SweepCount(), 2u);
}

// Every sweep shown brings the cursors along: they stand in its window, at
// the same distance from its trigger instant, and the read-out is of it
// (the sine at the trigger instant is at the level).
TEST_F(ScopeFormTest, CursorsStayInTheShownSweep) {
  const TGeneratorChannel Sine = GeneratorChannels()[0];
  int Checked = 0;
  QObject::connect(Form->Scope, &TScope::sweepShown, Form.get(), [&] {
    const TSweep S = *I().ShownSweep();
    // The form's receiver was connected first and has placed them.
    EXPECT_GE(I().MeasureX1(), I().ShownLeft());
    EXPECT_LE(I().MeasureX2(), I().ShownRight());
    EXPECT_NEAR(I().MeasureX1() - S.Trigger, Form->CursorOffset(0), 1e-12);
    EXPECT_NEAR(I().MeasureX2() - S.Trigger, Form->CursorOffset(1), 1e-12);
    // The read-out is of this sweep's samples: the signal at the cursors,
    // within the interpolation's error.
    const TMeasureReadout R = I().MeasureValues();
    ASSERT_TRUE(R.Channels[0].Y1.has_value());
    ASSERT_TRUE(R.Channels[0].Y2.has_value());
    EXPECT_NEAR(*R.Channels[0].Y1, Sine.Value(I().MeasureX1()), 0.01);
    EXPECT_NEAR(*R.Channels[0].Y2, Sine.Value(I().MeasureX2()), 0.01);
    ++Checked;
  });
  Feed(0, 0.5);
  EXPECT_GE(Checked, 5);
    EXPECT_FALSE(Form->lblReadout->text().contains("CH1 at t1 -")) << Form->lblReadout->text().toStdString();
}

// A cursor the user moves keeps its new distance from the trigger over the
// sweeps that follow.
TEST_F(ScopeFormTest, AMovedCursorKeepsItsPlaceOverTheSweeps) {
  Feed(0, 0.2);
  ASSERT_TRUE(I().ShownSweep().has_value());
  const double T = I().ShownSweep()->Trigger;
  // As a drag ends: the panel's setter, raising cursorsMoved.
  I().FSetMeasureX2(T + 0.010);
  EXPECT_NEAR(Form->CursorOffset(1), 0.010, 1e-12);
  EXPECT_NEAR(Form->CursorOffset(0), 0.005, 1e-12);
  Feed(0.2, 0.4);
  ASSERT_NE(I().ShownSweep()->Trigger, T);
  EXPECT_NEAR(I().MeasureX2() - I().ShownSweep()->Trigger, 0.010, 1e-12);
  EXPECT_TRUE(Form->lblReadout->text().contains("t2 10.00 ms   dt 5.00 ms   1/dt 200.0 Hz"))
      << Form->lblReadout->text().toStdString();
}

// The producer thread feeds the scope through its queue until stopped; a
// second start is no second thread, a stop after a stop nothing.
TEST_F(ScopeFormTest, TheGeneratorFeedsTheScopeUntilStopped) {
  Form->show();
  Form->Start();
  Form->Start();
  EXPECT_TRUE(Form->Running());
  QTRY_VERIFY_WITH_TIMEOUT(I().Trigger().SweepCount() >= 2, 20000);
  Form->cbxSignal->setCurrentIndex(1);
  Form->Stop();
  Form->Stop();
  EXPECT_FALSE(Form->Running());
  EXPECT_GT(I().Data().Count(), 0);
  EXPECT_FALSE(Form->lblReadout->text().contains("CH1 at t1 -")) << Form->lblReadout->text().toStdString();
}

}  // namespace
}  // namespace quorvadel
