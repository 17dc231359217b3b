// The owner's kept picture under the data: an owner that keeps it shows
// exactly the pixels of one that fills and draws everything each time,
// whatever happens between two Draws, and its changed area holds every
// pixel a Draw changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "chart/PanelFixture.hpp"
#include "chart/Scope.hpp"
#include "chart/detail/StaticLayers.hpp"

using namespace quorvadel;
using quorvadel::testing::SameBitmap;

namespace {

std::int64_t Reused(const TIndicatorOwner& Owner) {
  return Owner.StaticLayers() != nullptr ? Owner.StaticLayers()->Reused() : 0;
}

// Draws and checks that the changed area holds every pixel that changed.
::testing::AssertionResult DrawNotingChanges(TOffscreenScope& S) {
  TBitmap& B = S.Bitmap();
  const std::vector<std::uint32_t> Before(B.Bits(), B.Bits() + static_cast<std::size_t>(B.Width()) * B.Height());
  const std::int32_t W = B.Width(), H = B.Height();
  B.TakeChanged();
  S.Draw();
  if (B.Width() != W || B.Height() != H) return ::testing::AssertionSuccess();
  const TRect C = B.Changed();
  for (std::int32_t Y = 0; Y < H; ++Y) {
    for (std::int32_t X = 0; X < W; ++X) {
      const bool Inside = X >= C.Left && X < C.Right && Y >= C.Top && Y < C.Bottom;
      if (!Inside && B.ScanLine(Y)[X] != Before[static_cast<std::size_t>(Y) * W + X])
        return ::testing::AssertionFailure() << "pixel (" << X << ", " << Y << ") changed outside the changed area";
    }
  }
  return ::testing::AssertionSuccess();
}

// Two scopes, the first keeping its static picture, fed the same.
struct TTwins {
  TOffscreenScope Kept, Fresh;
  TTwins() {
    Fresh.SetKeepsStaticLayers(false);
    for (TOffscreenScope* S : {&Kept, &Fresh}) {
      S->BeginUpdate();
      S->SetBounds(400, 260);
      S->Indicator().FSetLabels(true);
      S->Indicator().FSetFullGrid(true);
      S->Indicator().SetStoreData(true);
      S->Indicator().FSetCaption("Volts");
      S->Indicator().SetWorldWidth(DPoint(0, 100));
      S->EndUpdate();
    }
  }
  template <class TDo>
  void Both(TDo&& Do) {
    Do(Kept);
    Do(Fresh);
  }
};

}  // namespace

