// TCollection and TCollectionItem: the class library's owning, ordered
// collection of persistent items, as the chart's TGraphPlines needs it.
//
// Ownership. A collection owns its items and deletes them in Clear, Delete
// and its destructor; deleting an item (delete Item) removes it from its
// collection first. An item belongs to at most one collection.
//
// Item class. The platform creates items through the item class's virtual
// constructor that takes the collection. Here the collection holds an item
// factory, TCollectionItemClass, called with the collection; ItemClassOf<T>()
// builds one that runs `new T(Collection)`. Add() calls it and appends the
// new item (if the factory left it outside the collection, Add inserts it).
//
// Item constructors. TCollectionItem(TCollection*) inserts the item at once,
// as the platform does. A derived item that wants its own fields set before
// it joins the collection (the chart's TGraphPline) constructs the base with
// the protected default constructor and calls SetCollection(Collection) at
// the end of its own constructor body:
//
//   class TMyItem : public TCollectionItem {
//   public:
//     explicit TMyItem(TCollection* C) : TCollectionItem() { FWidth = 1; SetCollection(C); }
//   };
//
// Notifications. Changes call the virtual hooks of the collection: Notify
// (item added, being extracted, being deleted) and Update(Item), where a
// null Item means "the whole collection". Update is held back while
// BeginUpdate is in force and runs once (with null) at the last EndUpdate.
// Hooks must not downcast the item in Notify(cnAdded) or Notify(cnExtracting)
// when it comes from an item constructor or destructor: the item is then only
// partly constructed or already partly destroyed.
//
// Typed access. TCollectionOf<TItem> (below) is a TCollection whose factory
// makes TItem and whose Add/Items/Insert/FindItemID return TItem*; derived
// collections inherit from it:
//
//   class TGraphPlines : public TCollectionOf<TGraphPline> { ... };
//
// Index errors raise EListError "List index out of bounds (<index>)" before
// anything changes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Exceptions.hpp"
#include "platform/Persistent.hpp"

namespace quorvadel {

// Refused list operation ("List index out of bounds (5)").
class EListError : public Exception {
public:
  using Exception::Exception;
};

// A checked downcast that failed ("Invalid class typecast").
class EInvalidCast : public Exception {
public:
  using Exception::Exception;
};

class TCollection;

// What happens to an item, as reported to TCollection::Notify.
enum class TCollectionNotification : std::uint8_t { cnAdded, cnExtracting, cnDeleting };

// ------------------------------------------------------------ TCollectionItem

class TCollectionItem : public TPersistent {
public:
  // Creates the item and, when Collection is set, appends it there.
  explicit TCollectionItem(TCollection* Collection);
  // Removes the item from its collection (if any). An exception from the
  // collection's hooks at this point is dropped (a destructor cannot throw).
  ~TCollectionItem() override;

  std::string ClassName() const override { return "TCollectionItem"; }

  // The collection the item belongs to, or null.
  TCollection* Collection() const noexcept { return FCollection; }
  // Moves the item to another collection (removing it from the old one);
  // null takes it out of any collection, after which the caller owns it.
  void SetCollection(TCollection* Value);

  // Unique within its collection; given when the item joins a collection.
  std::int32_t ID() const noexcept { return FID; }
  // Position in the collection, -1 when in none.
  std::int32_t Index() const noexcept;
  // Moves the item to position Value (0 <= Value < Count) and calls
  // Changed(true); nothing when the item is in no collection or already there.
  void SetIndex(std::int32_t Value);

  // The name shown for the item; the class name by default.
  virtual std::string GetDisplayName() const { return ClassName(); }
  std::string DisplayName() const { return GetDisplayName(); }

  // The owning collection.
  TPersistent* GetOwner() const override;

protected:
  // An item outside any collection, for derived constructors that join
  // their collection at the end (see the header comment).
  TCollectionItem() = default;

  // Tells the collection that the item changed: Update(this), or Update(null)
  // when AllItems; nothing while the collection is in update mode.
  void Changed(bool AllItems);

private:
  friend class TCollection;
  TCollection* FCollection = nullptr;
  std::int32_t FID = 0;
};

// The platform's item class: makes one item for the given collection. The
// item may insert itself (its constructor taking the collection does).
using TCollectionItemClass = std::function<TCollectionItem*(TCollection* Collection)>;

// A factory running `new TItem(Collection)`.
template <class TItem>
TCollectionItemClass ItemClassOf() {
  return [](TCollection* Collection) -> TCollectionItem* { return new TItem(Collection); };
}

// ---------------------------------------------------------------- TCollection

class TCollection : public TPersistent {
public:
  // A collection of plain TCollectionItem objects.
  TCollection();
  // A collection whose Add creates items through ItemClass.
  explicit TCollection(TCollectionItemClass ItemClass);
  // Deletes every item (no Update is called). It runs after a derived
  // collection's destructor, so the derived Notify does not see these
  // deletions; a derived class that must see them calls Clear() itself.
  ~TCollection() override;

