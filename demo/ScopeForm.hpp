// The demo's second form: a bench oscilloscope. A simulated signal
// generator on a producer thread feeds the scope through a feed queue; the
// panel's trigger, time axis and measurement cursors are on, with controls
// for the trigger's level, mode and slope, a re-arm button and the cursors'
// read-out below the chart.
#pragma once

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "chart/FeedQueue.hpp"
#include "widgets/ScopeControls.hpp"

namespace quorvadel {

// One simulated signal: its value at a time in seconds. Deterministic but for
// the seeded noise, so a screenshot looks the same each run.
struct TGeneratorChannel {
  const char* Name;
  std::function<double(double Time)> Value;
};

// The generator's signals: a 50 Hz sine with a 600 Hz burst for 30 ms every
// 1.5 s, a 25 Hz square with noise. The scope shows the one chosen as
// source; with several channels per panel each gets a trace of its own.
std::vector<TGeneratorChannel> GeneratorChannels();

class TScopeForm : public QWidget {
  Q_OBJECT

public:
  // Samples per second the generator produces.
  static constexpr double SampleRate = 20000;

  explicit TScopeForm(QWidget* Parent = nullptr);
  // Stops the producer thread, then takes its queue off the scope.
  ~TScopeForm() override;

  TScope* Scope;
  QComboBox* cbxSignal;
  QComboBox* cbxMode;
  QComboBox* cbxSlope;
  QDoubleSpinBox* spnLevel;
  QPushButton* btnArm;
  QLabel* lblState;
  QLabel* lblReadout;

  void Start();
  void Stop();

private:
  void ShowReadout();
  void ShowState(const QString& Text);

  std::vector<TGeneratorChannel> FChannels;
  std::atomic<int> FSignal{0};
  std::unique_ptr<TFeedQueue> FQueue;
  std::jthread FProducer;
};

}  // namespace quorvadel
