// What the extension's translation units share: the scope object Python
// holds, colour conversion and the binding entry points.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>

#include "chart/FeedQueue.hpp"
#include "chart/Scope.hpp"

namespace quorvadel::python {

namespace py = pybind11;

/// The headless owner with the set of queues that feed its panel: the
/// queues are drained by an explicit call, as there is no frame timer.
struct TPyScope {
  TPyScope(std::int32_t Width, std::int32_t Height) { Scope.SetBounds(Width, Height); }
  TIndicator& Panel() { return Scope.Indicator(); }
  TOffscreenScope Scope;
  TFeedQueues Feeds;
};

/// Python colours are 0xRRGGBB ints or (r, g, b) tuples; the engine's
/// TColor is 0x00BBGGRR. Name is the argument's name for the error.
TColor ColorFromPython(py::handle Value, const char* Name);
/// (r, g, b).
py::tuple ColorToPython(TColor Color);

/// A channel index the panel has, or ValueError naming Name.
void CheckChannel(TPyScope& S, std::int32_t Channel, const char* Name);

void BindTypes(py::module_& M);
py::class_<TPyScope> BindScope(py::module_& M);
void BindFeed(py::module_& M, py::class_<TPyScope>& Scope);

}  // namespace quorvadel::python
