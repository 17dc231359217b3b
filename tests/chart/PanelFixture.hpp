// A small panel for the rendering and grid suites: one indicator over its
// own bitmap, owned by a stub that only counts redraw requests, with
// margins and a world window chosen so that world units map to whole pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>

#include "chart/Scope.hpp"
#include "platform/Bitmap.hpp"
#include "platform/Canvas.hpp"

namespace quorvadel::testing {

class TCountingOwner : public TIndicatorOwner {
public:
  void Draw() override { ++Draws; }
  int Draws = 0;
};

struct TMargins {
  std::int32_t Left, Right, Top, Bottom;
};

struct TWindow {
  double X0, X1, Y0, Y1;
};

constexpr TColor Sentinel = RGB(0x12, 0x34, 0x56);
constexpr TColor Graphic = RGB(0x10, 0x80, 0xF0);
constexpr TColor Back = RGB(0x20, 0x20, 0x20);
constexpr TColor Axis = RGB(0xF0, 0x40, 0x10);

inline void FillAll(TBitmap& B, TColor Color) {
  const std::uint32_t P = ColorToPixel(Color);
  for (std::int32_t Y = 0; Y < B.Height(); ++Y) {
    for (std::int32_t X = 0; X < B.Width(); ++X) B.ScanLine(Y)[X] = P;
  }
}

// Same size and pixels; otherwise the size or the first differing pixel.
inline ::testing::AssertionResult SameBitmap(const TBitmap& Actual, const TBitmap& Expected) {
  if (Actual.Width() != Expected.Width() || Actual.Height() != Expected.Height()) {
    return ::testing::AssertionFailure() << "size " << Actual.Width() << "x" << Actual.Height() << ", expected "
                                         << Expected.Width() << "x" << Expected.Height();
  }
  for (std::int32_t Y = 0; Y < Actual.Height(); ++Y) {
    for (std::int32_t X = 0; X < Actual.Width(); ++X) {
      const TColor A = Actual.GetPixel(X, Y);
      const TColor E = Expected.GetPixel(X, Y);
      if (A != E) {
        std::ostringstream S;
        S << std::hex << "first difference at (" << std::dec << X << ", " << Y << "): 0x" << std::hex << A
          << ", expected 0x" << E;
        return ::testing::AssertionFailure() << S.str();
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// An indicator over (0, 0, Width, Height) of its own bitmap, filled with
// Sentinel. The window maps world to pixels with the scales of the chosen
// extents.
class TPanel {
public:
  TPanel(std::int32_t Width, std::int32_t Height, TMargins M, TWindow W)
      : Bitmap(Width, Height), Ind(Rect(0, 0, Width, Height), Graphic, Back, Axis) {
    Ind.SetOwner(&Owner, &Bitmap.Canvas(), &Bitmap.Canvas());
    Ind.FSetMARGIN_LEFT(M.Left);
    Ind.FSetMARGIN_RIGHT(M.Right);
    Ind.FSetMARGIN_TOP(M.Top);
    Ind.FSetMARGIN_BOTTOM(M.Bottom);
    Ind.SetWorldWidth(DPoint(W.X0, W.X1));
    Ind.SetWorldHeight(DPoint(W.Y0, W.Y1));
    FillAll(Bitmap, Sentinel);
  }

  TCanvas& Canvas() { return Bitmap.Canvas(); }

  TBitmap Bitmap;
  TCountingOwner Owner;
  TIndicator Ind;
};

// A second bitmap of the same size, filled with Sentinel, for expected pictures.
inline void ResetLike(TBitmap& Expected, const TBitmap& Like) {
  Expected.SetSize(Like.Width(), Like.Height());
  FillAll(Expected, Sentinel);
}

inline void PaintColumn(TBitmap& B, std::int32_t X, std::int32_t Y0, std::int32_t Y1, TColor C) {
  for (std::int32_t Y = Y0; Y <= Y1; ++Y) B.Canvas().SetPixel(X, Y, C);
}
inline void PaintRow(TBitmap& B, std::int32_t Y, std::int32_t X0, std::int32_t X1, TColor C) {
  for (std::int32_t X = X0; X <= X1; ++X) B.Canvas().SetPixel(X, Y, C);
}
inline void PaintBox(TBitmap& B, std::int32_t X0, std::int32_t Y0, std::int32_t X1, std::int32_t Y1, TColor C) {
  for (std::int32_t Y = Y0; Y <= Y1; ++Y) PaintRow(B, Y, X0, X1, C);
}

// Three panels over one bitmap, as the multi-panel control draws them, in
// the order A, B, C over the owner's fill of Back.
class TThreePanels : public TIndicatorOwner {
public:
  TThreePanels(std::int32_t Width, std::int32_t Height, const TRect& RA, const TRect& RB, const TRect& RC)
      : Bitmap(Width, Height), A(RA, Graphic, Back, Axis), B(RB, Graphic, Back, Axis), C(RC, Graphic, Back, Axis) {
    for (TIndicator* I : {&A, &B, &C}) I->SetOwner(this, &Bitmap.Canvas(), &Bitmap.Canvas());
  }
  std::optional<TColor> FillColor() const override { return Back; }
  void Draw() override {
    RenderOwnerBitmap(*this, Bitmap, Back, [this] {
      for (TIndicator* I : {&A, &B, &C}) I->Draw();
    });
  }
  TBitmap Bitmap;
  TIndicator A, B, C;
};

}  // namespace quorvadel::testing
