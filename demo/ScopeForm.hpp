// The demo's second form: a bench oscilloscope. A simulated signal
// generator on a producer thread (SignalGenerator.hpp) feeds the scope
// through a feed queue; the panel's trigger, time axis and measurement
// cursors are on, with controls for the trigger's level, mode and slope, a
// re-arm button, a trigger state lamp, and the cursors' read-out below the
// chart (and in its corner).
#pragma once

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

#include "chart/FeedQueue.hpp"
#include "demo/SignalGenerator.hpp"
#include "widgets/ScopeControls.hpp"

namespace quorvadel {

struct TMeasureReadout;

// The read-out as the form shows it below the chart, as a bench scope
// does: times from the shown sweep's trigger instant in ms (absolute
// seconds before there is one), 1/dt in Hz, values in V, fixed decimals;
// "-" where the trace has no value.
QString ScopeReadoutText(const TMeasureReadout& Readout, std::optional<double> Trigger);

class TScopeForm : public QWidget {
  Q_OBJECT

public:
  // Samples per second the generator produces.
  static constexpr double SampleRate = 20000;
  // The time shown (one sweep) and the part of it before the trigger.
  static constexpr double SweepSeconds = 0.04;
  static constexpr double PreTriggerFraction = 0.25;

  explicit TScopeForm(QWidget* Parent = nullptr);
  // Stops the producer thread, then takes its queue off the scope.
  ~TScopeForm() override;

  TScope* Scope;
  QComboBox* cbxSignal;
  QComboBox* cbxMode;
  QComboBox* cbxSlope;
  QDoubleSpinBox* spnLevel;
  QPushButton* btnArm;
  // The trigger's state as a bench scope's lamp: "Trig'd", "Auto",
  // "Armed", "Stop".
  QLabel* lblState;
  QLabel* lblReadout;

  // The producer thread, feeding from the start of time.
  void Start();
  void Stop();
  bool Running() const { return FGenerator != nullptr; }

  // Where the vertical cursors stand from the shown sweep's trigger
  // instant. Each new sweep puts them there again, so they stay on the same
  // spot of the screen as a bench scope's do; a drag sets them.
  double CursorOffset(int Index) const { return FCursorOffset[Index]; }

private:
  void ShowReadout();
  void ShowState();
  void PlaceCursors();
  void KeepCursorOffsets();

  std::unique_ptr<TFeedQueue> FQueue;
  std::unique_ptr<TSignalGenerator> FGenerator;
  // The second channel: the signal the first does not show, on its own
  // queue and thread.
  std::unique_ptr<TFeedQueue> FQueue2;
  std::unique_ptr<TSignalGenerator> FGenerator2;
  // A quarter period of the 50 Hz sine after the trigger (off its marker)
  // and one period further.
  double FCursorOffset[2] = {0.005, 0.025};
  // The form itself moves the cursors: the offsets stay.
  bool FPlacing = false;
};

}  // namespace quorvadel
