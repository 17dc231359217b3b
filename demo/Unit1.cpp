// The demo form: construction, the copy of the panel's loaded state into
// the controls, and the handlers.
//
// Contents
//   1. Fonts between the panel and Qt's font dialog
//   2. Construction
//   3. FormCreate
//   4. The feed: timer, producer thread, buttons, marks
//   5. Colours and fonts
//   6. One control, one property
//   7. Status bar
#include "demo/Unit1.hpp"

#include <QFrame>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "platform/Exceptions.hpp"
#include "platform/SysUtils.hpp"

namespace quorvadel {

// ============================================ fonts between us and Qt

namespace {

// Into the dialog: ToQFont of the library (widgets/QtBridge.hpp).
// Qt's font dialog has no colour or character set: Result keeps its own.
void FromQFont(const QFont& Chosen, TFont& Result) {
  Result.SetName(Chosen.family().toStdString());
  if (Chosen.pointSize() > 0) {
    Result.SetSize(Chosen.pointSize());
  } else if (Chosen.pixelSize() > 0) {
    Result.SetHeight(-Chosen.pixelSize());
  }
  TFontStyles Style = 0;
  if (Chosen.bold()) Style |= FontStyle(fsBold);
  if (Chosen.italic()) Style |= FontStyle(fsItalic);
  if (Chosen.underline()) Style |= FontStyle(fsUnderline);
  if (Chosen.strikeOut()) Style |= FontStyle(fsStrikeOut);
  Result.SetStyle(Style);
}

struct TStatusPanel {
  int Width;
  QFrame::Shadow Bevel;
  bool Framed;
};

constexpr std::array<TStatusPanel, 8> StatusLayout{{
    {50, QFrame::Plain, false},
    {4, QFrame::Raised, true},
    {50, QFrame::Plain, false},
    {4, QFrame::Raised, true},
    {80, QFrame::Plain, false},
    {4, QFrame::Raised, true},
    {80, QFrame::Plain, false},
    {50, QFrame::Sunken, true},
}};

// The timer's rate: one point every 25 ms.
constexpr int TimerInterval = 25;
constexpr int TimerRate = 1000 / TimerInterval;
static_assert(FeedRates[0] == TimerRate);

// Seconds of points the panel keeps at the thread rates: a little more than
// the window shows, so a million points a second cannot fill the memory.
constexpr int ThreadHistorySeconds = 10;

}  // namespace

QString ShortNumber(double Value) {
  if (!(Value >= 0)) return QStringLiteral("-");
  // Rounded first, so that 999.6 shows as "1.00 k", not "1000".
  if (std::round(Value) < 1000) return QString::number(std::round(Value), 'f', 0);
  double V = Value / 1e3;
  const char* Unit = "k";
  for (const char* Larger : {"M", "G", "T"}) {
    if (V < 999.5) break;
    V /= 1e3;
    Unit = Larger;
  }
  const int Decimals = V < 9.995 ? 2 : V < 99.95 ? 1 : 0;
  return QStringLiteral("%1 %2").arg(V, 0, 'f', Decimals).arg(QLatin1String(Unit));
}

QString RateText(double PointsPerSecond) {
  if (!(PointsPerSecond >= 0)) return QStringLiteral("-");
  return ShortNumber(PointsPerSecond) + QStringLiteral("/s");
}

// ============================================================ construction

TForm1::TForm1(QWidget* Parent) : QWidget(Parent) {
  setupUi(this);
  // Labels take the width of their text, wherever the font differs from
  // the one the form was laid out with.
  for (QLabel* L : {Label1, Label2, Label3}) L->adjustSize();
  // Lay the form out now, so the scope has its stored size (and scale)
  // before FormCreate and the first step. A hidden widget only gets its
  // resize event when shown, so the scope is told its bounds directly.
  layout()->setGeometry(rect());
  Panel1->layout()->setGeometry(Panel1->contentsRect());
  Scope->SetBounds(Scope->x(), Scope->y(), Scope->width(), Scope->height());

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(TimerInterval);
  StatusTimer = new QTimer(this);
  StatusTimer->setObjectName("StatusTimer");
  StatusTimer->setInterval(StatusMilliseconds);
  cbxRate->setCurrentIndex(0);
  for (int K = 0; K < cbxRate->count(); ++K) cbxRate->setItemData(K, FeedRates[static_cast<std::size_t>(K)]);
  dlgColor = new QColorDialog(this);
  dlgColor->setObjectName("dlgColor");
  dlgFont = new QFontDialog(this);
  dlgFont->setObjectName("dlgFont");
  QFont DialogFont("MS Sans Serif");
  DialogFont.setPointSize(8);
  dlgFont->setFont(DialogFont);
  CreateStatusPanels();

  ExecuteColorDialog = [](QColorDialog& Dialog) { return Dialog.exec() == QDialog::Accepted; };
  ExecuteFontDialog = [](QFontDialog& Dialog) { return Dialog.exec() == QDialog::Accepted; };
  ShowException = [this](const QString& Message) {
    QMessageBox::critical(this, QGuiApplication::applicationDisplayName(), Message);
  };

  // Centred on the screen.
  if (const QScreen* S = QGuiApplication::primaryScreen()) {
    move(S->availableGeometry().center() - rect().center());
  }

  ConnectHandlers();
  FormCreate();
}

void TForm1::CreateStatusPanels() {
  StatusBar1->setSizeGripEnabled(false);
  for (std::size_t I = 0; I < StatusLayout.size(); ++I) {
    auto* Panel = new QLabel(StatusBar1);
    Panel->setObjectName(QString("StatusPanel%1").arg(I));
    Panel->setFixedWidth(StatusLayout[I].Width);
    Panel->setFrameShape(StatusLayout[I].Framed ? QFrame::Panel : QFrame::NoFrame);
    Panel->setFrameShadow(StatusLayout[I].Bevel);
    StatusBar1->addWidget(Panel);
    StatusPanels[I] = Panel;
  }
  // The last panel was spare; the rest of the bar shows the drops. Neither
  // may widen the form when its text grows.
  StatusRate = StatusPanels[7];
  StatusRate->setToolTip("Points fed per second");
  StatusDropped = new QLabel(StatusBar1);
  StatusDropped->setObjectName("StatusDropped");
  StatusDropped->setFrameShape(QFrame::Panel);
  StatusDropped->setFrameShadow(QFrame::Sunken);
  StatusDropped->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  StatusBar1->addWidget(StatusDropped, 1);
}

TForm1::~TForm1() {
  Timer1->stop();
  StatusTimer->stop();
  if (FProducer) FProducer->Stop();
  FProducer.reset();
  // The scope (a child) still lives here; the queue leaves it before it dies.
  if (FQueue) Scope->RemoveFeedQueue(*FQueue);
  FQueue.reset();
}

void TForm1::ConnectHandlers() {
  connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
  connect(StatusTimer, &QTimer::timeout, this, &TForm1::UpdateFeedStatus);
  connect(cbxRate, &QComboBox::currentIndexChanged, this, &TForm1::cbxRateChange);
  connect(SpeedButton1, &QToolButton::clicked, this, &TForm1::SpeedButton1Click);
  connect(SpeedButton2, &QToolButton::clicked, this, &TForm1::SpeedButton2Click);
  connect(SpeedButton3, &QToolButton::clicked, this, &TForm1::SpeedButton3Click);
  for (QPushButton* B : {btnBackground, btnIndicatorBackground, btnAxisColor, btnGridColor, btnGraphicColor, Button3}) {
    connect(B, &QPushButton::clicked, this, [this, B] { btnBackgroundClick(B); });
  }
  connect(btnFont, &QPushButton::clicked, this, &TForm1::btnFontClick);
  connect(btnGridFont, &QPushButton::clicked, this, &TForm1::btnGridFontClick);
  connect(edtCaption, &QLineEdit::textChanged, this, &TForm1::edtCaptionChange);
  // A check box or radio button reports every change of state, also one
  // made by the program, as the form's handlers expect.
  connect(cbxFullGrid, &QCheckBox::toggled, this, &TForm1::cbxFullGridClick);
  connect(cbxAutoScale, &QCheckBox::toggled, this, &TForm1::cbxAutoScaleClick);
  connect(cbxFrameDrawing, &QCheckBox::toggled, this, &TForm1::cbxFrameDrawingClick);
  // Only the button that becomes selected reports, once the other one is
  // already deselected.
  for (QRadioButton* B : {rbtSlide, rbtJump}) {
    connect(B, &QRadioButton::toggled, this, [this](bool On) {
      if (On) rbtSlideClick();
    });
  }
  for (QRadioButton* B : {rbtLeft, rbtTop}) {
    connect(B, &QRadioButton::toggled, this, [this](bool On) {
      if (On) rbtLeftClick();
    });
  }
  connect(cbxMode, &QComboBox::currentIndexChanged, this, &TForm1::cbxModeChange);
  connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TForm1::ComboBox1Change);
  connect(cbxWidth, &QComboBox::editTextChanged, this, &TForm1::cbxWidthChange);
  Scope->OnMouseMove = [this](TBufferedControl* Sender, TShiftState Shift, int X, int Y) {
    ScopeMouseMove(Sender, Shift, X, Y);
  };
}

