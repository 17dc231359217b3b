// The reduced drawing paths against the every-segment and every-point
// reference: two panels in the same state, one drawing every segment, must
// show the same pixels. Seeded data of every shape (walks, sines with
// single-sample spikes, steps, flat lines, gaps, data crossing the box on
// every side; walks past the top, the bottom or both, jumps over the box,
// levels on the border rows), both orientations, pen widths 1 to 4,
// OutPlineCut on and off, lines and points, the stored data (channel 0 or
// a further channel) and an extra polyline, zoomed from below one vertex
// per column to many thousands.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "chart/PanelFixture.hpp"
#include "chart/Scope.hpp"
#include "chart/detail/StoreIndex.hpp"

using namespace quorvadel;
using namespace quorvadel::testing;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

enum class TShape { Walk, SineSpikes, Steps, Flat, Gaps, Crossing, Above, Below, Saturating, Jumps, GapsPast, Levels, Stays, BlockEdges,
                    Bounces, BottomBounces, Ties };

// Shapes whose values are pixel offsets across the data axis from the
// window's first edge there (the top, or the left for rows), made world
// values by the panel's own mapping: they sit on chosen pixels exactly,
// and on the halves between them.
bool InPixels(TShape S) { return S == TShape::Bounces || S == TShape::BottomBounces || S == TShape::Ties; }

const char* NameOf(TShape S) {
  switch (S) {
    case TShape::Walk: return "Walk";
    case TShape::SineSpikes: return "SineSpikes";
    case TShape::Steps: return "Steps";
    case TShape::Flat: return "Flat";
    case TShape::Gaps: return "Gaps";
    case TShape::Crossing: return "Crossing";
    case TShape::Above: return "Above";
    case TShape::Below: return "Below";
    case TShape::Saturating: return "Saturating";
    case TShape::Jumps: return "Jumps";
    case TShape::GapsPast: return "GapsPast";
    case TShape::Levels: return "Levels";
    case TShape::Stays: return "Stays";
    case TShape::BlockEdges: return "BlockEdges";
    case TShape::Bounces: return "Bounces";
    case TShape::BottomBounces: return "BottomBounces";
    case TShape::Ties: return "Ties";
  }
  return "?";
}

// Lo + (a walk reflected at Lo and Hi).
double Reflect(double V, double Lo, double Hi) {
  if (V > Hi) V = 2 * Hi - V;
  if (V < Lo) V = 2 * Lo - V;
  return V;
}

