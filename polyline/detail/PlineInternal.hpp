// Small helpers shared by the TPline sources: scratch room for one vertex,
// vertex copies, and the rounding of axis numbers that travel as doubles.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

namespace quorvadel::detail {

// Room for one vertex of Dimension doubles: on the stack when it is small,
// otherwise one heap block (allocated before the caller changes anything).
template <std::int32_t StackDoubles>
class TVertexBuf {
public:
  explicit TVertexBuf(std::int32_t Dimension) {
    if (Dimension > StackDoubles) {
      FHeap.reset(new double[static_cast<std::size_t>(Dimension)]);
      FData = FHeap.get();
    }
  }
  TVertexBuf(const TVertexBuf&) = delete;
  TVertexBuf& operator=(const TVertexBuf&) = delete;
  double* Data() { return FData; }

private:
  double FLocal[StackDoubles];
  std::unique_ptr<double[]> FHeap;
  double* FData = FLocal;
};

// Copies one vertex (overlap-safe); the common small dimensions stay inline.
inline void MoveVertex(double* Dst, const double* Src, std::int32_t Dimension) {
  switch (Dimension) {
    case 1:
      Dst[0] = Src[0];
      return;
    case 2: {
      const double A = Src[0], B = Src[1];
      Dst[0] = A;
      Dst[1] = B;
      return;
    }
    case 3: {
      const double A = Src[0], B = Src[1], C = Src[2];
      Dst[0] = A;
      Dst[1] = B;
      Dst[2] = C;
      return;
    }
    default:
      std::memmove(Dst, Src, static_cast<std::size_t>(Dimension) * sizeof(double));
  }
}

// Axis number carried by a double: rounded to the nearest integer, halves to
// even. NaN and values below 0.5 give 0; values beyond any dimension give a
// number above every 32-bit dimension.
inline std::int64_t AxisOf(double P) {
  if (!(P >= 0.5)) return 0;
  if (P >= 4294967296.0) return std::int64_t{1} << 32;
  auto T = static_cast<std::int64_t>(P);  // truncation; exact below 2^32
  const double Frac = P - static_cast<double>(T);
  if (Frac > 0.5 || (Frac == 0.5 && (T & 1) != 0)) ++T;
  return T;
}

}  // namespace quorvadel::detail
