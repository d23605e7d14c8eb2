// SlotIndex: positions of a container's items by the hash of their keys, for look-ups in
// constant time. Open addressing with linear probing over a power-of-two array of 8-byte slots
// (the hash's lower half, which gives the home slot and decides most probes without reading
// the item, and position + 1; 0 is free) that doubles before it is three quarters full.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace platform::com {

class SlotIndex {
 public:
  static constexpr std::size_t kNone = ~std::size_t{0};
  // Positions 0 to kMostPositions - 1 fit in a slot.
  static constexpr std::size_t kMostPositions = std::size_t{UINT32_MAX};

  // The slot of the first position whose hash matches and which `matches` accepts, or kNone.
  template <class Matches>
  std::size_t Locate(std::size_t hash, Matches matches) const {
    if (slots_.empty()) return kNone;
    const auto tag = static_cast<std::uint32_t>(hash);
    for (std::size_t at = hash & Mask(); slots_[at].position != 0; at = (at + 1) & Mask()) {
      if (slots_[at].hash == tag && matches(static_cast<std::size_t>(slots_[at].position - 1))) return at;
    }
    return kNone;
  }
  std::size_t PositionAt(std::size_t slot) const { return slots_[slot].position - 1; }

  // Room for one more of `keys` positions, the new one at `position`; throws std::bad_alloc,
  // changing nothing, when memory is short or position is not below kMostPositions.
  void ReserveOneMore(std::size_t keys, std::size_t position) {
    if (position >= kMostPositions) throw std::bad_alloc();
    if (4 * (keys + 1) > 3 * slots_.size()) Rehash(slots_.empty() ? kFirstSize : 2 * slots_.size());
  }
  // After ReserveOneMore.
  void Place(std::size_t hash, std::size_t position) noexcept {
    std::size_t at = hash & Mask();
    while (slots_[at].position != 0) at = (at + 1) & Mask();
    slots_[at] = {static_cast<std::uint32_t>(hash), static_cast<std::uint32_t>(position + 1)};
  }
  // Backward-shift deletion: later slots of the probe run move into the gap, so that no
  // look-up stops short.
  void Erase(std::size_t slot) noexcept {
    std::size_t hole = slot;
    for (std::size_t next = (hole + 1) & Mask(); slots_[next].position != 0; next = (next + 1) & Mask()) {
      const std::size_t home = slots_[next].hash & Mask();
      const bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
      if (stays) continue;
      slots_[hole] = slots_[next];
      hole = next;
    }
    slots_[hole] = Slot{};
  }
  // The position `from` is now `to`.
  void Move(std::size_t hash, std::size_t from, std::size_t to) noexcept {
    for (std::size_t at = hash & Mask();; at = (at + 1) & Mask()) {
      if (slots_[at].position == from + 1) {
        slots_[at].position = static_cast<std::uint32_t>(to + 1);
        return;
      }
    }
  }
  // Every position above `position` moves down by one.
  void CloseGapAt(std::size_t position) noexcept {
    for (Slot& slot : slots_) {
      if (slot.position > position + 1) --slot.position;
    }
  }
  void Clear() noexcept { slots_.clear(); }

 private:
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t position = 0;
  };
  static constexpr std::size_t kFirstSize = 16;

  std::size_t Mask() const noexcept { return slots_.size() - 1; }
  void Rehash(std::size_t size) {
    std::vector<Slot> old(size);
    old.swap(slots_);
    for (const Slot& slot : old) {
      if (slot.position != 0) Place(slot.hash, slot.position - 1);
    }
  }

  std::vector<Slot> slots_;
};

}  // namespace platform::com
