// The triggered display's road of a fed point (detail/TriggeredFeed.hpp).
#include "chart/detail/TriggeredFeed.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "chart/detail/PanelState.hpp"
#include "chart/detail/TriggeredRange.hpp"

namespace quorvadel::detail {

// As the live feed widens the value range (AutoScale), by the same rule.
void TTriggeredFeed::Widen(TIndicator& Panel, const TDPoint& P) {
  const TAxis Value = Panel.FSettings.Orientation == doLeftToRight ? AxisY : AxisX;
  if (!Panel.FSettings.AutoScale || !std::isfinite(P[Value])) return;
  WidenTo(Panel, Value, Widening(Panel.FView, Value, P[Value]), P[Value]);
}

void TTriggeredFeed::Sync(TIndicator& Panel) {
  const double Window = Panel.FSettings.Orientation == doLeftToRight ? Panel.FView.Extent[0] : Panel.FView.Extent[1];
  const double Sweep = Panel.FState->Triggered.SweepWidth > 0 ? Panel.FState->Triggered.SweepWidth : Window;
  if (Sweep != Panel.FState->Triggered.Trigger.SweepWidth()) Panel.FState->Triggered.Trigger.SetSweepWidth(Sweep);
  const double Auto = Panel.FState->Triggered.AutoTimeout > 0 ? Panel.FState->Triggered.AutoTimeout : Sweep;
  if (Auto != Panel.FState->Triggered.Trigger.AutoTimeout()) Panel.FState->Triggered.Trigger.SetAutoTimeout(Auto);
}

void TTriggeredFeed::FeedSource(TIndicator& Panel, const TDPoint& P) {
  const int Axis = Panel.FSettings.Orientation == doLeftToRight ? 0 : 1;
  // A zoom along the time axis changes a window-wide sweep from the next on.
  if (Panel.FState->Triggered.SweepWidth == 0 || Panel.FState->Triggered.AutoTimeout == 0) Sync(Panel);
  Panel.FState->Triggered.Waiting.NoteSourceFed();
  Panel.FState->Triggered.Trigger.Feed(P[Axis], P[1 - Axis]);
}

void TTriggeredFeed::Feed(TIndicator& Panel, const TDPoint& P) {
  TStores::StoreFedPoint(Panel, 0, P);
  const int Axis = Panel.FSettings.Orientation == doLeftToRight ? 0 : 1;
  Widen(Panel, P);
  // The source's values trigger. A source the panel does not have gets
  // channel 0's time with no value, so that auto mode still runs free.
  if (Panel.FState->Triggered.Trigger.Source() == 0) {
    FeedSource(Panel, P);
  } else if (Panel.FState->Triggered.Trigger.Source() >= detail::TStores::Count(Panel)) {
    TDPoint Gap = P;
    Gap[1 - Axis] = std::numeric_limits<double>::quiet_NaN();
    FeedSource(Panel, Gap);
  }
  TChannel& Ch = TStores::ChannelAt(Panel, 0);
  Ch.FirstPoint = false;
  Ch.LastPoint = P;
  NoteTriggeredTime(Ch, P[Axis]);
  Advance(Panel.FLive, 0, P);
}

void TTriggeredFeed::EndCall(TIndicator& Panel) {
  Panel.FState->Triggered.Waiting.EndCall();
  ShowPending(Panel);
}

void TTriggeredFeed::EndDrain(TIndicator& Panel, bool Show) {
  --Panel.FState->Triggered.Feeding;
  if (Panel.FState->Triggered.Feeding != 0 || !Show) return;
  Panel.FState->Triggered.Waiting.EndDrain();
  ShowPending(Panel);
}

double TTriggeredFeed::ReachedTime(const TIndicator& Panel) {
  // One not fed since the trigger went on has reached nothing yet; a hidden
  // channel shows nothing to wait for.
  double Reached = std::numeric_limits<double>::infinity();
  for (std::int32_t K = 0; K < detail::TStores::Count(Panel); ++K) {
    const TChannel& Ch = TStores::ChannelAt(Panel, K);
    if (!Ch.Visible || Ch.Stopped) continue;
    Reached = std::isfinite(Ch.LastTime) ? std::min(Reached, Ch.LastTime) : -std::numeric_limits<double>::infinity();
  }
  return Reached;
}

void TTriggeredFeed::GiveUpBefore(TIndicator& Panel, double Time) {
  for (std::int32_t K = 0; K < detail::TStores::Count(Panel); ++K) {
    TChannel& Ch = TStores::ChannelAt(Panel, K);
    if (!(Ch.LastTime >= Time)) Ch.Stopped = true;
  }
}

void TTriggeredFeed::ShowPending(TIndicator& Panel) {
  if (Panel.FState->Triggered.Waiting.Empty()) return;
  // A handler may have switched the display off meanwhile.
  if (!Panel.FState->Triggered.On) {
    Panel.FState->Triggered.Waiting.Clear();
    return;
  }
  const std::optional<TSweep> Ready =
      Panel.FState->Triggered.Waiting.Take([&Panel] { return ReachedTime(Panel); }, [&Panel](double Time) { GiveUpBefore(Panel, Time); });
  if (!Ready) return;
  const TSweep S = *Ready;
  Panel.FState->Triggered.Shown = S;
  const double Width = S.Right - S.Left;
  const bool Usable = std::isnormal(Width) && Width > 0;
  if (Panel.FSettings.Orientation == doLeftToRight) {
    Panel.FView.Origin[0] = S.Left;
    if (Usable && Width != Panel.FView.Extent[0]) {
      Panel.FView.Extent[0] = Width;
      Panel.SetBounds(Panel.FView.Bounds);
    }
  } else {
    // Time runs up the window: the sweep's end at the top.
    Panel.FView.Origin[1] = S.Right;
    if (Usable && Width != Panel.FView.Extent[1]) {
      Panel.FView.Extent[1] = Width;
      Panel.SetBounds(Panel.FView.Bounds);
    }
  }
  Panel.Draw();
  TPanelEvents::RaisePanelEvent(Panel, Panel.OnSweepShown, peSweepShown);
}

void TTriggeredFeed::FeedChannel(TIndicator& Panel, std::int32_t Channel, const TDPoint& P) {
  TChannel& Ch = TStores::ChannelAt(Panel, Channel);
  TStores::StoreFedPoint(Panel, Channel, P);
  // A hidden channel does not widen the value range.
  if (Ch.Visible) Widen(Panel, P);
  const int ValueAxis = Panel.FSettings.Orientation == doLeftToRight ? 1 : 0;
  Ch.FirstPoint = false;
  Ch.LastPoint = P;
  NoteTriggeredTime(Ch, P[1 - ValueAxis]);
  if (Channel == Panel.FState->Triggered.Trigger.Source()) FeedSource(Panel, P);
}

}  // namespace quorvadel::detail
