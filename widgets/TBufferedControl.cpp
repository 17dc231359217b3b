// TBufferedControl: the off-screen bitmap shown by the paint handler, the
// update lock, Qt's mouse events turned into the engine's, the device pixel
// ratio, the layout hints and the exception boundary of the Qt handlers.
//
// Contents
//   1. Qt mouse events to the engine's, the bitmap as a QImage, exceptions
//      as texts
//   2. Construction, bounds, paint, lock, cursor, Background
//   3. Mouse
//   4. High-DPI: ratio, conversions, screen changes
//   5. Hints, exception boundary, saveToPNG
#include "widgets/TBufferedControl.hpp"

#include <QEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

#include "chart/PixelRatio.hpp"
#include "widgets/detail/Controls.hpp"
#include "widgets/detail/QtCursor.hpp"

namespace quorvadel {

// ========================= Qt mouse events, the bitmap, exception texts

namespace {

bool ToMouseButton(Qt::MouseButton Button, TMouseButton& Result) {
  switch (Button) {
    case Qt::LeftButton: Result = mbLeft; return true;
    case Qt::RightButton: Result = mbRight; return true;
    case Qt::MiddleButton: Result = mbMiddle; return true;
    default: return false;
  }
}

// Keys and the buttons held after the event: a press includes its button,
// a release no longer holds its own.
TShiftState ToShiftState(const QMouseEvent& Event) {
  TShiftState S = 0;
  const Qt::KeyboardModifiers Keys = Event.modifiers();
  if (Keys & Qt::ShiftModifier) S |= Shift(ssShift);
  if (Keys & Qt::AltModifier) S |= Shift(ssAlt);
  if (Keys & Qt::ControlModifier) S |= Shift(ssCtrl);
  const Qt::MouseButtons Buttons = Event.buttons();
  if (Buttons & Qt::LeftButton) S |= Shift(ssLeft);
  if (Buttons & Qt::RightButton) S |= Shift(ssRight);
  if (Buttons & Qt::MiddleButton) S |= Shift(ssMiddle);
  return S;
}

QPoint EventPoint(const QMouseEvent& Event) { return Event.position().toPoint(); }

// The bitmap as Qt sees it, over the same pixels.
QImage ImageOver(const TBitmap& Bitmap) {
  return QImage(reinterpret_cast<const uchar*>(Bitmap.Bits()), Bitmap.Width(), Bitmap.Height(),
                static_cast<qsizetype>(Bitmap.Width()) * 4, QImage::Format_RGB32);
}

QString ExceptionText(const std::exception_ptr& Error) {
  try {
    std::rethrow_exception(Error);
  } catch (const std::exception& E) {
    return QString::fromUtf8(E.what());
  } catch (...) {
    return QStringLiteral("unknown exception");
  }
}

}  // namespace

// ================================== construction, bounds, paint, lock

TBufferedControl::TBufferedControl(QWidget* Parent) : QWidget(Parent) {
  // The paint covers the whole client area from the bitmap: no erase first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  // Moves without a button reach the panels, which keep the cursor current.
  setMouseTracking(true);
  setMinimumSize(MinSide, MinSide);
  // A chart takes what room a layout offers.
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  FFrameTimer = new QTimer(this);
  FFrameTimer->setSingleShot(true);
  connect(FFrameTimer, &QTimer::timeout, this, [this] { ShowChanged(); });
  FSincePaint.start();
  FBitmap.OnChanged = [this] { ScheduleFrame(); };
  // The paint takes a sliding panel's graphic area from its layer.
  SetHoldsScrollAreas(true);
  ShareFastPaths(FBitmap.Canvas());
  ShareFastPaths(FScreen.Canvas());
  ShareFastPaths(FComposed.Canvas());
  // A derived control has nothing to lay out yet, so the base sizing is all
  // there is to do.
  TBufferedControl::SetBounds(Left(), Top(), 100, 100);
  FReady = true;
}

TBufferedControl::~TBufferedControl() = default;

void TBufferedControl::SetBounds(int Left, int Top, int Width, int Height) {
  Width = std::max(Width, MinSide);
  Height = std::max(Height, MinSide);
  const double Old = FPixelRatio;
  const double Asked = ScreenPixelRatio();
  // The host sees logical sizes: a new ratio alone is no resize.
  const bool Resized = QSize(Width, Height) != FLogicalSize;
  const bool NewBitmap = Resized || Asked != FAskedRatio || FBitmap.Width() == 0;
  FLogicalSize = QSize(Width, Height);
  FAskedRatio = Asked;
  if (NewBitmap) {
    SettlePanels();
    // At the screen's ratio, or the largest below it the memory allows (a
    // bitmap that could not be had at all stays as it was).
    const double Fitted = FitBitmap(FBitmap, Width, Height, Asked);
    if (Fitted > 0) FPixelRatio = Fitted;
    if (Fitted != Asked && Fitted != FReportedRatio) {
      FReportedRatio = Fitted;
      qWarning("Quorvadel: a %dx%d chart at device pixel ratio %g would pass the largest bitmap (%lld pixels) or "
               "the memory to be had; drawn at ratio %g",
               Width, Height, devicePixelRatioF(), static_cast<long long>(MaxBitmapPixels), Fitted);
    }
  }
  setGeometry(Left, Top, Width, Height);
  if (NewBitmap) FScreenFresh = false;
  if (FPixelRatio != Old) {
    // The cursor's image and hot spot follow the ratio too.
    if (FReady) SetCursor(FCursor);
    PixelRatioChanged(Old);
  }
  if (Resized) {
    if (OnResize) OnResize(this);
    emit resized();
  }
}

// Layouts and the user resize the widget behind SetBounds' back; the
// bitmap and the panels follow the same way.
void TBufferedControl::resizeEvent(QResizeEvent* Event) {
  const QSize Size = Event->size();
  if (Size != FLogicalSize || ScreenPixelRatio() != FAskedRatio) {
    Guarded("resizeEvent", [&] { SetBounds(Left(), Top(), Size.width(), Size.height()); });
  }
}

void TBufferedControl::paintEvent(QPaintEvent* Event) {
  const TBitmap& Shown = FPaintingScreen ? FScreen : FBitmap;
  if (!FPaintingScreen) FScreenFresh = false;
  FSincePaint.restart();
  QPainter Painter(this);
  Painter.setCompositionMode(QPainter::CompositionMode_Source);
  // Painted in bitmap pixels, one to one onto the device's: Qt does not
  // enlarge the bitmap (PixelRatio).
  if (FPixelRatio != 1) Painter.scale(1 / FPixelRatio, 1 / FPixelRatio);
  // Only the area Qt asks for: after a feed step that is the changed area.
  const QRect Area = BitmapArea(Event->rect());
  if (FPaintingScreen) {
    Painter.drawImage(Area.topLeft(), ImageOver(Shown), Area);
    return;
  }
  if (HasOverlays()) {
    PaintComposed(Painter, Area);
    return;
  }
  // Each pixel once: held graphic areas straight from their layers, the
  // rest from the bitmap.
  QRegion Rest(Area);
  ForEachHeldArea([&](const THeldArea& Held) {
    const QRect Whole(Held.Area.Left, Held.Area.Top, Held.Area.Width(), Held.Area.Height());
    const QRect Piece = Whole.intersected(Area);
    if (Piece.isEmpty()) return;
    const QImage Layer(reinterpret_cast<const uchar*>(Held.Pixels), Whole.width(), Whole.height(),
                       static_cast<qsizetype>(Held.Stride) * 4, QImage::Format_RGB32);
    Painter.drawImage(Piece.topLeft(), Layer, Piece.translated(-Whole.topLeft()));
    Rest -= Piece;
  });
  const QImage Image = ImageOver(FBitmap);
  for (const QRect& R : Rest) Painter.drawImage(R.topLeft(), Image, R);
}

// The overlays are drawn over a copy of the area's pixels, never into the
// bitmap: a scroll of the bitmap cannot carry them along.
void TBufferedControl::PaintComposed(QPainter& Painter, const QRect& Area) {
  SettlePanels();
  if (FComposed.Width() != FBitmap.Width() || FComposed.Height() != FBitmap.Height()) {
    FComposed.SetSize(FBitmap.Width(), FBitmap.Height());
  }
  const QRect Piece = Area.intersected(QRect(0, 0, FBitmap.Width(), FBitmap.Height()));
  if (Piece.isEmpty()) return;
  for (int Y = Piece.top(); Y <= Piece.bottom(); ++Y) {
    std::memcpy(FComposed.ScanLine(Y) + Piece.left(), FBitmap.ScanLine(Y) + Piece.left(),
                static_cast<std::size_t>(Piece.width()) * 4);
  }
  DrawOverlays(FComposed.Canvas());
  FComposed.TakeChanged();
  Painter.drawImage(Piece.topLeft(), ImageOver(FComposed), Piece);
}

void TBufferedControl::Picture(TBitmap& Into) {
  ComposePicture(Bitmap(), Into, [this](TCanvas& C) { DrawOverlays(C); });
}

void TBufferedControl::OverlayChanged(TIndicator& /*Panel*/, const TRect& Area) { update(WindowArea(Area)); }

void TBufferedControl::ScheduleFrame() {
  if (FFrameTimer->isActive()) return;
  // Soon after the last paint: wait for the rest of the frame.
  const qint64 Rest = FrameMilliseconds - FSincePaint.elapsed();
  FFrameTimer->start(static_cast<int>(std::clamp<qint64>(Rest, 0, FrameMilliseconds)));
}

void TBufferedControl::ShowFeedStep() {
  if (!FFrameTimer->isActive()) return;
  FFrameTimer->stop();
  ShowChanged();
}

void TBufferedControl::FramesWanted() { ScheduleFrame(); }

void TBufferedControl::ShowChanged() {
  // Frame-rate drawing: the panels draw what came since the last frame.
  if (FramesWaiting()) {
    Guarded("frame", [this] { DrawFrames(); });
    // A handler that threw there stopped the frames of the panels after its
    // own; they asked for theirs already and will not again: the next frame
    // draws them.
    if (FramesWaiting()) ScheduleFrame();
  }
  const TRect R = FBitmap.TakeChanged();
  // New points may change what an overlay reads out: all of it is painted
  // again with them.
  if (HasOverlays()) {
    update();
    return;
  }
  if (R.Left < R.Right && R.Top < R.Bottom) update(WindowArea(R));
}

void TBufferedControl::Refresh() {
  // The changed area is all the window lacks; without one (a host writing
  // pixels straight into the bitmap), everything.
  const TRect R = FBitmap.TakeChanged();
  if (R.Empty()) {
    repaint();
  } else {
    repaint(WindowArea(R));
  }
}

void TBufferedControl::PrepareScreen() {
  SettlePanels();
  if (FScreenFresh) return;
  if (FScreen.Width() != FBitmap.Width() || FScreen.Height() != FBitmap.Height()) {
    FScreen.SetSize(FBitmap.Width(), FBitmap.Height());
  }
  std::memcpy(FScreen.Bits(), FBitmap.Bits(),
              static_cast<std::size_t>(FBitmap.Width()) * static_cast<std::size_t>(FBitmap.Height()) * 4);
  FScreenFresh = true;
}

void TBufferedControl::ShowScreen() {
  FPaintingScreen = true;
  repaint();
  FPaintingScreen = false;
}

void TBufferedControl::Render(const std::function<void()>& DrawPanels) {
  RenderOwnerBitmap(*this, FBitmap, FBackground, DrawPanels);
  // The whole window is painted now: nothing is left for the next frame.
  FBitmap.TakeChanged();
  repaint();
}

void TBufferedControl::FSetBackground(TColor Value) {
  FBackground = Value;
  if (!FUpdating) Draw();
}

void TBufferedControl::SetCursor(TCursor Value) {
  FCursor = Value;
  if (const QCursor* Shape = QtCursor(Value, FPixelRatio)) {
    setCursor(*Shape);
  } else {
    unsetCursor();
  }
}

QColor TBufferedControl::background() const { return ToQColor(Background()); }

void TBufferedControl::setBackground(const QColor& Value) {
  if (Value.isValid()) FSetBackground(FromQColor(Value));
}

// ================================================================= mouse

void TBufferedControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
  emit mouseDown(Button, Shift, X, Y);
}

void TBufferedControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
  emit mouseMove(Shift, X, Y);
}

void TBufferedControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
  emit mouseUp(Button, Shift, X, Y);
}

void TBufferedControl::Click() {
  if (OnClick) OnClick(this);
  emit clicked();
}

// Qt keeps sending a drag's moves and its release here (implicit grab), as
// the platform's mouse capture did.
void TBufferedControl::Press(QMouseEvent* Event, bool DoubleClick) {
  TMouseButton Button;
  if (!ToMouseButton(Event->button(), Button)) return;
  TShiftState S = ToShiftState(*Event);
  if (DoubleClick) S |= Shift(ssDouble);
  if (Button == mbLeft) FClickPending = !DoubleClick;
  const QPoint P = EventPoint(*Event);
  MouseDown(Button, S, P.x(), P.y());
}

// Each Qt handler is an exception boundary (Guarded): hooks and receivers
// of direct connections run inside them.
void TBufferedControl::mousePressEvent(QMouseEvent* Event) {
  Guarded("mousePressEvent", [&] { Press(Event, false); });
}

// Qt sends the second press of a double click as this event alone.
void TBufferedControl::mouseDoubleClickEvent(QMouseEvent* Event) {
  Guarded("mouseDoubleClickEvent", [&] { Press(Event, true); });
}