TEST(StaticLayers, AKeptPictureShowsWhatDrawingEverythingShowsWhateverHappensBetweenDraws) {
  for (const std::uint32_t Seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(Seed);
    std::mt19937 Rng(Seed);
    TTwins T;
    double X = 0, Y = 0;
    auto Uniform = [&Rng](double A, double B) { return std::uniform_real_distribution<double>(A, B)(Rng); };
    for (int Step = 0; Step < 160; ++Step) {
      const int Op = std::uniform_int_distribution<int>(0, 15)(Rng);
      if (Op <= 5) {
        // The most common case: Draw again, the data perhaps grown (the
        // feed draws then).
        const int Points = Op < 3 ? 0 : std::uniform_int_distribution<int>(1, 30)(Rng);
        std::vector<TDPoint> Batch;
        for (int K = 0; K < Points; ++K) {
          X += Uniform(0.2, 2);
          Y = std::clamp(Y + Uniform(-0.05, 0.05), -1.2, 1.2);
          Batch.push_back(DPoint(X, Y));
        }
        T.Both([&](TOffscreenScope& S) {
          S.BeginUpdate();  // the points are drawn by the Draw only
          for (const TDPoint& P : Batch) S.Indicator().AddPoint(P);
          S.FUpdating = false;
          ASSERT_TRUE(DrawNotingChanges(S));
        });
      } else if (Op == 6) {
        // Fed live: the feed draws on the bitmap between Draws.
        X += 1;
        Y = Uniform(-1, 1);
        T.Both([&](TOffscreenScope& S) { S.Indicator().AddPoint(DPoint(X, Y)); });
      } else if (Op == 7) {
        const std::string Caption = Rng() % 3 == 0 ? "" : "Caption " + std::to_string(Rng() % 50);
        T.Both([&](TOffscreenScope& S) { S.Indicator().FSetCaption(Caption); });
      } else if (Op == 8) {
        const double Left = Uniform(-20, X);
        T.Both([&](TOffscreenScope& S) { S.Indicator().SetWorldWidth(DPoint(Left, Left + 100)); });
      } else if (Op == 9) {
        const bool Labels = Rng() % 2 == 0, Full = Rng() % 2 == 0;
        const TColor Grid = static_cast<TColor>(Rng() % 0xFFFFFF);
        T.Both([&](TOffscreenScope& S) {
          S.Indicator().FSetLabels(Labels);
          S.Indicator().FSetFullGrid(Full);
          S.Indicator().FSetGridColor(Grid);
        });
      } else if (Op == 10) {
        const int Height = -9 - static_cast<int>(Rng() % 6);
        T.Both([&](TOffscreenScope& S) {
          S.Indicator().Font().SetHeight(Height);
          S.Draw();
        });
      } else if (Op == 11) {
        const TColor Background = Rng() % 2 == 0 ? clBlack : clWhite;
        T.Both([&](TOffscreenScope& S) { S.FSetBackground(Background); });
      } else if (Op == 12) {
        const std::int32_t W = 380 + static_cast<std::int32_t>(Rng() % 40);
        T.Both([&](TOffscreenScope& S) { S.SetBounds(W, 260); });
      } else if (Op == 13) {
        // A host drawing on the bitmap itself.
        const std::int32_t A = static_cast<std::int32_t>(Rng() % 400), B = static_cast<std::int32_t>(Rng() % 260);
        T.Both([&](TOffscreenScope& S) {
          TCanvas& C = S.Bitmap().Canvas();
          C.Pen().Color = clYellow;
          C.MoveTo(0, 0);
          C.LineTo(A, B);
        });
      } else if (Op == 14) {
        const bool Legend = Rng() % 2 == 0;
        const double At = Uniform(0, X + 1);
        T.Both([&](TOffscreenScope& S) {
          if (S.Indicator().ChannelCount() < 2) S.Indicator().AddChannel("B", clLime);
          S.Indicator().AddMark(At, "m");
          S.Indicator().FSetLegend(Legend);
        });
      } else {
        const bool Points = Rng() % 2 == 0;
        T.Both([&](TOffscreenScope& S) {
          S.Indicator().FSetDrawType(Points ? dtPoints : dtLines);
          S.Indicator().FSetGraphicWidth(Points ? 1 : 1 + static_cast<std::int32_t>(Step % 3));
        });
      }
      ASSERT_TRUE(SameBitmap(T.Kept.Bitmap(), T.Fresh.Bitmap())) << "step " << Step << ", op " << Op;
    }
    // The kept picture did serve.
    EXPECT_GT(Reused(T.Kept), 5);
    EXPECT_EQ(Reused(T.Fresh), 0);
  }
}

TEST(StaticLayers, RepeatedDrawsPutBackOnlyTheData) {
  TTwins T;
  T.Both([](TOffscreenScope& S) {
    for (int K = 0; K < 50; ++K) S.Indicator().AddPoint(DPoint(2 * K, (K % 7) * 0.02));
  });
  for (int K = 0; K < 3; ++K) T.Both([](TOffscreenScope& S) { ASSERT_TRUE(DrawNotingChanges(S)); });
  // The first Draw after the feed finds it drew since, the next keeps the
  // layers drawn twice alike, the last puts them back.
  EXPECT_EQ(Reused(T.Kept), 1);
  EXPECT_TRUE(SameBitmap(T.Kept.Bitmap(), T.Fresh.Bitmap()));
  // The changed area is the trace's, not the bitmap.
  const TRect C = T.Kept.Bitmap().Changed();
  const TRect G = T.Kept.Indicator().GraphicRect();
  EXPECT_GE(C.Top, G.Top - 8);
  EXPECT_LE(C.Bottom, G.Bottom + 8);
  EXPECT_GT(C.Left, 0);
}

