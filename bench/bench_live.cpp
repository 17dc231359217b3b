// The live feed in the Qt control against the work that bounds it, each
// pair measured in the same run; ratios and rates are printed at the end.
//
// Contents
//   1. Slide with the window up to date after each point vs one copy of the area
//   2. Page mode with the window up to date after each point vs the segment alone
//   3. Sustained feeds through a thread's queue (20 M/s at 10,000 points per
//      column; 1 M/s at one pixel per point) vs the producer alone
//   4. A billion points with HistoryLimit 10 million: memory and time flat
//      (only when asked for: --benchmark_filter=BM_Billion)
//   5. main
#include <benchmark/benchmark.h>

#include "BenchRatio.hpp"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QTest>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "widgets/ScopeControls.hpp"

using namespace quorvadel;

namespace {

const quorvadel::bench::TRatio kRatios[] = {
    {"Slide+Refresh vs area copy", "BM_SlideRefresh", "BM_Memcpy_AreaPerPoint", 1.5},
    {"Page+Refresh vs segment", "BM_PageRefresh", "BM_SegmentAlone", 3.0},
    {"20M/s feed vs producer", "BM_ThreadFeed_20M", "BM_ProducerAlone", 0},
};

constexpr std::int32_t kPoints = 2000;

using quorvadel::bench::Check;

double ThreadCpuSeconds() {
  timespec T{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T);
  return static_cast<double>(T.tv_sec) + static_cast<double>(T.tv_nsec) * 1e-9;
}

// A shown control that counts its paints.
class TLiveScope : public TScope {
public:
  TLiveScope(int Width, int Height) {
    SetBounds(0, 0, Width, Height);
    show();
    Shown = QTest::qWaitForWindowExposed(this);
  }
  bool Shown = false;
  int Paints = 0;
  // Gaps between paints longer than one and a half frames (a frame that
  // went unpainted), the longest gap, and the time spent painting.
  int LateGaps = 0;
  qint64 LongestGapNs = 0;
  qint64 PaintingNs = 0;
  void ResetGaps() {
    LateGaps = 0;
    LongestGapNs = 0;
    PaintingNs = 0;
    FLast = -1;
  }

protected:
  void paintEvent(QPaintEvent* Event) override {
    ++Paints;
    if (!FClock.isValid()) FClock.start();
    const qint64 Start = FClock.nsecsElapsed();
    if (FLast >= 0) {
      const qint64 Gap = Start - FLast;
      LongestGapNs = std::max(LongestGapNs, Gap);
      if (Gap > FrameMilliseconds * 1'500'000) ++LateGaps;
    }
    TScope::paintEvent(Event);
    FLast = FClock.nsecsElapsed();
    PaintingNs += FLast - Start;
    FLast = Start;
  }

private:
  QElapsedTimer FClock;
  qint64 FLast = -1;
};

// The demo's look, the window Width data units wide.
void Look(TIndicator& I, bool Slide, double Width) {
  I.FSetFullGrid(true);
  I.FSetLabels(true);
  I.FSetSlide(Slide);
  I.SetWorldWidth(DPoint(0, Width));
  I.SetWorldHeight(DPoint(-1.2, 1.2));
}

// =========================================== 1. slide, window up to date

// Feeds kPoints points per iteration from data x = X on, with the window
// brought up to date after each one.
void FeedAndRefresh(benchmark::State& State, TLiveScope& S, double X) {
  TIndicator& I = S.Indicator();
  S.Draw();
  for (auto _ : State) {
    for (std::int32_t K = 0; K < kPoints; ++K) {
      X += 1;
      I.AddPoint(DPoint(X, std::sin(X * 0.05)));
      S.Refresh();
    }
  }
  Check(State, S.Shown && S.Paints >= State.iterations() * kPoints, "not every point was painted");
  State.SetItemsProcessed(State.iterations() * kPoints);
}

// One pixel per point: a 1000 x 400 control whose window is as many data
// units wide as its graphic area has columns.
void BM_SlideRefresh(benchmark::State& State) {
  TLiveScope S(1000, 400);
  TIndicator& I = S.Indicator();
  Look(I, true, I.GraphicRect().Width());
  FeedAndRefresh(State, S, I.GraphicRect().Width());
}

void BM_Memcpy_AreaPerPoint(benchmark::State& State) {
  TOffscreenScope S;
  S.SetBounds(1000, 400);
  const TRect G = S.Indicator().GraphicRect();
  const std::size_t Bytes = static_cast<std::size_t>(G.Width()) * static_cast<std::size_t>(G.Height()) * 4;
  std::vector<std::uint32_t> From(Bytes / 4, 0xFF102030u), To(Bytes / 4);
  for (auto _ : State) {
    for (std::int32_t K = 0; K < kPoints; ++K) {
      std::memcpy(To.data(), From.data(), Bytes);
      benchmark::ClobberMemory();
    }
  }
  Check(State, To.back() == 0xFF102030u, "nothing was copied");
  State.SetItemsProcessed(State.iterations() * kPoints);
}

// ============================================ 2. page, window up to date

void BM_PageRefresh(benchmark::State& State) {
  TLiveScope S(1000, 400);
  Look(S.Indicator(), false, 1e9);
  FeedAndRefresh(State, S, 0);
}

// The same segments drawn straight into a bitmap of the same size.
void BM_SegmentAlone(benchmark::State& State) {
  TOffscreenScope S;
  S.SetBounds(1000, 400);
  TIndicator& I = S.Indicator();
  Look(I, false, 1e9);
  S.Draw();
  TCanvas& C = S.Bitmap().Canvas();
  C.Pen().Color = I.GraphicColor();
  double X = 0;
  for (auto _ : State) {
    for (std::int32_t K = 0; K < kPoints; ++K) {
      const TPoint A = I.WorldToScreen(DPoint(X, std::sin(X * 0.05)));
      X += 1;
      const TPoint B = I.WorldToScreen(DPoint(X, std::sin(X * 0.05)));
      C.MoveTo(A.X, A.Y);
      C.LineTo(B.X, B.Y);
    }
  }
  State.SetItemsProcessed(State.iterations() * kPoints);
}

// ================================================ 3. sustained thread feeds

struct TFeedRun {
  double Seconds = 0;
  std::uint64_t Consumed = 0;
  std::uint64_t Dropped = 0;
  double GuiCpu = 0;
  int Paints = 0;
  int LateGaps = 0;
  double LongestGapMs = 0;
  double PaintMs = 0;
};
std::map<std::string, TFeedRun> GFeedRuns;

// A producer pushes Rate points per second for Seconds into a 1920 x 1080 sliding control whose window is
// WindowWidth data units (x in seconds); the GUI thread runs its event loop.
TFeedRun ThreadFeed(double Rate, double WindowWidth, double Seconds, double WarmUpSeconds = 0) {
  TLiveScope S(1920, 1080);
  TIndicator& I = S.Indicator();
  Look(I, true, WindowWidth);
  I.SetStoreData(true);
  I.FSetHistoryLimit(10'000'000);
  S.Draw();
  TFeedQueue Queue(std::size_t{1} << 22);
  S.AddFeedQueue(Queue);
  std::atomic<bool> Stop{false};
  std::thread Producer([&] {
    constexpr std::size_t Chunk = 4096;
    std::vector<TDPoint> Points(Chunk);
    const double Step = 1.0 / (Rate > 0 ? Rate : 20e6);
    std::uint64_t K = 0;
    QElapsedTimer Clock;
    Clock.start();
    while (!Stop.load(std::memory_order_relaxed)) {
      if (Rate > 0 && static_cast<double>(K) > Rate * static_cast<double>(Clock.nsecsElapsed()) * 1e-9) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        continue;
      }
      for (std::size_t J = 0; J < Chunk; ++J, ++K) {
        const double X = static_cast<double>(K) * Step;
        Points[J] = DPoint(X, std::sin(X * 40));
      }
      Queue.Push(std::span<const TDPoint>(Points));
    }
  });
  // Sustained: the measured seconds start once the store holds its
  // HistoryLimit (or after WarmUp seconds), so that its first filling (fresh
  // pages, every one faulted in once) is not counted against the feed.
  auto RunFor = [](double For) {
    QEventLoop Loop;
    QTimer::singleShot(static_cast<int>(For * 1000), &Loop, &QEventLoop::quit);
    Loop.exec();
  };
  QElapsedTimer WarmUp;
  WarmUp.start();
  // Read through the const face: the other one tells the panel its points
  // may be changed, and the index is made again.
  const TIndicator& Reader = I;
  // The window must have started to slide too (the scroll layer's first
  // hold).
  while ((Reader.Data().Count() < 9'000'000 || !(Reader.LastPoint()[0] > 1.5 * WindowWidth)) &&
         WarmUp.nsecsElapsed() < static_cast<qint64>(WarmUpSeconds * 1e9))
    RunFor(0.1);
  const double PointsPerUnit = Rate > 0 ? Rate : 20e6;
  const double X0 = I.LastPoint()[0];
  const std::uint64_t Dropped0 = S.DroppedPoints();
  const int Paints0 = S.Paints;
  S.ResetGaps();
  const double Cpu0 = ThreadCpuSeconds();
  QElapsedTimer Clock;
  Clock.start();
  RunFor(Seconds);
  // The event loop's time only: joining the producer is no part of the feed.
  TFeedRun R;
  R.Seconds = static_cast<double>(Clock.nsecsElapsed()) * 1e-9;
  R.GuiCpu = ThreadCpuSeconds() - Cpu0;
  R.Paints = S.Paints - Paints0;
  R.LateGaps = S.LateGaps;
  R.LongestGapMs = static_cast<double>(S.LongestGapNs) * 1e-6;
  R.PaintMs = R.Paints > 0 ? static_cast<double>(S.PaintingNs) * 1e-6 / R.Paints : 0;
  Stop = true;
  Producer.join();
  // Points the producer made between the two last points taken (the x
  // steps are 1 / Rate), less those dropped in between.
  R.Dropped = S.DroppedPoints() - Dropped0;
  const double Made = std::round((I.LastPoint()[0] - (std::isfinite(X0) ? X0 : 0)) * PointsPerUnit);
  R.Consumed = static_cast<std::uint64_t>(std::max(0.0, Made - static_cast<double>(R.Dropped)));
  S.RemoveFeedQueue(Queue);
  return R;
}

