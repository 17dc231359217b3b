// The reduced drawing paths of a panel's polylines and points.
//
// Why a column can be settled by its extremes: a run of consecutive
// vertices on one pixel column (one screen x; a row for top-to-bottom data)
// joins them by vertical segments. If all of them lie inside DrawLine's clip
// box, no clipping happens, and
// - a wide pen paints the union of round-capped capsules, i.e. the segments'
//   union grown by the pen's disc: the column from the lowest to the highest
//   vertex, grown, whatever the order (zero-length segments paint nothing);
// - a 1-pixel pen paints every pixel of that column stretch except perhaps
//   the last vertex's own (LineTo leaves out its end pixel). When the next
//   segment starts from that vertex inside the box, it paints that pixel
//   anyway, so the whole stretch is the answer; otherwise the run is drawn
//   segment by segment.
// The segments between columns are drawn exactly as they are. A run wholly
// outside the box along the data axis draws nothing: each of its segments
// has both ends outside.
//
// A run reaching past the box across the data axis (above the first row T
// of the box or at or below its end row E; left and right for rows) is
// settled from what DrawLine does with a segment of one column, a to b
// (ClipLine, then LineTo from the end inside the box):
// - both ends inside: drawn as it is, a thin line [a, b) without b;
// - both outside, even on either side of the box: nothing;
// - one end c inside, the other above: cut to (Col, T) and drawn from c, so
//   a thin line paints [T + 1, c] (the cut end T is LineTo's left-out end
//   pixel; nothing when c = T), a wide one the capsule of [T, c];
// - one end c inside, the other below: cut to (Col, E), the first row past
//   the box (the wide pen's shrunk box keeps its cap off the frame), so a
//   thin line paints [c, E - 1], a wide one the capsule of [c, E].
// The run paints the union of these. On a vertical line the capsules of
// overlapping or touching spans are the capsule of their union, so a wide
// pen draws each merged span once; a thin pen's pixel sets merge as sets.
// Where the run is mixed each segment is taken on its own; the summary
// settles whole stretches of it:
// - all on one side of the box: nothing;
// - all inside, extremes lo < hi: the chain visits both, so it passes every
//   pixel between them, strictly inside a segment or on a vertex that a
//   segment leaves again toward the extreme visited last: (lo, hi) is
//   painted, and lo and hi are whenever a vertex on them has a later one
//   off them. Only the last vertex's pixel r can be left out: back over the
//   final stay on r to S, the stretch before S has both extremes painted
//   and the segment (S - 1, S) is drawn as above;
// - inside and below only: clamping the outside vertices to E leaves an
//   unbroken chain and cuts paint their inside ends, so every pixel of
//   (lo, E) is painted, and lo unless its vertices are only a final stay
//   entered from inside (a wide pen: the capsule of [lo, E]);
// - above and inside only: likewise (T, hi), hi on the same terms (nothing
//   when hi = T); T itself only from a segment inside that starts on it (a
//   cut ends there), looked for once the rest of the column is known, and
//   only while T is not painted, in the pieces of the summary holding row T
//   (a wide pen: the capsule of [T, hi]);
// - past both sides: split, as a segment may jump over the box.
//
// Contents
//   1. The chain: mapping, the clip box, the column stretch
//   2. Vertex by vertex
//   3. From the block summary
//   4. DrawChainReduced, DrawPointsReduced
#include "chart/detail/ReducedDraw.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>
#include <vector>

#include "chart/detail/Numeric.hpp"

namespace quorvadel::detail {

bool PenAllowsReduction(const TPen& Pen) {
  return Pen.Mode == pmCopy && (Pen.Style == psSolid || Pen.Style == psInsideFrame);
}

namespace {

// ====================================================== the chain

// Round maps a pixel offset: the one-instruction rounding or its plain
// form (TFastPaths::Rounding), chosen once per drawing rather than per vertex.
template <std::int64_t (*Round)(double)>
class TChain {
public:
  TChain(const TIndicator& Panel, const TDrawTarget& Target, const TPline& Pline)
      : FTarget(Target), FPline(Pline), FCanvas(*Target.Canvas),
        FRows(Panel.Orientation() == doTopToBottom), FWide(FCanvas.Pen().Width > 1) {
    // DrawLine's box: the bounds less the margins, shrunk by the pen width.
    const TRect& B = Panel.BoundsRect();
    FLeft = Target.Clip.Left;
    FTop = Target.Clip.Top;
    FRight = Target.Clip.Right;
    FBottom = Target.Clip.Bottom;
    // WorldToScreen's mapping, inline: it runs for every vertex.
    FGl = std::int64_t{B.Left} + Panel.Px(Panel.MARGIN_LEFT()) + 1;
    FGt = std::int64_t{B.Top} + Panel.Px(Panel.MARGIN_TOP()) + 1;
    FOriginX = Panel.OriginX();
    FOriginY = Panel.OriginY();
    FScaleX = Panel.ScaleX();
    FScaleY = Panel.ScaleY();
  }

