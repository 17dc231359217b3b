// TStringList (mark captions) and TCollection / TCollectionItem
// (the chart's TGraphPlines): ownership, order, indices, assign,
// notifications and the platform's error messages.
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
  EXPECT_EQ(L.Add(""), 2);
  EXPECT_EQ(L.Count(), 3);
  EXPECT_EQ(L[0], "a");
  EXPECT_EQ(L.Strings(1), "b");
  EXPECT_EQ(L[2], "");
}

TEST(StringList, InsertDeletePutClear) {
  TStringList L;
  L.Add("b");
  L.Insert(0, "a");
  L.Insert(2, "d");  // Count appends
  L.Insert(2, "c");
  ASSERT_EQ(L.Count(), 4);
  EXPECT_EQ(L.Text(), "a\nb\nc\nd\n");
  L.Delete(1);
  EXPECT_EQ(L.Text(), "a\nc\nd\n");
  L.Put(2, "z");
  EXPECT_EQ(L[2], "z");
  L.Clear();
  EXPECT_EQ(L.Count(), 0);
  EXPECT_EQ(L.Text(), "");
}

TEST(StringList, IndexErrorsChangeNothing) {
  TStringList L;
  L.Add("a");
  EXPECT_THROW_MSG(L.Strings(1), EStringListError, "List index out of bounds (1)");
  EXPECT_THROW_MSG(L[-1], EStringListError, "List index out of bounds (-1)");
  EXPECT_THROW_MSG(L.Put(1, "x"), EStringListError, "List index out of bounds (1)");
  EXPECT_THROW_MSG(L.Delete(1), EStringListError, "List index out of bounds (1)");
  EXPECT_THROW_MSG(L.Delete(-1), EStringListError, "List index out of bounds (-1)");
  EXPECT_THROW_MSG(L.Insert(2, "x"), EStringListError, "List index out of bounds (2)");
  EXPECT_THROW_MSG(L.Insert(-1, "x"), EStringListError, "List index out of bounds (-1)");
  EXPECT_THROW_MSG(TStringList().Strings(0), Exception, "List index out of bounds (0)");
  EXPECT_EQ(L.Count(), 1);
  EXPECT_EQ(L[0], "a");
}

TEST(StringList, IndexOfIgnoresCaseUnlessCaseSensitive) {
  TStringList L;
  L.Add("Alpha");
  L.Add("beta");
  L.Add("alpha");
  EXPECT_EQ(L.IndexOf("ALPHA"), 0);
  EXPECT_EQ(L.IndexOf("Beta"), 1);
  EXPECT_EQ(L.IndexOf("gamma"), -1);
  EXPECT_EQ(L.IndexOf(""), -1);
  L.SetCaseSensitive(true);
  EXPECT_EQ(L.IndexOf("alpha"), 2);
  EXPECT_EQ(L.IndexOf("ALPHA"), -1);
}

TEST(StringList, TextAndSetText) {
  TStringList L;
  L.SetText("one\ntwo\r\nthree\rfour");
  ASSERT_EQ(L.Count(), 4);
  EXPECT_EQ(L[3], "four");
  EXPECT_EQ(L.Text(), "one\ntwo\nthree\nfour\n");
  L.SetText("x\n\ny\n");
  ASSERT_EQ(L.Count(), 3);
  EXPECT_EQ(L[1], "");
  L.SetText("");
  EXPECT_EQ(L.Count(), 0);
}

TEST(StringList, AssignCopiesStrings) {
  TStringList A;
  A.Add("0.602409639");
  A.Add("12.5");
  TStringList B;
  B.Add("old");
  B.Assign(&A);
  ASSERT_EQ(B.Count(), 2);
  EXPECT_EQ(B[0], "0.602409639");
  EXPECT_EQ(B[1], "12.5");
  A.Put(0, "changed");
  EXPECT_EQ(B[0], "0.602409639");  // a copy
  B.Assign(&B);
  EXPECT_EQ(B.Count(), 2);
}

