// Grid, axes and value labels of one panel, and the rounding of label
// values.
//
// Contents
//   1. NormFloat
//   2. Label text
//   3. Grid value stepping (bounded loops)
//   4. DrawGrid: lines and ticks, axes, labels
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "chart/detail/GridLabels.hpp"
#include "chart/detail/GridRows.hpp"
#include "chart/Scope.hpp"
#include "chart/detail/DrawTarget.hpp"
#include "chart/detail/PanelState.hpp"
#include "platform/SysUtils.hpp"

namespace quorvadel {

using detail::TPainting;

// ============================================================ NormFloat

double NormFloat(double Value, int Digits) {
  // 10^Digits by repeated products: exact up to 10^22, which covers every
  // use; past about 10^308 it is infinite (or 0 for negative Digits).
  double P = 1.0;
  const long long Count = std::min(std::llabs(static_cast<long long>(Digits)), 400LL);
  for (long long I = 0; I < Count; ++I) P *= 10.0;
  if (Digits < 0) P = 1.0 / P;
  if (P == 0.0 || !std::isfinite(P)) return Value;
  const double Scaled = Value * P;
  // The scaled value must fit a signed 64-bit integer; beyond it (and for
  // NaN and infinities) the value stays as it is.
  if (!(std::fabs(Scaled) < 0x1p63)) return Value;
  const auto N = static_cast<std::int64_t>(std::nearbyint(Scaled));  // halves to even
  return static_cast<double>(N) / P;
}

// =========================================================== label text

std::string GridLabelText(double Value, const std::string& Units) {
  return FloatToStrF(Value, ffGeneral, 9, 0) + Units;
}

std::int64_t CentredLabelStart(std::int64_t At, std::int64_t Size, std::int64_t Low, std::int64_t High) {
  std::int64_t Start = At - Size / 2;
  if (Start + Size > High) Start = High - Size;
  return std::max(Start, Low);
}

// =================================================== grid value stepping

namespace {

// The most grid lines (and labels) one axis draws. The layout keeps grid
// lines 15 pixels or more apart, so no bitmap needs more; the bound only
// matters for degenerate windows and steps. (Not to be confused with the
// layout's bound on halving and doubling a step, MaxStepRescalings in
// WorldWindow.cpp.)
constexpr int MaxGridLines = 10000;

bool UsableStep(double Step) { return Step > 0.0 && std::isfinite(Step); }

// Steps X up until it is no longer below Low. False when that cannot
// happen: the step no longer changes X (a narrow window far from 0), or too
// many steps would be needed.
bool SkipBelow(double& X, double Step, double Low) {
  for (int N = 0; X < Low; ++N) {
    const double Next = X + Step;
    if (Next == X || N == MaxGridLines) return false;
    X = Next;
  }
  return true;
}

// Calls Visit(x) for x = Start, Start + Step, ... while x < High, with x
// first passed through Round. Ends early when a step makes no progress.
template <class TRound, class TVisit>
void ForEachGridValue(double Start, double Step, double Low, double High, TRound Round, TVisit Visit) {
  if (!UsableStep(Step)) return;
  double X = Start;
  if (!SkipBelow(X, Step, Low)) return;
  double Prev = 0.0;
  for (int N = 0; X < High && N < MaxGridLines; ++N) {
    X = Round(X);
    // Rounding can pull a tiny step back onto the previous value.
    if (N > 0 && !(X > Prev)) return;
    Visit(X);
    Prev = X;
    const double Next = X + Step;
    if (Next == X) return;
    X = Next;
  }
}

double NoRounding(double X) { return X; }

// The rows of the last DrawGrid on this thread.
thread_local detail::TGridRows GRows;
double LabelRounding(double X) { return NormFloat(X, 10); }

}  // namespace

// ============================================================= DrawGrid

void TIndicator::DrawGrid(const TRect& Rect, bool FullWidth, bool FullHeight) {
  SettleScroll();
  if (FState->BitmapCanvas == nullptr) return;
  TPainting::DrawGridOn(*this, *FState->BitmapCanvas, Rect, FullWidth, FullHeight, detail::TDrawMode::Paint);
}

// One DrawGrid: the working rectangle and what it shows of the axes, the
// first grid values and the pen's rules, then each part in order.
struct TPainting::TGridPass {
  TIndicator& Panel;
  TCanvas& C;
  bool FullWidth, FullHeight;
  detail::TDrawMode Mode;
  std::int64_t RL = 0, RT = 0, RR = 0, RB = 0;
  TPoint O;
  bool HAxisShown = false, VAxisShown = false, LeftToRight = true;
  TDPoint W1{}, W2{};
  double StartX = 0, StartY = 0;
  bool Runs = false, Dry = false, Plain = false;

