// The demo form driven as a user would: its state after start, the feed,
// marks, the property controls, the dialogs (injected, so nothing blocks)
// and the status bar.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStringList>
#include <QTest>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "chart/Properties.hpp"
#include "demo/Unit1.hpp"
#include "platform/SysUtils.hpp"
#include "widgets/QtTestUtil.hpp"

namespace quorvadel {
namespace {

class DemoTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = std::make_unique<TForm1>();
    Form->ShowException = [this](const QString& Message) { Errors.push_back(Message); };
    Form->ExecuteColorDialog = [](QColorDialog&) -> bool {
      ADD_FAILURE() << "unexpected colour dialog";
      return false;
    };
    Form->ExecuteFontDialog = [](QFontDialog&) -> bool {
      ADD_FAILURE() << "unexpected font dialog";
      return false;
    };
  }
  TIndicator& I() { return Form->Scope->Indicator(); }
  std::string Value(std::string_view Name) {
    const auto V = GetIndicatorProperty(I(), Name);
    if (!V) return "<none>";
    if (const auto* S = std::get_if<std::string>(&*V)) return *S;
    if (const auto* N = std::get_if<std::int64_t>(&*V)) return std::to_string(*N);
    if (const auto* B = std::get_if<bool>(&*V)) return *B ? "True" : "False";
    return FloatToStrF(std::get<double>(*V), TFloatFormat::ffGeneral, 15, 0);
  }

  std::unique_ptr<TForm1> Form;
  std::vector<QString> Errors;
};

// The form file's values reach the panel through the setters in the stored
// order: the caption's margin shift comes before the stored margins, which
// therefore win.
TEST_F(DemoTest, StartsWithTheStoredStateAndTheControlsShowingIt) {
  const std::vector<std::pair<std::string_view, std::string>> Stored = {
      {"MouseMode", "mmPan"},
      {"Font.Name", "MS Sans Serif"},
      {"Font.Height", "-11"},
      {"Font.Color", "0"},
      {"Font.Style", "[fsBold]"},
      {"GridFont.Name", "Terminal"},
      {"GridFont.Height", "-12"},
      {"GridFont.Color", std::to_string(clSilver)},
      {"GridFont.Style", "[fsBold]"},
      {"GridFont.Charset", "255"},
      {"Caption", "Caption"},
      {"Tag", "1"},
      {"Background", "0"},
      {"GraphicColor", "16744448"},
      {"GraphicWidth", "2"},
      {"MarkColor", std::to_string(clRed)},
      {"AxisColor", std::to_string(clGray)},
      {"GridColor", "2631720"},
      {"FullGrid", "True"},
      {"GridLineStyle", "psDot"},
      {"Labels", "True"},
      {"Slide", "True"},
      {"StoreData", "True"},
      {"Uniform", "False"},
      {"OutPlineCut", "True"},
      {"AutoScale", "True"},
      {"DrawType", "dtLines"},
      {"Orientation", "doLeftToRight"},
      {"WorldLeft", "-100"},
      {"WorldRight", "100"},
      {"WorldTop", "10"},
      {"WorldBottom", "-1"},
      {"MARGIN_LEFT", "55"},
      {"MARGIN_RIGHT", "5"},
      {"MARGIN_TOP", "25"},
      {"MARGIN_BOTTOM", "5"},
  };
  for (const auto& [Name, Expected] : Stored) EXPECT_EQ(Value(Name), Expected) << Name;
  EXPECT_EQ(Form->Scope->Background(), clGray);
  EXPECT_EQ(Form->Scope->Width(), 394);
  EXPECT_EQ(Form->Scope->Height(), 160);
  EXPECT_EQ(I().Data().Count(), 0);

  EXPECT_TRUE(Form->FormReady);
  EXPECT_EQ(Form->CurrentTime, 0.0);
  EXPECT_EQ(Form->CurrentValue, 0.0);
  EXPECT_EQ(Form->SpeedButton1->text(), "START");
  EXPECT_FALSE(Form->SpeedButton1->isChecked());
  EXPECT_FALSE(Form->Timer1->isActive());
  EXPECT_EQ(Form->Timer1->interval(), 25);
  for (QLabel* Panel : Form->StatusPanels) EXPECT_TRUE(Panel->text().isEmpty());

  EXPECT_EQ(Form->edtCaption->text(), "Caption");
  EXPECT_TRUE(Form->cbxFullGrid->isChecked());
  EXPECT_TRUE(Form->cbxAutoScale->isChecked());
  EXPECT_FALSE(Form->cbxFrameDrawing->isChecked());
  EXPECT_FALSE(I().FrameDrawing());
  EXPECT_TRUE(Form->rbtSlide->isChecked());
  EXPECT_FALSE(Form->rbtJump->isChecked());
  EXPECT_TRUE(Form->rbtLeft->isChecked());
  EXPECT_FALSE(Form->rbtTop->isChecked());
  EXPECT_EQ(Form->cbxMode->currentIndex(), 1);
  EXPECT_EQ(Form->ComboBox1->currentIndex(), 0);
  EXPECT_EQ(Form->cbxWidth->currentText(), "2");
  EXPECT_TRUE(Errors.empty());
}