// ============================================================== FormCreate

void TForm1::FormCreate() {
  const TIndicator& I = Scope->Indicator();
  edtCaption->setText(QString::fromStdString(I.Caption()));
  cbxFullGrid->setChecked(I.FullGrid());
  cbxAutoScale->setChecked(I.AutoScale());
  cbxFrameDrawing->setChecked(I.FrameDrawing());
  rbtSlide->setChecked(I.Slide());
  rbtJump->setChecked(!I.Slide());
  // Both deselected first: radio buttons of a group refuse that otherwise.
  for (QRadioButton* B : {rbtLeft, rbtTop}) B->setAutoExclusive(false);
  rbtLeft->setChecked(false);
  rbtTop->setChecked(false);
  for (QRadioButton* B : {rbtLeft, rbtTop}) B->setAutoExclusive(true);
  if (I.Orientation() == doLeftToRight) {
    rbtLeft->setChecked(true);
  } else if (I.Orientation() == doTopToBottom) {
    rbtTop->setChecked(true);
  }
  cbxMode->setCurrentIndex(static_cast<int>(I.MouseMode()));
  ComboBox1->setCurrentIndex(static_cast<int>(I.DrawType()));
  cbxWidth->setEditText(QString::number(I.GraphicWidth()));
  FHistoryLimit = I.HistoryLimit();
  FormReady = true;
}