  [[gnu::always_inline]] TGridPass(TIndicator& Of, TCanvas& Canvas, const TRect& Rect, bool Width, bool Height, detail::TDrawMode M)
      : Panel(Of), C(Canvas), FullWidth(Width), FullHeight(Height), Mode(M) {
    // Working rectangle: the flagged sides are the indicator's own borders.
    RL = Rect.Left;
    RT = Rect.Top;
    RR = Rect.Right;
    RB = Rect.Bottom;
    if (FullWidth) {
      RL += std::int64_t{Panel.FView.MarginStart[0]} + 1;
      RR -= std::int64_t{Panel.FView.MarginEnd[0]} + 1;
    }
    if (FullHeight) {
      RT += std::int64_t{Panel.FView.MarginStart[1]} + 1;
      RB -= std::int64_t{Panel.FView.MarginEnd[1]} + 1;
    }

    C.Pen().Style = psSolid;
    C.Pen().Mode = pmCopy;
    // Lengths in the picture are logical pixels: Px gives bitmap pixels.
    C.Pen().Width = Panel.FView.Px(1);
    C.Brush().Style = bsClear;
    TPainting::AssignScaledFont(Panel, C, *Panel.FSettings.GridFont);

    O = detail::TFeedRoad::ToScreen(Panel, DPoint(0, 0));
    HAxisShown = RT < O.Y && O.Y < RB;
    VAxisShown = RL < O.X && O.X < RR;

    W1 = Panel.ScreenToWorld(Point(SaturateInt32(RL + 1), SaturateInt32(RT + 1)));
    W2 = Panel.ScreenToWorld(Point(SaturateInt32(RR - 1), SaturateInt32(RB - 1)));
    // Time grid lines fall on whole steps of the clock (of elapsed time).
    StartX = Panel.FSettings.TimeAxis == taNone
                              ? std::trunc(W1[0] / Panel.FView.GridStep[0]) * Panel.FView.GridStep[0]
                              : TimeGridStart(W1[0], Panel.FView.GridStep[0], Panel.FSettings.TimeAxis == taTimeOfDay ? Panel.FSettings.TimeStart : 0);
    StartY = std::trunc(W2[1] / Panel.FView.GridStep[1]) * Panel.FView.GridStep[1];
    LeftToRight = Panel.FSettings.Orientation == doLeftToRight;

    // --- grid lines or ticks
    if (Panel.FSettings.FullGrid) {
      C.Pen().Color = Panel.FSettings.GridColor;
      // A scrolled picture would break a dash pattern at every strip seam.
      C.Pen().Style = Panel.FSettings.Slide ? psSolid : Panel.FSettings.GridLineStyle;
      // A styled pattern is defined per pixel: such lines stay one pixel wide.
      if (C.Pen().Style != psSolid) C.Pen().Width = 1;
    } else {
      C.Pen().Color = Panel.FSettings.AxisColor;
    }
    // Straight lines of a plain pen as runs of pixels (the same pixels).
    Runs = detail::PlainRunPen(C.Pen());
    // A strip whose pixels its batch scrolls out again: the full grid's
    // runs and labels all lie inside the graphic area, so only the pen
    // moves, as they would leave it.
    Dry = Mode == detail::TDrawMode::Skip && Panel.FSettings.FullGrid && Runs;
    Plain = !detail::TFeedRoad::Paths(Panel).GridRuns;
  }

  void Line(std::int64_t X1, std::int64_t Y1, std::int64_t X2, std::int64_t Y2) const {
    C.MoveTo(SaturateInt32(X1), SaturateInt32(Y1));
    C.LineTo(SaturateInt32(X2), SaturateInt32(Y2));
  }

