#include "repository/ref_table.hpp"

#include "repository/root_object.hpp"
#include "repository/simple_xlink.hpp"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

namespace REPO_NAMESPACE {

// ---- id index -------------------------------------------------------------------------------

namespace {
constexpr std::size_t initialBuckets = 17;

std::size_t nextBucketCount(std::size_t current) {
  if (current < 20) return 257;
  if (current < 300) return 4099;
  if (current < 5000) return 65551;
  return current;
}
}  // namespace

IdHashTable::IdHashTable() : buckets_(initialBuckets, nullptr) {}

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

std::uint32_t IdHashTable::fingerprint(const char* id) {
  std::uint32_t h = 2166136261u;
  for (const char* p = id; p != nullptr && *p != '\0'; ++p) {
    h ^= static_cast<unsigned char>(*p);
    h *= 16777619u;
  }
  return h;
}

void IdHashTable::insert(RootObject* object, const char* id, const char* uuid) {
  if (object == nullptr) return;
  // Everything that can fail comes before the entry is linked anywhere.
  Text idCopy(id);
  Text uuidCopy(uuid);
  IndexEntry& entry = free_ != nullptr ? *free_ : entries_.emplace_back();
  if (&entry == free_) free_ = entry.nextInBucket;
  ++entryCount_;
  entry.object = object;
  entry.id = std::move(idCopy);
  entry.uuid = std::move(uuidCopy);
  entry.index = this;
  entry.previousOfObject = nullptr;
  entry.nextOfObject = object->indexEntries_;
  if (entry.nextOfObject != nullptr) entry.nextOfObject->previousOfObject = &entry;
  object->indexEntries_ = &entry;
  entry.bucketHash = hash(id);
  entry.fingerprint = fingerprint(id);
  linkAtHead(entry);
  if (entryCount_ % (100 * static_cast<std::int32_t>(buckets_.size())) == 0) {
    grow(nextBucketCount(buckets_.size()));
  }
}

void IdHashTable::insertOnce(RootObject* object, const char* id, const char* uuid) {
  if (object == nullptr) return;
  for (IndexEntry* entry = object->indexEntries_; entry != nullptr; entry = entry->nextOfObject) {
    if (entry->index != this || !(entry->id.isNull() ? id == nullptr : entry->id.equals(id))) continue;
    entry->uuid.assign(uuid);
    unlink(*entry);
    linkAtHead(*entry);
    return;
  }
  insert(object, id, uuid);
}

void IdHashTable::linkAtHead(IndexEntry& entry) noexcept {
  IndexEntry*& head = headOf(entry);
  entry.previousInBucket = nullptr;
  entry.nextInBucket = head;
  if (head != nullptr) head->previousInBucket = &entry;
  head = &entry;
}

void IdHashTable::unlink(IndexEntry& entry) noexcept {
  (entry.previousInBucket != nullptr ? entry.previousInBucket->nextInBucket : headOf(entry)) = entry.nextInBucket;
  if (entry.nextInBucket != nullptr) entry.nextInBucket->previousInBucket = entry.previousInBucket;
}

// The entry leaves its chain and waits for the next insert; its texts are freed now.
void IdHashTable::release(IndexEntry& entry) noexcept {
  unlink(entry);
  entry.object = nullptr;
  entry.id.reset();
  entry.uuid.reset();
  entry.nextOfObject = nullptr;
  entry.previousOfObject = nullptr;
  entry.previousInBucket = nullptr;
  entry.nextInBucket = free_;
  free_ = &entry;
}

// Rehashing takes the old chains in bucket order, each from its head, onto the heads of the
// new chains, so entries that stay together change their relative order.
void IdHashTable::grow(std::size_t newBucketCount) {
  if (newBucketCount == buckets_.size()) return;
  std::vector<IndexEntry*> old(newBucketCount, nullptr);
  old.swap(buckets_);
  for (IndexEntry* head : old) {
    for (IndexEntry* entry = head; entry != nullptr;) {
      IndexEntry* next = entry->nextInBucket;
      linkAtHead(*entry);
      entry = next;
    }
  }
}

RootObject* IdHashTable::find(const char* id) const {
  if (id == nullptr) return nullptr;
  const std::uint32_t wanted = fingerprint(id);
  for (const IndexEntry* entry = buckets_[hash(id) % buckets_.size()]; entry; entry = entry->nextInBucket) {
    if (entry->fingerprint == wanted && entry->object != nullptr && entry->id.equals(id)) return entry->object;
  }
  return nullptr;
}

RootObject* IdHashTable::findByUuid(const char* uuid) const {
  if (uuid == nullptr) return nullptr;
  for (const IndexEntry* head : buckets_) {
    for (const IndexEntry* entry = head; entry; entry = entry->nextInBucket) {
      if (entry->object != nullptr && entry->uuid.equals(uuid)) return entry->object;
    }
  }
  return nullptr;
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
  std::fill(buckets_.begin(), buckets_.end(), nullptr);
  entryCount_ = 0;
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
