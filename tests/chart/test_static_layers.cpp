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

// Several panels, overlapping ones too: the same pixels, and no copy of the
// bitmap kept for nothing (the other panels draw after the first one's data).
TEST(StaticLayers, PanelsOfOneOwnerShowWhatDrawingEverythingShows) {
  struct TOwner : quorvadel::testing::TThreePanels {
    TOwner() : TThreePanels(600, 360, Rect(0, 0, 320, 240), Rect(300, 0, 600, 240), Rect(200, 160, 600, 360)) {
      for (TIndicator* I : {&A, &B, &C}) {
        I->FSetLabels(true);
        I->FSetCaption("Panel");
        I->SetStoreData(true);
      }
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
