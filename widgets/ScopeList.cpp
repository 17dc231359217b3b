// TIndicatorList and TScopeList: several panels in one buffered control,
// drawn in list order, the mouse going to the panel under the pointer.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QTimer>

#include "chart/PixelRatio.hpp"
#include "widgets/ScopeControls.hpp"
#include "platform/Collections.hpp"

namespace quorvadel {

// ==================================================== TIndicatorList

TIndicatorList::TIndicatorList(TBufferedControl* Scope) : FScope(Scope), FBitmapCanvas(&Scope->BitmapCanvas()) {}

TIndicatorList::~TIndicatorList() { FreeAll(); }

TIndicator* TIndicatorList::AddIndicator(std::unique_ptr<TIndicator> Indicator) {
  if (!Indicator) throw EListError("TIndicatorList.AddIndicator: no indicator");
  TIndicator* Added = Indicator.get();
  FItems.push_back(std::move(Indicator));
  if (FScope->PixelRatio() != 1 || Added->PixelRatio() != 1) {
    Added->SetPixelRatio(FScope->PixelRatio());
    Added->SetBounds(ScaledRect(Added->BoundsRect(), FScope->PixelRatio()));
  }
  Added->SetOwner(FScope, FBitmapCanvas, &FScope->ScreenCanvas());
  return Added;
}

// The list is empty before the first panel goes, so nothing reaches a
// freed panel through it meanwhile.
void TIndicatorList::FreeAll() {
  std::vector<std::unique_ptr<TIndicator>> Leaving = std::move(FItems);
  FItems.clear();
  for (auto& Item : Leaving) {
    if (FOnLeave) FOnLeave(Item.get());
    Item.reset();
  }
}

// The panels draw on their own bitmap canvas, which is the control's.
void TIndicatorList::Draw(TCanvas& /*Canvas*/) {
  for (auto& Item : FItems) Item->Draw();
}

void TIndicatorList::CheckIndex(std::int32_t Index) const {
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

TIndicator* TIndicatorList::Items(std::int32_t Index) const {
  CheckIndex(Index);
  return FItems[static_cast<std::size_t>(Index)].get();
}

std::int32_t TIndicatorList::IndexOf(const TIndicator* Indicator) const {
  for (std::size_t I = 0; I < FItems.size(); ++I) {
    if (FItems[I].get() == Indicator) return static_cast<std::int32_t>(I);
  }
  return -1;
}

std::unique_ptr<TIndicator> TIndicatorList::Delete(std::int32_t Index) {
  CheckIndex(Index);
  const auto It = FItems.begin() + Index;
  if (FOnLeave) FOnLeave(It->get());
  std::unique_ptr<TIndicator> Removed = std::move(*It);
  FItems.erase(It);
  // The caller now owns a panel without a control: it must not reach back
  // into this one, which may be gone before the panel is.
  Removed->SetOwner(nullptr, nullptr, nullptr);
  return Removed;
}

void TIndicatorList::Exchange(std::int32_t Index1, std::int32_t Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  std::swap(FItems[static_cast<std::size_t>(Index1)], FItems[static_cast<std::size_t>(Index2)]);
}

// ======================================================== TScopeList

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

// =========================================== TScopeList: feeding by threads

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

}  // namespace quorvadel
