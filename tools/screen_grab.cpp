// Looks at and drives other programs (Qt Designer) on the same X display,
// for tools/designer_screenshot.sh. It shows no window of its own.
//
//   screen_grab shot <file.png>   the whole screen as a PNG
//   screen_grab click <x> <y>     a left click at a screen position
//   screen_grab drag <x1> <y1> <x2> <y2>   drag and drop with the left button
//   screen_grab type <text>       types letters, digits, '.', ' ' ('\n' = Return)
//   screen_grab key <combo>       one key, e.g. ctrl+s, Return, Escape
//
// Input goes through the X server's XTEST extension. Only the runtime
// libraries (libX11, libXtst) are needed, so they are opened at run time
// rather than linked against headers that may not be installed.
#include <dlfcn.h>

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: screen_grab shot <file.png> | click <x> <y> | drag <x1> <y1> <x2> <y2> |\n"
               "                   type <text> | key <combo>\n");
  return 2;
}

int Shot(const QString& File) {
  QScreen* Screen = QGuiApplication::primaryScreen();
  if (Screen == nullptr) {
    std::fprintf(stderr, "screen_grab: no screen\n");
    return 1;
  }
  // Window 0 is the root window: everything on the screen.
  const QPixmap Image = Screen->grabWindow(0);
  if (Image.isNull() || !Image.save(File, "PNG")) {
    std::fprintf(stderr, "screen_grab: could not save %s\n", qPrintable(File));
    return 1;
  }
  return 0;
}

// The few Xlib and XTEST calls used, with their C signatures.
struct TXInput {
  using TDisplay = void;
  using FOpenDisplay = TDisplay* (*)(const char*);
  using FCloseDisplay = int (*)(TDisplay*);
  using FFlush = int (*)(TDisplay*);
  using FStringToKeysym = unsigned long (*)(const char*);
  using FKeysymToKeycode = unsigned char (*)(TDisplay*, unsigned long);
  using FFakeMotion = int (*)(TDisplay*, int, int, int, unsigned long);
  using FFakeButton = int (*)(TDisplay*, unsigned int, int, unsigned long);
  using FFakeKey = int (*)(TDisplay*, unsigned int, int, unsigned long);

  FOpenDisplay OpenDisplay = nullptr;
  FCloseDisplay CloseDisplay = nullptr;
  FFlush Flush = nullptr;
  FStringToKeysym StringToKeysym = nullptr;
  FKeysymToKeycode KeysymToKeycode = nullptr;
  FFakeMotion FakeMotion = nullptr;
  FFakeButton FakeButton = nullptr;
  FFakeKey FakeKey = nullptr;
  TDisplay* Display = nullptr;

  template <typename F>
  static bool Load(void* Library, const char* Name, F& Function) {
    Function = reinterpret_cast<F>(dlsym(Library, Name));
    return Function != nullptr;
  }

  bool Open() {
    void* X11 = dlopen("libX11.so.6", RTLD_NOW);
    void* Xtst = dlopen("libXtst.so.6", RTLD_NOW);
    if (X11 == nullptr || Xtst == nullptr) return false;
    if (!Load(X11, "XOpenDisplay", OpenDisplay) || !Load(X11, "XCloseDisplay", CloseDisplay) ||
        !Load(X11, "XFlush", Flush) || !Load(X11, "XStringToKeysym", StringToKeysym) ||
        !Load(X11, "XKeysymToKeycode", KeysymToKeycode) || !Load(Xtst, "XTestFakeMotionEvent", FakeMotion) ||
        !Load(Xtst, "XTestFakeButtonEvent", FakeButton) || !Load(Xtst, "XTestFakeKeyEvent", FakeKey)) {
      return false;
    }
    Display = OpenDisplay(nullptr);
    return Display != nullptr;
  }

  ~TXInput() {
    if (Display != nullptr) {
      Flush(Display);
      CloseDisplay(Display);
    }
  }

  // Presses the keys in order and releases them in reverse.
  bool Keys(const std::vector<std::string>& Names) {
    std::vector<unsigned int> Codes;
    for (const std::string& Name : Names) {
      const unsigned long Sym = StringToKeysym(Name.c_str());
      const unsigned int Code = Sym == 0 ? 0 : KeysymToKeycode(Display, Sym);
      if (Code == 0) {
        std::fprintf(stderr, "screen_grab: no key %s\n", Name.c_str());
        return false;
      }
      Codes.push_back(Code);
    }
    for (unsigned int Code : Codes) FakeKey(Display, Code, 1, 0);
    for (auto It = Codes.rbegin(); It != Codes.rend(); ++It) FakeKey(Display, *It, 0, 0);
    Flush(Display);
    return true;
  }
};

std::string KeyName(const std::string& Name) {
  if (Name == "ctrl") return "Control_L";
  if (Name == "shift") return "Shift_L";
  if (Name == "alt") return "Alt_L";
  return Name;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication App(argc, argv);
  const QStringList Args = QGuiApplication::arguments();
  if (Args.size() < 2) return Usage();
  const QString Command = Args[1];
  if (Command == QLatin1String("shot")) return Args.size() == 3 ? Shot(Args[2]) : Usage();

  TXInput X;
  if (!X.Open()) {
    std::fprintf(stderr, "screen_grab: no X display with XTEST (libX11.so.6, libXtst.so.6)\n");
    return 1;
  }
  if (Command == QLatin1String("click") && Args.size() == 4) {
    X.FakeMotion(X.Display, -1, Args[2].toInt(), Args[3].toInt(), 0);
    X.FakeButton(X.Display, 1, 1, 0);
    X.FakeButton(X.Display, 1, 0, 0);
    X.Flush(X.Display);
    return 0;
  }
  if (Command == QLatin1String("drag") && Args.size() == 6) {
    const int X1 = Args[2].toInt();
    const int Y1 = Args[3].toInt();
    const int X2 = Args[4].toInt();
    const int Y2 = Args[5].toInt();
    X.FakeMotion(X.Display, -1, X1, Y1, 0);
    X.FakeButton(X.Display, 1, 1, 0);
    // In steps, a few milliseconds apart (the last argument is a delay), so
    // the program sees a drag start and follows it.
    constexpr int Steps = 20;
    for (int I = 1; I <= Steps; ++I) {
      X.FakeMotion(X.Display, -1, X1 + (X2 - X1) * I / Steps, Y1 + (Y2 - Y1) * I / Steps, 30);
    }
    X.FakeButton(X.Display, 1, 0, 200);
    X.Flush(X.Display);
    return 0;
  }
  if (Command == QLatin1String("type") && Args.size() == 3) {
    for (const QChar C : Args[2]) {
      std::string Name;
      if (C == QLatin1Char('.')) Name = "period";
      else if (C == QLatin1Char(' ')) Name = "space";
      else if (C == QLatin1Char('\n')) Name = "Return";
      else Name = QString(C).toStdString();
      // Capitals by shift and the lower-case key.
      std::vector<std::string> Keys;
      if (C.isUpper()) {
        Keys.push_back("Shift_L");
        Name = QString(C.toLower()).toStdString();
      }
      Keys.push_back(Name);
      if (!X.Keys(Keys)) return 1;
    }
    return 0;
  }
  if (Command == QLatin1String("key") && Args.size() == 3) {
    std::vector<std::string> Keys;
    for (const QString& Part : Args[2].split(QLatin1Char('+'))) Keys.push_back(KeyName(Part.toStdString()));
    return X.Keys(Keys) ? 0 : 1;
  }
  return Usage();
}