TEST_F(DemoTest, OrientationButtonsWaitForTheFormToBeReady) {
  Form->FormReady = false;
  Form->rbtTop->setChecked(true);
  EXPECT_EQ(I().Orientation(), doLeftToRight);
  EXPECT_EQ(I().MARGIN_LEFT(), 55);

  Form->FormReady = true;
  Form->rbtLeft->setChecked(true);
  Form->rbtTop->setChecked(true);
  EXPECT_EQ(I().Orientation(), doTopToBottom);
}

TEST_F(DemoTest, OneStepFeedsOnePixelOfTimeAndAMarkShowsIt) {
  EXPECT_DOUBLE_EQ(I().ScaleX(), 1.66);
  Form->SpeedButton2->click();
  ASSERT_EQ(I().Data().Count(), 1);
  const double Time = 1.0 / I().ScaleX();
  EXPECT_EQ(Form->CurrentTime, Time);
  EXPECT_EQ(I().Data().GetVertex(0)[0], Time);
  const double Value = I().Data().GetVertex(0)[1];
  EXPECT_EQ(Value, Form->CurrentValue);
  EXPECT_GE(Value, -5.0);
  EXPECT_LE(Value, 5.0);
  EXPECT_EQ(Value, std::round(Value));
  EXPECT_FALSE(Form->Timer1->isActive());

  Form->SpeedButton3->click();
  ASSERT_EQ(I().MarkTexts().Count(), 1);
  EXPECT_EQ(I().MarkTexts()[0], "0.602409639");
  EXPECT_EQ(I().MarkPositions().GetVertex(0)[0], Time);
}

TEST_F(DemoTest, MarkTextsUseTheGeneralFormat) {
  const std::vector<std::pair<double, std::string>> Cases = {
      {0.0, "0"}, {12.5, "12.5"}, {1.0 / 3.0, "0.333333333"}, {0.0001, "0.0001"}, {1e-5, "1E-5"}, {1.25e10, "1.25E10"}};
  for (const auto& [Time, Text] : Cases) {
    Form->CurrentTime = Time;
    Form->SpeedButton3->click();
    EXPECT_EQ(I().MarkTexts()[I().MarkTexts().Count() - 1], Text) << Time;
  }
}

TEST_F(DemoTest, TheWalkIsTheSameInEveryRun) {
  TForm1 Other;
  for (int Step = 0; Step < 50; ++Step) {
    Form->SpeedButton2->click();
    Other.SpeedButton2->click();
  }
  ASSERT_EQ(I().Data().Count(), 50);
  bool Moved = false;
  for (std::int32_t K = 0; K < 50; ++K) {
    EXPECT_EQ(I().Data().GetVertex(K)[1], Other.Scope->Indicator().Data().GetVertex(K)[1]);
    const double Previous = K == 0 ? 0.0 : I().Data().GetVertex(K - 1)[1];
    EXPECT_LE(std::abs(I().Data().GetVertex(K)[1] - Previous), 5.0);
    Moved = Moved || I().Data().GetVertex(K)[1] != Previous;
  }
  EXPECT_TRUE(Moved);
}

