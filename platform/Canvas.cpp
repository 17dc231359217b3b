// TCanvas: the software raster behind the GDI-like drawing calls (lines,
// rectangles, fills, pixels, block copies). Text lives in CanvasText.cpp.
//
// Pixel rules (those of the platform whose drawing this layer reproduces):
// - LineTo paints the pixels of a Bresenham line from the pen position up to,
//   not including, the end point. Along the major axis every column (or row)
//   gets one pixel; the minor coordinate is the exact one rounded to the
//   nearest pixel, a tie going to the smaller coordinate, as GDI's bias does.
//   A line therefore paints the same pixels whichever way it is drawn (end
//   pixels apart), and a clipped line the same pixels as the unclipped one.
// - Styled 1-pixel pens follow GDI's cosmetic patterns, one pattern step per
//   pixel along the major axis, restarting at each LineTo (psDot: 3 on, 3 off;
//   psDash: 18 on, 6 off; psDashDot: 9, 6, 3, 6; psDashDotDot: 9, 3, 3, 3, 3, 3).
//   The gaps are left alone with a clear brush and painted with the brush
//   colour (through the pen mode) with a solid brush, as GDI's opaque
//   background mode does.
// - Pens wider than 1 draw solid round-capped wide lines, both end points
//   included; pixel centres sit at integer coordinates, odd widths centre on
//   the line and even widths reach one pixel further left/up.
// - Pen modes combine the pen (or brush) colour with the destination on the
//   RGB bits; alpha stays 0xFF.
// - Everything is clipped to the bitmap; coordinates may be any 32-bit value.
#include "platform/Canvas.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <utility>

#include "platform/Bitmap.hpp"