TEST(StringList, AssignFromOtherClassFails) {
  TStringList L;
  L.Add("kept");
  TCollection C;
  EXPECT_THROW_MSG(L.Assign(&C), EConvertError, "Cannot assign a TCollection to a TStringList");
  EXPECT_THROW_MSG(L.Assign(nullptr), EConvertError, "Cannot assign a nil to a TStringList");
  EXPECT_EQ(L.Count(), 1);
}

TEST(StringList, MarkCaptionsParallelToPositions) {
  // AddMark appends the caption, ClearMarks empties the list.
  TStringList Captions;
  for (const char* Text : {"0", "12.5", "0.333333333"}) {
    Captions.Add(Text);
  }
  EXPECT_EQ(Captions.Count(), 3);
  std::vector<std::string> Seen(Captions.begin(), Captions.end());
  EXPECT_EQ(Seen, (std::vector<std::string>{"0", "12.5", "0.333333333"}));
  Captions.Clear();
  EXPECT_EQ(Captions.Count(), 0);
}

// ================================================================ TCollection

namespace {

int LiveItems = 0;

// An item that sets its own fields before it joins its collection, as the
// chart's TGraphPline does.
class TTestItem : public TCollectionItem {
public:
  explicit TTestItem(TCollection* Collection) : TCollectionItem() {
    FValue = 7;
    SetCollection(Collection);
    ++LiveItems;  // counted once fully built (a failing SetCollection ends construction)
  }
  ~TTestItem() override { --LiveItems; }

  std::string ClassName() const override { return "TTestItem"; }
  std::string GetDisplayName() const override { return "Item" + std::to_string(FValue); }

  void Assign(const TPersistent* Source) override {
    if (const auto* Other = dynamic_cast<const TTestItem*>(Source)) {
      FValue = Other->FValue;
      return;
    }
    TCollectionItem::Assign(Source);
  }

  int Value() const { return FValue; }
  void SetValue(int V) {
    FValue = V;
    Changed(false);
  }
  void TouchAll() { Changed(true); }

private:
  int FValue = 0;
};

// A collection that records its hooks and has an owner.
class TTestCollection : public TCollectionOf<TTestItem> {
public:
  explicit TTestCollection(TPersistent* Owner = nullptr) : FOwner(Owner) {}

  std::string ClassName() const override { return "TTestCollection"; }
  TPersistent* GetOwner() const override { return FOwner; }

  std::vector<std::string> Log;
  bool ThrowOnAdd = false;

protected:
  void Update(TCollectionItem* Item) override {
    Log.push_back(Item == nullptr ? "Update(all)" : "Update(" + std::to_string(Item->Index()) + ")");
  }
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override {
    switch (Action) {
      case TCollectionNotification::cnAdded: {
        if (ThrowOnAdd) {
          throw Exception("refused");
        }
        // The item joined at the end of its constructor: fully built here.
        const auto* Typed = dynamic_cast<TTestItem*>(Item);
        Log.push_back("Added(" + (Typed != nullptr ? std::to_string(Typed->Value()) : std::string("?")) + ")");
        break;
      }
      case TCollectionNotification::cnExtracting:
        Log.push_back("Extracting");
        break;
      case TCollectionNotification::cnDeleting:
        Log.push_back("Deleting");
        break;
    }
  }

private:
  TPersistent* FOwner;
};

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
  void TearDown() override { EXPECT_EQ(LiveItems, 0) << "items leaked or freed twice"; }
};

}  // namespace

TEST_F(CollectionTest, AddAppendsNewItemsWithIds) {
  TTestCollection C;
  TTestItem* A = C.Add();
  TTestItem* B = C.Add();
  ASSERT_EQ(C.Count(), 2);
  EXPECT_EQ(C.Items(0), A);
  EXPECT_EQ(C[1], B);
  EXPECT_EQ(A->Collection(), &C);
  EXPECT_EQ(A->Index(), 0);
  EXPECT_EQ(B->Index(), 1);
  EXPECT_EQ(A->ID(), 0);
  EXPECT_EQ(B->ID(), 1);
  EXPECT_EQ(A->Value(), 7);
  EXPECT_EQ(C.FindItemID(1), B);
  EXPECT_EQ(C.FindItemID(5), nullptr);
  EXPECT_EQ(C.Log, (std::vector<std::string>{"Added(7)", "Update(all)", "Added(7)", "Update(all)"}));
}

