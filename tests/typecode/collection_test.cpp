// Collections, the registry, and the one-owner rule.

#include "support.hpp"

namespace tylbur_test {
namespace {

using tylbur::VeskRegistry;

class TylburCollections : public TypeCodeTest {
 protected:
  void SetUp() override {
    TypeCodeTest::SetUp();
    holder.reset(VESKCreate("VeskStruct"));
    coll = getMembers(holder.get());
  }
  void TearDown() override {
    holder.reset();
    TypeCodeTest::TearDown();
  }
  // The collection holding A (with an id) and B (without one).
  void addBoth() {
    addTo(coll, a = create("VeskField", "a", "IDL:A:1.0"));
    addTo(coll, b = create("VeskField", "b"));
  }

  TypeCodePtr holder;
  TylburCollection* coll = nullptr;
  TylburTypeCode* a = nullptr;
  TylburTypeCode* b = nullptr;
};

TEST_F(TylburCollections, NewCollectionIsEmpty) {
  EXPECT_EQ(Count_Object(coll), 0);
  EXPECT_EQ(Item_Object_inx(coll, 1), nullptr);
  EXPECT_EQ(Item_Object_inx(coll, 0), nullptr);
  EXPECT_EQ(Item_Object_pKey(coll, ""), nullptr);
  Remove_Object_inx(coll, 1);
  Remove_Object_pKey(coll, "x");
  EXPECT_EQ(Count_Object(coll), 0);
}

TEST_F(TylburCollections, PositionsCountFromOneAndKeysAreTheIdsAtAdding) {
  addBoth();
  EXPECT_EQ(Count_Object(coll), 2);
  EXPECT_EQ(Item_Object_inx(coll, 1), a);
  EXPECT_EQ(Item_Object_inx(coll, 2), b);
  EXPECT_EQ(Item_Object_inx(coll, 0), a);
  EXPECT_EQ(Item_Object_inx(coll, -1), a);
  EXPECT_EQ(Item_Object_inx(coll, 3), nullptr);
  EXPECT_EQ(Item_Object_pKey(coll, "IDL:A:1.0"), a);
  EXPECT_EQ(Item_Object_pKey(coll, ""), b);
  EXPECT_EQ(Item_Object_pKey(coll, nullptr), nullptr);
  EXPECT_EQ(Item_Object_pKey(coll, "idl:a:1.0"), nullptr);

  EXPECT_EQ(VeskRegistry::size(), 1u);
  EXPECT_STREQ(VeskRegistry::idOf(a), "IDL:A:1.0");
  EXPECT_FALSE(VeskRegistry::contains(b));

  // The key stays the id the TypeCode had when it was added.
  setTcId(a, "IDL:Other:1.0");
  EXPECT_EQ(Item_Object_pKey(coll, "IDL:Other:1.0"), nullptr);
  EXPECT_EQ(Item_Object_pKey(coll, "IDL:A:1.0"), a);
}

TEST_F(TylburCollections, RemoveDestroysAndLeavesTheRegistry) {
  addBoth();
  Remove_Object_inx(coll, 3);
  EXPECT_EQ(Count_Object(coll), 2);
  Remove_Object_inx(coll, 1);
  EXPECT_EQ(Count_Object(coll), 1);
  EXPECT_EQ(Item_Object_pKey(coll, "IDL:A:1.0"), nullptr);
  EXPECT_EQ(Item_Object_inx(coll, 1), b);
  EXPECT_EQ(VeskRegistry::size(), 0u);  // no entry for a destroyed TypeCode
  Remove_Object_pKey(coll, nullptr);
  Remove_Object_pKey(coll, "nope");
  EXPECT_EQ(Count_Object(coll), 1);
  Remove_Object_pKey(coll, "");
  EXPECT_EQ(Count_Object(coll), 0);
}

TEST_F(TylburCollections, RemoveBelowOnePositionRemovesTheFirst) {
  addBoth();
  Remove_Object_inx(coll, 0);
  EXPECT_EQ(Item_Object_inx(coll, 1), b);
  Remove_Object_inx(coll, -5);
  EXPECT_EQ(Count_Object(coll), 0);
}

TEST_F(TylburCollections, RegistryForgetsByIdentityNotByTheCurrentId) {
  addBoth();
  // Another TypeCode that now has the id A has been given.
  const TypeCodePtr other(VESKCreate("VeskAlias"));
  TylburTypeCode* c = create("VeskLong", nullptr, "IDL:Other:1.0");
  addTo(getAliased(other.get()), c);
  setTcId(a, "IDL:Other:1.0");
  ASSERT_EQ(VeskRegistry::size(), 2u);

  holder.reset();  // destroys A and B
  EXPECT_EQ(VeskRegistry::size(), 1u);
  EXPECT_TRUE(VeskRegistry::contains(c));
}

TEST_F(TylburCollections, RegistryKeepsEachOfTwoTypeCodesWithOneId) {
  addBoth();
  TylburTypeCode* twin = create("VeskField", "twin", "IDL:A:1.0");
  addTo(coll, twin);
  EXPECT_EQ(VeskRegistry::size(), 2u);
  Remove_Object_inx(coll, 3);
  EXPECT_TRUE(VeskRegistry::contains(a));
  EXPECT_EQ(VeskRegistry::size(), 1u);
}

TEST_F(TylburCollections, DestroyingAHolderUnregistersItsPartsAtEveryDepth) {
  addBoth();
  TylburTypeCode* inner = create("VeskLong", nullptr, "IDL:Inner:1.0");
  TylburTypeCode* seq = sequence(inner);
  setTcId(seq, "IDL:Seq:1.0");
  TylburTypeCode* outer = alias("Outer", seq);
  addTo(getFieldType(a), outer);
  EXPECT_EQ(VeskRegistry::size(), 3u);  // a, inner and seq; outer had no id when added
  Remove_Object_inx(coll, 1);
  EXPECT_EQ(VeskRegistry::size(), 0u);
}

// A large structure leaves the registry whole when it goes; what others hold stays registered.
TEST_F(TylburCollections, ALargeStructureLeavesTheRegistryWhenDestroyed) {
  addBoth();
  TypeCodePtr large(VESKCreate("VeskStruct"));
  for (int i = 0; i < 20000; ++i) {
    const std::string id = "IDL:F" + std::to_string(i) + ":1.0";
    addTo(getMembers(large.get()), create("VeskField", "f", i % 2 == 0 ? id.c_str() : nullptr));
  }
  EXPECT_EQ(VeskRegistry::size(), 10001u);
  large.reset();
  EXPECT_EQ(VeskRegistry::size(), 1u);
  EXPECT_TRUE(VeskRegistry::contains(a));
}

TEST_F(TylburCollections, ATypeCodeHasOneOwner) {
  addBoth();
  Add_Object(coll, a);  // twice into one collection
  EXPECT_EQ(Count_Object(coll), 2);

  const TypeCodePtr second(VESKCreate("VeskStruct"));
  Add_Object(getMembers(second.get()), a);  // into another collection
  EXPECT_EQ(Count_Object(getMembers(second.get())), 0);

  VESKDestroy(a);  // refused: the collection owns it
  EXPECT_EQ(Item_Object_inx(coll, 1), a);
  EXPECT_STREQ(getTcName(a), "a");
}

TEST_F(TylburCollections, ATypeCodeNeverContainsItself) {
  Add_Object(coll, holder.get());
  EXPECT_EQ(Count_Object(coll), 0);

  // An unowned alias that contains a sequence: the alias may not go into the sequence.
  const TypeCodePtr top(alias("Top", sequence(nullptr)));
  TylburTypeCode* seq = Item_Object_inx(getAliased(top.get()), 1);
  Add_Object(getItemType(seq), top.get());
  EXPECT_EQ(Count_Object(getItemType(seq)), 0);
}

TEST_F(TylburCollections, TheExceptionsMemberFieldIsOwnedByTheException) {
  const TypeCodePtr except(exception(nullptr, "f", create("VeskLong")));
  TylburTypeCode* memberField = getMembers_VeskExcept(except.get());
  EXPECT_STREQ(getClassType(memberField), "VeskField");
  Add_Object(coll, memberField);
  EXPECT_EQ(Count_Object(coll), 0);
  VESKDestroy(memberField);  // refused: it is a part of the exception
  EXPECT_EQ(text(memberField), "long f;");
  // Nor can the exception go into its own member field's type.
  Add_Object(getFieldType(memberField), except.get());
  EXPECT_EQ(Count_Object(getFieldType(memberField)), 1);
}

TEST_F(TylburCollections, ANewExceptionsMemberFieldHasNoType) {
  const TypeCodePtr except(VESKCreate("VeskExcept"));
  TylburTypeCode* memberField = getMembers_VeskExcept(except.get());
  EXPECT_STREQ(getClassType(memberField), "VeskField");
  EXPECT_EQ(Count_Object(getFieldType(memberField)), 0);
}

TEST_F(TylburCollections, NullTypeCodeIsIgnored) {
  Add_Object(coll, nullptr);
  EXPECT_EQ(Count_Object(coll), 0);
}

}  // namespace
}  // namespace tylbur_test
