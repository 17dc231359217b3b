// The triggered display and the measurement cursors in the Qt controls:
// TScope's typed properties for their settings (what Designer edits), the
// triggered, armed, sweepShown and cursorsMoved signals of TScope and
// TScopeList, and the painted picture: the cursors over the bitmap's pixels
// in what the widget shows, never in the bitmap.
//
// Contents
//   1. Properties
//   2. Signals
//   3. The composed paint
#include <QMetaEnum>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QtGlobal>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "QtTestUtil.hpp"
#include "chart/Properties.hpp"
#include "widgets/QtBridge.hpp"
#include "widgets/ScopeControls.hpp"

using namespace quorvadel;
using namespace quorvadel::testing;

namespace {

// ========================================================== properties

struct TPropertyCase {
  const char* Property;  // TScope's
  const char* Entry;     // the panel's published name
  QVariant Value;
  TPropValue Expected;  // the panel's value afterwards
};

class TriggerProperties : public ::testing::TestWithParam<TPropertyCase> {};

// Each property goes through the panel's setter and reads the panel back;
// it is designable, and the panel's entry of that name is edited through it.
TEST_P(TriggerProperties, ReachThePanelAndAreDesignable) {
  const TPropertyCase& C = GetParam();
  TScope Scope;
  const QMetaObject* Meta = Scope.metaObject();
  const int Index = Meta->indexOfProperty(C.Property);
  ASSERT_GE(Index, 0);
  const QMetaProperty P = Meta->property(Index);
  EXPECT_TRUE(P.isDesignable());
  EXPECT_TRUE(P.isWritable());
  EXPECT_STREQ(TScope::QtPropertyOf(QByteArray("Indicator.") + C.Entry), C.Property);

  ASSERT_TRUE(Scope.setProperty(C.Property, C.Value));
  EXPECT_EQ(GetIndicatorProperty(Scope.Indicator(), C.Entry), C.Expected);
  // Read back in Qt's type.
  const QVariant Back = Scope.property(C.Property);
  if (P.isEnumType()) {
    EXPECT_EQ(QString::fromStdString(std::get<std::string>(C.Expected)),
              QLatin1String(P.enumerator().valueToKey(Back.toInt())));
  } else if (Back.typeId() == QMetaType::QColor) {
    EXPECT_EQ(FromQColor(Back.value<QColor>()), std::get<std::int64_t>(C.Expected));
  } else if (Back.typeId() == QMetaType::Double) {
    EXPECT_EQ(Back.toDouble(), std::get<double>(C.Expected));
  } else if (Back.typeId() == QMetaType::Bool) {
    EXPECT_EQ(Back.toBool(), std::get<bool>(C.Expected));
  } else {
    EXPECT_EQ(Back.toLongLong(), std::get<std::int64_t>(C.Expected));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, TriggerProperties,
    ::testing::Values(TPropertyCase{"triggerOn", "TriggerOn", true, true},
                      TPropertyCase{"triggerSource", "TriggerSource", 2, std::int64_t{2}},
                      TPropertyCase{"triggerSlope", "TriggerSlope", QString("tsFalling"), std::string("tsFalling")},
                      TPropertyCase{"triggerSlope", "TriggerSlope", int{TScope::tsEither}, std::string("tsEither")},
                      TPropertyCase{"triggerLevel", "TriggerLevel", 0.25, 0.25},
                      TPropertyCase{"triggerHysteresis", "TriggerHysteresis", 0.05, 0.05},
                      TPropertyCase{"triggerMode", "TriggerMode", QString("tmSingle"), std::string("tmSingle")},
                      TPropertyCase{"triggerMode", "TriggerMode", int{TScope::tmNormal}, std::string("tmNormal")},
                      TPropertyCase{"preTrigger", "PreTrigger", 0.1, 0.1},
                      // Clamped to the window by the panel.
                      TPropertyCase{"preTrigger", "PreTrigger", 1.5, 1.0},
                      TPropertyCase{"triggerHoldoff", "TriggerHoldoff", 2.5, 2.5},
                      TPropertyCase{"triggerAutoTimeout", "TriggerAutoTimeout", 7.0, 7.0},
                      TPropertyCase{"sweepWidth", "SweepWidth", 5.0, 5.0},
                      // A width the panel ignores leaves its default.
                      TPropertyCase{"sweepWidth", "SweepWidth", -1.0, 0.0},
                      TPropertyCase{"triggerColor", "TriggerColor", QColor(1, 2, 3), std::int64_t{RGB(1, 2, 3)}},
                      TPropertyCase{"measureCursors", "MeasureCursors", true, true},
                      TPropertyCase{"measureBox", "MeasureBox", false, false},
                      TPropertyCase{"measureColor", "MeasureColor", QColor(4, 5, 6), std::int64_t{RGB(4, 5, 6)}},
                      TPropertyCase{"measureX1", "MeasureX1", -3.5, -3.5},
                      TPropertyCase{"measureX2", "MeasureX2", 4.5, 4.5},
                      TPropertyCase{"measureY1", "MeasureY1", -0.5, -0.5},
                      TPropertyCase{"measureY2", "MeasureY2", 0.75, 0.75},
                      // The live feed's frame-rate drawing is a typed switch too.
                      TPropertyCase{"frameDrawing", "FrameDrawing", true, true}),
    [](const ::testing::TestParamInfo<TPropertyCase>& Info) {
      return std::string(Info.param.Property) + std::to_string(Info.index);
    });

// mmCursors, the cursors' own mouse mode, is one of the Qt enumeration's
// values both ways.
TEST(TriggerProperties, CursorModeIsAMouseMode) {
  TScope Scope;
  ASSERT_TRUE(Scope.setProperty("mouseMode", QString("mmCursors")));
  EXPECT_EQ(Scope.Indicator().MouseMode(), mmCursors);
  Scope.Indicator().FSetMouseMode(mmPan);
  Scope.Indicator().FSetMouseMode(mmCursors);
  EXPECT_EQ(Scope.mouseMode(), TScope::mmCursors);
  EXPECT_EQ(Scope.property("mouseMode").toInt(), static_cast<int>(mmCursors));
}

// An ordinal outside the enumeration changes nothing and says so.
TEST(TriggerProperties, OrdinalsOutsideTheEnumerationAreRefused) {
  TScope Scope;
  Scope.setObjectName("scope");
  std::vector<std::string> Warnings;
  static std::vector<std::string>* Sink = nullptr;
  Sink = &Warnings;
  const QtMessageHandler Previous = qInstallMessageHandler([](QtMsgType Type, const QMessageLogContext&, const QString& M) {
    if (Type == QtWarningMsg && Sink != nullptr) Sink->push_back(M.toStdString());
  });
  Scope.setTriggerSlope(static_cast<TScope::TriggerSlope>(7));
  Scope.setTriggerMode(static_cast<TScope::TriggerMode>(-1));
  qInstallMessageHandler(Previous);
  Sink = nullptr;
  EXPECT_EQ(Scope.Indicator().TriggerSlope(), tsRising);
  EXPECT_EQ(Scope.Indicator().TriggerMode(), tmAuto);
  ASSERT_EQ(Warnings.size(), 2u);
  EXPECT_EQ(Warnings[0], "TScope \"scope\": triggerSlope refused the value 7; it changes nothing");
  EXPECT_EQ(Warnings[1], "TScope \"scope\": triggerMode refused the value -1; it changes nothing");
}

// A designer's published entries leave out what these properties edit, and
// an edit through them is reported with the property's name.
TEST(TriggerProperties, PublishedEntriesLeaveThemToTheTypedProperties) {
  TScope Scope;
  Scope.PublishIndicatorProperties();
  std::vector<QByteArray> Routed;
  Scope.OnIndicatorRouted = [&](const QByteArray& Name, bool Taken) {
    EXPECT_TRUE(Taken);
    Routed.push_back(Name);
  };
  for (const QByteArray& Name : Scope.dynamicPropertyNames()) {
    EXPECT_FALSE(Name.startsWith("Indicator.Trigger")) << Name.constData();
    EXPECT_FALSE(Name.startsWith("Indicator.Measure")) << Name.constData();
  }
  Scope.setProperty("triggerLevel", 0.5);
  Scope.setProperty("measureCursors", true);
  EXPECT_EQ(Routed, (std::vector<QByteArray>{"triggerLevel", "measureCursors"}));
  // A stored form's entry still reaches the panel.
  Scope.setProperty("Indicator.TriggerLevel", 0.75);
  EXPECT_EQ(Scope.triggerLevel(), 0.75);
}

// ============================================================== signals

// Window x 0 .. 100, a sine of period 40 and amplitude 0.9, trigger at 0.25
// rising, a quarter of the window before it: the crossings are at
// 1.7918 + 40 k, and each sweep holds the next 75 units.
constexpr double Period = 40;
const double FirstCrossing = Period * std::asin(0.25 / 0.9) / (2 * std::numbers::pi);

void SetUpTrigger(TIndicator& I, TTriggerMode Mode) {
  I.SetWorldWidth(DPoint(0, 100));
  I.FSetTriggerLevel(0.25);
  I.FSetPreTrigger(0.25);
  I.FSetTriggerMode(Mode);
}

void FeedSine(TIndicator& I, double From, double To, double Amplitude = 0.9) {
  std::vector<double> X, Y;
  for (double T = From; T < To; T += 0.25) {
    X.push_back(T);
    Y.push_back(Amplitude * std::sin(2 * std::numbers::pi * T / Period));
  }
  I.AddPoints(X, Y);
}

// Each signal comes right after the panel's hook of the same event, with
// the sweep that began; a batch that completes sweeps shows one.
TEST(TriggerSignals, ScopeRaisesEachAfterItsHook) {
  TScope Scope;
  TIndicator& I = Scope.Indicator();
  SetUpTrigger(I, tmNormal);
  int TriggerHooks = 0, ArmHooks = 0, ShownHooks = 0;
  I.OnTriggered = [&](TPersistent*) { ++TriggerHooks; };
  I.OnArmed = [&](TPersistent*) { ++ArmHooks; };
  I.OnSweepShown = [&](TPersistent*) { ++ShownHooks; };
  QSignalSpy Triggered(&Scope, &TScope::triggered);
  QSignalSpy Armed(&Scope, &TScope::armed);
  QSignalSpy Shown(&Scope, &TScope::sweepShown);
  // Each receiver finds the hook of its event already run, as often as the
  // signal came.
  QObject::connect(&Scope, &TScope::triggered, [&] { EXPECT_EQ(TriggerHooks, Triggered.count()); });
  QObject::connect(&Scope, &TScope::armed, [&] { EXPECT_EQ(ArmHooks, Armed.count()); });
  QObject::connect(&Scope, &TScope::sweepShown, [&] {
    EXPECT_EQ(ShownHooks, Shown.count());
    // The window already is the sweep's.
    EXPECT_EQ(Scope.shownLeft(), I.ShownSweep()->Left);
  });

  Scope.setTriggerOn(true);
  EXPECT_EQ(Armed.count(), 1);
  // Crossings at 1.79, 81.79 and 161.79; the first two sweeps end in the
  // batch, the third runs on.
  FeedSine(I, 0, 200);
  ASSERT_EQ(Triggered.count(), 3);
  for (int K = 0; K < 3; ++K) {
    EXPECT_NEAR(Triggered[K][0].toDouble(), FirstCrossing + 80 * K, 1e-3) << K;
    EXPECT_FALSE(Triggered[K][1].toBool()) << K;
  }
  EXPECT_EQ(Armed.count(), 3);
  EXPECT_EQ(Shown.count(), 1);
  EXPECT_NEAR(Scope.shownLeft(), FirstCrossing + 80 - 25, 1e-3);
  EXPECT_EQ(TriggerHooks, 3);
  EXPECT_EQ(ArmHooks, 3);
  EXPECT_EQ(ShownHooks, 1);

  // Single: one sweep, then nothing until armed by the slot.
  Scope.setTriggerMode(TScope::tmSingle);
  Scope.armTrigger();
  const int ArmedBefore = static_cast<int>(Armed.count());
  Triggered.clear();
  TriggerHooks = 0;
  FeedSine(I, 200, 600);
  EXPECT_EQ(Triggered.count(), 1);
  EXPECT_EQ(I.Trigger().State(), trStopped);
  Scope.armTrigger();
  EXPECT_EQ(Armed.count(), ArmedBefore + 1);
}

// Auto mode runs free when the signal never reaches the level: the sweep is
// forced, and the signal says so.
TEST(TriggerSignals, AutoModesFreeRunIsForced) {
  TScope Scope;
  TIndicator& I = Scope.Indicator();
  SetUpTrigger(I, tmAuto);
  QSignalSpy Triggered(&Scope, &TScope::triggered);
  Scope.setTriggerOn(true);
  FeedSine(I, 0, 300, 0.1);
  ASSERT_GE(Triggered.count(), 1);
  for (const QList<QVariant>& Args : Triggered) EXPECT_TRUE(Args[1].toBool());
}

// Set together: one signal; unchanged: none; a drag in mmCursors moves the
// cursor under the press.
TEST(TriggerSignals, CursorsMovedBySettersAndByADrag) {
  TScope Scope;
  Scope.SetBounds(0, 0, 200, 150);
  TIndicator& I = Scope.Indicator();
  QSignalSpy Moved(&Scope, &TScope::cursorsMoved);
  I.SetMeasurePositions(-5, 5, -0.5, 0.5);
  EXPECT_EQ(Moved.count(), 1);
  I.SetMeasurePositions(-5, 5, -0.5, 0.5);
  EXPECT_EQ(Moved.count(), 1);
  Scope.setMeasureX2(6);
  EXPECT_EQ(Moved.count(), 2);

  Scope.setMeasureCursors(true);
  Scope.setMouseMode(TScope::mmCursors);
  const TPoint At = I.WorldToScreen(DPoint(-5, 0));
  Press(Scope, Qt::LeftButton, QPoint(At.X, At.Y));
  Move(Scope, QPoint(At.X + 20, At.Y));
  Release(Scope, Qt::LeftButton, QPoint(At.X + 20, At.Y));
  EXPECT_GE(Moved.count(), 3);
  const TDPoint Dropped = I.ScreenToWorld(TPoint{At.X + 20, At.Y});
  EXPECT_EQ(I.MeasureX1(), Dropped[0]);
  EXPECT_EQ(I.MeasureX2(), 6);
}

// The list's signals name the panel they come from.
TEST(TriggerSignals, ScopeListNamesThePanel) {
  TScopeList List;
  List.SetBounds(0, 0, 200, 200);
  TIndicator* Upper =
      List.Indicators().AddIndicator(std::make_unique<TIndicator>(Rect(0, 0, 200, 100), clBlue, clBlack, clRed));
  TIndicator* Lower =
      List.Indicators().AddIndicator(std::make_unique<TIndicator>(Rect(0, 100, 200, 200), clBlue, clBlack, clRed));
  SetUpTrigger(*Lower, tmNormal);
  QSignalSpy Triggered(&List, &TScopeList::triggered);
  QSignalSpy Armed(&List, &TScopeList::armed);
  QSignalSpy Shown(&List, &TScopeList::sweepShown);
  QSignalSpy Moved(&List, &TScopeList::cursorsMoved);
  Lower->FSetTriggerOn(true);
  FeedSine(*Lower, 0, 200);
  Upper->SetMeasurePositions(1, 2, 0, 0.5);
  ASSERT_EQ(Triggered.count(), 3);
  for (const QList<QVariant>& Args : Triggered) EXPECT_EQ(Args[0].value<TIndicator*>(), Lower);
  EXPECT_NEAR(Triggered[0][1].toDouble(), FirstCrossing, 1e-3);
  EXPECT_FALSE(Triggered[0][2].toBool());
  ASSERT_EQ(Armed.count(), 3);
  for (const QList<QVariant>& Args : Armed) EXPECT_EQ(Args[0].value<TIndicator*>(), Lower);
  ASSERT_EQ(Shown.count(), 1);
  EXPECT_EQ(Shown[0][0].value<TIndicator*>(), Lower);
  ASSERT_EQ(Moved.count(), 1);
  EXPECT_EQ(Moved[0][0].value<TIndicator*>(), Upper);
}

// ==================================================== the composed paint

// A picture's pixel without its alpha, and a colour as such a pixel.
std::uint32_t At(const QImage& Image, std::int32_t X, std::int32_t Y) {
  return reinterpret_cast<const std::uint32_t*>(Image.constScanLine(Y))[X] & 0xFFFFFFu;
}
std::uint32_t Rgb(TColor C) {
  const TColor R = ColorToRGB(C);
  return (static_cast<std::uint32_t>(GetRValue(R)) << 16) | (static_cast<std::uint32_t>(GetGValue(R)) << 8) |
         GetBValue(R);
}

bool SamePixels(TBitmap& A, TBitmap& B) {
  return A.Width() == B.Width() && A.Height() == B.Height() &&
         std::memcmp(A.Bits(), B.Bits(), static_cast<std::size_t>(A.Width()) * A.Height() * 4) == 0;
}

// What the widget shows is the bitmap with the cursors drawn over a copy:
// the same as Picture; the bitmap is pixel for pixel that of a panel without
// cursors; each cursor line is in the grab and not in the bitmap.
void ExpectCursorsOnlyInTheGrab(TBufferedControl& Control, TIndicator& Panel, TBitmap& Without) {
  const QImage Shown = AsRGB32(Control.grab());
  TBitmap Expected;
  Control.Picture(Expected);
  EXPECT_TRUE(ShowsBitmap(Shown, Expected));
  EXPECT_TRUE(SamePixels(Control.Bitmap(), Without));
  const TRect& G = Panel.GraphicRect();
  const std::uint32_t C = Rgb(Panel.MeasureColor());
  for (const double X : {Panel.MeasureX1(), Panel.MeasureX2()}) {
    const std::int32_t Col = Panel.WorldToScreen(DPoint(X, 0)).X;
    for (std::int32_t Y = G.Top; Y < G.Bottom; ++Y) {
      ASSERT_EQ(At(Shown, Col, Y), C) << "column " << Col << " row " << Y;
      ASSERT_NE(Control.Bitmap().ScanLine(Y)[Col] & 0xFFFFFFu, C) << "column " << Col << " row " << Y;
    }
  }
  for (const double Y : {Panel.MeasureY1(), Panel.MeasureY2()}) {
    const std::int32_t Row = Panel.WorldToScreen(DPoint(0, Y)).Y;
    for (std::int32_t X = G.Left; X < G.Right; ++X) {
      ASSERT_EQ(At(Shown, X, Row), C) << "row " << Row << " column " << X;
      ASSERT_NE(Control.Bitmap().ScanLine(Row)[X] & 0xFFFFFFu, C) << "row " << Row << " column " << X;
    }
  }
}

void Measure(TIndicator& I) {
  I.FSetMeasureBox(false);
  I.FSetMeasureColor(RGB(250, 240, 10));
  I.SetMeasurePositions(-4, 3, -0.4, 0.6);
  I.FSetMeasureCursors(true);
}

TEST(ComposedPaint, ScopeShowsTheCursorsOverThePicture) {
  TScope Plain, Measured;
  for (TScope* S : {&Plain, &Measured}) {
    S->SetBounds(0, 0, 160, 120);
    for (double X = -10; X < 10; X += 0.5) S->Indicator().AddPoint(DPoint(X, 0.8 * std::sin(X)));
    S->Draw();
  }
  Measure(Measured.Indicator());
  Measured.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Measured));
  ExpectCursorsOnlyInTheGrab(Measured, Measured.Indicator(), Plain.Bitmap());
  // Moved: the grab follows, the bitmap stays.
  Measured.Indicator().SetMeasurePositions(-2, 6, 0.1, -0.7);
  ExpectCursorsOnlyInTheGrab(Measured, Measured.Indicator(), Plain.Bitmap());
  // Off: the widget shows the bitmap.
  Measured.setMeasureCursors(false);
  EXPECT_TRUE(ShowsBitmap(AsRGB32(Measured.grab()), Measured.Bitmap()));
}