namespace {

// Labels, a caption and stored data on each of three panels.
void Labelled(quorvadel::testing::TThreePanels& O) {
  for (TIndicator* I : {&O.A, &O.B, &O.C}) {
    I->FSetLabels(true);
    I->FSetCaption("Panel");
    I->SetStoreData(true);
  }
}

}  // namespace

// Overlapping panels: the same pixels, and no copy of the bitmap kept for
// nothing (each panel draws over another's data).
TEST(StaticLayers, PanelsOfOneOwnerShowWhatDrawingEverythingShows) {
  struct TOwner : quorvadel::testing::TThreePanels {
    TOwner() : TThreePanels(600, 360, Rect(0, 0, 320, 240), Rect(300, 0, 600, 240), Rect(200, 160, 600, 360)) {
      Labelled(*this);
    }
  };
  TOwner Kept, Fresh;
  Fresh.SetKeepsStaticLayers(false);
  std::mt19937 Rng(7);
  for (int Step = 0; Step < 40; ++Step) {
    const double Y = std::uniform_real_distribution<double>(-0.1, 0.1)(Rng);
    const int Panel = Step % 3;
    for (TOwner* O : {&Kept, &Fresh}) {
      TIndicator* I[] = {&O->A, &O->B, &O->C};
      O->BeginUpdate();
      if (Step % 3 == 0) I[Panel]->AddPoint(DPoint(Step * 0.4 - 8, Y));
      if (Step % 10 == 9) I[Panel]->FSetCaption("Step " + std::to_string(Step));
      O->FUpdating = false;
      O->Draw();
    }
    ASSERT_TRUE(SameBitmap(Kept.Bitmap, Fresh.Bitmap)) << "step " << Step;
  }
  ASSERT_NE(Kept.StaticLayers(), nullptr);
  EXPECT_FALSE(Kept.StaticLayers()->HoldsPixels());
}

