#include "repository/ref_table.hpp"

#include "repository/root_object.hpp"
#include "repository/simple_xlink.hpp"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

namespace REPO_NAMESPACE {

// ---- rings of entries by key --------------------------------------------------------------------

template <Text IndexEntry::*key, IndexEntry* IndexEntry::*next, IndexEntry* IndexEntry::*previous>
auto EntryRings<key, next, previous>::find(std::string_view text, std::size_t hash) const noexcept -> const Slot* {
  if (slots_.empty()) return nullptr;
  for (std::size_t at = hash & mask();; at = (at + 1) & mask()) {
    const Slot& slot = slots_[at];
    if (slot.first == nullptr) return nullptr;
    if (slot.hash == hash && (slot.first->*key).view() == text) return &slot;
  }
}

template <Text IndexEntry::*key, IndexEntry* IndexEntry::*next, IndexEntry* IndexEntry::*previous>
void EntryRings<key, next, previous>::rehash(std::size_t slotCount) {
  std::vector<Slot> old(slotCount);
  old.swap(slots_);
  for (const Slot& slot : old) {
    if (slot.first == nullptr) continue;
    std::size_t at = slot.hash & mask();
    while (slots_[at].first != nullptr) at = (at + 1) & mask();
    slots_[at] = slot;
  }
}

template <Text IndexEntry::*key, IndexEntry* IndexEntry::*next, IndexEntry* IndexEntry::*previous>
void EntryRings<key, next, previous>::add(IndexEntry& entry, bool first) noexcept {
  const std::string_view text = (entry.*key).view();
  const std::size_t hash = hashOf(text);
  if (Slot* slot = find(text, hash)) {
    IndexEntry* const head = slot->first;
    IndexEntry* const last = head->*previous;
    entry.*next = head;
    entry.*previous = last;
    last->*next = &entry;
    head->*previous = &entry;
    if (first) slot->first = &entry;
    return;
  }
  std::size_t at = hash & mask();
  while (slots_[at].first != nullptr) at = (at + 1) & mask();
  slots_[at] = Slot{&entry, hash};
  entry.*next = &entry;
  entry.*previous = &entry;
  ++keys_;
}

template <Text IndexEntry::*key, IndexEntry* IndexEntry::*next, IndexEntry* IndexEntry::*previous>
void EntryRings<key, next, previous>::remove(IndexEntry& entry) noexcept {
  const std::string_view text = (entry.*key).view();
  Slot* slot = find(text, hashOf(text));
  if (slot == nullptr) return;
  if (entry.*next == &entry) {
    erase(*slot);
  } else {
    (entry.*previous)->*next = entry.*next;
    (entry.*next)->*previous = entry.*previous;
    if (slot->first == &entry) slot->first = entry.*next;
  }
  entry.*next = nullptr;
  entry.*previous = nullptr;
}

// Later slots of the probe run move back into the gap, so that no lookup stops short.
template <Text IndexEntry::*key, IndexEntry* IndexEntry::*next, IndexEntry* IndexEntry::*previous>
void EntryRings<key, next, previous>::erase(Slot& slot) noexcept {
  std::size_t gap = static_cast<std::size_t>(&slot - slots_.data());
  for (std::size_t at = (gap + 1) & mask(); slots_[at].first != nullptr; at = (at + 1) & mask()) {
    const std::size_t home = slots_[at].hash & mask();
    // The entry may fill the gap when its home lies outside (gap, at] on the ring of slots.
    const bool staysAfterGap = gap < at ? (home > gap && home <= at) : (home > gap || home <= at);
    if (staysAfterGap) continue;
    slots_[gap] = slots_[at];
    gap = at;
  }
  slots_[gap] = Slot{};
  --keys_;
}

// ---- id index -------------------------------------------------------------------------------

namespace {
constexpr std::int32_t entriesPerWalkBucket = 100;

std::uint32_t nextWalkBucketCount(std::uint32_t current) {
  if (current < 20) return 257;
  if (current < 300) return 4099;
  if (current < 5000) return 65551;
  return current;
}
}  // namespace

IdHashTable::~IdHashTable() { clear(); }

std::uint32_t IdHashTable::hash(const char* id) {
  if (id == nullptr || *id == '\0') return 0;
  // Bytes are taken from both ends at once; an odd length adds the middle byte twice.
  const auto* bytes = reinterpret_cast<const unsigned char*>(id);
  std::size_t front = 0;
  std::size_t back = std::strlen(id);  // one past the byte still to be taken from the end
  std::uint32_t h = 0;
  std::uint32_t s = 24 - (bytes[back - 1] & 7u);
  while (front < back) {
    h += static_cast<std::uint32_t>(bytes[front]) << s;
    ++front;
    s = (25 - s) % 25;
    h += static_cast<std::uint32_t>(bytes[back - 1]) << s;
    --back;
    s = 24 - s;
  }
  return h;
}

void IdHashTable::insert(RootObject* object, const char* id, const char* uuid) {
  if (object == nullptr) return;
  // Everything that can fail comes before the entry is linked anywhere.
  Text idCopy(id);
  Text uuidCopy(uuid);
  byId_.reserveOneMore();
  byUuid_.reserveOneMore();
  growths_.reserve(growths_.size() + 1);
  if (free_ == nullptr) entries_.emplace_back();
  IndexEntry& entry = free_ != nullptr ? *free_ : entries_.back();
  if (&entry == free_) free_ = entry.nextOfId;
  entry.object = object;
  entry.id = std::move(idCopy);
  entry.uuid = std::move(uuidCopy);
  entry.index = this;
  entry.previousOfObject = nullptr;
  entry.nextOfObject = object->indexEntries_;
  if (entry.nextOfObject != nullptr) entry.nextOfObject->previousOfObject = &entry;
  object->indexEntries_ = &entry;
  link(entry);
  countInsertion();
}

// The walk order's buckets grow as the chained table did; a growth reverses every id's ring.
void IdHashTable::countInsertion() {
  ++entryCount_;
  const std::uint32_t next = nextWalkBucketCount(walkBuckets_);
  if (next == walkBuckets_ || entryCount_ % (entriesPerWalkBucket * static_cast<std::int32_t>(walkBuckets_)) != 0) {
    return;
  }
  growths_.push_back({links_, walkBuckets_});
  walkBuckets_ = next;
  newestLast_ = !newestLast_;
}

void IdHashTable::insertOnce(RootObject* object, const char* id, const char* uuid) {
  if (object == nullptr) return;
  for (IndexEntry* entry = object->indexEntries_; entry != nullptr; entry = entry->nextOfObject) {
    if (entry->index != this || !(entry->id.isNull() ? id == nullptr : entry->id.equals(id))) continue;
    Text uuidCopy(uuid);
    byUuid_.reserveOneMore();
    unlink(*entry);
    entry->uuid = std::move(uuidCopy);
    link(*entry);
    return;
  }
  insert(object, id, uuid);
}

// At the head of its id's chain; the rings have room for its keys.
void IdHashTable::link(IndexEntry& entry) noexcept {
  entry.linkedAt = ++links_;
  if (!entry.id.isNull()) byId_.add(entry, !newestLast_);
  if (!entry.uuid.isNull()) byUuid_.add(entry, true);
}

void IdHashTable::unlink(IndexEntry& entry) noexcept {
  if (!entry.id.isNull()) byId_.remove(entry);
  if (!entry.uuid.isNull()) byUuid_.remove(entry);
}

// The entry leaves its rings and waits for the next insert; its texts are freed now.
void IdHashTable::release(IndexEntry& entry) noexcept {
  unlink(entry);
  entry.object = nullptr;
  entry.id.reset();
  entry.uuid.reset();
  entry.nextOfObject = nullptr;
  entry.previousOfObject = nullptr;
  entry.nextOfId = free_;
  free_ = &entry;
}

RootObject* IdHashTable::find(const char* id) const {
  if (id == nullptr) return nullptr;
  const IndexEntry* first = byId_.ring(id);
  if (first == nullptr) return nullptr;
  return (newestLast_ ? first->previousOfId : first)->object;
}

RootObject* IdHashTable::findByUuid(const char* uuid) const {
  if (uuid == nullptr) return nullptr;
  const IndexEntry* first = byUuid_.ring(uuid);
  if (first == nullptr) return nullptr;
  const IndexEntry* found = first;
  for (const IndexEntry* entry = first->nextOfUuid; entry != first; entry = entry->nextOfUuid) {
    if (walkBefore(*entry, *found)) found = entry;
  }
  return found->object;
}

// Whether a walk of the buckets in index order, each chain from its head, meets a before b.
bool IdHashTable::walkBefore(const IndexEntry& a, const IndexEntry& b) const {
  const std::uint32_t bucketA = hash(a.id.get()) % walkBuckets_;
  const std::uint32_t bucketB = hash(b.id.get()) % walkBuckets_;
  if (bucketA != bucketB) return bucketA < bucketB;
  return chainBefore(a, b, growths_.size());
}

// Whether a stands nearer the head than b in their shared chain once the first `growths`
// growths were made. A growth took the old buckets in index order and each chain from its head
// to the heads of the new chains: what came from a later bucket, or later in the same chain,
// comes first; what was linked since comes before all of it, newest first.
bool IdHashTable::chainBefore(const IndexEntry& a, const IndexEntry& b, std::size_t growths) const {
  const std::uint64_t grownAt = growths == 0 ? 0 : growths_[growths - 1].lastLinked;
  const bool aSince = a.linkedAt > grownAt;
  const bool bSince = b.linkedAt > grownAt;
  if (aSince || bSince) return aSince && (!bSince || a.linkedAt > b.linkedAt);
  const std::uint32_t before = growths_[growths - 1].bucketsBefore;
  const std::uint32_t oldA = hash(a.id.get()) % before;
  const std::uint32_t oldB = hash(b.id.get()) % before;
  if (oldA != oldB) return oldA > oldB;
  return chainBefore(b, a, growths - 1);
}

void IdHashTable::clear() {
  for (IndexEntry& entry : entries_) {
    if (entry.object == nullptr) continue;
    IndexEntry*& before = entry.previousOfObject ? entry.previousOfObject->nextOfObject : entry.object->indexEntries_;
    before = entry.nextOfObject;
    if (entry.nextOfObject != nullptr) entry.nextOfObject->previousOfObject = entry.previousOfObject;
  }
  entries_.clear();
  free_ = nullptr;
  byId_.clear();
  byUuid_.clear();
  entryCount_ = 0;
  growths_.clear();
}

void IdHashTable::forget(RootObject& object) noexcept {
  for (IndexEntry* entry = object.indexEntries_; entry != nullptr;) {
    IndexEntry* next = entry->nextOfObject;
    entry->index->release(*entry);
    entry = next;
  }
  object.indexEntries_ = nullptr;
}

// ---- tables and the process-wide stack ------------------------------------------------------

RefTablePtr::RefTablePtr(const char* name, const char* folder) : name_(name), folder_(folder ? folder : "") {}

RefTablePtr::~RefTablePtr() = default;

void RefTablePtr::addOverride(const char* id, const char* documentName) {
  const auto existing = std::find_if(overrides_.rbegin(), overrides_.rend(),
                                     [&](const Override& o) { return o.id.equals(id); });
  if (existing != overrides_.rend()) overrides_.erase(std::next(existing).base());
  overrides_.push_back({Text(id), Text(documentName)});
}

const char* RefTablePtr::overrideFor(const char* id) const {
  for (auto o = overrides_.rbegin(); o != overrides_.rend(); ++o) {
    if (o->id.equals(id)) return o->documentName.get();
  }
  return nullptr;
}

class TableStack {
 public:
  static TableStack& instance() {
    static TableStack stack;
    return stack;
  }