TEST(ComposedPaint, ScopeListPanelShowsItsCursorsOverThePicture) {
  TScopeList Plain, Measured;
  TIndicator* Panels[2][2];
  for (int K = 0; K < 2; ++K) {
    TScopeList& L = K == 0 ? Plain : Measured;
    L.SetBounds(0, 0, 200, 200);
    for (int P = 0; P < 2; ++P) {
      TIndicator* I = L.Indicators().AddIndicator(
          std::make_unique<TIndicator>(Rect(0, 100 * P, 200, 100 * P + 100), clBlue, clBlack, clRed));
      I->SetWorldWidth(DPoint(-10, 10));
      I->SetWorldHeight(DPoint(-1, 1));
      for (double X = -10; X < 10; X += 0.5) I->AddPoint(DPoint(X, 0.8 * std::sin(X + P)));
      Panels[K][P] = I;
    }
    L.Draw();
  }
  // The lower panel's cursors: the upper panel's pixels stay the bitmap's.
  Measure(*Panels[1][1]);
  Measured.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Measured));
  ExpectCursorsOnlyInTheGrab(Measured, *Panels[1][1], Plain.Bitmap());
  const QImage Shown = AsRGB32(Measured.grab());
  for (int Y = 0; Y < 100; ++Y) {
    for (int X = 0; X < 200; ++X) ASSERT_EQ(At(Shown, X, Y), Measured.Bitmap().ScanLine(Y)[X] & 0xFFFFFFu) << X << "," << Y;
  }
}

}  // namespace
