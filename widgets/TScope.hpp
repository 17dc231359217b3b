/// \file
/// TScope: the chart control with one panel over its whole area.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QList>
#include <QSize>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>

#include "chart/FeedQueue.hpp"
#include "chart/Scope.hpp"
#include "platform/Canvas.hpp"
#include "platform/Input.hpp"
#include "widgets/ScopeProperties.hpp"
#include "widgets/TBufferedControl.hpp"

/// \name Made from each row of widgets/ScopeProperties.hpp
/// TScope's Q_PROPERTY lines (moc expands them) and the accessors' declarations.
///@{
#define QUORVADEL_SCOPE_Q_PROPERTY(Type, Name, Setter, Panel, PanelSetter, Designable, ...) \
  Q_PROPERTY(Type Name READ Name WRITE Setter DESIGNABLE Designable __VA_ARGS__)
#define QUORVADEL_SCOPE_Q_STATE(Type, Name, Panel, ...) Q_PROPERTY(Type Name READ Name DESIGNABLE false __VA_ARGS__)
#define QUORVADEL_SCOPE_ACCESSORS(Type, Name, Setter, ...) \
  Type Name() const;                                       \
  void Setter(TQtArgument<Type> Value);
#define QUORVADEL_SCOPE_STATE_ACCESSOR(Type, Name, ...) Type Name() const;
///@}

namespace quorvadel {

/// A chart control with one panel over its whole area: the panel's
/// published properties as Qt properties, its events as Qt signals, feeding
/// from other threads through feed queues, and the Designer entries of a
/// stored form ("Indicator.*" entries).
class TScope : public TBufferedControl {
  Q_OBJECT
  /// @name Qt properties
  /// The panel's published properties in Qt's types, each read and written
  /// through the accessors of the same name below (and so through the
  /// panel's setters), for QObject::setProperty, property animation and
  /// bindings. Designer edits the enumerations, the two fonts and the trigger
  /// and cursor settings as these properties; the others it keeps as the
  /// panel's "Indicator.<Name>" entries (PublishIndicatorProperties).
  ///@{

  // A Q_PROPERTY line a row of widgets/ScopeProperties.hpp, in its order.
  // Forms that hold the "Indicator.<Name>" entries of designable ones load.
  QUORVADEL_SCOPE_PROPERTIES(QUORVADEL_SCOPE_Q_PROPERTY, QUORVADEL_SCOPE_Q_STATE)
  ///@}

public:
  /// @name Enumerations for Qt
  /// The panel's enumerations for Qt's meta-object system, with the engine's
  /// value names and ordinals: form files store "quorvadel::TScope::mmPan",
  /// which uic writes into code as it stands. Inside TScope and its
  /// subclasses these names hide the engine's; the panel's setters take the
  /// engine's. Their underlying type is int, so that any ordinal a form or a
  /// cast brings is a value the setters can look at and refuse.
  ///@{

  /// TMouseMode, for mouseMode: what a drag does (nothing, pan, rubber-band
  /// zoom, stretch one axis, move a measurement cursor).
  enum MouseMode : int { mmNothing, mmPan, mmScale, mmScaleX, mmScaleY, mmCursors };
  Q_ENUM(MouseMode)
  /// TPenStyle, for gridLineStyle: the full grid's pen.
  enum PenStyle : int { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
  Q_ENUM(PenStyle)
  /// TDrawType, for drawType: the trace as lines or as single pixels.
  enum DrawType : int { dtLines, dtPoints };
  Q_ENUM(DrawType)
  /// TDataOrientation, for orientation: whether the feed advances along x or
  /// along y.
  enum Orientation : int { doLeftToRight, doTopToBottom };
  Q_ENUM(Orientation)
  /// TTimeAxis, for timeAxis: number labels, the time of day or elapsed time.
  enum TimeAxis : int { taNone, taTimeOfDay, taElapsed };
  Q_ENUM(TimeAxis)
  /// TTriggerSlope, for triggerSlope: the crossings that trigger.
  enum TriggerSlope : int { tsRising, tsFalling, tsEither };
  Q_ENUM(TriggerSlope)
  /// TTriggerMode, for triggerMode: auto (free run), normal or single.
  enum TriggerMode : int { tmAuto, tmNormal, tmSingle };
  Q_ENUM(TriggerMode)
  ///@}

  /// 100 x 100, one panel with blue data on black and red axes, window
  /// x -10 .. 10, y -1 .. 1; nothing drawn yet.
  explicit TScope(QWidget* Parent = nullptr);
  ~TScope() override;