// Three panels of one owner, stacked or side by side: each keeps the picture
// of its own rectangle, and the owner shows what drawing everything shows,
// whatever the panels draw beyond their rectangles (long captions, big
// labels, frames without margins), with wide pens, when the rectangles
// move or overlap, and when a host draws on the bitmap.
TEST(StaticLayers, PanelsWithRectanglesOfTheirOwnKeepTheirPictures) {
  struct TOwner : quorvadel::testing::TThreePanels {
    TOwner() : TThreePanels(420, 330, Rect(0, 0, 420, 110), Rect(0, 110, 420, 220), Rect(0, 220, 420, 330)) {
      Labelled(*this);
      for (TIndicator* I : {&A, &B, &C}) I->SetWorldWidth(DPoint(0, 100));
    }
    TIndicator& Panel(std::size_t K) { return K == 0 ? A : K == 1 ? B : C; }
  };
  // Draws and checks that the changed area holds every pixel that changed.
  auto Draw = [](TOwner& O) -> ::testing::AssertionResult {
    TBitmap& B = O.Bitmap;
    const std::vector<std::uint32_t> Before(B.Bits(), B.Bits() + static_cast<std::size_t>(B.Width()) * B.Height());
    B.TakeChanged();
    O.FUpdating = false;
    O.Draw();
    const TRect C = B.Changed();
    for (std::int32_t Y = 0; Y < B.Height(); ++Y) {
      for (std::int32_t X = 0; X < B.Width(); ++X) {
        const bool Inside = X >= C.Left && X < C.Right && Y >= C.Top && Y < C.Bottom;
        if (!Inside && B.ScanLine(Y)[X] != Before[static_cast<std::size_t>(Y) * B.Width() + X])
          return ::testing::AssertionFailure() << "pixel (" << X << ", " << Y << ") changed outside the changed area";
      }
    }
    return ::testing::AssertionSuccess();
  };
  const TRect Layouts[][3] = {
      {Rect(0, 0, 420, 110), Rect(0, 110, 420, 220), Rect(0, 220, 420, 330)},
      {Rect(0, 0, 140, 330), Rect(140, 0, 280, 330), Rect(280, 0, 420, 330)},
      {Rect(0, 0, 420, 150), Rect(10, 160, 200, 320), Rect(210, 160, 420, 320)},  // gaps between
      {Rect(0, 0, 300, 200), Rect(200, 100, 420, 330), Rect(0, 210, 190, 330)},   // two overlap
  };
  for (const std::uint32_t Seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(Seed);
    std::mt19937 Rng(Seed);
    auto Uniform = [&Rng](double A, double B) { return std::uniform_real_distribution<double>(A, B)(Rng); };
    TOwner Kept, Fresh;
    Fresh.SetKeepsStaticLayers(false);
    auto Both = [&](auto&& Do) {
      Do(Kept);
      Do(Fresh);
    };
    double X[3] = {0, 0, 0};
    for (int Step = 0; Step < 220; ++Step) {
      // Mostly Draws, as a host does; the rest changes what they find.
      const int Op = std::uniform_int_distribution<int>(0, 20)(Rng);
      const std::size_t K = Rng() % 3;
      if (Op <= 6 || Op >= 14) {
        const int Points = Op % 3 != 0 ? 0 : std::uniform_int_distribution<int>(1, 25)(Rng);
        std::vector<TDPoint> Batch;
        for (int J = 0; J < Points; ++J) {
          X[K] += Uniform(0.5, 3);
          // Mostly a quiet trace (a small part of the bitmap to put back),
          // now and then a leap across the panel and beyond.
          Batch.push_back(DPoint(X[K], Rng() % 12 == 0 ? Uniform(-3, 3) : Uniform(-0.05, 0.05)));
        }
        Both([&](TOwner& O) {
          O.BeginUpdate();
          for (const TDPoint& P : Batch) O.Panel(K).AddPoint(P);
          ASSERT_TRUE(Draw(O));
        });
      } else if (Op == 7) {
        // Fed live: the panel draws on the bitmap between Draws.
        X[K] += 1;
        const double Y = Uniform(-1, 1);
        Both([&](TOwner& O) { O.Panel(K).AddPoint(DPoint(X[K], Y)); });
      } else if (Op == 8) {
        const std::string Caption = Rng() % 3 == 0 ? "A caption far longer than its panel is wide, on and on"
                                                   : "Panel " + std::to_string(Rng() % 20);
        Both([&](TOwner& O) { O.Panel(K).FSetCaption(Caption); });
      } else if (Op == 9) {
        // No margins and a wide pen: the trace reaches beyond the panel.
        const std::int32_t Margin = Rng() % 2 == 0 ? 0 : 24;
        const std::int32_t Width = 1 + static_cast<std::int32_t>(Rng() % 4);
        Both([&](TOwner& O) {
          TIndicator& I = O.Panel(K);
          I.FSetMARGIN_LEFT(Margin);
          I.FSetMARGIN_RIGHT(Margin / 3);
          I.FSetMARGIN_TOP(Margin / 2);
          I.FSetMARGIN_BOTTOM(Margin);
          I.FSetGraphicWidth(Width);
        });
      } else if (Op == 10) {
        const int Height = -9 - static_cast<int>(Rng() % 3) * 8;
        Both([&](TOwner& O) { O.Panel(K).GridFont().SetHeight(Height); });
      } else if (Op == 11) {
        const auto& L = Layouts[Rng() % 4];
        Both([&](TOwner& O) {
          for (std::size_t J = 0; J < 3; ++J) O.Panel(J).SetBounds(L[J]);
        });
      } else if (Op == 12) {
        const std::int32_t A = static_cast<std::int32_t>(Rng() % 420), B = static_cast<std::int32_t>(Rng() % 330);
        Both([&](TOwner& O) {
          TCanvas& C = O.Bitmap.Canvas();
          C.Pen().Color = clYellow;
          C.MoveTo(0, 0);
          C.LineTo(A, B);
        });
      } else {
        const double Left = Uniform(-20, X[K]);
        Both([&](TOwner& O) { O.Panel(K).SetWorldWidth(DPoint(Left, Left + 100)); });
      }
      ASSERT_TRUE(SameBitmap(Kept.Bitmap, Fresh.Bitmap)) << "step " << Step << ", op " << Op;
    }
    EXPECT_GE(Reused(Kept), 5) << "the kept pictures served";
    EXPECT_EQ(Reused(Fresh), 0);
  }
}

