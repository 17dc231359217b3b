// chart_pictures: renders a set of charts headless and writes them as PNG
// files, so that the engine's look can be checked by eye without a window.
//
//   chart_pictures [output folder]      (default: build/pictures)
//
// Contents
//   1. The demo's look and its random walk
//   2. The pictures, and a text sample
//   3. main
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "DemoLook.hpp"
#include "chart/Scope.hpp"
#include "platform/SysUtils.hpp"

using namespace quorvadel;

namespace {

// ============================================ the demo's look and its walk

// The form's stored values for the scope and its indicator, applied in the
// order a form loader applies them.
void ApplyDemoLook(TOffscreenScope& S) {
  S.BeginUpdate();
  S.SetBounds(394, 160);
  S.FSetBackground(clGray);
  ApplyDemoIndicator(S.Indicator());
  S.EndUpdate();
}

// The demo's feed: time advances by one pixel's width, the value by a
// random step from -5 to 5; the generator starts from a fixed state.
class TRandomWalk {
public:
  double Time = 0;
  double Value = 0;

  // One timer step; returns the point fed.
  TDPoint Step(TIndicator& I) {
    Time += 1 / I.ScaleX();
    Value += FStep(FRandom) - 5;
    const TDPoint P = I.Orientation() == doLeftToRight ? DPoint(Time, Value) : DPoint(Value, Time);
    I.AddPoint(P);
    return P;
  }

private:
  std::mt19937 FRandom{1};
  std::uniform_int_distribution<int> FStep{0, 10};
};

void Feed(TOffscreenScope& S, TRandomWalk& Walk, int Points) {
  for (int K = 0; K < Points; ++K) Walk.Step(S.Indicator());
}

// ========================================================= the pictures

struct TPicture {
  const char* File;
  std::function<void(TOffscreenScope&)> Make;
};

const std::vector<TPicture> Pictures = {
    {"default.png", [](TOffscreenScope& S) { S.Draw(); }},

    {"demo_start.png", [](TOffscreenScope& S) { ApplyDemoLook(S); }},

    {"demo_slide.png",
     [](TOffscreenScope& S) {
       ApplyDemoLook(S);
       TRandomWalk Walk;
       Feed(S, Walk, 600);
     }},

    {"demo_jump.png",
     [](TOffscreenScope& S) {
       ApplyDemoLook(S);
       S.Indicator().FSetSlide(false);
       TRandomWalk Walk;
       Feed(S, Walk, 600);
     }},

    {"demo_top_to_bottom.png",
     [](TOffscreenScope& S) {
       ApplyDemoLook(S);
       S.Indicator().FSetOrientation(doTopToBottom);
       TRandomWalk Walk;
       Feed(S, Walk, 600);
     }},

    {"demo_top_to_bottom_jump.png",
     [](TOffscreenScope& S) {
       ApplyDemoLook(S);
       S.Indicator().FSetOrientation(doTopToBottom);
       S.Indicator().FSetSlide(false);
       TRandomWalk Walk;
       Feed(S, Walk, 600);
     }},

    {"demo_points.png",
     [](TOffscreenScope& S) {
       ApplyDemoLook(S);
       S.Indicator().FSetDrawType(dtPoints);
       TRandomWalk Walk;
       Feed(S, Walk, 600);
     }},

    // "Add mark" every 100 steps, as the demo's button does it; marks closer
    // than their captions are wide show their lines only.
    {"demo_marks.png",
     [](TOffscreenScope& S) {
       ApplyDemoLook(S);
       TRandomWalk Walk;
       for (int K = 1; K <= 600; ++K) {
         Walk.Step(S.Indicator());
         if (K % 100 == 0) {
           S.Indicator().AddMark(Walk.Time, FloatToStrF(Walk.Time, TFloatFormat::ffGeneral, 9, 0));
           S.Draw();
         }
       }
     }},

    // Extra polylines over a short trace: a sine, a circle and a square.
    {"polylines.png",
     [](TOffscreenScope& S) {
       S.BeginUpdate();
       S.SetBounds(394, 200);
       TIndicator& I = S.Indicator();
       I.FSetCaption("Polylines");
       I.FSetMARGIN_LEFT(45);
       I.SetWorldWidth(DPoint(-10, 10));
       I.SetWorldHeight(DPoint(-2, 2));
       TGraphPlines& Plines = I.Plines();
       TGraphPline& Sine = *Plines.Add();
       Sine.SetColor(clYellow);
       Sine.SetWidth(2);
       for (int K = 0; K <= 400; ++K) {
         const double X = -10 + K * 0.05;
         Sine.Pline().AddVertex({X, 1.5 * std::sin(X)});
       }
       TGraphPline& Circle = *Plines.Add();
       Circle.SetColor(clLime);
       for (int K = 0; K <= 100; ++K) {
         const double A = 2 * std::numbers::pi * K / 100;
         Circle.Pline().AddVertex({-5 + std::cos(A), std::sin(A)});
       }
       TGraphPline& Square = *Plines.Add();
       Square.SetColor(clFuchsia);
       Square.SetWidth(3);
       for (const auto& [X, Y] : {std::pair{4.0, -1.0}, {8.0, -1.0}, {8.0, 1.0}, {4.0, 1.0}, {4.0, -1.0}})
         Square.Pline().AddVertex({X, Y});
       // OutPlineCut takes polylines as ascending along x; the circle and the
       // square are not, so draw everything whole.
       I.SetOutPlineCut(false);
       S.EndUpdate();
     }},

    // Labels with units, ticks on the axes instead of a full grid.
    {"units.png",
     [](TOffscreenScope& S) {
       ApplyDemoLook(S);
       S.BeginUpdate();
       TIndicator& I = S.Indicator();
       I.FSetFullGrid(false);
       I.FSetSlide(false);
       I.FSetUnitsX("ms");
       I.FSetUnitsY("V");
       I.FSetCaption("Voltage");
       I.SetWorldWidth(DPoint(0, 3));
       I.SetWorldHeight(DPoint(-1.5, 1.5));
       I.FSetAutoScale(false);
       S.EndUpdate();
       // Up to just short of the right edge: a point on it would start a new page.
       for (int K = 0; K < 330; ++K) {
         const double T = K * 3.0 / 330;
         I.AddPoint(DPoint(T, std::exp(-T) * std::sin(8 * T)));
       }
     }},
};

// The chart's two fonts in Latin and Cyrillic, styles, clipping and the
// two brush styles, on black as the chart draws them, and three times
// enlarged beside it.
void WriteTextSample(const std::filesystem::path& Folder) {
  TBitmap B(360, 150);
  TCanvas& C = B.Canvas();
  C.Brush().Color = clBlack;
  C.PatBlt(0, 0, B.Width(), B.Height());
  C.Brush().Style = bsClear;
  auto Caption = [&C] {
    C.Font().SetName("MS Sans Serif");
    C.Font().SetSize(8);
    C.Font().SetStyle(FontStyle(fsBold));
    C.Font().SetColor(clWhite);
  };
  auto Label = [&C] {
    C.Font().SetName("Terminal");
    C.Font().SetSize(5);
    C.Font().SetStyle(0);
    C.Font().SetColor(clWhite);
  };
  Caption();
  C.TextOut(4, 2, "Quorvadel caption, MS Sans Serif 8 bold");
  C.TextOut(4, 18, "Осциллограф: напряжение, мВ");
  Label();
  C.TextOut(4, 40, "Terminal 5: -0.5ms 0ms 0.5ms 1ms 1.5E9 0.00012");
  C.TextOut(4, 52, "Метки: Зона 1, Пик, Сброс");
  C.Font().SetSize(9);
  C.TextOut(4, 66, "Terminal 9: 0123456789 mV Ж");
  Caption();
  C.Font().SetStyle(FontStyle(fsItalic) | FontStyle(fsUnderline));
  C.Font().SetColor(clYellow);
  C.TextOut(4, 84, "Italic underlined Курсив");
  C.Font().SetStyle(FontStyle(fsStrikeOut));
  C.Font().SetColor(clAqua);
  C.TextOut(200, 84, "Struck Зачёркнуто");
  // A clipped label between two lines: only the part inside shows.
  C.Pen().Color = clWhite;
  C.MoveTo(100, 104);
  C.LineTo(201, 104);
  C.MoveTo(100, 125);
  C.LineTo(201, 125);
  Label();
  C.TextRect(Rect(100, 105, 201, 125), 80, 110, "clipped label text here");
  C.Brush().Style = bsSolid;
  C.Brush().Color = clNavy;
  C.TextRect(Rect(220, 105, 340, 125), 224, 110, "solid brush");
  const std::string File = (Folder / "text.png").string();
  B.SaveToPNG(File);
  std::printf("%s (%d x %d)\n", File.c_str(), B.Width(), B.Height());

  const int Zoom = 3;
  TBitmap Big(B.Width() * Zoom, B.Height() * Zoom);
  for (std::int32_t Y = 0; Y < Big.Height(); ++Y)
    for (std::int32_t X = 0; X < Big.Width(); ++X) Big.ScanLine(Y)[X] = B.ScanLine(Y / Zoom)[X / Zoom];
  const std::string BigFile = (Folder / "text_x3.png").string();
  Big.SaveToPNG(BigFile);
  std::printf("%s (%d x %d)\n", BigFile.c_str(), Big.Width(), Big.Height());
}

}  // namespace

// ================================================================= main

int main(int Argc, char** Argv) {
  const std::filesystem::path Folder = Argc > 1 ? Argv[1] : "build/pictures";
  try {
    std::filesystem::create_directories(Folder);
    for (const TPicture& P : Pictures) {
      TOffscreenScope S;
      P.Make(S);
      const std::string File = (Folder / P.File).string();
      S.Bitmap().SaveToPNG(File);
      std::printf("%s (%d x %d)\n", File.c_str(), S.Width(), S.Height());
    }
    WriteTextSample(Folder);
  } catch (const std::exception& E) {
    std::fprintf(stderr, "chart_pictures: %s\n", E.what());
    return 1;
  }
  return 0;
}
