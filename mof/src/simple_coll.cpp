/*
 * Keeps an ordered list whose nodes each remember how their item is owned. Add and readValue take
 * ownership, and Remove and the destructor give it up through release, which goes by the node's
 * type and not by the list's current one. SetTrueType therefore never changes how earlier items
 * are destroyed.
 */
#include "ferrand/values.hpp"

#include "ferrand/repository/flat_boundary.hpp"

#include <ferrand/ferrand.h>

#include <cstring>

namespace ferrand {

MOF_SimpleColl::~MOF_SimpleColl() {
  for (const Node& node : nodes_) release(node);
}

void MOF_SimpleColl::release(const Node& node) noexcept {
  if (node.trueType == anyValues) {
    delete static_cast<CORBA_Any*>(node.item);
  } else if (node.trueType == texts) {
    delete[] static_cast<char*>(node.item);
  }
}

bool MOF_SimpleColl::Add(void* item) {
  if (item == nullptr) return false;
  if (trueType_ == anyValues) {
    auto* value = static_cast<CORBA_Any*>(item);
    if (value->hasOwner()) return false;
    // Space is reserved before the value is marked as owned: if the allocation throws, the value
    // is still the caller's. The push_back below then cannot reallocate.
    nodes_.reserve(nodes_.size() + 1);
    value->attachOwner();
  } else if (trueType_ == texts) {
    const std::size_t length = std::strlen(static_cast<const char*>(item));
    auto copy = std::make_unique<char[]>(length + 1);
    std::memcpy(copy.get(), item, length + 1);
    nodes_.reserve(nodes_.size() + 1);
    // From here the node holds the list's copy, so Item returns that and not the pointer the
    // caller passed.
    item = copy.release();
  }
  nodes_.push_back(Node{item, trueType_});
  return true;
}

std::size_t MOF_SimpleColl::offset(std::int32_t index) const noexcept {
  // With three items, index 4 gives 3, which means none, while 0 and 1 both give 0. An empty list
  // gives 0, which is also its count.
  if (nodes_.empty() || index > Count()) return nodes_.size();
  return index < 1 ? 0 : static_cast<std::size_t>(index - 1);
}

void* MOF_SimpleColl::Item(std::int32_t index) const noexcept {
  const std::size_t at = offset(index);
  return at < nodes_.size() ? nodes_[at].item : nullptr;
}

void MOF_SimpleColl::Remove(std::int32_t index) {
  const std::size_t at = offset(index);
  if (at >= nodes_.size()) return;
  // The node is copied out first because erase overwrites its place, and release still needs the
  // pointer and the type.
  const Node removed = nodes_[at];
  nodes_.erase(nodes_.begin() + static_cast<std::ptrdiff_t>(at));
  release(removed);
}

void MOF_SimpleColl::readValue(const DomElement* role) {
  auto value = std::make_unique<CORBA_Any>();
  if (!value->internalize(role)) return;
  nodes_.reserve(nodes_.size() + 1);
  value->attachOwner();
  // The type is given outright, as the item is a CORBA_Any whatever type the list now has for Add.
  nodes_.push_back(Node{value.release(), anyValues});
}

}  // namespace ferrand

using namespace ferrand;

namespace {
MOF_SimpleColl* list(FerrandSimpleColl* collection) { return reinterpret_cast<MOF_SimpleColl*>(collection); }
const MOF_SimpleColl* list(const FerrandSimpleColl* collection) {
  return reinterpret_cast<const MOF_SimpleColl*>(collection);
}
}  // namespace

extern "C" {

FERRAND_EXPORT int16_t Add_Simple(FerrandSimpleColl* collection, void* item) {
  return shielded([&]() -> int16_t { return collection != nullptr && list(collection)->Add(item) ? 1 : 0; });
}

FERRAND_EXPORT int32_t Count_Simple(const FerrandSimpleColl* collection) {
  return collection ? list(collection)->Count() : 0;
}

FERRAND_EXPORT void* Item_Simple(const FerrandSimpleColl* collection, int32_t index) {
  return collection ? list(collection)->Item(index) : nullptr;
}

FERRAND_EXPORT void Remove_Simple(FerrandSimpleColl* collection, int32_t index) {
  if (collection != nullptr) list(collection)->Remove(index);
}

}  // extern "C"
