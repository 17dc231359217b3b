// The demo's one form: a scope fed with a random walk by a timer, buttons
// to start, stop, step and mark, and controls for the panel's properties
// at run time. The controls and the panel's stored values come from
// Unit1.ui; everything shown in the chart is the component's own work.
#pragma once

#include <QColorDialog>
#include <QFontDialog>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <random>

#include "ui_Unit1.h"

namespace quorvadel {

class TForm1 : public QWidget, public Ui::TForm1 {
  Q_OBJECT

public:
  explicit TForm1(QWidget* Parent = nullptr);

  // The walk: time advances by one pixel's width of world per step.
  double CurrentTime = 0;
  double CurrentValue = 0;
  // True once FormCreate has copied the panel's state into the controls.
  bool FormReady = false;

  QTimer* Timer1;
  QColorDialog* dlgColor;
  QFontDialog* dlgFont;
  // The status bar's eight panels; the separators are 1, 3 and 5.
  std::array<QLabel*, 8> StatusPanels{};

  // How the dialogs are shown and errors reported; tests replace them so
  // that nothing blocks. A dialog function returns whether the user
  // confirmed; the chosen value is then the dialog's current one.
  std::function<bool(QColorDialog&)> ExecuteColorDialog;
  std::function<bool(QFontDialog&)> ExecuteFontDialog;
  std::function<void(const QString& Message)> ShowException;

public slots:
  void FormCreate();
  void Timer1Timer();
  void SpeedButton1Click();
  void SpeedButton2Click();
  void SpeedButton3Click();
  // Shared by the six colour buttons; the sender's "Tag" picks the colour.
  void btnBackgroundClick(QObject* Sender);
  void btnFontClick();
  void btnGridFontClick();
  void edtCaptionChange();
  void cbxFullGridClick();
  void cbxAutoScaleClick();
  void rbtSlideClick();
  void rbtLeftClick();
  void cbxModeChange();
  void ComboBox1Change();
  void cbxWidthChange();

public:
  // The scope's mouse-move event, before the panel handles the move.
  void ScopeMouseMove(TBufferedControl* Sender, TShiftState Shift, int X, int Y);

private:
  void CreateStatusPanels();
  void ConnectHandlers();
  // Presets the font dialog from Font, and on confirmation sets the panel's
  // font through Apply.
  void EditFont(const TFont& Font, const std::function<void(const TFont&)>& Apply);

  // Fixed start state: every run walks the same way.
  std::mt19937 FRandom;
  std::uniform_int_distribution<int> FStep{0, 10};
};

}  // namespace quorvadel
