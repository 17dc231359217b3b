// The live feed of a panel: points fed one at a time are stored, kept inside
// the world window by scrolling the picture (slide) or by starting a new page
// from the previous point (jump), optionally widen the value range, and are
// drawn as one new segment or pixel. Marks are captions at positions along
// the data axis; they show with the next full redraw.
//
// Contents
//   1. AddPoint, AddPoints
//   2. Following the live edge: FollowsLiveEdge, ResumeFollowing
//   3. SlideWorld, SlideScreen
//   4. AddMark, ClearMarks
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "chart/Scope.hpp"
#include "chart/detail/PanelState.hpp"
#include "chart/detail/TriggeredFeed.hpp"
#include "chart/detail/BatchSegments.hpp"
#include "chart/detail/Channels.hpp"
#include "chart/detail/DrawTarget.hpp"
#include "chart/detail/Legend.hpp"
#include "chart/detail/LiveEdge.hpp"
#include "chart/detail/Numeric.hpp"
#include "chart/detail/ReducedDraw.hpp"
#include "chart/detail/ScrollLayer.hpp"
#include "platform/Exceptions.hpp"

namespace quorvadel {

using detail::TFeedRoad;
using detail::TPainting;
using detail::TPanelEvents;
using detail::TStores;
using detail::TTriggeredFeed;

using detail::IsFinite;
using detail::UsableScale;

namespace {

// The pixels a segment from A to B drawn with a pen Width wide may touch.
TRect SpanOf(const TPoint& A, const TPoint& B, std::int32_t Width) {
  const std::int64_t W = Width;
  return Rect(SaturateInt32(std::min(A.X, B.X) - W), SaturateInt32(std::min(A.Y, B.Y) - W),
              SaturateInt32(std::int64_t{std::max(A.X, B.X)} + W + 1),
              SaturateInt32(std::int64_t{std::max(A.Y, B.Y)} + W + 1));
}

}  // namespace


// ====================================================== AddPoint, AddPoints

namespace {

// Pending segments are drawn at the latest this many vertices on, which
// bounds the copy a batch keeps beside the store.
constexpr std::int32_t DeferredVertices = 4096;
// Pending segments read from the store cost no copy; the bound keeps a
// column's run and the pen's redraw near the data.
constexpr std::int32_t StoredDeferredSegments = 1 << 16;


void AppendVertex(TPline& D, const TDPoint& P) {
  const std::int32_t N = D.Count();
  if (N == D.Capacity()) D.SetCapacity(std::max<std::int32_t>(64, 2 * N));
  D.SetCount(N + 1);
  double* V = D.GetVertex(N);
  V[0] = P[0];
  V[1] = P[1];
}

}  // namespace

void TIndicator::AddPoint(const TDPoint& P) { detail::TFeedRoad::FeedPoint(*this, 0, P); }

void detail::TFeedRoad::FeedPoint(TIndicator& Panel, std::int32_t Channel, const TDPoint& P, detail::TDrawMode Mode) {
  // A host's handler, run by an earlier point of the same batch or sample,
  // may have taken the channel away: its points have nowhere to go.
  if (Channel >= detail::TStores::Count(Panel)) return;
  detail::TChannel& Ch = TStores::ChannelAt(Panel, Channel);
  // A triggered display shows whole sweeps (TriggeredDisplay.cpp): the
  // trigger takes channel 0; the other channels are stored for the sweep's
  // Draw, which shows every visible channel.
  if (Panel.FState->Triggered.On) {
    if (Channel == 0) {
      TTriggeredFeed::Feed(Panel, P);
    } else {
      TTriggeredFeed::FeedChannel(Panel, Channel, P);
    }
    if (Panel.FState->Triggered.Feeding == 0) TTriggeredFeed::EndCall(Panel);
    return;
  }
  if (Mode == detail::TDrawMode::Frame || (Mode == detail::TDrawMode::Paint && Panel.FSettings.FrameDrawing)) {
    FramePoint(Panel, Channel, Ch, FeedRules(Panel), P);
    return;
  }
  if (Panel.FSettings.StoreData) TStores::StoreFedPoint(Panel, Channel, P);
  const detail::TAxis Axis = Panel.FSettings.Orientation == doLeftToRight ? detail::AxisX : detail::AxisY;
  const detail::TAxis Value = 1 - Axis;
  const detail::TStepStart Start = detail::BeginStep(Panel.FLive, Axis, Channel, P);
  // A hidden channel is stored but neither drawn nor autoscaled.
  const bool Shown = Ch.Visible;

  // A non-finite value would turn the window itself into NaN or infinity.
  if (Panel.FSettings.AutoScale && Shown && std::isfinite(P[Value])) Widen(Panel, Channel, Value, P);
  const detail::TEdgeMove Move = detail::DecideEdge(Panel.FView, Panel.FLive, FeedRules(Panel), P, Start);
  if (Move.AtEdge) FollowEdge(Panel, Channel, P, Move, Mode);
  // The handlers the autoscale or the slide above raised may have taken
  // the channel away (Ch with it).
  if (Channel >= detail::TStores::Count(Panel) || &TStores::ChannelAt(Panel, Channel) != &Ch) return;
  DrawFedPoint(Panel, Channel, Ch, P, Mode);
  Ch.LastPoint = P;
  if (Start.Leads) detail::Advance(Panel.FLive, Channel, P);
  TPanelEvents::CheckFollowing(Panel);
}

// The frame road of a point: stored whatever StoreData says (the frame draws
// from the store), the feed step as on the road above, nothing drawn.
bool detail::TFeedRoad::FramePoint(TIndicator& Panel, std::int32_t Channel, detail::TChannel& Ch, const detail::TFeedRules& Rules,
                                   const TDPoint& P) {
  TStores::StoreFedPoint(Panel, Channel, P);
  const detail::TAxis Axis = Rules.Axis;
  const detail::TAxis Value = 1 - Axis;
  const detail::TStepStart Start = detail::BeginStep(Panel.FLive, Axis, Channel, P);
  bool Raised = false;
  if (Panel.FSettings.AutoScale && Ch.Visible && std::isfinite(P[Value])) Raised = NoteFrameWidening(Panel, Channel, Value, P);
  // A layout moved the scales the rules read.
  const detail::TEdgeMove Move = detail::DecideEdge(Panel.FView, Panel.FLive, Raised ? FeedRules(Panel) : Rules, P, Start);
  if (Move.AtEdge) FollowEdge(Panel, Channel, P, Move, detail::TDrawMode::Frame);
  if (Raised && (Channel >= detail::TStores::Count(Panel) || &TStores::ChannelAt(Panel, Channel) != &Ch)) return true;
  Ch.FirstPoint = false;
  NoteFramePending(Panel);
  Ch.LastPoint = P;
  if (Start.Leads) detail::Advance(Panel.FLive, Channel, P);
  const bool Now = Panel.FState->Triggered.On || detail::Follows(Panel.FView, Panel.FLive, Raised ? FeedRules(Panel) : Rules);
  if (Now == Panel.FLive.Following) return Raised;
  TPanelEvents::FollowingChanged(Panel, Now);
  return true;
}

// A widening that saturated at the top of the double range changes nothing
// more (detail::SaturatedEdge): no redraw for it.
void detail::TFeedRoad::Widen(TIndicator& Panel, std::int32_t Channel, detail::TAxis Value, const TDPoint& P) {
  const detail::TWidening Widening = detail::Widening(Panel.FView, Value, P[Value]);
  if (Widening == detail::TWidening::None) return;
  detail::TBatchSegments::Draw(Panel, Channel);
  detail::WidenTo(Panel, Value, Widening, P[Value]);
  Panel.Draw();
}

void detail::TFeedRoad::FollowEdge(TIndicator& Panel, std::int32_t Channel, const TDPoint& P, const detail::TEdgeMove& Move,
                            detail::TDrawMode Mode) {
  detail::TBatchSegments::Draw(Panel, Channel);
  if (Move.Kind == detail::TEdgeMove::Slide) {
    Slide(Panel, Move.Distance, Mode);
    detail::NudgeFirstPoint(Panel.FView, Move, P);
  } else if (Move.Kind == detail::TEdgeMove::Page) {
    Panel.FView.Origin[Panel.FSettings.Orientation == doLeftToRight ? detail::AxisX : detail::AxisY] = Move.Origin;
    if (Mode != detail::TDrawMode::Frame) Panel.Draw();
  }
}

// As one fed point by one would widen, in their order, so that the edges
// come out bit for bit the same; the layout, OnAfterScale and the redraw
// wait for the frame (Uniform: the layout moves both scales at once, and
// comes with each widening).
bool detail::TFeedRoad::NoteFrameWidening(TIndicator& Panel, std::int32_t Channel, detail::TAxis Value, const TDPoint& P) {
  NoteFramePending(Panel);
  const detail::TWidening Widening = detail::Widening(Panel.FView, Value, P[Value]);
  if (Widening == detail::TWidening::None) return false;
  if (!Panel.FView.Uniform) {
    if (Panel.FView.SetEdge(Value, Widening == detail::TWidening::High, P[Value])) Panel.FState->Frame.Widened = true;
    return false;
  }
  detail::TBatchSegments::Draw(Panel, Channel);
  const bool Was = std::exchange(Panel.FState->Frame.Deferring, true);
  try {
    detail::WidenTo(Panel, Value, Widening, P[Value]);
  } catch (...) {
    Panel.FState->Frame.Deferring = Was;
    throw;
  }
  Panel.FState->Frame.Deferring = Was;
  return true;
}

void detail::TFeedRoad::OwnerGone(TIndicator& Panel) { Panel.FState->Frame.Pending = false; }

void detail::TFeedRoad::NoteFramePending(TIndicator& Panel) {
  if (Panel.FState->Frame.Pending) return;
  Panel.FState->Frame.Pending = true;
  if (Panel.FState->Owner != nullptr) Panel.FState->Owner->NoteFrameWanted(Panel);
}

// What the frame's widening waited for: the layout, OnAfterScale and the
// owner's redraw, as after a fed point's widening, once.
void detail::TFeedRoad::SettleFrame(TIndicator& Panel) {
  auto& F = Panel.FState->Frame;
  if (!F.Pending) return;
  F.Pending = false;
  if (Panel.FState->Owner != nullptr) Panel.FState->Owner->NoteFrameDrawn(Panel);
  if (!std::exchange(F.Widened, false)) return;
  Panel.SetBounds(Panel.FView.Bounds);
  TPanelEvents::RaiseAfterScale(Panel);
  Panel.UpdateOwnerView();
}

void detail::TFeedRoad::SettleWidening(TIndicator& Panel) {
  // The frame's own edge setters come back here.
  if (Panel.FState->Frame.Widened && !Panel.FState->Frame.Deferring) Panel.DrawFrame();
}

// The channel's new segment (or point): deferred in a batch, else drawn.
void detail::TFeedRoad::DrawFedPoint(TIndicator& Panel, std::int32_t Channel, detail::TChannel& Ch, const TDPoint& P, detail::TDrawMode Mode) {
  const bool Shown = Ch.Visible;
  const TDrawType Type = Ch.DrawType;
  if (Ch.FirstPoint) {
    Ch.FirstPoint = false;
  } else if (Ch.Deferred && Panel.FState->BitmapCanvas != nullptr && Shown && Type == dtLines && !Panel.FState->Legend.Drawn() &&
             Mode == detail::TDrawMode::Paint) {
    // In a batch: drawn with the others when something else comes; read
    // from the store (and its summary) when the segments are its last.
    TPline& D = *Ch.Deferred;
    if (D.Count() == 0 && detail::TBatchSegments::StoredTail(Panel, Channel, Ch, P)) {
      ++Ch.DeferredInStore;
      Ch.DeferredStoreLag = 0;
      if (Ch.DeferredInStore >= StoredDeferredSegments) detail::TBatchSegments::Draw(Panel, Channel);
    } else {
      if (Ch.DeferredInStore > 0) detail::TBatchSegments::DrawStored(Panel, Channel);
      if (D.Count() == 0) AppendVertex(D, Ch.LastPoint);
      AppendVertex(D, P);
      if (D.Count() >= DeferredVertices) detail::TBatchSegments::Draw(Panel, Channel);
    }
  } else if (Panel.FState->BitmapCanvas != nullptr && Shown) {
    TScrollDrawing OnLayer(Panel);
    const TColor Color = Ch.Color;
    // DrawLine keeps a wide pen off the frame by the width of the pen it
    // draws with: this channel's.
    const detail::TDrawTarget T = TraceTarget(Panel, Channel, OnLayer.Canvas(), Mode);
    T.Canvas->Pen().Color = Color;
    if (Type == dtLines) {
      T.Canvas->Pen().Width = T.PenWidth;
      // A non-finite end leaves a gap in the trace rather than a stray line.
      if (IsFinite(P) && IsFinite(Ch.LastPoint)) {
        const TPoint A = detail::TFeedRoad::ToScreen(Panel, P);
        const TPoint B = detail::TFeedRoad::ToScreen(Panel, Ch.LastPoint);
        if (T.Skips()) {
          SkipLine(Panel, T, B, A);
        } else {
          detail::DrawLine(T, B, A);
        }
        if (Panel.FState->Legend.Drawn()) Panel.FState->Legend.Restore(*T.Canvas, SpanOf(A, B, T.PenWidth));
      }
    } else if (IsFinite(P)) {
      DrawPointOn(Panel, *T.Canvas, P, Color);
      if (Panel.FState->Legend.Drawn()) {
        const TPoint A = detail::TFeedRoad::ToScreen(Panel, P);
        Panel.FState->Legend.Restore(*T.Canvas, SpanOf(A, A, 1));
      }
    }
  }
}

// The per-point path itself, so that nothing can drift from AddPoint. What
// a batch saves: the store's growth (one reservation instead of a
// reallocation every 128 points), the segments drawn together (deferred
// below), and the painting of the points whose pixels the batch scrolls
// out again.
// A triggered display stores every point and shows the last sweep the
// batch completed, once, at its end.
// The batch's own slides may scroll the pixels of its first points out of
// the area again before anyone sees them (a frame's drain of a fast feed
// scrolls the area many times over): those points paint nothing there.
template <class TGet>
std::size_t detail::TFeedRoad::PaintSkippedLead(const TIndicator& Panel, std::int32_t Channel, std::size_t Count, TGet Get) {
  const detail::TAxis Axis = Panel.FSettings.Orientation == doLeftToRight ? detail::AxisX : detail::AxisY;
  const std::int64_t Length = SlideLength(Panel);
  const double Scale = Panel.FView.Scale[Axis];
  if (Count < 2 || Length <= 0 || !Panel.FSettings.Slide || Panel.FState->Triggered.On || Panel.FState->Legend.Drawn() || detail::TStores::Count(Panel) == 0 ||
      !UsableScale(Scale))
    return 0;
  // A batch that covers a few columns cannot scroll the area out (a slide
  // goes at most a pixel past its point): no forecast. A guess from its
  // ends only decides whether to look.
  const double From = std::isfinite(Panel.FLive.LastPoint[Axis]) ? Panel.FLive.LastPoint[Axis] : Get(0)[Axis];
  const double To = Get(Count - 1)[Axis];
  if (std::isfinite(From) && std::isfinite(To) && 2 * (To - From) * Scale + 2 < static_cast<double>(Length)) return 0;
  detail::TForecastRules Rules;
  Rules.Feed = FeedRules(Panel);
  Rules.Length = Length;
  Rules.AutoScale = Panel.FSettings.AutoScale;
  Rules.Channel = Channel;
  Rules.Visible = TStores::ChannelAt(Panel, Channel).Visible;
  return detail::SkippedLead(detail::ForecastScrolls(Panel.FView, Panel.FLive, Rules, Count, Get), Length);
}


// A batch's points on the frame road, the checks a point of the general road
// makes (the channel, the switch, the trigger, the rules) made once for each
// run of them a host's handler does not interrupt. Where a run cannot go,
// the general road takes the point. K: the first point left to feed.
template <class TGet>
void detail::TFeedRoad::FeedFrames(TIndicator& Panel, std::int32_t Channel, std::size_t& K, std::size_t Count, TGet Get) {
  while (K < Count) {
    if (Channel >= detail::TStores::Count(Panel) || !Panel.FSettings.FrameDrawing || Panel.FState->Triggered.On) return;
    detail::TChannel& Ch = TStores::ChannelAt(Panel, Channel);
    const detail::TFeedRules Rules = FeedRules(Panel);
    while (K < Count) {
      if (FramePoint(Panel, Channel, Ch, Rules, Get(K++))) break;
    }
  }
}

template <class TGet>
void detail::TFeedRoad::FeedBatch(TIndicator& Panel, std::int32_t Channel, std::size_t Count, TGet Get) {
  const bool Frame = Panel.FSettings.FrameDrawing;
  if (Panel.FSettings.StoreData || Panel.FState->Triggered.On || Frame) TStores::ReserveChannelStore(Panel, Channel, Count);
  // A frame draws from the store: nothing is painted that a skip could save.
  const std::size_t Skipped =
      !Frame && detail::TFeedRoad::Paths(Panel).SkippedLead ? TFeedRoad::PaintSkippedLead(Panel, Channel, Count, Get) : 0;
  Panel.FState->PaintSkippedPoints += Skipped;
  {
    const detail::TFeedingCall Batch(Panel.FState->Triggered.Feeding);
    detail::TBatchSegments::Defer(Panel, Channel, true);
    std::size_t K = 0;
    try {
      if (Frame) FeedFrames(Panel, Channel, K, Count, Get);
      for (; K < Skipped; ++K) FeedPoint(Panel, Channel, Get(K), detail::TDrawMode::Skip);
      Panel.FState->BatchScrolled = 0;
      for (; K < Count; ++K) FeedPoint(Panel, Channel, Get(K));
    } catch (...) {
      detail::TBatchSegments::Defer(Panel, Channel, false);
      // The batch stopped before the scrolls that were to clear what its
      // first points left unpainted.
      if (Skipped > 0 && (K < Skipped || Panel.FState->BatchScrolled < SlideLength(Panel))) Panel.Draw();
      throw;
    }
    detail::TBatchSegments::Defer(Panel, Channel, false);
  }
  if (Panel.FState->Triggered.Feeding == 0) TTriggeredFeed::EndCall(Panel);
}

void TIndicator::AddPoints(std::span<const TDPoint> Points) {
  TFeedRoad::FeedBatch(*this, 0, Points.size(), [Points](std::size_t K) { return Points[K]; });
}

void TIndicator::AddPoints(std::span<const double> X, std::span<const double> Y) {
  if (X.size() != Y.size()) throw Exception("TIndicator.AddPoints: X and Y differ in length");
  TFeedRoad::FeedBatch(*this, 0, X.size(), [X, Y](std::size_t K) { return DPoint(X[K], Y[K]); });
}

void TIndicator::AddPoints(std::int32_t Channel, std::span<const TDPoint> Points) {
  TStores::CheckChannel(*this, Channel, "AddPoints");
  TFeedRoad::FeedBatch(*this, Channel, Points.size(), [Points](std::size_t K) { return Points[K]; });
}

std::int64_t detail::TFeedRoad::SlideLength(const TIndicator& Panel) {
  if (Panel.FState->BitmapCanvas == nullptr) return 0;
  const detail::TView::TFrameBox F = Panel.FView.Frame();
  if (F.Columns() <= 0 || F.Rows() <= 0) return 0;
  return Panel.FSettings.Orientation == doLeftToRight ? F.Columns() : F.Rows();
}

void detail::TFeedRoad::SkipLine(TIndicator& Panel, const detail::TDrawTarget& T, const TPoint& P1, const TPoint& P2) {
  TPoint A;
  TPoint End;
  bool Cut = false;
  if (!detail::ClipLine(T.Clip, P1, P2, A, End, Cut)) return;
  // The pixels the pen may touch, against the area's [Left, Right] x [Top, Bottom].
  const TRect& G = Panel.FView.Graphic;
  const std::int64_t W = T.PenWidth;
  const bool Inside = std::min(A.X, End.X) - W >= G.Left && std::int64_t{std::max(A.X, End.X)} + W <= G.Right &&
                      std::min(A.Y, End.Y) - W >= G.Top && std::int64_t{std::max(A.Y, End.Y)} + W <= G.Bottom;
  if (!Inside) {
    detail::DrawLine(T, P1, P2);
    return;
  }
  T.Canvas->MoveTo(End.X, End.Y);
}

// ========================================== following the live edge


// AddPoint's slide test, on the last finite coordinate instead of the
// previous point: a gap point alone is no reason to report a change.
bool TIndicator::FollowsLiveEdge() const { return FState->Triggered.On || detail::Follows(FView, FLive, detail::TFeedRoad::FeedRules(*this)); }

const TDPoint& TIndicator::LastPoint() const { return FLive.LastPoint; }

void TIndicator::ResumeFollowing() {
  detail::TFeedRoad::SettleWidening(*this);
  const detail::TAxis Axis = FSettings.Orientation == doLeftToRight ? detail::AxisX : detail::AxisY;
  if (!FLive.HasFinite[Axis]) return;
  // Top to bottom just above the point: the slide test there is strict.
  const double Origin = Axis == detail::AxisX ? FLive.LastFinite[0] - FView.Extent[0]
                                              : std::nextafter(FLive.LastFinite[1], std::numeric_limits<double>::infinity());
  if (std::isfinite(Origin)) FView.Origin[Axis] = Origin;
  UpdateOwnerView();
  TPanelEvents::CheckFollowing(*this);
}

void detail::TPanelEvents::FollowingChanged(TIndicator& Panel, bool Now) {
  // The host may read the picture in its handler.
  detail::TBatchSegments::DrawAll(Panel);
  Panel.FLive.Following = Now;
  if (Panel.OnFollowChanged) Panel.OnFollowChanged(&Panel);
  if (Panel.FState->Owner != nullptr) Panel.FState->Owner->NotePanelEvent(Panel, peFollowChanged);
}

// ===================================================== SlideWorld, SlideScreen

void TIndicator::SlideWorld(double Distance) { detail::TFeedRoad::Slide(*this, Distance, detail::TDrawMode::Paint); }

void detail::TFeedRoad::Slide(TIndicator& Panel, double Distance, detail::TDrawMode Mode) {
  const detail::TAxis Axis = Panel.FSettings.Orientation == doTopToBottom ? detail::AxisY : detail::AxisX;
  const double N = detail::SlidePixels(Distance, Panel.FView.Scale[Axis]);
  if (N <= 0) return;
  constexpr std::int32_t MaxPixels = std::numeric_limits<std::int32_t>::max();
  if (N < MaxPixels) {
    Scroll(Panel, static_cast<std::int32_t>(N), Mode);
    return;
  }
  // Beyond the pixel count's range: the largest scroll clears the picture
  // and the origin takes the rest, so the window still follows the data.
  Scroll(Panel, MaxPixels, Mode);
  Panel.FView.Origin[Axis] = detail::LiveOrigin(Panel.FView, Axis, Panel.FView.Origin[Axis] + (N - MaxPixels) / Panel.FView.Scale[Axis]);
}

void TIndicator::SlideScreen(std::int32_t Pixels) { detail::TFeedRoad::Scroll(*this, Pixels, detail::TDrawMode::Paint); }

// A scroll's strip: the graphic area (Columns x Rows pixels from X, Y; the
// frame runs one pixel outside it), the pixels it moves (W, at most the
// area's length), and how: painted at all, on a held layer, skipped.
struct TFeedRoad::TStrip {
  std::int64_t X, Y, Columns, Rows, W;
  bool Paint, Held, Skip;
  TRect Area() const {
    return Rect(SaturateInt32(X), SaturateInt32(Y), SaturateInt32(X + Columns), SaturateInt32(Y + Rows));
  }
};

void detail::TFeedRoad::Scroll(TIndicator& Panel, std::int32_t Pixels, detail::TDrawMode Mode) {
  if (Pixels < 1) return;
  if (Mode == detail::TDrawMode::Frame) {
    // The window moves as the painted scroll moves it; the frame draws it.
    detail::ScrollOrigin(Panel.FView, Panel.FSettings.Orientation == doLeftToRight ? detail::AxisX : detail::AxisY, Pixels);
    return;
  }
  const TRect& B = Panel.FView.Bounds;
  // The picture moves by at most the whole area: a larger count only clears
  // it, and the frame and margins stay untouched.
  TStrip S;
  const detail::TView::TFrameBox F = Panel.FView.Frame();
  S.X = F.Left + 1;
  S.Y = F.Top + 1;
  S.Columns = F.Columns();
  S.Rows = F.Rows();
  S.Paint = Panel.FState->BitmapCanvas != nullptr && S.Columns > 0 && S.Rows > 0;
  const bool LeftToRight = Panel.FSettings.Orientation == doLeftToRight;
  S.W = std::min<std::int64_t>(Pixels, LeftToRight ? S.Columns : S.Rows);
  // A skipped step paints nothing inside the area (the strip, the grid on
  // it): its batch scrolls all of that out again. What lies outside the
  // area (the right frame column) moves as ever.
  S.Skip = Mode == detail::TDrawMode::Skip;

  // Held apart from the bitmap, the area scrolls by moving where it starts
  // in its layer; the strip is then painted there as it would be here.
  S.Held = S.Paint && HoldScroll(Panel, S.Area(), !LeftToRight);
  Panel.FState->BatchScrolled += S.Paint ? S.W : 0;
  if (S.Held) {
    Panel.FState->ScrollLayer->Scroll(S.W, !S.Skip);
    Panel.FState->BitmapCanvas->Bitmap().NoteChanged(S.X, S.Y, S.X + S.Columns, S.Y + S.Rows);
    // The right frame column stays in the bitmap; a downward scroll moves
    // it along as the copy of the whole area does.
    if (!LeftToRight && S.W < S.Rows) {
      TCanvas& C = *Panel.FState->BitmapCanvas;
      C.BitBlt(SaturateInt32(S.X + S.Columns), SaturateInt32(S.Y - 1 + S.W), 1, SaturateInt32(S.Rows + 1 - S.W), C,
               SaturateInt32(S.X + S.Columns), SaturateInt32(S.Y - 1));
    }
  }
  TScrollDrawing OnLayer(Panel, true);
  if (S.Paint) MoveStrip(Panel, S, OnLayer.Canvas(), LeftToRight);
  detail::ScrollOrigin(Panel.FView, LeftToRight ? detail::AxisX : detail::AxisY, Pixels);
  if (S.Paint) {
    // Copying where a layer could hold the area, the strip's drawing is
    // kept to the area as on the layer.
    std::optional<detail::TOutsideArea> Outside;
    if (!S.Held && Panel.FState->Owner != nullptr && !detail::TFeedRoad::Paths(Panel).ScrollLayer && detail::Holdable(Panel.FState->BitmapCanvas, S.Area()))
      Outside.emplace(Panel.FState->BitmapCanvas->Bitmap(), S.Area(), Panel.FView.Px(8) + Panel.FView.Px(TStores::ChannelAt(Panel, 0).Width));
    if (LeftToRight) {
      // Two columns wider than the strip, but never over the left frame.
      const std::int64_t Left = std::max(S.X + S.Columns - S.W - 2, S.X - 1);
      TPainting::DrawGridOn(Panel, OnLayer.Canvas(), Rect(SaturateInt32(Left), B.Top, SaturateInt32(S.X + S.Columns), B.Bottom), false,
                 true, Mode);
    } else {
      // Two rows deeper than the strip, but never over the bottom frame.
      const std::int64_t Bottom = std::min(S.Y - 1 + S.W + 2, S.Y + S.Rows);
      TPainting::DrawGridOn(Panel, OnLayer.Canvas(), Rect(B.Left, SaturateInt32(S.Y - 1), B.Right, SaturateInt32(Bottom)), true, false,
                 Mode);
    }
    // The legend moved with the picture: it goes back where it belongs.
    if (Panel.FState->Legend.Drawn()) Panel.FState->Legend.Restore(OnLayer.Canvas(), Panel.FView.Graphic);
  }
}

// The picture's move on C (unless held) and the new strip's fill.
void detail::TFeedRoad::MoveStrip(TIndicator& Panel, const TStrip& S, TCanvas& C, bool LeftToRight) {
  const std::int64_t X = S.X, Y = S.Y, Columns = S.Columns, Rows = S.Rows, W = S.W;
  if (LeftToRight) {
    // The copy takes the right frame column along; the strip fill covers it.
    if (W < Columns && !S.Held && !S.Skip)
      C.BitBlt(SaturateInt32(X), SaturateInt32(Y), SaturateInt32(Columns + 1 - W), SaturateInt32(Rows), C,
               SaturateInt32(X + W), SaturateInt32(Y));
    C.Brush().Style = bsSolid;
    C.Brush().Color = Panel.FSettings.Background;
    if (S.Skip) {
      // The fill waits for a strip that stays.
    } else if (S.Held) {
      Panel.FState->ScrollLayer->FillStrip(W, ColorToPixel(Panel.FSettings.Background));
    } else {
      C.PatBlt(SaturateInt32(X + Columns - W), SaturateInt32(Y), SaturateInt32(W), SaturateInt32(Rows));
    }
    return;
  }
  // The copy starts at the top frame row; the strip fill covers it.
  if (W < Rows && !S.Held && !S.Skip) {
    C.BitBlt(SaturateInt32(X), SaturateInt32(Y - 1 + W), SaturateInt32(Columns + 1), SaturateInt32(Rows + 1 - W), C,
             SaturateInt32(X), SaturateInt32(Y - 1));
  } else if (W < Rows && !S.Held) {
    // Of the copy, what lands outside the area: the right frame column.
    C.BitBlt(SaturateInt32(X + Columns), SaturateInt32(Y - 1 + W), 1, SaturateInt32(Rows + 1 - W), C,
             SaturateInt32(X + Columns), SaturateInt32(Y - 1));
  }
  C.Brush().Style = bsSolid;
  C.Brush().Color = Panel.FSettings.Background;
  if (!S.Skip) C.PatBlt(SaturateInt32(X), SaturateInt32(Y), SaturateInt32(Columns), SaturateInt32(W));
}

// ==================================================== AddMark, ClearMarks

void TIndicator::AddMark(double Position, const std::string& Text) {
  FState->Marks.Add(Position, Text);
}

void TIndicator::ClearMarks() {
  FState->Marks.Clear();
}

}  // namespace quorvadel