// Stacked panels drawn again and again: from the fourth Draw on (the first
// finds several panels, the next two draw their layers twice alike) each
// one puts back only what the data drew.
TEST(StaticLayers, RepeatedDrawsOfStackedPanelsPutBackOnlyTheData) {
  quorvadel::testing::TThreePanels Kept(300, 300, Rect(0, 0, 300, 100), Rect(0, 100, 300, 200), Rect(0, 200, 300, 300));
  quorvadel::testing::TThreePanels Fresh(300, 300, Rect(0, 0, 300, 100), Rect(0, 100, 300, 200), Rect(0, 200, 300, 300));
  Fresh.SetKeepsStaticLayers(false);
  for (auto* O : {&Kept, &Fresh}) {
    for (TIndicator* I : {&O->A, &O->B, &O->C}) {
      I->FSetLabels(true);
      I->SetStoreData(true);
      I->SetWorldWidth(DPoint(0, 50));
      O->BeginUpdate();
      for (int K = 0; K < 40; ++K) I->AddPoint(DPoint(K, (K % 2) * 0.01));
    }
  }
  for (int Draw = 1; Draw <= 6; ++Draw) {
    for (auto* O : {&Kept, &Fresh}) {
      O->FUpdating = false;
      O->Bitmap.TakeChanged();
      O->Draw();
    }
    ASSERT_TRUE(SameBitmap(Kept.Bitmap, Fresh.Bitmap)) << "Draw " << Draw;
    EXPECT_EQ(Reused(Kept), std::max(0, Draw - 3)) << "Draw " << Draw;
  }
  EXPECT_TRUE(Kept.StaticLayers()->HoldsPixels());
  // What changed is the traces', not the whole bitmap.
  const TRect C = Kept.Bitmap.Changed();
  EXPECT_GT(C.Left, 0);
  EXPECT_LT(C.Right, 300);
}

