// A form made in Qt Designer, loaded at run time with QUiLoader. The chart
// on it is built by the Designer plugin ScopeReg, so the plugin must be on
// Qt's plugin path: QT_PLUGIN_PATH=<prefix>/lib/qt6/plugins (installed) or
// <build>/plugins (build tree). Without it QUiLoader quietly builds a plain
// QWidget in the chart's place; this program says so and stops.
//
//   designer_form form.ui [--frames N]
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <QUiLoader>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "widgets/ScopeControls.hpp"

using namespace quorvadel;

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: designer_form form.ui [--frames N]\n");
    return 2;
  }
  int Frames = 0;
  for (int K = 2; K + 1 < argc; ++K)
    if (std::strcmp(argv[K], "--frames") == 0) Frames = std::atoi(argv[K + 1]);

  QFile File(QString::fromLocal8Bit(argv[1]));
  if (!File.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "designer_form: cannot open %s\n", argv[1]);
    return 1;
  }
  QUiLoader Loader;
  const std::unique_ptr<QWidget> Form(Loader.load(&File));
  if (!Form) {
    std::fprintf(stderr, "designer_form: %s\n", qUtf8Printable(Loader.errorString()));
    return 1;
  }
  auto* Scope = Form->findChild<TScope*>(QStringLiteral("Scope"));
  if (Scope == nullptr) {
    std::fprintf(stderr,
                 "designer_form: the form has no TScope named Scope. Is the Designer plugin ScopeReg on the plugin "
                 "path (QT_PLUGIN_PATH=<prefix>/lib/qt6/plugins)? Known widgets: %s\n",
                 qUtf8Printable(Loader.availableWidgets().join(QStringLiteral(", "))));
    return 1;
  }
  // Wiring a form's widgets: Qt signals and slots, as for any other widget.
  auto* Save = Form->findChild<QPushButton*>(QStringLiteral("Save"));
  QObject::connect(Save, &QPushButton::clicked, Scope, [Scope] { Scope->saveToPNG(QStringLiteral("form.png")); });
  QObject::connect(Scope, &TBufferedControl::errorOccurred, Form.get(),
                   [&Form](const QString& Message) { Form->setWindowTitle(Message); });

  double T = 0;
  int Ticks = 0;
  QTimer Feed;
  QObject::connect(&Feed, &QTimer::timeout, [&] {
    for (int K = 0; K < 20; ++K, T += 0.05) Scope->Indicator().AddPoint(DPoint(T, std::sin(T) * 0.8));
    if (Frames > 0 && ++Ticks == Frames) App.quit();
  });
  Feed.start(10);
  Form->show();
  const int Result = App.exec();
  if (Frames == 0) return Result;

  // The form's entries reached the panel, and the layout gave it room.
  const TIndicator& I = Scope->Indicator();
  const bool FromForm = I.Caption() == "Loaded with QUiLoader" && I.MouseMode() == mmPan && I.Slide() &&
                        I.GraphicColor() == RGB(255, 200, 0) && Scope->Background() == RGB(32, 32, 48);
  std::printf("designer_form: caption '%s', %d points stored, scope %dx%d\n", I.Caption().c_str(),
              static_cast<int>(Scope->Indicator().Data().Count()), Scope->width(), Scope->height());
  return FromForm && Scope->Indicator().Data().Count() == Ticks * 20 && Scope->height() > 200 ? 0 : 1;
}
