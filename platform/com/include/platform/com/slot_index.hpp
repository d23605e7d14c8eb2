// SlotIndex: positions of a container's items by the hash of their keys, for look-ups in
// constant time: an open-addressing table of 8-byte slots (the hash's lower half, which gives the
// home slot and decides most probes without reading the item, and position + 1; 0 is free).
#pragma once

#include <platform/com/open_table.hpp>

#include <cstddef>
#include <cstdint>
#include <new>

namespace platform::com {

class SlotIndex {
 public:
  static constexpr std::size_t kNone = ~std::size_t{0};
  // Positions 0 to kMostPositions - 1 fit in a slot.
  static constexpr std::size_t kMostPositions = std::size_t{UINT32_MAX};

  // The slot of the first position whose hash matches and which `matches` accepts, or kNone.
  template <class Matches>
  std::size_t Locate(std::size_t hash, Matches matches) const {
    if (slots_.SlotCount() == 0) return kNone;
    const auto tag = static_cast<std::uint32_t>(hash);
    const std::size_t at = slots_.Probe(hash, [&](const Slot& slot) {
      return slot.hash == tag && matches(static_cast<std::size_t>(slot.position - 1));
    });
    return slots_[at].Free() ? kNone : at;
  }
  std::size_t PositionAt(std::size_t slot) const { return slots_[slot].position - 1; }

  // Room for one more of `keys` positions, the new one at `position`; throws std::bad_alloc,
  // changing nothing, when memory is short or position is not below kMostPositions.
  void ReserveOneMore(std::size_t keys, std::size_t position) {
    if (position >= kMostPositions) throw std::bad_alloc();
    slots_.ReserveOneMore(keys);
  }
  // After ReserveOneMore.
  void Place(std::size_t hash, std::size_t position) noexcept {
    slots_[slots_.FreeSlot(hash)] = {static_cast<std::uint32_t>(hash), static_cast<std::uint32_t>(position + 1)};
  }
  void Erase(std::size_t slot) noexcept { slots_.Erase(slot); }
  // The position `from` is now `to`.
  void Move(std::size_t hash, std::size_t from, std::size_t to) noexcept {
    const auto held = static_cast<std::uint32_t>(from + 1);
    slots_[slots_.Probe(hash, [&](const Slot& slot) { return slot.position == held; })].position =
        static_cast<std::uint32_t>(to + 1);
  }
  // Every position above `position` moves down by one.
  void CloseGapAt(std::size_t position) noexcept {
    for (Slot& slot : slots_) {
      if (slot.position > position + 1) --slot.position;
    }
  }
  void Clear() noexcept { slots_.Clear(); }

 private:
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t position = 0;  // 0: free
    bool Free() const noexcept { return position == 0; }
    std::size_t Hash() const noexcept { return hash; }
  };

  OpenTable<Slot> slots_;
};

}  // namespace platform::com
