// Compositions and reference collections through the flat interface: order, positions,
// removal, lookups by id, indexing in the document's table, and the ownership rules (one owner,
// no cycles, no destruction of members).
#include "support/test_support.hpp"

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using namespace kestrom_test;

// A copied composition would be a second owner of the same members, so copying must already fail
// at compile time.
static_assert(!std::is_copy_constructible_v<kestrom::ObjectCollection> &&
              !std::is_copy_assignable_v<kestrom::ObjectCollection>);
static_assert(!std::is_copy_constructible_v<kestrom::ReferenceCollection> &&
              !std::is_copy_assignable_v<kestrom::ReferenceCollection>);

// UMLDestroy refuses an object that has an owner, so Owned suits only objects that stand outside
// any composition; members are left to their collection. unique_ptr does not call this for null.
struct Destroy {
  void operator()(KestromObject* h) const { UMLDestroy(h); }
};
using Owned = std::unique_ptr<KestromObject, Destroy>;

// Tool data that counts its deletions: it dies with the object that owns it.
class DeathWatch final : public kestrom::ToolBase {
 public:
  // The counter is held by reference and written in the destructor, so it has to outlive the
  // watched object.
  explicit DeathWatch(int& deaths) : deaths_(deaths) {}
  ~DeathWatch() override { ++deaths_; }

 private:
  int& deaths_;
};

KestromObject* watched(const char* className, const char* id, int& deaths) {
  KestromObject* h = create(className);
  setXid(h, id);
  // release gives up the unique_ptr's ownership, because from here on the object deletes its tool
  // data when it dies.
  setToolPointer(h, static_cast<kestrom::ToolBase*>(std::make_unique<DeathWatch>(deaths).release()));
  return h;
}

// The ids are set before the object is added anywhere, which matters because a collection looks
// members up under the ids they had at that moment.
KestromObject* withId(const char* className, const char* id, const char* uuid = nullptr) {
  KestromObject* h = create(className);
  setXid(h, id);
  setUuid(h, uuid);
  return h;
}

std::vector<KestromObject*> members(KestromObjectColl* c) {
  std::vector<KestromObject*> found;
  // Positions count from 1 up to and including the count. The transparent getter hands back what
  // is stored, so a pending proxy would be listed as itself.
  for (int32_t i = 1; i <= Count_Object(c); ++i) found.push_back(ItemTransparent_Object_inx(c, i));
  return found;
}

using CollectionsTest = KestromTest;

// ---- order and positions ----------------------------------------------------------------------

// 10, 11 and 511 members were the borders of the storage chunks.
TEST_F(CollectionsTest, MembersKeepTheOrderOfAdding) {
  const Owned package(create("Package"));
  KestromObjectColl* owned = getOwnedElement(package.get());
  std::vector<KestromObject*> added;
  // One collection grows through the borders, it is not refilled: after 10 members only one more
  // is added to reach 11. Every position is checked again each time, so a shift caused by growing
  // would show.
  for (const int32_t border : {10, 11, 511, 512}) {
    while (static_cast<int32_t>(added.size()) < border) {
      // The ids count from 1 like the positions, so added[k] carries the id C followed by k + 1.
      added.push_back(withId("Class", ("C" + std::to_string(added.size() + 1)).c_str()));
      ASSERT_EQ(Add_Object(owned, added.back()), 1);
    }
    SCOPED_TRACE(border);
    ASSERT_EQ(Count_Object(owned), border);
    for (int32_t i = 1; i <= border; ++i) {
      ASSERT_EQ(Item_Object_inx(owned, i), added[static_cast<std::size_t>(i - 1)]) << i;
      ASSERT_EQ(ItemTransparent_Object_inx(owned, i), added[static_cast<std::size_t>(i - 1)]) << i;
    }
  }
  // Removing at a former border keeps the rest in order.
  Delete_Object_inx(owned, 11);
  // Position 11 is index 10 in the vector. The deleted member has been destroyed, so its pointer
  // has to leave the list before the comparison.
  added.erase(added.begin() + 10);
  EXPECT_EQ(members(owned), added);
  // C511 was at index 510, and erasing index 10 moved it to 509. The lookup by id must still reach
  // it after the shift.
  EXPECT_EQ(Item_Object_pKey(owned, "C511"), added[509]);
}

