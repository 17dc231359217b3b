// TStringList (mark captions) and TCollection / TCollectionItem
// (the chart's TGraphPlines): ownership, order, indices, assign and the
// platform's error messages.
#include <memory>
#include <string>
#include <vector>

#include "TestUtil.hpp"
#include "platform/Collections.hpp"
#include "platform/StringList.hpp"

using namespace quorvadel;

// ================================================================ TStringList

TEST(StringList, AddReturnsIndexAndAppends) {
  TStringList L;
  EXPECT_EQ(L.Count(), 0);
  EXPECT_EQ(L.Add("a"), 0);
  EXPECT_EQ(L.Add("b"), 1);
  // An empty text is a full entry: it takes index 2 and raises the count to 3 rather than being
  // skipped.
  EXPECT_EQ(L.Add(""), 2);
  EXPECT_EQ(L.Count(), 3);
  EXPECT_EQ(L[0], "a");
  EXPECT_EQ(L.Strings(1), "b");
  EXPECT_EQ(L[2], "");
}

TEST(StringList, IndexErrorsChangeNothing) {
  TStringList L;
  L.Add("a");
  EXPECT_THROW_MSG(L.Strings(1), EStringListError, "List index out of bounds (1)");
  EXPECT_THROW_MSG(L[-1], EStringListError, "List index out of bounds (-1)");
  // A list without entries has no valid index at all, so even 0 is refused, with the same wording
  // as an index past the end.
  EXPECT_THROW_MSG(TStringList().Strings(0), Exception, "List index out of bounds (0)");
  EXPECT_EQ(L.Count(), 1);
  EXPECT_EQ(L[0], "a");
}

TEST(StringList, MarkCaptionsParallelToPositions) {
  // AddMark appends the caption, ClearMarks empties the list.
  TStringList Captions;
  for (const char* Text : {"0", "12.5", "0.333333333"}) {
    Captions.Add(Text);
  }
  // ASSERT instead of EXPECT, because the next line reads entry 2 and makes sense only if the
  // three captions are there.
  ASSERT_EQ(Captions.Count(), 3);
  EXPECT_EQ(Captions[2], "0.333333333");
  Captions.Clear();
  EXPECT_EQ(Captions.Count(), 0);
}

// ================================================================ TCollection

namespace {

// Number of TTestItem objects alive, raised in the constructor and lowered in the destructor.
// Plain TCollectionItem objects are not counted, so tests that use them can't rely on it.
int LiveItems = 0;

// An item that sets its own fields before it joins its collection, as the
// chart's TGraphPline does.
class TTestItem : public TCollectionItem {
public:
  // Calls the base constructor without a collection and joins only after FValue is set, so the
  // collection meets an item that already holds 7. The counter goes up last: if joining threw, the
  // destructor of this class would not run and the count would still balance.
  explicit TTestItem(TCollection* Collection) : TCollectionItem() {
    FValue = 7;
    SetCollection(Collection);
    ++LiveItems;
  }
  ~TTestItem() override { --LiveItems; }

  std::string ClassName() const override { return "TTestItem"; }
  std::string GetDisplayName() const override { return "Item" + std::to_string(FValue); }

  // Copies only the value, never the collection or the index. A null or foreign source makes the
  // cast yield null and falls through to the inherited Assign.
  void Assign(const TPersistent* Source) override {
    if (const auto* Other = dynamic_cast<const TTestItem*>(Source)) {
      FValue = Other->FValue;
      return;
    }
    TCollectionItem::Assign(Source);
  }

  int Value() const { return FValue; }
  void SetValue(int V) { FValue = V; }

private:
  int FValue = 0;
};

// A collection with an owner.
class TTestCollection : public TCollectionOf<TTestItem> {
public:
  // FOwner is a borrowed pointer that is never freed here, so the owner has to outlive every use
  // of it through this collection.
  explicit TTestCollection(TPersistent* Owner = nullptr) : FOwner(Owner) {}