  std::int32_t ColumnOf(double X) const { return ClampPixel(FGl, Round((X - FOriginX) * FScaleX)); }
  std::int32_t RowOf(double Y) const { return ClampPixel(FGt, Round((FOriginY - Y) * FScaleY)); }
  // The coordinate across the data axis of a world value on that axis.
  std::int32_t MinorOfWorld(double V) const { return FRows ? ColumnOf(V) : RowOf(V); }
  bool Finite(std::int32_t I) const { return IsFinite(FPline.GetReference(I)); }
  TPoint Map(std::int32_t I) const {
    const double* V = FPline.GetReference(I);
    return TPoint{ColumnOf(V[0]), RowOf(V[1])};
  }
  // The coordinate along the data axis (the column, or the row) and across.
  std::int32_t Major(const TPoint& P) const { return FRows ? P.Y : P.X; }
  std::int32_t Minor(const TPoint& P) const { return FRows ? P.X : P.Y; }
  bool MajorInside(std::int64_t M) const { return FRows ? M >= FTop && M < FBottom : M >= FLeft && M < FRight; }
  bool MinorInside(std::int64_t M) const { return FRows ? M >= FLeft && M < FRight : M >= FTop && M < FBottom; }
  bool Inside(const TPoint& P) const { return P.X >= FLeft && P.X < FRight && P.Y >= FTop && P.Y < FBottom; }

  // The segments (I, I + 1), I in [First, Last), exactly as DrawLine draws them.
  void Exact(std::int32_t First, std::int32_t Last) const {
    if (First >= Last) return;
    bool PrevFinite = Finite(First);
    TPoint Prev = Map(First);
    for (std::int32_t I = First; I < Last; ++I) {
      const bool NextFinite = Finite(I + 1);
      const TPoint Next = Map(I + 1);
      if (PrevFinite & NextFinite) Segment(Prev, Next);
      Prev = Next;
      PrevFinite = NextFinite;
    }
  }

  // DrawLine: a segment with both ends in the box is drawn as it is.
  void Segment(const TPoint& A, const TPoint& B) const {
    if (Inside(A) && Inside(B)) {
      FCanvas.MoveTo(A.X, A.Y);
      FCanvas.LineTo(B.X, B.Y);
    } else {
      DrawLine(FTarget, A, B);
    }
  }

  // Whether a thin line of the run [First, Last] (one column, all inside
  // the box) draws the pixel of its last vertex: each segment leaves out
  // its end pixel, so only a segment that starts at or passes over that
  // pixel draws it.
  bool LastPixelDrawn(std::int32_t First, std::int32_t Last) const {
    const std::int32_t End = Minor(Map(Last));
    std::int32_t A = Minor(Map(First));
    for (std::int32_t I = First; I < Last; ++I) {
      const std::int32_t B = Minor(Map(I + 1));
      if (A < B ? A <= End && End < B : B < End && End <= A) return true;
      A = B;
    }
    return false;
  }

  bool Wide() const { return FWide; }
  TCanvas& Canvas() const { return FCanvas; }

  // LastPixelDrawn for a run of ascending data, from the summary: the run
  // ends on a stay at one pixel; before it, a vertex on that pixel means a
  // segment left it. (When that pixel is strictly inside [Lo, Hi] a segment
  // passes over it anyway.)
  bool LastPixelDrawnBySummary(const TStoreIndex& Index, bool Rows, std::int32_t First, std::int32_t Last,
                               std::int32_t Lo, std::int32_t Hi) const {
    const std::int32_t End = Minor(Map(Last));
    if (Lo < End && End < Hi) return true;
    if (Lo == Hi) return false;
    std::int32_t Stay = Last;
    while (Stay > First && Minor(Map(Stay - 1)) == End) --Stay;
    if (Stay == First) return false;
    // End is Lo or Hi: is it the extreme of [First, Stay) too?
    const TExtent E = Index.Extent(FPline, First, Stay);
    if (E.Gap) return LastPixelDrawn(First, Last);
    const std::int32_t PLo = Rows ? MinorOfWorld(E.MinX) : MinorOfWorld(E.MaxY);
    const std::int32_t PHi = Rows ? MinorOfWorld(E.MaxX) : MinorOfWorld(E.MinY);
    return End == Lo ? PLo == Lo : PHi == Hi;
  }

