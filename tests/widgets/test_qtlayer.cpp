// The Qt layer of the controls: signals beside the hooks, properties in Qt's
// types, the exception boundary of the Qt handlers and slots, layout hints,
// and warnings for form entries the panel does not take.
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtGlobal>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "QtTestUtil.hpp"
#include "platform/Exceptions.hpp"
#include "widgets/QtBridge.hpp"
#include "widgets/ScopeControls.hpp"

using namespace quorvadel;
using namespace quorvadel::testing;

namespace {

// The default scope's graphic area is (36, 16, 94, 94).
const QPoint Inside(60, 50);

// The shift state and button are passed as plain numbers, so an entry reads like "0 1 60,50":
// button, state, then position. A move has no button, and its callers pass 0 for it.
std::string Args(int B, int S, int X, int Y) {
  return std::to_string(B) + " " + std::to_string(S) + " " + std::to_string(X) + "," + std::to_string(Y);
}

// Hooks and signals of one control, in the order they came.
struct TEventLog {
  // Assigns the control's hook members, replacing whatever was set there. The lambdas keep a
  // pointer to this log, so it must stay at its address and outlive the events the control can
  // still raise.
  void Hooks(TBufferedControl& C) {
    C.OnMouseDown = [this](TBufferedControl*, TMouseButton B, TShiftState S, int X, int Y) {
      Add("hook down " + Args(B, S, X, Y));
    };
    C.OnMouseMove = [this](TBufferedControl*, TShiftState S, int X, int Y) { Add("hook move " + Args(0, S, X, Y)); };
    C.OnMouseUp = [this](TBufferedControl*, TMouseButton B, TShiftState S, int X, int Y) {
      Add("hook up " + Args(B, S, X, Y));
    };
    C.OnClick = [this](TBufferedControl*) { Add("hook click"); };
    C.OnResize = [this](TBufferedControl*) { Add("hook resize"); };
  }
  // Connected without a context object, each lambda runs directly inside the emit, so entries land
  // in the order of emission. The connections end with the control, not with the log.
  void Signals(TBufferedControl& C) {
    QObject::connect(&C, &TBufferedControl::mouseDown,
                     [this](TMouseButton B, TShiftState S, int X, int Y) { Add("signal down " + Args(B, S, X, Y)); });
    QObject::connect(&C, &TBufferedControl::mouseMove,
                     [this](TShiftState S, int X, int Y) { Add("signal move " + Args(0, S, X, Y)); });
    QObject::connect(&C, &TBufferedControl::mouseUp,
                     [this](TMouseButton B, TShiftState S, int X, int Y) { Add("signal up " + Args(B, S, X, Y)); });
    QObject::connect(&C, &TBufferedControl::clicked, [this] { Add("signal click"); });
    QObject::connect(&C, &TBufferedControl::resized, [this] { Add("signal resize"); });
    // Errors are recorded here and not in Hooks, so a test of the exception boundary needs only
    // Signals.
    QObject::connect(&C, &TBufferedControl::errorOccurred,
                     [this](const QString& M) { Add("error " + M.toStdString()); });
  }
  void Add(const std::string& Entry) { Entries.push_back(Entry); }
  std::vector<std::string> Entries;
};

// The shift state with just the left button held, as the press and the drag report it below.
constexpr int L = Shift(ssLeft);

}  // namespace

// ============================================================= signals

TEST(QtSignals, EachHookIsFollowedByItsSignal) {
  // Runs one pan gesture and one resize, then compares the complete log. Comparing the whole
  // vector also catches an event that comes twice or one nobody expected, which a search for
  // single entries would miss.
  TScope Scope;
  Scope.Indicator().FSetMouseMode(mmPan);
  TEventLog Log;
  Log.Hooks(Scope);
  Log.Signals(Scope);
  // The signal is connected before the hook is assigned, so hook before signal in the log cannot
  // be a result of the order of registration.
  QObject::connect(&Scope, &TScope::afterPan, [&] { Log.Add("signal afterpan"); });
  Scope.OnAfterPan = [&](TPersistent*) { Log.Add("hook afterpan"); };
  Press(Scope, Qt::LeftButton, Inside);
  Move(Scope, QPoint(61, 50));
  Release(Scope, Qt::LeftButton, QPoint(61, 50));
  Scope.SetBounds(0, 0, 120, 90);
  // The release reports state 0 because the left button is no longer held by then, while the move
  // still carries L. The click comes ahead of the mouse-up pair.
  EXPECT_EQ(Log.Entries, (std::vector<std::string>{
                             "hook down 0 " + std::to_string(L) + " 60,50",
                             "signal down 0 " + std::to_string(L) + " 60,50",
                             "hook move " + Args(0, L, 61, 50),
                             "signal move " + Args(0, L, 61, 50),
                             "hook click",
                             "signal click",
                             "hook up 0 0 61,50",
                             "signal up 0 0 61,50",
                             "hook afterpan",  // the panel ends its drag after the host's release
                             "signal afterpan",
                             "hook resize",
                             "signal resize",
                         }));
}

