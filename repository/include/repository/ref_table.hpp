// Reference tables: one per XMI document held in memory, on a process-wide stack. A table
// indexes its document's objects by xmi.id, knows the document's name and folder, and keeps
// overrides that make links to chosen objects name another document. Popped tables are
// retired and stay searchable until the stack empties.
#pragma once

#include "repository/config.hpp"
#include "repository/text.hpp"

#include <cstddef>
#include <deque>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace REPO_NAMESPACE {

class IdHashTable;

// One entry of an id index. The object is not owned; the entry leaves its index, to be reused,
// when the object dies.
struct IndexEntry {
  RootObject* object = nullptr;
  Text id;
  Text uuid;
  IdHashTable* index = nullptr;
  std::uint64_t linkedAt = 0;  // when the entry last went to the head of its chain (see walkBefore)

  // The entries of one index that share an id, and those that share a uuid: rings, linked both
  // ways, each reached from its key's slot. A free entry chains the free list through nextOfId.
  IndexEntry* nextOfId = nullptr;
  IndexEntry* previousOfId = nullptr;
  IndexEntry* nextOfUuid = nullptr;
  IndexEntry* previousOfUuid = nullptr;
  // The entries that name the same object, in every index, linked both ways so that a dying
  // index unlinks each of its entries at once.
  IndexEntry* nextOfObject = nullptr;
  IndexEntry* previousOfObject = nullptr;
};

// A hash table of rings of entries by one of their texts: open addressing with linear probing
// over a power-of-two array that doubles before it is three quarters full. A slot holds the
// ring's first entry and the key's hash.
template <Text IndexEntry::*key, IndexEntry* IndexEntry::*next, IndexEntry* IndexEntry::*previous>
class EntryRings {
 public:
  static std::size_t hashOf(std::string_view text) noexcept { return std::hash<std::string_view>{}(text); }

  // The first entry of the key's ring, or null.
  IndexEntry* ring(std::string_view text) const noexcept {
    const Slot* slot = find(text, hashOf(text));
    return slot != nullptr ? slot->first : nullptr;
  }
  // Room for one more key, so that add never allocates.
  void reserveOneMore() {
    if ((keys_ + 1) * 4 > slots_.size() * 3) rehash(slots_.empty() ? minimumSlots : slots_.size() * 2);
  }
  // Into the key's ring, as its first entry or as its last.
  void add(IndexEntry& entry, bool first) noexcept;
  void remove(IndexEntry& entry) noexcept;
  void clear() noexcept {
    slots_.clear();
    keys_ = 0;
  }

 private:
  struct Slot {
    IndexEntry* first = nullptr;
    std::size_t hash = 0;
  };
  static constexpr std::size_t minimumSlots = 16;

  std::size_t mask() const noexcept { return slots_.size() - 1; }
  const Slot* find(std::string_view text, std::size_t hash) const noexcept;
  Slot* find(std::string_view text, std::size_t hash) noexcept {
    return const_cast<Slot*>(std::as_const(*this).find(text, hash));
  }
  void rehash(std::size_t slotCount);
  void erase(Slot& slot) noexcept;

  std::vector<Slot> slots_;
  std::size_t keys_ = 0;
};

// The id index of one table. Lookups by id and by uuid are hash lookups. Which of several
// entries answers is the one a walk of chained buckets (hash below, 17 buckets growing to 257,
// 4099 and 65551 at 100 entries a bucket, new entries at a chain's head, a growth reversing
// what stays together) meets first: by id the head of the id's chain, by uuid the first in
// bucket order.
class REPO_EXPORT IdHashTable {
 public:
  IdHashTable() = default;
  IdHashTable(const IdHashTable&) = delete;
  IdHashTable& operator=(const IdHashTable&) = delete;
  ~IdHashTable();

  // The hash of the walk order's buckets.
  static std::uint32_t hash(const char* id);

  void insert(RootObject* object, const char* id, const char* uuid);
  // insert, unless the object has an entry of this id here already: that entry takes the new
  // uuid and goes to the head of its chain, as a new entry would.
  void insertOnce(RootObject* object, const char* id, const char* uuid);
  RootObject* find(const char* id) const;
  RootObject* findByUuid(const char* uuid) const;
  void clear();

  std::int32_t entryCount() const noexcept { return entryCount_; }
  // The entries held in memory, in use or free for reuse.
  std::size_t storedEntries() const noexcept { return entries_.size(); }

