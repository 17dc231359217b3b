// TPline: ordering, searching and clipping, and the four comparators.
//
// Contents
//   1. Comparators: By1Axis, ByNAxis, ByDataFirst, ByCoord
//   2. Sort, QuickSort, Find
//   3. RemoveData, Clip, ClipByRange
//   4. SwapAxis, SwapAxis3
#include <cmath>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Exceptions.hpp"
#include "polyline/detail/PlineInternal.hpp"
#include "polyline/_Plines.hpp"

namespace quorvadel {

using detail::AxisOf;
using detail::MoveVertex;

// ------------------------------------------------------------ Comparators

namespace {

// Comparators are plain functions and know no polyline: they refuse what
// they can tell is wrong (too few Params, an axis below 1); Sort and Find
// check the axes against the dimension before they start.
[[noreturn, gnu::cold, gnu::noinline]] void CompareError(const char* Name, const char* Reason) {
  throw Exception(std::string("TPline.") + Name + ": " + Reason);
}

inline std::size_t CompareAxis(const char* Name, double P) {
  const std::int64_t A = AxisOf(P);
  if (A < 1) CompareError(Name, "Axis below 1");
  return static_cast<std::size_t>(A - 1);
}

// The comparisons themselves, on checked parameters (A counts from 0). The
// public comparators and the inlined loops of Sort and Find share them.
inline int Order(double X, double Y) {
  if (X == Y) return 0;
  return X > Y ? 1 : -1;
}

// By1Axis, ByDataFirst and ByCoord rank vertices by one number each: the
// comparison is Rank(Key(V1), Key(V2)), so Find can keep the best key.
struct TBy1Axis {
  std::size_t A;
  double Key(const double* V) const { return V[A]; }
  static int Rank(double K1, double K2) { return Order(K1, K2); }
  int operator()(const double* V1, const double* V2) const { return Rank(Key(V1), Key(V2)); }
};

struct TByNAxis {
  std::span<const double> Params;  // already checked
  int operator()(const double* V1, const double* V2) const {
    for (const double P : Params) {
      const auto A = static_cast<std::size_t>(AxisOf(P) - 1);
      if (V1[A] != V2[A]) return V1[A] > V2[A] ? 1 : -1;
    }
    return 0;
  }
};

struct TByDataFirst {
  std::size_t A;
  double X;
  // 1 when the vertex holds the value: such a vertex ranks first (lower).
  double Key(const double* V) const { return V[A] == X ? 1.0 : 0.0; }
  static int Rank(double K1, double K2) { return K1 == K2 ? 0 : (K1 > K2 ? -1 : 1); }
  int operator()(const double* V1, const double* V2) const { return Rank(Key(V1), Key(V2)); }
};

struct TByCoord {
  std::size_t A;
  double C;
  double Key(const double* V) const { return std::fabs(V[A] - C); }
  // The nearer vertex (smaller distance) is the greater.
  static int Rank(double D1, double D2) {
    if (D1 == D2) return 0;
    return D1 > D2 ? -1 : 1;
  }
  int operator()(const double* V1, const double* V2) const { return Rank(Key(V1), Key(V2)); }
};

}  // namespace

int By1Axis(const double* V1, const double* V2, std::span<const double> Params) {
  if (Params.empty()) CompareError("By1Axis", "Params too short");
  return TBy1Axis{CompareAxis("By1Axis", Params[0])}(V1, V2);
}

int ByNAxis(const double* V1, const double* V2, std::span<const double> Params) {
  for (const double P : Params) {
    const std::size_t A = CompareAxis("ByNAxis", P);
    if (V1[A] != V2[A]) return V1[A] > V2[A] ? 1 : -1;
  }
  return 0;
}

int ByDataFirst(const double* V1, const double* V2, std::span<const double> Params) {
  if (Params.size() < 2) CompareError("ByDataFirst", "Params too short");
  return TByDataFirst{CompareAxis("ByDataFirst", Params[0]), Params[1]}(V1, V2);
}

int ByCoord(const double* V1, const double* V2, std::span<const double> Params) {
  if (Params.size() < 2) CompareError("ByCoord", "Params too short");
  return TByCoord{CompareAxis("ByCoord", Params[0]), Params[1]}(V1, V2);
}

// ------------------------------------------------------- Sort, QuickSort, Find

void TPline::CheckCompareParams(const char* Op, TVertexCompare Compare,
                                std::span<const double> Params) const {
  std::size_t MinParams = 0;
  std::size_t AxisParams = 0;
  if (Compare == By1Axis) {
    MinParams = AxisParams = 1;
  } else if (Compare == ByDataFirst || Compare == ByCoord) {
    MinParams = 2;
    AxisParams = 1;
  } else if (Compare == ByNAxis) {
    AxisParams = Params.size();
  }
  if (Params.size() < MinParams) Error(std::string(Op) + ": Params too short");
  for (std::size_t K = 0; K < AxisParams; ++K) {
    const std::int64_t A = AxisOf(Params[K]);
    if (A < 1 || A > FDimension) Error(std::string(Op) + ": Axis out of Dimension");
  }
}

namespace {

// A comparison with the sort sign (+1 or -1) applied to its sign.
template <class TCore>
struct TSigned {
  TCore Core;
  int Sign;
  int operator()(const double* V1, const double* V2) const { return Core(V1, V2) * Sign; }
};

// Any other comparator, called through its pointer; only its sign counts.
struct TCall {
  TVertexCompare Compare;
  std::span<const double> Params;
  int operator()(const double* V1, const double* V2) const {
    const int C = Compare(V1, V2, Params);
    return (C > 0) - (C < 0);
  }
};

// Hands Run the comparison for Compare: the four known comparators inlined
// (their Params are checked already), any other through its pointer.
template <class TRun>
decltype(auto) WithCompare(TVertexCompare Compare, std::span<const double> Params, int Sign,
                           TRun&& Run) {
  const auto Axis0 = [&] { return static_cast<std::size_t>(AxisOf(Params[0]) - 1); };
  if (Compare == By1Axis) return Run(TSigned<TBy1Axis>{{Axis0()}, Sign});
  if (Compare == ByNAxis) return Run(TSigned<TByNAxis>{{Params}, Sign});
  if (Compare == ByDataFirst) return Run(TSigned<TByDataFirst>{{Axis0(), Params[1]}, Sign});
  if (Compare == ByCoord) return Run(TSigned<TByCoord>{{Axis0(), Params[1]}, Sign});
  return Run(TSigned<TCall>{{Compare, Params}, Sign});
}

// Runs Action when the scope ends, also by an exception.
template <class F>
struct TFinally {
  F Action;
  ~TFinally() { Action(); }
};
template <class F>
TFinally(F) -> TFinally<F>;

}  // namespace

// The partition sort on a copied middle pivot: the left part first, the
// right part in the same frame. Pending right parts sit on a heap stack
// instead of the call stack, so any input, however unbalanced, sorts within
// bounded stack. The scans stop at the ends of the range: for a consistent
// comparator they stop there anyway, and an inconsistent one (NaN
// coordinates) can then neither run off the range nor loop forever.
template <class TCmp>
void TPline::QuickSort(std::int32_t L, std::int32_t R, double* Swap, double* Pivot, TCmp Cmp) {
  struct TRange {
    std::int32_t L, R;
  };
  std::vector<TRange> Pending;
  for (;;) {
    std::int32_t I = L;
    std::int32_t J = R;
    MoveVertex(Pivot, GetReference((L + R) / 2), FDimension);
    do {
      while (I < R && Cmp(GetReference(I), Pivot) < 0) ++I;
      while (J > L && Cmp(GetReference(J), Pivot) > 0) --J;
      if (I <= J) {
        if (I != J) {
          MoveVertex(Swap, GetReference(I), FDimension);
          MoveVertex(GetReference(I), GetReference(J), FDimension);
          MoveVertex(GetReference(J), Swap, FDimension);
        }
        ++I;
        --J;
      }
    } while (I <= J);
    if (L < J) {
      if (I < R) Pending.push_back({I, R});
      R = J;
    } else if (I < R) {
      L = I;
    } else if (!Pending.empty()) {
      L = Pending.back().L;
      R = Pending.back().R;
      Pending.pop_back();
    } else {
      return;
    }
  }
}

void TPline::Sort(TVertexCompare Compare, std::span<const double> Params) {
  if (Compare == nullptr) Error("TPline.Sort: Compare is nil");
  CheckCompareParams("TPline.Sort", Compare, Params);
  if (FVertices == nullptr || FCount <= 0) return;
  const TVertexCompare Saved = FCompare;
  TFinally Restore{[&] {
    FCompare = Saved;
    FSortParams = {};
    Descending = false;
  }};
  // A copy: the caller's array may even lie in this buffer.
  const std::vector<double> Copy(Params.begin(), Params.end());
  FCompare = Compare;
  FSortParams = Copy;
  FSortSign = Descending ? -1 : 1;
  detail::TVertexBuf<SmallDimension> Swap(FDimension);
  detail::TVertexBuf<SmallDimension> Pivot(FDimension);
  WithCompare(FCompare, FSortParams, FSortSign,
              [&](auto Cmp) { QuickSort(0, FCount - 1, Swap.Data(), Pivot.Data(), Cmp); });
  ++FEdits;
}

namespace {

template <class TCmp>
concept CKeyed = requires(const TCmp& C, const double* V) {
  { C.Core.Key(V) } -> std::same_as<double>;
};

// The first index of the greatest key; Sign is +1 or -1.
template <int Sign, class TCore>
std::int32_t FindByKey(const TCore& Core, const double* V, std::int32_t Count,
                       std::int32_t Dimension) {
  std::int32_t Result = 0;
  double Best = Core.Key(V);
  for (std::int32_t B = 1; B < Count; ++B) {
    V += Dimension;
    const double K = Core.Key(V);
    if (TCore::Rank(K, Best) * Sign > 0) {
      Best = K;
      Result = B;
    }
  }
  return Result;
}

}  // namespace

template <class TCmp>
std::int32_t TPline::FindBest(TCmp Cmp) const {
  if constexpr (CKeyed<TCmp>) {
    // Only the key of the best vertex matters: no copy of it is needed.
    return Cmp.Sign > 0 ? FindByKey<1>(Cmp.Core, FVertices, FCount, FDimension)
                        : FindByKey<-1>(Cmp.Core, FVertices, FCount, FDimension);
  } else {
    detail::TVertexBuf<SmallDimension> Best(FDimension);
    std::int32_t Result = 0;
    MoveVertex(Best.Data(), GetReference(0), FDimension);
    for (std::int32_t B = 1; B < FCount; ++B) {
      if (Cmp(GetReference(B), Best.Data()) > 0) {
        MoveVertex(Best.Data(), GetReference(B), FDimension);
        Result = B;
      }
    }
    return Result;
  }
}

std::int32_t TPline::Find(TVertexCompare Compare, std::span<const double> Params) {
  if (Compare == nullptr) Error("TPline.Find: Compare is nil");
  CheckCompareParams("TPline.Find", Compare, Params);
  if (FVertices == nullptr || FCount <= 0) return -1;
  TFinally Reset{[&] { Descending = false; }};
  const std::vector<double> Copy(Params.begin(), Params.end());
  FSortSign = Descending ? -1 : 1;
  return WithCompare(Compare, Copy, FSortSign, [&](auto Cmp) { return FindBest(Cmp); });
}

// ------------------------------------------------ RemoveData, Clip, ClipByRange

std::int32_t TPline::RemoveData(std::int32_t Axis, double Value) {
  if (Axis < 1 || Axis > FDimension) Error("TPline.RemoveData: Axis out of Dimension");
  const std::size_t A = static_cast<std::size_t>(Axis - 1);
  std::int32_t W = 0;
  for (std::int32_t I = 0; I < FCount; ++I) {
    const double* V = GetReference(I);
    if (V[A] == Value) continue;
    if (I != W) MoveVertex(GetReference(W), V, FDimension);
    ++W;
  }
  FCount = W;
  NoteEdit();
  return W;
}

void TPline::Clip(std::int32_t FromIndex, std::int32_t ToIndex) {
  if (FromIndex < 0 || FromIndex >= FCount || ToIndex < 0 || ToIndex >= FCount) {
    Error("TPline.Cut: Index out of bounds");
  }
  if (ToIndex < FromIndex) Error("TPline.Cut: FromIndex greater then ToIndex");
  const std::int32_t N = ToIndex - FromIndex + 1;
  if (FromIndex > 0) {
    std::memmove(GetReference(0), GetReference(FromIndex),
                 static_cast<std::size_t>(N) * FDimension * sizeof(double));
  }
  SetCount(N);
  SetCapacity(N);
  NoteEdit();
}

void TPline::ClipByRange(double* Lower, double* Upper) {
  if (Lower == nullptr || Upper == nullptr) Error("TPline.ClipByRange: Lower or Upper is nil");
  TPline Inside(FDimension);
  for (std::int32_t J = 0; J < FDimension; ++J) {
    if (Lower[J] > Upper[J]) std::swap(Lower[J], Upper[J]);
  }
  for (std::int32_t I = 0; I < FCount; ++I) {
    const double* V = GetReference(I);
    std::int32_t J = 0;
    while (J < FDimension && !(V[J] < Lower[J] || V[J] > Upper[J])) ++J;
    if (J == FDimension) Inside.Add(V);
  }
  Assign(&Inside);
}

// ---------------------------------------------------------- SwapAxis, SwapAxis3

void TPline::SwapAxis(std::int32_t Axis1, std::int32_t Axis2) {
  if (Axis1 < 1 || Axis1 > FDimension || Axis2 < 1 || Axis2 > FDimension) {
    Error("TPline.SwapAxis: Axis1 or Axis2 out of Dimension");
  }
  if (Axis1 != Axis2) {
    const std::size_t A1 = static_cast<std::size_t>(Axis1 - 1);
    const std::size_t A2 = static_cast<std::size_t>(Axis2 - 1);
    for (std::int32_t I = 0; I < FCount; ++I) {
      double* V = GetReference(I);
      std::swap(V[A1], V[A2]);
    }
  }
  NoteEdit();
}

void TPline::SwapAxis3(std::int32_t Axis1, std::int32_t Axis2, std::int32_t Axis3, bool Gather) {
  // Coordinates 1 to 3 are read and written, so the dimension must hold them.
  if (FDimension < 3 || Axis1 < 1 || Axis1 > FDimension || Axis2 < 1 ||
      Axis2 > FDimension || Axis3 < 1 || Axis3 > FDimension) {
    Error("TPline.SwapAxis3: Axis1 or Axis2 or Axis3 out of Dimension");
  }
  const std::size_t A1 = static_cast<std::size_t>(Axis1 - 1);
  const std::size_t A2 = static_cast<std::size_t>(Axis2 - 1);
  const std::size_t A3 = static_cast<std::size_t>(Axis3 - 1);
  // Only the three coordinates involved need the copy of the vertex.
  for (std::int32_t I = 0; I < FCount; ++I) {
    double* V = GetReference(I);
    if (Gather) {
      const double T1 = V[A1], T2 = V[A2], T3 = V[A3];
      V[0] = T1;
      V[1] = T2;
      V[2] = T3;
    } else {
      const double T1 = V[0], T2 = V[1], T3 = V[2];
      V[A1] = T1;
      V[A2] = T2;
      V[A3] = T3;
    }
  }
  NoteEdit();
}

}  // namespace quorvadel