  TableStack() = default;
  TableStack(const TableStack&) = delete;
  TableStack& operator=(const TableStack&) = delete;
  // At exit, objects that outlive the stack may still hold their tables.
  ~TableStack() {
    letGo(stack_);
    letGo(retired_);
  }

  RefTablePtr* push(const char* name, const char* folder) {
    // Room for every table to retire, so that pop never allocates.
    retired_.reserve(retired_.size() + stack_.size() + 1);
    stack_.push_back(std::make_unique<RefTablePtr>(name, folder));
    return stack_.back().get();
  }

  RefTablePtr* pop() noexcept {
    if (stack_.empty()) return nullptr;
    retired_.push_back(std::move(stack_.back()));
    stack_.pop_back();
    if (stack_.empty()) {
      letGo(retired_);
      forgetLinkedDocuments();
    }
    return top();
  }

  RefTablePtr* top() const noexcept { return stack_.empty() ? nullptr : stack_.back().get(); }

  // Stack from the top down, then the retired tables from the oldest.
  template <typename Visit>
  auto search(Visit visit) const -> decltype(visit(std::declval<RefTablePtr&>())) {
    for (auto table = stack_.rbegin(); table != stack_.rend(); ++table) {
      if (auto found = visit(**table)) return found;
    }
    for (const auto& table : retired_) {
      if (auto found = visit(*table)) return found;
    }
    return {};
  }