TEST_F(CollectionsTest, PositionsOutsideTheCollectionFindNothingAndChangeNothing) {
  const Owned package(create("Package"));
  KestromObjectColl* owned = getOwnedElement(package.get());
  KestromObject* only = withId("Class", "C1");
  Add_Object(owned, only);
  // With one member, 0 and 2 are the neighbours of the only valid position. The two extremes would
  // expose arithmetic on the position that overflows before the range is checked.
  for (const int32_t position : {0, -1, 2, INT32_MIN, INT32_MAX}) {
    SCOPED_TRACE(position);
    EXPECT_EQ(Item_Object_inx(owned, position), nullptr);
    EXPECT_EQ(ItemTransparent_Object_inx(owned, position), nullptr);
    EXPECT_EQ(IsPresent_Object_inx(owned, position), 0);
    EXPECT_EQ(Item_URL_inx(owned, position), nullptr);
    EXPECT_EQ(VBItem_URL_inx(owned, position, nullptr, 0), 0);
    Delete_Object_inx(owned, position);
    Remove_Object_inx(owned, position);
    // Checked after each position, so a removal that hit the member by mistake is reported under
    // the position that caused it.
    EXPECT_EQ(members(owned), std::vector<KestromObject*>{only});
  }
}

// ---- removal ----------------------------------------------------------------------------------

TEST_F(CollectionsTest, DeleteByPositionDestroysTheMember) {
  // Declared before the package, because locals die in reverse order and the members left in the
  // package still count here when it is destroyed.
  int deaths[3] = {};
  const Owned package(create("Package"));
  KestromObjectColl* owned = getOwnedElement(package.get());
  KestromObject* a = watched("Class", "A", deaths[0]);
  KestromObject* b = watched("Class", "B", deaths[1]);
  KestromObject* c = watched("Class", "C", deaths[2]);
  for (KestromObject* h : {a, b, c}) Add_Object(owned, h);

  Delete_Object_inx(owned, 1);
  EXPECT_EQ(members(owned), (std::vector<KestromObject*>{b, c}));
  EXPECT_EQ(deaths[0], 1);
  // The sum covers both remaining members at once, as neither counter can go below 0.
  EXPECT_EQ(deaths[1] + deaths[2], 0);
}

TEST_F(CollectionsTest, RemoveByPositionHandsTheMemberBack) {
  KestromRefTable* table = CreateRefTable(nullptr, nullptr);
  int deaths = 0;
  const Owned package(create("Package"));
  // The package gets its table before the members are added, so each one is entered in the index
  // on being added.
  setRefTable(package.get(), table);
  KestromObjectColl* owned = getOwnedElement(package.get());
  KestromObject* a = withId("Class", "A");
  KestromObject* b = watched("Class", "B", deaths);
  KestromObject* c = withId("Class", "C");
  for (KestromObject* h : {a, b, c}) Add_Object(owned, h);

  // Removing by position only ends the ownership: the member leaves the collection and loses its
  // owner, but it stays alive and keeps its index entry.
  Remove_Object_inx(owned, 2);
  EXPECT_EQ(members(owned), (std::vector<KestromObject*>{a, c}));
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(findById("B"), b);  // still in its document's index
  EXPECT_EQ(object(b)->getOwner(), nullptr);
  // UMLDestroy accepts the object now that it has no owner, and its destruction is what takes B
  // out of the index.
  EXPECT_EQ(UMLDestroy(b), 1);  // the caller's again
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(findById("B"), nullptr);
}