  // The inner segments of the run [First, Last] (all finite, all on column
  // Col, Lo and Hi the extremes across it); ExitPlain: the segment after
  // Last starts inside the box toward a finite vertex inside it. Drawn,
  // when known, tells LastPixelDrawn. Index: the store's, when the run is
  // its points.
  void Run(std::int32_t First, std::int32_t Last, std::int32_t Col, std::int32_t Lo, std::int32_t Hi,
           bool ExitPlain, const bool* Drawn, const TStoreIndex* Index) const {
    if (First >= Last) return;
    if (!MajorInside(Col)) return;  // every inner segment has both ends outside
    if (!MinorInside(Lo) || !MinorInside(Hi)) {
      Clipped(First, Last, Col, Lo, Hi, Index);
      return;
    }
    if (FWide) {
      if (Lo < Hi) Stretch(Col, Lo, Hi);
      return;
    }
    // A thin line: every pixel from Lo to Hi, but the last vertex's when
    // nothing goes on from it and no earlier segment draws it (then it is
    // an end of [Lo, Hi], which the walk reaches there last).
    if (ExitPlain) {
      Stretch(Col, Lo, Hi + 1);  // LineTo leaves out the end pixel
      return;
    }
    const std::int32_t End = Minor(Map(Last));
    if ((Lo < End && End < Hi) || (Drawn != nullptr ? *Drawn : LastPixelDrawn(First, Last))) {
      Stretch(Col, Lo, Hi + 1);
    } else if (Lo == Hi) {
      // Every segment has no length: nothing is drawn.
    } else if (End == Lo) {
      Stretch(Col, Lo + 1, Hi + 1);
    } else {
      Stretch(Col, Lo, Hi);
    }
  }

  // The inner segments of the run [First, Last] on column Col (extremes Lo
  // and Hi), reaching past the box across the data axis: the union of what
  // DrawLine paints of each.
  void Clipped(std::int32_t First, std::int32_t Last, std::int32_t Col, std::int64_t Lo, std::int64_t Hi,
               const TStoreIndex* Index) const {
    FSpans.clear();
    FMinorFirstDrawn = false;
    FPendingFirst.clear();
    if (Index != nullptr) {
      Piece(*Index, First, std::int64_t{Last} + 1, Lo, Hi);
      for (const TSpan& P : FPendingFirst) {
        if (FMinorFirstDrawn) break;
        FindFirst(*Index, P.Lo, P.Hi);
      }
    } else {
      Walk(First, Last);
    }
    if (FSpans.empty()) return;
    std::sort(FSpans.begin(), FSpans.end());
    // Pixel sets join when adjacent; capsules only when their spans meet.
    const std::int64_t Join = FWide ? 0 : 1;
    TSpan Cur = FSpans.front();
    auto Draw = [&] {
      Stretch(Col, SaturateInt32(Cur.Lo), SaturateInt32(FWide ? Cur.Hi : Cur.Hi + 1));
    };
    for (std::size_t K = 1; K < FSpans.size(); ++K) {
      const TSpan& S = FSpans[K];
      if (S.Lo <= Cur.Hi + Join) {
        Cur.Hi = std::max(Cur.Hi, S.Hi);
      } else {
        Draw();
        Cur = S;
      }
    }
    Draw();
  }

private:
  struct TSpan {
    std::int64_t Lo, Hi;  // closed: pixels, or a wide pen's span
    bool operator<(const TSpan& O) const { return Lo < O.Lo; }
  };
  std::int64_t MinorFirst() const { return FRows ? FLeft : FTop; }
  std::int64_t MinorEnd() const { return FRows ? FRight : FBottom; }
  // Minor(Map(I)), mapping the one coordinate it needs.
  std::int32_t MinorAt(std::int32_t I) const {
    const double* V = FPline.GetReference(I);
    return FRows ? ColumnOf(V[0]) : RowOf(V[1]);
  }

  void Add(std::int64_t Lo, std::int64_t Hi) const {
    FMinorFirstDrawn |= Lo <= MinorFirst() && MinorFirst() <= Hi;
    // Runs of a walk mostly extend the last span.
    if (!FSpans.empty()) {
      TSpan& B = FSpans.back();
      if (Lo <= B.Hi + 1 && Hi + 1 >= B.Lo && (!FWide || (Lo <= B.Hi && Hi >= B.Lo))) {
        B.Lo = std::min(B.Lo, Lo);
        B.Hi = std::max(B.Hi, Hi);
        return;
      }
    }
    FSpans.push_back(TSpan{Lo, Hi});
  }

  // What DrawLine paints of the segment from A to B on the run's column.
  void AddSegment(std::int64_t A, std::int64_t B) const {
    const std::int64_t T = MinorFirst(), E = MinorEnd();
    const bool AIn = A >= T && A < E, BIn = B >= T && B < E;
    if (AIn && BIn) {
      if (A == B) return;
      if (FWide) {
        Add(std::min(A, B), std::max(A, B));
      } else if (A < B) {
        Add(A, B - 1);
      } else {
        Add(B + 1, A);
      }
      return;
    }
    if (AIn == BIn) return;  // both outside, on one side or across the box
    const std::int64_t C = AIn ? A : B, Out = AIn ? B : A;
    if (Out < T) {
      if (C > T) Add(FWide ? T : T + 1, C);
    } else {
      Add(C, FWide ? E : E - 1);
    }
  }

