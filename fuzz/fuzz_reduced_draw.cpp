// Draws random polylines in random windows twice, once through the reduced
// paths (each pixel column settled by its extremes, points filled once) and
// once through the every-segment, every-point reference, and stops on the
// first pixel that differs.
//
// Input: byte 0 the settings (orientation, pen width 1..4, OutPlineCut,
// points), bytes 1..8 the window (four signed 16-bit values), then vertices
// of two signed 16-bit coordinates; a coordinate of -32768 is NaN, 32767
// infinity. The first half of the vertices is the stored data (its x made
// to ascend unless the settings say otherwise), the rest an extra polyline.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "chart/Scope.hpp"
#include "chart/detail/StoreIndex.hpp"

using namespace quorvadel;

namespace {

class TStubOwner : public TIndicatorOwner {
public:
  void Draw() override {}
};

std::int16_t Read16(const std::uint8_t* P) {
  std::uint16_t V;
  std::memcpy(&V, P, 2);
  return static_cast<std::int16_t>(V);
}

double Coordinate(std::int16_t V, double Scale) {
  if (V == std::numeric_limits<std::int16_t>::min()) return std::numeric_limits<double>::quiet_NaN();
  if (V == std::numeric_limits<std::int16_t>::max()) return std::numeric_limits<double>::infinity();
  return V * Scale;
}

struct TPicture {
  TBitmap Bitmap{48, 40};
  TStubOwner Owner;
  TIndicator Ind{Rect(0, 0, 48, 40), clYellow, clBlack, clWhite};
  TPicture() { Ind.SetOwner(&Owner, &Bitmap.Canvas(), &Bitmap.Canvas()); }
};

void Show(TPicture& P, const std::uint8_t* Data, std::size_t Size, bool Reference) {
  const std::uint8_t Settings = Data[0];
  detail::TStoreIndexAccess::Of(P.Ind).ReferencePaths = Reference;
  P.Ind.FSetLabels(false);
  P.Ind.FSetMARGIN_LEFT(4);
  P.Ind.FSetMARGIN_RIGHT(3);
  P.Ind.FSetMARGIN_TOP(5);
  P.Ind.FSetMARGIN_BOTTOM(2);
  P.Ind.FSetOrientation((Settings & 1) != 0 ? doTopToBottom : doLeftToRight);
  P.Ind.FSetGraphicWidth(1 + (Settings >> 1 & 3));
  P.Ind.SetOutPlineCut((Settings & 8) == 0);
  P.Ind.FSetDrawType((Settings & 16) != 0 ? dtPoints : dtLines);
  const bool Ascend = (Settings & 32) == 0;
  const bool Rows = (Settings & 1) != 0;
  // Small scales put many vertices on one column.
  const double Scale = (Settings & 64) != 0 ? 1.0 / 256 : 1.0 / 4;
  const double A = Read16(Data + 1) * 0.25, B = Read16(Data + 3) * 0.25;
  const double C = Read16(Data + 5) * 0.25, D = Read16(Data + 7) * 0.25;
  P.Ind.SetWorldWidth(DPoint(std::fmin(A, B), std::fmax(A, B) + 0.5));
  P.Ind.SetWorldHeight(DPoint(std::fmin(C, D), std::fmax(C, D) + 0.5));
  const std::size_t Count = (Size - 9) / 4;
  TPline& Stored = P.Ind.Data();
  TGraphPline* Item = P.Ind.Plines().Add();
  Item->SetWidth(1 + (Settings >> 6 & 3));
  double Time = -64;
  for (std::size_t I = 0; I < Count; ++I) {
    double U = Coordinate(Read16(Data + 9 + 4 * I), Scale);
    const double V = Coordinate(Read16(Data + 11 + 4 * I), 1.0 / 64);
    if (Ascend && std::isfinite(U)) {
      Time += std::fabs(U) * Scale;  // the data axis ascends
      U = Time;
    }
    TPline& L = I < Count / 2 ? Stored : Item->Pline();
    if (Rows) {
      L.AddVertex({V, U});
    } else {
      L.AddVertex({U, V});
    }
  }
  P.Bitmap.Canvas().Brush().Color = clBlack;
  P.Bitmap.Canvas().PatBlt(0, 0, 48, 40);
  P.Ind.Draw();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size < 9 || Size > 4096) return 0;
  TPicture Fast, Reference;
  Show(Fast, Data, Size, false);
  Show(Reference, Data, Size, true);
  if (std::memcmp(Fast.Bitmap.Bits(), Reference.Bitmap.Bits(), 48 * 40 * sizeof(std::uint32_t)) != 0) std::abort();
  return 0;
}