TEST_F(DemoTest, TopToBottomFeedsValueThenTime) {
  Form->rbtTop->click();
  ASSERT_EQ(I().Orientation(), doTopToBottom);
  const double Time = 1.0 / I().ScaleX();
  Form->SpeedButton2->click();
  Form->SpeedButton2->click();
  ASSERT_EQ(I().Data().Count(), 2);
  EXPECT_EQ(I().Data().GetVertex(0)[1], Time);
  EXPECT_EQ(I().Data().GetVertex(1)[1], Time + 1.0 / I().ScaleX());
  EXPECT_EQ(I().Data().GetVertex(1)[0], Form->CurrentValue);
}

TEST_F(DemoTest, StartAndStopTheFeed) {
  Form->SpeedButton1->click();
  EXPECT_TRUE(Form->Timer1->isActive());
  EXPECT_EQ(Form->SpeedButton1->text(), "STOP");
  QTRY_VERIFY_WITH_TIMEOUT(I().Data().Count() >= 2, 5000);
  Form->SpeedButton1->click();
  EXPECT_FALSE(Form->Timer1->isActive());
  EXPECT_EQ(Form->SpeedButton1->text(), "START");
}

TEST_F(DemoTest, WidthBoxReportsTextThatIsNoIntegerAndKeepsTheWidth) {
  const std::vector<std::pair<QString, std::int32_t>> Cases = {
      {"abc", 2}, {"", 2}, {"0", 2}, {"-3", 2}, {"5", 5}, {"x5", 5}};
  for (const auto& [Text, Width] : Cases) {
    Form->cbxWidth->setEditText(Text);
    EXPECT_EQ(I().GraphicWidth(), Width) << Text.toStdString();
  }
  ASSERT_EQ(Errors.size(), 3u);
  EXPECT_EQ(Errors[0], "'abc' is not a valid integer value");
  EXPECT_EQ(Errors[1], "'' is not a valid integer value");
  EXPECT_EQ(Errors[2], "'x5' is not a valid integer value");

  Errors.clear();
  Form->cbxWidth->lineEdit()->clear();
  Errors.clear();
  QTest::keyClicks(Form->cbxWidth->lineEdit(), "7q");
  EXPECT_EQ(I().GraphicWidth(), 7);
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Errors[0], "'7q' is not a valid integer value");
}

// Each colour button opens the dialog on its own colour and writes the
// choice back; a cancelled dialog changes nothing.
TEST_F(DemoTest, ColourButtonsPresetTheDialogAndWriteTheChoice) {
  struct TCase {
    QPushButton* Button;
    std::function<TColor()> Get;
  };
  TIndicator& In = I();
  TScope* S = Form->Scope;
  const std::vector<TCase> Cases = {
      {Form->btnBackground, [S] { return S->Background(); }},
      {Form->btnIndicatorBackground, [&In] { return In.Background(); }},
      {Form->btnAxisColor, [&In] { return In.AxisColor(); }},
      {Form->btnGridColor, [&In] { return In.GridColor(); }},
      {Form->btnGraphicColor, [&In] { return In.GraphicColor(); }},
      {Form->Button3, [&In] { return In.MarkColor(); }},
  };
  int Shade = 10;
  for (const TCase& C : Cases) {
    const TColor Before = C.Get();
    QColor Preset;
    Form->ExecuteColorDialog = [&Preset](QColorDialog& D) {
      Preset = D.currentColor();
      D.setCurrentColor(QColor(1, 2, 3));
      return false;
    };
    C.Button->click();
    EXPECT_EQ(RGB(Preset.red(), Preset.green(), Preset.blue()), Before) << C.Button->text().toStdString();
    EXPECT_EQ(C.Get(), Before);

    Form->ExecuteColorDialog = [Shade](QColorDialog& D) {
      D.setCurrentColor(QColor(Shade, Shade + 1, Shade + 2));
      return true;
    };
    C.Button->click();
    EXPECT_EQ(C.Get(), RGB(Shade, Shade + 1, Shade + 2)) << C.Button->text().toStdString();
    Shade += 10;
  }
  EXPECT_EQ(I().GridColor(), RGB(40, 41, 42));
}

