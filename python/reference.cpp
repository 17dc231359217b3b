// The Python tests' reference pictures: fixed scripts of commands on a
// TOffscreenScope, written as raw RGBA bytes (row by row, the picture with
// its overlay) and as a PNG. tests/python/test_pictures.py runs the same
// scripts through the extension and compares the pixels and the PNG bytes.
//
//   quorvadel_reference live|trigger OUT.rgba OUT.png
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "chart/Scope.hpp"

using namespace quorvadel;

namespace {

// Two channels sliding past the right edge, with a legend and the cursors.
// Values come from + - * / of small integers only, so that numpy computes
// the very same doubles.
void Live(TOffscreenScope& Scope) {
  Scope.SetBounds(320, 200);
  TIndicator& Chart = Scope.Indicator();
  Chart.FSetCaption("Live");
  Chart.FSetUnitsX("s");
  Chart.FSetUnitsY("V");
  Chart.SetWorldWidth(DPoint(0, 10));
  Chart.SetWorldHeight(DPoint(-1.5, 1.5));
  Chart.FSetFullGrid(true);
  Chart.FSetSlide(true);
  Chart.SetStoreData(true);
  Chart.FSetLegend(true);
  Chart.FSetChannelCount(2);
  Chart.SetChannelColor(1, 0x00FF00);
  Scope.Draw();
  std::vector<double> X;
  std::vector<double> Values;
  for (int I = 0; I < 300; ++I) {
    X.push_back(I / 20.0);
    Values.push_back((I * 7 % 40) / 20.0 - 1.0);
    Values.push_back((I * 3 % 25) / 25.0 - 0.5);
  }
  Chart.AddSamples(X, Values);
  Chart.FSetMeasureCursors(true);
  Chart.SetMeasurePositions(11, 13, -0.5, 0.5);
}

// A sawtooth into a normal-mode trigger: the window shows a sweep.
void Trigger(TOffscreenScope& Scope) {
  Scope.SetBounds(240, 160);
  TIndicator& Chart = Scope.Indicator();
  Chart.SetWorldWidth(DPoint(0, 1));
  Chart.SetWorldHeight(DPoint(-2, 2));
  Chart.SetStoreData(true);
  Chart.FSetTriggerLevel(0.0);
  Chart.FSetTriggerSlope(tsRising);
  Chart.FSetTriggerMode(tmNormal);
  Chart.FSetSweepWidth(0.25);
  Chart.FSetPreTrigger(0.25);
  Chart.FSetTriggerOn(true);
  Scope.Draw();
  std::vector<double> X;
  std::vector<double> Y;
  for (int I = 0; I < 800; ++I) {
    X.push_back(I / 400.0);
    Y.push_back((I % 40 - 20) / 10.0);
  }
  Chart.AddPoints(X, Y);
}

}  // namespace

int main(int Argc, char** Argv) {
  if (Argc != 4) {
    std::fprintf(stderr, "usage: quorvadel_reference live|trigger OUT.rgba OUT.png\n");
    return 2;
  }
  const std::string Script = Argv[1];
  TOffscreenScope Scope;
  if (Script == "live")
    Live(Scope);
  else if (Script == "trigger")
    Trigger(Scope);
  else {
    std::fprintf(stderr, "quorvadel_reference: no script %s\n", Argv[1]);
    return 2;
  }
  TBitmap Picture;
  Scope.Picture(Picture);
  std::vector<std::uint8_t> Bytes;
  for (std::int32_t Y = 0; Y < Picture.Height(); ++Y) {
    const std::uint32_t* Row = Picture.ScanLine(Y);
    for (std::int32_t X = 0; X < Picture.Width(); ++X) {
      const std::uint32_t P = Row[X];
      const std::uint8_t RGBA[4] = {static_cast<std::uint8_t>(P >> 16), static_cast<std::uint8_t>(P >> 8),
                                    static_cast<std::uint8_t>(P), static_cast<std::uint8_t>(P >> 24)};
      Bytes.insert(Bytes.end(), RGBA, RGBA + 4);
    }
  }
  std::ofstream Out(Argv[2], std::ios::binary);
  Out.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
  if (!Out) {
    std::fprintf(stderr, "quorvadel_reference: cannot write %s\n", Argv[2]);
    return 1;
  }
  Picture.SaveToPNG(Argv[3]);
  return 0;
}