  // The segments of [First, Last] one by one.
  void Walk(std::int32_t First, std::int32_t Last) const {
    std::int32_t A = MinorAt(First);
    for (std::int32_t I = First; I < Last; ++I) {
      const std::int32_t B = MinorAt(I + 1);
      AddSegment(A, B);
      A = B;
    }
  }

  // The inner segments of the vertices [From, To) of the store, without a
  // gap: stretches on one side of the box, inside it, or reaching past one
  // side only from the summary; others split at the summary's block bounds
  // (whose extents it holds).
  void Piece(const TStoreIndex& Index, std::int64_t From, std::int64_t To) const {
    if (To - From < 2) return;
    const TExtent X = Index.Extent(FPline, static_cast<std::int32_t>(From), static_cast<std::int32_t>(To));
    Piece(Index, From, To, FRows ? MinorOfWorld(X.MinX) : MinorOfWorld(X.MaxY),
          FRows ? MinorOfWorld(X.MaxX) : MinorOfWorld(X.MinY));
  }
  // The same, its extremes across the data axis Lo and Hi known.
  void Piece(const TStoreIndex& Index, std::int64_t From, std::int64_t To, std::int64_t Lo, std::int64_t Hi) const {
    if (To - From < 2) return;
    const auto A = static_cast<std::int32_t>(From), Z = static_cast<std::int32_t>(To - 1);
    const std::int64_t T = MinorFirst(), E = MinorEnd();
    const bool Small = To - From <= TStoreIndex::BlockPoints;
    if (Hi < T || Lo >= E) return;  // every segment has both ends on one side
    if (Lo >= T && Hi < E) {
      Inside(Index, A, Z, Lo, Hi);
      return;
    }
    if (Lo >= T) {
      // Inside and below (see the top of the file).
      if (FWide) {
        Add(Lo, E);
        return;
      }
      if (E - 1 > Lo) Add(Lo + 1, E - 1);
      if (ExtremeLeft(Index, A, Z, Lo, [E](std::int64_t P) { return P >= E; }, false)) Add(Lo, Lo);
      return;
    }
    if (Hi < E) {
      // Above and inside.
      if (Hi == T) return;  // only cuts from T to T and segments of no length
      if (FWide) {
        Add(T, Hi);
        return;
      }
      if (Hi - 1 > T) Add(T + 1, Hi - 1);
      if (ExtremeLeft(Index, A, Z, Hi, [T](std::int64_t P) { return P < T; }, true)) Add(Hi, Hi);
      // Row T is looked for once the rest of the column is known: mostly
      // something else has painted it by then.
      if (!FMinorFirstDrawn) FPendingFirst.push_back(TSpan{From, To});
      return;
    }
    // Past both sides: a segment may jump over the box.
    if (Small) {
      Walk(A, Z);
    } else {
      Split(Index, From, To);
    }
  }

  // Paints T when a segment of the vertices [From, To) (above the box or
  // inside it) starts on row T toward another row, which is then inside.
  // Only such a segment paints T (a cut from above ends on T and leaves it
  // out), so the summary can only point to where one may be: the search
  // goes down the first piece across T, and reads the segments between
  // pieces only when the pieces have none.
  void FindFirst(const TStoreIndex& Index, std::int64_t From, std::int64_t To) const {
    const std::int64_t T = MinorFirst();
    if (To - From <= TStoreIndex::BlockPoints) {
      if (LeavesFirst(From, To)) Add(T, T);
      return;
    }
    std::int64_t Size = TStoreIndex::BlockPoints;
    while (Size * TStoreIndex::Fanout < To - From) Size *= TStoreIndex::Fanout;
    // Ends of pieces on T or across it, followed by a piece reaching past T.
    std::int64_t Joins[TStoreIndex::Fanout];
    std::size_t Count = 0;
    bool HoldsT = false;  // the last piece has a vertex on T
    for (std::int64_t P = From; P < To && !FMinorFirstDrawn;) {
      const std::int64_t Q = std::min(To, (P / Size + 1) * Size);
      const TExtent X = Index.Extent(FPline, static_cast<std::int32_t>(P), static_cast<std::int32_t>(Q));
      const std::int64_t Lo = FRows ? MinorOfWorld(X.MinX) : MinorOfWorld(X.MaxY);
      const std::int64_t Hi = FRows ? MinorOfWorld(X.MaxX) : MinorOfWorld(X.MinY);
      if (HoldsT && Hi > T) Joins[Count++] = P;
      if (Lo == T && Hi > T && MinorAt(static_cast<std::int32_t>(Q - 1)) != T) {
        // Inside the box, on T and past it, not ending on T: a stay on T
        // goes on into the box.
        Add(T, T);
        return;
      }
      if (Lo <= T && T < Hi) FindFirst(Index, P, Q);
      HoldsT = Lo <= T && T <= Hi;
      P = Q;
    }
    for (std::size_t K = 0; K < Count && !FMinorFirstDrawn; ++K) {
      const auto Q = static_cast<std::int32_t>(Joins[K]);
      if (MinorAt(Q - 1) == T && MinorAt(Q) > T) Add(T, T);
    }
  }