TEST_F(CollectionTest, IdsAreNotReused) {
  TTestCollection C;
  C.Add();
  C.Add();
  C.Delete(1);
  EXPECT_EQ(C.Add()->ID(), 2);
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
  EXPECT_THROW_MSG(C.Delete(3), EListError, "List index out of bounds (3)");
  EXPECT_THROW_MSG(C.Insert(2), EListError, "List index out of bounds (2)");
  EXPECT_THROW_MSG(C.Items(0)->SetIndex(1), EListError, "List index out of bounds (1)");
  EXPECT_THROW_MSG(C.SetItem(4, C.Items(0)), Exception, "List index out of bounds (4)");
  EXPECT_EQ(C.Count(), 1);
}

TEST_F(CollectionTest, DeleteFreesTheItem) {
  TTestCollection C;
  for (int V : {1, 2, 3}) {
    C.Add()->SetValue(V);
  }
  C.Log.clear();
  C.Delete(1);
  EXPECT_EQ(Values(C), (std::vector<int>{1, 3}));
  EXPECT_EQ(LiveItems, 2);
  EXPECT_EQ(C.Log, (std::vector<std::string>{"Deleting", "Extracting", "Update(all)"}));
}

TEST_F(CollectionTest, FreeingAnItemRemovesIt) {
  TTestCollection C;
  C.Add()->SetValue(1);
  TTestItem* B = C.Add();
  B->SetValue(2);
  C.Add()->SetValue(3);
  delete B;
  EXPECT_EQ(Values(C), (std::vector<int>{1, 3}));
  EXPECT_EQ(C.Items(1)->Index(), 1);
}

