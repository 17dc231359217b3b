/*
 * Keeps the two-way link between a collection and its items: the collection's vector holds the
 * pointers, and each item points back. Joining and leaving go through InsertItem and RemoveItem,
 * which update both sides together. Deletion relies on this too, since an item's destructor
 * unlinks it from the list.
 */
#include "platform/Collections.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace quorvadel {

// ------------------------------------------------------------ TCollectionItem

TCollectionItem::TCollectionItem(TCollection* Collection) { SetCollection(Collection); }

TCollectionItem::~TCollectionItem() {
  if (FCollection != nullptr) {
    FCollection->RemoveItem(this);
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

// A linear search on each call, since the position is not stored in the item.
std::int32_t TCollectionItem::Index() const noexcept {
  if (FCollection == nullptr) {
    return -1;
  }
  const auto& Items = FCollection->FItems;
  const auto It = std::find(Items.begin(), Items.end(), this);
  return It == Items.end() ? -1 : static_cast<std::int32_t>(It - Items.begin());
}

TPersistent* TCollectionItem::GetOwner() const { return FCollection; }

// ---------------------------------------------------------------- TCollection

TCollection::TCollection(TCollectionItemClass ItemClass) : FItemClass(std::move(ItemClass)) {}

TCollection::~TCollection() { Clear(); }

void TCollection::InsertItem(TCollectionItem* Item) {
  // The list grows first, so if that throws, the item's back pointer is still unset.
  FItems.push_back(Item);
  Item->FCollection = this;
}

void TCollection::RemoveItem(TCollectionItem* Item) noexcept {
  // Clear frees from the back: no search there.
  if (!FItems.empty() && FItems.back() == Item) {
    FItems.pop_back();
  } else {
    FItems.erase(std::remove(FItems.begin(), FItems.end(), Item), FItems.end());
  }
  Item->FCollection = nullptr;
}

TCollectionItem* TCollection::Add() {
  if (!FItemClass) {
    throw Exception("TCollection.Add: no item class");
  }
  TCollectionItem* Item = FItemClass(this);
  if (Item == nullptr) {
    throw Exception("TCollection.Add: the item class made no item");
  }
  // An item whose constructor took the collection is already in the list; inserting it again would
  // lead to a double entry.
  if (Item->FCollection != this) {
    try {
      Item->SetCollection(this);
    } catch (...) {
      // The item is in no list at this point, so nothing else would free it.
      delete Item;
      throw;
    }
  }
  return Item;
}

void TCollection::Clear() noexcept {
  while (!FItems.empty()) {
    // The destructor removes the item from FItems, which is what shortens the list and ends the
    // loop.
    delete FItems.back();
  }
}

TCollectionItem* TCollection::Items(std::int32_t Index) const {
  if (Index < 0 || Index >= Count()) {
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  }
  return FItems[static_cast<std::size_t>(Index)];
}

void TCollection::Assign(const TPersistent* Source) {
  if (const auto* Other = dynamic_cast<const TCollection*>(Source)) {
    // Clearing first would delete the very items about to be copied.
    if (Other == this) {
      return;
    }
    Clear();
    for (const TCollectionItem* SourceItem : Other->FItems) {
      Add()->Assign(SourceItem);
    }
    return;
  }
  TPersistent::Assign(Source);
}

}  // namespace quorvadel