TEST_F(CollectionsTest, RemovalById) {
  int deaths[3] = {};
  const Owned package(create("Package"));
  KestromObjectColl* owned = getOwnedElement(package.get());
  // The handle stands for the collection object itself, so the cast reaches its member function
  // that deletes by id.
  kestrom::ObjectCollection& collection = *reinterpret_cast<kestrom::ObjectCollection*>(owned);
  KestromObject* a = watched("Class", "A", deaths[0]);
  KestromObject* b = watched("Class", "B", deaths[1]);
  KestromObject* c = watched("Class", "C", deaths[2]);
  for (KestromObject* h : {a, b, c}) Add_Object(owned, h);

  // Ids no member has change nothing.
  Remove_Object_pKey(owned, "Z");
  // Ids are compared with regard to case, so b does not find the member B.
  Remove_Object_pKey(owned, "b");
  Remove_Object_pKey(owned, nullptr);
  collection.Delete("Z");
  // The cast makes the null an id, so that the overload taking a string is the one called.
  collection.Delete(static_cast<const char*>(nullptr));
  EXPECT_EQ(members(owned), (std::vector<KestromObject*>{a, b, c}));

  Remove_Object_pKey(owned, "B");
  EXPECT_EQ(members(owned), (std::vector<KestromObject*>{a, c}));
  EXPECT_EQ(deaths[1], 0);
  // The removed member has no owner any more, so the test has to destroy it itself.
  UMLDestroy(b);

  collection.Delete("A");
  EXPECT_EQ(members(owned), std::vector<KestromObject*>{c});
  EXPECT_EQ(deaths[0], 1);
  EXPECT_EQ(deaths[2], 0);
}

// ---- lookups by id ----------------------------------------------------------------------------

TEST_F(CollectionsTest, DuplicateIdsActOnTheLowerPosition) {
  const Owned package(create("Package"));
  KestromObjectColl* owned = getOwnedElement(package.get());
  kestrom::ObjectCollection& collection = *reinterpret_cast<kestrom::ObjectCollection*>(owned);
  int deaths[3] = {};
  // Two members share the id D, at positions 1 and 3, with another one between them.
  KestromObject* first = watched("Class", "D", deaths[0]);
  KestromObject* other = watched("Class", "X", deaths[1]);
  KestromObject* second = watched("Class", "D", deaths[2]);
  for (KestromObject* h : {first, other, second}) Add_Object(owned, h);

  EXPECT_EQ(Item_Object_pKey(owned, "D"), first);
  EXPECT_EQ(Item_Object_pKey2(owned, "D"), first);
  // The first D leaves from position 1, which moves the second from 3 to 2. It must now answer for
  // the id that the first one hid.
  Remove_Object_pKey(owned, "D");
  EXPECT_EQ(members(owned), (std::vector<KestromObject*>{other, second}));
  EXPECT_EQ(Item_Object_pKey(owned, "D"), second);
  UMLDestroy(first);

  // The new D goes to position 3, behind the second one at 2. Delete therefore destroys the
  // second, which its counter confirms, and the new one moves up to 2.
  Add_Object(owned, withId("Class", "D"));
  collection.Delete("D");
  EXPECT_EQ(deaths[2], 1);
  EXPECT_EQ(Count_Object(owned), 2);
  EXPECT_STREQ(getXid(ItemTransparent_Object_inx(owned, 2)), "D");
}

TEST_F(CollectionsTest, MembersAreFoundUnderTheIdsTheyWereAddedWith) {
  const Owned package(create("Package"));
  KestromObjectColl* owned = getOwnedElement(package.get());
  const kestrom::ObjectCollection& collection = *reinterpret_cast<kestrom::ObjectCollection*>(owned);
  KestromObject* changed = withId("Class", "OLD", "U-OLD");
  KestromObject* late = create("Class");
  Add_Object(owned, changed);
  Add_Object(owned, late);
  // Changing ids after the add does not alter the lookup: the collection still answers to OLD and
  // not to NEW. The object added without an id is not found under the one it got later.
  setXid(changed, "NEW");
  setUuid(changed, "U-NEW");
  setXid(late, "LATE");

  EXPECT_EQ(Item_Object_pKey(owned, "OLD"), changed);
  EXPECT_EQ(Item_Object_pKey(owned, "NEW"), nullptr);
  EXPECT_EQ(Item_Object_pKey(owned, "LATE"), nullptr);
  EXPECT_EQ(Item_Object_pKey(owned, nullptr), nullptr);
  // Item2 searches by uuid and follows the same rule, so the uuid from the time of adding still
  // counts.
  EXPECT_EQ(collection.Item2("U-OLD"), object(changed));
  EXPECT_EQ(collection.Item2("U-NEW"), nullptr);
  EXPECT_EQ(collection.Item2(nullptr), nullptr);

  // NEW is unknown to the collection, so nothing is removed and both members remain.
  Remove_Object_pKey(owned, "NEW");
  EXPECT_EQ(Count_Object(owned), 2);
  // Deleting by position must work although the member's present id differs from the one it was
  // added with.
  Delete_Object_inx(owned, 1);
  EXPECT_EQ(members(owned), std::vector<KestromObject*>{late});
}