  std::string ClassName() const override { return "TTestCollection"; }
  TPersistent* GetOwner() const override { return FOwner; }

private:
  TPersistent* FOwner;
};

// Collects the values in index order, so one comparison checks count, order and content together.
// It uses the typed Items, so it fits only collections whose items are all TTestItem.
std::vector<int> Values(const TTestCollection& C) {
  std::vector<int> Result;
  for (int I = 0; I < C.Count(); ++I) {
    Result.push_back(C.Items(I)->Value());
  }
  return Result;
}

class CollectionTest : public ::testing::Test {
protected:
  void SetUp() override { LiveItems = 0; }
  // Runs after the test body has returned, when its local collections are already destroyed. A
  // positive rest means a leak, a negative one a double free.
  void TearDown() override { EXPECT_EQ(LiveItems, 0) << "items leaked or freed twice"; }
};

}  // namespace

TEST_F(CollectionTest, AddAppendsNewItems) {
  TTestCollection C;
  TTestItem* A = C.Add();
  TTestItem* B = C.Add();
  ASSERT_EQ(C.Count(), 2);
  EXPECT_EQ(C.Items(0), A);
  EXPECT_EQ(C[1], B);
  EXPECT_EQ(A->Collection(), &C);
  EXPECT_EQ(A->Index(), 0);
  EXPECT_EQ(B->Index(), 1);
  EXPECT_EQ(A->Value(), 7);
}

TEST_F(CollectionTest, ItemConstructedWithCollectionJoinsIt) {
  TTestCollection C;
  auto* Item = new TTestItem(&C);  // owned by C from here on
  EXPECT_EQ(C.Count(), 1);
  EXPECT_EQ(Item->Collection(), &C);
  EXPECT_EQ(C.Items(0), Item);
}

TEST_F(CollectionTest, IndexErrors) {
  TTestCollection C;
  C.Add();
  EXPECT_THROW_MSG(C.Items(1), EListError, "List index out of bounds (1)");
  EXPECT_THROW_MSG(C.Items(-1), EListError, "List index out of bounds (-1)");
  EXPECT_THROW_MSG(C[3], EListError, "List index out of bounds (3)");
  EXPECT_EQ(C.Count(), 1);
}

TEST_F(CollectionTest, FreeingAnItemRemovesIt) {
  TTestCollection C;
  C.Add()->SetValue(1);
  TTestItem* B = C.Add();
  B->SetValue(2);
  C.Add()->SetValue(3);
  // The item has to leave its collection while it is being destroyed; otherwise C would keep a
  // dangling pointer and free it again at the end. The item with value 3 moves from index 2 to 1.
  delete B;
  EXPECT_EQ(Values(C), (std::vector<int>{1, 3}));
  EXPECT_EQ(C.Items(1)->Index(), 1);
}

TEST_F(CollectionTest, ClearFreesAll) {
  TTestCollection C;
  C.Add();
  C.Add();
  C.Clear();
  EXPECT_EQ(C.Count(), 0);
  EXPECT_EQ(LiveItems, 0);
  // A second Clear on the empty collection has to be harmless.
  C.Clear();
  EXPECT_EQ(C.Count(), 0);
}

TEST_F(CollectionTest, DestructorFreesItems) {
  {
    auto C = std::make_unique<TTestCollection>();
    C->Add();
    C->Add();
    EXPECT_EQ(LiveItems, 2);
  }
  EXPECT_EQ(LiveItems, 0);
}

