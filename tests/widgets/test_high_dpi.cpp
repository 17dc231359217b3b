// The controls at a device pixel ratio. ctest runs this suite three times,
// with QT_SCALE_FACTOR 1, 1.5 and 2 on the offscreen platform; each test
// reads the ratio Qt gives the control, and the first checks it is the
// one asked for.
#include <QImage>
#include <QSignalSpy>
#include <QtGlobal>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "QtTestUtil.hpp"
#include "chart/PixelRatio.hpp"
#include "chart/Scope.hpp"
#include "widgets/detail/QtCursor.hpp"

using namespace quorvadel;
using namespace quorvadel::testing;

namespace {

double AskedRatio() {
  const QByteArray Factor = qgetenv("QT_SCALE_FACTOR");
  return Factor.isEmpty() ? 1.0 : Factor.toDouble();
}

// Whether the picture shows the bitmap one to one where both have pixels
// (at 1.5 Qt may round the window's device size the other way).
::testing::AssertionResult ShowsBitmapOneToOne(const QImage& Shown, const TBitmap& Expected) {
  if (std::abs(Shown.width() - Expected.Width()) > 1 || std::abs(Shown.height() - Expected.Height()) > 1) {
    return ::testing::AssertionFailure() << "size " << Shown.width() << "x" << Shown.height() << ", bitmap "
                                         << Expected.Width() << "x" << Expected.Height();
  }
  const int W = std::min(Shown.width(), Expected.Width());
  const int H = std::min(Shown.height(), Expected.Height());
  for (int Y = 0; Y < H; ++Y) {
    const auto* Row = reinterpret_cast<const std::uint32_t*>(Shown.constScanLine(Y));
    for (int X = 0; X < W; ++X) {
      if ((Row[X] | 0xFF000000u) != (Expected.ScanLine(Y)[X] | 0xFF000000u)) {
        return ::testing::AssertionFailure() << "first difference at (" << X << ", " << Y << ")";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST(HighDpi, TheControlTakesTheScreensRatio) {
  TScope S;
  EXPECT_DOUBLE_EQ(S.devicePixelRatioF(), AskedRatio());
  EXPECT_DOUBLE_EQ(S.PixelRatio(), AskedRatio());
  EXPECT_DOUBLE_EQ(S.Indicator().PixelRatio(), AskedRatio());
}

TEST(HighDpi, BitmapIsInDevicePixelsSizesLogical) {
  TScope S;
  const double R = S.PixelRatio();
  QSignalSpy Resized(&S, &TBufferedControl::resized);
  S.SetBounds(0, 0, 101, 61);
  EXPECT_EQ(S.Width(), 101);
  EXPECT_EQ(S.Height(), 61);
  EXPECT_EQ(S.Bitmap().Width(), ScaledLength(101, R));
  EXPECT_EQ(S.Bitmap().Height(), ScaledLength(61, R));
  EXPECT_EQ(S.Indicator().BoundsRect(), Rect(0, 0, ScaledLength(101, R), ScaledLength(61, R)));
  EXPECT_EQ(Resized.count(), 1);
  // The 50-pixel minimum is logical.
  S.SetBounds(0, 0, 10, 10);
  EXPECT_EQ(S.Width(), 50);
  EXPECT_EQ(S.Bitmap().Width(), ScaledLength(50, R));
  // Published lengths and hints stay logical.
  S.setProperty("Indicator.MARGIN_LEFT", 40);
  EXPECT_EQ(S.Indicator().MARGIN_LEFT(), 40);
  EXPECT_EQ(S.property("Indicator.MARGIN_LEFT").toInt(), 40);
  EXPECT_EQ(S.Indicator().GraphicRect().Left, ScaledLength(40, R) + 1);
  EXPECT_EQ(S.minimumSizeHint().width(), 40 + 5 + 2 + 16);
}

// The control renders what the headless owner renders at the same ratio;
// at 1 that is the picture of the plain path.
TEST(HighDpi, ScopeRendersAsTheHeadlessOwner) {
  TScope S;
  TOffscreenScope O;
  O.SetPixelRatio(S.PixelRatio());
  for (TIndicator* I : {&S.Indicator(), &O.Indicator()}) {
    I->FSetCaption("Volts");
    I->SetStoreData(true);
    for (int K = 0; K <= 40; ++K) I->AddPoint(DPoint(-10 + K * 0.5, (K % 7) / 7.0 - 0.4));
  }
  S.Draw();
  O.Draw();
  EXPECT_TRUE(ShowsBitmap(QImage(reinterpret_cast<const uchar*>(O.Bitmap().Bits()), O.Bitmap().Width(),
                                 O.Bitmap().Height(), QImage::Format_RGB32),
                          S.Bitmap()));
}

// Painted one to one: what the window shows is the bitmap, not the bitmap
// enlarged.
TEST(HighDpi, WindowShowsTheBitmapOneToOne) {
  TScope S;
  S.SetBounds(0, 0, 120, 90);
  S.Indicator().FSetCaption("Hg");
  S.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&S));
  S.Draw();
  const QPixmap Grabbed = S.grab();
  EXPECT_DOUBLE_EQ(Grabbed.devicePixelRatio(), S.PixelRatio());
  EXPECT_TRUE(ShowsBitmapOneToOne(AsRGB32(Grabbed), S.Bitmap()));
  // After a fed segment too (the offscreen platform's window grab comes
  // back in logical pixels, so the widget is grabbed again).
  S.Indicator().AddPoint(DPoint(-5, 0.5));
  S.Indicator().AddPoint(DPoint(5, -0.5));
  S.Refresh();
  EXPECT_TRUE(ShowsBitmapOneToOne(AsRGB32(S.grab()), S.Bitmap()));
}

// The host's hooks and signals get logical positions, the panel bitmap
// pixels; a pan keeps the world point under the pointer.
TEST(HighDpi, MousePositionsMapToBitmapPixels) {
  TScope S;
  S.SetBounds(0, 0, 200, 150);
  S.Indicator().FSetMouseMode(mmPan);
  const double R = S.PixelRatio();
  S.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&S));
  QSignalSpy Downs(&S, &TBufferedControl::mouseDown);
  std::vector<QPoint> Hooked;
  S.OnMouseDown = [&](TBufferedControl*, TMouseButton, TShiftState, int X, int Y) { Hooked.emplace_back(X, Y); };

  const QPoint Down(100, 70);
  const QPoint Up(130, 50);
  const TDPoint Grabbed = S.Indicator().ScreenToWorld(ScaledPoint(TPoint{Down.x(), Down.y()}, R));
  Press(S, Qt::LeftButton, Down);
  ASSERT_EQ(Downs.count(), 1);
  EXPECT_EQ(Downs.at(0).at(2).toInt(), Down.x());
  EXPECT_EQ(Downs.at(0).at(3).toInt(), Down.y());
  ASSERT_EQ(Hooked.size(), 1u);
  EXPECT_EQ(Hooked[0], Down);
  EXPECT_TRUE(S.Indicator().PressedInside());
  Move(S, Up);
  EXPECT_EQ(S.Indicator().MovePoint(), ScaledPoint(TPoint{Up.x(), Up.y()}, R));
  Release(S, Qt::LeftButton, Up);
  const TDPoint Under = S.Indicator().ScreenToWorld(ScaledPoint(TPoint{Up.x(), Up.y()}, R));
  EXPECT_NEAR(Under[0], Grabbed[0], 1e-9);
  EXPECT_NEAR(Under[1], Grabbed[1], 1e-9);
}

// The graphic area's edges are where they are in logical pixels: the
// first logical column inside is 36 (margin 35 and the frame), at any ratio.
TEST(HighDpi, GraphicAreaEdgeInLogicalPixels) {
  TScope S;
  S.SetBounds(0, 0, 200, 150);
  S.Indicator().FSetMouseMode(mmPan);
  S.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&S));
  Press(S, Qt::LeftButton, QPoint(35, 70));
  EXPECT_FALSE(S.Indicator().PressedInside());
  Release(S, Qt::LeftButton, QPoint(35, 70));
  Press(S, Qt::LeftButton, QPoint(36, 70));
  EXPECT_TRUE(S.Indicator().PressedInside());
  Release(S, Qt::LeftButton, QPoint(36, 70));
}

