// OffscreenScope: the headless owner and its panel's settings, drawing and
// pictures, with the names a Python user expects.
#include <filesystem>
#include <string>

#include <pybind11/stl/filesystem.h>

#include "Bindings.hpp"

namespace quorvadel::python {

namespace {

using TScopeClass = py::class_<TPyScope>;

// A panel setting read and written through its getter and setter, as T.
template <class T, class TGet, class TSet>
void PanelProperty(TScopeClass& C, const char* Name, TGet Get, TSet Set, const char* Doc) {
  C.def_property(
      Name, [Get](TPyScope& S) -> T { return (S.Panel().*Get)(); },
      [Set](TPyScope& S, T Value) { (S.Panel().*Set)(Value); }, Doc);
}

template <class TGet, class TSet>
void ColorProperty(TScopeClass& C, const char* Name, TGet Get, TSet Set, const char* Doc) {
  C.def_property(
      Name, [Get](TPyScope& S) { return ColorToPython((S.Panel().*Get)()); },
      [Set, Name](TPyScope& S, py::handle Value) { (S.Panel().*Set)(ColorFromPython(Value, Name)); }, Doc);
}

// The bitmap's 0xAARRGGBB pixels as an RGBA (height, width, 4) array.
py::array_t<std::uint8_t> ToArray(const TBitmap& Bitmap) {
  const auto H = static_cast<py::ssize_t>(Bitmap.Height());
  const auto W = static_cast<py::ssize_t>(Bitmap.Width());
  py::array_t<std::uint8_t> Out({H, W, py::ssize_t{4}});
  std::uint8_t* Dest = Out.mutable_data();
  const std::uint32_t* Src = Bitmap.Bits();
  for (py::ssize_t I = 0; I < H * W; ++I, Dest += 4) {
    const std::uint32_t P = Src[I];
    Dest[0] = static_cast<std::uint8_t>(P >> 16);
    Dest[1] = static_cast<std::uint8_t>(P >> 8);
    Dest[2] = static_cast<std::uint8_t>(P);
    Dest[3] = static_cast<std::uint8_t>(P >> 24);
  }
  return Out;
}

void CheckSize(std::int32_t Width, std::int32_t Height) {
  // Bounded so that a typo cannot ask for gigabytes; the engine makes
  // sides below 50 pixels 50.
  constexpr std::int32_t Most = 16384;
  if (Width < 1 || Width > Most) throw py::value_error("width must be 1 .. " + std::to_string(Most));
  if (Height < 1 || Height > Most) throw py::value_error("height must be 1 .. " + std::to_string(Most));
}

}  // namespace

TScopeClass BindScope(py::module_& M) {
  TScopeClass C(M, "OffscreenScope",
                "A chart panel drawn into its own bitmap, with no display: the headless owner\n"
                "and its panel. Colours are (r, g, b) tuples; setters also take 0xRRGGBB ints.");
  C.def(py::init([](std::int32_t Width, std::int32_t Height) {
          CheckSize(Width, Height);
          return new TPyScope(Width, Height);
        }),
        py::arg("width") = 100, py::arg("height") = 100,
        "A panel of width x height logical pixels (at least 50 each), window x -10 .. 10, y -1 .. 1.");

  // --- size and drawing
  C.def_property_readonly("width", [](TPyScope& S) { return S.Scope.Width(); }, "The picture's width, logical pixels.");
  C.def_property_readonly("height", [](TPyScope& S) { return S.Scope.Height(); },
                          "The picture's height, logical pixels.");
  C.def(
      "resize",
      [](TPyScope& S, std::int32_t Width, std::int32_t Height) {
        CheckSize(Width, Height);
        S.Scope.SetBounds(Width, Height);
      },
      py::arg("width"), py::arg("height"), "Sizes the picture (sides below 50 become 50) and redraws.");
  C.def_property(
      "pixel_ratio", [](TPyScope& S) { return S.Scope.PixelRatio(); },
      [](TPyScope& S, double Ratio) { S.Scope.SetPixelRatio(Ratio); },
      "Bitmap pixels per logical pixel (2.0: a picture at twice the size); Error outside its range.");
  C.def("draw", [](TPyScope& S) { S.Scope.Draw(); },
        "Renders the whole panel: frame, grid, labels, caption, stored data, marks.");
  C.def("draw_frames", [](TPyScope& S) { return S.Scope.DrawFrames(); },
        "With frame_drawing: draws the frame the fed points wait for; returns how many panels drew (0 or 1).");
  C.def_property_readonly("frames_waiting", [](TPyScope& S) { return S.Scope.FramesWaiting(); },
                          "Whether fed points wait for draw_frames().");
  C.def_property_readonly("draw_count", [](TPyScope& S) { return S.Scope.DrawCount(); },
                          "How many times the whole picture was drawn.");
  C.def(
      "image",
      [](TPyScope& S, bool Overlay) {
        if (!Overlay) return ToArray(S.Scope.Bitmap());
        TBitmap Picture;
        S.Scope.Picture(Picture);
        return ToArray(Picture);
      },
      py::arg("overlay") = true,
      "A copy of the picture as a uint8 array (height, width, 4) of RGBA in bitmap pixels. overlay: with\n"
      "the measurement cursors and their read-out drawn over it, as a window would show it.");
  C.def(
      "save_png",
      [](TPyScope& S, const std::filesystem::path& Path, bool Overlay) {
        if (!Overlay) return S.Scope.Bitmap().SaveToPNG(Path.string());
        TBitmap Picture;
        S.Scope.Picture(Picture);
        Picture.SaveToPNG(Path.string());
      },
      py::arg("path"), py::arg("overlay") = true,
      "Writes the picture (overlay as for image()) to a PNG file; Error when it cannot be written.");
  C.def_property(
      "background", [](TPyScope& S) { return ColorToPython(S.Scope.Background()); },
      [](TPyScope& S, py::handle Value) { S.Scope.FSetBackground(ColorFromPython(Value, "background")); },
      "The fill around the panel; redraws.");

  // --- the panel's look
  PanelProperty<std::string>(C, "caption", &TIndicator::Caption, &TIndicator::FSetCaption,
                             "The text above the graphic area (the top margin grows by 10 pixels for it).");
  PanelProperty<std::string>(C, "units_x", &TIndicator::UnitsX, &TIndicator::FSetUnitsX,
                             "The x units' name at the x axis; empty: none.");
  PanelProperty<std::string>(C, "units_y", &TIndicator::UnitsY, &TIndicator::FSetUnitsY,
                             "The y units' name at the y axis; empty: none.");
  PanelProperty<bool>(C, "labels", &TIndicator::Labels, &TIndicator::FSetLabels,
                      "Numbers (or times) at the grid steps in the margins.");
  PanelProperty<bool>(C, "full_grid", &TIndicator::FullGrid, &TIndicator::FSetFullGrid,
                      "Grid lines across the graphic area; otherwise ticks on the axes.");
  PanelProperty<bool>(C, "legend", &TIndicator::Legend, &TIndicator::FSetLegend,
                      "A legend of the channels in the corner away from the newest data.");
  PanelProperty<bool>(C, "uniform", &TIndicator::Uniform, &TIndicator::FSetUniform,
                      "One scale for both axes.");
  PanelProperty<TDrawType>(C, "draw_type", &TIndicator::DrawType, &TIndicator::FSetDrawType,
                           "Channel 0's trace as lines or single pixels (DrawType).");
  PanelProperty<TDataOrientation>(C, "orientation", &TIndicator::Orientation, &TIndicator::FSetOrientation,
                                  "Where the feed advances (Orientation).");
  C.def_property(
      "graphic_width", [](TPyScope& S) { return S.Panel().GraphicWidth(); },
      [](TPyScope& S, std::int32_t Value) {
        if (Value < 1) throw py::value_error("graphic_width must be at least 1");
        S.Panel().FSetGraphicWidth(Value);
      },
      "Channel 0's pen width in logical pixels, at least 1.");
  ColorProperty(C, "graphic_color", &TIndicator::GraphicColor, &TIndicator::FSetGraphicColor,
                "Channel 0's trace colour.");
  ColorProperty(C, "panel_background", &TIndicator::Background, &TIndicator::FSetBackground,
                "The graphic area's fill.");
  ColorProperty(C, "axis_color", &TIndicator::AxisColor, &TIndicator::FSetAxisColor,
                "The axes, the ticks and the frame of the graphic area.");
  ColorProperty(C, "grid_color", &TIndicator::GridColor, &TIndicator::FSetGridColor,
                "The grid lines and the grid labels.");
  ColorProperty(C, "mark_color", &TIndicator::MarkColor, &TIndicator::FSetMarkColor, "The marks' lines and texts.");
  PanelProperty<TTimeAxis>(C, "time_axis", &TIndicator::TimeAxis, &TIndicator::FSetTimeAxis,
                           "How x is labelled (TimeAxis): x is then seconds since time_start.");
  PanelProperty<double>(C, "time_start", &TIndicator::TimeStart, &TIndicator::FSetTimeStart,
                        "The time of x = 0 for the time axis, in seconds since 1970-01-01 UTC.");
  C.def("add_mark", [](TPyScope& S, double Position, const std::string& Text) { S.Panel().AddMark(Position, Text); },
        py::arg("position"), py::arg("text"), "A mark across the graphic area at position, drawn from the next draw().");
  C.def("clear_marks", [](TPyScope& S) { S.Panel().ClearMarks(); }, "Removes every mark (seen at the next draw()).");

  // --- the window
  C.def_property(
      "world_width", [](TPyScope& S) { return py::make_tuple(S.Panel().WorldLeft(), S.Panel().WorldRight()); },
      [](TPyScope& S, std::pair<double, double> Range) { S.Panel().SetWorldWidth(DPoint(Range.first, Range.second)); },
      "The window's x range (left, right); setting it lays the panel out but draws nothing (call draw()).");
  C.def_property(
      "world_height", [](TPyScope& S) { return py::make_tuple(S.Panel().WorldBottom(), S.Panel().WorldTop()); },
      [](TPyScope& S, std::pair<double, double> Range) {
        S.Panel().SetWorldHeight(DPoint(Range.first, Range.second));
      },
      "The window's y range (bottom, top); setting it lays the panel out but draws nothing (call draw()).");
  PanelProperty<double>(C, "world_left", &TIndicator::WorldLeft, &TIndicator::FSetWorldLeft,
                        "The window's left edge as set; setting it redraws.");
  PanelProperty<double>(C, "world_right", &TIndicator::WorldRight, &TIndicator::FSetWorldRight,
                        "The window's right edge as set; setting it redraws.");
  PanelProperty<double>(C, "world_bottom", &TIndicator::WorldBottom, &TIndicator::FSetWorldBottom,
                        "The window's bottom edge as set; setting it redraws.");
  PanelProperty<double>(C, "world_top", &TIndicator::WorldTop, &TIndicator::FSetWorldTop,
                        "The window's top edge as set; setting it redraws.");
  C.def_property_readonly("shown_window", [](TPyScope& S) {
        const TIndicator& P = S.Panel();
        return py::make_tuple(P.ShownLeft(), P.ShownRight(), P.ShownBottom(), P.ShownTop());
      }, "The window on screen now (left, right, bottom, top): it follows the feed's slides and jumps.");
  PanelProperty<bool>(C, "slide", &TIndicator::Slide, &TIndicator::FSetSlide,
                      "Scroll at the leading edge; otherwise jump a page (the default).");
  PanelProperty<bool>(C, "auto_scale", &TIndicator::AutoScale, &TIndicator::FSetAutoScale,
                      "Widen the value range to take in each fed point.");
  C.def_property_readonly("follows_live_edge", [](TPyScope& S) { return S.Panel().FollowsLiveEdge(); },
                          "Whether the next point at the leading edge moves the window.");
  C.def("resume_following", [](TPyScope& S) { S.Panel().ResumeFollowing(); },
        "Puts the newest point back on the leading edge and redraws.");

  // --- the store and the channels
  PanelProperty<bool>(C, "store_data", &TIndicator::StoreData, &TIndicator::SetStoreData,
                      "Keep the fed points (data()), so that a redraw draws them again.");
  C.def_property(
      "history_limit", [](TPyScope& S) { return S.Panel().HistoryLimit(); },
      [](TPyScope& S, std::int32_t Value) {
        if (Value < 0) throw py::value_error("history_limit must be 0 (no limit) or more");
        S.Panel().FSetHistoryLimit(Value);
      },
      "The most points each channel's store keeps, 0: no limit; when full, the oldest eighth goes at once.");
  PanelProperty<bool>(C, "frame_drawing", &TIndicator::FrameDrawing, &TIndicator::FSetFrameDrawing,
                      "Fed points are stored and drawn once per draw_frames() instead of one by one.");
  C.def("clear_data", [](TPyScope& S) { S.Panel().ClearData(); }, "Empties every channel's stored points.");
  C.def_property(
      "channel_count", [](TPyScope& S) { return S.Panel().ChannelCount(); },
      [](TPyScope& S, std::int32_t Value) {
        if (Value < 1 || Value > TIndicator::MaxChannels)
          throw py::value_error("channel_count must be 1 .. " + std::to_string(TIndicator::MaxChannels));
        S.Panel().FSetChannelCount(Value);
      },
      "The live channels, at least 1; fewer removes the last ones with their points.");
  C.def(
      "add_channel",
      [](TPyScope& S, const std::string& Name, py::handle Color) {
        return S.Panel().AddChannel(Name, ColorFromPython(Color, "color"));
      },
      py::arg("name"), py::arg("color"), "Appends a channel and returns its index.");
  C.def(
      "channel_name", [](TPyScope& S, std::int32_t Channel) {
        CheckChannel(S, Channel, "channel");
        return S.Panel().ChannelName(Channel);
      }, py::arg("channel"), "The channel's name, as the legend shows it.");
  C.def(
      "set_channel_name", [](TPyScope& S, std::int32_t Channel, const std::string& Name) {
        CheckChannel(S, Channel, "channel");
        S.Panel().SetChannelName(Channel, Name);
      }, py::arg("channel"), py::arg("name"), "Renames the channel.");
  C.def(
      "channel_color", [](TPyScope& S, std::int32_t Channel) {
        CheckChannel(S, Channel, "channel");
        return ColorToPython(S.Panel().ChannelColor(Channel));
      }, py::arg("channel"), "The channel's colour (channel 0: graphic_color).");
  C.def(
      "set_channel_color", [](TPyScope& S, std::int32_t Channel, py::handle Color) {
        CheckChannel(S, Channel, "channel");
        S.Panel().SetChannelColor(Channel, ColorFromPython(Color, "color"));
      }, py::arg("channel"), py::arg("color"), "Sets the channel's colour.");
  C.def(
      "channel_width", [](TPyScope& S, std::int32_t Channel) {
        CheckChannel(S, Channel, "channel");
        return S.Panel().ChannelWidth(Channel);
      }, py::arg("channel"), "The channel's pen width in logical pixels.");
  C.def(
      "set_channel_width", [](TPyScope& S, std::int32_t Channel, std::int32_t Width) {
        CheckChannel(S, Channel, "channel");
        if (Width < 1) throw py::value_error("width must be at least 1");
        S.Panel().SetChannelWidth(Channel, Width);
      }, py::arg("channel"), py::arg("width"), "Sets the channel's pen width.");
  C.def(
      "channel_draw_type", [](TPyScope& S, std::int32_t Channel) {
        CheckChannel(S, Channel, "channel");
        return S.Panel().ChannelDrawType(Channel);
      }, py::arg("channel"), "The channel's DrawType.");
  C.def(
      "set_channel_draw_type", [](TPyScope& S, std::int32_t Channel, TDrawType Type) {
        CheckChannel(S, Channel, "channel");
        S.Panel().SetChannelDrawType(Channel, Type);
      }, py::arg("channel"), py::arg("draw_type"), "Sets the channel's DrawType.");
  C.def(
      "channel_visible", [](TPyScope& S, std::int32_t Channel) {
        CheckChannel(S, Channel, "channel");
        return S.Panel().ChannelVisible(Channel);
      }, py::arg("channel"), "Whether the channel is drawn and autoscaled (hidden ones are still stored).");
  C.def(
      "set_channel_visible", [](TPyScope& S, std::int32_t Channel, bool Visible) {
        CheckChannel(S, Channel, "channel");
        S.Panel().SetChannelVisible(Channel, Visible);
      }, py::arg("channel"), py::arg("visible"), "Shows or hides the channel.");

  // --- the trigger
  PanelProperty<bool>(C, "trigger_on", &TIndicator::TriggerOn, &TIndicator::FSetTriggerOn,
                      "Fed points go to the trigger; each complete sweep becomes the window and is drawn once.");
  PanelProperty<std::int32_t>(C, "trigger_source", &TIndicator::TriggerSource, &TIndicator::FSetTriggerSource,
                              "The channel whose values trigger.");
  PanelProperty<TTriggerSlope>(C, "trigger_slope", &TIndicator::TriggerSlope, &TIndicator::FSetTriggerSlope,
                               "Which crossings trigger (TriggerSlope).");
  PanelProperty<double>(C, "trigger_level", &TIndicator::TriggerLevel, &TIndicator::FSetTriggerLevel,
                        "The level a crossing passes, in y units.");
  PanelProperty<double>(C, "trigger_hysteresis", &TIndicator::TriggerHysteresis, &TIndicator::FSetTriggerHysteresis,
                        "How far back past the level the signal must go before it may cross again.");
  PanelProperty<TTriggerMode>(C, "trigger_mode", &TIndicator::TriggerMode, &TIndicator::FSetTriggerMode,
                              "Auto, normal or single (TriggerMode).");
  PanelProperty<double>(C, "pre_trigger", &TIndicator::PreTrigger, &TIndicator::FSetPreTrigger,
                        "The part of the sweep before the trigger instant, 0 .. 1.");
  PanelProperty<double>(C, "trigger_holdoff", &TIndicator::TriggerHoldoff, &TIndicator::FSetTriggerHoldoff,
                        "The least x from one trigger instant to the next.");
  PanelProperty<double>(C, "trigger_auto_timeout", &TIndicator::TriggerAutoTimeout,
                        &TIndicator::FSetTriggerAutoTimeout, "Auto mode's wait for a crossing, in x; 0: one sweep.");
  PanelProperty<double>(C, "sweep_width", &TIndicator::SweepWidth, &TIndicator::FSetSweepWidth,
                        "A sweep's width in x; 0: the window's width.");
  ColorProperty(C, "trigger_color", &TIndicator::TriggerColor, &TIndicator::FSetTriggerColor,
                "The trigger level's and instant's markers.");
  C.def("arm_trigger", [](TPyScope& S) { S.Panel().ArmTrigger(); },
        "Waits for a new trigger from the newest point on (single mode: takes the next sweep).");
  C.def_property_readonly("trigger_state", [](TPyScope& S) { return S.Panel().Trigger().State(); },
                          "The trigger's TriggerState.");
  C.def_property_readonly("sweep_count", [](TPyScope& S) { return S.Panel().Trigger().SweepCount(); },
                          "How many sweeps the trigger began.");
  C.def_property_readonly("shown_sweep", [](TPyScope& S) { return S.Panel().ShownSweep(); },
                          "The Sweep the window shows, or None before the first complete one.");

  // --- the measurement cursors
  PanelProperty<bool>(C, "measure_cursors", &TIndicator::MeasureCursors, &TIndicator::FSetMeasureCursors,
                      "Two vertical and two horizontal cursors over the picture (image(overlay=True)).");
  PanelProperty<bool>(C, "measure_box", &TIndicator::MeasureBox, &TIndicator::FSetMeasureBox,
                      "The read-out box in the graphic area's top left corner.");
  ColorProperty(C, "measure_color", &TIndicator::MeasureColor, &TIndicator::FSetMeasureColor,
                "The cursors' and the read-out's colour.");
  PanelProperty<double>(C, "measure_x1", &TIndicator::MeasureX1, &TIndicator::FSetMeasureX1, "The first vertical cursor's x.");
  PanelProperty<double>(C, "measure_x2", &TIndicator::MeasureX2, &TIndicator::FSetMeasureX2, "The second vertical cursor's x.");
  PanelProperty<double>(C, "measure_y1", &TIndicator::MeasureY1, &TIndicator::FSetMeasureY1, "The first horizontal cursor's y.");
  PanelProperty<double>(C, "measure_y2", &TIndicator::MeasureY2, &TIndicator::FSetMeasureY2, "The second horizontal cursor's y.");
  C.def("set_measure_positions",
        [](TPyScope& S, double X1, double X2, double Y1, double Y2) { S.Panel().SetMeasurePositions(X1, X2, Y1, Y2); },
        py::arg("x1"), py::arg("x2"), py::arg("y1"), py::arg("y2"),
        "All four cursors at once; NaN or infinite keeps the position it would replace.");
  C.def("measure_values", [](TPyScope& S) { return S.Panel().MeasureValues(); },
        "The MeasureReadout: positions, dx, 1/dx, dy and each channel's values at the vertical cursors.");
  return C;
}

}  // namespace quorvadel::python