// ---- link proxies -----------------------------------------------------------------------------

TEST_F(CollectionsTest, PendingProxyIsNotPresentAndShowsItsUrl) {
  const Owned package(create("Package"));
  KestromObjectColl* owned = getOwnedElement(package.get());
  KestromObject* plain = withId("Class", "C1");
  KestromObject* proxy = create("Class");
  // The link has a document part and, after the bar, a locator inside that document. With both it
  // is pending: the member counts as not present and its URL is the part before the bar.
  object(proxy)->getXLink().set("..\\sub\\Model2.xml|.//[@xmi.uuid=U1]", "/m/Model1.xml");
  KestromObject* broken = create("Class");
  // This link names a document but has no locator. It is treated as an ordinary member: present,
  // and without a URL.
  object(broken)->getXLink().set("Model3.xml", "/m/Model1.xml");
  for (KestromObject* h : {plain, proxy, broken}) Add_Object(owned, h);

  struct Case {
    int32_t position;
    int16_t present;
    const char* url;
  };
  const Case cases[] = {{1, 1, nullptr}, {2, 0, "..\\sub\\Model2.xml"}, {3, 1, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    EXPECT_EQ(IsPresent_Object_inx(owned, c.position), c.present);
    if (c.url == nullptr) {
      EXPECT_EQ(Item_URL_inx(owned, c.position), nullptr);
      EXPECT_EQ(VBItem_URL_inx(owned, c.position, nullptr, 0), 0);
    } else {
      EXPECT_STREQ(Item_URL_inx(owned, c.position), c.url);
      // The buffer is larger than the length passed, so writing too far would show. The answer is
      // the full length, 17, though only 6 characters are copied and no terminator follows.
      std::string buffer(8, '#');
      EXPECT_EQ(VBItem_URL_inx(owned, c.position, buffer.data(), 6), 17);
      EXPECT_EQ(buffer, "..\\sub##");
    }
  }
  // The transparent getter hands back the proxy itself, unresolved.
  EXPECT_EQ(ItemTransparent_Object_inx(owned, 2), proxy);
  EXPECT_EQ(Item_Object_inx(owned, 3), broken);
}

// ---- tables and the id index ------------------------------------------------------------------

TEST_F(CollectionsTest, CollectionGivesItsTableToAddedObjectsAndIndexesThoseWithAnId) {
  KestromRefTable* table = CreateRefTable("Doc", nullptr);
  const Owned package(create("Package"));
  setRefTable(package.get(), table);
  KestromObjectColl* owned = getOwnedElement(package.get());
  const kestrom::IdHashTable& index = reinterpret_cast<kestrom::RefTablePtr*>(table)->index();
  // The table may already hold entries, so the test compares against this starting count rather
  // than against 0.
  const std::int32_t entriesBefore = index.entryCount();

  struct Case {
    const char* id;
    bool indexed;
  };
  // All three objects carry the uuid U, so the last two rows also show that a uuid without an id
  // adds no entry.
  const Case cases[] = {{"C1", true}, {nullptr, false}, {"", false}};
  std::int32_t indexedCount = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id ? c.id : "(null)");
    KestromObject* h = withId("Class", c.id, "U");
    ASSERT_EQ(Add_Object(owned, h), 1);
    // The table is passed on in each case, even to the objects that are not indexed for lack of an
    // id.
    EXPECT_EQ(object(h)->getRefTable(), reinterpret_cast<kestrom::RefTablePtr*>(table));
    if (c.indexed) {
      ++indexedCount;
      EXPECT_EQ(findById(c.id), h);
    }
    EXPECT_EQ(index.entryCount(), entriesBefore + indexedCount);
  }
}

