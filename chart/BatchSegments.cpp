// The segments a batch defers and draws together (detail/BatchSegments.hpp).
#include "chart/detail/BatchSegments.hpp"

#include <bit>
#include <cstdint>
#include <memory>
#include <utility>

#include "chart/detail/PanelState.hpp"
#include "chart/detail/ReducedDraw.hpp"

namespace quorvadel::detail {

namespace {

// Fewer pending segments than this are drawn one by one.
constexpr std::int32_t ReducedRunVertices = 16;

bool SameBits(const double* A, const TDPoint& P) {
  return std::bit_cast<std::uint64_t>(A[0]) == std::bit_cast<std::uint64_t>(P[0]) &&
         std::bit_cast<std::uint64_t>(A[1]) == std::bit_cast<std::uint64_t>(P[1]);
}

}  // namespace

void TBatchSegments::Defer(TIndicator& P, std::int32_t Channel, bool On) {
  // A handler run during the batch may have taken the channel away.
  if (Channel >= detail::TStores::Count(P)) return;
  TChannel& Ch = TStores::ChannelAt(P, Channel);
  if (On) {
    // Off, every segment is drawn as it comes, as AddPoint draws it.
    if (!detail::TFeedRoad::Paths(P).DeferredSegments) return;
    if (!Ch.Deferred) Ch.Deferred = std::make_unique<TPline>(2);
    Ch.Deferred->SetCount(0);
    Ch.DeferredInStore = 0;
    Ch.DeferredStoreLag = 0;
    return;
  }
  Draw(P, Channel);
  // The buffer goes with the batch: a panel fed point by point keeps none.
  Ch.Deferred.reset();
}

void TBatchSegments::DrawAll(TIndicator& P) {
  for (std::int32_t K = 0; K < detail::TStores::Count(P); ++K) Draw(P, K);
}

bool TBatchSegments::StoredTail(TIndicator& P, std::int32_t Channel, const TChannel& Ch, const TDPoint& At) {
  // Pending, with one point stored since: StoreFedPoint stored P, and a
  // drop on its way would have drawn what was pending.
  if (Ch.DeferredInStore > 0) return Ch.DeferredStoreLag == 1;
  if (!P.FSettings.StoreData || (TStores::ChannelAt(P, 0).Index && TStores::ChannelAt(P, 0).Index->ReferencePaths)) return false;
  const TPline& S = TStores::StoreOf(P, Channel);
  const std::int32_t N = S.Count();
  // The store ends with the pending segments' vertices and P: the point
  // before P is the channel's last one.
  if (S.Dimension() != 2 || N < 2 || !SameBits(S.GetReference(N - 1), At)) return false;
  return SameBits(S.GetReference(N - 2), Ch.LastPoint);
}

void TBatchSegments::DrawStored(TIndicator& P, std::int32_t Channel) {
  TChannel& Ch = TStores::ChannelAt(P, Channel);
  const std::int32_t Pending = std::exchange(Ch.DeferredInStore, 0);
  const std::int32_t Lag = std::exchange(Ch.DeferredStoreLag, 0);
  const TPline& S = TStores::StoreOf(P, Channel);
  const std::int32_t Last = S.Count() - 1 - Lag;
  if (Last - Pending >= 0) DrawPending(P, Channel, S, Last - Pending, Last, true);
}

void TBatchSegments::Draw(TIndicator& P, std::int32_t Channel) {
  if (Channel >= detail::TStores::Count(P)) return;
  TChannel& Ch = TStores::ChannelAt(P, Channel);
  if (Ch.DeferredInStore > 0) DrawStored(P, Channel);
  if (!Ch.Deferred || Ch.Deferred->Count() == 0) return;
  DrawPending(P, Channel, *Ch.Deferred, 0, Ch.Deferred->Count() - 1, false);
  // The next pending segment starts at the channel's last point, which is
  // this last vertex: it may come from the store again.
  Ch.Deferred->SetCount(0);
}

void TBatchSegments::DrawPending(TIndicator& P, std::int32_t Channel, const TPline& Line, std::int32_t First,
                                 std::int32_t Last, bool Stored) {
  if (P.FState->BitmapCanvas == nullptr || Last <= First) return;
  const TChannel& Ch = TStores::ChannelAt(P, Channel);
  detail::TScrollDrawing OnLayer(P);
  const TDrawTarget T = TFeedRoad::TraceTarget(P, Channel, OnLayer.Canvas());
  TCanvas& C = *T.Canvas;
  C.Pen().Color = Ch.Color;
  C.Pen().Width = T.PenWidth;
  bool Drawn = false;
  auto Segment = [&](std::int32_t K) {
    const double* A = Line.GetReference(K - 1);
    const double* Z = Line.GetReference(K);
    Drawn = IsFinite(A) && IsFinite(Z) &&
            detail::DrawLine(T, detail::TFeedRoad::ToScreen(P, DPoint(A[0], A[1])), detail::TFeedRoad::ToScreen(P, DPoint(Z[0], Z[1])));
  };
  // Short runs (a slide every point or two) gain nothing from the
  // reduction and would pay for the last segment twice.
  if (Last - First >= ReducedRunVertices && PenAllowsReduction(C.Pen()) && detail::TFeedRoad::Paths(P).ReducedLines) {
    // The pixels of every segment, each column of many settled by its
    // extremes (from the store's summary where it has one); then the pen as
    // the one-by-one feed leaves it, where the last segment DrawLine drew
    // put it (drawing that one again changes no pixel).
    const TStoreIndex* Index = Stored ? TStores::StoreIndexOf(P, &Line) : nullptr;
    const int Axis = P.FSettings.Orientation == doLeftToRight ? 0 : 1;
    const TRuns Runs = Index != nullptr ? TRuns{Index->Descents(Axis), Index->RunsKnown(Axis)} : TRuns{};
    const TPoint Before = C.PenPos();
    DrawChainReduced(P, T, Line, First, Last, Index, Runs);
    C.MoveTo(Before.X, Before.Y);
    for (std::int32_t K = Last; K > First && !Drawn; --K) Segment(K);
  } else {
    // One by one, in order (a pen that mixes or dashes needs it).
    for (std::int32_t K = First + 1; K <= Last; ++K) Segment(K);
  }
}

}  // namespace quorvadel::detail
