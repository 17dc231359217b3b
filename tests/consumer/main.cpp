// Uses the installed Lumetra: draws a fed trace headless and counts polylines.
#include <cstdio>

#include "chart/Scope.hpp"
#include "polyline/_Plines.hpp"

using namespace quorvadel;

namespace {

int Fail(const char* What) {
  std::fprintf(stderr, "consumer: %s\n", What);
  return 1;
}

}  // namespace

int main() {
  const std::int32_t Before = PlinesCount;
  {
    TPline P(2);
    P.AddVertex({1.0, 2.0});
    P.AddVertex({3.0, 4.0});
    if (P.Count() != 2) return Fail("TPline count");
    if (PlinesCount != Before + 1) return Fail("PlinesCount after construction");
  }
  if (PlinesCount != Before) return Fail("PlinesCount after destruction");

  TOffscreenScope S;
  S.Draw();
  const TColor Back = S.Background();
  TIndicator& I = S.Indicator();
  // Each fed point draws its segment straight into the bitmap.
  for (int K = -8; K <= 8; ++K) I.AddPoint(DPoint(K, (K % 2 == 0) ? 0.5 : -0.5));

  // The grid, axes and trace must have left pixels of other colours behind.
  int Drawn = 0;
  int Trace = 0;
  for (std::int32_t Y = 0; Y < S.Height(); ++Y)
    for (std::int32_t X = 0; X < S.Width(); ++X) {
      const TColor C = S.Bitmap().GetPixel(X, Y);
      if (C != Back) ++Drawn;
      if (C == I.GraphicColor()) ++Trace;
    }
  if (Drawn == 0) return Fail("nothing drawn");
  if (Trace < 50) return Fail("trace missing");
  // A vertex of the trace is drawn in the trace colour (segments leave out only their end pixel).
  const TPoint V = I.WorldToScreen(DPoint(0, 0.5));
  if (S.Bitmap().GetPixel(V.X, V.Y) != I.GraphicColor()) return Fail("trace pixel");

  std::printf("consumer: %d pixels drawn, %d of the trace, PlinesCount %d\n", Drawn, Trace, static_cast<int>(PlinesCount));
  return 0;
}
