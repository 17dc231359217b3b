// The demo's one form: a scope fed with a random walk, by a timer on the
// GUI thread at the lowest rate and by a producer thread through a feed
// queue at the higher ones; buttons to start, stop, step and mark, and
// controls for the panel's properties at run time. The controls and the panel's stored values come from
// Unit1.ui; everything shown in the chart is the component's own work.
#pragma once

#include <QColorDialog>
#include <QElapsedTimer>
#include <QFontDialog>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>

#include "demo/WalkProducer.hpp"
#include "ui_Unit1.h"

namespace quorvadel {

// The feed rates offered, in points per second. The first is the timer's
// (one point every 25 ms); the others run the producer thread.
inline constexpr std::array<int, 5> FeedRates{40, 1000, 10000, 100000, 1000000};

// "40", "1.00 k", "99.8 k", "2.99 M": whole below a thousand, else three
// significant digits and a unit; "-" for what is no count.
QString ShortNumber(double Value);
// The same with "/s": "40/s", "1.00 k/s".
QString RateText(double PointsPerSecond);

class TForm1 : public QWidget, public Ui::TForm1 {
  Q_OBJECT

public:
  explicit TForm1(QWidget* Parent = nullptr);
  // Stops the producer thread and takes its queue off the scope first.
  ~TForm1() override;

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
  // The feed's rate (points per second, measured; the last panel) and the
  // points the feed queue dropped (ShortNumber, the exact count in its tool
  // tip; right of the panels); updated by StatusTimer while the feed runs,
  // and once more when it stops.
  QLabel* StatusRate;
  QLabel* StatusDropped;
  QTimer* StatusTimer;
  static constexpr int StatusMilliseconds = 250;

  // The rate chosen in cbxRate. SetFeedRate selects a rate of FeedRates and
  // returns false, changing nothing, for any other.
  int FeedRate() const;
  bool SetFeedRate(int PointsPerSecond);
  // Points the feed queue holds: 0 sizes it for a tenth of a second at the
  // chosen rate (at least 4096). Taken when the queue is made, that is when
  // a thread rate is chosen or first started.
  std::size_t FeedQueueCapacity = 0;
  // The queue of the thread rates (null at the timer's rate; it stays on
  // the scope while the feed is stopped, so that its drop count stays
  // shown) and the running producer (null when stopped).
  TFeedQueue* FeedQueue() const { return FQueue.get(); }
  TWalkProducer* Producer() const { return FProducer.get(); }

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
  void cbxFrameDrawingClick();
  void rbtSlideClick();
  void rbtLeftClick();
  void cbxModeChange();
  void ComboBox1Change();
  void cbxWidthChange();
  void cbxRateChange();
  void UpdateFeedStatus();

public:
  // The scope's mouse-move event, before the panel handles the move.
  void ScopeMouseMove(TBufferedControl* Sender, TShiftState Shift, int X, int Y);

private:
  void CreateStatusPanels();
  void ConnectHandlers();
  // Presets the font dialog from Font, and on confirmation sets the panel's
  // font through Apply.
  void EditFont(const TFont& Font, const std::function<void(const TFont&)>& Apply);
  void StartFeed();
  void StopFeed();
  // Takes the queue off the scope, hands what it still holds to the panel
  // and frees it. The producer is stopped already.
  void ReleaseFeedQueue();

  // Fixed start state: every run walks the same way.
  std::mt19937 FRandom;
  // The panel's own history limit, put back when the timer's rate is
  // chosen again; the thread rates keep a few seconds of points.
  std::int32_t FHistoryLimit = 0;
  std::unique_ptr<TFeedQueue> FQueue;
  std::unique_ptr<TWalkProducer> FProducer;
  // Points fed so far by either feed, and when and at what count the rate
  // was last measured.
  std::uint64_t FTimerPoints = 0;
  std::uint64_t FRatePoints = 0;
  QElapsedTimer FRateClock;
};

}  // namespace quorvadel
