// Values by node, for lookups that cost the same at any model size: an open-addressing table of
// (node, value) slots, so that a lookup reads one slot, not a bucket and then a list node.
#pragma once

#include <platform/com/open_table.hpp>

#include <cstddef>
#include <cstdint>
#include <utility>

namespace platform::rose {

class Node;

template <class Value>
class NodeMap {
 public:
  Value* find(const Node* key) {
    if (size_ == 0) return nullptr;
    Slot& slot = slots_[position(key)];
    return slot.key ? &slot.value : nullptr;
  }
  const Value* find(const Node* key) const { return const_cast<NodeMap*>(this)->find(key); }

  // The value under the key, made from `value` when the key is new; true when it was.
  std::pair<Value*, bool> tryEmplace(const Node* key, Value value) {
    slots_.ReserveOneMore(size_);
    Slot& slot = slots_[position(key)];
    if (slot.key) return {&slot.value, false};
    slot = {key, std::move(value)};
    ++size_;
    return {&slot.value, true};
  }

  void erase(const Node* key) {
    if (size_ == 0) return;
    const std::size_t at = position(key);
    if (!slots_[at].key) return;
    --size_;
    slots_.Erase(at);
  }

  std::size_t size() const { return size_; }

 private:
  // Fibonacci hashing: nodes made one after another land in slots far apart.
  static std::size_t HashOf(const Node* key) {
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key)) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(bits >> 32);
  }
  struct Slot {
    const Node* key = nullptr;  // null: free
    Value value{};
    bool Free() const noexcept { return key == nullptr; }
    std::size_t Hash() const noexcept { return HashOf(key); }
  };
  // The slot holding the key, or the free slot where it would go.
  std::size_t position(const Node* key) const {
    return slots_.Probe(HashOf(key), [&](const Slot& slot) { return slot.key == key; });
  }

  com::OpenTable<Slot> slots_;
  std::size_t size_ = 0;
};

}  // namespace platform::rose