  // The grid lines (or ticks) along x.
  [[gnu::always_inline]] void Columns() const {
    ForEachGridValue(StartX, Panel.FView.GridStep[0], W1[0], W2[0], NoRounding, [&](double X) {
      const TPoint P = detail::TFeedRoad::ToScreen(Panel, DPoint(X, 0));
      if (P.X == O.X) return;  // the axis goes there
      if (Panel.FSettings.FullGrid) {
        if (Dry) {
          C.MoveTo(P.X, SaturateInt32(RB));
        } else if (Runs) {
          detail::DrawColumnRun(C, P.X, SaturateInt32(RT + 1), SaturateInt32(RB), Plain);
        } else {
          Line(P.X, RT + 1, P.X, RB);
        }
        return;
      }
      if (FullHeight && !LeftToRight) Line(P.X, RT - Panel.FView.Px(2), P.X, RT - Panel.FView.Px(4));
      if (HAxisShown) Line(P.X, std::int64_t{O.Y} - Panel.FView.Px(2), P.X, std::int64_t{O.Y} + Panel.FView.Px(3));
    });
  }

  // The rows along y.
  [[gnu::always_inline]] void Rows() const {
    // The rows depend on the vertical mapping alone: a slide's strips find
    // them ready.
    const detail::TGridRowsKey RowsKey{StartY, Panel.FView.GridStep[1], W2[1], W1[1], Panel.FView.Origin[1], Panel.FView.Scale[1],
                                       std::int64_t{Panel.FView.Bounds.Top} + Panel.FView.MarginStart[1] + 1};
    const auto MapRows = [&](std::vector<std::int32_t>& Out) {
      ForEachGridValue(StartY, Panel.FView.GridStep[1], W2[1], W1[1], NoRounding,
                       [&](double Y) { Out.push_back(detail::TFeedRoad::ToScreen(Panel, DPoint(0, Y)).Y); });
    };
    std::vector<std::int32_t> Mapped;
    if (Plain) MapRows(Mapped);
    const std::vector<std::int32_t>& Rows = Plain ? Mapped : GRows.For(RowsKey, MapRows);
    if (Dry) {
      for (auto Y = Rows.rbegin(); Y != Rows.rend(); ++Y) {
        if (*Y == O.Y) continue;
        C.MoveTo(SaturateInt32(RL), *Y);
        break;
      }
    } else if (Panel.FSettings.FullGrid && Runs) {
      detail::DrawRowRuns(C, SaturateInt32(RR - 1), SaturateInt32(RL), Rows, O.Y, Plain);
    } else {
      for (const std::int32_t Y : Rows) {
        if (Y == O.Y) continue;
        if (Panel.FSettings.FullGrid) {
          Line(RR - 1, Y, RL, Y);
          continue;
        }
        if (FullWidth && LeftToRight) Line(RL - Panel.FView.Px(2), Y, RL - Panel.FView.Px(4), Y);
        if (VAxisShown) Line(std::int64_t{O.X} - Panel.FView.Px(2), Y, std::int64_t{O.X} + Panel.FView.Px(3), Y);
      }
    }
  }

  // The axes through the world origin.
  [[gnu::always_inline]] void Axes() const {
    C.Pen().Color = Panel.FSettings.AxisColor;
    C.Pen().Style = psSolid;
    C.Pen().Width = Panel.FView.Px(1);
    const bool AxisRuns = detail::PlainRunPen(C.Pen());
    if (VAxisShown) {
      if (Dry && AxisRuns) {
        C.MoveTo(O.X, SaturateInt32(RB));
      } else if (AxisRuns) {
        detail::DrawColumnRun(C, O.X, SaturateInt32(RT + 1), SaturateInt32(RB), Plain);
      } else {
        Line(O.X, RT + 1, O.X, RB);
      }
    }
    if (HAxisShown) {
      if (Dry && AxisRuns) {
        C.MoveTo(SaturateInt32(RR), O.Y);
      } else if (AxisRuns) {
        const std::int32_t Row = O.Y;
        detail::DrawRowRuns(C, SaturateInt32(RL + 1), SaturateInt32(RR), std::span<const std::int32_t>(&Row, 1),
                            std::numeric_limits<std::int64_t>::min(), Plain);
      } else {
        Line(RL + 1, O.Y, RR, O.Y);
      }
    }
  }