// An owner that draws between its panels or before them (a line),
// with room beside the first panel: what lands on a panel still to come
// lies under its layers, what lands beside the panels goes again, a panel
// drawn on before its layers keeps nothing, layers reaching beside their
// panel are drawn each time, and a panel left out leaves the fill.
TEST(StaticLayers, PanelsKeepTheirPicturesWhateverLandsBesideOrOnThem) {
  using namespace quorvadel::testing;
  struct TOwner : TIndicatorOwner {
    TBitmap Bitmap{300, 300};
    TIndicator A{Rect(0, 0, 200, 100), Graphic, Back, Axis};
    TIndicator B{Rect(0, 100, 300, 200), Graphic, Back, Axis};
    TRect Line{-1, -1, -1, -1};  // from (Left, Top) to (Right, Bottom); none while Left < 0
    bool LineFirst = false;      // before the first panel, not after it
    bool DrawB = true;
    TOwner() {
      for (TIndicator* I : {&A, &B}) {
        I->SetOwner(this, &Bitmap.Canvas(), &Bitmap.Canvas());
        I->FSetCaption("Panel");
        I->SetStoreData(true);
      }
    }
    std::optional<TColor> FillColor() const override { return Back; }
    void Draw() override {
      RenderOwnerBitmap(*this, Bitmap, Back, [this] {
        if (!LineFirst) A.Draw();
        if (Line.Left >= 0) {
          // As a tidy host does: the canvas goes on as it was.
          TCanvas& C = Bitmap.Canvas();
          const TPen Pen = C.Pen();
          const TPoint At = C.PenPos();
          C.Pen().Color = clYellow;
          C.Pen().Width = 1;
          C.MoveTo(Line.Left, Line.Top);
          C.LineTo(Line.Right, Line.Bottom);
          C.Pen() = Pen;
          C.MoveTo(At.X, At.Y);
        }
        if (LineFirst) A.Draw();
        if (DrawB) B.Draw();
      });
    }
  };
  TOwner Kept, Fresh;
  Fresh.SetKeepsStaticLayers(false);
  auto DrawBoth = [&](TRect Line) {
    for (TOwner* O : {&Kept, &Fresh}) {
      O->Line = Line;
      O->Draw();
    }
    return SameBitmap(Kept.Bitmap, Fresh.Bitmap);
  };
  const TRect None{-1, -1, -1, -1};
  // Across the second panel's frame, short ones onto it and beside the first.
  const TRect Across = Rect(20, 50, 200, 150), Onto = Rect(85, 95, 100, 110), Beside = Rect(265, 45, 280, 60);
  for (int Draw = 0; Draw < 4; ++Draw) ASSERT_TRUE(DrawBoth(None));
  std::int64_t Before = Reused(Kept);
  EXPECT_GT(Before, 0);
  // Onto the second panel, then beside the first one, while the kept
  // pictures serve.
  for (const TRect& Line : {Onto, None, None, Across, None, None, None, Beside, None, None, None})
    ASSERT_TRUE(DrawBoth(Line)) << Line.Left << ", " << Line.Top;
  EXPECT_GE(Reused(Kept), Before + 3);
  // The second panel's layers change while the line lies under them.
  for (TOwner* O : {&Kept, &Fresh}) O->B.FSetCaption("Other");
  for (const TRect& Line : {Onto, Onto, Onto, Onto, None, None})
    ASSERT_TRUE(DrawBoth(Line)) << "under the second panel's new layers";
  // The first panel's caption runs beside it.
  for (TOwner* O : {&Kept, &Fresh}) O->A.FSetCaption("A caption far longer than its panel is wide, on and on");
  for (int Draw = 0; Draw < 5; ++Draw) ASSERT_TRUE(DrawBoth(None)) << "long caption, Draw " << Draw;
  for (TOwner* O : {&Kept, &Fresh}) O->A.FSetCaption("Panel");
  for (int Draw = 0; Draw < 4; ++Draw) ASSERT_TRUE(DrawBoth(None));
  // The owner draws before its first panel.
  for (TOwner* O : {&Kept, &Fresh}) O->LineFirst = true;
  for (const TRect& Line : {Rect(5, 5, 150, 60), None, None, None, Rect(5, 5, 150, 60), None})
    ASSERT_TRUE(DrawBoth(Line)) << "before the first panel";
  // The second panel is left out.
  Before = Reused(Kept);
  for (TOwner* O : {&Kept, &Fresh}) O->DrawB = false;
  for (int Draw = 0; Draw < 2; ++Draw) ASSERT_TRUE(DrawBoth(None)) << "one panel, Draw " << Draw;
  EXPECT_GT(Reused(Kept), Before);
}

