// Reference tables: the id index (hash, the order of duplicates, removal), the process-wide stack and its
// search order, overrides of document names, and reference strings.
#include "support/test_support.hpp"

#include <list>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace kestrom_test;
using kestrom::IdHashTable;
using kestrom::RefBaseObj;
using kestrom::RefTablePtr;

// The public KestromRefTable handle is the address of a RefTablePtr under another type, so the
// cast makes no new object. That is why the tests can compare the result directly with what
// topRefTable() and getRefTable() return.
kestrom::RefTablePtr* tableOf(KestromRefTable* t) { return reinterpret_cast<RefTablePtr*>(t); }

// Lets unique_ptr hand the object back to UMLDestroy, the library's own release call, when a test
// ends or an assertion returns early. An object that another owner takes over must be released
// from its Owned first or never be put in one.
struct Destroy {
  void operator()(KestromObject* h) const { UMLDestroy(h); }
};
using Owned = std::unique_ptr<KestromObject, Destroy>;

// A top-level object with an id and uuid, indexed in the table by being given it.
Owned indexedIn(KestromRefTable* table, const char* id, const char* uuid = nullptr) {
  // The order matters: id and uuid are set before setRefTable, because giving the table is the
  // step that indexes the object, and an object without an id is not indexed at that point.
  // Assigning the table first would leave findById and findByUUID with nothing to find.
  Owned h(create("Class"));
  setXid(h.get(), id);
  setUuid(h.get(), uuid);
  setRefTable(h.get(), table);
  return h;
}

// Each object has its own heap allocation, so its address stays the same while the vector grows.
// The indexes and the expected values in the tests hold these raw addresses.
std::vector<std::unique_ptr<RefBaseObj>> makeObjects(std::size_t count) {
  std::vector<std::unique_ptr<RefBaseObj>> objects;
  for (std::size_t i = 0; i < count; ++i) objects.push_back(std::make_unique<RefBaseObj>());
  return objects;
}

using RefTableTest = KestromTest;

// ---- id index ---------------------------------------------------------------------------------

