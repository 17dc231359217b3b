// scope_screenshot: shows a single-panel scope and a two-panel scope list in
// a real window, feeds them, drags over them with the mouse, and saves what
// the window shows at each step as PNG files; also the six mouse cursors as
// Qt builds them, magnified.
//
//   xvfb-run -a scope_screenshot [output folder]   (default: build/screenshots)
//
// Contents
//   1. Look and feed
//   2. Saving pictures
//   3. The scene and its steps
//   4. main
#include <QApplication>
#include <QBitmap>
#include <QCursor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "DemoLook.hpp"
#include "widgets/detail/QtCursor.hpp"
#include "widgets/ScopeControls.hpp"

using namespace quorvadel;

namespace {

// ======================================================= look and feed

// The demo form's scope: grey control, black panel, thick trace, full grid.
void ApplyDemoLook(TScope& S) {
  S.BeginUpdate();
  S.SetBounds(4, 4, 394, 160);
  S.FSetBackground(clGray);
  ApplyDemoIndicator(S.Indicator());
  S.EndUpdate();
}

// The demo's random walk, one pixel's width per step.
void FeedWalk(TScope& S, int Points) {
  std::mt19937 Random(1);
  std::uniform_int_distribution<int> Step(0, 10);
  double Time = 0, Value = 0;
  TIndicator& I = S.Indicator();
  for (int K = 0; K < Points; ++K) {
    Time += 1 / I.ScaleX();
    Value += Step(Random) - 5;
    I.AddPoint(DPoint(Time, Value));
    if (K % 40 == 0) I.AddMark(Time, std::to_string(K));
  }
  S.Refresh();
}

TIndicator* AddPanel(TScopeList& List, const TRect& Bounds, TColor Graphic, const char* Caption) {
  TIndicator* I = List.Indicators().AddIndicator(std::make_unique<TIndicator>(Bounds, Graphic, clBlack, clSilver));
  List.BeginUpdate();
  I->FSetCaption(Caption);
  I->SetStoreData(true);
  I->FSetMouseMode(mmPan);
  I->SetWorldWidth(DPoint(0, 10));
  I->SetWorldHeight(DPoint(-1.2, 1.2));
  List.EndUpdate();
  return I;
}

void FeedWave(TIndicator& I, double Phase) {
  for (int K = 0; K < 400; ++K) {
    const double T = K * 0.025;
    I.AddPoint(DPoint(T, std::sin(T * 2 + Phase) * std::exp(-T / 8)));
  }
}

// ===================================================== saving pictures

QString Folder;

// What the window shows on the screen, not a fresh paint.
void SaveWindow(QWidget& Window, const char* Name) {
  QCoreApplication::processEvents();
  const QImage Shot = Window.screen()->grabWindow(Window.winId()).toImage();
  const QString File = Folder + "/" + Name;
  if (!Shot.save(File)) std::fprintf(stderr, "cannot write %s\n", qPrintable(File));
  std::printf("%s %dx%d\n", qPrintable(File), Shot.width(), Shot.height());
}

// The cursor's masks as Qt got them, 8 times as large: black, white, a
// checkerboard where it is transparent, magenta where it inverts; the hot
// spot framed in red.
void SaveCursor(TCursor Id, const char* Name) {
  const QCursor* Cursor = QtCursor(Id);
  if (Cursor == nullptr) {
    std::printf("cursor %d: default\n", Id);
    return;
  }
  const QImage Bits = Cursor->bitmap().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage Mask = Cursor->mask().toImage().convertToFormat(QImage::Format_RGB32);
  constexpr int Zoom = 8;
  QImage Big(Bits.width() * Zoom, Bits.height() * Zoom, QImage::Format_RGB32);
  QPainter P(&Big);
  for (int Y = 0; Y < Bits.height(); ++Y) {
    for (int X = 0; X < Bits.width(); ++X) {
      const bool B = Bits.pixel(X, Y) == qRgb(0, 0, 0);
      const bool M = Mask.pixel(X, Y) == qRgb(0, 0, 0);
      QColor C = M ? (B ? Qt::black : Qt::white) : (B ? Qt::magenta : ((X + Y) % 2 ? QColor(170, 200, 230) : QColor(200, 220, 240)));
      P.fillRect(X * Zoom, Y * Zoom, Zoom, Zoom, C);
    }
  }
  const QPoint Hot = Cursor->hotSpot();
  P.setPen(Qt::red);
  P.drawRect(Hot.x() * Zoom, Hot.y() * Zoom, Zoom - 1, Zoom - 1);
  P.end();
  const QString File = Folder + "/cursor_" + QString::number(Id) + "_" + Name + ".png";
  Big.save(File);
  std::printf("%s hot spot %d,%d\n", qPrintable(File), Hot.x(), Hot.y());
}

// Drags with the left or right button from one point to another in steps.
void Drag(QWidget& W, Qt::MouseButton Button, QPoint From, QPoint To, int Steps) {
  QTest::mousePress(&W, Button, Qt::NoModifier, From);
  for (int K = 1; K <= Steps; ++K) QTest::mouseMove(&W, From + (To - From) * K / Steps);
}

}  // namespace