  // Whether a segment of [From, To) starts on the box's first pixel T
  // across the data axis toward a pixel past it. The mapped offset is
  // compared with the bounds that round to T rather than rounded: this
  // runs over every point of a block, and the comparisons are a few
  // instructions where mapping is a dozen.
  bool LeavesFirst(std::int64_t From, std::int64_t To) const {
    const std::int64_t T = MinorFirst();
    const std::int64_t Base = FRows ? FGl : FGt;
    const double Scale = FRows ? FScaleX : FScaleY, Origin = FRows ? FOriginX : FOriginY;
    const std::int64_t K = T - Base;
    // Round(D) + Base is T exactly when D lies in [L, H], and past T when
    // D > H, as long as nothing is clamped and no offset is NaN (an infinite
    // offset maps past either end, where T is not).
    const bool Plain = std::isfinite(Scale) && Scale != 0 && std::isfinite(Origin) && std::llabs(K) < (1 << 30) &&
                       std::llabs(T) < PixelLimit;
    if (!Plain) {
      bool Left = false;
      std::int64_t P = MinorAt(static_cast<std::int32_t>(From));
      for (auto I = static_cast<std::int32_t>(From); I < To - 1; ++I) {
        const std::int64_t N = MinorAt(I + 1);
        Left |= (P == T) & (N > T);
        P = N;
      }
      return Left;
    }
    // Halves round to even: K - 0.5 and K + 0.5 round to K when K is even.
    const double Half = static_cast<double>(K) + 0.5, Low = static_cast<double>(K) - 0.5;
    const bool Even = K % 2 == 0;
    const double L = Even ? Low : std::nextafter(Low, Half), H = Even ? Half : std::nextafter(Half, Low);
    // The offset the mapping rounds, as it computes it.
    const auto Offset = [this](const double* P) {
      return FRows ? (P[0] - FOriginX) * FScaleX : (FOriginY - P[1]) * FScaleY;
    };
    double D = Offset(FPline.GetReference(static_cast<std::int32_t>(From)));
    bool Left = false;
    for (auto I = static_cast<std::int32_t>(From + 1); I < To; ++I) {
      const double N = Offset(FPline.GetReference(I));
      Left |= (D >= L) & (D <= H) & (N > H);
      D = N;
    }
    return Left;
  }

  void Split(const TStoreIndex& Index, std::int64_t From, std::int64_t To) const {
    std::int64_t Size = TStoreIndex::BlockPoints;
    while (Size * TStoreIndex::Fanout < To - From) Size *= TStoreIndex::Fanout;
    for (std::int64_t P = From; P < To;) {
      const std::int64_t Q = std::min(To, (P / Size + 1) * Size);
      Piece(Index, P, Q);
      if (Q < To) AddSegment(MinorAt(static_cast<std::int32_t>(Q - 1)), MinorAt(static_cast<std::int32_t>(Q)));
      P = Q;
    }
  }

  // Whether a thin line of [First, Last] (inside the box and past it on one
  // side, Outside telling that side) paints its extreme M (Lo, or Hi when
  // High): a vertex on M followed by another pixel does (a segment inside
  // starts there, or a cut keeps its inside end), and so does a cut from
  // outside to M. Only a stay on M at the end, entered from inside, with no
  // vertex on M before it, leaves M out.
  template <class TOutside>
  bool ExtremeLeft(const TStoreIndex& Index, std::int32_t First, std::int32_t Last, std::int64_t M,
                   TOutside Outside, bool High) const {
    if (MinorAt(Last) != M) return true;
    std::int32_t S = Last;
    while (S > First && MinorAt(S - 1) == M) --S;
    if (S == First) return false;  // cannot be: the range reaches outside
    if (Outside(MinorAt(S - 1))) return true;
    const TExtent X = Index.Extent(FPline, First, S);
    const std::int64_t Before = High ? (FRows ? MinorOfWorld(X.MaxX) : MinorOfWorld(X.MinY))
                                     : (FRows ? MinorOfWorld(X.MinX) : MinorOfWorld(X.MaxY));
    return Before == M;
  }

  // The inner segments of [First, Last], all inside the box, extremes Lo, Hi.
  void Inside(const TStoreIndex& Index, std::int32_t First, std::int32_t Last, std::int64_t Lo,
              std::int64_t Hi) const {
    if (Lo == Hi) return;  // no segment has a length
    if (FWide) {
      Add(Lo, Hi);
      return;
    }
    const std::int32_t R = MinorAt(Last);
    if (Lo < R && R < Hi) {
      Add(Lo, Hi);
      return;
    }
    std::int32_t S = Last;
    while (S > First && MinorAt(S - 1) == R) --S;
    // Lo < Hi: some vertex before the stay is off R.
    const TExtent X = Index.Extent(FPline, First, S);
    Add(FRows ? MinorOfWorld(X.MinX) : MinorOfWorld(X.MaxY), FRows ? MinorOfWorld(X.MaxX) : MinorOfWorld(X.MinY));
    AddSegment(MinorAt(S - 1), R);
  }