void BM_ThreadFeed_20M(benchmark::State& State) {
  for (auto _ : State) {
    GFeedRuns["20M"] = ThreadFeed(20e6, 1.0, 3.0, 3.0);
  }
}

void BM_ThreadFeed_1M_OnePixel(benchmark::State& State) {
  // Half a second first: the scroll layer's first hold and the store's
  // early growth are no part of the sustained feed.
  for (auto _ : State) GFeedRuns["1M"] = ThreadFeed(1e6, 2000.0 / 1e6, 3.0, 0.5);
}

// The producer's loop alone into a queue that a thread empties.
void BM_ProducerAlone(benchmark::State& State) {
  TFeedQueue Queue(std::size_t{1} << 22);
  std::atomic<bool> Stop{false};
  std::atomic<std::uint64_t> Taken{0};
  std::thread Consumer([&] {
    while (!Stop.load(std::memory_order_relaxed)) {
      Taken += Queue.Drain([](std::span<const TDPoint>) {});
      std::this_thread::yield();
    }
  });
  constexpr std::size_t Chunk = 4096;
  std::vector<TDPoint> Points(Chunk);
  std::uint64_t K = 0;
  QElapsedTimer Clock;
  Clock.start();
  for (auto _ : State) {
    while (Clock.nsecsElapsed() < 1'000'000'000) {
      for (std::size_t J = 0; J < Chunk; ++J, ++K) {
        const double X = static_cast<double>(K) / 20e6;
        Points[J] = DPoint(X, std::sin(X * 40));
      }
      Queue.Push(std::span<const TDPoint>(Points));
    }
  }
  Stop = true;
  Consumer.join();
  GFeedRuns["producer"] = {static_cast<double>(Clock.nsecsElapsed()) * 1e-9, K, Queue.Dropped(), 0, 0};
}

