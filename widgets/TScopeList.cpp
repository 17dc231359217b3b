// TScopeList: several panels in one buffered control, drawn in list order,
// the mouse going to the panel under the pointer, each panel's feed from
// other threads, and the panels' events as signals.
//
// Contents
//   1. Construction, panels leaving
//   2. Feeding by threads
//   3. Bounds, draw, mouse
//   4. Hints, signals, channels, cancelling gestures
//   5. The panels at the pixel ratio
#include "widgets/TScopeList.hpp"

#include <QTimer>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "chart/PixelRatio.hpp"
#include "platform/Exceptions.hpp"
#include "widgets/detail/Controls.hpp"

namespace quorvadel {

namespace {

// Panel, when it is one of List's; Exception otherwise ("TScopeList.<Where>").
TIndicator& ListedPanel(TIndicatorList& List, TIndicator* Panel, const char* Where) {
  if (Panel == nullptr || List.IndexOf(Panel) < 0)
    throw Exception(std::string("TScopeList.") + Where + ": the panel is not in the list");
  return *Panel;
}

}  // namespace

// ======================================= construction, panels leaving

TScopeList::TScopeList(QWidget* Parent) : TBufferedControl(Parent), FIndicators(std::make_unique<TIndicatorList>(this)) {
  FIndicators->FOnLeave = [this](TIndicator* Indicator) { IndicatorLeaving(Indicator); };
  FDrainTimer = new QTimer(this);
  FDrainTimer->setInterval(FrameMilliseconds);
  // A coarse timer may run 5% slow: a frame in twenty would go without a drain.
  FDrainTimer->setTimerType(Qt::PreciseTimer);
  connect(FDrainTimer, &QTimer::timeout, this, [this] {
    Guarded("feed", [this] { DrainFeeds(); });
    ShowFeedStep();
  });
}

TScopeList::~TScopeList() { FIndicators.reset(); }

// A panel that leaves the list may be freed: no later event may reach it,
// and a gesture of its own must not leave the control locked.
void TScopeList::IndicatorLeaving(TIndicator* Indicator) {
  if (FCurrentIndicator == Indicator) {
    FCurrentIndicator = nullptr;
    Indicator->CancelGesture();
  }
  if (FClickIndicator == Indicator) FClickIndicator = nullptr;
  const auto Feed = std::find_if(FFeeds.begin(), FFeeds.end(), [Indicator](const TPanelFeed& F) { return F.Panel == Indicator; });
  if (Feed != FFeeds.end()) {
    FDroppedGone += Feed->Queues->Dropped();
    // A drain under way may be inside this set: it goes when that ends.
    if (FDraining) {
      Feed->Panel = nullptr;
    } else {
      FFeeds.erase(Feed);
    }
  }
}

// =================================================== feeding by threads

void TScopeList::AddFeedQueue(TIndicator& Panel, TFeedQueue& Queue, std::int32_t Channel) {
  if (FIndicators->IndexOf(&Panel) < 0) throw Exception("TScopeList.AddFeedQueue: the panel is not in the list");
  auto Feed = std::find_if(FFeeds.begin(), FFeeds.end(), [&Panel](const TPanelFeed& F) { return F.Panel == &Panel; });
  if (Feed == FFeeds.end()) {
    FFeeds.push_back({&Panel, std::make_unique<TFeedQueues>()});
    Feed = FFeeds.end() - 1;
  }
  Feed->Queues->Add(Queue, Channel);
  if (!FDrainTimer->isActive()) FDrainTimer->start();
}

void TScopeList::RemoveFeedQueue(TFeedQueue& Queue) {
  for (TPanelFeed& Feed : FFeeds) {
    if (Feed.Queues->Remove(Queue)) return;
  }
}

std::uint64_t TScopeList::DroppedPoints() const {
  std::uint64_t Sum = FDroppedGone;
  for (const TPanelFeed& Feed : FFeeds) Sum += Feed.Queues->Dropped();
  return Sum;
}

// A panel's events may take panels out of the list on the way.
void TScopeList::DrainFeeds() {
  bool Any = false;
  FDraining = true;
  for (std::size_t K = 0; K < FFeeds.size(); ++K) {
    TIndicator* Panel = FFeeds[K].Panel;
    TFeedQueues* Queues = FFeeds[K].Queues.get();
    if (Panel == nullptr || Queues->Count() == 0) continue;
    Any = true;
    try {
      Queues->DrainInto(*Panel, DrainBudget / static_cast<int>(FFeeds.size()));
    } catch (...) {
      FDraining = false;
      std::erase_if(FFeeds, [](const TPanelFeed& F) { return F.Panel == nullptr; });
      throw;
    }
  }
  FDraining = false;
  std::erase_if(FFeeds, [](const TPanelFeed& F) { return F.Panel == nullptr; });
  if (!Any) FDrainTimer->stop();
}

// ================================================ bounds, draw, mouse

void TScopeList::SetBounds(int Left, int Top, int Width, int Height) {
  TBufferedControl::SetBounds(Left, Top, Width, Height);
  if (Ready() && !FUpdating) Draw();
}

void TScopeList::Draw() {
  TBufferedControl::Draw();
  Render([this] { FIndicators->Draw(BitmapCanvas()); });
  // Panels added or moved come with a redraw.
  NoteSizeHint();
}

// The first panel in the list whose graphic area holds the point takes the
// press, also where a later panel is drawn over it.
void TScopeList::MouseDown(TMouseButton Button, TShiftState Shift, int LogicalX, int LogicalY) {
  TBufferedControl::MouseDown(Button, Shift, LogicalX, LogicalY);
  // The host saw logical positions; the panels take bitmap pixels.
  const auto [X, Y] = BitmapPoint(LogicalX, LogicalY);
  TIndicator* Taker = nullptr;
  for (std::int32_t I = 0; I < FIndicators->Count(); ++I) {
    TIndicator* Panel = FIndicators->Items(I);
    if (Panel->PtInGraphicRect(Point(X, Y))) {
      Taker = Panel;
      break;
    }
  }
  if (Button == mbLeft) FClickIndicator = Taker;
  if (Taker == nullptr) return;
  // A press in another panel while a gesture is under way: the panel of
  // that gesture would never see its release, and a lock it took would
  // stop every redraw. It gets its release first, where it last was.
  if (FCurrentIndicator != nullptr && FCurrentIndicator != Taker && FCurrentIndicator->PressedInside()) {
    TIndicator* Previous = FCurrentIndicator;
    const TShiftState Down = Previous->DownShift();
    const TMouseButton Started = InShift(Down, ssLeft) ? mbLeft : InShift(Down, ssRight) ? mbRight : mbMiddle;
    PrepareScreen();
    Previous->MouseUp(Started, Shift, Previous->MovePoint().X, Previous->MovePoint().Y);
  }
  FCurrentIndicator = Taker;
  PrepareScreen();
  Taker->MouseDown(Button, Shift, X, Y);
}

// A move goes to the panel under the pointer, not to the one pressed.
void TScopeList::MouseMove(TShiftState Shift, int LogicalX, int LogicalY) {
  TBufferedControl::MouseMove(Shift, LogicalX, LogicalY);
  const auto [X, Y] = BitmapPoint(LogicalX, LogicalY);
  for (std::int32_t I = 0; I < FIndicators->Count(); ++I) {
    TIndicator* Panel = FIndicators->Items(I);
    if (Panel->PtInGraphicRect(Point(X, Y))) {
      if (Panel->PressedInside()) PrepareScreen();
      Panel->MouseMove(Shift, X, Y);
      return;
    }
  }
  SetCursor(crDefault);
}

// The release goes to the pressed panel wherever the pointer is.
void TScopeList::MouseUp(TMouseButton Button, TShiftState Shift, int LogicalX, int LogicalY) {
  TBufferedControl::MouseUp(Button, Shift, LogicalX, LogicalY);
  if (FCurrentIndicator == nullptr) return;
  const auto [X, Y] = BitmapPoint(LogicalX, LogicalY);
  if (FCurrentIndicator->PressedInside()) PrepareScreen();
  FCurrentIndicator->MouseUp(Button, Shift, X, Y);
}

void TScopeList::Click() {
  TBufferedControl::Click();
  if (FClickIndicator != nullptr) FClickIndicator->Click();
}


// ============================ hints, signals, channels, gestures

QSize TScopeList::sizeHint() const {
  if (FIndicators == nullptr || FIndicators->Count() == 0) return TBufferedControl::sizeHint();
  int Right = MinSide;
  int Bottom = MinSide;
  for (std::int32_t I = 0; I < FIndicators->Count(); ++I) {
    // Panels are placed in bitmap pixels; hints are logical.
    const TRect R = LogicalRect(FIndicators->Items(I)->BoundsRect());
    Right = std::max({Right, R.Left, R.Right});
    Bottom = std::max({Bottom, R.Top, R.Bottom});
  }
  return QSize(Right, Bottom);
}

void TScopeList::NotePanelEvent(TIndicator& Panel, TPanelEvent Event) {
  switch (Event) {
    case peAfterPan: emit afterPan(&Panel); break;
    case peAfterScale: emit afterScale(&Panel); break;
    case peFollowChanged: emit followChanged(&Panel, Panel.FollowsLiveEdge()); break;
    case peTriggered: {
      const TSweep S = BegunSweep(Panel);
      emit triggered(&Panel, S.Trigger, S.Forced);
      break;
    }
    case peArmed: emit armed(&Panel); break;
    case peCursorsMoved: emit cursorsMoved(&Panel); break;
    case peSweepShown: emit sweepShown(&Panel); break;
  }
}

bool TScopeList::HasOverlays() const {
  if (FIndicators == nullptr) return false;
  for (std::int32_t I = 0; I < FIndicators->Count(); ++I) {
    if (FIndicators->Items(I)->HasOverlay()) return true;
  }
  return false;
}

void TScopeList::DrawOverlays(TCanvas& Canvas) {
  if (FIndicators == nullptr) return;
  for (std::int32_t I = 0; I < FIndicators->Count(); ++I) FIndicators->Items(I)->DrawOverlay(Canvas);
}

void TScopeList::NoteChannelToggled(TIndicator& Panel, std::int32_t Channel) { emit channelToggled(&Panel, Channel); }

void TScopeList::addSample(TIndicator* Panel, double X, const QList<double>& Values) {
  AddSample(ListedPanel(*FIndicators, Panel, "addSample"), X, Values);
}
void TScopeList::setChannelName(TIndicator* Panel, int Channel, const QString& Value) {
  SetChannelName(ListedPanel(*FIndicators, Panel, "setChannelName"), Channel, Value);
}
void TScopeList::setChannelColor(TIndicator* Panel, int Channel, const QColor& Value) {
  SetChannelColor(ListedPanel(*FIndicators, Panel, "setChannelColor"), Channel, Value);
}

void TScopeList::CancelGestures() {
  if (FCurrentIndicator != nullptr) FCurrentIndicator->CancelGesture();
}

// ========================================= the panels at the ratio

// Each panel keeps its place in logical pixels: its bounds are read back at
// the old ratio and scaled to the new one (exact for ratios of 1 or more,
// whose scaled lengths round back to themselves).
void TScopeList::PixelRatioChanged(double Old) {
  if (!FIndicators) return;
  for (std::int32_t I = 0; I < FIndicators->Count(); ++I) {
    TIndicator* Panel = FIndicators->Items(I);
    const TRect B = Panel->BoundsRect();
    const TRect Logical{LogicalPosition(B.Left, Old), LogicalPosition(B.Top, Old), LogicalPosition(B.Right, Old),
                        LogicalPosition(B.Bottom, Old)};
    Panel->SetPixelRatio(PixelRatio());
    Panel->SetBounds(ScaledRect(Logical, PixelRatio()));
  }
}

void TScopeList::PlacePanel(TIndicator& Panel, const TRect& R) {
  if (FIndicators->IndexOf(&Panel) < 0) throw Exception("TScopeList.PlacePanel: the panel is not in the list");
  Panel.SetPixelRatio(PixelRatio());
  Panel.SetBounds(ScaledRect(R, PixelRatio()));
  if (Ready() && !FUpdating) Draw();
}

}  // namespace quorvadel