void TBufferedControl::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint P = EventPoint(*Event);
  Guarded("mouseMoveEvent", [&] { MouseMove(ToShiftState(*Event), P.x(), P.y()); });
}

void TBufferedControl::mouseReleaseEvent(QMouseEvent* Event) {
  TMouseButton Button;
  if (!ToMouseButton(Event->button(), Button)) return;
  const QPoint P = EventPoint(*Event);
  Guarded("mouseReleaseEvent", [&] {
    if (Button == mbLeft) {
      const bool Clicked = FClickPending && rect().contains(P);
      FClickPending = false;
      if (Clicked) Click();
    }
    MouseUp(Button, ToShiftState(*Event), P.x(), P.y());
  });
}

// ================================= high-DPI: ratio, conversions, screens

double TBufferedControl::ScreenPixelRatio() const { return UsablePixelRatio(devicePixelRatioF()); }

TPoint TBufferedControl::BitmapPoint(int X, int Y) const {
  return TPoint{DevicePosition(X, FPixelRatio), DevicePosition(Y, FPixelRatio)};
}

TRect TBufferedControl::LogicalRect(const TRect& R) const {
  return TRect{LogicalPosition(R.Left, FPixelRatio), LogicalPosition(R.Top, FPixelRatio),
               LogicalPosition(R.Right, FPixelRatio), LogicalPosition(R.Bottom, FPixelRatio)};
}

