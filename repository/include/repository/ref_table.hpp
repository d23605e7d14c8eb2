// Reference tables: one per XMI document held in memory, on a process-wide stack. A table
// indexes its document's objects by xmi.id, knows the document's name and folder, and keeps
// overrides that make links to chosen objects name another document. Popped tables are
// retired and stay searchable until the stack empties.
#pragma once

#include "repository/config.hpp"
#include "repository/text.hpp"

#include <deque>
#include <vector>

namespace REPO_NAMESPACE {

class IdHashTable;

// One entry of an id index. The object is not owned; the entry leaves its index, to be reused,
// when the object dies.
struct IndexEntry {
  RootObject* object = nullptr;
  Text id;
  Text uuid;
  std::uint32_t bucketHash = 0;   // IdHashTable::hash of the id
  std::uint32_t fingerprint = 0;  // a second, well-mixed hash: most mismatches end here

  IdHashTable* index = nullptr;
  IndexEntry* nextInBucket = nullptr;  // in a chain, or the next free entry
  IndexEntry* previousInBucket = nullptr;
  // The entries that name the same object, in every index, linked both ways so that a dying
  // index unlinks each of its entries at once.
  IndexEntry* nextOfObject = nullptr;
  IndexEntry* previousOfObject = nullptr;
};

class REPO_EXPORT IdHashTable {
 public:
  IdHashTable();
  IdHashTable(const IdHashTable&) = delete;
  IdHashTable& operator=(const IdHashTable&) = delete;
  ~IdHashTable();

  static std::uint32_t hash(const char* id);
  // FNV-1a: ids that the bucket hash maps alike rarely share it, so a chain walk compares
  // numbers, not texts.
  static std::uint32_t fingerprint(const char* id);

  void insert(RootObject* object, const char* id, const char* uuid);
  // insert, unless the object has an entry of this id here already: that entry takes the new
  // uuid and goes to the head of its chain, as a new entry would.
  void insertOnce(RootObject* object, const char* id, const char* uuid);
  RootObject* find(const char* id) const;
  RootObject* findByUuid(const char* uuid) const;
  void clear();

  std::int32_t bucketCount() const noexcept { return static_cast<std::int32_t>(buckets_.size()); }
  std::int32_t entryCount() const noexcept { return entryCount_; }
  // The entries held in memory, in use or free for reuse.
  std::size_t storedEntries() const noexcept { return entries_.size(); }

  // Called by a dying object: every entry naming it forgets it.
  static void forget(RootObject& object) noexcept;

 private:
  void grow(std::size_t newBucketCount);
  IndexEntry*& headOf(const IndexEntry& entry) noexcept { return buckets_[entry.bucketHash % buckets_.size()]; }
  void linkAtHead(IndexEntry& entry) noexcept;
  void unlink(IndexEntry& entry) noexcept;
  void release(IndexEntry& entry) noexcept;

  std::vector<IndexEntry*> buckets_;
  std::deque<IndexEntry> entries_;  // stable storage of every entry
  IndexEntry* free_ = nullptr;      // entries of dead objects, chained through nextInBucket
  std::int32_t entryCount_ = 0;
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
