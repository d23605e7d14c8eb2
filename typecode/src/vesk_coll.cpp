#include "vesk_coll.hpp"

#include <tylbur/vesk_registry.hpp>

namespace tylbur {

namespace {

struct RegistryEntry {
  const VeskBase* typeCode;
  std::string id;
};

// Trivially destructible, so it stays valid while the library's other statics are destroyed.
bool registryAlive = false;

struct RegistryStore {
  RegistryStore() noexcept { registryAlive = true; }
  RegistryStore(const RegistryStore&) = delete;
  RegistryStore& operator=(const RegistryStore&) = delete;
  ~RegistryStore() { registryAlive = false; }

  std::vector<RegistryEntry> entries;
};

// Created by the library's static initialisation, emptied when the library unloads.
RegistryStore registry;

const RegistryEntry* findEntry(const VeskBase* typeCode) noexcept {
  if (!registryAlive) return nullptr;
  for (const RegistryEntry& entry : registry.entries) {
    if (entry.typeCode == typeCode) return &entry;
  }
  return nullptr;
}

}  // namespace

// ---- registry ---------------------------------------------------------------------------------

std::size_t VeskRegistry::size() noexcept { return registryAlive ? registry.entries.size() : 0; }

bool VeskRegistry::contains(const VeskBase* typeCode) noexcept { return findEntry(typeCode) != nullptr; }

const char* VeskRegistry::idOf(const VeskBase* typeCode) noexcept {
  const RegistryEntry* entry = findEntry(typeCode);
  return entry ? entry->id.c_str() : nullptr;
}

void VeskRegistry::clear() noexcept {
  if (registryAlive) registry.entries.clear();
}

void VeskRegistry::reserve() {
  if (!registryAlive) return;
  auto& entries = registry.entries;
  if (entries.size() == entries.capacity()) entries.reserve(entries.empty() ? 16 : entries.size() * 2);
}

void VeskRegistry::add(const VeskBase& typeCode, std::string id) noexcept {
  if (registryAlive) registry.entries.push_back({&typeCode, std::move(id)});
}

void VeskRegistry::remove(const VeskBase& typeCode) noexcept {
  if (!registryAlive) return;
  auto& entries = registry.entries;
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if (it->typeCode == &typeCode) {
      entries.erase(it);
      return;
    }
  }
}

// ---- collection -------------------------------------------------------------------------------

bool VeskColl::containsHolder(const VeskBase& typeCode) const noexcept {
  for (const VeskBase* part = &holder_; part != nullptr; part = part->parentTypeCode()) {
    if (part == &typeCode) return true;
  }
  return false;
}

void VeskColl::reserveOneMore() {
  if (nodes_.size() == nodes_.capacity()) nodes_.reserve(nodes_.empty() ? 4 : nodes_.size() * 2);
}

bool VeskColl::add(VeskBase* typeCode) {
  if (typeCode == nullptr || typeCode->hasOwner() || containsHolder(*typeCode)) return false;
  const char* id = typeCode->getTcId();
  std::string key = id ? id : "";
  // Everything that can fail comes before the collection takes the TypeCode.
  reserveOneMore();
  std::string registeredId;
  if (!key.empty()) {
    registeredId = key;
    VeskRegistry::reserve();
  }
  nodes_.push_back(Node{std::unique_ptr<VeskBase>(typeCode), std::move(key)});
  if (!registeredId.empty()) VeskRegistry::add(*typeCode, std::move(registeredId));
  typeCode->attachOwner(&holder_);
  return true;
}

bool VeskColl::add(std::unique_ptr<VeskBase>&& typeCode) {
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
  for (Node& node : nodes_) node.typeCode.reset();
  nodes_.clear();
}

void VeskColl::takeAllFrom(VeskColl& other) {
  nodes_.reserve(nodes_.size() + other.nodes_.size());
  for (Node& node : other.nodes_) {
    node.typeCode->detachOwner();
    node.typeCode->attachOwner(&holder_);
    nodes_.push_back(std::move(node));
  }
  other.nodes_.clear();
}

}  // namespace tylbur