  /// Lays the panel out over the whole control and redraws when ready and
  /// not locked.
  void SetBounds(int Left, int Top, int Width, int Height) override;
  void Draw() override;

  /// The panel, owned by the control; its setters redraw the control.
  TIndicator& Indicator() { return *FIndicator; }

  /// Feeding from other threads: each producer pushes into its own
  /// TFeedQueue (chart/FeedQueue.hpp); the control drains every queue added
  /// here into the panel (AddPoints) once per display frame, on its own
  /// thread, and the new points reach the window with that frame. A queue
  /// destroyed while added leaves by itself. Channel: the panel's channel
  /// the queue feeds (TFeedQueues::Add).
  void AddFeedQueue(TFeedQueue& Queue, std::int32_t Channel = 0);
  /// Takes Queue out; its points not drained yet stay in it, its drops
  /// stay counted in DroppedPoints.
  void RemoveFeedQueue(TFeedQueue& Queue);
  /// Points the producers' queues refused because they were full, also
  /// those of queues removed since.
  std::uint64_t DroppedPoints() const { return FDroppedGone + FFeedQueues.Dropped(); }

  /// Stored forms. A dynamic property "Indicator.<Name>" set on the control
  /// (by uic-generated code, QUiLoader or a host) goes to the panel's
  /// published property of that name through its setter; fonts take their
  /// attributes ("Indicator.Font.Height"). Unknown names and values that do
  /// not convert change nothing.
  ///
  /// For a form designer: gives the control one such dynamic property per
  /// editable published property, holding the panel's current values in
  /// declaration order, so they can be shown, edited and stored. From then
  /// on they are brought up to date after every change routed to the panel.
  /// A value the panel refuses is put back to the panel's at once.
  /// Entries that have a designable Qt property above (the enumerations;
  /// the fonts' name, size and style; the trigger and cursor settings) are
  /// not published: a designer edits
  /// them through that property. Stored forms may still hold them.
  void PublishIndicatorProperties();

  /// The designable Qt property that edits an entry ("mouseMode" for
  /// "Indicator.MouseMode", "panelFont" for "Indicator.Font.Height"), or null
  /// when the entry is published as a dynamic property itself. For a form
  /// designer that turns a stored form's entries into those properties.
  static const char* QtPropertyOf(const QByteArray& Entry);

  /// For a form designer that keeps its own copy of the entries: called once
  /// an entry routed to the panel has been dealt with and every entry shows
  /// the panel again, with the entry's name and whether the panel took the
  /// value; after a designable Qt property changed the panel, with that
  /// property's name.
  std::function<void(const QByteArray& Name, bool Taken)> OnIndicatorRouted;

  /// Raised by the panel after its own events, with the panel as sender.
  ///@{
  TNotifyEvent OnAfterPan;
  TNotifyEvent OnAfterScale;
  ///@}
  ///@{
  TNotifyEvent* ScopeOnAfterPan() override { return &OnAfterPan; }
  TNotifyEvent* ScopeOnAfterScale() override { return &OnAfterScale; }
  ///@}

  // --- Qt layer: the panel's properties in Qt's types (the rows of
  //     widgets/ScopeProperties.hpp), each through the panel's setter
  //     (FSetCaption, ...), and signals

