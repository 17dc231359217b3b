/// \file
/// TCollection and TCollectionItem: the class library's owning, ordered
/// collection of persistent items, cut down to what the chart's TGraphPlines
/// needs: add, index, assign, free. No IDs, no moving or inserting, no
/// change notifications.
///
/// Ownership. A collection owns its items and deletes them in Clear and its
/// destructor; deleting an item (delete Item) removes it from its collection
/// first. An item belongs to at most one collection.
///
/// Item class. The platform creates items through the item class's virtual
/// constructor that takes the collection. Here the collection holds an item
/// factory, TCollectionItemClass, called with the collection; ItemClassOf<T>()
/// builds one that runs `new T(Collection)`. Add() calls it and appends the
/// new item (if the factory left it outside the collection, Add inserts it).
///
/// Item constructors. TCollectionItem(TCollection*) inserts the item at once,
/// as the platform does. A derived item that wants its own fields set before
/// it joins the collection (the chart's TGraphPline) constructs the base with
/// the protected default constructor and calls SetCollection(Collection) at
/// the end of its own constructor body:
///
///   class TMyItem : public TCollectionItem {
///   public:
///     explicit TMyItem(TCollection* C) : TCollectionItem() { FWidth = 1; SetCollection(C); }
///   };
///
/// Typed access. TCollectionOf<TItem> (below) is a TCollection whose factory
/// makes TItem and whose Add/Items return TItem*; derived collections inherit
/// from it:
///
///   class TGraphPlines : public TCollectionOf<TGraphPline> { ... };
///
/// Index errors raise EListError "List index out of bounds (<index>)".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Exceptions.hpp"
#include "platform/Persistent.hpp"

namespace quorvadel {

/// Refused list operation ("List index out of bounds (5)").
class EListError : public Exception {
public:
  using Exception::Exception;
};

/// A checked downcast that failed ("Invalid class typecast").
class EInvalidCast : public Exception {
public:
  using Exception::Exception;
};

class TCollection;

// ------------------------------------------------------------ TCollectionItem

/// One entry of a TCollection, owned by it (see the header comment).
class TCollectionItem : public TPersistent {
public:
  /// Creates the item and, when Collection is set, appends it there.
  explicit TCollectionItem(TCollection* Collection);
  /// Removes the item from its collection (if any).
  ~TCollectionItem() override;

  std::string ClassName() const override { return "TCollectionItem"; }

  /// The collection the item belongs to, or null.
  TCollection* Collection() const noexcept { return FCollection; }
  /// Moves the item to another collection (removing it from the old one);
  /// null takes it out of any collection, after which the caller owns it.
  void SetCollection(TCollection* Value);

  /// Position in the collection, -1 when in none.
  std::int32_t Index() const noexcept;

  /// \name Display name
  /// The name shown for the item; the class name by default. Override
  /// GetDisplayName to change it.
  ///@{
  virtual std::string GetDisplayName() const { return ClassName(); }
  std::string DisplayName() const { return GetDisplayName(); }
  ///@}

  /// The owning collection.
  TPersistent* GetOwner() const override;

protected:
  /// An item outside any collection, for derived constructors that join
  /// their collection at the end (see the header comment).
  TCollectionItem() = default;

private:
  friend class TCollection;
  TCollection* FCollection = nullptr;
};

/// The platform's item class: makes one item for the given collection. The
/// item may insert itself (its constructor taking the collection does).
using TCollectionItemClass = std::function<TCollectionItem*(TCollection* Collection)>;

/// A factory running `new TItem(Collection)`.
template <class TItem>
TCollectionItemClass ItemClassOf() {
  return [](TCollection* Collection) -> TCollectionItem* { return new TItem(Collection); };
}

// ---------------------------------------------------------------- TCollection

/// An ordered list of items it owns and deletes.
class TCollection : public TPersistent {
public:
  /// A collection whose Add creates items through ItemClass.
  explicit TCollection(TCollectionItemClass ItemClass);
  /// Deletes every item.
  ~TCollection() override;

  std::string ClassName() const override { return "TCollection"; }

  /// Creates an item through the item class and appends it; returns it.
  /// Raises Exception when there is no item class or it made no item.
  TCollectionItem* Add();
  /// Deletes every item.
  void Clear() noexcept;

  /// The number of items.
  std::int32_t Count() const noexcept { return static_cast<std::int32_t>(FItems.size()); }
  /// The item at Index (0..Count-1, else EListError).
  TCollectionItem* Items(std::int32_t Index) const;

  /// Copies another collection: clears this one, then for each source item
  /// adds a new item and assigns it from that item. Any other source goes to
  /// TPersistent::Assign (assignment not supported).
  void Assign(const TPersistent* Source) override;

  /// \name Owner
  /// The object that owns the collection; none by default (derived
  /// collections such as TGraphPlines return their owner).
  ///@{
  TPersistent* GetOwner() const override { return nullptr; }
  TPersistent* Owner() const { return GetOwner(); }
  ///@}

private:
  friend class TCollectionItem;
  void InsertItem(TCollectionItem* Item);
  void RemoveItem(TCollectionItem* Item) noexcept;

  TCollectionItemClass FItemClass;
  std::vector<TCollectionItem*> FItems;  // owned
};

// ------------------------------------------------------------- TCollectionOf

/// A collection of TItem with typed access. Items of another class can only
/// get in through SetCollection; the typed accessors then raise EInvalidCast
/// ("Invalid class typecast").
template <class TItem>
class TCollectionOf : public TCollection {
public:
  TCollectionOf() : TCollection(ItemClassOf<TItem>()) {}

  /// As TCollection::Add, typed.
  TItem* Add() { return Cast(TCollection::Add()); }
  /// \name Typed item access
  /// The item at Index (0..Count-1, else EListError), as TItem.
  ///@{
  TItem* Items(std::int32_t Index) const { return Cast(TCollection::Items(Index)); }
  TItem* operator[](std::int32_t Index) const { return Items(Index); }
  ///@}

protected:
  /// Null stays null; an item of another class raises EInvalidCast.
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