// ================================= the feed: timer, producer thread, marks

void TForm1::Timer1Timer() {
  TIndicator& I = Scope->Indicator();
  CurrentTime = CurrentTime + 1.0 / I.ScaleX();
  CurrentValue = CurrentValue + NextWalkStep(FRandom);
  const TDPoint P = I.Orientation() == doLeftToRight ? DPoint(CurrentTime, CurrentValue)
                                                      : DPoint(CurrentValue, CurrentTime);
  I.AddPoint(P);
  ++FTimerPoints;
  Scope->Refresh();
}

int TForm1::FeedRate() const {
  const int Index = std::max(cbxRate->currentIndex(), 0);
  return FeedRates[static_cast<std::size_t>(Index)];
}

bool TForm1::SetFeedRate(int PointsPerSecond) {
  const auto* Found = std::find(FeedRates.begin(), FeedRates.end(), PointsPerSecond);
  if (Found == FeedRates.end()) return false;
  cbxRate->setCurrentIndex(static_cast<int>(Found - FeedRates.begin()));
  return true;
}

void TForm1::StartFeed() {
  const int Rate = FeedRate();
  // Stopped, so no producer: counting starts afresh from the timer's points.
  FRatePoints = FTimerPoints;
  FRateClock.start();
  if (Rate == TimerRate) {
    Timer1->start();
  } else {
    TIndicator& I = Scope->Indicator();
    if (!FQueue) {
      FQueue = std::make_unique<TFeedQueue>(FeedQueueCapacity > 0
                                                ? FeedQueueCapacity
                                                : std::max<std::size_t>(4096, static_cast<std::size_t>(Rate / 10)));
      Scope->AddFeedQueue(*FQueue);
    }
    // The screen scrolls as fast as at the timer's rate: the points of one
    // timer step share its pixel of time.
    const double TimeStep = 1.0 / I.ScaleX() * TimerRate / Rate;
    FProducer = std::make_unique<TWalkProducer>(*FQueue, Rate, TimeStep, TWalk{CurrentTime, CurrentValue, FRandom},
                                                I.Orientation() != doLeftToRight);
  }
  StatusTimer->start();
  UpdateFeedStatus();
}