TEST(IdHashTableTest, HashTakesBytesFromBothEnds) {
  struct Case {
    const char* id;
    std::uint32_t hash;
  };
  // For "a" (byte 97) the sum is 97 * 2^23 + 97 * 4 = 813694976 + 388 = 813695364: the single byte
  // is both first and last, so it enters twice. For "ab" each byte enters once, 97 * 2^22 + 98 * 8
  // = 406848272. For "\xff" the value is 255 * 2^17 + 255 * 2^8 = 33488640, which a signed byte of
  // -1 would not give.
  const Case cases[] = {
      {"", 0u},
      {"a", 813695364u},  // the middle byte of an odd length counts twice
      {"ab", 406848272u},
      {"abc", 306188912u},
      {"\xff", 33488640u},  // bytes are unsigned
      {"\xff\xfe\xfd\xfc\xfb\xfa\xf9\xf8", 3703577940u},  // the sum wraps
      {"xmi.1234567890", 3555472500u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(IdHashTable::hash(c.id), c.hash);
  }
  // Null hashes like the empty string, so entries with a null id and with an empty id share a
  // bucket; ChainedTable::bucket relies on this.
  EXPECT_EQ(IdHashTable::hash(nullptr), 0u);
}

TEST(IdHashTableTest, KeepsEveryIdOfALargeIndex) {
  // 30000 entries take the index past the growth points at 1700 and 25700, so the lookups below
  // also show that no entry is lost when the order is rebuilt.
  constexpr std::size_t count = 30000;
  auto objects = makeObjects(count);
  IdHashTable index;
  for (std::size_t i = 0; i < count; ++i) {
    // The id and uuid are temporaries that die at the end of this statement. The lookups below
    // build fresh strings, so they can succeed only if the index does not depend on the caller's
    // pointers.
    index.insert(objects[i].get(), ("G." + std::to_string(i)).c_str(), ("uuid" + std::to_string(i)).c_str());
  }
  EXPECT_EQ(index.entryCount(), static_cast<std::int32_t>(count));
  for (std::size_t i = 0; i < count; ++i) {
    ASSERT_EQ(index.find(("G." + std::to_string(i)).c_str()), objects[i].get()) << i;
    ASSERT_EQ(index.findByUuid(("uuid" + std::to_string(i)).c_str()), objects[i].get()) << i;
  }
  EXPECT_EQ(index.find(("G." + std::to_string(count)).c_str()), nullptr);
  // "G.1" is a stored id but no stored uuid: the two kinds of key must not be mixed up.
  EXPECT_EQ(index.findByUuid("G.1"), nullptr);
}

// Of two entries with one id the later is found, and each growth of the chained table whose
// order the index keeps (at the 1 700th, 25 700th and 409 900th entry) turns that round.
TEST(IdHashTableTest, DuplicateIdsFindTheLaterUntilEachGrowthReversesThem) {
  RefBaseObj earlier;
  RefBaseObj later;
  RefBaseObj filler;
  IdHashTable index;
  index.insert(&earlier, "dup", "u-earlier");
  index.insert(&later, "dup", "u-later");
  EXPECT_EQ(index.find("dup"), &later);
  struct Step {
    std::int32_t entries;
    const RefBaseObj* found;
  };
  // Each pair checks the last count before a growth and the count that triggers it. The thresholds
  // are 100 entries for each bucket: 17 * 100 = 1700, 257 * 100 = 25700 and 4099 * 100 = 409900.
  // After three reversals the earlier entry is in front again.
  const Step steps[] = {{1699, &later}, {1700, &earlier}, {25699, &earlier},
                        {25700, &later}, {409899, &later}, {409900, &earlier}};
  for (const Step& step : steps) {
    while (index.entryCount() < step.entries) index.insert(&filler, "filler", nullptr);
    EXPECT_EQ(index.find("dup"), step.found) << step.entries << " entries";
  }
}

// The chained table whose answers the index gives: buckets by IdHashTable::hash, 17 of them
// growing to 257, 4099 and 65551 at 100 entries a bucket, new entries at the head of a chain, a
// growth taking the old chains in bucket order, each from its head, to the new chains' heads.
class ChainedTable {
 public:
  // The new entry goes to the head of its chain before the growth test, so the entry that reaches
  // the threshold is itself moved by that growth. With 17 buckets the 1700th insert gives 1700 %
  // 1700 == 0 and grows the table. At 65551 buckets growth stops.
  void insert(const RefBaseObj* object, const char* id, const char* uuid) {
    place({object, text(id), text(uuid), ++created_});
    if (++entries_ % (100 * buckets_.size()) == 0 && buckets_.size() < 65551) grow();
  }
  // Indexes an object again without a second entry for the same object and id. If there is none it
  // falls back to insert, which counts toward the next growth; if there is one, the entry moves to
  // the head of its chain with the new uuid and entries_ stays as it was.
  void insertOnce(const RefBaseObj* object, const char* id, const char* uuid) {
    const std::optional<std::string> key = text(id);
    Entry* newest = nullptr;
    for (auto& chain : buckets_) {
      for (Entry& entry : chain) {
        // Plain insert may have stored the same object and id several times, so the scan picks the
        // entry with the highest creation number. The older twins keep their places. Two null ids
        // count as equal here.
        if (entry.object == object && entry.id == key && (newest == nullptr || entry.created > newest->created)) {
          newest = &entry;
        }
      }
    }
    if (newest == nullptr) return insert(object, id, uuid);
    // A copy is needed because remove_if below destroys the list node that newest points to.
    Entry moved = *newest;
    moved.uuid = text(uuid);
    auto& chain = buckets_[bucket(moved.id)];
    // Matching by creation number removes exactly one entry; matching by object and id would also
    // take the older twins with it.
    chain.remove_if([&](const Entry& e) { return e.created == moved.created; });
    chain.push_front(moved);
  }
  void forget(const RefBaseObj* object) {
    // An object can have entries under several ids, hence the pass over every bucket. entries_ is
    // left alone: it counts insertions, not live entries, so removals do not delay the next
    // growth.
    for (auto& chain : buckets_) chain.remove_if([&](const Entry& e) { return e.object == object; });
  }
  const RefBaseObj* find(const char* id) const {
    // The first match from the head wins, which is the latest entry until a growth turns the chain
    // round. The whole text is compared, as different ids can share a bucket.
    for (const Entry& entry : buckets_[bucket(text(id))]) {
      if (entry.id == text(id)) return entry.object;
    }
    return nullptr;
  }
  const RefBaseObj* findByUuid(const char* uuid) const {
    // Buckets are chosen by id, so a uuid lookup has to walk them all. Among entries that share a
    // uuid the one in the lowest bucket wins, not the latest, and a growth can change the winner
    // because it changes the buckets. An entry without a uuid never matches.
    for (const auto& chain : buckets_) {
      for (const Entry& entry : chain) {
        if (entry.uuid.has_value() && entry.uuid == text(uuid)) return entry.object;
      }
    }
    return nullptr;
  }

 private:
  // The object is not owned: forget must be called before it is destroyed. The optionals keep a
  // null id or uuid distinct from an empty one.
  struct Entry {
    const RefBaseObj* object;
    std::optional<std::string> id;
    std::optional<std::string> uuid;
    // Unique number of the entry, and its identity when object, id and uuid all repeat. It
    // survives a move by insertOnce, so "newest" there means created last, not moved last.
    long created;
  };
  static std::optional<std::string> text(const char* value) {
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
  }
  std::size_t bucket(const std::optional<std::string>& id) const {
    // The result depends on the current size of buckets_, so a bucket number must not be kept
    // across a growth.
    return IdHashTable::hash(id ? id->c_str() : nullptr) % buckets_.size();
  }
  void place(const Entry& entry) { buckets_[bucket(entry.id)].push_front(entry); }
  void grow() {
    // The present size selects the next one: 17 gives 257, 257 gives 4099, and 4099 gives 65551.
    std::vector<std::list<Entry>> old(buckets_.size() < 20 ? 257 : buckets_.size() < 300 ? 4099 : 65551);
    // The swap has to come before the loop, since place computes buckets from the size of buckets_
    // and must already see the larger table.
    old.swap(buckets_);
    for (const auto& chain : old) {
      // Walking from the head while pushing to the front reverses entries with equal ids: a chain
      // of later, earlier becomes earlier, later. Equal ids have equal hashes, so they stay
      // together in one new chain.
      for (const Entry& entry : chain) place(entry);
    }
  }

  std::vector<std::list<Entry>> buckets_ = std::vector<std::list<Entry>>(17);
  // Insertions so far, the counterpart of IdHashTable::entryCount(). It is never reduced, and it
  // alone decides when grow runs.
  std::size_t entries_ = 0;
  long created_ = 0;
};

// Inserts, indexing again and destruction, with few ids and uuids so that many entries share
// them, across two growths: every lookup answers as the chained table does.
TEST(IdHashTableTest, AnswersAsTheChainedTableThroughGrowthsAndRemovals) {
  // 300 ids over the first 17 buckets put about 18 different ids in a chain, and 40 uuids are
  // shared far more widely, so the order of entries decides most answers.
  constexpr int idCount = 300;
  constexpr int uuidCount = 40;
  constexpr int operations = 30000;
  std::vector<std::string> ids;
  for (int i = 0; i < idCount; ++i) ids.push_back(i % 3 == 0 ? "S." + std::to_string(10000 + i) : "a" + std::to_string(i));
  std::vector<std::string> uuids;
  for (int i = 0; i < uuidCount; ++i) uuids.push_back("DCE:" + std::to_string(i * 7919) + "-4ab1");
  // The fixed seed gives the same operations on each run. The standard defines the output of
  // mt19937 exactly, and reducing it with % avoids the library's distributions, whose results may
  // differ between implementations.
  std::mt19937 random(43);
  // One choice beyond the end of the list stands for null, so entries without an id (1 in 301) or
  // without a uuid (1 in 41) are mixed in.
  const auto pick = [&](const std::vector<std::string>& texts) -> const char* {
    const std::size_t i = random() % (texts.size() + 1);
    return i == texts.size() ? nullptr : texts[i].c_str();
  };

  std::vector<std::unique_ptr<RefBaseObj>> objects = makeObjects(400);
  IdHashTable index;
  ChainedTable expected;
  const auto compare = [&](int step) {
    for (const std::string& id : ids) ASSERT_EQ(index.find(id.c_str()), expected.find(id.c_str())) << id << " at " << step;
    for (const std::string& uuid : uuids) {
      ASSERT_EQ(index.findByUuid(uuid.c_str()), expected.findByUuid(uuid.c_str())) << uuid << " at " << step;
    }
  };
  for (int step = 0; step < operations; ++step) {
    std::unique_ptr<RefBaseObj>& object = objects[random() % objects.size()];
    const unsigned what = random() % 20;
    if (what == 0) {
      // The model is told by hand, while the old address is still valid; the index has to notice
      // the destruction on the next line by itself. Without this call the model would keep an
      // address that a later object might be given.
      expected.forget(object.get());
      object = std::make_unique<RefBaseObj>();
    } else {
      const char* id = pick(ids);
      const char* uuid = pick(uuids);
      // Of the 20 values, 0 replaces an object, 1 to 4 index it again through insertOnce and the
      // other 15 insert it. Both tables get the same arguments in the same order.
      if (what < 5) {
        index.insertOnce(object.get(), id, uuid);
        expected.insertOnce(object.get(), id, uuid);
      } else {
        index.insert(object.get(), id, uuid);
        expected.insert(object.get(), id, uuid);
      }
    }
    // A comparison looks up every id and uuid, so it runs only now and then, but at every step
    // close to the first growth at 1700, where the order changes.
    if (step % 1500 == 0 || (index.entryCount() >= 1690 && index.entryCount() <= 1710)) compare(step);
  }
  // Guards the test itself: repeated insertOnce calls and replacements add nothing to the count,
  // so this confirms that the second growth really took place.
  ASSERT_GT(index.entryCount(), 25700);
  compare(operations);
}

TEST(IdHashTableTest, LookupsAreExactAndIgnoreNull) {
  RefBaseObj a;
  IdHashTable index;
  index.insert(&a, "Abc", "U-1");
  // A null object is ignored altogether: the count stays at 1 and its id cannot be found.
  index.insert(nullptr, "ignored", nullptr);
  EXPECT_EQ(index.entryCount(), 1);
  EXPECT_EQ(index.find("Abc"), &a);
  EXPECT_EQ(index.find("abc"), nullptr);
  EXPECT_EQ(index.find("Ab"), nullptr);
  EXPECT_EQ(index.find(nullptr), nullptr);
  EXPECT_EQ(index.find("ignored"), nullptr);
  EXPECT_EQ(index.findByUuid("U-1"), &a);
  EXPECT_EQ(index.findByUuid("u-1"), nullptr);
  EXPECT_EQ(index.findByUuid(nullptr), nullptr);
  index.clear();
  EXPECT_EQ(index.entryCount(), 0);
  EXPECT_EQ(index.find("Abc"), nullptr);
}

// The index holds objects it does not own; a destroyed object is never returned.
TEST(IdHashTableTest, DestroyedObjectLeavesEveryIndex) {
  IdHashTable first;
  IdHashTable second;
  RefBaseObj survivor;
  auto doomed = std::make_unique<RefBaseObj>();
  first.insert(&survivor, "same", "U-same");
  first.insert(doomed.get(), "same", "U-same");
  second.insert(doomed.get(), "other", "U-other");
  ASSERT_EQ(first.find("same"), doomed.get());
  // Nothing is called on either index here; destroying the object is enough to take its entries
  // out of both. The older entry under the same id and uuid then becomes the answer.
  doomed.reset();
  EXPECT_EQ(first.find("same"), &survivor);
  EXPECT_EQ(first.findByUuid("U-same"), &survivor);
  EXPECT_EQ(second.find("other"), nullptr);
  EXPECT_EQ(second.findByUuid("U-other"), nullptr);
}

// The entries of destroyed objects are reused, so that adding and destroying objects keeps the
// index's memory; the chains keep their order around them.
TEST(IdHashTableTest, EntriesOfDestroyedObjectsAreReused) {
  IdHashTable index;
  RefBaseObj earlier;
  RefBaseObj later;
  index.insert(&earlier, "dup", nullptr);
  for (int i = 0; i < 5000; ++i) {
    auto passing = std::make_unique<RefBaseObj>();
    // Passing objects alternate between the shared id and ids of their own, so freed entries are
    // reused both inside the "dup" chain and in other chains.
    index.insert(passing.get(), i % 2 == 0 ? "dup" : ("p" + std::to_string(i)).c_str(), "U-passing");
  }
  index.insert(&later, "dup", nullptr);
  // At most three objects are alive at once: earlier, one passing object and later. The count
  // below still reports all insertions, 1 + 5000 + 1 = 5002.
  EXPECT_LE(index.storedEntries(), 3u);
  EXPECT_EQ(index.entryCount(), 5002);
  EXPECT_EQ(index.find("dup"), &later);
  EXPECT_EQ(index.find("p1"), nullptr);
  EXPECT_EQ(index.findByUuid("U-passing"), nullptr);
}

// Indexing an object again under the same id, in the same table, reuses its entry, which is then
// found first as a new one would be.
TEST_F(RefTableTest, ObjectIndexedAgainKeepsOneEntry) {
  KestromRefTable* table = CreateRefTable("Doc", nullptr);
  KestromRefTable* other = CreateRefTable("Other", nullptr);
  const IdHashTable& index = tableOf(table)->index();
  const Owned package(create("Package"));
  setRefTable(package.get(), table);
  KestromObjectColl* owned = getOwnedElement(package.get());
  Owned first = indexedIn(table, "X1", "U1");
  Owned rival = indexedIn(table, "X1", "U2");
  ASSERT_EQ(findById("X1"), rival.get());
  const std::size_t stored = index.storedEntries();
  for (int i = 0; i < 3; ++i) {
    // Going to the other table and back indexes the object again in the first table. Adding it to
    // the package's collection, which uses that table too, is a second way in; the removal leaves
    // the object alive, still owned by first.
    setRefTable(first.get(), other);
    setRefTable(first.get(), table);
    ASSERT_EQ(Add_Object(owned, first.get()), 1);
    Remove_Object_inx(owned, 1);
  }
  EXPECT_EQ(index.storedEntries(), stored);
  EXPECT_EQ(findById("X1"), first.get());

  // Objects added and deleted leave no entries behind.
  for (int i = 0; i < 1000; ++i) {
    // A raw handle, since the collection takes the object over and Delete_Object_inx destroys it.
    // An Owned here would destroy it twice.
    KestromObject* passing = create("Class");
    setXid(passing, ("c" + std::to_string(i)).c_str());
    ASSERT_EQ(Add_Object(owned, passing), 1);
    Delete_Object_inx(owned, 1);
  }
  // One extra entry is allowed because the first passing object may need a new one, which the
  // other 999 then reuse.
  EXPECT_LE(index.storedEntries(), stored + 1);
}

TEST_F(RefTableTest, DestroyedTopLevelObjectIsNotFound) {
  KestromRefTable* table = CreateRefTable("Doc", nullptr);
  // release() ends the ownership of the Owned, so that the explicit UMLDestroy below is the only
  // one and its return value can be checked.
  KestromObject* h = indexedIn(table, "X1", "U1").release();
  ASSERT_EQ(findById("X1"), h);
  ASSERT_EQ(UMLDestroy(h), 1);
  EXPECT_EQ(findById("X1"), nullptr);
  EXPECT_EQ(findByUUID("U1"), nullptr);
}

// ---- the table stack --------------------------------------------------------------------------

TEST_F(RefTableTest, CreateAndPopWorkTheTopOfTheStack) {
  // PopRefTable returns the table that is on top afterwards, not the one it removed. Null
  // therefore means an empty stack, whether the last table was just popped or there was none.
  EXPECT_EQ(PopRefTable(), nullptr);
  KestromRefTable* lower = CreateRefTable("Model1", "C:\\models");
  KestromRefTable* upper = CreateRefTable(nullptr, nullptr);
  EXPECT_EQ(tableOf(upper), kestrom::topRefTable());
  EXPECT_STREQ(tableOf(lower)->getName(), "Model1");
  EXPECT_STREQ(tableOf(lower)->getFolder(), "C:\\models");
  EXPECT_EQ(tableOf(upper)->getName(), nullptr);
  // A null folder reads back as an empty string, while a null name stays null.
  EXPECT_STREQ(tableOf(upper)->getFolder(), "");
  EXPECT_EQ(PopRefTable(), lower);
  EXPECT_EQ(PopRefTable(), nullptr);
  EXPECT_EQ(PopRefTable(), nullptr);
}

TEST_F(RefTableTest, FindByIdGuards) {
  EXPECT_EQ(findById("X1"), nullptr);  // no table at all
  KestromRefTable* table = CreateRefTable("Doc", nullptr);
  const Owned h = indexedIn(table, "X1");
  EXPECT_EQ(findById(nullptr), nullptr);
  EXPECT_EQ(findById(""), nullptr);
  EXPECT_EQ(findByUUID(nullptr), nullptr);
  EXPECT_EQ(findByUUID(""), nullptr);
  EXPECT_EQ(findById("X1"), h.get());
}

TEST_F(RefTableTest, OnlyATopLevelObjectWithAnIdIsIndexedWhenGivenATable) {
  KestromRefTable* table = CreateRefTable("Doc", nullptr);
  const Owned withId = indexedIn(table, "X1", "U1");
  const Owned withoutId = indexedIn(table, nullptr, "U2");
  const Owned emptyId = indexedIn(table, "", "U3");
  EXPECT_EQ(findById("X1"), withId.get());
  EXPECT_EQ(findByUUID("U1"), withId.get());
  // The uuid does not help an object without an id: it is not indexed at all, although it does get
  // the table, as the last check shows.
  EXPECT_EQ(findByUUID("U2"), nullptr);
  EXPECT_EQ(findByUUID("U3"), nullptr);
  EXPECT_EQ(object(withoutId.get())->getRefTable(), tableOf(table));
}

// Search order: the stack from the top down, then the retired tables from the oldest.
TEST_F(RefTableTest, SearchGoesDownTheStackThenThroughRetiredTablesOldestFirst) {
  KestromRefTable* t1 = CreateRefTable("T1", nullptr);
  KestromRefTable* t2 = CreateRefTable("T2", nullptr);
  KestromRefTable* t3 = CreateRefTable("T3", nullptr);
  const Owned x1 = indexedIn(t1, "X");
  const Owned x2 = indexedIn(t2, "X");
  const Owned x3 = indexedIn(t3, "X");
  const Owned y2 = indexedIn(t2, "Y");
  const Owned y3 = indexedIn(t3, "Y");
  const Owned z1 = indexedIn(t1, "Z");

  EXPECT_EQ(findById("X"), x3.get());
  EXPECT_EQ(PopRefTable(), t2);  // retired: T3
  // T3 also holds an "X", but retired tables come after the whole stack, so T2 answers.
  EXPECT_EQ(findById("X"), x2.get());
  EXPECT_EQ(findById("Y"), y2.get());
  EXPECT_EQ(PopRefTable(), t1);  // retired: T3, T2
  EXPECT_EQ(findById("X"), x1.get());
  // T1 has no "Y", so the search reaches the retired tables. T3 was retired before T2, so its
  // object is found although T2 was nearer in the stack.
  EXPECT_EQ(findById("Y"), y3.get());
  EXPECT_EQ(findById("Z"), z1.get());
  EXPECT_STREQ(kestrom::findRefTableName("Y", true), "T3");

  // Popping the last table also drops the retired ones from the search, so ids in T2 and T3 vanish
  // along with those in T1.
  EXPECT_EQ(PopRefTable(), nullptr);
  for (const char* id : {"X", "Y", "Z"}) EXPECT_EQ(findById(id), nullptr) << id;
  EXPECT_EQ(kestrom::findRefTableByName("T1"), nullptr);
  // The objects live on, and so do the tables they use.
  EXPECT_STREQ(getXid(y3.get()), "Y");
  EXPECT_EQ(object(y3.get())->getRefTable(), tableOf(t3));
  EXPECT_STREQ(object(y3.get())->getRefTable()->getName(), "T3");
}

TEST_F(RefTableTest, FindByUuidPrefersTheTableNearestTheTop) {
  KestromRefTable* lower = CreateRefTable("Lower", nullptr);
  KestromRefTable* upper = CreateRefTable("Upper", nullptr);
  const Owned below = indexedIn(lower, "A", "U");
  const Owned above = indexedIn(upper, "B", "U");
  EXPECT_EQ(findByUUID("U"), above.get());
  PopRefTable();
  EXPECT_EQ(findByUUID("U"), below.get());
}

// Objects and collections keep their table alive after the stack let it go.
TEST_F(RefTableTest, TablePoppedWhileInUseStaysValidForItsUsers) {
  KestromRefTable* table = CreateRefTable("Doc", "/models");
  const Owned holder = indexedIn(table, "P1");
  const Owned package(create("Package"));
  setRefTable(package.get(), table);
  EXPECT_EQ(PopRefTable(), nullptr);

  EXPECT_EQ(findById("P1"), nullptr);
  const RefTablePtr* kept = object(holder.get())->getRefTable();
  ASSERT_EQ(kept, tableOf(table));
  EXPECT_STREQ(kept->getName(), "Doc");
  EXPECT_STREQ(kept->getFolder(), "/models");

  // The package's composition still uses the table: new members enter its index.
  KestromObject* member = create("Class");
  // The id is set before Add_Object, because joining the collection gives the member the package's
  // table and indexes it there. The package then owns the member.
  setXid(member, "C1");
  ASSERT_EQ(Add_Object(getOwnedElement(package.get()), member), 1);
  EXPECT_EQ(object(member)->getRefTable(), tableOf(table));
  EXPECT_EQ(tableOf(table)->index().find("C1"), object(member));
  EXPECT_EQ(findById("C1"), nullptr);

  // A new stack does not see the abandoned table.
  CreateRefTable("Doc", nullptr);
  // The new table has the same name as the old one, so this and the next check show that neither
  // ids nor names lead back to the abandoned table.
  EXPECT_EQ(findById("P1"), nullptr);
  EXPECT_NE(kestrom::findRefTableByName("Doc"), tableOf(table));
}

// ---- overrides and table names ------------------------------------------------------------------

TEST_F(RefTableTest, OverrideNamesTheDocumentOfLinksToAnObject) {
  KestromRefTable* table = CreateRefTable("Doc1", nullptr);
  const Owned a = indexedIn(table, "A");
  const Owned b = indexedIn(table, "B");
  const Owned c = indexedIn(table, "C");
  const Owned d = indexedIn(table, "D");
  OverrideRefTableName(table, "A", "DocA");
  OverrideRefTableName(table, "B", "DocB");
  OverrideRefTableName(table, "C", "DocC");
  // A second override of an id replaces the first. B and A are overridden again out of order,
  // after other ids were added, so the replacement must not depend on the entry being the latest.
  OverrideRefTableName(table, "B", "DocB2");
  OverrideRefTableName(table, "A", "DocA2");

  struct Case {
    const char* id;
    bool raw;
    const char* name;
  };
  // With raw set, the table's own name is given and overrides are passed over. D has no override,
  // so both forms give "Doc1".
  const Case cases[] = {
      {"A", false, "DocA2"}, {"B", false, "DocB2"}, {"C", false, "DocC"}, {"D", false, "Doc1"},
      {"A", true, "Doc1"},   {"B", true, "Doc1"},   {"D", true, "Doc1"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.id) + (k.raw ? " raw" : ""));
    EXPECT_STREQ(kestrom::findRefTableName(k.id, k.raw), k.name);
  }
  EXPECT_EQ(kestrom::findRefTableName("E", false), nullptr);
  EXPECT_EQ(kestrom::findRefTableName(nullptr, false), nullptr);
}