// N values along the data axis 0 .. N - 1 (time) and across it, in about
// -1 .. 1; the window shows -1.2 .. 1.2 across. Crossing: about -3 .. 3;
// Above, Below, Saturating: walks past the top, the bottom, both; Jumps:
// values on either side of the box and inside, with stays; GapsPast: Gaps
// past both sides; Levels: a walk over levels a pixel or so apart around
// both borders (wide pens' too), with jumps far out; Stays: a walk past
// the bottom or the top ending on a stay at a new extreme inside;
// BlockEdges: far above the box but for the last vertex of each summary
// block (64), on one of the rows just below the top in turn, and the next
// one, well inside (by turns of 2048 vertices: far below).
// In pixels (Far: the other edge's offset): Bounces: from far above onto
// the rows about the top edge and their halves, and back, with rare jumps
// into the box (so in many columns the first row of the box is reached
// only from above or from itself); BottomBounces: the same from below the
// bottom edge; Ties: a walk over whole and half pixels about both edges,
// with jumps past either and rare gaps.
std::vector<TDPoint> Make(TShape Shape, std::int32_t N, std::uint32_t Seed, double Far = 0) {
  std::mt19937 R(Seed);
  std::uniform_real_distribution<double> U(-1, 1);
  std::vector<TDPoint> P;
  P.reserve(static_cast<std::size_t>(N));
  double V = 0;
  for (std::int32_t I = 0; I < N; ++I) {
    const double T = I;
    switch (Shape) {
      case TShape::Walk:
        V = std::fmax(-1, std::fmin(1, V + 0.05 * U(R)));
        break;
      case TShape::SineSpikes:
        V = 0.5 * std::sin(I * 0.01);
        if (R() % 97 == 0) V = U(R);
        break;
      case TShape::Steps:
        if (R() % 50 == 0) V = std::round(U(R) * 4) / 4;
        break;
      case TShape::Flat:
        V = 0.25;
        break;
      case TShape::Gaps: {
        V = std::fmax(-1, std::fmin(1, V + 0.1 * U(R)));
        const unsigned K = R() % 41;
        if (K == 0) {
          P.push_back(DPoint(T, NaN));
          continue;
        }
        if (K == 1) {
          P.push_back(DPoint(NaN, V));
          continue;
        }
        if (K == 2) {
          P.push_back(DPoint(T, -Inf));
          continue;
        }
        break;
      }
      case TShape::Crossing:
        V = std::fmax(-3, std::fmin(3, V + 0.3 * U(R)));
        break;
      case TShape::Above:
        V = Reflect(V + 0.08 * U(R), -0.5, 2.5);
        break;
      case TShape::Below:
        V = Reflect(V + 0.08 * U(R), -2.5, 0.5);
        break;
      case TShape::Saturating:
        V = Reflect(V + 0.08 * U(R), -2, 2);
        break;
      case TShape::Jumps:
        if (R() % 4 != 0) V = R() % 3 == 0 ? U(R) : (R() % 2 == 0 ? 3 : -3);
        break;
      case TShape::GapsPast: {
        V = Reflect(V + 0.1 * U(R), -2, 2);
        const unsigned K = R() % 41;
        if (K == 0) {
          P.push_back(DPoint(T, NaN));
          continue;
        }
        if (K == 1) {
          P.push_back(DPoint(T, Inf));
          continue;
        }
        break;
      }
      case TShape::Levels: {
        // Levels 0.02 apart over 1.02 .. 1.38 either side, or +-3.
        static constexpr int Count = 19;
        static int Level = 0;
        if (I == 0) Level = 0;
        const unsigned K = R() % 16;
        if (K == 0) {
          V = R() % 2 == 0 ? 3 : -3;
          break;
        }
        if (K < 6) Level = std::max(0, std::min(Count - 1, Level + static_cast<int>(R() % 3) - 1));
        if (K == 6) Level = static_cast<int>(R() % Count);
        const double Magnitude = 1.02 + 0.02 * Level;
        V = (I / 500) % 2 == 0 ? Magnitude : -Magnitude;
        break;
      }
      case TShape::Bounces:
      case TShape::BottomBounces: {
        // By regions of 2400 vertices, every row from 2 above the edge to 4
        // below it, each reached on its half above, on it and on its half
        // below, between vertices far above (or rarely inside the box); in
        // half the regions one segment goes on from the row to the next.
        const std::int32_t Quad = I / 4, Region = Quad / 600;
        const double Row = Region % 7 - 2;
        const bool OnToNext = (Region / 21) % 2 == 0 && Quad % 600 == 300;
        if (I % 4 == 0) {
          V = R() % 50 == 0 ? 6 : -30;
        } else if (I % 4 == 1) {
          V = Row + 0.5 * ((Region / 7) % 3) - 0.5;
        } else if (I % 4 == 2) {
          V = OnToNext ? Row + 1 : Row + 0.5 * static_cast<double>(R() % 3) - 0.5;
        } else {
          V = -30;
        }
        if (Shape == TShape::BottomBounces) V = Far - V;
        break;
      }
      case TShape::Ties: {
        const unsigned K = R() % 64;
        if (K == 0) {
          P.push_back(DPoint(T, NaN));
          continue;
        }
        static double Walk = 0;
        if (I == 0) Walk = 0;
        Walk = std::fmax(-4, std::fmin(4, Walk + 0.5 * static_cast<double>(static_cast<int>(R() % 5) - 2)));
        const bool Top = (I / 700) % 2 == 0;
        V = K == 1 ? -40 : (K == 2 ? Far + 40 : (Top ? Walk : Far + Walk));
        break;
      }
      case TShape::BlockEdges:
        V = I % 64 == 63 ? 1.2 - 0.03 * ((I / 64) % 12) : (I % 64 == 0 ? ((I / 2048) % 2 == 0 ? 0 : -3) : 3);
        break;
      case TShape::Stays: {
        // Past the bottom (the top) with N / 1000 even (odd); the last
        // vertices stay on a new highest (lowest) value, entered from
        // inside the box when N < 10000, else from beyond it.
        static double Extreme = 0;
        const bool Low = (N / 1000) % 2 == 0;
        if (I == 0) V = Extreme = Low ? -1.5 : 1.5;
        if (I < N - 6) {
          V = Low ? Reflect(V + 0.25 * U(R), -2, 0.6) : Reflect(V + 0.25 * U(R), -0.6, 2);
          Extreme = Low ? std::fmax(Extreme, V) : std::fmin(Extreme, V);
        } else if (I == N - 6) {
          if (N < 10000) {
            V = Extreme = Low ? std::fmax(Extreme, -1) : std::fmin(Extreme, 1);
          } else {
            V = Low ? -1.9 : 1.9;
          }
        } else {
          V = Low ? std::fmax(Extreme + 0.1, -1) : std::fmin(Extreme - 0.1, 1);
        }
        break;
      }
    }
    P.push_back(DPoint(T, V));
  }
  return P;
}

