// Helpers of the Qt suites: controls that count their renders, mouse input
// through QTest, pictures of what a widget shows, and Qt's warnings caught.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QtGlobal>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "widgets/ScopeControls.hpp"
#include "platform/Bitmap.hpp"

namespace quorvadel::testing {

// A control that counts how often it renders.
template <class TBase>
class TCounting : public TBase {
public:
  using TBase::TBase;
  void Draw() override {
    ++Draws;
    TBase::Draw();
  }
  int Draws = 0;
};
using TCountingScope = TCounting<TScope>;
using TCountingList = TCounting<TScopeList>;

// Presses, releases and double clicks go through QTest, which keeps the
// buttons held. Moves are sent directly with those buttons, because QTest
// moves the system cursor instead when no button is held.
inline void Press(QWidget& W, Qt::MouseButton B, QPoint P, Qt::KeyboardModifiers M = Qt::NoModifier) {
  QTest::mousePress(&W, B, M, P);
}
inline void Release(QWidget& W, Qt::MouseButton B, QPoint P, Qt::KeyboardModifiers M = Qt::NoModifier) {
  QTest::mouseRelease(&W, B, M, P);
}
// The second press of a double click: Qt sends it as a double-click event.
inline void DoublePress(QWidget& W, Qt::MouseButton B, QPoint P, Qt::KeyboardModifiers M = Qt::NoModifier) {
  QTest::mouseDClick(&W, B, M, P);
}
inline void Move(QWidget& W, QPoint P, Qt::KeyboardModifiers M = Qt::NoModifier) {
  QMouseEvent E(QEvent::MouseMove, QPointF(P), QPointF(W.mapToGlobal(P)), Qt::NoButton,
                QTestPrivate::qtestMouseButtons, M);
  QCoreApplication::sendEvent(&W, &E);
}
inline Qt::MouseButtons HeldButtons() { return QTestPrivate::qtestMouseButtons; }

inline QImage AsRGB32(const QPixmap& P) { return P.toImage().convertToFormat(QImage::Format_RGB32); }

// The picture equals the bitmap pixel for pixel; otherwise the size or the
// first difference.
inline ::testing::AssertionResult ShowsBitmap(const QImage& Shown, const TBitmap& Expected) {
  if (Shown.width() != Expected.Width() || Shown.height() != Expected.Height()) {
    return ::testing::AssertionFailure() << "size " << Shown.width() << "x" << Shown.height() << ", expected "
                                         << Expected.Width() << "x" << Expected.Height();
  }
  for (int Y = 0; Y < Shown.height(); ++Y) {
    const auto* Row = reinterpret_cast<const std::uint32_t*>(Shown.constScanLine(Y));
    for (int X = 0; X < Shown.width(); ++X) {
      const std::uint32_t E = Expected.ScanLine(Y)[X];
      if ((Row[X] | 0xFF000000u) != (E | 0xFF000000u)) {
        std::ostringstream S;
        S << "first difference at (" << X << ", " << Y << "): 0x" << std::hex << Row[X] << ", expected 0x" << E;
        return ::testing::AssertionFailure() << S.str();
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// What the window itself shows (its backing store), not a fresh paint.
inline QImage WindowPicture(QWidget& W) { return AsRGB32(W.screen()->grabWindow(W.winId())); }

// Warnings Qt would print, caught while the object lives.
class TWarnings {
public:
  TWarnings() {
    Current = this;
    FPrevious = qInstallMessageHandler([](QtMsgType Type, const QMessageLogContext&, const QString& Text) {
      if (Type == QtWarningMsg && Current != nullptr) Current->Texts.push_back(Text.toStdString());
    });
  }
  ~TWarnings() {
    qInstallMessageHandler(FPrevious);
    Current = nullptr;
  }
  TWarnings(const TWarnings&) = delete;
  TWarnings& operator=(const TWarnings&) = delete;
  std::vector<std::string> Texts;

private:
  static inline TWarnings* Current = nullptr;
  QtMessageHandler FPrevious;
};

}  // namespace quorvadel::testing