TEST_F(CollectionTest, AssignCopiesCountAndEachItem) {
  TTestCollection Source;
  for (int V : {4, 5, 6}) {
    Source.Add()->SetValue(V);
  }
  TTestCollection Dest;
  // Gives the target an item of its own, so the result {4, 5, 6} shows that Assign replaces the
  // old content instead of appending to it.
  Dest.Add()->SetValue(99);
  Dest.Assign(&Source);
  EXPECT_EQ(Values(Dest), (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(Values(Source), (std::vector<int>{4, 5, 6}));
  EXPECT_NE(Dest.Items(0), Source.Items(0));
  // Three items in each collection: the copies are separate objects, and no extra item for the old
  // 99 remains.
  EXPECT_EQ(LiveItems, 6);

  // An Assign that emptied the target before reading the source would lose everything here.
  Dest.Assign(&Dest);  // self: unchanged
  EXPECT_EQ(Values(Dest), (std::vector<int>{4, 5, 6}));

  TTestCollection Empty;
  Dest.Assign(&Empty);
  EXPECT_EQ(Dest.Count(), 0);
}

TEST_F(CollectionTest, AssignFromOtherClassFails) {
  TTestCollection C;
  C.Add();
  TStringList L;
  EXPECT_THROW_MSG(C.Assign(&L), EConvertError, "Cannot assign a TStringList to a TTestCollection");
  EXPECT_EQ(C.Count(), 1);
}

TEST_F(CollectionTest, AssignOfPlainItemsFailsAsOnThePlatform) {
  TCollection Source(ItemClassOf<TCollectionItem>());
  Source.Add();
  TCollection Dest(ItemClassOf<TCollectionItem>());
  // The copy goes item by item, and the plain item class has no way to copy itself, so the error
  // names the item class twice and not the collection.
  EXPECT_THROW_MSG(Dest.Assign(&Source), EConvertError, "Cannot assign a TCollectionItem to a TCollectionItem");
}

TEST_F(CollectionTest, DisplayNameAndOwners) {
  // Any TPersistent can serve as owner. It is declared before C, so it is destroyed after it.
  TStringList Owner;
  TTestCollection C(&Owner);
  TTestItem* A = C.Add();
  EXPECT_EQ(A->GetDisplayName(), "Item7");
  EXPECT_EQ(A->GetOwner(), &C);
  EXPECT_EQ(C.GetOwner(), &Owner);
  EXPECT_EQ(C.Owner(), &Owner);

  TCollection Plain(ItemClassOf<TCollectionItem>());
  TCollectionItem* P = Plain.Add();
  EXPECT_EQ(P->GetDisplayName(), "TCollectionItem");  // the class name by default
  EXPECT_EQ(P->DisplayName(), "TCollectionItem");
  EXPECT_EQ(Plain.GetOwner(), nullptr);
}

TEST_F(CollectionTest, SetCollectionMovesBetweenCollections) {
  TTestCollection A;
  TTestCollection B;
  TTestItem* Item = A.Add();
  Item->SetValue(3);
  Item->SetCollection(&B);
  EXPECT_EQ(A.Count(), 0);
  ASSERT_EQ(B.Count(), 1);
  EXPECT_EQ(B.Items(0), Item);
  Item->SetCollection(nullptr);  // now the caller owns it
  EXPECT_EQ(B.Count(), 0);
  // Detached items are no longer freed by a collection; without this line TearDown would find one
  // item alive.
  delete Item;
}

TEST_F(CollectionTest, TypedAccessRejectsForeignItems) {
  TTestCollection C;
  C.Add();
  auto* Foreign = new TCollectionItem(&C);  // owned by C
  EXPECT_EQ(C.Count(), 2);
  EXPECT_EQ(Foreign->Index(), 1);
  EXPECT_THROW_MSG(C.Items(1), EInvalidCast, "Invalid class typecast");
  // The untyped base access makes no cast to TTestItem, so it still reaches the foreign item that
  // the typed one refuses.
  EXPECT_EQ(static_cast<TCollection&>(C).Items(1), Foreign);
}

TEST_F(CollectionTest, FactoryThatDoesNotInsertIsInsertedByAdd) {
  // The factory ignores its argument and returns an item without a collection, so Add itself has
  // to insert it, and exactly once.
  TCollection C([](TCollection*) -> TCollectionItem* { return new TTestItem(nullptr); });
  TCollectionItem* Item = C.Add();
  EXPECT_EQ(Item->Collection(), &C);
  EXPECT_EQ(C.Count(), 1);
  EXPECT_EQ(C.Items(0), Item);
}

TEST_F(CollectionTest, FactoryReturningNothingFails) {
  TCollection C([](TCollection*) -> TCollectionItem* { return nullptr; });
  EXPECT_THROW_MSG(C.Add(), Exception, "TCollection.Add: the item class made no item");
  EXPECT_EQ(C.Count(), 0);
  // An empty item class is a different failure from a factory that returns null, and has its own
  // message.
  TCollection None{TCollectionItemClass{}};
  EXPECT_THROW_MSG(None.Add(), Exception, "TCollection.Add: no item class");
}