// ======================================================== 4. a billion points

long ResidentKiB() {
  std::ifstream Status("/proc/self/status");
  std::string Line;
  while (std::getline(Status, Line)) {
    if (Line.rfind("VmRSS:", 0) == 0) return std::stol(Line.substr(6));
  }
  return -1;
}

void BM_Billion_HistoryLimit10M(benchmark::State& State) {
  constexpr std::int64_t Total = 1'000'000'000, Batch = 100'000, Tenth = Total / 10;
  for (auto _ : State) {
    TOffscreenScope S;
    S.SetBounds(1000, 400);
    TIndicator& I = S.Indicator();
    Look(I, true, 1e6);
    I.SetStoreData(true);
    I.FSetHistoryLimit(10'000'000);
    std::vector<double> X(Batch), Y(Batch);
    long RssAfter10M = 0;
    // Wall time and this thread's CPU time per tenth: on a shared machine
    // the CPU time is the steadier measure of the work per point.
    double FirstTenth = 0, LastTenth = 0, FirstTenthCpu = 0, LastTenthCpu = 0;
    QElapsedTimer Clock;
    double Cpu0 = 0;
    for (std::int64_t K = 0; K < Total; K += Batch) {
      if (K % Tenth == 0) {
        Clock.start();
        Cpu0 = ThreadCpuSeconds();
      }
      for (std::int64_t J = 0; J < Batch; ++J) {
        X[static_cast<std::size_t>(J)] = static_cast<double>(K + J);
        Y[static_cast<std::size_t>(J)] = std::sin(static_cast<double>(K + J) * 1e-4);
      }
      I.AddPoints(std::span<const double>(X), std::span<const double>(Y));
      if (K + Batch == 10'000'000) RssAfter10M = ResidentKiB();
      if ((K + Batch) % Tenth == 0) {
        const double T = static_cast<double>(Clock.nsecsElapsed()) * 1e-9;
        const double C = ThreadCpuSeconds() - Cpu0;
        if (K + Batch == Tenth) FirstTenth = T, FirstTenthCpu = C;
        if (K + Batch == Total) LastTenth = T, LastTenthCpu = C;
      }
    }
    const long RssEnd = ResidentKiB();
    State.counters["rss_10M_MiB"] = static_cast<double>(RssAfter10M) / 1024;
    State.counters["rss_end_MiB"] = static_cast<double>(RssEnd) / 1024;
    State.counters["ns_per_point_first10pct"] = FirstTenth * 1e9 / static_cast<double>(Tenth);
    State.counters["ns_per_point_last10pct"] = LastTenth * 1e9 / static_cast<double>(Tenth);
    std::printf("billion: resident %.1f MiB after 10 M, %.1f MiB at the end (%+.1f%%); %.1f ns per point in the "
                "first tenth, %.1f in the last (%+.1f%%); CPU %.1f and %.1f ns per point (%+.1f%%); stored %d\n",
                static_cast<double>(RssAfter10M) / 1024, static_cast<double>(RssEnd) / 1024,
                100.0 * (static_cast<double>(RssEnd) / static_cast<double>(RssAfter10M) - 1),
                FirstTenth * 1e9 / static_cast<double>(Tenth), LastTenth * 1e9 / static_cast<double>(Tenth),
                100.0 * (LastTenth / FirstTenth - 1), FirstTenthCpu * 1e9 / static_cast<double>(Tenth),
                LastTenthCpu * 1e9 / static_cast<double>(Tenth), 100.0 * (LastTenthCpu / FirstTenthCpu - 1),
                I.Data().Count());
  }
}

