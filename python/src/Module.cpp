// The module _quorvadel: the enumerations, the read-out types and the
// exception, then the scope and its feed (ScopeBindings.cpp,
// FeedBindings.cpp).
#include <string>

#include "Bindings.hpp"
#include "chart/Readout.hpp"
#include "platform/Exceptions.hpp"

namespace quorvadel::python {

TColor ColorFromPython(py::handle Value, const char* Name) {
  std::int64_t R = 0;
  std::int64_t G = 0;
  std::int64_t B = 0;
  if (py::isinstance<py::int_>(Value) && !py::isinstance<py::bool_>(Value)) {
    const auto V = Value.cast<std::int64_t>();
    if (V < 0 || V > 0xFFFFFF) throw py::value_error(std::string(Name) + " must be 0x000000 .. 0xFFFFFF");
    R = (V >> 16) & 0xFF;
    G = (V >> 8) & 0xFF;
    B = V & 0xFF;
  } else if (py::isinstance<py::tuple>(Value) || py::isinstance<py::list>(Value)) {
    const auto Seq = py::reinterpret_borrow<py::sequence>(Value);
    if (Seq.size() != 3) throw py::value_error(std::string(Name) + " must be (r, g, b)");
    std::int64_t* Parts[3] = {&R, &G, &B};
    for (std::size_t K = 0; K < 3; ++K) {
      const py::object Part = Seq[K];
      if (!py::isinstance<py::int_>(Part)) throw py::type_error(std::string(Name) + " must hold ints");
      *Parts[K] = Part.cast<std::int64_t>();
      if (*Parts[K] < 0 || *Parts[K] > 255) throw py::value_error(std::string(Name) + " parts must be 0 .. 255");
    }
  } else {
    throw py::type_error(std::string(Name) + " must be an int 0xRRGGBB or an (r, g, b) tuple");
  }
  return static_cast<TColor>((B << 16) | (G << 8) | R);
}

py::tuple ColorToPython(TColor Color) {
  const auto C = static_cast<std::uint32_t>(Color);
  return py::make_tuple(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF);
}

void CheckChannel(TPyScope& S, std::int32_t Channel, const char* Name) {
  const std::int32_t Count = S.Panel().ChannelCount();
  if (Channel < 0 || Channel >= Count)
    throw py::value_error(std::string(Name) + " " + std::to_string(Channel) + " is not a channel (0 .. " +
                          std::to_string(Count - 1) + ")");
}

void BindTypes(py::module_& M) {
  // Subclasses (file and stream errors) are caught by reference too.
  py::register_exception<Exception>(M, "Error", PyExc_RuntimeError);
  M.attr("Error").attr("__doc__") = "An exception of the C++ engine (quorvadel::Exception), with its message.";

  py::enum_<TDataOrientation>(M, "Orientation", "Where the feed advances.")
      .value("LEFT_TO_RIGHT", doLeftToRight, "New points enter at the right edge (the default).")
      .value("TOP_TO_BOTTOM", doTopToBottom, "New points enter at the top edge.");
  py::enum_<TDrawType>(M, "DrawType", "How a trace is drawn.")
      .value("LINES", dtLines, "Lines between successive points.")
      .value("POINTS", dtPoints, "Single pixels.");
  py::enum_<TTriggerMode>(M, "TriggerMode", "When the trigger starts a sweep.")
      .value("AUTO", tmAuto, "Free run after the auto timeout without a crossing.")
      .value("NORMAL", tmNormal, "Wait for a crossing however long it takes.")
      .value("SINGLE", tmSingle, "One sweep, then wait for arm_trigger().");
  py::enum_<TTriggerSlope>(M, "TriggerSlope", "Which crossings of the level trigger.")
      .value("RISING", tsRising, "Upwards.")
      .value("FALLING", tsFalling, "Downwards.")
      .value("EITHER", tsEither, "Both.");
  py::enum_<TTriggerState>(M, "TriggerState", "What the trigger is doing.")
      .value("ARMED", trArmed, "Waiting for a crossing (or auto mode's timeout).")
      .value("TRIGGERED", trTriggered, "A sweep started by a crossing runs.")
      .value("AUTO", trAuto, "A forced sweep runs (free run).")
      .value("STOPPED", trStopped, "Single mode after its sweep, until arm_trigger().");
  py::enum_<TTimeAxis>(M, "TimeAxis", "How x is labelled.")
      .value("NONE", taNone, "As numbers (the default).")
      .value("TIME_OF_DAY", taTimeOfDay, "As the UTC time of day of time_start + x seconds.")
      .value("ELAPSED", taElapsed, "As elapsed time, +1:02.5.");

  py::class_<TSweep>(M, "Sweep", "One sweep of the trigger: its instant and its window of x.")
      .def_readonly("trigger", &TSweep::Trigger, "The trigger instant, in x.")
      .def_readonly("left", &TSweep::Left, "The window's left edge, in x.")
      .def_readonly("right", &TSweep::Right, "The window's right edge, in x.")
      .def_readonly("forced", &TSweep::Forced, "Started by auto mode's timeout, not by a crossing.")
      .def("__repr__", [](const TSweep& S) {
        return "Sweep(trigger=" + std::to_string(S.Trigger) + ", left=" + std::to_string(S.Left) +
               ", right=" + std::to_string(S.Right) + ", forced=" + (S.Forced ? "True" : "False") + ")";
      }, "The sweep's fields.");

  py::class_<TTraceReadout>(M, "TraceReadout", "One channel's values at the two vertical cursors.")
      .def_readonly("y1", &TTraceReadout::Y1, "The value at the first cursor, or None where there is none.")
      .def_readonly("y2", &TTraceReadout::Y2, "The value at the second cursor, or None.")
      .def_readonly("dy", &TTraceReadout::DY, "y2 - y1 when both exist, else None.");

  py::class_<TMeasureReadout>(M, "MeasureReadout", "The measurement cursors' read-out.")
      .def_readonly("x1", &TMeasureReadout::X1, "The first vertical cursor's x.")
      .def_readonly("x2", &TMeasureReadout::X2, "The second vertical cursor's x.")
      .def_readonly("y1", &TMeasureReadout::Y1, "The first horizontal cursor's y.")
      .def_readonly("y2", &TMeasureReadout::Y2, "The second horizontal cursor's y.")
      .def_property_readonly("dx", [](const TMeasureReadout& R) { return R.Deltas.DX; }, "x2 - x1.")
      .def_property_readonly("dy", [](const TMeasureReadout& R) { return R.Deltas.DY; }, "y2 - y1.")
      .def_property_readonly("inverse_dx", [](const TMeasureReadout& R) { return R.Deltas.InverseDX; },
                             "1 / (x2 - x1) (a frequency along time), or None for equal x.")
      .def_property_readonly("inverse_dy", [](const TMeasureReadout& R) { return R.Deltas.InverseDY; },
                             "1 / (y2 - y1), or None for equal y.")
      .def_readonly("channels", &TMeasureReadout::Channels, "One TraceReadout per channel, in channel order.")
      .def_readonly("time_along_y", &TMeasureReadout::TimeAlongY,
                    "Time runs along y (top to bottom): the channels are read at y1 and y2.")
      .def("lines", [](const TMeasureReadout& R) { return MeasureReadoutLines(R); },
           "The read-out as the panel's box shows it, one string a line.");
}

}  // namespace quorvadel::python

PYBIND11_MODULE(_quorvadel, M) {
  M.doc() = "The Quorvadel chart engine, headless: OffscreenScope, FeedQueue and their types.";
  quorvadel::python::BindTypes(M);
  auto Scope = quorvadel::python::BindScope(M);
  quorvadel::python::BindFeed(M, Scope);
}
