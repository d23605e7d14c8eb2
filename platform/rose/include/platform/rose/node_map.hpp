// Values by node, for lookups that cost the same at any model size: open addressing with linear
// probing over a power-of-two array of (node, value) slots that doubles before it is three
// quarters full, so that a lookup reads one slot, not a bucket and then a list node.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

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
    if (4 * (size_ + 1) > 3 * slots_.size()) rehash(slots_.empty() ? kFirstSize : 2 * slots_.size());
    Slot& slot = slots_[position(key)];
    if (slot.key) return {&slot.value, false};
    slot = {key, std::move(value)};
    ++size_;
    return {&slot.value, true};
  }

  // Backward-shift deletion: later slots of the probe run move into the gap, so that no lookup
  // stops short.
  void erase(const Node* key) {
    if (size_ == 0) return;
    std::size_t hole = position(key);
    if (!slots_[hole].key) return;
    --size_;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = (hole + 1) & mask; slots_[at].key; at = (at + 1) & mask) {
      const std::size_t home = Home(slots_[at].key, mask);
      if (((at - home) & mask) < ((at - hole) & mask)) continue;
      slots_[hole] = std::move(slots_[at]);
      hole = at;
    }
    slots_[hole] = Slot{};
  }

  std::size_t size() const { return size_; }

 private:
  struct Slot {
    const Node* key = nullptr;  // null: free
    Value value{};
  };
  static constexpr std::size_t kFirstSize = 16;

  // Fibonacci hashing: nodes made one after another land in slots far apart.
  static std::size_t Home(const Node* key, std::size_t mask) {
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key)) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(bits >> 32) & mask;
  }
  // The slot holding the key, or the free slot where it would go.
  std::size_t position(const Node* key) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = Home(key, mask);
    while (slots_[at].key && slots_[at].key != key) at = (at + 1) & mask;
    return at;
  }
  void rehash(std::size_t slotCount) {
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(slotCount));
    for (Slot& slot : old)
      if (slot.key) slots_[position(slot.key)] = std::move(slot);
  }

  std::vector<Slot> slots_;
  std::size_t size_ = 0;
};

}  // namespace platform::rose