TEST(QtSignals, AfterScaleComesWhereTheScopesHookComes) {
  TScope Scope;
  int Hooks = 0;
  int Signals = 0;
  Scope.OnAfterScale = [&](TPersistent*) { ++Hooks; };
  QObject::connect(&Scope, &TScope::afterScale, [&] { ++Signals; });
  Scope.Indicator().SetWorldWidth(DPoint(0, 5));
  EXPECT_EQ(Hooks, 1);
  EXPECT_EQ(Signals, 1);
  // Locked, the scope's own hook stays silent, and so does the signal.
  Scope.BeginUpdate();
  // The lock taken by BeginUpdate is then dropped by clearing the flag directly, with no further
  // call into the control. The counts below therefore show the effect of the locked setter alone.
  Scope.Indicator().SetWorldWidth(DPoint(0, 6));
  Scope.FUpdating = false;
  EXPECT_EQ(Hooks, 1);
  EXPECT_EQ(Signals, 1);
}

TEST(QtSignals, FollowChangedCarriesTheNewState) {
  TScope Scope;
  TIndicator& I = Scope.Indicator();
  // With sliding on, the window 0 to 10 holds the first point at x = 1, so adding it reports no
  // change. Only leaving the live edge and ResumeFollowing are changes, which makes two hooks and
  // two signals for the four steps.
  I.FSetSlide(true);
  I.SetWorldWidth(DPoint(0, 10));
  std::vector<bool> Seen;
  int Hooks = 0;
  // The panel's own hook is assigned here by the host, and the control's signal must still arrive
  // beside it. The hook passes only the sender; the signal carries the new state.
  I.OnFollowChanged = [&](TPersistent*) { ++Hooks; };
  QObject::connect(&Scope, &TScope::followChanged, [&](bool Following) { Seen.push_back(Following); });
  I.AddPoint(DPoint(1, 0));
  I.SetWorldWidth(DPoint(-60, -50));  // the newest point is well past the right edge
  I.AddPoint(DPoint(2, 0));
  I.ResumeFollowing();
  EXPECT_EQ(Hooks, 2);
  EXPECT_EQ(Seen, (std::vector<bool>{false, true}));
  EXPECT_TRUE(Scope.property("followsLiveEdge").toBool());
}

TEST(QtSignals, ScopeListNamesThePanel) {
  TScopeList List;
  List.SetBounds(0, 0, 200, 200);
  // The list takes ownership of each panel, and the returned pointer is only borrowed. The panels
  // are stacked, 100 pixels high each, so the press at y = 150 further down falls in the lower
  // one.
  TIndicator* Upper =
      List.Indicators().AddIndicator(std::make_unique<TIndicator>(Rect(0, 0, 200, 100), clBlue, clBlack, clRed));
  TIndicator* Lower =
      List.Indicators().AddIndicator(std::make_unique<TIndicator>(Rect(0, 100, 200, 200), clBlue, clBlack, clRed));
  Lower->FSetMouseMode(mmPan);
  std::vector<TIndicator*> Panned;
  std::vector<TIndicator*> Scaled;
  int LowerHooks = 0;
  Lower->OnAfterPan = [&](TPersistent*) { ++LowerHooks; };
  QObject::connect(&List, &TScopeList::afterPan, [&](TIndicator* P) { Panned.push_back(P); });
  QObject::connect(&List, &TScopeList::afterScale, [&](TIndicator* P) { Scaled.push_back(P); });
  Press(List, Qt::LeftButton, QPoint(100, 150));
  Release(List, Qt::LeftButton, QPoint(100, 150));
  // Called last, so that the final entry of Scaled belongs to the upper panel. Only that entry is
  // checked, since the click before it has already added the lower panel.
  Upper->SetWorldWidth(DPoint(0, 1));
  EXPECT_EQ(LowerHooks, 1);
  EXPECT_EQ(Panned, (std::vector<TIndicator*>{Lower}));
  // The click's recentring scales the lower panel; the setter the upper.
  EXPECT_EQ(Scaled.back(), Upper);
}