  void Stretch(std::int32_t Col, std::int32_t From, std::int32_t To) const {
    if (FRows) {
      FCanvas.MoveTo(From, Col);
      FCanvas.LineTo(To, Col);
    } else {
      FCanvas.MoveTo(Col, From);
      FCanvas.LineTo(Col, To);
    }
  }

  const TDrawTarget& FTarget;
  const TPline& FPline;
  TCanvas& FCanvas;
  bool FRows;
  bool FWide;
  std::int64_t FLeft = 0, FTop = 0, FRight = 0, FBottom = 0;
  std::int64_t FGl = 0, FGt = 0;
  double FOriginX = 0, FOriginY = 0, FScaleX = 0, FScaleY = 0;
  // A clipped column's spans, kept for the next column.
  mutable std::vector<TSpan> FSpans;
  // Whether they hold the box's first pixel across the data axis.
  mutable bool FMinorFirstDrawn = false;
  // Vertex ranges above and inside the box only, whose segments starting on
  // the first pixel are still to be looked for.
  mutable std::vector<TSpan> FPendingFirst;
};

// ==================================================== vertex by vertex

template <class TC>
void ByVertex(const TC& C, std::int32_t First, std::int32_t Last) {
  std::int32_t I = First;
  while (I <= Last && !C.Finite(I)) ++I;
  if (I > Last) return;
  TPoint P = C.Map(I);
  while (I <= Last) {
    // P is vertex I, finite: the run of its column.
    const std::int32_t Col = C.Major(P);
    std::int32_t Lo = C.Minor(P), Hi = Lo;
    TPoint End = P;  // the run's last vertex
    TPoint Q{};      // vertex J when finite
    std::int32_t J = I + 1;
    bool NextFinite = false;
    // Whether a segment started at the lowest (highest) pixel so far and
    // moved on: the walk draws an extreme only so.
    bool LeftLo = false, LeftHi = false;
    std::int32_t Prev = Lo;
    for (; J <= Last; ++J) {
      NextFinite = C.Finite(J);
      if (!NextFinite) break;
      Q = C.Map(J);
      if (C.Major(Q) != Col) break;
      const std::int32_t M = C.Minor(Q);
      if (M != Prev) {
        LeftLo = LeftLo || Prev == Lo;
        LeftHi = LeftHi || Prev == Hi;
      }
      if (M < Lo) {
        Lo = M;
        LeftLo = false;
      }
      if (M > Hi) {
        Hi = M;
        LeftHi = false;
      }
      Prev = M;
      End = Q;
    }
    const bool Exit = J <= Last && NextFinite;
    const bool LastDrawn = (Prev == Lo && LeftLo) || (Prev == Hi && LeftHi);
    C.Run(I, J - 1, Col, Lo, Hi, Exit && C.Inside(End) && C.Inside(Q), &LastDrawn, nullptr);
    if (Exit) {
      C.Segment(End, Q);
      I = J;
      P = Q;
      continue;
    }
    // Vertex J is a gap (or the end): the next run starts at a finite one.
    I = J + 1;
    while (I <= Last && !C.Finite(I)) ++I;
    if (I <= Last) P = C.Map(I);
  }
}

// ================================================ every segment, batched

// Exact for a sparse chain (a few vertices a column, nothing to reduce):
// the segments with both ends in the box go to the canvas together.
template <class TC>
void Batched(const TC& C, std::int32_t First, std::int32_t Last) {
  TCanvas& Canvas = C.Canvas();
  constexpr std::size_t Batch = 256;
  TPoint Points[Batch];
  std::size_t N = 0;  // Points[0] is the batch's start, drawn to from the pen
  auto Flush = [&] {
    if (N > 1) {
      Canvas.MoveTo(Points[0].X, Points[0].Y);
      Canvas.PolylineTo(std::span<const TPoint>(Points + 1, N - 1));
    }
    N = 0;
  };
  bool PrevFinite = C.Finite(First);
  TPoint Prev = C.Map(First);
  bool PrevInside = C.Inside(Prev);
  for (std::int32_t I = First; I < Last; ++I) {
    const bool NextFinite = C.Finite(I + 1);
    const TPoint Next = C.Map(I + 1);
    const bool NextInside = C.Inside(Next);
    if (PrevFinite & NextFinite) {
      if (PrevInside & NextInside) {
        if (N == Batch) {
          // The next batch starts where this one ends.
          Flush();
        }
        if (N == 0) Points[N++] = Prev;
        Points[N++] = Next;
      } else {
        Flush();
        C.Segment(Prev, Next);
      }
    } else {
      Flush();
    }
    Prev = Next;
    PrevFinite = NextFinite;
    PrevInside = NextInside;
  }
  Flush();
}

// ============================================== from the block summary

// [First, Last] ascends along the data axis, so the vertices of one column
// are consecutive: each run's end is found by galloping, its extremes read
// from the summary. Runs holding a gap go vertex by vertex.
template <class TC>
void BySummary(const TC& C, const TStoreIndex& Index, const TPline& Pline, bool Rows, std::int32_t First,
               std::int32_t Last) {
  // Different(K): vertex K is a gap or off column Col. Over finite vertices
  // of ascending data it holds from some index on.
  // The last run's length guesses the next one's, so that on evenly spread
  // data the search touches a few vertices near the guess, not a bisection
  // over the whole run (whose probes would each miss the cache).
  std::int32_t Hint = 1;
  std::int32_t I = First;
  while (I <= Last) {
    if (!C.Finite(I)) {
      ++I;
      continue;
    }
    const TPoint P = C.Map(I);
    const std::int32_t Col = C.Major(P);
    auto Different = [&](std::int32_t K) { return !C.Finite(K) || C.Major(C.Map(K)) != Col; };
    std::int32_t Same = I;          // Different is false here
    std::int32_t Other = Last + 1;  // Different is true here (or past Last)
    const std::int32_t Guess = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{I} + Hint - 1, Last));
    if (Guess > I && Different(Guess)) {
      // Back from the guess.
      Other = Guess;
      for (std::int32_t Step = 1;; Step = Step < (1 << 29) ? Step * 2 : Step) {
        const std::int64_t Probe = std::int64_t{Other} - Step;
        if (Probe <= I) break;
        if (!Different(static_cast<std::int32_t>(Probe))) {
          Same = static_cast<std::int32_t>(Probe);
          break;
        }
        Other = static_cast<std::int32_t>(Probe);
      }
    } else {
      // On from the guess.
      Same = Guess;
      for (std::int32_t Step = 1;; Step = Step < (1 << 29) ? Step * 2 : Step) {
        const std::int64_t Probe = std::int64_t{Same} + Step;
        if (Probe > Last) break;
        if (Different(static_cast<std::int32_t>(Probe))) {
          Other = static_cast<std::int32_t>(Probe);
          break;
        }
        Same = static_cast<std::int32_t>(Probe);
      }
    }
    while (Other - Same > 1) {
      const std::int32_t Mid = Same + (Other - Same) / 2;
      if (Different(Mid)) {
        Other = Mid;
      } else {
        Same = Mid;
      }
    }
    Hint = std::max(1, Same - I + 1);
    // What the column after next will read, while this one is drawn.
    if (Hint >= TStoreIndex::BlockPoints)
      Index.Prefetch(Pline, static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{Same} + 2 * Hint, Last)));
    // The run [I, Same] ends on a finite vertex of column Col.
    const TPoint End = C.Map(Same);
    const bool Exit = Other <= Last && C.Finite(Other);
    const TPoint Q = Exit ? C.Map(Other) : End;
    if (Same > I) {
      const TExtent E = Index.Extent(Pline, I, Same + 1);
      if (E.Gap) {
        ByVertex(C, I, Same);
      } else {
        // The mapping is monotone, so the extremes across the column are
        // the mapped extreme values (y grows upwards, screen rows down).
        const std::int32_t Lo = Rows ? C.MinorOfWorld(E.MinX) : C.MinorOfWorld(E.MaxY);
        const std::int32_t Hi = Rows ? C.MinorOfWorld(E.MaxX) : C.MinorOfWorld(E.MinY);
        const bool ExitPlain = Exit && C.Inside(End) && C.Inside(Q);
        // A thin run with no plain way on: whether its last pixel is drawn,
        // without a walk over the run.
        bool Drawn = false;
        const bool Known = !ExitPlain && !C.Wide() && C.MinorInside(Lo) && C.MinorInside(Hi);
        if (Known) Drawn = C.LastPixelDrawnBySummary(Index, Rows, I, Same, Lo, Hi);
        C.Run(I, Same, Col, Lo, Hi, ExitPlain, Known ? &Drawn : nullptr, &Index);
      }
    }
    if (Exit) C.Segment(End, Q);
    I = Other;
  }
}