// Outward, so that a window area is painted whole from the bitmap.
QRect TBufferedControl::BitmapArea(const QRect& Logical) const {
  if (FPixelRatio == 1) return Logical;
  const int Left = static_cast<int>(std::floor(Logical.x() * FPixelRatio));
  const int Top = static_cast<int>(std::floor(Logical.y() * FPixelRatio));
  const int Right = static_cast<int>(std::ceil((Logical.x() + Logical.width()) * FPixelRatio));
  const int Bottom = static_cast<int>(std::ceil((Logical.y() + Logical.height()) * FPixelRatio));
  return QRect(Left, Top, Right - Left, Bottom - Top);
}

// Outward again: every window pixel a changed bitmap pixel shows in.
QRect TBufferedControl::WindowArea(const TRect& R) const {
  if (FPixelRatio == 1) return QRect(R.Left, R.Top, R.Width(), R.Height());
  const int Left = static_cast<int>(std::floor(R.Left / FPixelRatio));
  const int Top = static_cast<int>(std::floor(R.Top / FPixelRatio));
  const int Right = static_cast<int>(std::ceil(R.Right / FPixelRatio));
  const int Bottom = static_cast<int>(std::ceil(R.Bottom / FPixelRatio));
  return QRect(Left, Top, Right - Left, Bottom - Top);
}

// ================================================ following the screen

void TBufferedControl::FollowPixelRatio() {
  if (ScreenPixelRatio() == FAskedRatio) return;
  // SetBounds takes the new ratio; the chart controls redraw after it.
  SetBounds(Left(), Top(), Width(), Height());
}

// A window shown on, or moved to, a screen of another ratio. (Qt 6.4 has
// no event of its own for a ratio change.)
bool TBufferedControl::event(QEvent* Event) {
  const QEvent::Type Type = Event->type();
  if (Type == QEvent::ScreenChangeInternal || Type == QEvent::Show) {
    Guarded("screen change", [this] { FollowPixelRatio(); });
  }
  return QWidget::event(Event);
}

// ===================================== hints, exception boundary, PNG

QSize TBufferedControl::minimumSizeHint() const { return QSize(MinSide, MinSide); }

QSize TBufferedControl::sizeHint() const { return QSize(100, 100); }

void TBufferedControl::NoteSizeHint() {
  const QSize Hint = sizeHint();
  if (Hint == FLastSizeHint) return;
  FLastSizeHint = Hint;
  updateGeometry();
}

void TBufferedControl::HandlerFailed(const char* Where) noexcept {
  // Reporting must not throw either: a receiver of errorOccurred may.
  try {
    const QString Message = ExceptionText(std::current_exception());
    qWarning("%s: %s", Where, qUtf8Printable(Message));
    try {
      CancelGestures();
    } catch (...) {
      qWarning("%s: cancelling the gesture failed as well", Where);
    }
    emit errorOccurred(Message);
  } catch (...) {
    qWarning("%s: an exception while reporting an exception", Where);
  }
}

bool TBufferedControl::saveToPNG(const QString& FileName) {
  return Guarded("saveToPNG", [&] {
    if (!HasOverlays()) {
      FBitmap.SaveToPNG(FromQString(FileName));
      return;
    }
    TBitmap Shown;
    Picture(Shown);
    Shown.SaveToPNG(FromQString(FileName));
  });
}

}  // namespace quorvadel