// A click on a legend entry, through the control's mouse handling, hides
// the channel and raises channelToggled after the panel's hook.
TEST(QtSignals, ChannelToggledFollowsALegendClick) {
  TScope Scope;
  Scope.SetBounds(0, 0, 300, 200);
  TIndicator& I = Scope.Indicator();
  // QObject::setProperty returns true only for a declared property that took the value. A misspelt
  // name would create a dynamic property and return false, so these checks also hold the property
  // names fixed.
  EXPECT_TRUE(Scope.setProperty("channelCount", 2));
  EXPECT_TRUE(Scope.setProperty("legend", true));
  I.FSetMouseMode(mmPan);
  std::vector<std::string> Order;
  I.OnChannelToggled = [&](TIndicator&, std::int32_t Channel) { Order.push_back("hook " + std::to_string(Channel)); };
  QObject::connect(&Scope, &TScope::channelToggled,
                   [&](int Channel) { Order.push_back("signal " + std::to_string(Channel)); });
  const TRect Box = I.LegendRect();
  // An empty box would make the point below meaningless. With two rows, the second one's middle is
  // three quarters down the inner height: for a box 40 high, 4 + 3 * 32 / 4 = 28, the middle of a
  // row from 20 to 36.
  ASSERT_GT(Box.Width(), 0);
  // The second row's middle: rows start inside the outline and padding.
  const QPoint Second(Box.Left + 8, Box.Top + 4 + 3 * (Box.Height() - 8) / 4);
  Press(Scope, Qt::LeftButton, Second);
  Release(Scope, Qt::LeftButton, Second);
  // Channels count from 0, so the second row is channel 1.
  EXPECT_FALSE(I.ChannelVisible(1));
  EXPECT_EQ(Order, (std::vector<std::string>{"hook 1", "signal 1"}));
}

TEST(QtChannels, SamplesNamesAndColoursReachThePanels) {
  TScope Scope;
  TIndicator& I = Scope.Indicator();
  // Storing is switched on before any sample arrives, because the counts below are taken from the
  // stored samples.
  I.SetStoreData(true);
  // The result is the new channel's index. It is 1 because a fresh scope already has channel 0,
  // whose colour is the panel's graphic colour, as the next checks show.
  EXPECT_EQ(Scope.addChannel(QStringLiteral("Strom µA"), QColor(255, 0, 0)), 1);
  EXPECT_EQ(I.ChannelName(1), "Strom µA");
  EXPECT_EQ(I.ChannelColor(1), clRed);
  Scope.setChannelColor(0, QColor(0, 0, 255));
  EXPECT_EQ(I.GraphicColor(), clBlue);
  EXPECT_EQ(Scope.channelColor(1), QColor(255, 0, 0));
  Scope.addSample(1, {0.5, -0.5});
  EXPECT_EQ(I.ChannelData(1).Count(), 1);
  // A sample needs one value per channel, and one value for two channels is refused. Called
  // directly, the method lets the exception reach its caller.
  EXPECT_THROW(Scope.addSample(2, {1}), Exception);
  EXPECT_EQ(Scope.property("channelCount").toInt(), 2);

  TScopeList List;
  List.SetBounds(0, 0, 200, 200);
  TIndicator* Panel =
      List.Indicators().AddIndicator(std::make_unique<TIndicator>(Rect(0, 0, 200, 200), clBlue, clBlack, clRed));
  Panel->SetStoreData(true);
  Panel->FSetChannelCount(3);
  List.addSample(Panel, 1, {1, 2, 3});
  List.setChannelName(Panel, 2, QStringLiteral("dritter"));
  List.setChannelColor(Panel, 2, QColor(0, 255, 0));
  EXPECT_EQ(Panel->ChannelData(2).Count(), 1);
  EXPECT_EQ(Panel->ChannelName(2), "dritter");
  EXPECT_EQ(Panel->ChannelColor(2), clLime);
  // This panel was not added to the list, so the list must refuse to feed it, even though the
  // pointer itself is valid.
  TIndicator Stranger(Rect(0, 0, 100, 100), clBlue, clBlack, clRed);
  EXPECT_THROW(List.addSample(&Stranger, 1, {1}), Exception);
}