  [[gnu::always_inline]] void Labels() const {
    const TRect& G = Panel.FView.Graphic;
    // Along a shown axis without full grid or sliding, labels sit beside the
    // axis, where 0 would collide with the other axis's labels.
    const bool BesideAxis = !Panel.FSettings.FullGrid && !Panel.FSettings.Slide;

    // One label: its text, measured, placed by Place (which may set
    // another clip, or return false for no label), then drawn clipped.
    struct TPlace {
      const TRect* Clip;
      std::int64_t Left, Top;
    };
    auto Label = [&](const std::string& T, auto Place) {
      TPlace At{&G, 0, 0};
      if (!Place(std::int64_t{C.TextWidth(T)}, std::int64_t{C.TextHeight(T)}, At)) return;
      TPainting::NoteTextInk(Panel, C.TextRect(*At.Clip, SaturateInt32(At.Left), SaturateInt32(At.Top), T));
    };
    // A label centred on its line stays whole inside its clip.
    auto CentredX = [](std::int64_t At, std::int64_t TW, const TRect& Clip) {
      return CentredLabelStart(At, TW, Clip.Left, Clip.Right);
    };
    auto CentredY = [](std::int64_t At, std::int64_t TH, const TRect& Clip) {
      return CentredLabelStart(At, TH, Clip.Top, Clip.Bottom);
    };

    if (FullHeight) {
      ForEachGridValue(StartX, Panel.FView.GridStep[0], W1[0], W2[0], LabelRounding, [&](double X) {
        const TPoint P = detail::TFeedRoad::ToScreen(Panel, DPoint(X, 0));
        const std::string Text =
            Panel.FSettings.TimeAxis == taNone ? GridLabelText(X, Panel.FSettings.UnitsX) : TimeLabelText(X, Panel.FView.GridStep[0], Panel.FSettings.TimeAxis, Panel.FSettings.TimeStart);
        Label(Text, [&](std::int64_t TW, std::int64_t TH, TPlace& At) {
          if (LeftToRight) {
            // Right-aligned left of the line when sliding (new labels appear
            // at the right edge; old ones leave with the picture) and for 0
            // (clear of the vertical axis).
            At.Left = (Panel.FSettings.Slide || X == 0.0) ? P.X - TW - Panel.FView.Px(1) : CentredX(P.X, TW, *At.Clip);
            At.Top = Panel.FSettings.FullGrid ? std::int64_t{G.Top} + Panel.FView.Px(2) : std::int64_t{O.Y} - TH - Panel.FView.Px(2);
          } else if (HAxisShown && BesideAxis) {
            if (X == 0.0) return false;
            At.Left = CentredX(P.X, TW, *At.Clip);
            At.Top = std::int64_t{O.Y} - TH - Panel.FView.Px(2);
          } else {
            At.Clip = &Panel.FView.Bounds;
            At.Left = CentredX(P.X, TW, *At.Clip);
            At.Top = std::int64_t{G.Top} - TH - Panel.FView.Px(2);
          }
          return true;
        });
      });
    }

    if (FullWidth) {
      ForEachGridValue(StartY, Panel.FView.GridStep[1], W2[1], W1[1], LabelRounding, [&](double Y) {
        const TPoint P = detail::TFeedRoad::ToScreen(Panel, DPoint(0, Y));
        Label(GridLabelText(Y, Panel.FSettings.UnitsY), [&](std::int64_t TW, std::int64_t TH, TPlace& At) {
          if (LeftToRight) {
            if (VAxisShown && BesideAxis) {
              if (Y == 0.0) return false;
              At.Left = std::int64_t{O.X} + Panel.FView.Px(2);
              At.Top = CentredY(P.Y, TH, *At.Clip);
            } else {
              // In the left margin, clear of the ticks when there are ticks.
              At.Clip = &Panel.FView.Bounds;
              At.Left = std::int64_t{G.Left} - TW - Panel.FView.Px(Panel.FSettings.FullGrid ? 2 : 5);
              At.Top = CentredY(P.Y, TH, *At.Clip);
            }
          } else if (Panel.FSettings.FullGrid) {
            At.Left = std::int64_t{G.Left} + Panel.FView.Px(2);
            At.Top = Panel.FSettings.Slide ? std::int64_t{P.Y} : CentredY(P.Y, TH, *At.Clip);
          } else {
            At.Left = std::int64_t{O.X} - TW - Panel.FView.Px(2);
            At.Top = Panel.FSettings.Slide ? std::int64_t{P.Y} : P.Y - TH - Panel.FView.Px(2);
          }
          return true;
        });
      });
    }
  }
};

void detail::TPainting::DrawGridOn(TIndicator& Panel, TCanvas& C, const TRect& Rect, bool FullWidth, bool FullHeight, detail::TDrawMode Mode) {
  TGridPass Pass(Panel, C, Rect, FullWidth, FullHeight, Mode);
  Pass.Columns();
  Pass.Rows();
  Pass.Axes();
  if (Panel.FSettings.Labels && !Pass.Dry) Pass.Labels();
}

}  // namespace quorvadel