  // Called by a dying object: every entry naming it forgets it.
  static void forget(RootObject& object) noexcept;

 private:
  // A growth of the walk order's buckets: the entries linked up to then were rehashed.
  struct Growth {
    std::uint64_t lastLinked;
    std::uint32_t bucketsBefore;
  };

  void link(IndexEntry& entry) noexcept;
  void unlink(IndexEntry& entry) noexcept;
  void release(IndexEntry& entry) noexcept;
  void countInsertion();
  bool walkBefore(const IndexEntry& a, const IndexEntry& b) const;
  bool chainBefore(const IndexEntry& a, const IndexEntry& b, std::size_t growths) const;

  EntryRings<&IndexEntry::id, &IndexEntry::nextOfId, &IndexEntry::previousOfId> byId_;
  EntryRings<&IndexEntry::uuid, &IndexEntry::nextOfUuid, &IndexEntry::previousOfUuid> byUuid_;
  std::deque<IndexEntry> entries_;  // stable storage of every entry
  IndexEntry* free_ = nullptr;      // entries of dead objects, chained through nextOfId
  std::int32_t entryCount_ = 0;
  std::uint64_t links_ = 0;
  std::uint32_t walkBuckets_ = 17;
  // An id's ring holds its entries newest first, or, after an odd number of growths, last.
  bool newestLast_ = false;
  std::vector<Growth> growths_;  // since the index was made or last cleared
};

class REPO_EXPORT RefTablePtr {
 public:
  RefTablePtr(const char* name, const char* folder);
  RefTablePtr(const RefTablePtr&) = delete;
  RefTablePtr& operator=(const RefTablePtr&) = delete;
  ~RefTablePtr();

  const char* getName() const noexcept { return name_.get(); }
  void setName(const char* name) { name_.assign(name); }
  const char* getFolder() const noexcept { return folder_.get(); }
  IdHashTable& index() noexcept { return index_; }
  const IdHashTable& index() const noexcept { return index_; }

  void addOverride(const char* id, const char* documentName);
  const char* overrideFor(const char* id) const;

  // Objects and collections that point at the table hold it, so a table that the stack has
  // given up lives on until nothing uses it.
  static void hold(RefTablePtr* table) noexcept;
  static void drop(RefTablePtr* table) noexcept;

 private:
  friend class TableStack;

  struct Override {
    Text id;
    Text documentName;
  };

  IdHashTable index_;
  std::vector<Override> overrides_;  // newest last
  Text name_;
  Text folder_;
  std::int32_t users_ = 0;
  bool abandoned_ = false;  // off the stack and the retired list
};

// The process-wide stack of tables and the retired list, searched top down, then oldest retired first.
REPO_EXPORT RefTablePtr* CreateRefTable(const char* name, const char* folder);
REPO_EXPORT RefTablePtr* PopRefTable();
REPO_EXPORT void OverrideRefTableName(RefTablePtr* table, const char* id, const char* documentName);
REPO_EXPORT RefTablePtr* topRefTable();
REPO_EXPORT RootObject* findById(const char* id);
REPO_EXPORT RootObject* findByUUID(const char* uuid);
// The document name a link to the object with this id names: the holding table's override for
// the id unless raw, else the holding table's name.
REPO_EXPORT const char* findRefTableName(const char* id, bool raw);
REPO_EXPORT RefTablePtr* findRefTableByName(const char* name);
// The first table, in the search order, whose index holds an object with this uuid.
REPO_EXPORT RefTablePtr* findRefTableByUUID(const char* uuid);

// Reference strings: "anid=" id, "uuid=" uuid, "href=" url|xpointer; a bare id means "anid=" id.
REPO_EXPORT bool hasReferencePrefix(const char* text);
REPO_EXPORT void setReferenceString(Text& slot, const char* value);
REPO_EXPORT Text storedReferenceForm(const char* value);
// Only objects already in a table are found: a link is parsed, never loaded.
REPO_EXPORT RootObject* findByReference(const char* reference);
REPO_EXPORT RootObject* resolveReference(const char* reference);
// Whether the writer may put the reference into an attribute list as a bare id.
REPO_EXPORT bool isLocalReference(const char* reference);
// The text after "anid=", or the reference itself.
REPO_EXPORT const char* stripIdPrefix(const char* reference);

}  // namespace REPO_NAMESPACE