// ============================================================ the paths

// Below this many vertices a column, galloping costs more than it saves.
constexpr std::int64_t SummaryDensity = 16;

// At most this many vertices a column, every segment is drawn as it is.
constexpr std::int64_t SparseDensity = 2;

// The columns [First, Last] spans, from its ends (for ascending data).
template <class TC>
std::int64_t Span(const TC& C, std::int32_t First, std::int32_t Last) {
  std::int32_t A = First, B = Last;
  while (A < B && !C.Finite(A)) ++A;
  while (B > A && !C.Finite(B)) --B;
  return std::llabs(std::int64_t{C.Major(C.Map(B))} - C.Major(C.Map(A))) + 1;
}

// Whether [First, Last] has enough vertices per column for the summary.
template <class TC>
bool Dense(const TC& C, std::int32_t First, std::int32_t Last) {
  const std::int64_t Count = std::int64_t{Last} - First + 1;
  return Count >= 4 * SummaryDensity && Count > SummaryDensity * Span(C, First, Last);
}

// A stretch without the summary: every segment when sparse, else by vertex.
template <class TC>
void Unsummarised(const TC& C, std::int32_t First, std::int32_t Last) {
  if (std::int64_t{Last} - First + 1 < SparseDensity * Span(C, First, Last)) {
    Batched(C, First, Last);
  } else {
    ByVertex(C, First, Last);
  }
}