TEST_F(RefTableTest, OverrideOfAnIdThatTheTableDoesNotHoldIsNotUsed) {
  KestromRefTable* lower = CreateRefTable("Lower", nullptr);
  KestromRefTable* upper = CreateRefTable("Upper", nullptr);
  const Owned a = indexedIn(lower, "A");
  OverrideRefTableName(upper, "A", "Elsewhere");
  // The override sits in the upper table, but "A" is held by the lower one, and only overrides of
  // the table that holds the id count.
  EXPECT_STREQ(kestrom::findRefTableName("A", false), "Lower");
  // A null name, id or table makes the call do nothing; the name found afterwards is unchanged.
  OverrideRefTableName(lower, "A", nullptr);
  OverrideRefTableName(lower, nullptr, "X");
  OverrideRefTableName(nullptr, "A", "X");
  EXPECT_STREQ(kestrom::findRefTableName("A", false), "Lower");
}

TEST_F(RefTableTest, FindRefTableByNameTakesTheFirstNamedTableInSearchOrder) {
  KestromRefTable* first = CreateRefTable("Same", nullptr);
  CreateRefTable(nullptr, nullptr);
  KestromRefTable* second = CreateRefTable("Same", nullptr);
  // The unnamed table in between is passed over. After the pop the second "Same" is retired, so
  // the first, still on the stack, comes before it.
  EXPECT_EQ(kestrom::findRefTableByName("Same"), tableOf(second));
  PopRefTable();
  EXPECT_EQ(kestrom::findRefTableByName("Same"), tableOf(first));
  EXPECT_EQ(kestrom::findRefTableByName("same"), nullptr);
  EXPECT_EQ(kestrom::findRefTableByName(""), nullptr);
  EXPECT_EQ(kestrom::findRefTableByName(nullptr), nullptr);
}