  /// The panel's Caption, UnitsX and UnitsY (UTF-8 in the panel), its
  /// colours (panelBackground: its graphic area fill; the control's own fill
  /// is Background) and the trace's width in pixels, each through the
  /// panel's setter, which redraws when changed. Qt colours are opaque RGB;
  /// the panel's system colours come back resolved.
  ///@{
  QUORVADEL_SCOPE_LOOK(QUORVADEL_SCOPE_ACCESSORS)
  ///@}
  /// The enumerated properties through the panel's setters: a value outside
  /// the enumeration changes nothing and is reported with qWarning. The
  /// panel's Font (caption, units, marks) and its grid label font: the
  /// widget's own QWidget::font is not used by the chart. As with
  /// QWidget::setFont, only the attributes a QFont sets (QFont::resolveMask:
  /// family, size, bold, ...) change; the others keep the panel's. Colour
  /// and character set stay ("Indicator.Font.Color", ...).
  ///@{
  QUORVADEL_SCOPE_CHOICES(QUORVADEL_SCOPE_ACCESSORS)
  ///@}
  /// The panel's switches (FullGrid, Labels, Slide, AutoScale, StoreData).
  ///@{
  QUORVADEL_SCOPE_SWITCHES(QUORVADEL_SCOPE_ACCESSORS)
  ///@}
  /// The panel's stored window edges (WorldLeft, ...), in world units; a
  /// setter raises afterScale and redraws.
  ///@{
  QUORVADEL_SCOPE_WINDOW(QUORVADEL_SCOPE_ACCESSORS)
  ///@}
  /// The window shown (TIndicator::ShownLeft, ...), and the panel's
  /// FollowsLiveEdge; followChanged tells when that changes.
  ///@{
  QUORVADEL_SCOPE_SHOWN(QUORVADEL_SCOPE_STATE_ACCESSOR)
  ///@}
  /// The panel's channels (TIndicator::ChannelCount, Legend, the channel
  /// setters); a bad channel index raises Exception as the panel's do.
  ///@{
  QUORVADEL_SCOPE_CHANNELS(QUORVADEL_SCOPE_ACCESSORS)
  int addChannel(const QString& Name, const QColor& Color);
  QString channelName(int Channel) const;
  void setChannelName(int Channel, const QString& Value);
  QColor channelColor(int Channel) const;
  void setChannelColor(int Channel, const QColor& Value);
  bool channelVisible(int Channel) const;
  void setChannelVisible(int Channel, bool Value);
  ///@}
  /// One value for every channel at X (TIndicator::AddSample).
  void addSample(double X, const QList<double>& Values);
  /// The trigger and cursor settings through the panel's setters
  /// (FSetTriggerOn, ...), with their rules: values the panel ignores (NaN,
  /// a negative width) leave it as it was; an enumerator outside the
  /// enumeration changes nothing and is reported with qWarning.
  ///@{
  QUORVADEL_SCOPE_TRIGGER(QUORVADEL_SCOPE_ACCESSORS)
  ///@}

  /// Room for the panel's margins and frame around a graphic area of at
  /// least 16 x 16 (minimum) or 320 x 200 (preferred), never below 50 x 50.
  ///@{
  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;
  ///@}

  /// Raise the signals that follow the panel's and the control's hooks.
  ///@{
  void NotePanelEvent(TIndicator& Panel, TPanelEvent Event) override;
  void NoteScopeEvent(TIndicator& Panel, TPanelEvent Event) override;
  void NoteChannelToggled(TIndicator& Panel, std::int32_t Channel) override;
  ///@}

signals:
  /// Raised right after the hooks OnAfterPan and OnAfterScale of the
  /// control.
  ///@{
  void afterPan();
  void afterScale();
  ///@}
  /// Raised right after the panel's OnFollowChanged: whether the window
  /// follows the live edge now (TIndicator::FollowsLiveEdge).
  void followChanged(bool Following);
  /// Raised right after the panel's OnTriggered (a sweep began at Instant;
  /// Forced: auto mode's free run) and OnArmed.
  ///@{
  void triggered(double Instant, bool Forced);
  void armed();
  ///@}
  /// Raised right after the panel's OnCursorsMoved.
  void cursorsMoved();
  /// A click on the legend showed or hid Channel (after the panel's
  /// OnChannelToggled).
  void channelToggled(int Channel);
  /// Raised right after the panel's OnSweepShown: the window shows a new
  /// sweep (shownLeft ... are its window), drawn; the read-out changed.
  void sweepShown();

public slots:
  /// The panel's ArmTrigger: single mode takes its next sweep.
  void armTrigger();

protected:
  ///@{
  void CancelGestures() override;
  bool HasOverlays() const override;
  void DrawOverlays(TCanvas& Canvas) override;
  void PixelRatioChanged(double Old) override;
  ///@}

protected:
  /// The control's mouse goes to its panel; event() routes a changed
  /// "Indicator.<Name>" dynamic property to the panel.
  ///@{
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Click() override;
  bool event(QEvent* Event) override;
  ///@}

private:
  void RouteIndicatorProperty(const QByteArray& Name);
  /// qWarning naming an entry the panel did not take, and why.
  void WarnNotTaken(const QByteArray& Name) const;
  void MirrorIndicatorProperties();
  /// A designable Qt property changed the panel: published entries follow.
  void NoteQtPropertyChanged(const char* Property);

  std::unique_ptr<TIndicator> FIndicator;
  TFeedQueues FFeedQueues;
  std::uint64_t FDroppedGone = 0;
  /// Runs once per frame while a queue is added.
  QTimer* FDrainTimer = nullptr;
  /// The control itself is writing its dynamic properties.
  bool FMirroring = false;
  bool FPublished = false;
};

}  // namespace quorvadel

#undef QUORVADEL_SCOPE_Q_PROPERTY
#undef QUORVADEL_SCOPE_Q_STATE
#undef QUORVADEL_SCOPE_ACCESSORS
#undef QUORVADEL_SCOPE_STATE_ACCESSOR
