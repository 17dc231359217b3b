/// \file
/// TScopeList: the chart control of several panels placed by the host.
#pragma once

#include <QColor>
#include <QList>
#include <QSize>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <vector>

#include "chart/FeedQueue.hpp"
#include "chart/Scope.hpp"
#include "platform/Canvas.hpp"
#include "platform/Input.hpp"
#include "widgets/TBufferedControl.hpp"
#include "widgets/TIndicatorList.hpp"

namespace quorvadel {

/// Several panels in one control. The host gives each panel its rectangle;
/// resizing the control leaves the rectangles alone.
class TScopeList : public TBufferedControl {
  Q_OBJECT

public:
  /// 100 x 100, no panels.
  explicit TScopeList(QWidget* Parent = nullptr);
  ~TScopeList() override;

  /// Redraws when ready and not locked; the panels keep their rectangles.
  void SetBounds(int Left, int Top, int Width, int Height) override;
  void Draw() override;

  /// The panels, owned by the list.
  TIndicatorList& Indicators() { return *FIndicators; }
  /// Gives Panel (one of this list's) the rectangle R in logical pixels of
  /// the control: its bounds become R in bitmap pixels (ScaledRect), and
  /// it is placed the same way again when the ratio changes. Redraws when
  /// ready and not locked.
  void PlacePanel(TIndicator& Panel, const TRect& R);
  /// The panel that took the last press inside its graphic area, while it
  /// is in the list.
  TIndicator* CurrentIndicator() const { return FCurrentIndicator; }

  /// Feeding from other threads, panel by panel: as TScope's, each queue
  /// drained into Panel (one of this list's) once per display frame. A panel
  /// leaving the list lets go of its queues; Exception for a panel not in it.
  void AddFeedQueue(TIndicator& Panel, TFeedQueue& Queue, std::int32_t Channel = 0);
  /// Takes Queue out, from whichever panel it feeds.
  void RemoveFeedQueue(TFeedQueue& Queue);
  /// Points the producers' queues refused, also those of queues that left
  /// with their panel.
  std::uint64_t DroppedPoints() const;

  // --- Qt layer: hints, signals, channels in Qt's types

  /// Reaches the panels' rectangles (never below 50 x 50); 100 x 100
  /// without panels.
  ///@{
  QSize sizeHint() const override;
  void NotePanelEvent(TIndicator& Panel, TPanelEvent Event) override;
  void NoteChannelToggled(TIndicator& Panel, std::int32_t Channel) override;
  ///@}

  /// A panel's channels in Qt's types (Panel: one of this list's).
  void addSample(TIndicator* Panel, double X, const QList<double>& Values);
  void setChannelName(TIndicator* Panel, int Channel, const QString& Value);
  void setChannelColor(TIndicator* Panel, int Channel, const QColor& Value);

signals:
  /// Raised right after the panel's own hook (OnAfterPan, OnAfterScale,
  /// OnFollowChanged), with the panel.
  ///@{
  void afterPan(quorvadel::TIndicator* Panel);
  void afterScale(quorvadel::TIndicator* Panel);
  void followChanged(quorvadel::TIndicator* Panel, bool Following);
  void triggered(quorvadel::TIndicator* Panel, double Instant, bool Forced);
  void armed(quorvadel::TIndicator* Panel);
  void cursorsMoved(quorvadel::TIndicator* Panel);
  void sweepShown(quorvadel::TIndicator* Panel);
  ///@}
  /// A click on the panel's legend showed or hid Channel.
  void channelToggled(quorvadel::TIndicator* Panel, int Channel);

protected:
  ///@{
  void CancelGestures() override;
  bool HasOverlays() const override;
  void DrawOverlays(TCanvas& Canvas) override;
  void PixelRatioChanged(double Old) override;
  ///@}

protected:
  /// A press goes to the panel whose graphic area it falls in; moves and
  /// releases to the panel that took the press.
  ///@{
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Click() override;
  ///@}

private:
  void IndicatorLeaving(TIndicator* Indicator);
  void DrainFeeds();

  struct TPanelFeed {
    TIndicator* Panel;
    std::unique_ptr<TFeedQueues> Queues;
  };
  std::vector<TPanelFeed> FFeeds;
  std::uint64_t FDroppedGone = 0;
  bool FDraining = false;
  QTimer* FDrainTimer = nullptr;

  TIndicator* FCurrentIndicator = nullptr;
  /// The panel that took the last left press: the click of that press is
  /// its own.
  TIndicator* FClickIndicator = nullptr;
  std::unique_ptr<TIndicatorList> FIndicators;
};

}  // namespace quorvadel
