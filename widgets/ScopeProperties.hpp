/// \file
/// TScope's Qt properties, one row each, in the order Qt lists them. The
/// Q_PROPERTY lines and the accessors of widgets/TScope.hpp, their
/// definitions and the entries Designer edits through a designable property
/// instead of an "Indicator.<Name>" entry are all made from these rows. The
/// build then compares TScope's Qt properties with the panel's property
/// table (chart/Properties.hpp) and fails on a table entry without its Qt
/// property, a Qt property without its entry, or a type that does not fit
/// (tools/check_scope_properties).
///
/// A row of a published property of the panel:
///
///     X(Type, Name, Setter, Panel, PanelSetter, Designable, ...)
///
/// - Type: the Qt type: QString (UTF-8 in the panel), QColor (opaque RGB;
///   the panel's system colours come back resolved), QFont (a setter
///   changes only the attributes the QFont sets, see TScope::setPanelFont),
///   int, bool, double, or one of TScope's enumerations (a setter refuses a
///   value outside it, with qWarning);
/// - Name, Setter: the Qt property and its setter; the getter is Name;
/// - Panel, PanelSetter: TIndicator's getter and setter, through which the
///   accessors go; Panel is also the entry's name in the property table;
/// - Designable: whether Designer edits it (a form designer is then told of
///   every change, TScope::OnIndicatorRouted);
/// - ...: the rest of the Q_PROPERTY line (NOTIFY).
///
/// A row of the panel's state, read only, never designable and no entry of
/// the table:
///
///     S(Type, Name, Panel, ...)
#pragma once

#include <type_traits>

namespace quorvadel {

/// What a setter of a Qt property of that type takes: Qt's classes by
/// reference, numbers, switches and enumerations by value.
template <class T>
using TQtArgument = std::conditional_t<std::is_class_v<T>, const T&, T>;

}  // namespace quorvadel

/// The texts, the colours and the trace's width.
#define QUORVADEL_SCOPE_LOOK(X)                                                     \
  X(QString, caption, setCaption, Caption, FSetCaption, false)                      \
  X(QString, unitsX, setUnitsX, UnitsX, FSetUnitsX, false)                          \
  X(QString, unitsY, setUnitsY, UnitsY, FSetUnitsY, false)                          \
  X(QColor, panelBackground, setPanelBackground, Background, FSetBackground, false) \
  X(QColor, graphicColor, setGraphicColor, GraphicColor, FSetGraphicColor, false)   \
  X(int, graphicWidth, setGraphicWidth, GraphicWidth, FSetGraphicWidth, false)      \
  X(QColor, markColor, setMarkColor, MarkColor, FSetMarkColor, false)               \
  X(QColor, axisColor, setAxisColor, AxisColor, FSetAxisColor, false)               \
  X(QColor, gridColor, setGridColor, GridColor, FSetGridColor, false)

/// The enumerations and the fonts, which Designer offers as drop-downs and
/// with its font editor.
#define QUORVADEL_SCOPE_CHOICES(X)                                                     \
  X(MouseMode, mouseMode, setMouseMode, MouseMode, FSetMouseMode, true)                \
  X(QFont, panelFont, setPanelFont, Font, FSetFont, true)                              \
  X(QFont, gridFont, setGridFont, GridFont, FSetGridFont, true)                        \
  X(PenStyle, gridLineStyle, setGridLineStyle, GridLineStyle, FSetGridLineStyle, true) \
  X(DrawType, drawType, setDrawType, DrawType, FSetDrawType, true)                     \
  X(Orientation, orientation, setOrientation, Orientation, FSetOrientation, true)      \
  X(TimeAxis, timeAxis, setTimeAxis, TimeAxis, FSetTimeAxis, true)

/// The switches.
#define QUORVADEL_SCOPE_SWITCHES(X)                                 \
  X(bool, fullGrid, setFullGrid, FullGrid, FSetFullGrid, false)     \
  X(bool, labels, setLabels, Labels, FSetLabels, false)             \
  X(bool, slide, setSlide, Slide, FSetSlide, false)                 \
  X(bool, autoScale, setAutoScale, AutoScale, FSetAutoScale, false) \
  X(bool, storeData, setStoreData, StoreData, SetStoreData, false)