TEST_F(DemoTest, FontButtonsPresetTheDialogAndKeepColourAndCharset) {
  QFont Preset;
  Form->ExecuteFontDialog = [&Preset](QFontDialog& D) {
    Preset = D.currentFont();
    QFont Chosen("DejaVu Serif");
    Chosen.setPointSize(12);
    Chosen.setItalic(true);
    D.setCurrentFont(Chosen);
    return true;
  };
  // A face the dialog can show ("Terminal" is only a name here).
  I().GridFont().SetName("DejaVu Sans Mono");
  I().GridFont().SetSize(10);
  Form->btnGridFont->click();
  EXPECT_EQ(Preset.family().toStdString(), "DejaVu Sans Mono");
  EXPECT_TRUE(Preset.bold());
  EXPECT_EQ(Preset.pointSize(), 10);
  EXPECT_EQ(I().GridFont().Name(), "DejaVu Serif");
  EXPECT_EQ(I().GridFont().Size(), 12);
  EXPECT_EQ(I().GridFont().Style(), FontStyle(fsItalic));
  EXPECT_EQ(I().GridFont().Color(), clSilver);
  EXPECT_EQ(I().GridFont().Charset(), 255);
  EXPECT_EQ(I().Font().Name(), "MS Sans Serif");

  Form->ExecuteFontDialog = [](QFontDialog& D) {
    D.setCurrentFont(QFont("DejaVu Serif"));
    return false;
  };
  Form->btnFont->click();
  EXPECT_EQ(I().Font().Name(), "MS Sans Serif");
  EXPECT_EQ(I().Font().Height(), -11);
}

TEST_F(DemoTest, PropertyControlsSetThePanel) {
  Form->edtCaption->setText("");
  EXPECT_EQ(I().Caption(), "");
  EXPECT_EQ(I().MARGIN_TOP(), 15);
  Form->cbxFullGrid->click();
  EXPECT_FALSE(I().FullGrid());
  Form->cbxAutoScale->click();
  EXPECT_FALSE(I().AutoScale());
  Form->cbxFrameDrawing->click();
  EXPECT_TRUE(I().FrameDrawing());
  Form->cbxFrameDrawing->click();
  EXPECT_FALSE(I().FrameDrawing());
  Form->rbtJump->click();
  EXPECT_FALSE(I().Slide());
  Form->rbtSlide->click();
  EXPECT_TRUE(I().Slide());
  for (int Mode = 0; Mode < 5; ++Mode) {
    Form->cbxMode->setCurrentIndex(Mode);
    EXPECT_EQ(I().MouseMode(), static_cast<TMouseMode>(Mode));
  }
  Form->ComboBox1->setCurrentIndex(1);
  EXPECT_EQ(I().DrawType(), dtPoints);
}