template <class TC>
void DrawChain(const TC& C, const TIndicator& Panel, const TPline& Pline, std::int32_t First, std::int32_t Last,
               const TStoreIndex* Index, const TRuns& Runs) {
  if (Index == nullptr || !Runs.Known || Last >= Index->Count()) {
    Unsummarised(C, First, Last);
    return;
  }
  const bool Rows = Panel.Orientation() == doTopToBottom;
  // Pieces that ascend: [From, D - 1] for each descent D, joined by the
  // single segment (D - 1, D).
  const auto& D = Runs.Descents;
  auto Next = std::upper_bound(D.begin(), D.end(), First);
  std::int32_t From = First;
  while (From < Last) {
    const std::int32_t To = (Next == D.end() || *Next > Last) ? Last : *Next - 1;
    if (Dense(C, From, To)) {
      BySummary(C, *Index, Pline, Rows, From, To);
    } else {
      Unsummarised(C, From, To);
    }
    if (To == Last) break;
    C.Exact(To, To + 1);
    From = To + 1;
    ++Next;
  }
}

}  // namespace

void DrawChainReduced(const TIndicator& Panel, const TDrawTarget& Target, const TPline& Pline, std::int32_t First,
                      std::int32_t Last, const TStoreIndex* Index, const TRuns& Runs) {
  if (Target.Canvas == nullptr || First >= Last) return;
  if (Panel.FastPaths().Rounding) {
    DrawChain(TChain<RoundHalfEven>(Panel, Target, Pline), Panel, Pline, First, Last, Index, Runs);
  } else {
    DrawChain(TChain<RoundHalfEvenPlain>(Panel, Target, Pline), Panel, Pline, First, Last, Index, Runs);
  }
}

void DrawPointsReduced(const TIndicator& Panel, TCanvas& Into, const TPline& Pline, std::int32_t First,
                       std::int32_t End, TColor Color) {
  TCanvas* Canvas = &Into;
  if (Canvas == nullptr || First >= End) return;
  // DrawPoint's area (all four edges included), within the bitmap (whose
  // pixel (0, 0) is the canvas' -Origin).
  const TRect& G = Panel.GraphicRect();
  const TPoint O = Canvas->Origin();
  const std::int64_t L = std::max<std::int64_t>(G.Left, -std::int64_t{O.X});
  const std::int64_t T = std::max<std::int64_t>(G.Top, -std::int64_t{O.Y});
  const std::int64_t R = std::min<std::int64_t>(std::int64_t{G.Right} + 1, std::int64_t{Canvas->Bitmap().Width()} - O.X);
  const std::int64_t B = std::min<std::int64_t>(std::int64_t{G.Bottom} + 1, std::int64_t{Canvas->Bitmap().Height()} - O.Y);
  if (L >= R || T >= B) return;
  const std::int64_t W = R - L;
  std::vector<std::uint64_t> Seen(static_cast<std::size_t>((W * (B - T) + 63) / 64));
  // WorldToScreen's mapping, its rounding chosen once.
  const auto Mark = [&](const auto& Chain) {
    for (std::int32_t I = First; I < End; ++I) {
      if (!IsFinite(Pline.GetReference(I))) continue;
      const TPoint P = Chain.Map(I);
      if (P.X < L || P.X >= R || P.Y < T || P.Y >= B) continue;
      const auto Bit = static_cast<std::size_t>((P.Y - T) * W + (P.X - L));
      Seen[Bit / 64] |= std::uint64_t{1} << (Bit % 64);
    }
  };
  // Only the mapping of the chain is used: no line is drawn.
  TDrawTarget Points;
  Points.Canvas = &Into;
  if (Panel.FastPaths().Rounding) {
    Mark(TChain<RoundHalfEven>(Panel, Points, Pline));
  } else {
    Mark(TChain<RoundHalfEvenPlain>(Panel, Points, Pline));
  }
  for (std::size_t Word = 0; Word < Seen.size(); ++Word) {
    for (std::uint64_t Bits = Seen[Word]; Bits != 0; Bits &= Bits - 1) {
      const auto Bit = static_cast<std::int64_t>(Word * 64 + static_cast<std::size_t>(__builtin_ctzll(Bits)));
      Canvas->SetPixel(static_cast<std::int32_t>(L + Bit % W), static_cast<std::int32_t>(T + Bit / W), Color);
    }
  }
}

}  // namespace quorvadel::detail