// ---- reference strings ------------------------------------------------------------------------

TEST_F(RefTableTest, SingleReferencesAreStoredInReferenceForm) {
  struct Case {
    const char* value;
    const char* stored;
  };
  // A value is kept as it is only if it starts with a known prefix, lower case and with the equals
  // sign; anything else is taken as an id and gets "anid=". So "Anid=X1" becomes "anid=Anid=X1",
  // and an empty value becomes "anid=", whereas null clears the reference.
  const Case cases[] = {
      {"X1", "anid=X1"},
      {"anid=X1", "anid=X1"},
      {"uuid=U1", "uuid=U1"},
      {"href=M.xml|X1", "href=M.xml|X1"},
      {"Anid=X1", "anid=Anid=X1"},
      {"anid", "anid=anid"},
      {"", "anid="},
  };
  const Owned h(create("Class"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    setNamespace_ref(h.get(), c.value);
    EXPECT_STREQ(getNamespace_ref(h.get()), c.stored);
  }
  setNamespace_ref(h.get(), nullptr);
  EXPECT_EQ(getNamespace_ref(h.get()), nullptr);
}

TEST_F(RefTableTest, IsLocalReference) {
  EXPECT_FALSE(kestrom::isLocalReference("anid=X1"));  // no table
  EXPECT_TRUE(kestrom::isLocalReference("X1"));
  KestromRefTable* lower = CreateRefTable(nullptr, nullptr);
  const Owned low = indexedIn(lower, "LOW");
  KestromRefTable* top = CreateRefTable(nullptr, nullptr);
  const Owned x = indexedIn(top, "X1");

  struct Case {
    const char* reference;
    bool local;
  };
  // An "anid=" reference is local only if the top table itself holds the id: LOW sits one table
  // lower and fails. A bare id is local without any lookup, even NONE, which no table holds.
  const Case unnamed[] = {
      {"anid=X1", true}, {"anid=LOW", false}, {"anid=NONE", false}, {"X1", true},       {"NONE", true},
      {"uuid=U1", false}, {"href=M.xml|X1", false}, {"", false},     {nullptr, false},
  };
  for (const Case& c : unnamed) {
    SCOPED_TRACE(c.reference ? c.reference : "(null)");
    EXPECT_EQ(kestrom::isLocalReference(c.reference), c.local);
  }
  // Never local while a named table is on top; a bare id always is.
  tableOf(top)->setName("Doc");
  EXPECT_FALSE(kestrom::isLocalReference("anid=X1"));
  EXPECT_TRUE(kestrom::isLocalReference("X1"));
  // An empty name counts as no name, so the reference is local again.
  tableOf(top)->setName("");
  EXPECT_TRUE(kestrom::isLocalReference("anid=X1"));
}

TEST_F(RefTableTest, FindByReferenceResolvesEachForm) {
  KestromRefTable* table = CreateRefTable("Doc", nullptr);
  const Owned target = indexedIn(table, "X1", "U1");
  struct Case {
    const char* reference;
    bool found;
  };
  // For a link only the part after the bar is used to look up the object; "Other.xml" need not
  // match the table's name "Doc". The key must be xmi.id or xmi.uuid, and its value is taken
  // exactly, so the space in "= U1" prevents a match.
  const Case cases[] = {
      {"anid=X1", true},
      {"uuid=U1", true},
      {"href=Other.xml|.//[@xmi.uuid=U1]", true},
      {"href=Other.xml|.//[@xmi.id=X1]", true},
      {"href=Other.xml|descendant(1,#element,xmi.uuid,U1)", true},
      {"href=Other.xml|X1", true},
      {"href=X1", true},  // no bar: the whole url is the id
      {"href=Other.xml|.//[@xmi.uuid= U1]", false},
      {"href=Other.xml|.//[@name=X1]", false},
      {"href=Other.xml|.//[@href=X1]", false},
      {"X1", false},  // a bare id is not a stored reference
      {"anid=x1", false},
      {"anid=", false},
      {"uuid=", false},
      {"", false},
      {nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reference ? c.reference : "(null)");
    EXPECT_EQ(kestrom::findByReference(c.reference), c.found ? object(target.get()) : nullptr);
    EXPECT_EQ(kestrom::resolveReference(c.reference), c.found ? object(target.get()) : nullptr);
  }
}

// A link is parsed, never loaded: only objects already in a table are found.
TEST_F(RefTableTest, FindByReferenceOfALinkNeverOpensTheDocument) {
  ScratchDir dir;
  const std::string linked = dir.path("Linked.xml");
  // The document really contains the object that the links name, so a lookup that opened it would
  // have something to find and the null checks below would fail.
  writeFile(linked,
            "<?xml version='1.0'?>\n<XMI xmi.version='1.0'><XMI.content>\n"
            "<UML:Class xmi.id='L1' xmi.uuid='UL1' name='Linked'/>\n"
            "</XMI.content></XMI>\n");
  KestromRefTable* table = CreateRefTable("Doc", dir.root().c_str());
  EXPECT_EQ(kestrom::findByReference(("href=" + linked + "|.//[@xmi.uuid=UL1]").c_str()), nullptr);
  EXPECT_EQ(kestrom::findByReference(("href=" + linked + "|L1").c_str()), nullptr);

  // Through a reference collection and a single reference: the same.
  const Owned holder(create("Class"));
  KestromReferenceColl* refs = getClientDependency(holder.get());
  AddRefTo(refs, ("href=" + linked + "|.//[@xmi.uuid=UL1]").c_str());
  EXPECT_EQ(ReferencedItem(refs, 1), nullptr);
  setNamespace_ref(holder.get(), ("href=" + linked + "|L1").c_str());
  EXPECT_EQ(getNamespace(holder.get()), nullptr);

  // Once the object is in a table, the link finds it.
  const Owned indexed = indexedIn(table, "L1", "UL1");
  // The same stored references gave null before. They are resolved anew at each call, so a failed
  // lookup is not remembered.
  EXPECT_EQ(ReferencedItem(refs, 1), indexed.get());
  EXPECT_EQ(getNamespace(holder.get()), indexed.get());
}

}  // namespace