// The status bar shows the pointer in panel pixels and world units; at the
// control's top-left corner the panel pixels are minus the margins.
TEST_F(DemoTest, StatusBarFollowsThePointer) {
  Form->show();
  testing::Move(*Form->Scope, QPoint(0, 0));
  EXPECT_EQ(Form->StatusPanels[0]->text(), "Xi = -55");
  EXPECT_EQ(Form->StatusPanels[2]->text(), "Yi = -25");
  EXPECT_EQ(Form->StatusPanels[4]->text(), "Xw =   -133.73");
  EXPECT_EQ(Form->StatusPanels[6]->text(), "Yw =     12.23");
  EXPECT_TRUE(Form->StatusPanels[1]->text().isEmpty());

  // World x 0 is 100 units (166 pixels) right of the window's left edge,
  // which lies one pixel inside the frame.
  testing::Move(*Form->Scope, QPoint(55 + 1 + 166, 25 + 1));
  EXPECT_EQ(Form->StatusPanels[0]->text(), "Xi = 167");
  EXPECT_EQ(Form->StatusPanels[2]->text(), "Yi = 1");
  EXPECT_EQ(Form->StatusPanels[4]->text(), "Xw =      0.00");
  EXPECT_EQ(Form->StatusPanels[6]->text(), "Yw =     10.00");
}

// World units keep the platform's fixed format, right-aligned in 9
// characters: halves away from zero on 18 digits, no "-0.00", NAN and INF,
// the general format past 18 integer digits. The C library's "%9.2f" would
// give "0.12", "-0.00", "nan", "inf" and all the digits of 1E20 instead.
TEST_F(DemoTest, StatusBarWorldTexts) {
  struct TCase {
    double Value;
    const char* Text;
  };
  constexpr double Inf = std::numeric_limits<double>::infinity();
  const TCase Cases[] = {
      {0.125, "     0.13"},     {-0.125, "    -0.13"},         {-0.001, "     0.00"},
      {2.675, "     2.67"},     {-1234.5, " -1234.50"},        {123456789.0, "123456789.00"},
      {1e20, "     1E20"},      {std::nan(""), "      NAN"},   {Inf, "      INF"},
      {-Inf, "     -INF"},
  };
  Form->show();
  for (const TCase& C : Cases) {
    // The window's top-left pixel shows the world origin.
    I().SetWorldWidth(DPoint(C.Value, C.Value + 1));
    I().SetWorldHeight(DPoint(C.Value - 1, C.Value));
    testing::Move(*Form->Scope, QPoint(55 + 1, 25 + 1));
    EXPECT_EQ(Form->StatusPanels[4]->text().toStdString(), std::string("Xw = ") + C.Text) << C.Value;
    EXPECT_EQ(Form->StatusPanels[6]->text().toStdString(), std::string("Yw = ") + C.Text) << C.Value;
  }
}

// ============================================================ feed rates

TEST(DemoRateText, ThreeSignificantDigitsAndAUnit) {
  const std::vector<std::pair<double, QString>> Cases = {
      {0, "0/s"},           {40, "40/s"},          {39.6, "40/s"},         {999.4, "999/s"},
      {999.6, "1.00 k/s"},  {1000, "1.00 k/s"},    {12345, "12.3 k/s"},    {99840, "99.8 k/s"},
      {123456, "123 k/s"},  {999400, "999 k/s"},   {999600, "1.00 M/s"},   {1e6, "1.00 M/s"},
      {2.5e7, "25.0 M/s"},  {std::nan(""), "-"},
  };
  for (const auto& [Rate, Text] : Cases) EXPECT_EQ(RateText(Rate), Text) << Rate;
}

TEST(DemoRateText, ShortNumbers) {
  const std::vector<std::pair<double, QString>> Cases = {
      {0, "0"},          {512, "512"},        {999.5, "1.00 k"}, {9994, "9.99 k"},  {9996, "10.0 k"},
      {99960, "100 k"},  {2993775, "2.99 M"}, {4.2e9, "4.20 G"}, {1e13, "10.0 T"},  {-1, "-"},
  };
  for (const auto& [Value, Text] : Cases) EXPECT_EQ(ShortNumber(Value), Text) << Value;
}

