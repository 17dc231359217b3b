// Independent panels drawn on several threads at once: each picture must be
// the one the same panel gives on a single thread. The panels are text-heavy
// (captions, labels, units, several faces, sizes and styles) so that the
// threads meet in the shared font and glyph caches; one thread also drops
// those caches now and then, and another walks through enough font sizes to
// push the caches past their bounds.
#include <atomic>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TestUtil.hpp"
#include "chart/Scope.hpp"
#include "platform/Bitmap.hpp"
#include "platform/Text.hpp"
#include "platform/detail/TextStats.hpp"

using namespace quorvadel;

namespace {

struct TPanelCase {
  const char* Caption;
  const char* CaptionFont;
  int CaptionHeight;
  TFontStyles CaptionStyle;
  const char* GridFont;
  int GridHeight;
  TFontStyles GridStyle;
  const char* UnitsX;
  const char* UnitsY;
  bool FullGrid;
  std::int32_t Width, Height;
};

const TPanelCase Cases[] = {
    {"Pressure", "MS Sans Serif", -11, FontStyle(fsBold), "Terminal", -7, 0, "s", "bar", false, 220, 160},
    {"Давление, кПа", "Times New Roman", -16, FontStyle(fsItalic), "Courier New", -9, 0, "мс", "кПа", true, 260, 180},
    {"Flow ∆ 3 µl/s", "Arial", -20, FontStyle(fsUnderline) | FontStyle(fsStrikeOut), "Arial", -10,
     FontStyle(fsBold), "ms", "µl", true, 300, 200},
    {"Temperature °C", "Georgia", 24, FontStyle(fsBold) | FontStyle(fsItalic), "Terminal", -5, 0, "", "°C", false,
     240, 150},
    {"Wide caption that runs past the right edge of the panel", "Verdana", -30, 0, "Consolas", -12,
     FontStyle(fsItalic), "Hz", "dB", true, 200, 200},
};

void SetUpPanel(TOffscreenScope& S, const TPanelCase& C, int HeightShift) {
  S.BeginUpdate();
  S.SetBounds(C.Width, C.Height);
  TIndicator& I = S.Indicator();
  TFont Caption;
  Caption.SetName(C.CaptionFont);
  Caption.SetHeight(C.CaptionHeight - HeightShift);
  Caption.SetStyle(C.CaptionStyle);
  Caption.SetColor(clYellow);
  I.FSetFont(Caption);
  TFont Grid;
  Grid.SetName(C.GridFont);
  Grid.SetHeight(C.GridHeight);
  Grid.SetStyle(C.GridStyle);
  Grid.SetColor(clWhite);
  I.FSetGridFont(Grid);
  I.FSetCaption(C.Caption);
  I.FSetUnitsX(C.UnitsX);
  I.FSetUnitsY(C.UnitsY);
  I.FSetFullGrid(C.FullGrid);
  I.FSetLabels(true);
  S.EndUpdate();
}

std::vector<std::uint32_t> Pixels(const TBitmap& B) {
  return std::vector<std::uint32_t>(B.Bits(), B.Bits() + static_cast<std::size_t>(B.Width()) * B.Height());
}

// The picture of case K with its caption font HeightShift pixels larger.
std::vector<std::uint32_t> Picture(std::size_t K, int HeightShift) {
  TOffscreenScope S;
  SetUpPanel(S, Cases[K], HeightShift);
  S.Draw();
  return Pixels(S.Bitmap());
}

}  // namespace

TEST(Threads, IndependentPanelsDrawAsOnOneThread) {
  constexpr std::size_t NCases = std::size(Cases);
  // Caption sizes the churning thread walks through: checked ones on even
  // rounds, new ones on odd rounds, more in all than the caches hold, so
  // they are dropped while the other threads draw.
  constexpr int Shifts = 150;
  std::vector<std::vector<std::uint32_t>> Expected;
  for (std::size_t K = 0; K < NCases; ++K) Expected.push_back(Picture(K, 0));
  std::vector<std::vector<std::uint32_t>> ExpectedShifted;
  for (int H = 0; H < Shifts; H += 7) ExpectedShifted.push_back(Picture(0, H));

  constexpr int Threads = 4;
  constexpr int Rounds = 12;
  std::atomic<int> Mismatches{0};
  std::atomic<int> Draws{0};
  // Each thread builds its own panels, one per case, and one more to churn
  // the caches, and frees them at the end: building and freeing meet in
  // the shared state as much as drawing does.
  std::vector<std::thread> Pool;
  for (int T = 0; T < Threads; ++T) {
    Pool.emplace_back([&, T] {
      std::vector<std::unique_ptr<TOffscreenScope>> Panels;
      for (std::size_t K = 0; K < NCases; ++K) {
        Panels.push_back(std::make_unique<TOffscreenScope>());
        SetUpPanel(*Panels.back(), Cases[K], 0);
      }
      TOffscreenScope Churn;
      for (int R = 0; R < Rounds; ++R) {
        for (std::size_t J = 0; J < NCases; ++J) {
          const std::size_t K = (J * (T + 1) + R) % NCases;
          Panels[K]->Draw();
          ++Draws;
          if (Pixels(Panels[K]->Bitmap()) != Expected[K]) ++Mismatches;
        }
        if (T == 0 && R % 4 == 3) ClearTextCaches();
        if (T == 1) {
          // Many caption sizes on one more panel.
          for (int H = 0; H < Shifts; H += 7) {
            SetUpPanel(Churn, Cases[0], H + (R % 2 == 0 ? 0 : Shifts + R));
            Churn.Draw();
            if (R % 2 == 0 && Pixels(Churn.Bitmap()) != ExpectedShifted[static_cast<std::size_t>(H / 7)]) {
              ++Mismatches;
            }
          }
        }
      }
    });
  }
  for (std::thread& T : Pool) T.join();
  EXPECT_EQ(Draws.load(), Threads * Rounds * static_cast<int>(NCases));
  EXPECT_EQ(Mismatches.load(), 0);
  // And the single-thread pictures are still what they were.
  for (std::size_t K = 0; K < NCases; ++K) EXPECT_EQ(Picture(K, 0), Expected[K]) << K;
}
