// The triggered display of a panel: the fed points of the source channel go
// to a TTrigger (Trigger.hpp); each complete sweep becomes the window, drawn
// once from the stored points, with markers at the trigger level and at the
// sweep's trigger instant.
//
// Contents
//   1. Wiring and events
//   2. Settings
//   3. Feeding: the range widening and the channels' times (TriggeredFeed.cpp has the rest)
//   4. Markers
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>

#include "chart/Scope.hpp"
#include "chart/detail/PanelState.hpp"
#include "chart/detail/TriggeredFeed.hpp"
#include "chart/detail/Channels.hpp"
#include "chart/detail/TriggeredRange.hpp"
#include "chart/detail/WaitingSweeps.hpp"

namespace quorvadel {

using detail::TPanelEvents;
using detail::TStores;
using detail::TTriggeredFeed;

// The triggered display's state (detail/TriggeredState.hpp), read out.
bool TIndicator::TriggerOn() const { return FState->Triggered.On; }
std::int32_t TIndicator::TriggerSource() const { return FState->Triggered.Trigger.Source(); }
TTriggerSlope TIndicator::TriggerSlope() const { return FState->Triggered.Trigger.Slope(); }
double TIndicator::TriggerLevel() const { return FState->Triggered.Trigger.Level(); }
double TIndicator::TriggerHysteresis() const { return FState->Triggered.Trigger.Hysteresis(); }
TTriggerMode TIndicator::TriggerMode() const { return FState->Triggered.Trigger.Mode(); }
double TIndicator::PreTrigger() const { return FState->Triggered.Trigger.PreTrigger(); }
double TIndicator::TriggerHoldoff() const { return FState->Triggered.Trigger.Holdoff(); }
double TIndicator::TriggerAutoTimeout() const { return FState->Triggered.AutoTimeout; }
double TIndicator::SweepWidth() const { return FState->Triggered.SweepWidth; }
TColor TIndicator::TriggerColor() const { return FState->Triggered.Color; }
const TTrigger& TIndicator::Trigger() const { return FState->Triggered.Trigger; }
const std::optional<TSweep>& TIndicator::ShownSweep() const { return FState->Triggered.Shown; }
void detail::TTriggeredFeed::BeginDrain(TIndicator& Panel) { ++Panel.FState->Triggered.Feeding; }

// ================================================== wiring and events

void detail::TPanelEvents::WireTrigger(TIndicator& Panel) {
  Panel.FState->Triggered.Trigger.OnTrigger = [&Panel](const TSweep& /*Sweep*/) { RaisePanelEvent(Panel, Panel.OnTriggered, peTriggered); };
  // Shown when the feed call under way ends: a batch that completes several
  // sweeps draws only the last.
  Panel.FState->Triggered.Trigger.OnSweep = [&Panel](const TSweep& Sweep) { Panel.FState->Triggered.Waiting.Add(Sweep); };
  Panel.FState->Triggered.Trigger.OnStateChange = [&Panel](TTriggerState State) {
    if (State == trArmed) RaisePanelEvent(Panel, Panel.OnArmed, peArmed);
  };
}

void detail::TPanelEvents::RaisePanelEvent(TIndicator& Panel, const TNotifyEvent& Hook, TPanelEvent Event) {
  if (Hook) Hook(&Panel);
  if (Panel.FState->Owner != nullptr) Panel.FState->Owner->NotePanelEvent(Panel, Event);
}

void detail::TTriggeredFeed::AssignTriggerAndCursors(TIndicator& Panel, const TIndicator& S) {
  Panel.FSetTriggerSource(S.TriggerSource());
  Panel.FSetTriggerSlope(S.TriggerSlope());
  Panel.FSetTriggerLevel(S.TriggerLevel());
  Panel.FSetTriggerHysteresis(S.TriggerHysteresis());
  Panel.FSetTriggerMode(S.TriggerMode());
  Panel.FSetPreTrigger(S.PreTrigger());
  Panel.FSetTriggerHoldoff(S.TriggerHoldoff());
  Panel.FSetTriggerAutoTimeout(S.FState->Triggered.AutoTimeout);
  Panel.FSetSweepWidth(S.FState->Triggered.SweepWidth);
  Panel.FSetTriggerColor(S.FState->Triggered.Color);
  Panel.FSetTriggerOn(S.FState->Triggered.On);
  Panel.FSetMeasureColor(S.MeasureColor());
  Panel.FSetMeasureBox(S.MeasureBox());
  Panel.SetMeasurePositions(S.MeasureX1(), S.MeasureX2(), S.MeasureY1(), S.MeasureY2());
  Panel.FSetMeasureCursors(S.MeasureCursors());
}

// ============================================================ settings

void TIndicator::FSetTriggerOn(bool Value) {
  if (Value == FState->Triggered.On) return;
  FState->Triggered.On = Value;
  FState->Triggered.Waiting.Clear();
  FState->Triggered.Shown.reset();
  if (Value) {
    for (std::int32_t K = 0; K < ChannelCount(); ++K) {
      TStores::ChannelAt(*this, K).LastTime = std::numeric_limits<double>::quiet_NaN();
      TStores::ChannelAt(*this, K).Stopped = false;
    }
    // Sweeps start from the points fed from now on.
    FState->Triggered.Trigger.Reset();
    TTriggeredFeed::Sync(*this);
    UpdateOwnerView();
    TPanelEvents::RaisePanelEvent(*this, OnArmed, peArmed);
    return;
  }
  // Back to the live view at the leading edge.
  const int Axis = FSettings.Orientation == doLeftToRight ? 0 : 1;
  if (FLive.HasFinite[Axis]) {
    ResumeFollowing();
  } else {
    UpdateOwnerView();
  }
}

void TIndicator::FSetTriggerSource(std::int32_t Value) { FState->Triggered.Trigger.SetSource(Value); }

void TIndicator::FSetTriggerSlope(TTriggerSlope Value) { FState->Triggered.Trigger.SetSlope(Value); }

void TIndicator::FSetTriggerLevel(double Value) {
  if (Value == FState->Triggered.Trigger.Level()) return;
  FState->Triggered.Trigger.SetLevel(Value);
  if (FState->Triggered.On) UpdateOwnerView();
}

void TIndicator::FSetTriggerHysteresis(double Value) { FState->Triggered.Trigger.SetHysteresis(Value); }

void TIndicator::FSetTriggerMode(TTriggerMode Value) { FState->Triggered.Trigger.SetMode(Value); }

void TIndicator::FSetPreTrigger(double Value) { FState->Triggered.Trigger.SetPreTrigger(Value); }

void TIndicator::FSetTriggerHoldoff(double Value) { FState->Triggered.Trigger.SetHoldoff(Value); }

void TIndicator::FSetTriggerAutoTimeout(double Value) {
  if (!(Value >= 0) || !std::isfinite(Value)) return;
  FState->Triggered.AutoTimeout = Value;
  TTriggeredFeed::Sync(*this);
}

void TIndicator::FSetSweepWidth(double Value) {
  if (!(Value >= 0) || !std::isfinite(Value)) return;
  FState->Triggered.SweepWidth = Value;
  TTriggeredFeed::Sync(*this);
}

void TIndicator::FSetTriggerColor(TColor Value) {
  if (Value == FState->Triggered.Color) return;
  FState->Triggered.Color = Value;
  if (FState->Triggered.On) UpdateOwnerView();
}

void TIndicator::ArmTrigger() {
  // The trigger raises OnArmed itself when it was not armed before.
  const bool WasArmed = FState->Triggered.Trigger.State() == trArmed;
  FState->Triggered.Trigger.Arm();
  FState->Triggered.Waiting.Clear();
  if (WasArmed) TPanelEvents::RaisePanelEvent(*this, OnArmed, peArmed);
}


// ============================================================= feeding




void detail::NoteTriggeredTime(TChannel& Ch, double Time) {
  if (!std::isfinite(Time)) return;
  Ch.LastTime = Time;
  Ch.Stopped = false;
}






}  // namespace quorvadel