// ============================================== properties in Qt's types

TEST(QtProperties, TextsColoursAndFontsReachThePanel) {
  TScope Scope;
  TIndicator& I = Scope.Indicator();
  // The panel keeps its texts as UTF-8 in std::string, while Qt uses UTF-16. The micro sign takes
  // two bytes in UTF-8, so a conversion through Latin-1 would fail here where plain ASCII would
  // pass.
  EXPECT_TRUE(Scope.setProperty("caption", QString::fromUtf8("Spannung µV")));
  EXPECT_EQ(I.Caption(), "Spannung µV");
  EXPECT_EQ(Scope.property("caption").toString(), QString::fromUtf8("Spannung µV"));
  EXPECT_TRUE(Scope.setProperty("unitsX", QStringLiteral("s")));
  EXPECT_EQ(I.UnitsX(), "s");
  // Qt's red is 0x0000FF in the engine's byte order.
  EXPECT_TRUE(Scope.setProperty("graphicColor", QColor(255, 0, 0)));
  EXPECT_EQ(I.GraphicColor(), clRed);
  // Blue is tested as well as red, since swapped red and blue bytes would turn one into the other.
  EXPECT_TRUE(Scope.setProperty("gridColor", QColor(0, 0, 255)));
  EXPECT_EQ(I.GridColor(), clBlue);
  EXPECT_EQ(Scope.property("gridColor").value<QColor>(), QColor(0, 0, 255));
  QFont Bold(QStringLiteral("DejaVu Sans"));
  Bold.setPointSize(12);
  Bold.setBold(true);
  // Remembered so that the check after the font change can show that panelFont leaves the text
  // colour alone.
  const TColor FontColor = I.Font().Color();
  EXPECT_TRUE(Scope.setProperty("panelFont", Bold));
  EXPECT_EQ(I.Font().Name(), "DejaVu Sans");
  // 12 points at 96 dots per inch are 12 * 96 / 72 = 16 pixels; the negative sign marks a
  // character height.
  EXPECT_EQ(I.Font().Height(), -16);
  EXPECT_EQ(I.Font().Style(), FontStyle(fsBold));
  EXPECT_EQ(I.Font().Color(), FontColor);
  EXPECT_TRUE(Scope.setProperty("worldLeft", -3.5));
  EXPECT_EQ(I.WorldLeft(), -3.5);
  EXPECT_TRUE(Scope.setProperty("slide", true));
  EXPECT_TRUE(I.Slide());
  EXPECT_TRUE(Scope.setProperty("graphicWidth", 3));
  EXPECT_EQ(I.GraphicWidth(), 3);
}