// An exception in the middle of a Draw leaves no canvas drawing dry and no
// kept picture that could be wrong.
TEST(StaticLayers, ADrawLeftByAnExceptionLeavesTheNextDrawRight) {
  struct TThrowAt {
    int Left = -1;
    static void Note(void* Self, std::int64_t, std::int64_t, std::int64_t, std::int64_t) {
      auto* T = static_cast<TThrowAt*>(Self);
      if (T->Left >= 0 && T->Left-- == 0) throw std::runtime_error("host");
    }
  };
  for (int At = 0; At < 60; At += 3) {
    SCOPED_TRACE(At);
    TTwins T;
    T.Both([](TOffscreenScope& S) {
      for (int K = 0; K < 40; ++K) S.Indicator().AddPoint(DPoint(2 * K, (K % 5) * 0.3 - 0.6));
      S.Draw();
      S.Draw();
    });
    TThrowAt Thrower;
    T.Kept.Bitmap().SetNoteHook(&TThrowAt::Note, &Thrower);
    Thrower.Left = At;
    try {
      T.Kept.Indicator().FSetCaption("Other");  // draws, or throws on the way
    } catch (const std::runtime_error&) {
    }
    Thrower.Left = -1;
    T.Kept.Bitmap().SetNoteHook(nullptr, nullptr);
    EXPECT_FALSE(T.Kept.Bitmap().Canvas().Recording());
    EXPECT_FALSE(T.Kept.FFreshFill);
    T.Fresh.Indicator().FSetCaption("Other");
    T.Both([](TOffscreenScope& S) {
      S.Draw();
      S.Draw();
    });
    ASSERT_TRUE(SameBitmap(T.Kept.Bitmap(), T.Fresh.Bitmap()));
  }
}

// Each change to the layers under the data, made with the view locked and
// then drawn once: the kept picture must not stand in for the new one.
TEST(StaticLayers, EveryChangeOfTheLayersUnderTheDataIsDrawn) {
  struct TCase {
    const char* Name;
    void (*Change)(TOffscreenScope&);
  };
  const TCase Cases[] = {
      {"caption font height", [](TOffscreenScope& S) { S.Indicator().Font().SetHeight(-15); }},
      {"caption font colour", [](TOffscreenScope& S) { S.Indicator().Font().SetColor(clFuchsia); }},
      {"caption font name", [](TOffscreenScope& S) { S.Indicator().Font().SetName("Courier New"); }},
      {"caption font style", [](TOffscreenScope& S) { S.Indicator().Font().SetStyle(FontStyle(fsBold)); }},
      {"caption text", [](TOffscreenScope& S) { S.Indicator().FSetCaption("Volte"); }},
      {"grid font colour", [](TOffscreenScope& S) { S.Indicator().GridFont().SetColor(clAqua); }},
      {"grid colour", [](TOffscreenScope& S) { S.Indicator().FSetGridColor(clOlive); }},
      {"axis colour", [](TOffscreenScope& S) { S.Indicator().FSetAxisColor(clTeal); }},
      {"panel background", [](TOffscreenScope& S) { S.Indicator().FSetBackground(clMaroon); }},
      {"top margin", [](TOffscreenScope& S) { S.Indicator().FSetMARGIN_TOP(30); }},
      {"a mark", [](TOffscreenScope& S) { S.Indicator().AddMark(50, "here"); }},
      {"owner background", [](TOffscreenScope& S) { S.FSetBackground(clWhite); }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TTwins T;
    T.Both([&](TOffscreenScope& S) {
      for (int K = 0; K < 60; ++K) S.Indicator().AddPoint(DPoint(K * 1.5, (K % 9) * 0.01));
      S.FSetBackground(clNavy);
      for (int K = 0; K < 3; ++K) S.Draw();
      S.BeginUpdate();
      C.Change(S);
      S.FUpdating = false;
      S.Draw();
    });
    EXPECT_GE(Reused(T.Kept), 1);
    EXPECT_TRUE(SameBitmap(T.Kept.Bitmap(), T.Fresh.Bitmap()));
  }
}
