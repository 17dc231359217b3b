// Program entry of the demo. Without arguments it shows the form and runs
// until the form closes. For a machine without a screen (run it under
// xvfb-run) it can also drive itself and save what it shows:
//   Pondrel --jump --top --start --steps 600 --screenshot demo.png
#include <QApplication>
#include <QCommandLineParser>
#include <QFont>
#include <QImage>

#include <cstdio>

#include "demo/Unit1.hpp"

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  QApplication::setApplicationName("Pondrel");
  QApplication::setApplicationDisplayName("Pondrel");

  // The form's "MS Sans Serif" is a narrow face; DejaVu Sans, the usual
  // stand-in, is wide enough to clip the form's captions.
  QFont::insertSubstitution("MS Sans Serif", "DejaVu Sans Condensed");

  QCommandLineParser Parser;
  Parser.setApplicationDescription("Quorvadel demo: a scope fed with a random walk");
  Parser.addHelpOption();
  const QCommandLineOption Jump("jump", "Select the edge behaviour Jump.");
  const QCommandLineOption Top("top", "Select the orientation Top.");
  const QCommandLineOption Start("start", "Press START: the feed runs every 25 ms.");
  const QCommandLineOption Steps("steps", "With --screenshot: feed steps to wait for (default 600).", "n", "600");
  const QCommandLineOption Screenshot("screenshot", "Save the window into <file> after the steps, then quit.",
                                      "file");
  Parser.addOptions({Jump, Top, Start, Steps, Screenshot});
  Parser.process(App);

  quorvadel::TForm1 Form1;
  Form1.show();
  if (Parser.isSet(Jump)) Form1.rbtJump->click();
  if (Parser.isSet(Top)) Form1.rbtTop->click();

  const bool Shoot = Parser.isSet(Screenshot);
  const bool Feed = Parser.isSet(Start) || Shoot;
  bool StepsOk = false;
  const int StepCount = Parser.value(Steps).toInt(&StepsOk);
  if (!StepsOk || StepCount < 0) {
    std::fprintf(stderr, "Pondrel: --steps needs a count of 0 or more\n");
    return 2;
  }
  if (Shoot) {
    const QString File = Parser.value(Screenshot);
    int Done = 0;
    auto Save = [&Form1, File] {
      if (Form1.SpeedButton1->isChecked()) Form1.SpeedButton1->click();
      if (!Form1.grab().toImage().save(File)) {
        std::fprintf(stderr, "Pondrel: cannot write %s\n", qPrintable(File));
        QApplication::exit(1);
        return;
      }
      std::printf("Pondrel: screenshot saved to %s\n", qPrintable(File));
      QApplication::exit(0);
    };
    if (StepCount == 0) {
      QTimer::singleShot(0, &Form1, Save);
    } else {
      QObject::connect(Form1.Timer1, &QTimer::timeout, &Form1, [&Done, StepCount, Save] {
        if (++Done == StepCount) Save();
      });
    }
  }
  if (Feed && !(Shoot && StepCount == 0)) Form1.SpeedButton1->click();
  return QApplication::exec();
}
