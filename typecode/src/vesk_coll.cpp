/*
 * Owns the parts of constructed TypeCodes and keeps the library-wide table from a TypeCode's
 * address to the id it was added with. Adding a TypeCode with an id registers it; removing or
 * clearing takes it out before it is destroyed, so these paths leave no dangling address in the
 * table. Once the table itself is gone at unload, registry calls change nothing and answer as if
 * it were empty.
 */
#include "vesk_coll.hpp"

#include <tylbur/vesk_registry.hpp>

#include <unordered_map>

namespace tylbur {

namespace {

// Trivially destructible, so it stays valid while the library's other statics are destroyed.
bool registryAlive = false;

// The registered TypeCodes by identity, so that a TypeCode leaves in constant time.
struct RegistryStore {
  RegistryStore() noexcept { registryAlive = true; }
  RegistryStore(const RegistryStore&) = delete;
  RegistryStore& operator=(const RegistryStore&) = delete;
  // Collections in other statics may be destroyed later and still call remove; the flag keeps them
  // away from the dead map.
  ~RegistryStore() { registryAlive = false; }

  std::unordered_map<const VeskBase*, std::string> ids;
};

// Created by the library's static initialisation, emptied when the library unloads.
RegistryStore registry;

}  // namespace

// ---- registry ---------------------------------------------------------------------------------

std::size_t VeskRegistry::size() noexcept { return registryAlive ? registry.ids.size() : 0; }

bool VeskRegistry::contains(const VeskBase* typeCode) noexcept { return idOf(typeCode) != nullptr; }

// The pointer stays valid until this entry is replaced, removed or cleared; other insertions do
// not move the string.
const char* VeskRegistry::idOf(const VeskBase* typeCode) noexcept {
  if (!registryAlive) return nullptr;
  const auto entry = registry.ids.find(typeCode);
  return entry != registry.ids.end() ? entry->second.c_str() : nullptr;
}

void VeskRegistry::clear() noexcept {
  if (registryAlive) registry.ids.clear();
}

void VeskRegistry::add(const VeskBase& typeCode, std::string id) {
  if (registryAlive) registry.ids.insert_or_assign(&typeCode, std::move(id));
}

void VeskRegistry::remove(const VeskBase& typeCode) noexcept {
  // Erasing an absent key does nothing, so a TypeCode that was added without an id can be passed
  // too.
  if (registryAlive) registry.ids.erase(&typeCode);
}

// ---- collection -------------------------------------------------------------------------------

bool VeskColl::containsHolder(const VeskBase& typeCode) const noexcept {
  // Walks from the holder up through its parents, so that adding a structure somewhere inside
  // itself is refused.
  for (const VeskBase* part = &holder_; part != nullptr; part = part->parentTypeCode()) {
    if (part == &typeCode) return true;
  }
  return false;
}

void VeskColl::reserveOneMore() {
  // Capacity grows 4, 8, 16 and so on; reserving just one more each time could copy the nodes on
  // every add.
  if (nodes_.size() == nodes_.capacity()) nodes_.reserve(nodes_.empty() ? 4 : nodes_.size() * 2);
}

bool VeskColl::add(VeskBase* typeCode) {
  if (typeCode == nullptr || typeCode->hasOwner() || containsHolder(*typeCode)) return false;
  const char* id = typeCode->getTcId();
  std::string key = id ? id : "";
  // Everything that can fail comes before the collection takes the TypeCode.
  reserveOneMore();
  // Registering can throw, so it comes before push_back, which cannot reallocate after
  // reserveOneMore. The key is copied because the node needs it as well.
  if (!key.empty()) VeskRegistry::add(*typeCode, key);
  nodes_.push_back(Node{std::unique_ptr<VeskBase>(typeCode), std::move(key)});
  typeCode->attachOwner(&holder_);
  return true;
}

bool VeskColl::add(std::unique_ptr<VeskBase>&& typeCode) {
  // Released only after acceptance: on false or a throw the unique_ptr still owns the TypeCode.
  if (!add(typeCode.get())) return false;
  (void)typeCode.release();
  return true;
}

VeskBase* VeskColl::item(std::int32_t index) const noexcept {
  if (nodes_.empty() || index > count()) return nullptr;
  return nodes_[index < 1 ? 0 : static_cast<std::size_t>(index - 1)].typeCode.get();
}

std::size_t VeskColl::positionOf(const char* key) const noexcept {
  if (key != nullptr) {
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
      if (nodes_[i].key == key) return i;
    }
  }
  return nodes_.size();
}

VeskBase* VeskColl::item(const char* key) const noexcept {
  const std::size_t position = positionOf(key);
  return position < nodes_.size() ? nodes_[position].typeCode.get() : nullptr;
}

void VeskColl::erase(std::size_t position) noexcept {
  // Held in a local so that the TypeCode is destroyed last, when its node and registry entry are
  // gone.
  const std::unique_ptr<VeskBase> removed = std::move(nodes_[position].typeCode);
  nodes_.erase(nodes_.begin() + static_cast<std::ptrdiff_t>(position));
  VeskRegistry::remove(*removed);
}

void VeskColl::remove(std::int32_t index) noexcept {
  if (nodes_.empty() || index > count()) return;
  erase(index < 1 ? 0 : static_cast<std::size_t>(index - 1));
}

void VeskColl::remove(const char* key) noexcept {
  const std::size_t position = positionOf(key);
  if (position < nodes_.size()) erase(position);
}

void VeskColl::clear() noexcept {
  for (const Node& node : nodes_) VeskRegistry::remove(*node.typeCode);
  // The explicit resets fix the order from first to last, which the vector's own clear does not
  // promise.
  for (Node& node : nodes_) node.typeCode.reset();
  nodes_.clear();
}

void VeskColl::takeAllFrom(VeskColl& other) {
  // Reserved up front, so that no push_back can throw midway and leave the TypeCodes split between
  // both collections.
  nodes_.reserve(nodes_.size() + other.nodes_.size());
  for (Node& node : other.nodes_) {
    node.typeCode->detachOwner();
    // Only the owner changes. Registry entries are keyed by address, which the move leaves alone,
    // so they need no update.
    node.typeCode->attachOwner(&holder_);
    nodes_.push_back(std::move(node));
  }
  other.nodes_.clear();
}

}  // namespace tylbur
