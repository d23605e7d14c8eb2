// OpenTable: the slot array of an open-addressing hash table, for look-ups in constant time at any
// size. Linear probing over a power-of-two array that doubles before it is three quarters full,
// and backward-shift deletion, so that no look-up stops short. What a slot holds is its user's:
// the slot type says whether it is free (`Free()`, true for a value-initialized slot) and gives
// the hash whose lower bits are its home slot (`Hash()`).
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <utility>
#include <vector>

namespace platform::com {

template <class Slot>
class OpenTable {
 public:
  std::size_t SlotCount() const noexcept { return slots_.size(); }
  std::size_t Mask() const noexcept { return slots_.size() - 1; }
  Slot& operator[](std::size_t at) noexcept { return slots_[at]; }
  const Slot& operator[](std::size_t at) const noexcept { return slots_[at]; }
  auto begin() noexcept { return slots_.begin(); }
  auto end() noexcept { return slots_.end(); }

  // From the hash's home slot on, the first slot that is free or that `stops` accepts; there must
  // be slots.
  template <class Stops>
  std::size_t Probe(std::size_t hash, Stops stops) const {
    for (std::size_t at = hash & Mask();; at = (at + 1) & Mask()) {
      if (slots_[at].Free() || stops(slots_[at])) return at;
    }
  }
  // The first free slot from the hash's home slot on.
  std::size_t FreeSlot(std::size_t hash) const {
    return Probe(hash, [](const Slot&) { return false; });
  }

  // Room for one more beside `used` slots, by doubling; throws std::bad_alloc, changing nothing,
  // when memory is short.
  void ReserveOneMore(std::size_t used) {
    if (4 * (used + 1) > 3 * slots_.size()) Rehash(slots_.empty() ? kFirstSize : 2 * slots_.size());
  }
  // Room for `count` used slots at once.
  void Reserve(std::size_t count) {
    const std::size_t needed = std::bit_ceil(std::max(kFirstSize, (count * 4 + 2) / 3));
    if (needed > slots_.size()) Rehash(needed);
  }

  // Frees the slot: later slots of its probe run whose home does not lie after the gap move back.
  void Erase(std::size_t slot) noexcept {
    std::size_t hole = slot;
    for (std::size_t at = (hole + 1) & Mask(); !slots_[at].Free(); at = (at + 1) & Mask()) {
      const std::size_t home = slots_[at].Hash() & Mask();
      if (((at - home) & Mask()) < ((at - hole) & Mask())) continue;
      slots_[hole] = std::move(slots_[at]);
      hole = at;
    }
    slots_[hole] = Slot{};
  }

  void Clear() noexcept { slots_.clear(); }

 private:
  static constexpr std::size_t kFirstSize = 16;

  void Rehash(std::size_t size) {
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(size));
    for (Slot& slot : old) {
      if (!slot.Free()) slots_[FreeSlot(slot.Hash())] = std::move(slot);
    }
  }

  std::vector<Slot> slots_;
};

}  // namespace platform::com