namespace quorvadel {

namespace {

__extension__ typedef __int128 Int128;

// Destination := (Destination & And) ^ Xor, on 0xAARRGGBB pixels.
struct TMix {
  std::uint32_t And;
  std::uint32_t Xor;
};

TMix MakeMix(TPenMode Mode, std::uint32_t Pixel) {
  switch (Mode) {
    case pmBlack:
      return {0, 0xFF000000u};
    case pmWhite:
      return {0, 0xFFFFFFFFu};
    case pmNop:
      return {0xFFFFFFFFu, 0};
    case pmNot:
      return {0xFFFFFFFFu, 0x00FFFFFFu};
    case pmNotCopy:
      return {0, ~Pixel | 0xFF000000u};
    case pmXor:
      return {0xFFFFFFFFu, Pixel & 0x00FFFFFFu};
    case pmCopy:
      break;
  }
  return {0, Pixel};
}

inline void Apply(std::uint32_t& Dst, TMix Mix) { Dst = (Dst & Mix.And) ^ Mix.Xor; }

// The pixels of the target bitmap.
struct TSurface {
  std::uint32_t* Bits;
  std::int64_t Width;
  std::int64_t Height;
};

TSurface SurfaceOf(TBitmap& Bitmap) { return {Bitmap.Bits(), Bitmap.Width(), Bitmap.Height()}; }

// A cosmetic line pattern: bit i set = pixel i of each period is painted.
struct TDash {
  std::uint32_t Mask;
  std::int64_t Length;  // 0 = solid
};

constexpr std::uint32_t Runs(std::initializer_list<int> On_Off) {
  std::uint32_t Mask = 0;
  int Pos = 0;
  bool On = true;
  for (int Run : On_Off) {
    for (int I = 0; I < Run; ++I, ++Pos) {
      if (On) Mask |= 1u << Pos;
    }
    On = !On;
  }
  return Mask;
}

constexpr std::uint32_t DashMask = Runs({18, 6});
constexpr std::uint32_t DotMask = Runs({3, 3});
constexpr std::uint32_t DashDotMask = Runs({9, 6, 3, 6});
constexpr std::uint32_t DashDotDotMask = Runs({9, 3, 3, 3, 3, 3});
static_assert(DotMask == 0x7u && DashDotMask == 0x381FFu);

TDash DashOf(TPenStyle Style) {
  switch (Style) {
    case psDash:
      return {DashMask, 24};
    case psDot:
      return {DotMask, 6};
    case psDashDot:
      return {DashDotMask, 24};
    case psDashDotDot:
      return {DashDotDotMask, 24};
    default:
      return {0, 0};
  }
}

// Fills the pixels [X0, X1) x [Y0, Y1), clipped to the surface.
void FillBox(const TSurface& S, std::int64_t X0, std::int64_t Y0, std::int64_t X1, std::int64_t Y1,
             TMix Mix) {
  X0 = std::max<std::int64_t>(X0, 0);
  Y0 = std::max<std::int64_t>(Y0, 0);
  X1 = std::min(X1, S.Width);
  Y1 = std::min(Y1, S.Height);
  if (X0 >= X1 || Y0 >= Y1) return;
  const auto W = static_cast<std::size_t>(X1 - X0);
  for (std::int64_t Y = Y0; Y < Y1; ++Y) {
    std::uint32_t* Row = S.Bits + Y * S.Width + X0;
    if (Mix.And == 0) {
      FillPixels(Row, W, Mix.Xor);
    } else if (Mix.And != 0xFFFFFFFFu || Mix.Xor != 0) {
      for (std::size_t I = 0; I < W; ++I) Apply(Row[I], Mix);
    }
  }
}

// Floor and ceiling of A / B for B > 0.
Int128 FloorDiv(Int128 A, Int128 B) {
  const Int128 Q = A / B;
  return (A % B != 0 && A < 0) ? Q - 1 : Q;
}
Int128 CeilDiv(Int128 A, Int128 B) {
  const Int128 Q = A / B;
  return (A % B != 0 && A > 0) ? Q + 1 : Q;
}

// The 1-pixel line from (X0, Y0) towards (X1, Y1), end pixel excluded.
// Pixel i (i = 0 .. N-1, N = the major extent) sits at major coordinate
// M0 + SM * i and minor coordinate m0 + Sm * k(i) with
//   k(i) = floor((2 i dmin + dmaj - C) / (2 dmaj)),
// C = 1 when the minor coordinate grows (ties round toward the smaller
// coordinate) and 0 when it shrinks. Clipping picks the range of i whose
// pixels are inside; Plot(Index, i) gets the pixel's offset in the surface.
template <class TPlot>
void ThinLine(const TSurface& S, std::int64_t X0, std::int64_t Y0, std::int64_t X1,
              std::int64_t Y1, TPlot&& Plot) {
  const std::int64_t DX = X1 - X0;
  const std::int64_t DY = Y1 - Y0;
  const std::int64_t ADX = DX < 0 ? -DX : DX;
  const std::int64_t ADY = DY < 0 ? -DY : DY;
  const bool XMajor = ADX >= ADY;
  const std::int64_t DMaj = XMajor ? ADX : ADY;
  const std::int64_t DMin = XMajor ? ADY : ADX;
  if (DMaj == 0) return;
  const std::int64_t SX = DX < 0 ? -1 : 1;
  const std::int64_t SY = DY < 0 ? -1 : 1;
  const std::int64_t SMin = XMajor ? SY : SX;
  const std::int64_t C = SMin > 0 ? 1 : 0;
  const std::int64_t StepMaj = XMajor ? SX : SY * S.Width;
  const std::int64_t StepMin = XMajor ? SY * S.Width : SX;

  std::int64_t First = 0;
  std::int64_t Last = DMaj;  // exclusive
  std::int64_t K = 0;        // k(First)
  std::int64_t Rem = DMaj - C;  // 2 First dmin + dmaj - C - 2 dmaj k(First)
  if (X0 >= 0 && X0 < S.Width && Y0 >= 0 && Y0 < S.Height && X1 >= 0 && X1 < S.Width && Y1 >= 0 &&
      Y1 < S.Height) {
    // Fast path: a line between two inside points stays inside.
  } else {
    const std::int64_t M0 = XMajor ? X0 : Y0;
    const std::int64_t SM = XMajor ? SX : SY;
    const std::int64_t SizeMaj = XMajor ? S.Width : S.Height;
    const std::int64_t Min0 = XMajor ? Y0 : X0;
    const std::int64_t SizeMin = XMajor ? S.Height : S.Width;
    // Major axis: 0 <= M0 + SM i < SizeMaj.
    if (SM > 0) {
      First = std::max(First, -M0);
      Last = std::min(Last, SizeMaj - M0);
    } else {
      First = std::max(First, M0 - SizeMaj + 1);
      Last = std::min(Last, M0 + 1);
    }
    if (First >= Last) return;
    // Minor axis: 0 <= Min0 + SMin k(i) < SizeMin, i.e. KLo <= k(i) <= KHi;
    // k is non-decreasing in i.
    if (DMin == 0) {
      if (Min0 < 0 || Min0 >= SizeMin) return;
    } else {
      const std::int64_t KLo = SMin > 0 ? -Min0 : Min0 - SizeMin + 1;
      const std::int64_t KHi = SMin > 0 ? SizeMin - 1 - Min0 : Min0;
      const Int128 TwoMin = Int128{2} * DMin;
      const Int128 Lo = CeilDiv(Int128{2} * KLo * DMaj - DMaj + C, TwoMin);
      const Int128 Hi = CeilDiv(Int128{2} * KHi * DMaj + DMaj + C, TwoMin);
      if (Lo > First) First = Lo >= Last ? Last : static_cast<std::int64_t>(Lo);
      if (Hi < Last) Last = Hi <= First ? First : static_cast<std::int64_t>(Hi);
      if (First >= Last) return;
    }
    const Int128 N = Int128{2} * First * DMin + DMaj - C;
    const Int128 TwoMaj = Int128{2} * DMaj;
    const Int128 KF = FloorDiv(N, TwoMaj);
    K = static_cast<std::int64_t>(KF);
    Rem = static_cast<std::int64_t>(N - KF * TwoMaj);
  }
  const std::int64_t X = X0 + (XMajor ? SX * First : SX * K);
  const std::int64_t Y = Y0 + (XMajor ? SY * K : SY * First);
  std::int64_t Index = Y * S.Width + X;
  if (DMin == 0) {
    // A straight line (grid lines, a column of a dense trace): no error term.
    for (std::int64_t I = First; I < Last; ++I, Index += StepMaj) Plot(Index, I);
    return;
  }
  const std::int64_t TwoDMin = 2 * DMin;
  const std::int64_t TwoDMaj = 2 * DMaj;
  for (std::int64_t I = First; I < Last; ++I) {
    Plot(Index, I);
    Rem += TwoDMin;
    const std::int64_t Step = -static_cast<std::int64_t>(Rem >= TwoDMaj);  // 0 or all ones
    Rem -= TwoDMaj & Step;
    Index += StepMaj + (StepMin & Step);
  }
}

// The hot path of LineTo: a solid 1-pixel line in copy mode of at most 3
// pixels with both ends inside, stepped without branches. Pixels past the
// line's length are replaced by its first pixel, stored twice.
inline bool ShortCopyLine(const TSurface& S, std::int64_t X0, std::int64_t Y0, std::int64_t X1,
                          std::int64_t Y1, std::uint32_t Value) {
  const auto W = static_cast<std::uint64_t>(S.Width);
  const auto H = static_cast<std::uint64_t>(S.Height);
  const bool InsideBoth = (static_cast<std::uint64_t>(X0) < W) & (static_cast<std::uint64_t>(X1) < W) &
                          (static_cast<std::uint64_t>(Y0) < H) & (static_cast<std::uint64_t>(Y1) < H);
  if (!InsideBoth) return false;
  // Selections by masks (0 or all ones) rather than by branches: the
  // direction of a short segment is as good as random.
  using I64 = std::int64_t;
  const I64 DX = I64{X1} - X0;
  const I64 DY = I64{Y1} - Y0;
  const I64 NegX = DX >> 63, NegY = DY >> 63;
  const I64 ADX = (DX ^ NegX) - NegX;
  const I64 ADY = (DY ^ NegY) - NegY;
  const I64 XMajor = -static_cast<I64>(ADX >= ADY);
  const I64 N = (ADX & XMajor) | (ADY & ~XMajor);
  if (N > 3) return false;
  const I64 DMin2 = 2 * ((ADY & XMajor) | (ADX & ~XMajor));
  const I64 DMaj2 = 2 * N;
  const I64 SX = NegX | 1;
  const I64 SY = (S.Width ^ NegY) - NegY;
  const I64 StepMaj = (SX & XMajor) | (SY & ~XMajor);
  const I64 StepMin = (SY & XMajor) | (SX & ~XMajor);
  // C = 1 when the minor coordinate grows, 0 when it shrinks or stays.
  const I64 MinorD = (DY & XMajor) | (DX & ~XMajor);
  const I64 C = static_cast<I64>(MinorD > 0);
  I64 Rem = N - C + DMin2;
  I64 Step = -static_cast<I64>(Rem >= DMaj2);
  Rem -= DMaj2 & Step;
  const I64 Index0 = I64{Y0} * S.Width + X0;
  const I64 Index1 = Index0 + StepMaj + (StepMin & Step);
  Rem += DMin2;
  Step = -static_cast<I64>(Rem >= DMaj2);
  const I64 Index2 = Index1 + StepMaj + (StepMin & Step);
  std::uint32_t* const Bits = S.Bits;
  if (N == 0) return true;  // a zero-length line paints nothing
  // Indexing by the comparisons keeps the stores free of branches, which
  // the compiler would otherwise bring back for plain conditions.
  const I64 Indices[3] = {Index0, Index1, Index2};
  Bits[Index0] = Value;
  Bits[Indices[N > 1]] = Value;
  Bits[Indices[2 * (N > 2)]] = Value;
  return true;
}

// A plain colour straight to a pixel; system colours through the table.
inline std::uint32_t PixelOf(TColor Color) {
  if (Color < 0) return ColorToPixel(Color);
  const auto C = static_cast<std::uint32_t>(Color);
  return 0xFF000000u | (C & 0xFFu) << 16 | (C & 0xFF00u) | (C >> 16 & 0xFFu);
}

// A styled or solid 1-pixel line; Phase is the pattern position of its first
// pixel. Background = nullptr leaves the gaps alone.
void PenLine(const TSurface& S, std::int64_t X0, std::int64_t Y0, std::int64_t X1, std::int64_t Y1,
             TMix Fore, const TMix* Background, TDash Dash, std::int64_t Phase) {
  std::uint32_t* const Bits = S.Bits;
  if (Dash.Length == 0) {
    if (Fore.And == 0) {
      const std::uint32_t Value = Fore.Xor;
      ThinLine(S, X0, Y0, X1, Y1, [Bits, Value](std::int64_t Index, std::int64_t) { Bits[Index] = Value; });
    } else {
      ThinLine(S, X0, Y0, X1, Y1, [Bits, Fore](std::int64_t Index, std::int64_t) { Apply(Bits[Index], Fore); });
    }
    return;
  }
  const TMix Back = Background != nullptr ? *Background : TMix{0xFFFFFFFFu, 0};
  ThinLine(S, X0, Y0, X1, Y1, [Bits, Fore, Back, Dash, Phase](std::int64_t Index, std::int64_t I) {
    const auto Pos = static_cast<unsigned>((Phase + I) % Dash.Length);
    Apply(Bits[Index], (Dash.Mask >> Pos & 1u) != 0 ? Fore : Back);
  });
}

// --- wide lines ---------------------------------------------------------

// The capsule of a wide line in doubled coordinates: the pixel (px, py) is
// inside when the distance from (2 px, 2 py) to the segment A-B is below
// Width (i.e. below Width / 2 in pixels).
struct TCapsule {
  std::int64_t AX, AY, BX, BY;
  std::int64_t Width;