// The lowest rate is the timer's, as before; every other one runs a
// producer thread into a queue on the scope, with a panel history of a few
// seconds. Changing the rate while the feed runs restarts it at the new one.
TEST_F(DemoTest, RateControlSwitchesBetweenTimerAndThread) {
  ASSERT_EQ(Form->cbxRate->count(), static_cast<int>(FeedRates.size()));
  EXPECT_EQ(Form->FeedRate(), 40);
  for (const int Rate : FeedRates) {
    ASSERT_TRUE(Form->SetFeedRate(Rate));
    EXPECT_EQ(Form->FeedRate(), Rate);
    Form->SpeedButton1->click();
    EXPECT_EQ(Form->SpeedButton1->text(), "STOP");
    EXPECT_TRUE(Form->StatusTimer->isActive());
    if (Rate == 40) {
      EXPECT_TRUE(Form->Timer1->isActive());
      EXPECT_EQ(Form->Producer(), nullptr);
      EXPECT_EQ(Form->FeedQueue(), nullptr);
      EXPECT_EQ(I().HistoryLimit(), 0);
    } else {
      EXPECT_FALSE(Form->Timer1->isActive());
      ASSERT_NE(Form->Producer(), nullptr);
      EXPECT_TRUE(Form->Producer()->Running());
      EXPECT_EQ(Form->Producer()->Rate(), Rate);
      ASSERT_NE(Form->FeedQueue(), nullptr);
      EXPECT_GE(Form->FeedQueue()->Capacity(), static_cast<std::size_t>(Rate / 10));
      EXPECT_EQ(I().HistoryLimit(), Rate * 10);
    }
    Form->SpeedButton1->click();
    EXPECT_FALSE(Form->Timer1->isActive());
    EXPECT_FALSE(Form->StatusTimer->isActive());
    EXPECT_EQ(Form->Producer(), nullptr);
  }

  Form->SpeedButton1->click();
  ASSERT_NE(Form->Producer(), nullptr);
  Form->SetFeedRate(10000);
  ASSERT_NE(Form->Producer(), nullptr);
  EXPECT_EQ(Form->Producer()->Rate(), 10000);
  Form->SetFeedRate(40);
  EXPECT_EQ(Form->Producer(), nullptr);
  EXPECT_EQ(Form->FeedQueue(), nullptr);
  EXPECT_EQ(Form->Scope->DroppedPoints(), 0u);
  EXPECT_TRUE(Form->Timer1->isActive());
  EXPECT_EQ(I().HistoryLimit(), 0);
  Form->SpeedButton1->click();

  EXPECT_FALSE(Form->SetFeedRate(500));
  EXPECT_EQ(Form->FeedRate(), 40);
}

// A queue far too small for a million points a second: the scope drains it
// once per frame, points reach the panel, the rest is dropped, and the
// status bar shows the scope's count (exactly, once the producer is gone).
TEST_F(DemoTest, ThreadFeedReachesThePanelAndTheStatusBarShowsTheDrops) {
  Form->FeedQueueCapacity = 64;
  Form->SetFeedRate(1000000);
  Form->SpeedButton1->click();
  ASSERT_NE(Form->FeedQueue(), nullptr);
  EXPECT_EQ(Form->FeedQueue()->Capacity(), 64u);
  QTRY_VERIFY_WITH_TIMEOUT(I().Data().Count() >= 64 && Form->Scope->DroppedPoints() > 0, 10000);
  // While it runs, the text is a count taken between two reads of it.
  const std::uint64_t Before = Form->Scope->DroppedPoints();
  Form->UpdateFeedStatus();
  const std::uint64_t After = Form->Scope->DroppedPoints();
  const QStringList Words = Form->StatusDropped->toolTip().split(' ');
  ASSERT_GE(Words.size(), 2);
  EXPECT_EQ(Words[0], "Dropped");
  const std::uint64_t Shown = Words[1].toULongLong();
  EXPECT_GE(Shown, Before);
  EXPECT_LE(Shown, After);
  EXPECT_EQ(Form->StatusDropped->text(), ShortNumber(static_cast<double>(Shown)));
  EXPECT_EQ(Form->StatusRate, Form->StatusPanels[7]);
  // The rate shows once the status timer has measured a stretch.
  QTRY_VERIFY_WITH_TIMEOUT(Form->StatusRate->text().endsWith("/s"), 5000);

  Form->SpeedButton1->click();
  const auto ShowsTheScopesCount = [this] {
    const std::uint64_t Dropped = Form->Scope->DroppedPoints();
    EXPECT_GT(Dropped, 0u);
    EXPECT_EQ(Form->StatusDropped->text(), ShortNumber(static_cast<double>(Dropped)));
    EXPECT_TRUE(Form->StatusDropped->toolTip().startsWith(QStringLiteral("Dropped %1 points").arg(Dropped)))
        << Form->StatusDropped->toolTip().toStdString();
  };
  ShowsTheScopesCount();
  // The queue stays on the scope while stopped, so the count stays too.
  QTest::qWait(3 * TScope::FrameMilliseconds);
  ShowsTheScopesCount();
}