struct TCase {
  TShape Shape;
  TDataOrientation Orientation;
  std::int32_t Width;
  bool Cut;
  TDrawType Type;
  // Vertices, and the part of them the window shows along the data axis.
  std::int32_t N;
  double From, To;
  // The data on channel 1 (channel 0 left empty) rather than on channel 0.
  bool Further = false;
};

std::ostream& operator<<(std::ostream& O, const TCase& C) {
  return O << NameOf(C.Shape) << (C.Orientation == doLeftToRight ? " left-to-right" : " top-to-bottom") << " width "
           << C.Width << (C.Cut ? " cut" : " uncut") << (C.Type == dtLines ? " lines" : " points") << " N " << C.N
           << " window " << C.From << " .. " << C.To
           << (C.Further ? " channel 1" : "");
}

// A panel showing the case; Reference: it draws every segment and point.
void ShowCase(TPanel& P, const TCase& C, bool Reference) {
  detail::TStoreIndexAccess::Of(P.Ind).ReferencePaths = Reference;
  P.Ind.FSetOrientation(C.Orientation);
  P.Ind.FSetGraphicWidth(C.Width);
  P.Ind.SetOutPlineCut(C.Cut);
  P.Ind.FSetDrawType(C.Type);
  P.Ind.FSetLabels(false);
  const bool Rows = C.Orientation == doTopToBottom;
  // Across the data axis -1.2 .. 1.2; for the shapes in pixels, 16 pixels
  // a unit from a whole number of sixteenths, so that the values on the
  // halves between pixels map onto them exactly.
  double Across = 1.2;
  auto ShowWindow = [&] {
    if (Rows) {
      P.Ind.SetWorldWidth(DPoint(-Across, Across));
      P.Ind.SetWorldHeight(DPoint(C.From, C.To));
    } else {
      P.Ind.SetWorldWidth(DPoint(C.From, C.To));
      P.Ind.SetWorldHeight(DPoint(-Across, Across));
    }
  };
  ShowWindow();
  auto ScaleAcross = [&] { return Rows ? P.Ind.ScaleX() : P.Ind.ScaleY(); };
  if (InPixels(C.Shape)) {
    Across = std::round(ScaleAcross() * 2 * Across) / 32;
    ShowWindow();
  }
  // The mapping's offset across the data axis of a world value, and the
  // world value nearest to an offset.
  const double Origin = Rows ? P.Ind.OriginX() : P.Ind.OriginY();
  const double Scale = ScaleAcross();
  auto Offset = [&](double W) { return Rows ? (W - Origin) * Scale : (Origin - W) * Scale; };
  auto World = [&](double D) {
    double Best = Rows ? Origin + D / Scale : Origin - D / Scale, W = Best;
    for (int K = 0; K < 16 && Offset(Best) != D; ++K) {
      W = std::nextafter(W, (Offset(W) < D) == Rows ? Inf : -Inf);
      if (std::fabs(Offset(W) - D) < std::fabs(Offset(Best) - D)) Best = W;
    }
    return Best;
  };
  auto Data = Make(C.Shape, C.N, 7, Offset(Rows ? Across : -Across));
  if (InPixels(C.Shape))
    for (TDPoint& V : Data)
      if (std::isfinite(V[1])) V[1] = World(V[1]);
  const auto Extra = Make(C.Shape == TShape::Flat ? TShape::Walk : TShape::Flat, C.N / 3 + 2, 11);
  if (C.Further) {
    const std::int32_t K = P.Ind.AddChannel("further", RGB(0x30, 0xC0, 0x60));
    P.Ind.SetChannelWidth(K, C.Width);
    P.Ind.SetChannelDrawType(K, C.Type);
  }
  TPline& D = C.Further ? P.Ind.ChannelData(1) : P.Ind.Data();
  auto Add = [Rows](TPline& L, double T, double V) {
    if (Rows) {
      L.AddVertex({V, T});
    } else {
      L.AddVertex({T, V});
    }
  };
  for (const TDPoint& V : Data) Add(D, V[0], V[1]);
  TGraphPline* Item = P.Ind.Plines().Add();
  Item->SetColor(RGB(0xA0, 0xB0, 0xC0));
  Item->SetWidth(C.Width % 4 + 1);
  for (const TDPoint& V : Extra) Add(Item->Pline(), V[0] * 3, V[1]);
  ShowWindow();
}

