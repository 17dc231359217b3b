// Uses only the installed polyline container (Lumetra::Polyline, or
// pkg-config lumetra-polyline): no chart, no Qt.
#include <cstdio>

#include "polyline/_Plines.hpp"

using namespace quorvadel;

int main() {
  TPline P(2);
  for (int K = 0; K < 5; ++K) P.AddVertex({static_cast<double>(K), static_cast<double>(K * K)});
  if (P.Count() != 5 || PlinesCount != 1) {
    std::fprintf(stderr, "polyline_only: count %d, PlinesCount %d\n", static_cast<int>(P.Count()),
                 static_cast<int>(PlinesCount));
    return 1;
  }
  std::printf("polyline_only: %d vertices\n", static_cast<int>(P.Count()));
  return 0;
}