BENCHMARK(BM_Memcpy_AreaPerPoint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlideRefresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SegmentAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageRefresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProducerAlone)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ThreadFeed_20M)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ThreadFeed_1M_OnePixel)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_Billion_HistoryLimit10M)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

// ===================================================================== main

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);
  // The billion-point run takes minutes: only by name.
  bool Named = false;
  for (int K = 1; K < argc; ++K) Named = Named || std::strstr(argv[K], "--benchmark_filter") != nullptr;
  std::vector<char*> Args(argv, argv + argc);
  std::string Filter = "--benchmark_filter=-BM_Billion.*";
  if (!Named) Args.push_back(Filter.data());
  int Count = static_cast<int>(Args.size());
  return quorvadel::bench::RunWithRatios(Count, Args.data(), kRatios, [](const auto&) {
    const auto P = GFeedRuns.find("producer");
    for (const char* Name : {"20M", "1M"}) {
      const auto R = GFeedRuns.find(Name);
      if (R == GFeedRuns.end()) continue;
      const TFeedRun& F = R->second;
      const double Rate = static_cast<double>(F.Consumed) / F.Seconds;
      const double Frames = F.Seconds * 1000 / TBufferedControl::FrameMilliseconds;
      std::printf("feed %-3s: %.2f M points/s consumed (%s%.2fx the producer alone), %d paints in %.1f s (%.0f frames), "
                  "GUI thread %.0f%% of a core, %.1f ns CPU per point, %llu dropped; %d gaps between paints over 1.5 "
                  "frames (longest %.1f ms), %.2f ms per paint\n",
                  Name, Rate / 1e6, P != GFeedRuns.end() ? "" : "producer not run, ",
                  P != GFeedRuns.end() ? Rate / (static_cast<double>(P->second.Consumed) / P->second.Seconds) : 0.0,
                  F.Paints, F.Seconds, Frames, 100 * F.GuiCpu / F.Seconds,
                  F.GuiCpu * 1e9 / static_cast<double>(F.Consumed), static_cast<unsigned long long>(F.Dropped),
                  F.LateGaps, F.LongestGapMs, F.PaintMs);
    }
  });
}