void TForm1::StopFeed() {
  Timer1->stop();
  if (FProducer) {
    // Joined here: from now on the walk's state is the GUI thread's again.
    FProducer->Stop();
    CurrentTime = FProducer->Walk().Time;
    CurrentValue = FProducer->Walk().Value;
    FRandom = FProducer->Walk().Random;
  }
  UpdateFeedStatus();
  StatusTimer->stop();
  FProducer.reset();
}

void TForm1::ReleaseFeedQueue() {
  if (!FQueue) return;
  Scope->RemoveFeedQueue(*FQueue);
  TIndicator& I = Scope->Indicator();
  FQueue->Drain([&I](std::span<const TDPoint> Points) { I.AddPoints(Points); });
  FQueue.reset();
}

void TForm1::SpeedButton1Click() {
  const bool Down = SpeedButton1->isChecked();
  if (Down) {
    StartFeed();
  } else {
    StopFeed();
  }
  SpeedButton1->setText(Down ? "STOP" : "START");
}

// A new rate takes effect at once: a running feed stops and starts again at
// it. The queue is sized for its rate, so it goes with the old one.
void TForm1::cbxRateChange() {
  const bool Running = SpeedButton1->isChecked();
  if (Running) StopFeed();
  ReleaseFeedQueue();
  const int Rate = FeedRate();
  Scope->Indicator().FSetHistoryLimit(Rate == TimerRate ? FHistoryLimit : Rate * ThreadHistorySeconds);
  if (Running) StartFeed();
}

void TForm1::SpeedButton2Click() { Timer1Timer(); }

void TForm1::SpeedButton3Click() {
  const std::string Text = FloatToStrF(CurrentTime, TFloatFormat::ffGeneral, 9, 0);
  Scope->Indicator().AddMark(CurrentTime, Text);
  Scope->Draw();
}

// ====================================================== colours and fonts

void TForm1::btnBackgroundClick(QObject* Sender) {
  TIndicator& I = Scope->Indicator();
  const int Tag = Sender->property("Tag").toInt();
  switch (Tag) {
    case 1: dlgColor->setCurrentColor(ToQColor(Scope->Background())); break;
    case 2: dlgColor->setCurrentColor(ToQColor(I.Background())); break;
    case 3: dlgColor->setCurrentColor(ToQColor(I.AxisColor())); break;
    case 4: dlgColor->setCurrentColor(ToQColor(I.GridColor())); break;
    case 5: dlgColor->setCurrentColor(ToQColor(I.GraphicColor())); break;
    case 6: dlgColor->setCurrentColor(ToQColor(I.MarkColor())); break;
    default: break;
  }
  if (!ExecuteColorDialog(*dlgColor)) return;
  const TColor Chosen = FromQColor(dlgColor->currentColor());
  switch (Tag) {
    case 1: Scope->FSetBackground(Chosen); break;
    case 2: I.FSetBackground(Chosen); break;
    case 3: I.FSetAxisColor(Chosen); break;
    case 4: I.FSetGridColor(Chosen); break;
    case 5: I.FSetGraphicColor(Chosen); break;
    case 6: I.FSetMarkColor(Chosen); break;
    default: break;
  }
}

void TForm1::EditFont(const TFont& Font, const std::function<void(const TFont&)>& Apply) {
  dlgFont->setCurrentFont(ToQFont(Font));
  if (!ExecuteFontDialog(*dlgFont)) return;
  TFont Chosen;
  Chosen.Assign(&Font);
  FromQFont(dlgFont->currentFont(), Chosen);
  Apply(Chosen);
}

void TForm1::btnFontClick() {
  TIndicator& I = Scope->Indicator();
  EditFont(I.Font(), [&I](const TFont& F) { I.FSetFont(F); });
}

