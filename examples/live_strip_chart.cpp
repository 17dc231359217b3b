// A live strip chart: a QTimer feeds a noisy sine, the chart scrolls at its
// right edge, the status line shows the window actually shown.
//
//   live_strip_chart              runs until the window closes
//   live_strip_chart --frames 40  stops after 40 timer ticks and checks
//                                 what was drawn (exit code 0: all good)
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "widgets/ScopeControls.hpp"

using namespace quorvadel;

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  int Frames = 0;  // 0: run until closed
  for (int K = 1; K + 1 < argc; ++K)
    if (std::strcmp(argv[K], "--frames") == 0) Frames = std::atoi(argv[K + 1]);

  QWidget Window;
  auto* Column = new QVBoxLayout(&Window);
  auto* Scope = new TScope;
  auto* Status = new QLabel;
  Column->addWidget(Scope);
  Column->addWidget(Status);

  Scope->setCaption(QStringLiteral("Sensor"));
  Scope->setUnitsX(QStringLiteral("s"));
  Scope->setGraphicColor(QColor(40, 220, 90));
  Scope->setSlide(true);
  Scope->setStoreData(true);  // pans and resizes redraw the fed points
  Scope->Indicator().FSetMouseMode(mmPan);
  Scope->Indicator().SetWorldWidth(DPoint(0, 5));
  Scope->Indicator().SetWorldHeight(DPoint(-1.5, 1.5));
  Scope->Indicator().FSetHistoryLimit(100000);

  std::mt19937 Random(7);
  std::normal_distribution<double> Noise(0, 0.05);
  const double Step = 0.01;
  double T = 0;
  int Ticks = 0;
  int Fed = 0;
  QTimer Feed;
  QObject::connect(&Feed, &QTimer::timeout, [&] {
    for (int K = 0; K < 20; ++K, ++Fed, T += Step) Scope->Indicator().AddPoint(DPoint(T, std::sin(3 * T) + Noise(Random)));
    Status->setText(QStringLiteral("shown x %1 .. %2").arg(Scope->shownLeft(), 0, 'f', 2).arg(Scope->shownRight(), 0, 'f', 2));
    if (Frames > 0 && ++Ticks == Frames) App.quit();
  });
  QObject::connect(Scope, &TScope::followChanged, Status, [Status](bool Following) {
    if (!Following) Status->setText(QStringLiteral("panned away from the live edge"));
  });
  Feed.start(10);
  Window.resize(640, 400);
  Window.show();
  const int Result = App.exec();
  if (Frames == 0) return Result;

  // The check: every point was kept, the view scrolled past the first
  // window, and the trace is on the bitmap.
  const TIndicator& I = Scope->Indicator();
  int Trace = 0;
  for (int Y = 0; Y < Scope->Bitmap().Height(); ++Y)
    for (int X = 0; X < Scope->Bitmap().Width(); ++X) Trace += Scope->Bitmap().GetPixel(X, Y) == I.GraphicColor();
  std::printf("live_strip_chart: %d points, shown x %.2f .. %.2f, %d trace pixels\n", Fed, I.ShownLeft(),
              I.ShownRight(), Trace);
  const bool Scrolled = Fed * Step <= 5 || I.ShownLeft() > 0;
  return Scope->Indicator().Data().Count() == Fed && Scrolled && Trace > 100 ? 0 : 1;
}