// A list takes its panels' rectangles in logical pixels.
TEST(HighDpi, ScopeListPlacesPanelsInLogicalPixels) {
  TScopeList L;
  L.SetBounds(0, 0, 300, 200);
  const double R = L.PixelRatio();
  TIndicator* A = L.Indicators().AddIndicator(std::make_unique<TIndicator>(Rect(0, 0, 150, 100), clLime, clBlack, clRed));
  TIndicator* B = L.Indicators().AddIndicator(std::make_unique<TIndicator>(Rect(0, 0, 10, 10), clYellow, clBlack, clRed));
  L.PlacePanel(*B, Rect(150, 100, 290, 180));
  EXPECT_DOUBLE_EQ(A->PixelRatio(), R);
  EXPECT_EQ(A->BoundsRect(), ScaledRect(Rect(0, 0, 150, 100), R));
  EXPECT_EQ(B->BoundsRect(), ScaledRect(Rect(150, 100, 290, 180), R));
  EXPECT_EQ(L.sizeHint(), QSize(290, 180));
  EXPECT_EQ(A->MARGIN_LEFT(), 35);
  // The press goes to the panel under the logical point.
  A->FSetMouseMode(mmPan);
  B->FSetMouseMode(mmPan);
  L.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&L));
  Press(L, Qt::LeftButton, QPoint(250, 150));
  EXPECT_EQ(L.CurrentIndicator(), B);
  EXPECT_TRUE(B->PressedInside());
  Release(L, Qt::LeftButton, QPoint(250, 150));
  TIndicator Stranger(Rect(0, 0, 100, 100), clBlue, clBlack, clRed);
  EXPECT_THROW(L.PlacePanel(Stranger, Rect(0, 0, 1, 1)), Exception);
}