  bool Inside(std::int64_t PX, std::int64_t PY) const {
    const std::int64_t X = 2 * PX;
    const std::int64_t Y = 2 * PY;
    const std::int64_t DX = BX - AX;
    const std::int64_t DY = BY - AY;
    const std::int64_t VX = X - AX;
    const std::int64_t VY = Y - AY;
    const Int128 R2 = Int128{Width} * Width;
    const Int128 Dot = Int128{VX} * DX + Int128{VY} * DY;
    const Int128 Len2 = Int128{DX} * DX + Int128{DY} * DY;
    if (Dot <= 0) return Int128{VX} * VX + Int128{VY} * VY < R2;
    if (Dot >= Len2) {
      const std::int64_t WX = X - BX;
      const std::int64_t WY = Y - BY;
      return Int128{WX} * WX + Int128{WY} * WY < R2;
    }
    const Int128 Cross = Int128{VX} * DY - Int128{VY} * DX;
    // Cross^2 < R2 * Len2. The coordinates stay below 2^33 in magnitude, so
    // R2 * Len2 < 2^115; a cross product of 2^63 or more is outside for sure.
    constexpr Int128 Big = Int128{1} << 63;
    if (Cross >= Big || Cross <= -Big) return false;
    return Cross * Cross < R2 * Len2;
  }
};

// Liang-Barsky clip of the segment to the box; false when nothing is left.
bool ClipSegment(double& X0, double& Y0, double& X1, double& Y1, double L, double T, double R,
                 double B) {
  double U0 = 0.0;
  double U1 = 1.0;
  const double DX = X1 - X0;
  const double DY = Y1 - Y0;
  const double P[4] = {-DX, DX, -DY, DY};
  const double Q[4] = {X0 - L, R - X0, Y0 - T, B - Y0};
  for (int I = 0; I < 4; ++I) {
    if (P[I] == 0.0) {
      if (Q[I] < 0.0) return false;
    } else {
      const double U = Q[I] / P[I];
      if (P[I] < 0.0) {
        U0 = std::max(U0, U);
      } else {
        U1 = std::min(U1, U);
      }
    }
  }
  if (U0 > U1) return false;
  const double NX0 = X0 + U0 * DX;
  const double NY0 = Y0 + U0 * DY;
  const double NX1 = X0 + U1 * DX;
  const double NY1 = Y0 + U1 * DY;
  X0 = NX0;
  Y0 = NY0;
  X1 = NX1;
  Y1 = NY1;
  return true;
}

void WideLine(const TSurface& S, std::int64_t X0, std::int64_t Y0, std::int64_t X1, std::int64_t Y1,
              std::int64_t Width, TMix Mix) {
  if (X0 == X1 && Y0 == Y1) return;  // a zero-length line draws nothing
  if (S.Width == 0 || S.Height == 0) return;
  Width = std::min<std::int64_t>(Width, std::int64_t{1} << 24);
  const std::int64_t Reach = Width / 2 + 1;
  if (std::max(X0, X1) + Reach < 0 || std::min(X0, X1) - Reach >= S.Width ||
      std::max(Y0, Y1) + Reach < 0 || std::min(Y0, Y1) - Reach >= S.Height)
    return;
  // Far-away end points are first cut back to the bitmap grown by more than
  // the pen's reach, so the exact arithmetic below stays in range.
  constexpr std::int64_t Far = std::int64_t{1} << 26;
  if (std::llabs(X0) > Far || std::llabs(Y0) > Far || std::llabs(X1) > Far || std::llabs(Y1) > Far) {
    double FX0 = static_cast<double>(X0), FY0 = static_cast<double>(Y0);
    double FX1 = static_cast<double>(X1), FY1 = static_cast<double>(Y1);
    const double Margin = static_cast<double>(Reach + 2);
    if (!ClipSegment(FX0, FY0, FX1, FY1, -Margin, -Margin, static_cast<double>(S.Width) + Margin,
                     static_cast<double>(S.Height) + Margin))
      return;
    X0 = std::llround(FX0);
    Y0 = std::llround(FY0);
    X1 = std::llround(FX1);
    Y1 = std::llround(FY1);  // a visible part of no length leaves a round dot
  }
  const std::int64_t Shift = (Width % 2 == 0) ? 1 : 0;
  const TCapsule Cap{2 * X0 - Shift, 2 * Y0 - Shift, 2 * X1 - Shift, 2 * Y1 - Shift, Width};
  const std::int64_t RowLo = std::max<std::int64_t>(std::min(Y0, Y1) - Reach, 0);
  const std::int64_t RowHi = std::min<std::int64_t>(std::max(Y0, Y1) + Reach, S.Height - 1);
  const double AX = static_cast<double>(Cap.AX), AY = static_cast<double>(Cap.AY);
  const double BX = static_cast<double>(Cap.BX), BY = static_cast<double>(Cap.BY);
  const double DX = BX - AX, DY = BY - AY;
  const double Len = std::sqrt(DX * DX + DY * DY);
  const double W = static_cast<double>(Width);
  for (std::int64_t PY = RowLo; PY <= RowHi; ++PY) {
    // Estimate the span of the row in doubled units, then settle its ends
    // with the exact test (the capsule is convex, so the span is one run).
    const double Y = 2.0 * static_cast<double>(PY);
    double Lo = std::numeric_limits<double>::infinity();
    double Hi = -Lo;
    for (const auto& [CX, CY] : {std::pair{AX, AY}, std::pair{BX, BY}}) {
      const double H = W * W - (Y - CY) * (Y - CY);
      if (H >= 0.0) {
        const double Root = std::sqrt(H);
        Lo = std::min(Lo, CX - Root);
        Hi = std::max(Hi, CX + Root);
      }
    }
    if (DY != 0.0) {
      // |(X - AX) DY - (Y - AY) DX| < W Len and 0 <= (X - AX) DX + (Y - AY) DY <= Len^2.
      const double Mid = AX + (Y - AY) * DX / DY;
      const double Half = std::abs(W * Len / DY);
      double BLo = Mid - Half, BHi = Mid + Half;
      if (DX != 0.0) {
        double E0 = AX - (Y - AY) * DY / DX;
        double E1 = AX + (Len * Len - (Y - AY) * DY) / DX;
        if (E0 > E1) std::swap(E0, E1);
        BLo = std::max(BLo, E0);
        BHi = std::min(BHi, E1);
      } else if ((Y - AY) * DY < 0.0 || (Y - AY) * DY > Len * Len) {
        BLo = 1.0;
        BHi = 0.0;
      }
      if (BLo <= BHi) {
        Lo = std::min(Lo, BLo);
        Hi = std::max(Hi, BHi);
      }
    } else if (std::abs(Y - AY) < W) {
      Lo = std::min(Lo, std::min(AX, BX));
      Hi = std::max(Hi, std::max(AX, BX));
    }
    if (!(Lo <= Hi)) continue;
    // Candidates one pixel either side of the estimate: shrink to the first
    // and last inside pixels, then grow while the neighbours are inside.
    const double Limit = static_cast<double>(S.Width) + 2.0;
    std::int64_t Left = static_cast<std::int64_t>(std::ceil(std::clamp(Lo / 2.0, -2.0, Limit))) - 1;
    std::int64_t Right = static_cast<std::int64_t>(std::floor(std::clamp(Hi / 2.0, -2.0, Limit))) + 1;
    while (Left <= Right && !Cap.Inside(Left, PY)) ++Left;
    while (Right >= Left && !Cap.Inside(Right, PY)) --Right;
    if (Left > Right) continue;
    while (Left > 0 && Cap.Inside(Left - 1, PY)) --Left;
    while (Right < S.Width - 1 && Cap.Inside(Right + 1, PY)) ++Right;
    const std::int64_t L = std::max<std::int64_t>(Left, 0);
    const std::int64_t R = std::min<std::int64_t>(Right, S.Width - 1);
    if (L > R) continue;
    FillBox(S, L, PY, R + 1, PY + 1, Mix);
  }
}

// The rectangle [X0, X0 + W) from a GDI extent: a negative extent reaches
// back from X0, X0 itself included.
void Normalise(std::int64_t& X, std::int64_t& W) {
  if (W < 0) {
    X += W + 1;
    W = -W;
  }
}

// LineTo in general: any pen, any mode, any coordinates.
[[gnu::noinline]] void PenLineTo(const TSurface& S, const TPen& Pen, const TBrush& Brush, std::int64_t X0,
                                 std::int64_t Y0, std::int64_t X, std::int64_t Y) {
  if (Pen.Style == psClear || Pen.Mode == pmNop) return;
  const TMix Fore = MakeMix(Pen.Mode, ColorToPixel(Pen.Color));
  if (Pen.Width > 1) {
    WideLine(S, X0, Y0, X, Y, Pen.Width, Fore);
    return;
  }
  const TDash Dash = DashOf(Pen.Style);
  if (Dash.Length == 0) {
    PenLine(S, X0, Y0, X, Y, Fore, nullptr, Dash, 0);
    return;
  }
  const TMix Back = MakeMix(Pen.Mode, ColorToPixel(Brush.Color));
  PenLine(S, X0, Y0, X, Y, Fore, Brush.Style == bsSolid ? &Back : nullptr, Dash, 0);
}

// PATCOPY with the brush over a GDI extent (negative extents reach back).
void PatFill(TBitmap& Bitmap, const TBrush& Brush, std::int64_t X, std::int64_t Y, std::int64_t W,
             std::int64_t H) {
  if (Brush.Style == bsClear) return;  // a hollow brush paints nothing
  Normalise(X, W);
  Normalise(Y, H);
  Bitmap.NoteChanged(X, Y, X + W, Y + H);
  FillBox(SurfaceOf(Bitmap), X, Y, X + W, Y + H, TMix{0, ColorToPixel(Brush.Color)});
}

}  // namespace

TCanvas::TCanvas(TBitmap& Bitmap) : FBitmap(Bitmap) {}

// ============================================================ recording

void TCanvas::StartRecord(TCanvasRecord& Into, bool Dry, const TCanvasRecord* Replay) {
  FRecorder.Start(Into, Dry, Replay);
  FSink = &FRecorder;
}

void TCanvas::StopRecord() { FSink = nullptr; }

// ============================================================== drawing

void TCanvas::MoveTo(std::int32_t X, std::int32_t Y) { FPenPos = TPoint{X, Y}; }

void TCanvas::LineTo(std::int32_t X, std::int32_t Y) {
  const std::int64_t X0 = std::int64_t{FPenPos.X} + FOrigin.X, Y0 = std::int64_t{FPenPos.Y} + FOrigin.Y;
  const std::int64_t X1 = std::int64_t{X} + FOrigin.X, Y1 = std::int64_t{Y} + FOrigin.Y;
  if (FSink != nullptr && !FSink->Call(*this, opLineTo, {FPenPos.X, FPenPos.Y, X, Y})) {
    FPenPos = TPoint{X, Y};
    return;
  }
  FPenPos = TPoint{X, Y};
  // A wide pen's round caps reach half its width past either end (the
  // dash background and the odd pixel of rounding: one more).
  const std::int64_t Reach = std::max<std::int32_t>(FPen.Width, 1) / 2 + 1;
  FBitmap.NoteDrawn(std::min(X0, X1) - Reach, std::min(Y0, Y1) - Reach, std::max(X0, X1) + Reach + 1,
                    std::max(Y0, Y1) + Reach + 1);
  if (FPen.Width <= 1 && (FPen.Style == psSolid || FPen.Style == psInsideFrame) && FPen.Mode == pmCopy &&
      FPen.Color >= 0 && FPaths.ShortLines && ShortCopyLine(SurfaceOf(FBitmap), X0, Y0, X1, Y1, PixelOf(FPen.Color)))
    return;
  PenLineTo(SurfaceOf(FBitmap), FPen, FBrush, X0, Y0, X1, Y1);
}

void TCanvas::PolylineTo(std::span<const TPoint> Points) {
  if (FSink != nullptr || FPen.Width > 1 || (FPen.Style != psSolid && FPen.Style != psInsideFrame) ||
      FPen.Mode != pmCopy || FPen.Color < 0) {
    for (const TPoint& P : Points) LineTo(P.X, P.Y);
    return;
  }
  const TSurface S = SurfaceOf(FBitmap);
  const std::uint32_t Value = PixelOf(FPen.Color);
  const bool Short = FPaths.ShortLines;
  // Groups of segments within a small box inside the bitmap: the group's
  // box is noted (as LineTo would, one pixel of reach around each segment)
  // before its pixels are drawn, so that a hook sees each area before it
  // changes. A segment reaching outside is a group of its own, so that
  // the clipped union is LineTo's.
  constexpr std::int64_t GroupWidth = 8, GroupHeight = 32;
  const auto Inside = [&S](std::int64_t X, std::int64_t Y) {
    return static_cast<std::uint64_t>(X) < static_cast<std::uint64_t>(S.Width) &&
           static_cast<std::uint64_t>(Y) < static_cast<std::uint64_t>(S.Height);
  };
  std::int64_t X0 = std::int64_t{FPenPos.X} + FOrigin.X, Y0 = std::int64_t{FPenPos.Y} + FOrigin.Y;
  std::size_t K = 0;
  while (K < Points.size()) {
    std::int64_t L = X0, R = X0, T = Y0, B = Y0;
    bool In = Inside(X0, Y0);
    std::size_t End = K;
    for (; End < Points.size(); ++End) {
      const std::int64_t X = std::int64_t{Points[End].X} + FOrigin.X, Y = std::int64_t{Points[End].Y} + FOrigin.Y;
      const std::int64_t NL = std::min(L, X), NR = std::max(R, X), NT = std::min(T, Y), NB = std::max(B, Y);
      const bool NIn = In && Inside(X, Y);
      if (End > K && (!NIn || NR - NL > GroupWidth || NB - NT > GroupHeight)) break;
      L = NL, R = NR, T = NT, B = NB;
      In = NIn;
      if (!In) {
        ++End;
        break;
      }
    }
    FBitmap.NoteDrawn(L - 1, T - 1, R + 2, B + 2);
    for (; K < End; ++K) {
      const std::int64_t X1 = std::int64_t{Points[K].X} + FOrigin.X, Y1 = std::int64_t{Points[K].Y} + FOrigin.Y;
      if (!Short || !ShortCopyLine(S, X0, Y0, X1, Y1, Value)) PenLineTo(S, FPen, FBrush, X0, Y0, X1, Y1);
      X0 = X1;
      Y0 = Y1;
    }
  }
  if (!Points.empty()) FPenPos = Points.back();
}

void TCanvas::Rectangle(std::int32_t Left, std::int32_t Top, std::int32_t Right, std::int32_t Bottom) {
  if (FSink != nullptr && !FSink->Call(*this, opRectangle, {Left, Top, Right, Bottom})) return;
  std::int64_t L = std::int64_t{std::min(Left, Right)} + FOrigin.X, R = std::int64_t{std::max(Left, Right)} + FOrigin.X;
  std::int64_t T = std::int64_t{std::min(Top, Bottom)} + FOrigin.Y, B = std::int64_t{std::max(Top, Bottom)} + FOrigin.Y;
  if (L == R || T == B) return;
  {
    const std::int64_t Reach = std::max<std::int32_t>(FPen.Width, 1);
    FBitmap.NoteChanged(L - Reach, T - Reach, R + Reach, B + Reach);
  }
  const TSurface S = SurfaceOf(FBitmap);
  const bool Fill = FBrush.Style != bsClear;
  const TMix BrushMix = MakeMix(FPen.Mode, ColorToPixel(FBrush.Color));
  if (FPen.Style == psClear) {
    // Without an outline the filled area is one pixel smaller each way.
    if (Fill) FillBox(S, L, T, R - 1, B - 1, BrushMix);
    return;
  }
  const TMix PenMix = MakeMix(FPen.Mode, ColorToPixel(FPen.Color));
  const std::int64_t W = std::max<std::int32_t>(FPen.Width, 1);
  if (W == 1) {
    if (Fill) FillBox(S, L + 1, T + 1, R - 1, B - 1, BrushMix);
    const TDash Dash = DashOf(FPen.Style);
    const TMix* Back = (Dash.Length != 0 && Fill) ? &BrushMix : nullptr;
    if (R - L == 1) {
      PenLine(S, L, T, L, B, PenMix, Back, Dash, 0);
    } else if (B - T == 1) {
      PenLine(S, R - 1, T, L - 1, T, PenMix, Back, Dash, 0);
    } else {
      // One closed figure, each pixel once: from the top-right corner
      // counter-clockwise, the pattern running on around the corners.
      std::int64_t Phase = 0;
      const std::int64_t Len = std::max<std::int64_t>(Dash.Length, 1);
      PenLine(S, R - 1, T, L, T, PenMix, Back, Dash, Phase);
      Phase = (Phase + (R - 1 - L)) % Len;
      PenLine(S, L, T, L, B - 1, PenMix, Back, Dash, Phase);
      Phase = (Phase + (B - 1 - T)) % Len;
      PenLine(S, L, B - 1, R - 1, B - 1, PenMix, Back, Dash, Phase);
      Phase = (Phase + (R - 1 - L)) % Len;
      PenLine(S, R - 1, B - 1, R - 1, T, PenMix, Back, Dash, Phase);
    }
    return;
  }
  // Wide pen: a solid band W pixels thick centred on the 1-pixel outline
  // (inside it for psInsideFrame), the brush inside the band.
  std::int64_t OL, OT, OR, OB, IL, IT, IR, IB;
  if (FPen.Style == psInsideFrame) {
    OL = L, OT = T, OR = R, OB = B;
    IL = L + W, IT = T + W, IR = R - W, IB = B - W;
  } else {
    OL = L - W / 2, OT = T - W / 2, OR = R + (W - 1) / 2, OB = B + (W - 1) / 2;
    IL = L + (W - 1) / 2 + 1, IT = T + (W - 1) / 2 + 1, IR = R - 1 - W / 2, IB = B - 1 - W / 2;
  }
  if (IL >= IR || IT >= IB) {
    FillBox(S, OL, OT, OR, OB, PenMix);
    return;
  }
  if (Fill) FillBox(S, IL, IT, IR, IB, BrushMix);
  FillBox(S, OL, OT, OR, IT, PenMix);
  FillBox(S, OL, IB, OR, OB, PenMix);
  FillBox(S, OL, IT, IL, IB, PenMix);
  FillBox(S, IR, IT, OR, IB, PenMix);
}

void TCanvas::FillRect(const TRect& R) {
  if (FSink != nullptr && !FSink->Call(*this, opFillRect, {R.Left, R.Top, R.Right, R.Bottom})) return;
  // As the platform's FillRect: a PATCOPY over the rectangle's extent.
  PatFill(FBitmap, FBrush, std::int64_t{R.Left} + FOrigin.X, std::int64_t{R.Top} + FOrigin.Y,
          std::int64_t{R.Right} - R.Left, std::int64_t{R.Bottom} - R.Top);
}

void TCanvas::SetPixel(std::int32_t X, std::int32_t Y, TColor Color) {
  if (FSink != nullptr && !FSink->Call(*this, opSetPixel, {X, Y, ColorToPixel(Color)})) return;
  const std::int64_t PX = std::int64_t{X} + FOrigin.X, PY = std::int64_t{Y} + FOrigin.Y;
  if (PX < 0 || PY < 0 || PX >= FBitmap.Width() || PY >= FBitmap.Height()) return;
  FBitmap.NoteChanged(PX, PY, PX + 1, PY + 1);
  FBitmap.Bits()[static_cast<std::size_t>(PY) * static_cast<std::size_t>(FBitmap.Width()) +
                 static_cast<std::size_t>(PX)] = ColorToPixel(Color);
}

TColor TCanvas::GetPixel(std::int32_t X, std::int32_t Y) const {
  const std::int64_t PX = std::int64_t{X} + FOrigin.X, PY = std::int64_t{Y} + FOrigin.Y;
  if (PX < 0 || PY < 0 || PX >= FBitmap.Width() || PY >= FBitmap.Height()) return clBlack;
  return FBitmap.GetPixel(static_cast<std::int32_t>(PX), static_cast<std::int32_t>(PY));
}

void TCanvas::PatBlt(std::int32_t X, std::int32_t Y, std::int32_t Width, std::int32_t Height) {
  if (FSink != nullptr && !FSink->Call(*this, opPatBlt, {X, Y, Width, Height})) return;
  PatFill(FBitmap, FBrush, std::int64_t{X} + FOrigin.X, std::int64_t{Y} + FOrigin.Y, Width, Height);
}

void TCanvas::BitBlt(std::int32_t X, std::int32_t Y, std::int32_t Width, std::int32_t Height,
                     const TCanvas& Source, std::int32_t SrcX, std::int32_t SrcY) {
  // The pixels copied are not in the call's arguments.
  if (FSink != nullptr && !FSink->OpaqueCall()) return;
  std::int64_t DX = std::int64_t{X} + FOrigin.X, DY = std::int64_t{Y} + FOrigin.Y, W = Width, H = Height;
  std::int64_t SX = std::int64_t{SrcX} + Source.FOrigin.X, SY = std::int64_t{SrcY} + Source.FOrigin.Y;
  // Negative extents: both rectangles reach back from their corner (no mirroring).
  if (W < 0) {
    DX += W + 1;
    SX += W + 1;
    W = -W;
  }
  if (H < 0) {
    DY += H + 1;
    SY += H + 1;
    H = -H;
  }
  TBitmap& Dst = FBitmap;
  const TBitmap& Src = Source.FBitmap;
  // Clip the destination to its bitmap, then the source to its own.
  if (DX < 0) {
    SX -= DX;
    W += DX;
    DX = 0;
  }
  if (DY < 0) {
    SY -= DY;
    H += DY;
    DY = 0;
  }
  if (SX < 0) {
    DX -= SX;
    W += SX;
    SX = 0;
  }
  if (SY < 0) {
    DY -= SY;
    H += SY;
    SY = 0;
  }
  W = std::min({W, Dst.Width() - DX, Src.Width() - SX});
  H = std::min({H, Dst.Height() - DY, Src.Height() - SY});
  if (W <= 0 || H <= 0) return;
  Dst.NoteChanged(DX, DY, DX + W, DY + H);
  const std::size_t Bytes = static_cast<std::size_t>(W) * sizeof(std::uint32_t);
  const std::int64_t DStride = Dst.Width();
  const std::int64_t SStride = Src.Width();
  std::uint32_t* const DBits = Dst.Bits();
  const std::uint32_t* const SBits = Src.Bits();
  if (&Dst == &Src && DY > SY) {
    // Moving down within one picture: copy the rows bottom-up.
    for (std::int64_t Row = H - 1; Row >= 0; --Row)
      std::memmove(DBits + (DY + Row) * DStride + DX, SBits + (SY + Row) * SStride + SX, Bytes);
  } else {
    for (std::int64_t Row = 0; Row < H; ++Row)
      std::memmove(DBits + (DY + Row) * DStride + DX, SBits + (SY + Row) * SStride + SX, Bytes);
  }
}

}  // namespace quorvadel
