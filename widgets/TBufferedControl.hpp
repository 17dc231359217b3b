/// \file
/// TBufferedControl: the base of the chart controls, a Qt widget that shows
/// an off-screen bitmap, with the host's events of a control.
#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QWidget>

class QPainter;

#include <chrono>
#include <functional>
#include <optional>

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

  /// --- high-DPI (the rounding rules in chart/PixelRatio.hpp)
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
  /// A panel's points wait for a frame (TIndicator::FrameDrawing): it is
  /// drawn at the next display frame, before the paint.
  void FramesWanted() override;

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

  // --- Qt layer: signals beside the hooks above, layout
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

}  // namespace quorvadel
