// The demo's oscilloscope form (ScopeForm.hpp).
//
// Contents
//   1. The form: layout, the panel's settings, events
//   2. Cursors that stay with the sweep, the read-out and the state lamp
//   3. The producer thread
#include "demo/ScopeForm.hpp"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "chart/Readout.hpp"

namespace quorvadel {

// ============================================================== the form

TScopeForm::TScopeForm(QWidget* Parent) : QWidget(Parent) {
  setWindowTitle("Pondrel: oscilloscope");
  resize(900, 600);
  auto* Layout = new QVBoxLayout(this);
  auto* Controls = new QHBoxLayout();
  Layout->addLayout(Controls);

  cbxSignal = new QComboBox(this);
  // The combo's index is used as the generator's channel number, so the items must keep the order
  // of GeneratorChannels().
  for (const TGeneratorChannel& C : GeneratorChannels()) cbxSignal->addItem(C.Name);
  cbxMode = new QComboBox(this);
  // The handler below casts the item's index to TScope::TriggerMode, so the order here must be
  // that of the enumerators; the slope items depend on TriggerSlope in the same way.
  cbxMode->addItems({"auto", "normal", "single"});
  cbxSlope = new QComboBox(this);
  cbxSlope->addItems({"rising", "falling", "either"});
  spnLevel = new QDoubleSpinBox(this);
  spnLevel->setRange(-1.5, 1.5);
  spnLevel->setSingleStep(0.05);
  spnLevel->setPrefix("level ");
  spnLevel->setSuffix(" V");
  btnArm = new QPushButton("Re-arm", this);
  btnArm->setToolTip("Single mode: take the next sweep");
  lblState = new QLabel(this);
  lblState->setAlignment(Qt::AlignCenter);
  // The width is fixed so that a change of state does not shift the row. Of the 20 extra pixels,
  // the style sheet's padding takes 6 on each side.
  lblState->setFixedWidth(lblState->fontMetrics().horizontalAdvance("Trig'd") + 20);
  auto Caption = [this](const char* Text) { return new QLabel(Text, this); };
  for (QWidget* W : std::initializer_list<QWidget*>{Caption("Signal"), cbxSignal, Caption("Trigger"), cbxMode, cbxSlope,
                                                    spnLevel, btnArm, lblState})
    Controls->addWidget(W);
  Controls->addStretch();

  Scope = new TScope(this);
  Scope->setMinimumSize(640, 360);
  Layout->addWidget(Scope, 1);
  lblReadout = new QLabel(this);
  lblReadout->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lblReadout->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // A new text every sweep must not lay the form out again.
  lblReadout->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  lblReadout->setMinimumHeight(lblReadout->fontMetrics().height() * 3);
  Layout->addWidget(lblReadout);

  // A bench scope's screen: a dark graticule, a bright trace, time across
  // in elapsed seconds, volts up.
  Scope->FSetBackground(RGB(24, 24, 24));
  TIndicator& I = Scope->Indicator();
  I.FSetCaption("CH1 triggers: drag the cursors (yellow)");
  I.Font().SetColor(clWhite);
  I.GridFont().SetColor(RGB(190, 190, 190));
  I.FSetBackground(RGB(8, 12, 8));
  I.FSetGraphicColor(RGB(80, 230, 100));
  I.FSetAxisColor(RGB(120, 120, 120));
  I.FSetGridColor(RGB(55, 65, 55));
  I.FSetFullGrid(true);
  I.FSetUnitsY("V");
  I.SetWorldWidth(DPoint(0, SweepSeconds));
  I.SetWorldHeight(DPoint(-1.2, 1.2));
  // 20000 * 2 = 40000, the samples one generator makes in two seconds.
  I.FSetHistoryLimit(static_cast<std::int32_t>(SampleRate * 2));
  I.FSetTimeAxis(taElapsed);
  // Equal to the spin box's initial 0, which sends no valueChanged until it is altered.
  I.FSetTriggerLevel(0);
  I.FSetTriggerHysteresis(0.1);
  I.FSetPreTrigger(PreTriggerFraction);
  I.FSetTriggerColor(RGB(255, 140, 0));
  I.FSetTriggerOn(true);
  I.FSetMouseMode(mmCursors);
  // Until the first sweep: the trigger's place in the window it will take.
  const double Trigger = PreTriggerFraction * SweepSeconds;
  // The trigger stands at 0.25 * 0.04 = 0.01 s, which puts the cursors at 0.015 s and 0.035 s,
  // inside the window of 0 to 0.04 s.
  I.SetMeasurePositions(Trigger + FCursorOffset[0], Trigger + FCursorOffset[1], -0.8, 0.8);
  I.FSetMeasureCursors(true);
  // The read-out below the chart, and in the chart's corner (beside the
  // legend) where the cursors are dragged.
  I.FSetMeasureBox(true);
  // Two channels, CH1 triggering; the legend toggles them.
  I.FSetChannelCount(2);
  I.SetChannelName(0, "CH1");
  I.SetChannelName(1, "CH2");
  I.SetChannelColor(1, RGB(90, 170, 255));
  I.FSetLegend(true);

  // The signals are connected last, so the setup above runs none of these handlers. Without
  // generators the choice is not lost: Start() reads the combo itself. 1 - Index names the other
  // signal only while there are exactly two.
  connect(cbxSignal, &QComboBox::currentIndexChanged, this, [this](int Index) {
    if (FGenerator) FGenerator->SetSignal(Index);
    if (FGenerator2) FGenerator2->SetSignal(1 - Index);
  });
  connect(cbxMode, &QComboBox::currentIndexChanged, this, [this](int Index) {
    Scope->setTriggerMode(static_cast<TScope::TriggerMode>(Index));
    ShowState();
  });
  connect(cbxSlope, &QComboBox::currentIndexChanged, this,
          [this](int Index) { Scope->setTriggerSlope(static_cast<TScope::TriggerSlope>(Index)); });
  connect(spnLevel, &QDoubleSpinBox::valueChanged, Scope, &TScope::setTriggerLevel);
  connect(btnArm, &QPushButton::clicked, Scope, &TScope::armTrigger);
  connect(Scope, &TScope::triggered, this, [this] { ShowState(); });
  connect(Scope, &TScope::armed, this, [this] { ShowState(); });
  connect(Scope, &TScope::sweepShown, this, [this] {
    // The cursors move first because the read-out is taken at their positions.
    PlaceCursors();
    ShowReadout();
    ShowState();
  });
  connect(Scope, &TScope::cursorsMoved, this, [this] {
    if (!FPlacing) KeepCursorOffsets();
    ShowReadout();
  });
  ShowReadout();
  ShowState();
}

// The scope is a child widget, deleted only by the QWidget base after this body and the members
// are gone. Stop() therefore still finds it alive and can detach the queues before they are freed.
TScopeForm::~TScopeForm() { Stop(); }

// ========================================= cursors, read-out, state lamp

void TScopeForm::PlaceCursors() {
  TIndicator& P = Scope->Indicator();
  // Without a shown sweep there is no trigger instant to measure from, so the cursors stay where
  // they are.
  if (!P.ShownSweep()) return;
  const double T = P.ShownSweep()->Trigger;
  // A cursorsMoved raised by the call below would otherwise recompute the offsets from the sums
  // just written, and rounding could creep in sweep after sweep.
  FPlacing = true;
  // With a trigger at 1.230 s and the initial offsets, the cursors go to 1.235 s and 1.255 s. The
  // two Y positions are passed back unchanged.
  P.SetMeasurePositions(T + FCursorOffset[0], T + FCursorOffset[1], P.MeasureY1(), P.MeasureY2());
  FPlacing = false;
}

void TScopeForm::KeepCursorOffsets() {
  const TIndicator& P = Scope->Indicator();
  // Before the first sweep the window starts at 0 and the trigger will sit
  // at the pre-trigger point.
  const double T = P.ShownSweep() ? P.ShownSweep()->Trigger : P.ShownLeft() + PreTriggerFraction * SweepSeconds;
  // The inverse of PlaceCursors(): a cursor dragged to 1.240 s with the trigger at 1.230 s is kept
  // as 0.010. Left of the trigger the offset is negative.
  FCursorOffset[0] = P.MeasureX1() - T;
  FCursorOffset[1] = P.MeasureX2() - T;
}

void TScopeForm::ShowReadout() {
  const TIndicator& P = Scope->Indicator();
  std::optional<double> Trigger;
  if (P.ShownSweep()) Trigger = P.ShownSweep()->Trigger;
  lblReadout->setText(ScopeReadoutText(P.MeasureValues(), Trigger));
}

namespace {

// Value with a fixed number of decimals; what rounds to zero is "0.00", not
// "-0.00" (a sum of rounding errors has a sign, a reading does not).
QString Fixed(double Value, int Decimals) {
  const QString Text = QString::number(Value, 'f', Decimals);
  // With two decimals -0.004 gives "-0.00", which parses as zero and loses its sign, while -0.006
  // gives "-0.01" and keeps it.
  return Text.startsWith('-') && Text.toDouble() == 0 ? Text.mid(1) : Text;
}

}  // namespace

QString ScopeReadoutText(const TMeasureReadout& R, std::optional<double> Trigger) {
  // For X = 1.235 and a trigger at 1.230 this gives "5.00 ms", without a trigger "1.23500 s".
  auto Time = [&](double X) { return Trigger ? Fixed((X - *Trigger) * 1000, 2) + " ms" : Fixed(X, 5) + " s"; };
  auto Volts = [](std::optional<double> V) { return V ? Fixed(*V, 3) + " V" : QStringLiteral("-"); };
  const QString Hz = R.Deltas.InverseDX ? Fixed(*R.Deltas.InverseDX, 1) + " Hz" : QStringLiteral("-");
  QStringList Lines;
  // Cursors 0.020 s apart read "dt 20.00 ms" and "1/dt 50.0 Hz".
  Lines << QStringLiteral("t1 %1   t2 %2   dt %3 ms   1/dt %4").arg(Time(R.X1), Time(R.X2), Fixed(R.Deltas.DX * 1000, 2), Hz);
  Lines << QStringLiteral("v1 %1   v2 %2   dv %3").arg(Volts(R.Y1), Volts(R.Y2), Volts(R.Deltas.DY));
  for (std::size_t I = 0; I < R.Channels.size(); ++I) {
    const TTraceReadout& C = R.Channels[I];
    // The first arg() fills %1, the lowest marker; the second then fills %2 to %4 together.
    // Channels count from 0 in the data and from 1 in the text.
    Lines << QStringLiteral("CH%1 at t1 %2   at t2 %3   d %4")
                 .arg(static_cast<int>(I) + 1)
                 .arg(Volts(C.Y1), Volts(C.Y2), Volts(C.DY));
  }
  return Lines.join('\n');
}

void TScopeForm::ShowState() {
  const TTrigger& T = Scope->Indicator().Trigger();
  QString Text;
  QString Colour;
  switch (T.State()) {
    case trTriggered: Text = "Trig'd", Colour = "#2e7d32"; break;
    case trAuto: Text = "Auto", Colour = "#b26a00"; break;
    case trArmed: Text = "Armed", Colour = "#1565c0"; break;
    case trStopped: Text = "Stop", Colour = "#c62828"; break;
  }
  // This runs for every sweep shown, and setting a style sheet makes Qt style the label again.
  // Comparing the text is enough, since each text has one colour.
  if (lblState->text() == Text) return;
  lblState->setText(Text);
  lblState->setStyleSheet(QStringLiteral("QLabel { color: white; background: %1; border-radius: 3px; padding: 2px 6px; }")
                              .arg(Colour));
}

// ==================================================== the producer thread

void TScopeForm::Start() {
  // A second call while running changes nothing; after Stop() the generators can be started again.
  if (FGenerator) return;
  FQueue = std::make_unique<TFeedQueue>(static_cast<std::size_t>(SampleRate));
  // The queue is attached before its generator exists, because the generator's constructor starts
  // pushing from its own thread at once.
  Scope->AddFeedQueue(*FQueue);
  FGenerator = std::make_unique<TSignalGenerator>(*FQueue, SampleRate, GeneratorChannels(), cbxSignal->currentIndex());
  FQueue2 = std::make_unique<TFeedQueue>(static_cast<std::size_t>(SampleRate));
  // The second queue feeds channel 1. Each generator numbers its samples from 0, so the times of
  // both channels begin at 0.
  Scope->AddFeedQueue(*FQueue2, 1);
  FGenerator2 =
      std::make_unique<TSignalGenerator>(*FQueue2, SampleRate, GeneratorChannels(), 1 - cbxSignal->currentIndex());
}

void TScopeForm::Stop() {
  // Both producers are joined before either queue is touched, as each generator holds a reference
  // to its queue.
  for (auto* G : {&FGenerator, &FGenerator2}) {
    if (*G) {
      (*G)->Stop();
      // The null pointer makes Running() false, lets Start() work again and makes a repeated
      // Stop() harmless, such as the destructor's after an explicit one.
      G->reset();
    }
  }
  for (auto* Q : {&FQueue, &FQueue2}) {
    if (*Q) {
      // The scope was given the queue by reference, so it must let go before the queue is
      // destroyed.
      Scope->RemoveFeedQueue(**Q);
      Q->reset();
    }
  }
}

}  // namespace quorvadel
