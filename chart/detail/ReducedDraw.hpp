// Drawing many vertices at the cost of the pixels they decide: a polyline's
// segments with each pixel column (a row, top to bottom) of many vertices
// settled by its extremes, and points through a per-pixel occupancy pass.
// Both give exactly the pixels of DrawLine on every segment and DrawPoint on
// every point (Render.cpp keeps those as the reference and the fallback).
#pragma once

#include <cstdint>

#include "chart/Scope.hpp"
#include "chart/detail/DrawTarget.hpp"
#include "chart/detail/StoreIndex.hpp"
#include "chart/detail/VisibleStretch.hpp"

namespace quorvadel::detail {

// Whether painting a pixel twice, or in another order, leaves what painting
// it once does: a solid pen in copy mode. Other pens (styles restart their
// pattern at each segment, xor and not modes undo themselves) take the
// every-segment path.
bool PenAllowsReduction(const TPen& Pen);

// The segments (I, I + 1), I in [First, Last), whose two ends are finite,
// each as DrawLine draws it on Target, with the canvas' pen (set by the
// caller, PenAllowsReduction true); Panel maps the vertices. Index and Runs: Pline is the panel's store,
// indexed by Index, ascending along the data axis between the descents of
// Runs; long ascending stretches are then drawn from the block summary.
// Without (nullptr) every vertex is read once.
void DrawChainReduced(const TIndicator& Panel, const TDrawTarget& Target, const TPline& Pline, std::int32_t First,
                      std::int32_t Last, const TStoreIndex* Index, const TRuns& Runs);

// DrawPoint(vertex I, Color) onto Into for every I in [First, End) with
// finite coordinates; each pixel is written once.
void DrawPointsReduced(const TIndicator& Panel, TCanvas& Into, const TPline& Pline, std::int32_t First,
                       std::int32_t End, TColor Color);

}  // namespace quorvadel::detail
