#!/usr/bin/env bash
# Loads a form saved by Designer the two ways a program can, and prints what
# each TScope's panel ends up with, so it can be compared with what Designer
# showed:
#
#   tools/check_saved_form.sh <form.ui> [build-dir]      (build-dir: build/default)
#
# One line per TScope and loader:
#   <loader> <name> Caption=<text> MouseMode=<name> ... Font.Name=<text> ... MARGIN_BOTTOM=<n>
# (the enumerations, the fonts, GraphicColor, WorldLeft and the margins)
# "uic" is the form compiled with uic (setupUi + retranslateUi, as a program
# built from the form runs it), "QUiLoader" the form loaded at run time. Exits
# non-zero when the two disagree.
#
# Needs Lumetra built in build-dir, Qt 6's uic and the Qt 6 development
# packages (pkg-config Qt6Widgets Qt6UiTools); runs offscreen.
set -euo pipefail

if [[ $# -lt 1 || $# -gt 2 ]]; then
  echo "usage: $0 <form.ui> [build-dir]" >&2
  exit 2
fi
repo=$(cd "$(dirname "$0")/.." && pwd)
form=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build=${2:-$repo/build/default}
[[ $build = /* ]] || build=$repo/$build
lib=$build/package/libLumetra.so
if [[ ! -e $lib ]]; then
  echo "$lib is missing: cmake --build $build --target Lumetra" >&2
  exit 1
fi
uic=$(qtpaths6 --query QT_HOST_LIBEXECS 2>/dev/null || echo /usr/lib/qt6/libexec)/uic
class=$(sed -n 's:.*<class>\(.*\)</class>.*:\1:p' "$form" | head -n 1)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$uic" "$form" -o "$work/ui_form.h"
cat > "$work/main.cpp" <<EOF
#include <QApplication>
#include <QFile>
#include <QUiLoader>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "chart/Properties.hpp"
#include "widgets/ScopeControls.hpp"
#include "ui_form.h"

using namespace quorvadel;

namespace {

class TScopeLoader : public QUiLoader {
public:
  QWidget* createWidget(const QString& ClassName, QWidget* Parent, const QString& Name) override {
    QWidget* Result = nullptr;
    if (ClassName == "quorvadel::TScope") Result = new TScope(Parent);
    else if (ClassName == "quorvadel::TScopeList") Result = new TScopeList(Parent);
    else return QUiLoader::createWidget(ClassName, Parent, Name);
    Result->setObjectName(Name);
    return Result;
  }
};

std::string Text(const TIndicator& I, const char* Name) {
  const auto V = GetIndicatorProperty(I, Name);
  if (!V) return "?";
  if (const auto* S = std::get_if<std::string>(&*V)) return *S;
  if (const auto* N = std::get_if<std::int64_t>(&*V)) return std::to_string(*N);
  if (const auto* D = std::get_if<double>(&*V)) return std::to_string(*D);
  if (const auto* B = std::get_if<bool>(&*V)) return *B ? "true" : "false";
  return "?";
}

std::vector<std::string> Describe(QWidget& Form) {
  std::vector<std::string> Result;
  for (TScope* Scope : Form.findChildren<TScope*>()) {
    std::string Line = Scope->objectName().toStdString();
    for (const char* Name : {"Caption", "MouseMode", "Orientation", "GridLineStyle", "DrawType", "TimeAxis",
                             "Font.Name", "Font.Height", "Font.Style", "GridFont.Name", "GridFont.Height",
                             "GridFont.Style", "GraphicColor", "WorldLeft", "MARGIN_LEFT", "MARGIN_TOP",
                             "MARGIN_RIGHT", "MARGIN_BOTTOM"}) {
      Line += std::string(" ") + Name + "=" + Text(Scope->Indicator(), Name);
    }
    Result.push_back(Line);
  }
  return Result;
}

void Print(const char* Loader, const std::vector<std::string>& Lines) {
  for (const std::string& Line : Lines) std::printf("%s %s\n", Loader, Line.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  QWidget Compiled;
  Ui::$class Ui;
  Ui.setupUi(&Compiled);
  const auto FromUic = Describe(Compiled);

  QFile File("$form");
  if (!File.open(QIODevice::ReadOnly)) return 1;
  TScopeLoader Loader;
  const std::unique_ptr<QWidget> Loaded(Loader.load(&File));
  if (!Loaded) return 1;
  const auto FromLoader = Describe(*Loaded);
  Print("uic", FromUic);
  Print("QUiLoader", FromLoader);
  if (FromUic != FromLoader) {
    std::fputs("uic and QUiLoader disagree\n", stderr);
    return 3;
  }
  return 0;
}
EOF
# shellcheck disable=SC2046
g++ -std=c++20 -fPIC -I"$repo" -I"$work" $(pkg-config --cflags Qt6Widgets Qt6UiTools) "$work/main.cpp" \
  -o "$work/check" -L"$build/package" -Wl,-rpath,"$build/package" -lLumetra -lLumetraPolyline \
  $(pkg-config --libs Qt6Widgets Qt6UiTools)
QT_QPA_PLATFORM=offscreen "$work/check"