  std::string ClassName() const override { return "TCollection"; }

  // Creates an item through the item class and appends it; returns it.
  TCollectionItem* Add();
  // Creates an item and moves it to Index (0 <= Index <= Count); returns it.
  TCollectionItem* Insert(std::int32_t Index);
  // Deletes the item at Index (Notify cnDeleting first). Not virtual, as on
  // the platform: a derived collection may hide it.
  void Delete(std::int32_t Index);
  // Deletes every item, inside one BeginUpdate/EndUpdate.
  void Clear();

  std::int32_t Count() const noexcept { return static_cast<std::int32_t>(FItems.size()); }
  // The item at Index (checked).
  TCollectionItem* Items(std::int32_t Index) const;
  TCollectionItem* GetItem(std::int32_t Index) const { return Items(Index); }
  // Assigns Value into the existing item at Index (the platform's SetItem).
  void SetItem(std::int32_t Index, const TCollectionItem* Value);
  // The item with the given ID, or null.
  TCollectionItem* FindItemID(std::int32_t ID) const noexcept;

  // Update mode: while the count is above zero, changes call no Update;
  // the EndUpdate that brings it back to zero calls Update(null).
  virtual void BeginUpdate() { ++FUpdateCount; }
  virtual void EndUpdate();
  std::int32_t UpdateCount() const noexcept { return FUpdateCount; }

  // Copies another collection: inside BeginUpdate/EndUpdate, clears this one,
  // then for each source item adds a new item and assigns it from that item.
  // Any other source goes to TPersistent::Assign (assignment not supported).
  void Assign(const TPersistent* Source) override;

  // The object that owns the collection; none by default (derived
  // collections such as TGraphPlines return their owner).
  TPersistent* GetOwner() const override { return nullptr; }
  TPersistent* Owner() const { return GetOwner(); }

  const TCollectionItemClass& ItemClass() const noexcept { return FItemClass; }

protected:
  // Called after a change: Item is the changed item, or null when the whole
  // collection (count, order, several items) changed. Empty by default.
  virtual void Update(TCollectionItem* Item);
  // Called when an item was added, is about to be extracted, or is about to
  // be deleted. Empty by default.
  virtual void Notify(TCollectionItem* Item, TCollectionNotification Action);
  // Update(null) unless in update mode.
  void Changed();

private:
  friend class TCollectionItem;
  void InsertItem(TCollectionItem* Item);
  void RemoveItem(TCollectionItem* Item);
  [[noreturn]] static void IndexError(std::int32_t Index);

  TCollectionItemClass FItemClass;
  std::vector<TCollectionItem*> FItems;  // owned
  std::int32_t FUpdateCount = 0;
  std::int32_t FNextID = 0;
};

// ------------------------------------------------------------- TCollectionOf

// A collection of TItem with typed access. Items of another class can only
// get in through SetCollection; the typed accessors then raise EInvalidCast
// ("Invalid class typecast").
template <class TItem>
class TCollectionOf : public TCollection {
public:
  TCollectionOf() : TCollection(ItemClassOf<TItem>()) {}
  explicit TCollectionOf(TCollectionItemClass ItemClass) : TCollection(std::move(ItemClass)) {}

  TItem* Add() { return Cast(TCollection::Add()); }
  TItem* Insert(std::int32_t Index) { return Cast(TCollection::Insert(Index)); }
  TItem* Items(std::int32_t Index) const { return Cast(TCollection::Items(Index)); }
  TItem* GetItem(std::int32_t Index) const { return Items(Index); }
  TItem* operator[](std::int32_t Index) const { return Items(Index); }
  TItem* FindItemID(std::int32_t ID) const { return Cast(TCollection::FindItemID(ID)); }

protected:
  static TItem* Cast(TCollectionItem* Item) {
    if (Item == nullptr) {
      return nullptr;
    }
    if (auto* Typed = dynamic_cast<TItem*>(Item)) {
      return Typed;
    }
    throw EInvalidCast("Invalid class typecast");
  }
};

}  // namespace quorvadel
