// The demo's oscilloscope form (ScopeForm.hpp).
//
// Contents
//   1. The generator's signals
//   2. The form: layout, controls, events
//   3. The producer thread
#include "demo/ScopeForm.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <chrono>
#include <cmath>
#include <numbers>
#include <random>
#include <stop_token>

#include "chart/Readout.hpp"

namespace quorvadel {

// =========================================================== the signals

std::vector<TGeneratorChannel> GeneratorChannels() {
  constexpr double Pi = std::numbers::pi;
  // More channels are one line each here once a panel takes several.
  return {
      {"sine with bursts",
       [](double T) {
         const double Burst = std::fmod(T, 1.5) < 0.03 ? 0.6 * std::sin(2 * Pi * 600 * T) : 0.0;
         return 0.8 * std::sin(2 * Pi * 50 * T) + Burst;
       }},
      {"noisy square",
       [Noise = std::make_shared<std::mt19937>(7)](double T) {
         std::uniform_real_distribution<double> N(-0.08, 0.08);
         return (std::fmod(T * 25, 1.0) < 0.5 ? 0.7 : -0.7) + N(*Noise);
       }},
  };
}

// ============================================================== the form

TScopeForm::TScopeForm(QWidget* Parent) : QWidget(Parent), FChannels(GeneratorChannels()) {
  setWindowTitle("Pondrel: oscilloscope");
  auto* Layout = new QVBoxLayout(this);
  auto* Controls = new QHBoxLayout();
  Layout->addLayout(Controls);

  cbxSignal = new QComboBox(this);
  for (const TGeneratorChannel& C : FChannels) cbxSignal->addItem(C.Name);
  cbxMode = new QComboBox(this);
  cbxMode->addItems({"auto", "normal", "single"});
  cbxSlope = new QComboBox(this);
  cbxSlope->addItems({"rising", "falling", "either"});
  spnLevel = new QDoubleSpinBox(this);
  spnLevel->setRange(-1.5, 1.5);
  spnLevel->setSingleStep(0.05);
  spnLevel->setPrefix("level ");
  btnArm = new QPushButton("Re-arm", this);
  lblState = new QLabel(this);
  for (QWidget* W : std::initializer_list<QWidget*>{cbxSignal, cbxMode, cbxSlope, spnLevel, btnArm, lblState})
    Controls->addWidget(W);
  Controls->addStretch();

  Scope = new TScope(this);
  Scope->setMinimumSize(640, 360);
  Layout->addWidget(Scope, 1);
  lblReadout = new QLabel(this);
  lblReadout->setTextInteractionFlags(Qt::TextSelectableByMouse);
  Layout->addWidget(lblReadout);

  TIndicator& I = Scope->Indicator();
  I.FSetCaption("Oscilloscope: drag the cursors");
  I.FSetGraphicColor(RGB(60, 220, 90));
  I.FSetFullGrid(true);
  I.SetWorldWidth(DPoint(0, 0.04));
  I.SetWorldHeight(DPoint(-1.5, 1.5));
  I.FSetHistoryLimit(static_cast<std::int32_t>(SampleRate * 2));
  I.FSetTimeAxis(taElapsed);
  I.FSetTriggerLevel(0);
  I.FSetTriggerHysteresis(0.1);
  I.FSetPreTrigger(0.25);
  I.FSetTriggerOn(true);
  I.FSetMouseMode(mmCursors);
  I.SetMeasurePositions(0.01, 0.03, -0.5, 0.5);
  I.FSetMeasureCursors(true);

  connect(cbxSignal, &QComboBox::currentIndexChanged, this, [this](int Index) { FSignal = Index; });
  connect(cbxMode, &QComboBox::currentIndexChanged, this,
          [this](int Index) { Scope->Indicator().FSetTriggerMode(static_cast<TTriggerMode>(Index)); });
  connect(cbxSlope, &QComboBox::currentIndexChanged, this,
          [this](int Index) { Scope->Indicator().FSetTriggerSlope(static_cast<TTriggerSlope>(Index)); });
  connect(spnLevel, &QDoubleSpinBox::valueChanged, this,
          [this](double Value) { Scope->Indicator().FSetTriggerLevel(Value); });
  connect(btnArm, &QPushButton::clicked, Scope, &TScope::armTrigger);
  connect(Scope, &TScope::triggered, this,
          [this](double Instant, bool Forced) {
            ShowState(QString(Forced ? "free run at %1 s" : "triggered at %1 s").arg(Instant, 0, 'f', 4));
          });
  connect(Scope, &TScope::armed, this, [this] {
    ShowState("armed");
    // The vertical cursors follow the sweeps until they stand in one.
    TIndicator& P = Scope->Indicator();
    const double L = P.ShownLeft(), R = P.ShownRight();
    if (P.ShownSweep() && !(L <= P.MeasureX1() && P.MeasureX2() <= R))
      P.SetMeasurePositions(L + (R - L) / 4, L + 3 * (R - L) / 4, P.MeasureY1(), P.MeasureY2());
  });
  connect(Scope, &TScope::cursorsMoved, this, [this] { ShowReadout(); });
  ShowReadout();
}

TScopeForm::~TScopeForm() { Stop(); }

void TScopeForm::ShowState(const QString& Text) { lblState->setText(Text); }

void TScopeForm::ShowReadout() {
  QStringList Lines;
  for (const std::string& L : MeasureReadoutLines(Scope->Indicator().MeasureValues()))
    Lines << QString::fromStdString(L);
  lblReadout->setText(Lines.join("    "));
}

// ==================================================== the producer thread

void TScopeForm::Start() {
  if (FProducer.joinable()) return;
  FQueue = std::make_unique<TFeedQueue>(static_cast<std::size_t>(SampleRate));
  Scope->AddFeedQueue(*FQueue);
  FProducer = std::jthread([this, Queue = FQueue.get()](std::stop_token Stop) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point Begin = Clock::now();
    std::int64_t Sent = 0;
    while (!Stop.stop_requested()) {
      // Samples due by now, in real time.
      const double Elapsed = std::chrono::duration<double>(Clock::now() - Begin).count();
      const auto Due = static_cast<std::int64_t>(Elapsed * SampleRate);
      const TGeneratorChannel& C = FChannels[static_cast<std::size_t>(FSignal.load())];
      for (; Sent < Due; ++Sent) {
        const double T = static_cast<double>(Sent) / SampleRate;
        Queue->Push(DPoint(T, C.Value(T)));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
}

void TScopeForm::Stop() {
  if (FProducer.joinable()) {
    FProducer.request_stop();
    FProducer.join();
  }
  if (FQueue) {
    Scope->RemoveFeedQueue(*FQueue);
    FQueue.reset();
  }
}

}  // namespace quorvadel
