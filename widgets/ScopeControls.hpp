/// \file
/// The chart controls as Qt widgets: they host the headless engine
/// (chart/Scope.hpp) and show what it renders.
///
/// Qt's value types for the engine's (QColor, QFont, QString) are in
/// widgets/QtBridge.hpp, included here.
///
/// Contents
///   1. (colour bridge: widgets/QtBridge.hpp)
///   2. Host events of the controls
///   3. TBufferedControl: off-screen bitmap, paint, update lock, mouse
///      (ScopeControls.cpp; Background as a Qt property in ScopeForms.cpp)
///   4. TScope: one panel over the whole control (ScopeControls.cpp; stored
///      form entries in ScopeForms.cpp)
///   5. TIndicatorList, TScopeList: several panels placed by the host
///      (ScopeList.cpp)
#pragma once

#include <QByteArray>
#include <QColor>
#include <QElapsedTimer>
#include <QList>
#include <QTimer>
#include <QWidget>

class QPainter;

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "chart/FeedQueue.hpp"
#include "chart/Scope.hpp"
#include "platform/Bitmap.hpp"
#include "platform/Canvas.hpp"
#include "platform/Input.hpp"
#include "widgets/QtBridge.hpp"

namespace quorvadel {

// ======================================================== host events

class TBufferedControl;

/// A control's hook without arguments (OnClick, OnResize).
using TControlEvent = std::function<void(TBufferedControl* Sender)>;
/// A control's mouse button hook: the button, the keys and buttons held, and
/// the position in pixels of the control.
using TMouseEvent =
    std::function<void(TBufferedControl* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
/// A control's mouse move hook: the keys and buttons held and the position.
using TMouseMoveEvent = std::function<void(TBufferedControl* Sender, TShiftState Shift, int X, int Y)>;

// =================================================== TBufferedControl

/// Everything the control shows is rendered into its bitmap by Draw; the
/// paint handler only shows the bitmap, so a repaint never re-renders.
class TBufferedControl : public QWidget, public TIndicatorOwner {
  Q_OBJECT
  /// The form designer's and form files' view of Background.
  Q_PROPERTY(QColor Background READ background WRITE setBackground)

public:
  explicit TBufferedControl(QWidget* Parent = nullptr);
  ~TBufferedControl() override;
  TBufferedControl(const TBufferedControl&) = delete;
  TBufferedControl& operator=(const TBufferedControl&) = delete;

  /// Sides below 50 become 50; the bitmap follows the size (and the device
  /// pixel ratio, see PixelRatio). Draws nothing here; the chart controls
  /// redraw after it.
  virtual void SetBounds(int Left, int Top, int Width, int Height);
  /// The control's place in its parent, in pixels.
  ///@{
  int Left() const { return geometry().x(); }
  int Top() const { return geometry().y(); }
  int Width() const { return width(); }
  int Height() const { return height(); }
  ///@}

  /// Renders into the bitmap and shows it at once; nothing to render here.
  void Draw() override {}
  /// Shows the bitmap again without rendering, at once (tests, benchmarks,
  /// a host that wants the picture on screen before it goes on).
  void Refresh();

  /// Whatever draws into the bitmap outside Draw (the live feed, a host's
  /// own drawing through the canvas) reaches the window by itself: the
  /// changed area is painted at the next display frame, at most once per
  /// frame however many points arrive, and the paint copies only that area.
  static constexpr int FrameMilliseconds = 16;
  /// The most of a frame that draining producers' queues may take, so that
  /// the frame is still painted when they outrun the panels.
  static constexpr std::chrono::milliseconds DrainBudget{10};

  ///@{
  TColor Background() const { return FBackground; }
  std::optional<TColor> FillColor() const override { return FBackground; }
  /// Stores the colour, also when unchanged, and redraws unless locked.
  void FSetBackground(TColor Value);
  /// Background as a Qt colour (system colours resolved).
  QColor background() const;
  void setBackground(const QColor& Value);
  ///@}

  /// Whether the control draws: false until its constructor is done.
  bool Ready() const { return FReady; }

  /// --- high-DPI (HighDpi.cpp; the rounding rules in chart/PixelRatio.hpp)
  /// The device pixel ratio the bitmap is rendered at: Qt's for the
  /// control's screen, taken on every SetBounds and when the control moves
  /// to another screen. The bitmap has that many pixels per logical pixel
  /// (at 1.5, ScaledLength's rounding) and is painted 1:1 onto the device,
  /// so lines and text are drawn at the screen's resolution, not enlarged.
  /// Logical pixels, as everywhere in Qt: Width(), Height(), SetBounds, the
  /// size hints, and the positions the mouse hooks and signals carry. Bitmap
  /// pixels: Bitmap(), Screen(), the canvases, and the panels' bounds,
  /// graphic areas and mapping (a host placing panels of a TScopeList by
  /// TIndicator::SetBounds passes ScaledRect(R, PixelRatio()), or uses
  /// TScopeList::PlacePanel). It is the screen's ratio (clamped to
  /// MinPixelRatio .. MaxPixelRatio), or lower where the bitmap would pass
  /// MaxBitmapPixels or the memory to be had (with a qWarning).
  double PixelRatio() const { return FPixelRatio; }
  /// A position of the control in bitmap pixels, and a rectangle of the
  /// bitmap in logical pixels (rounded to the nearest).
  TPoint BitmapPoint(int X, int Y) const;
  TRect LogicalRect(const TRect& R) const;

  /// The whole picture: graphic areas held while sliding are settled first.
  TBitmap& Bitmap() {
    SettlePanels();
    return FBitmap;
  }
  /// The screen copy: the bitmap as the window showed it at the last mouse
  /// event of a press inside a panel, with what was drawn on it since.
  const TBitmap& Screen() const { return FScreen; }
  /// Canvases over the bitmap (the whole picture; held areas settled first)
  /// and over the screen copy (shown by ShowScreen, until the next paint).
  /// Drawing on the bitmap's canvas outside Draw reaches the window with the
  /// next frame.
  ///@{
  TCanvas& BitmapCanvas() {
    SettlePanels();
    return FBitmap.Canvas();
  }
  TCanvas& ScreenCanvas() { return FScreen.Canvas(); }
  ///@}

  /// What the window shows: the bitmap with the panels' overlays (their
  /// measurement cursors, a rubber band being dragged) drawn over a copy of
  /// it. saveToPNG writes this.
  void Picture(TBitmap& Into);
  /// A panel's overlay changed within Area (bitmap pixels): the window
  /// pixels over it are painted again.
  void OverlayChanged(TIndicator& Panel, const TRect& Area) override;

  /// The id shown over the control; the default cursor for ids without an
  /// entry in the cursor table.
  void SetCursor(TCursor Value) override;
  void ShowScreen() override;

  /// The host's hooks, each raised before the Qt signal of the same name
  /// (mouseDown, ...). Positions in pixels of the control.
  ///@{
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TControlEvent OnClick;
  TControlEvent OnResize;
  ///@}

  // --- Qt layer (QtLayer.cpp): signals beside the hooks above, layout
  //     hints, the exception boundary

  /// At least 50 x 50 (the smallest side SetBounds takes); the chart
  /// controls add their panels' needs.
  ///@{
  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;
  ///@}

public slots:
  /// Writes what the control shows as a PNG file, in bitmap pixels (at a
  /// device pixel ratio of 2, twice the logical size). A file that cannot be
  /// written is reported through errorOccurred and qWarning; returns
  /// whether the file was written.
  bool saveToPNG(const QString& FileName);

signals:
  /// Raised right after the hook of the same name (OnMouseDown, ...), with
  /// its arguments: the engine's button and shift state, pixels of the
  /// control.
  ///@{
  void mouseDown(quorvadel::TMouseButton Button, quorvadel::TShiftState Shift, int X, int Y);
  void mouseMove(quorvadel::TShiftState Shift, int X, int Y);
  void mouseUp(quorvadel::TMouseButton Button, quorvadel::TShiftState Shift, int X, int Y);
  void clicked();
  void resized();
  ///@}
  /// An exception stopped at one of the control's Qt handlers or slots (a
  /// hook or a receiver of a direct connection threw, a file could not be
  /// written): what it said. A gesture under way was cancelled; the control
  /// draws on as before.
  void errorOccurred(const QString& Message);

protected:
  /// Runs the body of a Qt handler or slot. An exception stops here: it is
  /// reported (qWarning, errorOccurred), a gesture under way is cancelled,
  /// and the caller's Qt handler returns normally. Returns whether the body
  /// ran to its end.
  template <class TBody>
  bool Guarded(const char* Where, TBody&& Body) noexcept {
    try {
      Body();
      return true;
    } catch (...) {
      HandlerFailed(Where);
      return false;
    }
  }
  /// Ends any gesture of the control's panels without its release (and the
  /// update lock it took); called after an exception stopped at a handler.
  virtual void CancelGestures() {}
  /// Tells the layout when the hints changed (a caption or margin changed).
  void NoteSizeHint();
  /// Whether a panel draws over the picture (TIndicator::HasOverlay), and
  /// the drawing of every such overlay onto a copy of the picture.
  ///@{
  virtual bool HasOverlays() const { return false; }
  virtual void DrawOverlays(TCanvas& /*Canvas*/) {}
  ///@}

  /// The platform's mouse handlers: each raises the host's event. Presses,
  /// moves and releases come in the platform's order; Click comes for a left
  /// press that was not a double click, released over the control, before
  /// its MouseUp.
  ///@{
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void Click();
  ///@}

  /// The screen copy is made to match the window before a panel handles a
  /// mouse event; copying only then keeps every paint one blit.
  void PrepareScreen();

  /// The ratio changed from Old (the bitmap has its new size already): the
  /// chart controls give it to their panels and place them again.
  virtual void PixelRatioChanged(double /*Old*/) {}
  /// Qt moved the control to a screen of another ratio: lay out again.
  void FollowPixelRatio();
  bool event(QEvent* Event) override;

  /// Draw of the chart controls: the owner's render (RenderOwnerBitmap) with
  /// the control's background, then the result shown at once.
  void Render(const std::function<void()>& DrawPanels);

  /// A feed step (the frame's drain) has ended: what it changed is painted
  /// now, in this frame, instead of when the frame timer comes round, which
  /// could fall behind the next drain and skip a frame.
  void ShowFeedStep();

  /// Qt's handlers: the paint shows the bitmap with the panels' overlays
  /// (or the screen copy, for ShowScreen) and never renders; a resize lays
  /// out and redraws; mouse events go to the handlers above, each inside
  /// Guarded.
  ///@{
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  ///@}

private:
  /// The exception being handled, reported; see Guarded.
  void HandlerFailed(const char* Where) noexcept;
  QSize FLastSizeHint;

  void Press(QMouseEvent* Event, bool DoubleClick);
  void PaintComposed(QPainter& Painter, const QRect& Area);
  /// The bitmap's changed area became non-empty: paint it at the next frame.
  void ScheduleFrame();
  void ShowChanged();

  /// Qt's device pixel ratio of the control, made usable.
  double ScreenPixelRatio() const;
  /// A rectangle of the window (logical) as the bitmap pixels it covers, and
  /// a rectangle of the bitmap as the window area that shows it.
  QRect BitmapArea(const QRect& Logical) const;
  QRect WindowArea(const TRect& Bitmap) const;
  double FPixelRatio = 1;
  /// The screen's ratio when the bitmap was last sized (FPixelRatio is lower
  /// where the bitmap would not fit), and the last lowered ratio warned of.
  double FAskedRatio = 1;
  double FReportedRatio = 0;
  QSize FLogicalSize;

  /// Fires once per frame while the bitmap has changes to show.
  QTimer* FFrameTimer = nullptr;
  QElapsedTimer FSincePaint;
  bool FReady = false;
  TColor FBackground = clBlack;
  TBitmap FBitmap;
  /// The screen copy (ScreenCanvas draws on it).
  TBitmap FScreen;
  /// FScreen holds what the window shows (no paint of the bitmap since the
  /// last copy).
  bool FScreenFresh = false;
  /// The paint under way shows FScreen instead of the bitmap.
  bool FPaintingScreen = false;
  /// A left press that may end in a click is in progress.
  bool FClickPending = false;
  /// The bitmap's pixels with the overlays over them, for the paint.
  TBitmap FComposed;
};

// ============================================================= TScope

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

  // --- Qt layer (QtLayer.cpp): the panel's properties in Qt's types, each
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

// =================================================== TIndicatorList

class TScopeList;

/// The panels of a multi-panel control, owned by the list, drawn and asked
/// for the mouse in list order.
class TIndicatorList {
public:
  /// An empty list of Scope's panels.
  explicit TIndicatorList(TBufferedControl* Scope);
  ~TIndicatorList();
  TIndicatorList(const TIndicatorList&) = delete;
  TIndicatorList& operator=(const TIndicatorList&) = delete;

  /// Appends the panel and hands it the control and its canvases; the list
  /// owns it from now on. Returns it. Its bounds are taken as logical pixels
  /// of the control: at a device pixel ratio other than 1 it gets the ratio
  /// and its bounds in bitmap pixels (ScaledRect).
  TIndicator* AddIndicator(std::unique_ptr<TIndicator> Indicator);
  /// Frees every panel, first to last, and empties the list.
  void FreeAll();
  /// Every panel renders itself into the control's bitmap, first to last.
  void Draw(TCanvas& Canvas);

  /// The number of panels, the panel at Index (Exception when out of range),
  /// and the index of a panel (-1 when not in the list).
  ///@{
  std::int32_t Count() const { return static_cast<std::int32_t>(FItems.size()); }
  TIndicator* Items(std::int32_t Index) const;
  std::int32_t IndexOf(const TIndicator* Indicator) const;
  ///@}
  /// Takes the entry out of the list without freeing the panel, which then
  /// belongs to the caller.
  [[nodiscard]] std::unique_ptr<TIndicator> Delete(std::int32_t Index);
  /// Swaps two panels' places in the list (and so their drawing order);
  /// Exception for an index out of range. Draws nothing.
  void Exchange(std::int32_t Index1, std::int32_t Index2);

private:
  friend class TScopeList;
  void CheckIndex(std::int32_t Index) const;

  TBufferedControl* FScope;
  TCanvas* FBitmapCanvas;
  std::vector<std::unique_ptr<TIndicator>> FItems;
  /// Told of each panel about to leave the list.
  std::function<void(TIndicator*)> FOnLeave;
};

// ========================================================= TScopeList

/// Several panels in one control. The host gives each panel its rectangle;
/// resizing the control leaves the rectangles alone.
class TScopeList : public TBufferedControl {
  Q_OBJECT

public:
  /// 100 x 100, no panels.
  explicit TScopeList(QWidget* Parent = nullptr);
  ~TScopeList() override;

  /// Redraws when ready and not locked; the panels keep their rectangles.
  void SetBounds(int Left, int Top, int Width, int Height) override;
  void Draw() override;

  /// The panels, owned by the list.
  TIndicatorList& Indicators() { return *FIndicators; }
  /// Gives Panel (one of this list's) the rectangle R in logical pixels of
  /// the control: its bounds become R in bitmap pixels (HighDpi.cpp), and
  /// it is placed the same way again when the ratio changes. Redraws when
  /// ready and not locked.
  void PlacePanel(TIndicator& Panel, const TRect& R);
  /// The panel that took the last press inside its graphic area, while it
  /// is in the list.
  TIndicator* CurrentIndicator() const { return FCurrentIndicator; }

  /// Feeding from other threads, panel by panel: as TScope's, each queue
  /// drained into Panel (one of this list's) once per display frame. A panel
  /// leaving the list lets go of its queues; Exception for a panel not in it.
  void AddFeedQueue(TIndicator& Panel, TFeedQueue& Queue, std::int32_t Channel = 0);
  /// Takes Queue out, from whichever panel it feeds.
  void RemoveFeedQueue(TFeedQueue& Queue);
  /// Points the producers' queues refused, also those of queues that left
  /// with their panel.
  std::uint64_t DroppedPoints() const;

  // --- Qt layer (QtLayer.cpp)

  /// Reaches the panels' rectangles (never below 50 x 50); 100 x 100
  /// without panels.
  ///@{
  QSize sizeHint() const override;
  void NotePanelEvent(TIndicator& Panel, TPanelEvent Event) override;
  void NoteChannelToggled(TIndicator& Panel, std::int32_t Channel) override;
  ///@}

  /// A panel's channels in Qt's types (Panel: one of this list's).
  void addSample(TIndicator* Panel, double X, const QList<double>& Values);
  void setChannelName(TIndicator* Panel, int Channel, const QString& Value);
  void setChannelColor(TIndicator* Panel, int Channel, const QColor& Value);

signals:
  /// Raised right after the panel's own hook (OnAfterPan, OnAfterScale,
  /// OnFollowChanged), with the panel.
  ///@{
  void afterPan(quorvadel::TIndicator* Panel);
  void afterScale(quorvadel::TIndicator* Panel);
  void followChanged(quorvadel::TIndicator* Panel, bool Following);
  void triggered(quorvadel::TIndicator* Panel, double Instant, bool Forced);
  void armed(quorvadel::TIndicator* Panel);
  void cursorsMoved(quorvadel::TIndicator* Panel);
  void sweepShown(quorvadel::TIndicator* Panel);
  ///@}
  /// A click on the panel's legend showed or hid Channel.
  void channelToggled(quorvadel::TIndicator* Panel, int Channel);

protected:
  ///@{
  void CancelGestures() override;
  bool HasOverlays() const override;
  void DrawOverlays(TCanvas& Canvas) override;
  void PixelRatioChanged(double Old) override;
  ///@}

protected:
  /// A press goes to the panel whose graphic area it falls in; moves and
  /// releases to the panel that took the press.
  ///@{
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Click() override;
  ///@}

private:
  void IndicatorLeaving(TIndicator* Indicator);
  void DrainFeeds();

  struct TPanelFeed {
    TIndicator* Panel;
    std::unique_ptr<TFeedQueues> Queues;
  };
  std::vector<TPanelFeed> FFeeds;
  std::uint64_t FDroppedGone = 0;
  bool FDraining = false;
  QTimer* FDrainTimer = nullptr;

  TIndicator* FCurrentIndicator = nullptr;
  /// The panel that took the last left press: the click of that press is
  /// its own.
  TIndicator* FClickIndicator = nullptr;
  std::unique_ptr<TIndicatorList> FIndicators;
};

}  // namespace quorvadel