// ============================================================== main

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  Folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("build/screenshots");
  QDir().mkpath(Folder);

  QWidget Window;
  Window.setWindowTitle("Quorvadel controls");
  Window.resize(402, 480);
  auto* Scope = new TScope(&Window);
  ApplyDemoLook(*Scope);
  auto* List = new TScopeList(&Window);
  List->SetBounds(4, 170, 394, 306);
  List->FSetBackground(RGB(0x30, 0x30, 0x40));
  TIndicator* Upper = AddPanel(*List, Rect(0, 0, 394, 153), clLime, "Upper");
  TIndicator* Lower = AddPanel(*List, Rect(0, 153, 394, 306), clAqua, "Lower");
  Window.show();
  if (!QTest::qWaitForWindowExposed(&Window)) {
    std::fprintf(stderr, "the window was not shown\n");
    return 1;
  }
  SaveWindow(Window, "01_empty.png");

  FeedWalk(*Scope, 600);
  FeedWave(*Upper, 0);
  FeedWave(*Lower, 1.5);
  List->Draw();
  SaveWindow(Window, "02_fed.png");

  // Pan the scope by dragging its plot to the right and down.
  Drag(*Scope, Qt::LeftButton, QPoint(200, 90), QPoint(260, 110), 6);
  SaveWindow(Window, "03_scope_pan_drag.png");
  QTest::mouseRelease(Scope, Qt::LeftButton, Qt::NoModifier, QPoint(260, 110));

  // Rubber band in the scope, shown on the window before the release.
  Scope->Indicator().FSetMouseMode(mmScale);
  Drag(*Scope, Qt::LeftButton, QPoint(120, 50), QPoint(300, 140), 5);
  SaveWindow(Window, "04_scope_rubber_band.png");
  QTest::mouseRelease(Scope, Qt::LeftButton, Qt::NoModifier, QPoint(300, 140));
  SaveWindow(Window, "05_scope_zoomed.png");

  // Pan the lower panel of the list; the upper one stays.
  Drag(*List, Qt::LeftButton, QPoint(200, 230), QPoint(120, 260), 4);
  QTest::mouseRelease(List, Qt::LeftButton, Qt::NoModifier, QPoint(120, 260));
  // Zoom the upper panel out with a right drag downward.
  Upper->FSetMouseMode(mmScale);
  Drag(*List, Qt::RightButton, QPoint(200, 60), QPoint(200, 100), 4);
  QTest::mouseRelease(List, Qt::RightButton, Qt::NoModifier, QPoint(200, 100));
  SaveWindow(Window, "06_list_after_drags.png");

  // A rubber band in the list's upper panel.
  Drag(*List, Qt::LeftButton, QPoint(80, 40), QPoint(250, 120), 3);
  SaveWindow(Window, "07_list_rubber_band.png");
  QTest::mouseRelease(List, Qt::LeftButton, Qt::NoModifier, QPoint(250, 120));
  SaveWindow(Window, "08_list_zoomed.png");

  // Resizing the window by hand: the scope is not in a layout, so resize it
  // as a layout would.
  Window.resize(560, 480);
  Scope->resize(552, 160);
  List->resize(552, 306);
  SaveWindow(Window, "09_resized.png");

  const char* Names[] = {"hand", "handhold", "zoom", "scale", "scalex", "scaley"};
  for (TCursor Id = crHand; Id <= crScaleY; ++Id) SaveCursor(Id, Names[Id - 1]);
  return 0;
}