TEST_F(CollectionsTest, CollectionWithoutATableIndexesNothing) {
  // A table exists but is not given to the package. That alone must not be enough for added
  // objects to be indexed.
  CreateRefTable(nullptr, nullptr);
  const Owned package(create("Package"));
  KestromObjectColl* owned = getOwnedElement(package.get());
  KestromObject* h = withId("Class", "C1");
  ASSERT_EQ(Add_Object(owned, h), 1);
  EXPECT_EQ(object(h)->getRefTable(), nullptr);
  EXPECT_EQ(findById("C1"), nullptr);
}

// A model built bottom-up resolves like one built top-down: the table given to the top reaches
// every member that has none.
TEST_F(CollectionsTest, TableGivenLaterReachesTheMembersAndTheirSubtrees) {
  KestromRefTable* table = CreateRefTable(nullptr, nullptr);
  const Owned package(create("Package"));
  KestromObject* cls = withId("Class", "C1");
  KestromObject* attribute = withId("Attribute", "A1", "UA1");
  // The attribute goes into the class before the class goes into the package, so at this point no
  // object in the tree has a table.
  ASSERT_EQ(Add_Object(getFeature(cls), attribute), 1);
  ASSERT_EQ(Add_Object(getOwnedElement(package.get()), cls), 1);
  EXPECT_EQ(findById("C1"), nullptr);

  // A single call on the package has to reach two levels down: the class in its composition and
  // the attribute inside the class.
  setRefTable(package.get(), table);
  EXPECT_EQ(findById("C1"), cls);
  EXPECT_EQ(findById("A1"), attribute);
  EXPECT_EQ(findByUUID("UA1"), attribute);
  EXPECT_EQ(object(attribute)->getRefTable(), reinterpret_cast<kestrom::RefTablePtr*>(table));
}

// Ids given after the add but before the table arrives are the ones indexed.
TEST_F(CollectionsTest, TableGivenLaterIndexesTheMembersCurrentIds) {
  KestromRefTable* table = CreateRefTable(nullptr, nullptr);
  const Owned package(create("Package"));
  KestromObject* cls = create("Class");
  ASSERT_EQ(Add_Object(getOwnedElement(package.get()), cls), 1);
  // The collection would not find this member by its new id, but the table is filled from the ids
  // the object holds when the table arrives.
  setXid(cls, "C9");
  setUuid(cls, "U9");

  setRefTable(package.get(), table);
  EXPECT_EQ(findById("C9"), cls);
  EXPECT_EQ(findByUUID("U9"), cls);
}

// An index entry never outlives its object, however the object dies.
TEST_F(CollectionsTest, DestroyedMembersLeaveTheIndex) {
  // This table is created first and so lies beneath the one the package uses. After the pop below,
  // C2 must be found in a table that is no longer the current one.
  CreateRefTable(nullptr, nullptr);
  KestromRefTable* table = CreateRefTable(nullptr, nullptr);
  Owned package(create("Package"));
  setRefTable(package.get(), table);
  KestromObjectColl* owned = getOwnedElement(package.get());
  KestromObject* cls = withId("Class", "C1", "U1");
  KestromObject* nested = withId("Attribute", "A1", "U2");
  Add_Object(owned, cls);
  Add_Object(owned, withId("Class", "C2"));
  Add_Object(getFeature(cls), nested);
  ASSERT_EQ(findById("C1"), cls);
  ASSERT_EQ(findById("A1"), nested);

  // Deleting the class destroys its attribute as well, so four entries have to go: the id and the
  // uuid of both objects.
  Delete_Object_inx(owned, 1);
  EXPECT_EQ(findById("C1"), nullptr);
  EXPECT_EQ(findByUUID("U1"), nullptr);
  EXPECT_EQ(findById("A1"), nullptr);
  EXPECT_EQ(findByUUID("U2"), nullptr);
  ASSERT_NE(findById("C2"), nullptr);

  // Retired tables are searched too; destroying the holder empties them of its members.
  PopRefTable();
  ASSERT_NE(findById("C2"), nullptr);
  package.reset();
  // The popped table can still be searched, so an entry left behind here would point to a
  // destroyed object.
  EXPECT_EQ(findById("C2"), nullptr);
}

