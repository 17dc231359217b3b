// The live edge: what the feed knows between points, and the one feed step
// that decides what a fed point does to the window (whether it leads, which
// value edge an autoscale widens, whether the window slides or pages and by
// how much, whether it still follows). Pure functions of the view and this
// state: AddPoint, the batches, a batch's forecast of its skipped lead and
// the triggered display all call them, so none can decide differently.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "chart/detail/View.hpp"

namespace quorvadel::detail {

/// What the feed knows of the live edge between points.
struct TLiveEdge {
  /// The last point that led (TIndicator::LastPoint), gaps included, and
  /// the channel that fed it.
  TDPoint LastPoint{};
  std::int32_t LeadChannel = 0;
  /// The last finite x and y of a leading point (0 before any), and whether
  /// there was one.
  double LastFinite[2] = {0, 0};
  bool HasFinite[2] = {false, false};
  /// What FollowsLiveEdge() was when last checked.
  bool Following = true;
  /// The last point reached the leading edge right after a gap, so it could
  /// not slide the window.
  bool EdgeAfterGap = false;
};

/// The settings a step reads.
struct TFeedRules {
  /// The data axis: 0 left to right, 1 top to bottom.
  TAxis Axis = AxisX;
  bool Slide = false;
  /// How far past the right edge (in world units) the last point may lie and
  /// a left-to-right window still follow it.
  double Reach = 0;
};

/// A step's start: whether the point leads (only a leading point moves the
/// window: one of the channel that fed the newest point, or one beyond it),
/// whether it is the first finite one along the data axis, and whether it
/// comes right after a point that reached the edge after a gap.
struct TStepStart {
  bool Leads = false;
  bool First = false;
  bool AfterGap = false;
};

/// Takes the edge-after-gap note of a leading point.
inline TStepStart BeginStep(TLiveEdge& Live, TAxis Axis, std::int32_t Channel, const TDPoint& P) {
  TStepStart S;
  const double Lead = Live.LastPoint[Axis];
  S.Leads = Channel == Live.LeadChannel || P[Axis] > Lead || !std::isfinite(Lead);
  // With no point before it on the data axis, a point at the edge has no
  // distance to slide by: it brings the window to itself, as a point right
  // after a gap's successor does.
  S.First = !Live.HasFinite[Axis];
  S.AfterGap = S.Leads && (std::exchange(Live.EdgeAfterGap, false) || S.First);
  return S;
}

/// Which value edge an autoscale moves for V on axis A: the high one (right,
/// top), the low one, or none (V inside, or an edge that saturated there).
enum class TWidening : std::uint8_t { None, High, Low };
inline TWidening Widening(const TView& View, TAxis A, double V) {
  const double Hi = A == AxisX ? View.EdgeEnd[0] : View.EdgeStart[1];
  const double Lo = A == AxisX ? View.EdgeStart[0] : View.EdgeEnd[1];
  if (V > Hi && SaturatedEdge(V, Lo) != Hi) return TWidening::High;
  if (V < Lo && SaturatedEdge(V, Hi) != Lo) return TWidening::Low;
  return TWidening::None;
}

/// The origin Wanted along the data axis, held where the window's far edge
/// is still finite.
inline double LiveOrigin(const TView& View, TAxis Axis, double Wanted) {
  constexpr double Most = std::numeric_limits<double>::max();
  return std::min(Wanted, Axis == AxisX ? Most - View.Extent[0] : Most);
}

/// Top to bottom: the origin just above a first point at Y.
inline double FirstPointOrigin(const TView& View, double Y) {
  return LiveOrigin(View, AxisY, std::nextafter(Y, std::numeric_limits<double>::infinity()));
}

/// What a point at the leading edge does to the window.
struct TEdgeMove {
  enum TKind : std::uint8_t { None, Slide, Page };
  /// The point leads and lies at or beyond the leading edge.
  bool AtEdge = false;
  TKind Kind = None;
  /// Slide: the world distance to slide by (SlideWorld).
  double Distance = 0;
  /// Page: the new origin along the data axis.
  double Origin = 0;
  /// Slide, top to bottom, a first point: after the slide the origin goes
  /// just above the point if it is not below it (the slide test is strict).
  bool NudgeFirst = false;
};

/// The leading edge's decision for P; notes whether P reached the edge
/// right after a gap.
inline TEdgeMove DecideEdge(const TView& View, TLiveEdge& Live, const TFeedRules& Rules, const TDPoint& P,
                            const TStepStart& Start) {
  TEdgeMove M;
  const TAxis A = Rules.Axis;
  const double Edge = A == AxisX ? View.Origin[0] + View.Extent[0] : View.Origin[1];
  if (!Start.Leads || !(P[A] >= Edge)) return M;
  M.AtEdge = true;
  const double L = Start.First ? std::numeric_limits<double>::quiet_NaN() : Live.LastPoint[A];
  if (Rules.Slide) {
    // Once the user has panned the previous point well out of view, the
    // window stays where the user put it. A point that reached the edge
    // right after a gap could not move the window (no distance from a gap);
    // it was not panned away, so the next point still follows, catching up
    // from the edge.
    const bool Near = A == AxisX ? Edge + Rules.Reach > L : L < Edge;
    if (Near) {
      M.Kind = TEdgeMove::Slide;
      M.Distance = P[A] - L;
    } else if (Start.AfterGap) {
      M.Kind = TEdgeMove::Slide;
      M.Distance = P[A] - Edge;
      // An infinite first point is a gap: it brings the window nowhere.
      M.NudgeFirst = A == AxisY && Start.First && std::isfinite(P[A]);
    }
    Live.EdgeAfterGap = !Start.First && !std::isfinite(L) && std::isfinite(P[A]);
  } else if (std::isfinite(L) || (Start.First && std::isfinite(P[A]))) {
    // The new page starts at the previous point, or at the first one.
    const double From = Start.First ? P[A] : L;
    M.Kind = TEdgeMove::Page;
    M.Origin = LiveOrigin(View, A, A == AxisX ? From : From + View.Extent[1]);
  }
  return M;
}

/// A slide by Distance in pixels: truncation toward zero, then + 1, so
/// anything above -1 pixel scrolls; 0 for none (an unusable scale or
/// distance).
inline double SlidePixels(double Distance, double Scale) {
  if (!UsableScale(Scale)) return 0;
  const double Pixels = Distance * Scale;
  if (!std::isfinite(Pixels) || Pixels <= -1.0) return 0;
  return std::trunc(Pixels) + 1;
}

/// The origin after the picture scrolled by Pixels along the data axis.
inline void ScrollOrigin(TView& View, TAxis Axis, double Pixels) {
  if (UsableScale(View.Scale[Axis])) View.Origin[Axis] = LiveOrigin(View, Axis, View.Origin[Axis] + Pixels / View.Scale[Axis]);
}

/// A slide's first-point nudge (TEdgeMove::NudgeFirst).
inline void NudgeFirstPoint(TView& View, const TEdgeMove& M, const TDPoint& P) {
  if (M.NudgeFirst && !(P[1] < View.Origin[1])) View.Origin[1] = FirstPointOrigin(View, P[1]);
}

/// A leading point becomes the live edge's last point.
inline void Advance(TLiveEdge& Live, std::int32_t Channel, const TDPoint& P) {
  Live.LastPoint = P;
  Live.LeadChannel = Channel;
  for (int A = 0; A < 2; ++A) {
    if (std::isfinite(P[A])) {
      Live.LastFinite[A] = P[A];
      Live.HasFinite[A] = true;
    }
  }
}

/// The slide test on the last finite coordinate (FollowsLiveEdge), for a
/// sliding window: left to right, that point lies left of the right edge
/// + Reach; top to bottom, strictly below the top edge.
inline bool Follows(const TView& View, const TLiveEdge& Live, const TFeedRules& Rules) {
  if (!Rules.Slide || Live.EdgeAfterGap) return true;
  if (Rules.Axis == AxisX) return View.Origin[0] + View.Extent[0] + Rules.Reach > Live.LastFinite[0];
  return Live.LastFinite[1] < View.Origin[1];
}

/// A batch's forecast: the window's scroll (in pixels, at most Length) for
/// each point of the batch's channel, stepping copies of the view and the live
/// edge, up to the first point whose step it cannot see through (an
/// autoscale, which redraws; a change of following, which tells the host; a
/// slide beyond the pixel count's range). Origins, if given, gets the
/// origin along the data axis after each point.
struct TForecastRules {
  TFeedRules Feed;
  std::int64_t Length = 0;
  bool AutoScale = false;
  /// The batch's channel, and whether it is shown.
  std::int32_t Channel = 0;
  bool Visible = true;
};
template <class TGet>
std::vector<std::int64_t> ForecastScrolls(TView View, TLiveEdge Live, const TForecastRules& R, std::size_t Count,
                                          TGet Get, std::vector<double>* Origins = nullptr) {
  const TAxis Axis = R.Feed.Axis;
  std::vector<std::int64_t> Scrolls;
  Scrolls.reserve(Count);
  for (std::size_t K = 0; K < Count; ++K) {
    const TDPoint P = Get(K);
    if (R.AutoScale && R.Visible && std::isfinite(P[1 - Axis]) && Widening(View, 1 - Axis, P[1 - Axis]) != TWidening::None)
      break;
    const TStepStart Start = BeginStep(Live, Axis, R.Channel, P);
    const TEdgeMove M = DecideEdge(View, Live, R.Feed, P, Start);
    std::int64_t Scroll = 0;
    if (M.Kind == TEdgeMove::Slide) {
      const double N = SlidePixels(M.Distance, View.Scale[Axis]);
      if (!(N < std::numeric_limits<std::int32_t>::max())) break;
      if (N > 0) {
        Scroll = std::min<std::int64_t>(static_cast<std::int64_t>(N), R.Length);
        ScrollOrigin(View, Axis, N);
      }
      NudgeFirstPoint(View, M, P);
    }
    if (Start.Leads) Advance(Live, R.Channel, P);
    if (Follows(View, Live, R.Feed) != Live.Following) break;
    Scrolls.push_back(Scroll);
    if (Origins != nullptr) Origins->push_back(View.Origin[Axis]);
  }
  return Scrolls;
}

/// How many leading points the rest of the forecast scrolls out of the area
/// again: point K is skipped when the scrolls after it add up to Length.
inline std::size_t SkippedLead(const std::vector<std::int64_t>& Scrolls, std::int64_t Length) {
  std::int64_t After = 0;
  for (const std::int64_t S : Scrolls) After += S;
  std::size_t Skipped = 0;
  for (const std::int64_t S : Scrolls) {
    After -= S;
    if (After < Length) break;
    ++Skipped;
  }
  return Skipped;
}

}  // namespace quorvadel::detail
