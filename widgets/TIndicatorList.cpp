// TIndicatorList: the panels of a multi-panel control, owned by the list
// and drawn in list order.
#include "widgets/TIndicatorList.hpp"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "chart/PixelRatio.hpp"
#include "platform/Collections.hpp"
#include "widgets/TBufferedControl.hpp"

namespace quorvadel {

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

}  // namespace quorvadel
