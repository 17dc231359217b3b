// An acquisition thread feeding a chart through its own feed queue: the
// thread pushes without blocking; the chart drains the queue into its panel
// once per display frame on the GUI thread.
//
//   acquisition_thread                 acquires until the window closes
//   acquisition_thread --points 200000 stops after that many samples, waits
//                                      for the chart to take them, checks
//                                      that none went missing
#include <QApplication>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "chart/FeedQueue.hpp"
#include "widgets/ScopeControls.hpp"

using namespace quorvadel;

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  long Points = 0;  // 0: until closed
  for (int K = 1; K + 1 < argc; ++K)
    if (std::strcmp(argv[K], "--points") == 0) Points = std::atol(argv[K + 1]);

  TScope Scope;
  Scope.setCaption(QStringLiteral("Acquisition thread, 100 kS/s"));
  Scope.setSlide(true);
  Scope.setStoreData(true);
  Scope.Indicator().SetWorldWidth(DPoint(0, 0.05));
  Scope.Indicator().SetWorldHeight(DPoint(-1.2, 1.2));
  Scope.resize(640, 360);

  // One queue per producer thread; the scope drains it once per frame.
  TFeedQueue Queue(1 << 16);
  Scope.AddFeedQueue(Queue);

  std::atomic<bool> Stop{false};
  std::atomic<long> Pushed{0};
  std::thread Acquisition([&] {
    // Blocks of 100 samples every millisecond, as a sound card would deliver.
    constexpr int Block = 100;
    constexpr double Rate = 100000;
    TDPoint Samples[Block];
    long N = 0;
    while (!Stop.load() && (Points == 0 || N < Points)) {
      int Count = 0;
      for (; Count < Block && (Points == 0 || N < Points); ++Count, ++N) {
        const double T = N / Rate;
        Samples[Count] = DPoint(T, std::sin(2 * M_PI * 50 * T) * std::cos(2 * M_PI * 0.5 * T));
      }
      Queue.Push(std::span<const TDPoint>(Samples, static_cast<std::size_t>(Count)));
      Pushed.store(N);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });

  // Stopping: once the thread is done and the queue is empty.
  QTimer Watch;
  QObject::connect(&Watch, &QTimer::timeout, [&] {
    if (Points > 0 && Pushed.load() == Points && Queue.Queued() == 0) App.quit();
  });
  Watch.start(50);
  Scope.show();
  const int Result = App.exec();
  Stop.store(true);
  Acquisition.join();
  // Counted over the queues added: read before the queue leaves.
  const auto Dropped = static_cast<long>(Scope.DroppedPoints());
  Scope.RemoveFeedQueue(Queue);
  if (Points == 0) return Result;

  const long Stored = Scope.Indicator().Data().Count();
  std::printf("acquisition_thread: %ld pushed, %ld on the chart, %ld dropped, shown x %.4f .. %.4f\n", Points,
              Stored, Dropped, Scope.shownLeft(), Scope.shownRight());
  // Every sample either reached the chart or was counted as dropped, and
  // the view followed the newest one.
  return Stored + Dropped == Points && Stored > 0 && Scope.followsLiveEdge() ? 0 : 1;
}
