#include "platform/Collections.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace quorvadel {

// ------------------------------------------------------------ TCollectionItem

TCollectionItem::TCollectionItem(TCollection* Collection) {
  // InsertItem leaves the item outside the collection if a hook throws, so
  // a failing constructor leaves no dangling pointer behind.
  SetCollection(Collection);
}

TCollectionItem::~TCollectionItem() {
  if (FCollection == nullptr) {
    return;
  }
  try {
    SetCollection(nullptr);
  } catch (...) {
    // A destructor cannot report; the hook's failure is dropped, but the
    // item must not stay listed.
  }
  if (FCollection != nullptr) {
    auto& Items = FCollection->FItems;
    Items.erase(std::remove(Items.begin(), Items.end(), this), Items.end());
    FCollection = nullptr;
  }
}

void TCollectionItem::SetCollection(TCollection* Value) {
  if (FCollection == Value) {
    return;
  }
  if (FCollection != nullptr) {
    FCollection->RemoveItem(this);
  }
  if (Value != nullptr) {
    Value->InsertItem(this);
  }
}

std::int32_t TCollectionItem::Index() const noexcept {
  if (FCollection == nullptr) {
    return -1;
  }
  const auto& Items = FCollection->FItems;
  const auto It = std::find(Items.begin(), Items.end(), this);
  return It == Items.end() ? -1 : static_cast<std::int32_t>(It - Items.begin());
}

void TCollectionItem::SetIndex(std::int32_t Value) {
  const std::int32_t Current = Index();
  if (Current < 0 || Current == Value) {
    return;
  }
  auto& Items = FCollection->FItems;
  if (Value < 0 || Value >= static_cast<std::int32_t>(Items.size())) {
    TCollection::IndexError(Value);
  }
  const auto From = Items.begin() + Current;
  const auto To = Items.begin() + Value;
  if (Current < Value) {
    std::rotate(From, From + 1, To + 1);
  } else {
    std::rotate(To, From, From + 1);
  }
  Changed(true);
}

TPersistent* TCollectionItem::GetOwner() const { return FCollection; }

void TCollectionItem::Changed(bool AllItems) {
  if (FCollection != nullptr && FCollection->FUpdateCount == 0) {
    FCollection->Update(AllItems ? nullptr : this);
  }
}

// ---------------------------------------------------------------- TCollection

TCollection::TCollection() : TCollection(ItemClassOf<TCollectionItem>()) {}

TCollection::TCollection(TCollectionItemClass ItemClass) : FItemClass(std::move(ItemClass)) {}

TCollection::~TCollection() {
  FUpdateCount = 1;
  while (!FItems.empty()) {
    delete FItems.back();
  }
}

void TCollection::IndexError(std::int32_t Index) {
  throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

void TCollection::InsertItem(TCollectionItem* Item) {
  FItems.push_back(Item);
  Item->FCollection = this;
  Item->FID = FNextID++;
  try {
    Notify(Item, TCollectionNotification::cnAdded);
    Changed();
  } catch (...) {
    FItems.erase(std::remove(FItems.begin(), FItems.end(), Item), FItems.end());
    Item->FCollection = nullptr;
    throw;
  }
}

void TCollection::RemoveItem(TCollectionItem* Item) {
  Notify(Item, TCollectionNotification::cnExtracting);
  if (!FItems.empty() && FItems.back() == Item) {
    FItems.pop_back();
  } else {
    FItems.erase(std::remove(FItems.begin(), FItems.end(), Item), FItems.end());
  }
  Item->FCollection = nullptr;
  Changed();
}

TCollectionItem* TCollection::Add() {
  if (!FItemClass) {
    throw Exception("TCollection.Add: no item class");
  }
  TCollectionItem* Item = FItemClass(this);
  if (Item == nullptr) {
    throw Exception("TCollection.Add: the item class made no item");
  }
  if (Item->FCollection != this) {
    try {
      Item->SetCollection(this);
    } catch (...) {
      delete Item;
      throw;
    }
  }
  return Item;
}

TCollectionItem* TCollection::Insert(std::int32_t Index) {
  if (Index < 0 || Index > Count()) {
    IndexError(Index);
  }
  TCollectionItem* Item = Add();
  Item->SetIndex(Index);
  return Item;
}

void TCollection::Delete(std::int32_t Index) {
  TCollectionItem* Item = Items(Index);
  Notify(Item, TCollectionNotification::cnDeleting);
  delete Item;
}

void TCollection::Clear() {
  if (FItems.empty()) {
    return;
  }
  BeginUpdate();
  while (!FItems.empty()) {
    delete FItems.back();  // item destructors do not throw
  }
  EndUpdate();
}

TCollectionItem* TCollection::Items(std::int32_t Index) const {
  if (Index < 0 || Index >= Count()) {
    IndexError(Index);
  }
  return FItems[static_cast<std::size_t>(Index)];
}

void TCollection::SetItem(std::int32_t Index, const TCollectionItem* Value) { Items(Index)->Assign(Value); }

TCollectionItem* TCollection::FindItemID(std::int32_t ID) const noexcept {
  for (TCollectionItem* Item : FItems) {
    if (Item->FID == ID) {
      return Item;
    }
  }
  return nullptr;
}

void TCollection::EndUpdate() {
  if (FUpdateCount > 0) {
    --FUpdateCount;
  }
  Changed();
}

void TCollection::Changed() {
  if (FUpdateCount == 0) {
    Update(nullptr);
  }
}

void TCollection::Update(TCollectionItem* /*Item*/) {}

void TCollection::Notify(TCollectionItem* /*Item*/, TCollectionNotification /*Action*/) {}

void TCollection::Assign(const TPersistent* Source) {
  if (const auto* Other = dynamic_cast<const TCollection*>(Source)) {
    if (Other == this) {
      return;
    }
    BeginUpdate();
    try {
      Clear();
      for (const TCollectionItem* SourceItem : Other->FItems) {
        Add()->Assign(SourceItem);
      }
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
    return;
  }
  TPersistent::Assign(Source);
}

}  // namespace quorvadel