void TForm1::btnGridFontClick() {
  TIndicator& I = Scope->Indicator();
  EditFont(I.GridFont(), [&I](const TFont& F) { I.FSetGridFont(F); });
}

// =============================================== one control, one property

void TForm1::edtCaptionChange() { Scope->Indicator().FSetCaption(edtCaption->text().toStdString()); }

void TForm1::cbxFullGridClick() { Scope->Indicator().FSetFullGrid(cbxFullGrid->isChecked()); }

void TForm1::cbxAutoScaleClick() { Scope->Indicator().FSetAutoScale(cbxAutoScale->isChecked()); }

// At the thread rates a frame's drain brings thousands of points: drawn from
// the store once per frame instead of one by one, they cost far less.
void TForm1::cbxFrameDrawingClick() { Scope->Indicator().FSetFrameDrawing(cbxFrameDrawing->isChecked()); }

void TForm1::rbtSlideClick() { Scope->Indicator().FSetSlide(rbtSlide->isChecked()); }

void TForm1::rbtLeftClick() {
  if (!FormReady) return;
  Scope->Indicator().FSetOrientation(rbtLeft->isChecked() ? doLeftToRight : doTopToBottom);
  if (FProducer) FProducer->SetTopToBottom(!rbtLeft->isChecked());
}

void TForm1::cbxModeChange() {
  const int Index = cbxMode->currentIndex();
  if (Index >= 0) Scope->Indicator().FSetMouseMode(static_cast<TMouseMode>(Index));
}

void TForm1::ComboBox1Change() {
  const int Index = ComboBox1->currentIndex();
  if (Index >= 0) Scope->Indicator().FSetDrawType(static_cast<TDrawType>(Index));
}

// Text that is no integer is reported and changes nothing; the width
// setter itself ignores 0 and below.
void TForm1::cbxWidthChange() {
  try {
    Scope->Indicator().FSetGraphicWidth(StrToInt(cbxWidth->currentText().toStdString()));
  } catch (const Exception& E) {
    ShowException(QString::fromStdString(E.Message()));
  }
}

// ============================================================== status bar

void TForm1::ScopeMouseMove(TBufferedControl* /*Sender*/, TShiftState /*Shift*/, int X, int Y) {
  const TIndicator& I = Scope->Indicator();
  const TPoint P = I.ScopeToIndicator(Point(X, Y));
  const TDPoint W = I.ScreenToWorld(Point(X, Y));
  StatusPanels[0]->setText(QString::fromStdString("Xi = " + std::to_string(P.X)));
  StatusPanels[2]->setText(QString::fromStdString("Yi = " + std::to_string(P.Y)));
  // World units right-aligned in 9 characters with 2 decimals ("%9.2f").
  const auto World = [](double V) {
    return QString::fromStdString(FloatToStrF(V, TFloatFormat::ffFixed, MaxFloatPrecision, 2));
  };
  StatusPanels[4]->setText(QStringLiteral("Xw = %1").arg(World(W[0]), 9));
  StatusPanels[6]->setText(QStringLiteral("Yw = %1").arg(World(W[1]), 9));
}

// The rate is measured over the time since the last update: the points
// either feed generated, whether the queue took them or not.
void TForm1::UpdateFeedStatus() {
  const std::uint64_t Points = FTimerPoints + (FProducer ? FProducer->Generated() : 0);
  // A stop comes at any moment: over a short stretch the producer may not
  // have woken yet, so the last full measurement stays shown.
  const qint64 Elapsed = FRateClock.isValid() ? FRateClock.elapsed() : 0;
  if (Elapsed >= StatusMilliseconds / 2) {
    StatusRate->setText(RateText(1000.0 * static_cast<double>(Points - FRatePoints) / static_cast<double>(Elapsed)));
    FRatePoints = Points;
    FRateClock.restart();
  }
  const std::uint64_t Dropped = Scope->DroppedPoints();
  StatusDropped->setText(ShortNumber(static_cast<double>(Dropped)));
  StatusDropped->setToolTip(QStringLiteral("Dropped %1 points: the feed queue was full, the display fell behind").arg(Dropped));
}

}  // namespace quorvadel
