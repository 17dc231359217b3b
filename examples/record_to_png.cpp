// A stored record file drawn headless into a PNG: no window, no display.
//
//   record_to_png [--in trace.rec] [--out trace.png]
//
// Without --in it first writes a record file of its own (a chirp), so that
// it runs on its own; then it loads the file, sizes the window to the data,
// draws and saves. Exit code 0 when the PNG was written with the trace on it.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "chart/Scope.hpp"
#include "polyline/_Plines.hpp"

using namespace quorvadel;

int main(int argc, char** argv) {
  std::string In;
  std::string Out = "trace.png";
  for (int K = 1; K + 1 < argc; ++K) {
    if (std::strcmp(argv[K], "--in") == 0) In = argv[K + 1];
    if (std::strcmp(argv[K], "--out") == 0) Out = argv[K + 1];
  }
  try {
    if (In.empty()) {
      In = Out + ".rec";
      TPline Chirp(2);
      for (int K = 0; K <= 4000; ++K) {
        const double T = K / 1000.0;
        Chirp.AddVertex({T, std::sin(2 * M_PI * (1 + 3 * T) * T) * std::exp(-T / 3)});
      }
      Chirp.SaveToFile(In);
    }

    TPline Record(2);
    Record.LoadFromFile(In);  // raises Exception with the reason on a bad file
    if (Record.Dimension() < 2 || Record.Count() == 0) {
      std::fprintf(stderr, "record_to_png: %s holds no 2-D vertices\n", In.c_str());
      return 1;
    }

    TOffscreenScope Scope;
    Scope.SetBounds(800, 400);
    TIndicator& Chart = Scope.Indicator();
    Chart.FSetCaption("Record " + In.substr(In.find_last_of('/') + 1));
    Chart.FSetUnitsX("s");
    // Bounds are cached by the record; axes count from 1 (x) and 2 (y).
    const double Span = Record.GetMax(2) - Record.GetMin(2);
    const double Margin = Span > 0 ? Span / 20 : 1;
    Chart.SetWorldWidth(DPoint(Record.GetMin(1), Record.GetMax(1)));
    Chart.SetWorldHeight(DPoint(Record.GetMin(2) - Margin, Record.GetMax(2) + Margin));
    // The record goes in as an extra polyline, drawn with every redraw.
    TGraphPline* Trace = Chart.Plines().Add();
    Trace->SetColor(clYellow);
    Trace->Pline().Assign(&Record);
    Chart.SetOutPlineCut(true);  // sorted along x: only the visible stretch is walked
    Scope.Draw();
    Scope.Bitmap().SaveToPNG(Out);

    int Ink = 0;
    for (int Y = 0; Y < Scope.Height(); ++Y)
      for (int X = 0; X < Scope.Width(); ++X) Ink += Scope.Bitmap().GetPixel(X, Y) == clYellow;
    std::printf("record_to_png: %d vertices from %s, %d trace pixels, written to %s\n", Record.Count(), In.c_str(),
                Ink, Out.c_str());
    return Ink > 500 ? 0 : 1;
  } catch (const std::exception& E) {
    std::fprintf(stderr, "record_to_png: %s\n", E.what());
    return 1;
  }
}
