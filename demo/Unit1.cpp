// The demo form: construction, the copy of the panel's loaded state into
// the controls, and the handlers.
//
// Contents
//   1. Fonts between the panel and Qt's font dialog
//   2. Construction
//   3. FormCreate
//   4. The feed: timer, buttons, marks
//   5. Colours and fonts
//   6. One control, one property
//   7. Status bar
#include "demo/Unit1.hpp"

#include <QFrame>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QVariant>

#include <string>

#include "platform/Exceptions.hpp"
#include "platform/SysUtils.hpp"

namespace quorvadel {

// ============================================ fonts between us and Qt

namespace {

QFont ToQFont(const TFont& Font) {
  QFont Result(QString::fromStdString(Font.Name()));
  if (Font.Size() > 0) Result.setPointSize(Font.Size());
  Result.setBold((Font.Style() & FontStyle(fsBold)) != 0);
  Result.setItalic((Font.Style() & FontStyle(fsItalic)) != 0);
  Result.setUnderline((Font.Style() & FontStyle(fsUnderline)) != 0);
  Result.setStrikeOut((Font.Style() & FontStyle(fsStrikeOut)) != 0);
  return Result;
}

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

}  // namespace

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
  Timer1->setInterval(25);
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
}

void TForm1::ConnectHandlers() {
  connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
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
  FormReady = true;
}

// ================================================== the feed: timer, marks

void TForm1::Timer1Timer() {
  TIndicator& I = Scope->Indicator();
  CurrentTime = CurrentTime + 1.0 / I.ScaleX();
  CurrentValue = CurrentValue + (FStep(FRandom) - 5);
  const TDPoint P = I.Orientation() == doLeftToRight ? DPoint(CurrentTime, CurrentValue)
                                                      : DPoint(CurrentValue, CurrentTime);
  I.AddPoint(P);
  Scope->Refresh();
}

void TForm1::SpeedButton1Click() {
  const bool Down = SpeedButton1->isChecked();
  if (Down) {
    Timer1->start();
  } else {
    Timer1->stop();
  }
  SpeedButton1->setText(Down ? "STOP" : "START");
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

void TForm1::rbtSlideClick() { Scope->Indicator().FSetSlide(rbtSlide->isChecked()); }

void TForm1::rbtLeftClick() {
  if (!FormReady) return;
  Scope->Indicator().FSetOrientation(rbtLeft->isChecked() ? doLeftToRight : doTopToBottom);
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

}  // namespace quorvadel
