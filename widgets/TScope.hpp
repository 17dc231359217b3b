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
#include "widgets/TBufferedControl.hpp"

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

  // The common ones; form files and Designer keep using their
  // "Indicator.<Name>" entries, so they are not designable.
  Q_PROPERTY(QString caption READ caption WRITE setCaption DESIGNABLE false)
  Q_PROPERTY(QString unitsX READ unitsX WRITE setUnitsX DESIGNABLE false)
  Q_PROPERTY(QString unitsY READ unitsY WRITE setUnitsY DESIGNABLE false)
  Q_PROPERTY(QColor panelBackground READ panelBackground WRITE setPanelBackground DESIGNABLE false)
  Q_PROPERTY(QColor graphicColor READ graphicColor WRITE setGraphicColor DESIGNABLE false)
  Q_PROPERTY(int graphicWidth READ graphicWidth WRITE setGraphicWidth DESIGNABLE false)
  Q_PROPERTY(QColor markColor READ markColor WRITE setMarkColor DESIGNABLE false)
  Q_PROPERTY(QColor axisColor READ axisColor WRITE setAxisColor DESIGNABLE false)
  Q_PROPERTY(QColor gridColor READ gridColor WRITE setGridColor DESIGNABLE false)
  // Designable: Designer offers the enumerations as drop-downs and the
  // fonts with its font editor; the other "Indicator.<Name>" entries stay
  // dynamic properties.
  Q_PROPERTY(MouseMode mouseMode READ mouseMode WRITE setMouseMode)
  Q_PROPERTY(QFont panelFont READ panelFont WRITE setPanelFont)
  Q_PROPERTY(QFont gridFont READ gridFont WRITE setGridFont)
  Q_PROPERTY(PenStyle gridLineStyle READ gridLineStyle WRITE setGridLineStyle)
  Q_PROPERTY(DrawType drawType READ drawType WRITE setDrawType)
  Q_PROPERTY(Orientation orientation READ orientation WRITE setOrientation)
  Q_PROPERTY(TimeAxis timeAxis READ timeAxis WRITE setTimeAxis)
  Q_PROPERTY(bool fullGrid READ fullGrid WRITE setFullGrid DESIGNABLE false)
  Q_PROPERTY(bool labels READ labels WRITE setLabels DESIGNABLE false)
  Q_PROPERTY(bool slide READ slide WRITE setSlide DESIGNABLE false)
  Q_PROPERTY(bool autoScale READ autoScale WRITE setAutoScale DESIGNABLE false)
  Q_PROPERTY(bool storeData READ storeData WRITE setStoreData DESIGNABLE false)
  Q_PROPERTY(double worldLeft READ worldLeft WRITE setWorldLeft DESIGNABLE false)
  Q_PROPERTY(double worldRight READ worldRight WRITE setWorldRight DESIGNABLE false)
  Q_PROPERTY(double worldBottom READ worldBottom WRITE setWorldBottom DESIGNABLE false)
  Q_PROPERTY(double worldTop READ worldTop WRITE setWorldTop DESIGNABLE false)
  Q_PROPERTY(double shownLeft READ shownLeft DESIGNABLE false)
  Q_PROPERTY(double shownRight READ shownRight DESIGNABLE false)
  Q_PROPERTY(double shownBottom READ shownBottom DESIGNABLE false)
  Q_PROPERTY(double shownTop READ shownTop DESIGNABLE false)
  Q_PROPERTY(bool followsLiveEdge READ followsLiveEdge NOTIFY followChanged DESIGNABLE false)
  Q_PROPERTY(int channelCount READ channelCount WRITE setChannelCount DESIGNABLE false)
  Q_PROPERTY(bool legend READ legend WRITE setLegend DESIGNABLE false)
  // The triggered display and the measurement cursors (the panel's
  // TriggerOn ... MeasureY2, in its order), designable: Designer shows and
  // stores them as these properties; forms holding their
  // "Indicator.<Name>" entries still load.
  Q_PROPERTY(bool triggerOn READ triggerOn WRITE setTriggerOn)
  Q_PROPERTY(int triggerSource READ triggerSource WRITE setTriggerSource)
  Q_PROPERTY(TriggerSlope triggerSlope READ triggerSlope WRITE setTriggerSlope)
  Q_PROPERTY(double triggerLevel READ triggerLevel WRITE setTriggerLevel)
  Q_PROPERTY(double triggerHysteresis READ triggerHysteresis WRITE setTriggerHysteresis)
  Q_PROPERTY(TriggerMode triggerMode READ triggerMode WRITE setTriggerMode)
  Q_PROPERTY(double preTrigger READ preTrigger WRITE setPreTrigger)
  Q_PROPERTY(double triggerHoldoff READ triggerHoldoff WRITE setTriggerHoldoff)
  Q_PROPERTY(double triggerAutoTimeout READ triggerAutoTimeout WRITE setTriggerAutoTimeout)
  Q_PROPERTY(double sweepWidth READ sweepWidth WRITE setSweepWidth)
  Q_PROPERTY(QColor triggerColor READ triggerColor WRITE setTriggerColor)
  Q_PROPERTY(bool measureCursors READ measureCursors WRITE setMeasureCursors)
  Q_PROPERTY(bool measureBox READ measureBox WRITE setMeasureBox)
  Q_PROPERTY(QColor measureColor READ measureColor WRITE setMeasureColor)
  Q_PROPERTY(double measureX1 READ measureX1 WRITE setMeasureX1 NOTIFY cursorsMoved)
  Q_PROPERTY(double measureX2 READ measureX2 WRITE setMeasureX2 NOTIFY cursorsMoved)
  Q_PROPERTY(double measureY1 READ measureY1 WRITE setMeasureY1 NOTIFY cursorsMoved)
  Q_PROPERTY(double measureY2 READ measureY2 WRITE setMeasureY2 NOTIFY cursorsMoved)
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

  // --- Qt layer: the panel's properties in Qt's types, each
  //     through the panel's setter (FSetCaption, ...), and signals

  /// The panel's Caption, UnitsX and UnitsY as QString (UTF-8 in the panel).
  ///@{
  QString caption() const;
  void setCaption(const QString& Value);
  QString unitsX() const;
  void setUnitsX(const QString& Value);
  QString unitsY() const;
  void setUnitsY(const QString& Value);
  ///@}
  /// The panel's graphic area fill (the control's own fill is Background).
  ///@{
  QColor panelBackground() const;
  void setPanelBackground(const QColor& Value);
  ///@}
  /// The panel's colours and the trace's width (pixels) in Qt's types, through
  /// its setters (each redraws when changed). Qt colours are opaque RGB; the
  /// panel's system colours come back resolved.
  ///@{
  QColor graphicColor() const;
  void setGraphicColor(const QColor& Value);
  int graphicWidth() const;
  void setGraphicWidth(int Value);
  QColor markColor() const;
  void setMarkColor(const QColor& Value);
  QColor axisColor() const;
  void setAxisColor(const QColor& Value);
  QColor gridColor() const;
  void setGridColor(const QColor& Value);
  ///@}
  /// The panel's Font (caption, units, marks) and its grid label font; the
  /// widget's own QWidget::font is not used by the chart. As with
  /// QWidget::setFont, only the attributes Value sets (QFont::resolveMask:
  /// family, size, bold, ...) change; the others keep the panel's. Colour
  /// and character set stay ("Indicator.Font.Color", ...).
  ///@{
  QFont panelFont() const;
  void setPanelFont(const QFont& Value);
  QFont gridFont() const;
  void setGridFont(const QFont& Value);
  ///@}
  /// The enumerated properties through the panel's setters. A value outside
  /// the enumeration changes nothing and is reported with qWarning.
  ///@{
  MouseMode mouseMode() const;
  void setMouseMode(MouseMode Value);
  PenStyle gridLineStyle() const;
  void setGridLineStyle(PenStyle Value);
  DrawType drawType() const;
  void setDrawType(DrawType Value);
  Orientation orientation() const;
  void setOrientation(Orientation Value);
  TimeAxis timeAxis() const;
  void setTimeAxis(TimeAxis Value);
  ///@}
  /// The panel's switches (FullGrid, Labels, Slide, AutoScale, StoreData).
  ///@{
  bool fullGrid() const;
  void setFullGrid(bool Value);
  bool labels() const;
  void setLabels(bool Value);
  bool slide() const;
  void setSlide(bool Value);
  bool autoScale() const;
  void setAutoScale(bool Value);
  bool storeData() const;
  void setStoreData(bool Value);
  ///@}
  /// The panel's stored window edges (WorldLeft, ...), in world units; a
  /// setter raises afterScale and redraws.
  ///@{
  double worldLeft() const;
  void setWorldLeft(double Value);
  double worldRight() const;
  void setWorldRight(double Value);
  double worldBottom() const;
  void setWorldBottom(double Value);
  double worldTop() const;
  void setWorldTop(double Value);
  ///@}
  /// The window shown (TIndicator::ShownLeft, ...).
  ///@{
  double shownLeft() const;
  double shownRight() const;
  double shownBottom() const;
  double shownTop() const;
  ///@}
  /// The panel's FollowsLiveEdge; followChanged tells when it changes.
  bool followsLiveEdge() const;
  /// The panel's channels (TIndicator::ChannelCount, Legend, the channel
  /// setters); a bad channel index raises Exception as the panel's do.
  ///@{
  int channelCount() const;
  void setChannelCount(int Value);
  bool legend() const;
  void setLegend(bool Value);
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
  bool triggerOn() const;
  void setTriggerOn(bool Value);
  int triggerSource() const;
  void setTriggerSource(int Value);
  TriggerSlope triggerSlope() const;
  void setTriggerSlope(TriggerSlope Value);
  double triggerLevel() const;
  void setTriggerLevel(double Value);
  double triggerHysteresis() const;
  void setTriggerHysteresis(double Value);
  TriggerMode triggerMode() const;
  void setTriggerMode(TriggerMode Value);
  double preTrigger() const;
  void setPreTrigger(double Value);
  double triggerHoldoff() const;
  void setTriggerHoldoff(double Value);
  double triggerAutoTimeout() const;
  void setTriggerAutoTimeout(double Value);
  double sweepWidth() const;
  void setSweepWidth(double Value);
  QColor triggerColor() const;
  void setTriggerColor(const QColor& Value);
  bool measureCursors() const;
  void setMeasureCursors(bool Value);
  bool measureBox() const;
  void setMeasureBox(bool Value);
  QColor measureColor() const;
  void setMeasureColor(const QColor& Value);
  double measureX1() const;
  void setMeasureX1(double Value);
  double measureX2() const;
  void setMeasureX2(double Value);
  double measureY1() const;
  void setMeasureY1(double Value);
  double measureY2() const;
  void setMeasureY2(double Value);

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