TEST_F(CollectionTest, ClearFreesAllWithOneUpdate) {
  TTestCollection C;
  C.Add();
  C.Add();
  C.Log.clear();
  C.Clear();
  EXPECT_EQ(C.Count(), 0);
  EXPECT_EQ(LiveItems, 0);
  EXPECT_EQ(C.Log, (std::vector<std::string>{"Extracting", "Extracting", "Update(all)"}));
  C.Log.clear();
  C.Clear();  // empty: no update
  EXPECT_TRUE(C.Log.empty());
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

TEST_F(CollectionTest, InsertPlacesTheNewItem) {
  TTestCollection C;
  C.Add()->SetValue(1);
  C.Add()->SetValue(2);
  C.Insert(0)->SetValue(0);
  C.Insert(3)->SetValue(3);
  C.Insert(2)->SetValue(9);
  EXPECT_EQ(Values(C), (std::vector<int>{0, 1, 9, 2, 3}));
}

TEST_F(CollectionTest, SetIndexMovesAndNotifies) {
  TTestCollection C;
  for (int V : {0, 1, 2, 3}) {
    C.Add()->SetValue(V);
  }
  C.Log.clear();
  C.Items(0)->SetIndex(2);
  EXPECT_EQ(Values(C), (std::vector<int>{1, 2, 0, 3}));
  C.Items(3)->SetIndex(0);
  EXPECT_EQ(Values(C), (std::vector<int>{3, 1, 2, 0}));
  EXPECT_EQ(C.Log, (std::vector<std::string>{"Update(all)", "Update(all)"}));
  C.Log.clear();
  C.Items(1)->SetIndex(1);  // already there
  EXPECT_TRUE(C.Log.empty());

  TTestItem Loose(nullptr);  // in no collection: no index, moving does nothing
  EXPECT_EQ(Loose.Index(), -1);
  Loose.SetIndex(5);
  EXPECT_EQ(Loose.Collection(), nullptr);
}

TEST_F(CollectionTest, ChangedNotifiesTheItemOrAll) {
  TTestCollection C;
  C.Add();
  TTestItem* B = C.Add();
  C.Log.clear();
  B->SetValue(5);
  B->TouchAll();
  EXPECT_EQ(C.Log, (std::vector<std::string>{"Update(1)", "Update(all)"}));
}

TEST_F(CollectionTest, UpdateModeHoldsBackUpdates) {
  TTestCollection C;
  C.BeginUpdate();
  C.BeginUpdate();
  C.Add()->SetValue(1);
  C.Add()->TouchAll();
  C.Items(0)->SetIndex(1);
  EXPECT_EQ(C.UpdateCount(), 2);
  C.EndUpdate();
  EXPECT_EQ(C.Log, (std::vector<std::string>{"Added(7)", "Added(7)"}));
  C.EndUpdate();
  EXPECT_EQ(C.UpdateCount(), 0);
  EXPECT_EQ(C.Log, (std::vector<std::string>{"Added(7)", "Added(7)", "Update(all)"}));
  C.EndUpdate();  // unbalanced: stays at 0 and updates
  EXPECT_EQ(C.UpdateCount(), 0);
}

TEST_F(CollectionTest, AssignCopiesCountAndEachItem) {
  TTestCollection Source;
  for (int V : {4, 5, 6}) {
    Source.Add()->SetValue(V);
  }
  TTestCollection Dest;
  Dest.Add()->SetValue(99);
  Dest.Log.clear();
  Dest.Assign(&Source);
  EXPECT_EQ(Values(Dest), (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(Values(Source), (std::vector<int>{4, 5, 6}));
  EXPECT_NE(Dest.Items(0), Source.Items(0));
  EXPECT_EQ(LiveItems, 6);
  // One update at the end; additions are still reported one by one.
  EXPECT_EQ(Dest.Log,
            (std::vector<std::string>{"Extracting", "Added(7)", "Added(7)", "Added(7)", "Update(all)"}));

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
  TCollection Source;
  Source.Add();
  TCollection Dest;
  EXPECT_THROW_MSG(Dest.Assign(&Source), EConvertError, "Cannot assign a TCollectionItem to a TCollectionItem");
  EXPECT_EQ(Dest.UpdateCount(), 0);
}

TEST_F(CollectionTest, SetItemAssignsIntoTheExistingItem) {
  TTestCollection C;
  TTestItem* A = C.Add();
  TTestCollection Other;
  Other.Add()->SetValue(42);
  C.SetItem(0, Other.Items(0));
  EXPECT_EQ(C.Items(0), A);
  EXPECT_EQ(A->Value(), 42);
}

TEST_F(CollectionTest, DisplayNameAndOwners) {
  TStringList Owner;
  TTestCollection C(&Owner);
  TTestItem* A = C.Add();
  EXPECT_EQ(A->GetDisplayName(), "Item7");
  EXPECT_EQ(A->GetOwner(), &C);
  EXPECT_EQ(C.GetOwner(), &Owner);
  EXPECT_EQ(C.Owner(), &Owner);

  TCollection Plain;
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
  delete Item;
}

TEST_F(CollectionTest, TypedAccessRejectsForeignItems) {
  TTestCollection C;
  C.Add();
  auto* Foreign = new TCollectionItem(&C);  // owned by C
  EXPECT_EQ(C.Count(), 2);
  EXPECT_EQ(Foreign->Index(), 1);
  EXPECT_THROW_MSG(C.Items(1), EInvalidCast, "Invalid class typecast");
  EXPECT_EQ(static_cast<TCollection&>(C).Items(1), Foreign);
}

TEST_F(CollectionTest, FailingHookLeavesNoItemBehind) {
  TTestCollection C;
  C.Add();
  C.ThrowOnAdd = true;
  EXPECT_THROW_MSG(C.Add(), Exception, "refused");
  EXPECT_THROW_MSG(new TTestItem(&C), Exception, "refused");
  EXPECT_EQ(C.Count(), 1);
  EXPECT_EQ(LiveItems, 1);
  C.ThrowOnAdd = false;
}

TEST_F(CollectionTest, FactoryThatDoesNotInsertIsInsertedByAdd) {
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
}