// ---- ownership ----------------------------------------------------------------------------------

TEST_F(CollectionsTest, AddRefusesWhatWouldGiveAnObjectTwoOwnersOrACycle) {
  // root > middle > leaf, each a namespace; loose objects beside them.
  const Owned root(create("Package"));
  // middle and leaf are plain pointers because root owns them through its compositions; a second
  // owner would free them twice.
  KestromObject* middle = create("Package");
  KestromObject* leaf = create("Class");
  ASSERT_EQ(Add_Object(getOwnedElement(root.get()), middle), 1);
  ASSERT_EQ(Add_Object(getOwnedElement(middle), leaf), 1);
  const Owned other(create("Package"));
  const Owned loose(create("Class"));
  const Owned attribute(create("Attribute"));
  // The multiplicity is a value embedded in the attribute. It belongs to the attribute without
  // being a member of any collection, which is a kind of ownership Add_Object must recognise too.
  KestromObject* multiplicity = getMultiplicity_StructuralFeature(attribute.get());
  ASSERT_NE(multiplicity, nullptr);

  struct Case {
    const char* what;
    KestromObjectColl* collection;
    KestromObject* added;
  };
  // The rows cover the ways to break the ownership tree. Adding root below leaf, for example,
  // would make root own itself by way of middle and leaf, and adding the attribute to its
  // multiplicity's range would close a ring through the embedded value.
  const Case cases[] = {
      {"null object", getOwnedElement(other.get()), nullptr},
      {"null collection", nullptr, loose.get()},
      {"member of another composition", getOwnedElement(other.get()), leaf},
      {"member of the same composition", getOwnedElement(middle), leaf},
      {"the holder itself", getOwnedElement(other.get()), other.get()},
      {"the holder's owner", getOwnedElement(middle), root.get()},
      {"an ancestor further up", getOwnedElement(leaf), root.get()},
      {"an embedded value", getOwnedElement(other.get()), multiplicity},
      {"the object holding the value", getRange(multiplicity), attribute.get()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // For the null collection the count is 0 both before and after, so the same checks serve that
    // row too.
    const int32_t before = Count_Object(c.collection);
    EXPECT_EQ(Add_Object(c.collection, c.added), 0);
    EXPECT_EQ(Count_Object(c.collection), before);
  }
  EXPECT_EQ(members(getOwnedElement(root.get())), std::vector<KestromObject*>{middle});
  EXPECT_EQ(members(getOwnedElement(middle)), std::vector<KestromObject*>{leaf});
  EXPECT_EQ(Count_Object(getOwnedElement(leaf)), 0);
  EXPECT_EQ(Count_Object(getOwnedElement(other.get())), 0);
  EXPECT_EQ(Count_Object(getRange(multiplicity)), 0);
  // The owner recorded in a member is the collection that holds it, not the object that the
  // collection belongs to.
  EXPECT_EQ(object(leaf)->getOwner(), reinterpret_cast<kestrom::ObjectCollection*>(getOwnedElement(middle)));
  // A refused add must not leave an owner behind. With one set, UMLDestroy would refuse these
  // objects when their holders go out of scope.
  for (KestromObject* unowned : {root.get(), other.get(), loose.get(), attribute.get()}) {
    EXPECT_EQ(object(unowned)->getOwner(), nullptr);
  }
}

TEST_F(CollectionsTest, UMLDestroyRefusesOwnedObjects) {
  int deaths = 0;
  const Owned package(create("Package"));
  KestromObject* member = watched("Attribute", "A1", deaths);
  Add_Object(getOwnedElement(package.get()), member);
  EXPECT_EQ(UMLDestroy(member), 0);
  // An embedded value is refused like a member: it lives and dies with the attribute that contains
  // it.
  EXPECT_EQ(UMLDestroy(getMultiplicity_StructuralFeature(member)), 0);
  EXPECT_EQ(UMLDestroy(nullptr), 0);
  EXPECT_EQ(deaths, 0);
  // Position and id are read after the refusals to show that the member is still in place and
  // usable.
  EXPECT_EQ(ItemTransparent_Object_inx(getOwnedElement(package.get()), 1), member);
  EXPECT_STREQ(getXid(member), "A1");
}

// ---- reference collections --------------------------------------------------------------------

TEST_F(CollectionsTest, ReferencesAreStoredInReferenceForm) {
  const Owned holder(create("Class"));
  KestromReferenceColl* refs = getClientDependency(holder.get());
  struct Case {
    const char* added;
    const char* stored;
  };
  // Text that begins with anid=, uuid= or href= is stored as it is, and other text gets anid= in
  // front. The prefixes respect case, so ANID=X4 counts as a plain id and becomes anid=ANID=X4.
  const Case cases[] = {
      {"X1", "anid=X1"},   {"anid=X2", "anid=X2"}, {"uuid=U1", "uuid=U1"}, {"href=M.xml|X3", "href=M.xml|X3"},
      {"ANID=X4", "anid=ANID=X4"}, {"", "anid="},
  };
  for (const Case& c : cases) AddRefTo(refs, c.added);
  AddRefTo(refs, nullptr);
  // Seven calls were made but six references are stored: the empty text counts as a reference, the
  // null does not.
  ASSERT_EQ(Count_Reference(refs), 6);
  for (int32_t i = 1; i <= 6; ++i) {
    const Case& c = cases[i - 1];
    SCOPED_TRACE(c.added);
    EXPECT_STREQ(ItemRef(refs, i), c.stored);
    // Found under the text given and under its stored form.
    EXPECT_EQ(ReferenceIndex(refs, c.added), i);
    EXPECT_EQ(ReferenceIndex(refs, c.stored), i);
  }
  EXPECT_EQ(ItemRef(refs, 0), nullptr);
  EXPECT_EQ(ItemRef(refs, 7), nullptr);
  EXPECT_EQ(ReferenceIndex(refs, "X9"), -1);
  // The comparison respects case, so x1 does not match the stored X1.
  EXPECT_EQ(ReferenceIndex(refs, "anid=x1"), -1);
  EXPECT_EQ(ReferenceIndex(refs, nullptr), -1);

  std::string buffer(8, '#');
  // The answer is the full length of anid=X1, which is 7. Four characters are copied without a
  // terminator, and the rest of the buffer keeps its filling.
  EXPECT_EQ(VBItemRef(refs, 1, buffer.data(), 4), 7);
  EXPECT_EQ(buffer, "anid####");
  EXPECT_EQ(VBItemRef(refs, 7, buffer.data(), 4), 0);
}

TEST_F(CollectionsTest, RemoveRefToRemovesTheFirstEqualReference) {
  const Owned holder(create("Class"));
  KestromReferenceColl* refs = getClientDependency(holder.get());
  EXPECT_EQ(ReferenceIndex(refs, "X1"), -1);  // empty
  // X1 and anid=X1 have the same stored form, so the list holds equal references at positions 1
  // and 3.
  for (const char* r : {"X1", "uuid=U1", "anid=X1", "X2"}) AddRefTo(refs, r);

  // Only the first of the two equal references goes. The other moves from position 3 to 2 and is
  // still found under the plain id.
  RemoveRefTo(refs, "X1");
  ASSERT_EQ(Count_Reference(refs), 3);
  EXPECT_STREQ(ItemRef(refs, 1), "uuid=U1");
  EXPECT_EQ(ReferenceIndex(refs, "X1"), 2);

  RemoveRefTo(refs, "X9");
  RemoveRefTo(refs, nullptr);
  // It differs from the stored uuid=U1 in case alone, so it removes nothing.
  RemoveRefTo(refs, "uuid=u1");
  EXPECT_EQ(Count_Reference(refs), 3);

  // The stored form works for removal as well, and here it takes away the reference that was added
  // as anid=X1.
  RemoveRefTo(refs, "anid=X1");
  RemoveRefTo(refs, "uuid=U1");
  ASSERT_EQ(Count_Reference(refs), 1);
  EXPECT_STREQ(ItemRef(refs, 1), "anid=X2");
}

TEST_F(CollectionsTest, ReferencedItemFindsTargetsOnceTheyAreIndexed) {
  const Owned holder(create("Class"));
  KestromReferenceColl* refs = getClientDependency(holder.get());
  // References are kept as text, so they can be added before their target exists and are resolved
  // when asked for.
  AddRefTo(refs, "T1");
  AddRefTo(refs, "uuid=UT1");
  KestromObject* target = withId("Dependency", "T1", "UT1");
  EXPECT_EQ(ReferencedItem(refs, 1), nullptr);

  KestromRefTable* table = CreateRefTable(nullptr, nullptr);
  const Owned package(create("Package"));
  setRefTable(package.get(), table);
  // A table alone does not help: the target is not in the package yet and so has no index entry.
  EXPECT_EQ(ReferencedItem(refs, 1), nullptr);
  // Adding the target to a package that has a table indexes it under its id and its uuid. That is
  // why both references, one by each, now lead to the same object.
  Add_Object(getOwnedElement(package.get()), target);
  EXPECT_EQ(ReferencedItem(refs, 1), target);
  EXPECT_EQ(ReferencedItem(refs, 2), target);
  EXPECT_EQ(ReferencedItem(refs, 0), nullptr);
  EXPECT_EQ(ReferencedItem(refs, 3), nullptr);
}

TEST_F(CollectionsTest, NullCollectionHandleDoesNothingAndAnswers0) {
  // The filling makes any write visible, since calls with a null collection must leave the
  // caller's buffer alone.
  char buffer[4] = {'#', '#', '#', '#'};
  EXPECT_EQ(Add_Object(nullptr, nullptr), 0);
  EXPECT_EQ(Count_Object(nullptr), 0);
  EXPECT_EQ(Item_Object_inx(nullptr, 1), nullptr);
  EXPECT_EQ(ItemTransparent_Object_inx(nullptr, 1), nullptr);
  EXPECT_EQ(IsPresent_Object_inx(nullptr, 1), 0);
  EXPECT_EQ(Item_URL_inx(nullptr, 1), nullptr);
  EXPECT_EQ(VBItem_URL_inx(nullptr, 1, buffer, 4), 0);
  EXPECT_EQ(Item_Object_pKey(nullptr, "X"), nullptr);
  EXPECT_EQ(Item_Object_pKey2(nullptr, "X"), nullptr);
  Remove_Object_inx(nullptr, 1);
  Remove_Object_pKey(nullptr, "X");
  Delete_Object_inx(nullptr, 1);
  AddRefTo(nullptr, "X");
  EXPECT_EQ(Count_Reference(nullptr), 0);
  EXPECT_EQ(ItemRef(nullptr, 1), nullptr);
  EXPECT_EQ(VBItemRef(nullptr, 1, buffer, 4), 0);
  EXPECT_EQ(ReferencedItem(nullptr, 1), nullptr);
  RemoveRefTo(nullptr, "X");
  // A null collection answers 0 here, while a real collection without a match answers -1. Valid
  // positions start at 1, so neither can be taken for a hit.
  EXPECT_EQ(ReferenceIndex(nullptr, "X"), 0);
  // The length is given because the buffer has no terminator.
  EXPECT_EQ(std::string(buffer, 4), "####");
  // A getter of the wrong class hands out no collection.
  const Owned cls(create("Class"));
  // The null handed out here is the same null handle that the calls above accept, so a wrong class
  // leads to harmless answers further on.
  EXPECT_EQ(getRange(cls.get()), nullptr);
}

}  // namespace