class ReducedDraw : public ::testing::TestWithParam<TCase> {};

TEST_P(ReducedDraw, GivesThePixelsOfEverySegmentAndPoint) {
  const TCase& C = GetParam();
  TPanel Fast(64, 48, TMargins{6, 3, 4, 5}, TWindow{0, 1, 0, 1});
  TPanel Ref(64, 48, TMargins{6, 3, 4, 5}, TWindow{0, 1, 0, 1});
  ShowCase(Fast, C, false);
  ShowCase(Ref, C, true);
  Fast.Ind.Draw();
  Ref.Ind.Draw();
  EXPECT_TRUE(SameBitmap(Fast.Bitmap, Ref.Bitmap)) << C;
}

std::vector<TCase> Cases() {
  std::vector<TCase> Out;
  const TShape Shapes[] = {TShape::Walk, TShape::SineSpikes, TShape::Steps, TShape::Flat, TShape::Gaps, TShape::Crossing};
  // Vertices per column from below one to thousands; windows inside the
  // data (it crosses both ends) and around it.
  struct TZoom {
    std::int32_t N;
    double From, To;
  };
  const TZoom Zooms[] = {{40, -3, 60}, {1500, 200, 700}, {6000, -100, 6100}, {8000, 4000, 4300}};
  for (TShape S : Shapes)
    for (TDataOrientation O : {doLeftToRight, doTopToBottom})
      for (std::int32_t W = 1; W <= 4; ++W)
        for (bool Cut : {true, false})
          for (TDrawType T : {dtLines, dtPoints})
            for (const TZoom& Z : Zooms) {
              if (T == dtPoints && W > 1) continue;  // a point is one pixel at any width
              Out.push_back({S, O, W, Cut, T, Z.N, Z.From, Z.To});
            }
  return Out;
}

INSTANTIATE_TEST_SUITE_P(Table, ReducedDraw, ::testing::ValuesIn(Cases()));

// Data past the box across the data axis, densely enough for the store's
// summary (about 110 and 1,100 vertices a column), with windows cutting it
// at the left and right too (so the corners), on channel 0 and 1.
std::vector<TCase> ClippedCases() {
  std::vector<TCase> Out;
  const TShape Shapes[] = {TShape::Above, TShape::Below, TShape::Saturating, TShape::Jumps, TShape::GapsPast, TShape::Levels, TShape::Stays, TShape::BlockEdges};
  struct TZoom {
    std::int32_t N;
    double From, To;
  };
  const TZoom Zooms[] = {{6000, -100, 6100},    {7000, -100, 7100},    {60000, 20000, 26000},
                         {60000, -100, 60100}, {61000, -100, 61100}, {1500, 200, 700}};
  for (TShape S : Shapes)
    for (TDataOrientation O : {doLeftToRight, doTopToBottom})
      for (std::int32_t W : {1, 2, 3})
        for (TDrawType T : {dtLines, dtPoints})
          for (const TZoom& Z : Zooms)
            for (bool Further : {false, true}) {
              if (T == dtPoints && W > 1) continue;
              Out.push_back({S, O, W, !Further, T, Z.N, Z.From, Z.To, Further});
            }
  return Out;
}

INSTANTIATE_TEST_SUITE_P(Clipped, ReducedDraw, ::testing::ValuesIn(ClippedCases()));

// Vertices on the rows (columns) about the box's edges and on the halves
// between them: a column whose first row is reached only by cuts from
// above must leave it out, one with a single segment on from it must not,
// found among thousands of vertices a column (the summary's upper levels)
// or a hundred; windows cutting the data at the left and right too.
std::vector<TCase> EdgeCases() {
  std::vector<TCase> Out;
  struct TZoom {
    std::int32_t N;
    double From, To;
  };
  const TZoom Zooms[] = {{300000, -100, 300100}, {60000, -100, 60100}, {60000, 20000, 26000}};
  for (TShape S : {TShape::Bounces, TShape::BottomBounces, TShape::Ties})
    for (TDataOrientation O : {doLeftToRight, doTopToBottom})
      for (std::int32_t W : {1, 3})
        for (TDrawType T : {dtLines, dtPoints})
          for (const TZoom& Z : Zooms)
            for (bool Further : {false, true}) {
              if (T == dtPoints && W > 1) continue;
              Out.push_back({S, O, W, !Further, T, Z.N, Z.From, Z.To, Further});
            }
  return Out;
}

INSTANTIATE_TEST_SUITE_P(Edges, ReducedDraw, ::testing::ValuesIn(EdgeCases()));

