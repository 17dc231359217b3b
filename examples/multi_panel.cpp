// Several panels in one control (TScopeList): three channels stacked, each
// with its own window and colour, fed from one timer. The host places the
// panels; here they follow the control's height when it is resized.
//
//   multi_panel               runs until the window closes
//   multi_panel --frames 40   stops after 40 ticks and checks each panel
#include <QApplication>
#include <QTimer>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "widgets/ScopeControls.hpp"

using namespace quorvadel;

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  int Frames = 0;
  for (int K = 1; K + 1 < argc; ++K)
    if (std::strcmp(argv[K], "--frames") == 0) Frames = std::atoi(argv[K + 1]);

  constexpr int Channels = 3;
  const std::array<QColor, Channels> Colors{QColor(255, 80, 80), QColor(80, 255, 80), QColor(90, 160, 255)};
  const std::array<const char*, Channels> Names{"Channel A", "Channel B", "Channel C"};

  TScopeList List;
  std::array<TIndicator*, Channels> Panels{};
  for (int C = 0; C < Channels; ++C) {
    Panels[C] = List.Indicators().AddIndicator(
        std::make_unique<TIndicator>(Rect(0, 0, 100, 100), clBlue, clBlack, clGray));
    SetCaption(*Panels[C], QString::fromUtf8(Names[C]));
    SetGraphicColor(*Panels[C], Colors[C]);
    Panels[C]->FSetSlide(true);
    Panels[C]->SetStoreData(true);
    Panels[C]->FSetMouseMode(mmPan);
    Panels[C]->SetWorldWidth(DPoint(0, 4));
    Panels[C]->SetWorldHeight(DPoint(-1.2, 1.2));
  }
  // Each panel gets a third of the height, also after a resize.
  const auto Place = [&] {
    const int W = List.Width();
    const int H = List.Height();
    for (int C = 0; C < Channels; ++C) Panels[C]->SetBounds(Rect(0, H * C / Channels, W, H * (C + 1) / Channels));
    List.Draw();
  };
  QObject::connect(&List, &TBufferedControl::resized, &List, Place);
  // Which panel the user panned: the list's signals name it.
  QObject::connect(&List, &TScopeList::afterPan, &List, [](TIndicator* Panel) {
    std::printf("panned %s\n", Panel->Caption().c_str());
  });
  List.resize(640, 480);
  Place();

  double T = 0;
  int Ticks = 0;
  QTimer Feed;
  QObject::connect(&Feed, &QTimer::timeout, [&] {
    for (int K = 0; K < 10; ++K, T += 0.02) {
      Panels[0]->AddPoint(DPoint(T, std::sin(2 * T)));
      Panels[1]->AddPoint(DPoint(T, std::fmod(T, 1.0) * 2 - 1));
      Panels[2]->AddPoint(DPoint(T, std::sin(2 * T) > 0 ? 0.8 : -0.8));
    }
    if (Frames > 0 && ++Ticks == Frames) App.quit();
  });
  Feed.start(10);
  List.show();
  const int Result = App.exec();
  if (Frames == 0) return Result;

  // Each panel drew its trace inside its own rectangle.
  int Failures = 0;
  for (int C = 0; C < Channels; ++C) {
    const TRect& R = Panels[C]->BoundsRect();
    int Trace = 0;
    for (int Y = R.Top; Y < R.Bottom; ++Y)
      for (int X = R.Left; X < R.Right; ++X) Trace += List.Bitmap().GetPixel(X, Y) == Panels[C]->GraphicColor();
    std::printf("multi_panel: %s, %d trace pixels in (%d, %d, %d, %d)\n", Names[C], Trace, R.Left, R.Top, R.Right,
                R.Bottom);
    if (Trace < 100 || Panels[C]->Data().Count() != Ticks * 10) ++Failures;
  }
  return Failures == 0 ? 0 : 1;
}