// The Qt setters draw exactly what the engine's setters draw.
TEST(QtProperties, SamePixelsAsTheEngineSetters) {
  TScope ByEngine;
  TScope ByQt;
  TIndicator& E = ByEngine.Indicator();
  E.FSetCaption("Volts");
  E.FSetGraphicColor(RGB(0x20, 0xC0, 0x40));
  E.FSetAxisColor(RGB(0xFF, 0xFF, 0x00));
  E.Font().SetHeight(-13);
  // SetStyle replaces the whole set, so bold is dropped here too. The Qt side has to clear it
  // explicitly to match.
  E.Font().SetStyle(FontStyle(fsItalic));
  E.Font().SetColor(clYellow);
  ByQt.setCaption(QStringLiteral("Volts"));
  ByQt.setGraphicColor(QColor(0x20, 0xC0, 0x40));
  ByQt.setAxisColor(QColor(Qt::yellow));
  QFont Italic = ToQFont(ByQt.Indicator().Font());
  // 9.75 points at 96 dots per inch are 9.75 * 96 / 72 = 13 pixels, the height -13 set on the
  // engine's side.
  Italic.setPointSizeF(9.75);
  Italic.setBold(false);  // the default font is bold
  Italic.setItalic(true);
  SetFont(ByQt.Indicator(), Italic, QColor(Qt::yellow));
  // The font's attributes are compared ahead of the pixels, so a conversion error is reported as
  // the attribute concerned and not merely as a differing picture.
  EXPECT_EQ(ByQt.Indicator().Font().Name(), E.Font().Name());
  EXPECT_EQ(ByQt.Indicator().Font().Style(), E.Font().Style());
  EXPECT_EQ(ByQt.Indicator().Font().Pitch(), E.Font().Pitch());
  EXPECT_EQ(ByQt.Indicator().Font().Color(), E.Font().Color());
  // Both panels get identical points: x runs from -10 to 9, and y cycles through -0.4, 0 and 0.4,
  // so the curve's colour takes part in the comparison.
  for (int K = 0; K < 20; ++K) {
    E.AddPoint(DPoint(K - 10, (K % 3) * 0.4 - 0.4));
    ByQt.Indicator().AddPoint(DPoint(K - 10, (K % 3) * 0.4 - 0.4));
  }
  EXPECT_EQ(ByQt.Indicator().Font().Height(), -13);
  // The QImage wraps the bitmap's memory without copying it, so the bitmap must stay alive and
  // unresized during the comparison. The fixed 100 by 100 is the default size of the scope, and
  // four bytes per pixel leave no padding between rows.
  EXPECT_TRUE(ShowsBitmap(QImage(reinterpret_cast<const uchar*>(ByQt.Bitmap().Bits()), 100, 100,
                                 QImage::Format_RGB32),
                          ByEngine.Bitmap()));
}

struct TFontCase {
  // Becomes the suffix of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* Name;
  int Height;
  int ExpectedHeight;
};

class QtFonts : public ::testing::TestWithParam<TFontCase> {};

TEST_P(QtFonts, HeightSurvivesTheWayThroughQFont) {
  TFont F;
  F.SetName("DejaVu Sans Mono");
  F.SetHeight(GetParam().Height);
  F.SetStyle(FontStyle(fsUnderline) | FontStyle(fsStrikeOut));
  F.SetColor(clTeal);
  TFont Back;
  // A colour other than F's, so that a conversion which wrote one into the target would be
  // noticed.
  Back.SetColor(clMaroon);
  AssignQFont(Back, ToQFont(F));
  EXPECT_EQ(Back.Height(), GetParam().ExpectedHeight);
  EXPECT_EQ(Back.Name(), "DejaVu Sans Mono");
  EXPECT_EQ(Back.Style(), F.Style());
  EXPECT_EQ(Back.Color(), clMaroon);  // a QFont has no colour
}