 private:
  using Tables = std::vector<std::unique_ptr<RefTablePtr>>;

  // Destroys the tables in order; those still used by live objects are abandoned instead: out
  // of every search, freed with their last user.
  static void letGo(Tables& tables) noexcept {
    for (auto& table : tables) {
      if (table->users_ > 0) {
        table->abandoned_ = true;
        table.release();
      }
    }
    tables.clear();
  }

  Tables stack_;  // top last
  Tables retired_;
};

void RefTablePtr::hold(RefTablePtr* table) noexcept {
  if (table != nullptr) ++table->users_;
}

void RefTablePtr::drop(RefTablePtr* table) noexcept {
  if (table == nullptr) return;
  if (--table->users_ == 0 && table->abandoned_) delete table;
}

RefTablePtr* CreateRefTable(const char* name, const char* folder) {
  return TableStack::instance().push(name, folder);
}

RefTablePtr* PopRefTable() { return TableStack::instance().pop(); }

RefTablePtr* topRefTable() { return TableStack::instance().top(); }

void OverrideRefTableName(RefTablePtr* table, const char* id, const char* documentName) {
  if (table == nullptr || id == nullptr || documentName == nullptr) return;
  table->addOverride(id, documentName);
}

RootObject* findById(const char* id) {
  if (id == nullptr || *id == '\0') return nullptr;
  return TableStack::instance().search([&](RefTablePtr& t) { return t.index().find(id); });
}

RootObject* findByUUID(const char* uuid) {
  if (uuid == nullptr || *uuid == '\0') return nullptr;
  return TableStack::instance().search([&](RefTablePtr& t) { return t.index().findByUuid(uuid); });
}

const char* findRefTableName(const char* id, bool raw) {
  if (id == nullptr) return nullptr;
  RefTablePtr* holder =
      TableStack::instance().search([&](RefTablePtr& t) { return t.index().find(id) ? &t : nullptr; });
  if (holder == nullptr) return nullptr;
  if (!raw) {
    if (const char* name = holder->overrideFor(id)) return name;
  }
  return holder->getName();
}

RefTablePtr* findRefTableByName(const char* name) {
  if (name == nullptr) return nullptr;
  return TableStack::instance().search([&](RefTablePtr& t) {
    return t.getName() != nullptr && std::strcmp(t.getName(), name) == 0 ? &t : nullptr;
  });
}

RefTablePtr* findRefTableByUUID(const char* uuid) {
  if (uuid == nullptr || *uuid == '\0') return nullptr;
  return TableStack::instance().search([&](RefTablePtr& t) { return t.index().findByUuid(uuid) ? &t : nullptr; });
}

// ---- reference strings ------------------------------------------------------------------------

bool hasReferencePrefix(const char* text) {
  return text != nullptr && (std::strncmp(text, "href=", 5) == 0 || std::strncmp(text, "uuid=", 5) == 0 ||
                             std::strncmp(text, "anid=", 5) == 0);
}

Text storedReferenceForm(const char* value) {
  if (value == nullptr) return Text();
  if (hasReferencePrefix(value)) return Text(value);
  std::string stored = "anid=";
  stored += value;
  return Text(stored);
}

void setReferenceString(Text& slot, const char* value) { slot = storedReferenceForm(value); }

RootObject* findByReference(const char* reference) {
  if (reference == nullptr) return nullptr;
  if (std::strncmp(reference, "anid=", 5) == 0) return findById(reference + 5);
  if (std::strncmp(reference, "uuid=", 5) == 0) return findByUUID(reference + 5);
  if (std::strncmp(reference, "href=", 5) == 0) {
    SimpleXLink link;
    link.set(reference + 5, nullptr);
    const char* target = link.getReference();
    // A link names its target by id or uuid; anything else cannot be found in a table.
    if (target == nullptr || std::strncmp(target, "href=", 5) == 0) return nullptr;
    return findByReference(target);
  }
  return nullptr;
}

RootObject* resolveReference(const char* reference) { return reference ? findByReference(reference) : nullptr; }

bool isLocalReference(const char* reference) {
  if (reference == nullptr || *reference == '\0') return false;
  if (std::strncmp(reference, "uuid=", 5) == 0 || std::strncmp(reference, "href=", 5) == 0) return false;
  if (std::strncmp(reference, "anid=", 5) != 0) return true;
  const RefTablePtr* top = topRefTable();
  return top != nullptr && top->index().find(reference + 5) != nullptr &&
         (top->getName() == nullptr || *top->getName() == '\0');
}

const char* stripIdPrefix(const char* reference) {
  if (reference != nullptr && std::strncmp(reference, "anid=", 5) == 0) return reference + 5;
  return reference;
}

}  // namespace REPO_NAMESPACE