/// The stored window edges, in world units.
#define QUORVADEL_SCOPE_WINDOW(X)                                             \
  X(double, worldLeft, setWorldLeft, WorldLeft, FSetWorldLeft, false)         \
  X(double, worldRight, setWorldRight, WorldRight, FSetWorldRight, false)     \
  X(double, worldBottom, setWorldBottom, WorldBottom, FSetWorldBottom, false) \
  X(double, worldTop, setWorldTop, WorldTop, FSetWorldTop, false)

/// The window shown and whether it follows the live edge.
#define QUORVADEL_SCOPE_SHOWN(S)      \
  S(double, shownLeft, ShownLeft)     \
  S(double, shownRight, ShownRight)   \
  S(double, shownBottom, ShownBottom) \
  S(double, shownTop, ShownTop)       \
  S(bool, followsLiveEdge, FollowsLiveEdge, NOTIFY followChanged)

/// The channels.
#define QUORVADEL_SCOPE_CHANNELS(X)                                            \
  X(int, channelCount, setChannelCount, ChannelCount, FSetChannelCount, false) \
  X(bool, legend, setLegend, Legend, FSetLegend, false)                        \
  X(bool, frameDrawing, setFrameDrawing, FrameDrawing, FSetFrameDrawing, true)

/// The triggered display and the measurement cursors, in the panel's order.
#define QUORVADEL_SCOPE_TRIGGER(X)                                                                       \
  X(bool, triggerOn, setTriggerOn, TriggerOn, FSetTriggerOn, true)                                       \
  X(int, triggerSource, setTriggerSource, TriggerSource, FSetTriggerSource, true)                        \
  X(TriggerSlope, triggerSlope, setTriggerSlope, TriggerSlope, FSetTriggerSlope, true)                   \
  X(double, triggerLevel, setTriggerLevel, TriggerLevel, FSetTriggerLevel, true)                         \
  X(double, triggerHysteresis, setTriggerHysteresis, TriggerHysteresis, FSetTriggerHysteresis, true)     \
  X(TriggerMode, triggerMode, setTriggerMode, TriggerMode, FSetTriggerMode, true)                        \
  X(double, preTrigger, setPreTrigger, PreTrigger, FSetPreTrigger, true)                                 \
  X(double, triggerHoldoff, setTriggerHoldoff, TriggerHoldoff, FSetTriggerHoldoff, true)                 \
  X(double, triggerAutoTimeout, setTriggerAutoTimeout, TriggerAutoTimeout, FSetTriggerAutoTimeout, true) \
  X(double, sweepWidth, setSweepWidth, SweepWidth, FSetSweepWidth, true)                                 \
  X(QColor, triggerColor, setTriggerColor, TriggerColor, FSetTriggerColor, true)                         \
  X(bool, measureCursors, setMeasureCursors, MeasureCursors, FSetMeasureCursors, true)                   \
  X(bool, measureBox, setMeasureBox, MeasureBox, FSetMeasureBox, true)                                   \
  X(QColor, measureColor, setMeasureColor, MeasureColor, FSetMeasureColor, true)                         \
  X(double, measureX1, setMeasureX1, MeasureX1, FSetMeasureX1, true, NOTIFY cursorsMoved)                \
  X(double, measureX2, setMeasureX2, MeasureX2, FSetMeasureX2, true, NOTIFY cursorsMoved)                \
  X(double, measureY1, setMeasureY1, MeasureY1, FSetMeasureY1, true, NOTIFY cursorsMoved)                \
  X(double, measureY2, setMeasureY2, MeasureY2, FSetMeasureY2, true, NOTIFY cursorsMoved)

/// Every row, in Qt's order: X for the published properties, S for the state.
#define QUORVADEL_SCOPE_PROPERTIES(X, S) \
  QUORVADEL_SCOPE_LOOK(X)                \
  QUORVADEL_SCOPE_CHOICES(X)             \
  QUORVADEL_SCOPE_SWITCHES(X)            \
  QUORVADEL_SCOPE_WINDOW(X)              \
  QUORVADEL_SCOPE_SHOWN(S)               \
  QUORVADEL_SCOPE_CHANNELS(X)            \
  QUORVADEL_SCOPE_TRIGGER(X)
