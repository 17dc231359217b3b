// The Qt controls against the work that bounds them, each pair measured in
// the same run; the ratios are printed at the end.
//
// Contents
//   1. The chart: a 1000 x 400 control, 100,000 stored points, all visible
//   2. Pan drag step (move event to repainted widget) vs one engine Draw
//   3. Paint of the control vs one memcpy of its bitmap
//   4. main
#include <benchmark/benchmark.h>

#include "BenchRatio.hpp"

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "widgets/ScopeControls.hpp"

using namespace quorvadel;

namespace {

// ================================================================ the chart

constexpr std::int32_t kWidth = 1000, kHeight = 400;
constexpr std::int32_t kPoints = 100'000;
constexpr TColor kTrace = 16744448;

const quorvadel::bench::TRatio kRatios[] = {
    {"Pan step vs engine Draw", "BM_Control_PanStep", "BM_Engine_Draw", 1.3},
    {"Paint vs memcpy", "BM_Control_Paint", "BM_Memcpy_Bitmap", 2.0},
};

// The demo's look over the whole control, every stored point visible.
void Prepare(TIndicatorOwner& Owner, TIndicator& I) {
  Owner.BeginUpdate();
  I.FSetGraphicColor(kTrace);
  I.FSetFullGrid(true);
  I.FSetLabels(true);
  I.SetStoreData(true);
  I.FSetMouseMode(mmPan);
  std::mt19937_64 Rng(20261215u);
  std::normal_distribution<double> Step(0.0, 0.01);
  TPline& Data = I.Data();
  Data.SetCount(kPoints);
  double* V = Data.GetVertex(0);
  double Y = 0;
  for (std::int32_t K = 0; K < kPoints; ++K) {
    Y = std::clamp(Y + Step(Rng), -0.95, 0.95);
    V[2 * K] = K;
    V[2 * K + 1] = Y;
  }
  I.SetWorldWidth(DPoint(0, kPoints));
  I.SetWorldHeight(DPoint(-1, 1));
  Owner.EndUpdate();
}

std::int64_t CountTrace(const TBitmap& B) {
  const std::uint32_t P = ColorToPixel(kTrace);
  return std::count(B.Bits(), B.Bits() + static_cast<std::size_t>(B.Width()) * B.Height(), P);
}

// The window shows exactly the bitmap.
bool WindowShowsBitmap(QWidget& W, const TBitmap& B) {
  const QImage Shown = W.screen()->grabWindow(W.winId()).toImage().convertToFormat(QImage::Format_RGB32);
  if (Shown.width() != B.Width() || Shown.height() != B.Height()) return false;
  for (int Y = 0; Y < Shown.height(); ++Y) {
    const auto* Row = reinterpret_cast<const std::uint32_t*>(Shown.constScanLine(Y));
    for (int X = 0; X < Shown.width(); ++X) {
      if ((Row[X] | 0xFF000000u) != B.ScanLine(Y)[X]) return false;
    }
  }
  return true;
}

// A shown scope that counts its renders and paints.
class TBenchScope : public TScope {
public:
  TBenchScope() {
    SetBounds(0, 0, kWidth, kHeight);
    Prepare(*this, Indicator());
    show();
    Shown = QTest::qWaitForWindowExposed(this);
    Draws = Paints = 0;
  }
  void Draw() override {
    ++Draws;
    TScope::Draw();
  }
  bool Shown = false;
  int Draws = 0;
  int Paints = 0;

protected:
  void paintEvent(QPaintEvent* Event) override {
    ++Paints;
    TScope::paintEvent(Event);
  }
};

using quorvadel::bench::Check;

// ============================================================ pan drag step

// One move of a left drag in pan mode: the event reaches the control, the
// panel moves its window, renders everything and the widget repaints.
void BM_Control_PanStep(benchmark::State& State) {
  TBenchScope S;
  const QPoint Start(kWidth / 2, kHeight / 2);
  QTest::mousePress(&S, Qt::LeftButton, Qt::NoModifier, Start);
  int K = 0;
  for (auto _ : State) {
    // Back and forth by one pixel, so the picture stays the same.
    const QPoint P = Start + QPoint(++K % 2, 0);
    QMouseEvent Move(QEvent::MouseMove, QPointF(P), QPointF(S.mapToGlobal(P)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&S, &Move);
  }
  const std::int64_t Moves = State.iterations();
  Check(State,
        S.Shown && S.Draws == Moves && S.Paints >= Moves && CountTrace(S.Bitmap()) > kWidth &&
            WindowShowsBitmap(S, S.Bitmap()),
        "the drag did not render and show the chart");
  QTest::mouseRelease(&S, Qt::LeftButton, Qt::NoModifier, Start);
  State.SetItemsProcessed(Moves);
}

// The engine alone renders the same chart into a bitmap of the same size.
void BM_Engine_Draw(benchmark::State& State) {
  TOffscreenScope S;
  S.SetBounds(kWidth, kHeight);
  Prepare(S, S.Indicator());
  for (auto _ : State) S.Draw();
  Check(State, CountTrace(S.Bitmap()) > kWidth, "the trace is not drawn");
  State.SetItemsProcessed(State.iterations());
}

// ===================================================================== paint

void BM_Control_Paint(benchmark::State& State) {
  TBenchScope S;
  for (auto _ : State) S.Refresh();
  Check(State, S.Shown && S.Paints == State.iterations() && S.Draws == 0 && WindowShowsBitmap(S, S.Bitmap()),
        "the paint did not show the bitmap");
  State.SetBytesProcessed(State.iterations() * kWidth * kHeight * 4);
}

void BM_Memcpy_Bitmap(benchmark::State& State) {
  TBitmap From(kWidth, kHeight), To(kWidth, kHeight);
  for (std::int32_t Y = 0; Y < kHeight; ++Y) From.ScanLine(Y)[Y] = 0xFF123456u;
  const std::size_t Bytes = static_cast<std::size_t>(kWidth) * kHeight * 4;
  for (auto _ : State) {
    std::memcpy(To.Bits(), From.Bits(), Bytes);
    benchmark::ClobberMemory();
  }
  Check(State, To.ScanLine(kHeight - 1)[kHeight - 1] == 0xFF123456u, "nothing was copied");
  State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(Bytes));
}

BENCHMARK(BM_Engine_Draw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Control_PanStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy_Bitmap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Control_Paint)->Unit(benchmark::kMicrosecond);

}  // namespace

// ===================================================================== main

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);
  return quorvadel::bench::RunWithRatios(argc, argv, kRatios);
}