// Cursor images are enlarged to the ratio, their hot spot with them: the
// device pixel under the centre of the image's hot pixel.
TEST(HighDpi, CursorsFollowTheRatio) {
  TCursorImage Image;
  Image.AndMask.fill(0xFFFFFFFFu);
  // Row 0, from the left: black, white, transparent, inverted.
  Image.AndMask[0] = 0x3FFFFFFFu;
  Image.XorMask[0] = 0x50000000u;
  Image.HotX = 3;
  Image.HotY = 4;
  const QImage Plain = CursorMasks(Image).Bitmap.toImage().convertToFormat(QImage::Format_RGB32);
  const QImage PlainMask = CursorMasks(Image).Mask.toImage().convertToFormat(QImage::Format_RGB32);
  struct TCase {
    double Ratio;
    int Side;
    QPoint Hot;
  };
  for (const TCase& C : {TCase{1, 32, {3, 4}}, TCase{1.5, 48, {5, 6}}, TCase{2, 64, {7, 9}}}) {
    const TQtCursorMasks Masks = CursorMasks(Image, C.Ratio);
    EXPECT_EQ(Masks.Bitmap.size(), QSize(C.Side, C.Side)) << C.Ratio;
    EXPECT_EQ(CursorHotSpot(Image, C.Ratio), C.Hot) << C.Ratio;
    EXPECT_EQ(MakeQCursor(Image, C.Ratio).hotSpot(), C.Hot) << C.Ratio;
    const QImage Bits = Masks.Bitmap.toImage().convertToFormat(QImage::Format_RGB32);
    const QImage Mask = Masks.Mask.toImage().convertToFormat(QImage::Format_RGB32);
    // Every device pixel shows the image's pixel under its centre.
    for (int Y = 0; Y < C.Side; Y += 3) {
      for (int X = 0; X < C.Side; ++X) {
        const int SX = static_cast<int>((X + 0.5) / C.Ratio), SY = static_cast<int>((Y + 0.5) / C.Ratio);
        ASSERT_EQ(Bits.pixel(X, Y), Plain.pixel(SX, SY)) << C.Ratio << " " << X << "," << Y;
        ASSERT_EQ(Mask.pixel(X, Y), PlainMask.pixel(SX, SY)) << C.Ratio << " " << X << "," << Y;
      }
    }
  }
  // The control picks the cursor of its ratio.
  TScope S;
  S.SetCursor(crHand);
  const QCursor* Expected = QtCursor(crHand, S.PixelRatio());
  ASSERT_NE(Expected, nullptr);
  EXPECT_EQ(S.cursor().hotSpot(), Expected->hotSpot());
  EXPECT_EQ(S.cursor().bitmap().size(), Expected->bitmap().size());
}

// Under any scale factor (ctest also runs this one at QT_SCALE_FACTOR=100)
// the bitmap stays within the largest: at the screen's ratio where it fits,
// else at the largest ratio that does.
TEST(HighDpi, BitmapStaysWithinTheLargest) {
  TScope S;
  S.SetBounds(0, 0, 1000, 400);
  const double Asked = std::min(AskedRatio(), MaxPixelRatio);
  const TBitmap& B = S.Bitmap();
  const std::int64_t Pixels = std::int64_t{B.Width()} * B.Height();
  EXPECT_LE(Pixels, MaxBitmapPixels);
  if (std::int64_t{ScaledLength(1000, Asked)} * ScaledLength(400, Asked) <= MaxBitmapPixels) {
    EXPECT_DOUBLE_EQ(S.PixelRatio(), Asked);
  } else {
    EXPECT_LT(S.PixelRatio(), Asked);
    EXPECT_GT(Pixels, MaxBitmapPixels / 2);
  }
  EXPECT_EQ(S.Indicator().PixelRatio(), S.PixelRatio());
  EXPECT_EQ(S.Indicator().BoundsRect(), Rect(0, 0, B.Width(), B.Height()));
}