// The words a dry Draw of a case records: about the canvas calls it makes.
std::size_t RecordedWords(const TCase& C) {
  TPanel P(64, 48, TMargins{6, 3, 4, 5}, TWindow{0, 1, 0, 1});
  ShowCase(P, C, false);
  TCanvasRecord Record;
  P.Canvas().StartRecord(Record, true);
  P.Ind.Draw();
  P.Canvas().StopRecord();
  return Record.Calls.size();
}

// A walk past both sides of the box is settled column by column as one
// kept inside is, rather than segment by segment.
TEST(ReducedDrawClipped, ColumnsPastTheBoxCostAboutWhatColumnsInsideDo) {
  for (TDataOrientation O : {doLeftToRight, doTopToBottom})
    for (std::int32_t W : {1, 3}) {
      const TCase Past{TShape::Saturating, O, W, true, dtLines, 60000, -100, 60100};
      const TCase Inside{TShape::Walk, O, W, true, dtLines, 60000, -100, 60100};
      EXPECT_LT(RecordedWords(Past), 3 * RecordedWords(Inside)) << Past;
    }
}

}  // namespace

// ====================================================== through the owners

namespace {

// Stored data of every shape and an extra polyline, labels and a caption:
// what an owner's Draw renders.
void Populate(TIndicator& I, std::uint32_t Seed) {
  I.FSetCaption("Large");
  I.FSetLabels(true);
  I.SetStoreData(true);
  const auto Data = Make(TShape::Gaps, 30000, Seed);
  for (const TDPoint& V : Data) I.Data().AddVertex({V[0], V[1]});
  TGraphPline* Item = I.Plines().Add();
  Item->SetWidth(3);
  for (const TDPoint& V : Make(TShape::SineSpikes, 20000, Seed + 1)) Item->Pline().AddVertex({V[0], V[1]});
  I.SetWorldWidth(DPoint(1000, 25000));
  I.SetWorldHeight(DPoint(-1.1, 1.1));
}

// The owner's render as it was: one fill of the whole bitmap, then every
// panel with its every-segment paths and its own fill inside the frame.
void ReferenceRender(TBitmap& B, TColor Background, std::initializer_list<TIndicator*> Panels) {
  TCanvas& C = B.Canvas();
  C.Pen().Mode = pmCopy;
  C.Brush().Style = bsSolid;
  C.Brush().Color = Background;
  C.PatBlt(0, 0, B.Width(), B.Height());
  C.Brush().Style = bsClear;
  for (TIndicator* I : Panels) {
    detail::TStoreIndexAccess::Of(*I).ReferencePaths = true;
    I->Draw();
    detail::TStoreIndexAccess::Of(*I).ReferencePaths = false;
  }
}

TEST(ReducedDrawOwners, TheHeadlessOwnerShowsTheReferencePicture) {
  for (TColor Background : {clBlack, RGB(0x20, 0x20, 0x20)}) {  // the panel's own fill is skipped, then not
    TOffscreenScope S;
    S.BeginUpdate();
    S.SetBounds(300, 200);
    S.FSetBackground(Background);
    Populate(S.Indicator(), 3);
    S.Indicator().FSetBackground(RGB(0x20, 0x20, 0x20));
    S.EndUpdate();
    TBitmap Want(300, 200);
    S.Indicator().SetOwner(nullptr, &Want.Canvas(), &Want.Canvas());
    ReferenceRender(Want, Background, {&S.Indicator()});
    S.Indicator().SetOwner(&S, &S.Bitmap().Canvas(), &S.Bitmap().Canvas());
    S.Draw();
    EXPECT_TRUE(SameBitmap(S.Bitmap(), Want)) << "owner background " << Background;
  }
}

// Several panels over one bitmap: side by side (each skips its fill) and
// overlapping (the later one cannot).
struct TPanelsOwner : quorvadel::testing::TThreePanels {
  TPanelsOwner() : TThreePanels(320, 200, Rect(0, 0, 160, 120), Rect(160, 0, 320, 120), Rect(100, 80, 300, 200)) {
    for (TIndicator* I : {&A, &B, &C}) Populate(*I, 5);
  }
};

TEST(ReducedDrawOwners, PanelsSideBySideAndOverlappingShowTheReferencePicture) {
  TPanelsOwner Owner;
  Owner.Draw();
  TBitmap Want(320, 200);
  for (TIndicator* I : {&Owner.A, &Owner.B, &Owner.C}) I->SetOwner(nullptr, &Want.Canvas(), &Want.Canvas());
  ReferenceRender(Want, Back, {&Owner.A, &Owner.B, &Owner.C});
  EXPECT_TRUE(SameBitmap(Owner.Bitmap, Want));
}

}  // namespace
