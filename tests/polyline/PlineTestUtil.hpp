// Helpers shared by the TPline suites: building polylines from literals and
// taking a full snapshot of their visible state.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "polyline/_Plines.hpp"

namespace quorvadel::testing {

using TRows = std::vector<std::vector<double>>;

inline void AddRows(TPline& P, const TRows& Rows) {
  for (const auto& R : Rows) P.AddVertex(std::span<const double>(R));
}

// The coordinates of every vertex in use.
inline TRows Rows(const TPline& P) {
  TRows Out;
  for (std::int32_t I = 0; I < P.Count(); ++I) {
    const double* V = P.GetVertex(I);
    Out.emplace_back(V, V + P.Dimension());
  }
  return Out;
}

// Everything a caller can observe of a polyline.
struct TState {
  std::int32_t Dimension = 0;
  std::int32_t Count = 0;
  std::int32_t Capacity = 0;
  TRows Vertices;
  std::string Comment;
  std::int32_t Tag = 0;
  bool Descending = false;
  bool BoundsValid = false;
  friend bool operator==(const TState&, const TState&) = default;
};

inline TState StateOf(const TPline& P) {
  return {P.Dimension(), P.Count(), P.Capacity(), Rows(P), P.Comment,
          P.Tag,         P.Descending, P.BoundsValid()};
}

inline std::ostream& operator<<(std::ostream& Os, const TState& S) {
  Os << "{dim " << S.Dimension << ", count " << S.Count << ", capacity " << S.Capacity
     << ", tag " << S.Tag << ", comment \"" << S.Comment << "\", descending " << S.Descending
     << ", bounds " << S.BoundsValid << ", vertices";
  for (const auto& R : S.Vertices) {
    Os << " (";
    for (std::size_t K = 0; K < R.size(); ++K) Os << (K ? ", " : "") << R[K];
    Os << ")";
  }
  return Os << "}";
}

}  // namespace quorvadel::testing