// However long the texts, the status bar does not widen the form.
TEST_F(DemoTest, FeedTextsKeepTheFormsWidth) {
  Form->show();
  const int Width = Form->width();
  Form->StatusRate->setText(RateText(123456789));
  Form->StatusDropped->setText(ShortNumber(1e15) + QString(40, 'x'));
  QApplication::processEvents();
  EXPECT_EQ(Form->width(), Width);
  EXPECT_EQ(Form->Scope->Width(), 394);
}

// The timer's feed shows no drops and its own rate.
TEST_F(DemoTest, TimerFeedShowsItsRateAndNoDrops) {
  Form->SpeedButton1->click();
  QTRY_VERIFY_WITH_TIMEOUT(!Form->StatusRate->text().isEmpty() && Form->StatusRate->text() != "0/s", 5000);
  EXPECT_EQ(Form->StatusDropped->text(), "0");
  Form->SpeedButton1->click();
}

// STOP joins the producer: no point arrives afterwards, and the walk goes on
// from where the thread left it, so one step continues the last point.
TEST_F(DemoTest, StopJoinsTheThreadAndTheWalkGoesOnFromItsLastPoint) {
  Form->SetFeedRate(10000);
  Form->SpeedButton1->click();
  QTRY_VERIFY_WITH_TIMEOUT(I().Data().Count() >= 100, 10000);
  Form->SpeedButton1->click();
  EXPECT_EQ(Form->Producer(), nullptr);
  ASSERT_NE(Form->FeedQueue(), nullptr);
  QTRY_VERIFY_WITH_TIMEOUT(Form->FeedQueue()->Queued() == 0, 5000);
  const std::int32_t Count = I().Data().Count();
  QTest::qWait(3 * TScope::FrameMilliseconds);
  ASSERT_EQ(I().Data().Count(), Count);
  EXPECT_EQ(I().Data().GetVertex(Count - 1)[0], Form->CurrentTime);
  EXPECT_EQ(I().Data().GetVertex(Count - 1)[1], Form->CurrentValue);
  // The thread's points share the pixels of time the timer's would take.
  const double Step = 1.0 / I().ScaleX() * 40 / 10000;
  EXPECT_NEAR(I().Data().GetVertex(1)[0] - I().Data().GetVertex(0)[0], Step, 1e-12);

  Form->SpeedButton2->click();
  ASSERT_EQ(I().Data().Count(), Count + 1);
  EXPECT_DOUBLE_EQ(I().Data().GetVertex(Count)[0], I().Data().GetVertex(Count - 1)[0] + 1.0 / I().ScaleX());
  EXPECT_LE(std::abs(I().Data().GetVertex(Count)[1] - I().Data().GetVertex(Count - 1)[1]), 5.0);
}

// A form closed while its producer runs stops it and takes the queue off
// the scope first (the sanitizers see any thread or access left over).
TEST_F(DemoTest, ClosingTheFormWhileTheThreadRunsStopsIt) {
  Form->SetFeedRate(100000);
  Form->SpeedButton1->click();
  QTRY_VERIFY_WITH_TIMEOUT(I().Data().Count() > 0, 10000);
  Form.reset();
}

}  // namespace
}  // namespace quorvadel
