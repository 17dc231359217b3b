// The triggered display of a panel: the fed points of the source channel go
// to a TTrigger (Trigger.hpp); each complete sweep becomes the window, drawn
// once from the stored points, with markers at the trigger level and at the
// sweep's trigger instant.
//
// Contents
//   1. Wiring and events
//   2. Settings
//   3. Feeding: FeedTriggered, ShowPendingSweep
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
#include "chart/detail/Channels.hpp"
#include "chart/detail/TriggeredRange.hpp"
#include "chart/detail/WaitingSweeps.hpp"

namespace quorvadel {

// ================================================== wiring and events

void TIndicator::WireTrigger() {
  FTrigger.OnTrigger = [this](const TSweep& /*Sweep*/) { RaisePanelEvent(OnTriggered, peTriggered); };
  // Shown when the feed call under way ends: a batch that completes several
  // sweeps draws only the last.
  FWaitingSweeps = std::make_unique<detail::TWaitingSweeps>();
  FTrigger.OnSweep = [this](const TSweep& Sweep) { FWaitingSweeps->Add(Sweep); };
  FTrigger.OnStateChange = [this](TTriggerState State) {
    if (State == trArmed) RaisePanelEvent(OnArmed, peArmed);
  };
}

void TIndicator::RaisePanelEvent(const TNotifyEvent& Hook, TPanelEvent Event) {
  if (Hook) Hook(this);
  if (FScope != nullptr) FScope->NotePanelEvent(*this, Event);
}

void TIndicator::AssignTriggerAndCursors(const TIndicator& S) {
  FSetTriggerSource(S.TriggerSource());
  FSetTriggerSlope(S.TriggerSlope());
  FSetTriggerLevel(S.TriggerLevel());
  FSetTriggerHysteresis(S.TriggerHysteresis());
  FSetTriggerMode(S.TriggerMode());
  FSetPreTrigger(S.PreTrigger());
  FSetTriggerHoldoff(S.TriggerHoldoff());
  FSetTriggerAutoTimeout(S.FTriggerAutoTimeout);
  FSetSweepWidth(S.FSweepWidth);
  FSetTriggerColor(S.FTriggerColor);
  FSetTriggerOn(S.FTriggerOn);
  FSetMeasureColor(S.MeasureColor());
  FSetMeasureBox(S.MeasureBox());
  SetMeasurePositions(S.MeasureX1(), S.MeasureX2(), S.MeasureY1(), S.MeasureY2());
  FSetMeasureCursors(S.MeasureCursors());
}

// ============================================================ settings

void TIndicator::FSetTriggerOn(bool Value) {
  if (Value == FTriggerOn) return;
  FTriggerOn = Value;
  FWaitingSweeps->Clear();
  FShownSweep.reset();
  if (Value) {
    for (std::int32_t K = 0; K < ChannelCount(); ++K) {
      ChannelAt(K).LastTime = std::numeric_limits<double>::quiet_NaN();
      ChannelAt(K).Stopped = false;
    }
    // Sweeps start from the points fed from now on.
    FTrigger.Reset();
    SyncTriggerWidths();
    UpdateOwnerView();
    RaisePanelEvent(OnArmed, peArmed);
    return;
  }
  // Back to the live view at the leading edge.
  const int Axis = FOrientation == doLeftToRight ? 0 : 1;
  if (FLive.HasFinite[Axis]) {
    ResumeFollowing();
  } else {
    UpdateOwnerView();
  }
}

void TIndicator::FSetTriggerSource(std::int32_t Value) { FTrigger.SetSource(Value); }

void TIndicator::FSetTriggerSlope(TTriggerSlope Value) { FTrigger.SetSlope(Value); }

void TIndicator::FSetTriggerLevel(double Value) {
  if (Value == FTrigger.Level()) return;
  FTrigger.SetLevel(Value);
  if (FTriggerOn) UpdateOwnerView();
}

void TIndicator::FSetTriggerHysteresis(double Value) { FTrigger.SetHysteresis(Value); }

void TIndicator::FSetTriggerMode(TTriggerMode Value) { FTrigger.SetMode(Value); }

void TIndicator::FSetPreTrigger(double Value) { FTrigger.SetPreTrigger(Value); }

void TIndicator::FSetTriggerHoldoff(double Value) { FTrigger.SetHoldoff(Value); }

void TIndicator::FSetTriggerAutoTimeout(double Value) {
  if (!(Value >= 0) || !std::isfinite(Value)) return;
  FTriggerAutoTimeout = Value;
  SyncTriggerWidths();
}

void TIndicator::FSetSweepWidth(double Value) {
  if (!(Value >= 0) || !std::isfinite(Value)) return;
  FSweepWidth = Value;
  SyncTriggerWidths();
}

void TIndicator::FSetTriggerColor(TColor Value) {
  if (Value == FTriggerColor) return;
  FTriggerColor = Value;
  if (FTriggerOn) UpdateOwnerView();
}

void TIndicator::ArmTrigger() {
  // The trigger raises OnArmed itself when it was not armed before.
  const bool WasArmed = FTrigger.State() == trArmed;
  FTrigger.Arm();
  FWaitingSweeps->Clear();
  if (WasArmed) RaisePanelEvent(OnArmed, peArmed);
}

void TIndicator::SyncTriggerWidths() {
  const double Window = FOrientation == doLeftToRight ? FView.Extent[0] : FView.Extent[1];
  const double Sweep = FSweepWidth > 0 ? FSweepWidth : Window;
  if (Sweep != FTrigger.SweepWidth()) FTrigger.SetSweepWidth(Sweep);
  const double Auto = FTriggerAutoTimeout > 0 ? FTriggerAutoTimeout : Sweep;
  if (Auto != FTrigger.AutoTimeout()) FTrigger.SetAutoTimeout(Auto);
}

// ============================================================= feeding

void detail::WidenTriggeredRange(TIndicator& Panel, const TDPoint& P) {
  const int ValueAxis = Panel.Orientation() == doLeftToRight ? 1 : 0;
  if (!Panel.AutoScale() || !std::isfinite(P[ValueAxis])) return;
  if (ValueAxis == 1) {
    if (P[1] > Panel.WorldTop()) {
      Panel.FSetWorldTop(P[1]);
    } else if (P[1] < Panel.WorldBottom()) {
      Panel.FSetWorldBottom(P[1]);
    }
  } else {
    if (P[0] > Panel.WorldRight()) {
      Panel.FSetWorldRight(P[0]);
    } else if (P[0] < Panel.WorldLeft()) {
      Panel.FSetWorldLeft(P[0]);
    }
  }
}

void TIndicator::FeedTriggerSource(const TDPoint& P) {
  const int Axis = FOrientation == doLeftToRight ? 0 : 1;
  // A zoom along the time axis changes a window-wide sweep from the next on.
  if (FSweepWidth == 0 || FTriggerAutoTimeout == 0) SyncTriggerWidths();
  FWaitingSweeps->NoteSourceFed();
  FTrigger.Feed(P[Axis], P[1 - Axis]);
}

void TIndicator::FeedTriggered(const TDPoint& P) {
  StoreFedPoint(P);
  const int Axis = FOrientation == doLeftToRight ? 0 : 1;
  detail::WidenTriggeredRange(*this, P);
  // The source's values trigger. A source the panel does not have gets
  // channel 0's time with no value, so that auto mode still runs free.
  if (FTrigger.Source() == 0) {
    FeedTriggerSource(P);
  } else if (FTrigger.Source() >= ChannelCount()) {
    TDPoint Gap = P;
    Gap[1 - Axis] = std::numeric_limits<double>::quiet_NaN();
    FeedTriggerSource(Gap);
  }
  detail::TChannel& Ch = ChannelAt(0);
  Ch.FirstPoint = false;
  Ch.LastPoint = P;
  NoteTriggeredTime(Ch, P[Axis]);
  detail::Advance(FLive, 0, P);
}

void detail::NoteTriggeredTime(TChannel& Ch, double Time) {
  if (!std::isfinite(Time)) return;
  Ch.LastTime = Time;
  Ch.Stopped = false;
}

void TIndicator::EndFeedCall() {
  FWaitingSweeps->EndCall();
  ShowPendingSweep();
}

void TIndicator::EndDrain(bool Show) {
  --FTriggerFeeding;
  if (FTriggerFeeding != 0 || !Show) return;
  FWaitingSweeps->EndDrain();
  ShowPendingSweep();
}

double TIndicator::ReachedTime() const {
  // One not fed since the trigger went on has reached nothing yet; a hidden
  // channel shows nothing to wait for.
  double Reached = std::numeric_limits<double>::infinity();
  for (std::int32_t K = 0; K < ChannelCount(); ++K) {
    const detail::TChannel& Ch = ChannelAt(K);
    if (!Ch.Visible || Ch.Stopped) continue;
    Reached = std::isfinite(Ch.LastTime) ? std::min(Reached, Ch.LastTime) : -std::numeric_limits<double>::infinity();
  }
  return Reached;
}

void TIndicator::GiveUpBefore(double Time) {
  for (std::int32_t K = 0; K < ChannelCount(); ++K) {
    detail::TChannel& Ch = ChannelAt(K);
    if (!(Ch.LastTime >= Time)) Ch.Stopped = true;
  }
}

void TIndicator::ShowPendingSweep() {
  if (FWaitingSweeps->Empty()) return;
  // A handler may have switched the display off meanwhile.
  if (!FTriggerOn) {
    FWaitingSweeps->Clear();
    return;
  }
  const std::optional<TSweep> Ready =
      FWaitingSweeps->Take([this] { return ReachedTime(); }, [this](double Time) { GiveUpBefore(Time); });
  if (!Ready) return;
  const TSweep S = *Ready;
  FShownSweep = S;
  const double Width = S.Right - S.Left;
  const bool Usable = std::isnormal(Width) && Width > 0;
  if (FOrientation == doLeftToRight) {
    FView.Origin[0] = S.Left;
    if (Usable && Width != FView.Extent[0]) {
      FView.Extent[0] = Width;
      SetBounds(FView.Bounds);
    }
  } else {
    // Time runs up the window: the sweep's end at the top.
    FView.Origin[1] = S.Right;
    if (Usable && Width != FView.Extent[1]) {
      FView.Extent[1] = Width;
      SetBounds(FView.Bounds);
    }
  }
  Draw();
  RaisePanelEvent(OnSweepShown, peSweepShown);
}

}  // namespace quorvadel