// Height -13 is 9.75 points at 96 dots per inch. Cut to 9 whole points it would come back as -12,
// so this row guards the fractional sizes.
INSTANTIATE_TEST_SUITE_P(Table, QtFonts,
                         ::testing::Values(TFontCase{"Default", -11, -11}, TFontCase{"Odd", -13, -13},
                                           TFontCase{"Large", -40, -40},
                                           // A cell height comes back as a character height.
                                           TFontCase{"CellHeight", 20, -20}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// ================================================== exception boundary

TEST(QtBoundary, ThrowingHookInAMouseEventIsReportedAndTheChartStaysUsable) {
  TScope Scope;
  Scope.Indicator().FSetMouseMode(mmScale);
  TEventLog Log;
  Log.Signals(Scope);
  TWarnings Warnings;
  bool Throw = true;
  // Throw is captured by reference, so the same hook fails in the first gesture and lets the
  // second one through.
  Scope.OnMouseUp = [&](TBufferedControl*, TMouseButton, TShiftState, int, int) {
    if (Throw) throw std::runtime_error("host hook failed");
  };
  Press(Scope, Qt::LeftButton, Inside);
  Move(Scope, QPoint(70, 60));  // a zoom's rubber band holds the update lock
  EXPECT_TRUE(Scope.FUpdating);
  // The panel ends its drag only after the host's mouse-up hook, so this throw would leave the
  // zoom half done with the lock held. The handler has to cancel the gesture itself.
  Release(Scope, Qt::LeftButton, QPoint(70, 60));
  // The error is the last entry: the mouse-up signal, which would follow the hook, is skipped by
  // the throw.
  EXPECT_EQ(Log.Entries.back(), "error host hook failed");
  ASSERT_EQ(Warnings.Texts.size(), 1u);
  EXPECT_EQ(Warnings.Texts[0], "mouseReleaseEvent: host hook failed");
  // The gesture was cancelled: no press, band or lock is left.
  EXPECT_FALSE(Scope.Indicator().PressedInside());
  EXPECT_FALSE(Scope.Indicator().HasOverlay());
  EXPECT_FALSE(Scope.FUpdating);
  EXPECT_EQ(Scope.Indicator().WorldWidth(), 20.0);  // the cancelled zoom changed nothing
  // The next gesture zooms as usual.
  Throw = false;
  Press(Scope, Qt::LeftButton, Inside);
  Move(Scope, QPoint(70, 60));
  Release(Scope, Qt::LeftButton, QPoint(70, 60));
  // Only a narrower window is asked for, not an exact width, which would tie the test to the pixel
  // rounding of the graphic area.
  EXPECT_LT(Scope.Indicator().WorldWidth(), 20.0);
  EXPECT_FALSE(Scope.FUpdating);
}

TEST(QtBoundary, ThrowingReceiverOfASignalStopsAtTheHandler) {
  TScope Scope;
  TEventLog Log;
  Log.Signals(Scope);
  TWarnings Warnings;
  // Connected after the log's own receiver, so the log sees the press before this one throws. The
  // exception passes through the emit into the mouse handler, which must not let it go on into Qt.
  QObject::connect(&Scope, &TBufferedControl::mouseDown, [](TMouseButton, TShiftState, int, int) {
    throw std::logic_error("slot failed");
  });
  Press(Scope, Qt::LeftButton, Inside);
  Release(Scope, Qt::LeftButton, Inside);
  // Searched for instead of read from the end, because the release that follows adds entries of
  // its own.
  EXPECT_NE(std::find(Log.Entries.begin(), Log.Entries.end(), "error slot failed"), Log.Entries.end());
  EXPECT_EQ(Warnings.Texts.size(), 1u);
}

TEST(QtBoundary, SaveToPNGReportsAnUnwritablePath) {
  TScope Scope;
  Scope.Draw();
  TEventLog Log;
  Log.Signals(Scope);
  TWarnings Warnings;
  // Starts as true, so that the false checked below can only come from the call.
  bool Written = true;
  // Called as a slot, the way a button's clicked() would call it.
  ASSERT_TRUE(QMetaObject::invokeMethod(&Scope, "saveToPNG", Q_RETURN_ARG(bool, Written),
                                        Q_ARG(QString, QStringLiteral("/nonexistent-dir/chart.png"))));
  EXPECT_FALSE(Written);
  ASSERT_EQ(Log.Entries.size(), 1u);
  // Searching backwards from position 0 can match only at the start, which makes this a test for
  // the prefix.
  EXPECT_EQ(Log.Entries[0].rfind("error ", 0), 0u);
  EXPECT_NE(Log.Entries[0].find("/nonexistent-dir/chart.png"), std::string::npos);
  EXPECT_EQ(Warnings.Texts.size(), 1u);

  QTemporaryDir Dir;
  const QString File = Dir.filePath(QStringLiteral("chart.png"));
  EXPECT_TRUE(Scope.saveToPNG(File));
  // The PNG reader chooses its own pixel format, so the image is converted to the bitmap's layout
  // before the two are compared.
  QImage Saved(File);
  EXPECT_TRUE(ShowsBitmap(Saved.convertToFormat(QImage::Format_RGB32), Scope.Bitmap()));
}

// ========================================================= size hints

TEST(QtLayout, HintsFollowTheMarginsAndTheMinimum) {
  TScope Scope;
  const TIndicator& I = Scope.Indicator();
  // What the panel needs around its graphic area. The hint adds 320 by 200 to it, the minimum 16
  // by 16 with a floor of 50 per side: an Across of 60 would give 76, one of 30 would give 50.
  const int Across = I.MARGIN_LEFT() + I.MARGIN_RIGHT() + 2;
  const int Down = I.MARGIN_TOP() + I.MARGIN_BOTTOM() + 2;
  EXPECT_EQ(Scope.sizeHint(), QSize(Across + 320, Down + 200));
  EXPECT_EQ(Scope.minimumSizeHint(), QSize(std::max(50, Across + 16), std::max(50, Down + 16)));
  EXPECT_EQ(Scope.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
  EXPECT_EQ(Scope.sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
  // A caption takes a band above the graphic area.
  Scope.setCaption(QStringLiteral("Caption"));
  // The margins are read again here, so this check follows the caption's band whatever its height.
  // The next one uses Down from before the caption and so fixes the band at 10 pixels.
  EXPECT_EQ(Scope.sizeHint().height(), I.MARGIN_TOP() + I.MARGIN_BOTTOM() + 2 + 200);
  EXPECT_EQ(Scope.sizeHint().height(), Down + 10 + 200);
}

TEST(QtLayout, TwoScopesShareAColumn) {
  QWidget Window;
  auto* Column = new QVBoxLayout(&Window);
  // Created with new and without a parent: adding them to the layout makes Window their parent,
  // which deletes them.
  auto* Upper = new TScope;
  auto* Lower = new TScope;
  Column->addWidget(Upper);
  Column->addWidget(Lower);
  Window.resize(400, 600);
  Window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
  // Two equal shares of 600 are 300 each; the lower limits leave room for the layout's margins and
  // spacing, which depend on the style.
  EXPECT_GT(Upper->width(), 300);
  EXPECT_GT(Upper->height(), 250);
  EXPECT_EQ(Upper->height(), Lower->height());
  // The bitmap and the panel follow the layout.
  EXPECT_EQ(Upper->Bitmap().Height(), Upper->height());
  EXPECT_EQ(Upper->Indicator().BoundsRect(), Rect(0, 0, Upper->width(), Upper->height()));
  // Shrunk, the layout keeps the minimum hint.
  Window.resize(100, 100);
  // Pending layout events are handled first, so that the height read next is the settled one.
  QCoreApplication::processEvents();
  EXPECT_GE(Upper->height(), Upper->minimumSizeHint().height());
}

TEST(QtLayout, ScopeListAsksForItsPanels) {
  TScopeList List;
  EXPECT_EQ(List.sizeHint(), QSize(100, 100));
  EXPECT_EQ(List.minimumSizeHint(), QSize(50, 50));
  List.Indicators().AddIndicator(std::make_unique<TIndicator>(Rect(0, 0, 300, 120), clBlue, clBlack, clRed));
  List.Indicators().AddIndicator(std::make_unique<TIndicator>(Rect(0, 120, 260, 250), clBlue, clBlack, clRed));
  // The hint reaches to the furthest right and bottom edges, which may belong to different panels:
  // 300 comes from the upper one, 250 from the lower.
  EXPECT_EQ(List.sizeHint(), QSize(300, 250));
}

// ======================================================= form entries

TEST(QtForms, EntriesThePanelDoesNotTakeAreNamedInAWarning) {
  TScope Scope;
  Scope.setObjectName(QStringLiteral("Scope1"));
  TWarnings Warnings;
  // A name with a dot cannot be a declared property, so Qt stores these as dynamic ones and
  // setProperty returns false even when the panel takes the value. That is why no result is
  // checked here.
  Scope.setProperty("Indicator.Captoin", QStringLiteral("x"));
  Scope.setProperty("Indicator.MouseMode", QStringLiteral("mmPann"));
  Scope.setProperty("Indicator.Caption", QStringLiteral("fine"));
  // An invalid QVariant removes the dynamic property stored three lines earlier, so this is a real
  // removal of an unknown entry and must not warn a second time.
  Scope.setProperty("Indicator.Captoin", QVariant());  // removed: no mistake
  EXPECT_EQ(Warnings.Texts, (std::vector<std::string>{
                                "TScope \"Scope1\": unknown entry Indicator.Captoin; it changes nothing",
                                "TScope \"Scope1\": Indicator.MouseMode refused the value \"mmPann\"; it changes nothing",
                            }));
  EXPECT_EQ(Scope.Indicator().Caption(), "fine");
  // The refused value leaves the mode at its default, so a misspelt mode does not half apply.
  EXPECT_EQ(Scope.Indicator().MouseMode(), mmNothing);
}
