// Program entry of the demo. Without arguments it shows the form and runs
// until the form closes. For a machine without a screen (run it under
// xvfb-run) it can also drive itself and save what it shows:
//   Pondrel --jump --top --start --steps 600 --screenshot demo.png
//   Pondrel --rate 100000 --steps 200 --screenshot fast.png
//   Pondrel --rate 1000000 --frame-drawing --steps 200 --screenshot frames.png
//   Pondrel --scope --steps 80 --screenshot scope.png   (the oscilloscope form)
#include <QApplication>
#include <QCommandLineParser>
#include <QFont>
#include <QImage>

#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <cstdio>

#include "demo/ScopeForm.hpp"
#include "demo/Unit1.hpp"

namespace {

// Qt's own command-line options, taken by QApplication itself. They are
// known to the first parse so that "-platform offscreen" is no mistake.
QList<QCommandLineOption> QtOptions() {
  QList<QCommandLineOption> Options;
  for (const char* Name : {"platform", "platformpluginpath", "platformtheme", "plugin", "qmljsdebugger",
                           "qwindowgeometry", "geometry", "qwindowicon", "icon", "qwindowtitle", "title",
                           "display", "name", "session", "style", "stylesheet", "visual", "ncols", "cmap"})
    Options.append(QCommandLineOption(QString::fromLatin1(Name), QString(), QStringLiteral("value")));
  for (const char* Name : {"reverse", "widgetcount", "nograb", "dograb", "sync"})
    Options.append(QCommandLineOption(QString::fromLatin1(Name)));
  for (QCommandLineOption& O : Options) O.setFlags(QCommandLineOption::HiddenFromHelp);
  return Options;
}

// Without an application object Qt cannot name the program in the usage line.
QByteArray Usage(const QCommandLineParser& Parser, const char* Program) {
  return Parser.helpText().replace(QStringLiteral("<executable_name>"), QString::fromLocal8Bit(Program)).toLocal8Bit();
}

}  // namespace

int main(int argc, char** argv) {
  // The options come first: the usage and a mistake in them need no display,
  // while QApplication without one ends the program before a word is shown.
  QCoreApplication::setApplicationName("Pondrel");
  QCommandLineParser Parser;
  Parser.setApplicationDescription("Quorvadel demo: a scope fed with a random walk");
  Parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption Help = Parser.addHelpOption();
  const QCommandLineOption Jump("jump", "Select the edge behaviour Jump.");
  const QCommandLineOption Top("top", "Select the orientation Top.");
  QStringList RateNames;
  for (const int R : quorvadel::FeedRates) RateNames.append(QString::number(R));
  const QString RateList = RateNames.join(", ");
  const QCommandLineOption Start("start", "Press START: the feed runs at --rate.");
  const QCommandLineOption Rate("rate",
                                QStringLiteral("Feed <n> points per second, one of %1 (default 40): 40 is the "
                                               "25 ms timer, the others a producer thread.")
                                    .arg(RateList),
                                "n", "40");
  const QCommandLineOption Frames("frame-drawing",
                                  "Check Frame drawing: the chart is drawn from the fed points once per display frame.");
  const QCommandLineOption Steps("steps", "With --screenshot: steps of 25 ms to wait for (default 600).", "n", "600");
  const QCommandLineOption Screenshot("screenshot", "Save the window into <file> after the steps, then quit.",
                                      "file");
  const QCommandLineOption ScopeForm("scope", "Show the oscilloscope form (trigger, cursors) instead, fed at once.");
  Parser.addOptions({Jump, Top, Start, Rate, Frames, Steps, Screenshot, ScopeForm});
  Parser.addOptions(QtOptions());
  QStringList Args;
  for (int I = 0; I < argc; ++I) Args.append(QString::fromLocal8Bit(argv[I]));
  if (!Parser.parse(Args)) {
    std::fprintf(stderr, "Pondrel: %s\n\n%s", qPrintable(Parser.errorText()), Usage(Parser, argv[0]).constData());
    return 2;
  }
  if (Parser.isSet(Help)) {
    std::fputs(Usage(Parser, argv[0]).constData(), stdout);
    return 0;
  }
  bool StepsOk = false;
  const int StepCount = Parser.value(Steps).toInt(&StepsOk);
  if (!StepsOk || StepCount < 0) {
    std::fprintf(stderr, "Pondrel: --steps needs a count of 0 or more\n");
    return 2;
  }
  bool RateOk = false;
  const int RateValue = Parser.value(Rate).toInt(&RateOk);
  if (!RateOk || std::find(quorvadel::FeedRates.begin(), quorvadel::FeedRates.end(), RateValue) ==
                     quorvadel::FeedRates.end()) {
    std::fprintf(stderr, "Pondrel: --rate needs one of %s\n", qPrintable(RateList));
    return 2;
  }

  QApplication App(argc, argv);
  QApplication::setApplicationDisplayName("Pondrel");
  // --help-all lists Qt's options too, which only the application knows.
  if (Parser.isSet("help-all")) Parser.process(App);

  // The form's "MS Sans Serif" is a narrow face; DejaVu Sans, the usual
  // stand-in, is wide enough to clip the form's captions.
  QFont::insertSubstitution("MS Sans Serif", "DejaVu Sans Condensed");

  if (Parser.isSet(ScopeForm)) {
    quorvadel::TScopeForm Form;
    Form.show();
    Form.Start();
    if (Parser.isSet(Screenshot)) {
      const QString File = Parser.value(Screenshot);
      QTimer::singleShot(StepCount * 25, &Form, [&Form, File] {
        Form.Stop();
        if (!Form.grab().toImage().save(File)) {
          std::fprintf(stderr, "Pondrel: cannot write %s\n", qPrintable(File));
          QApplication::exit(1);
          return;
        }
        std::printf("Pondrel: screenshot saved to %s\n", qPrintable(File));
        QApplication::exit(0);
      });
    }
    return QApplication::exec();
  }

  quorvadel::TForm1 Form1;
  Form1.show();
  if (Parser.isSet(Jump)) Form1.rbtJump->click();
  if (Parser.isSet(Top)) Form1.rbtTop->click();
  if (Parser.isSet(Frames)) Form1.cbxFrameDrawing->click();
  Form1.SetFeedRate(RateValue);

  const bool Shoot = Parser.isSet(Screenshot);
  const bool Feed = Parser.isSet(Start) || Shoot;
  if (Shoot) {
    const QString File = Parser.value(Screenshot);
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
      // The timer's steps are its points; a producer thread is timed by a
      // clock of the same period.
      const QTimer* Step = Form1.Timer1;
      if (RateValue != quorvadel::FeedRates[0]) {
        auto* Clock = new QTimer(&Form1);
        Clock->setInterval(Form1.Timer1->interval());
        Clock->start();
        Step = Clock;
      }
      // The count lives in the handler: this block ends before the loop runs.
      QObject::connect(Step, &QTimer::timeout, &Form1, [Done = 0, StepCount, Save]() mutable {
        if (++Done == StepCount) Save();
      });
    }
  }
  if (Feed && !(Shoot && StepCount == 0)) Form1.SpeedButton1->click();
  return QApplication::exec();
}
