// KeyedCollection<T>: the automation run time's keyed collection. Items are numbered from 1 in
// the order of adding, each with an optional string key; keys compare case-insensitively for
// ASCII letters, and an empty key is a key like any other (distinct from no key). Lookups by
// key go through a hash index. Errors are run-time errors: 457 for a duplicate key, 9 for a
// number outside 1..Count, 5 for an unknown key.
#pragma once

#include <platform/com/bstr.hpp>
#include <platform/com/errors.hpp>
#include <platform/com/ole.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::com {

template <class T>
class KeyedCollection {
 public:
  std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }

  // Adds at the end; a key already present throws 457 and changes nothing.
  void Add(T item, std::optional<std::u16string_view> key = std::nullopt) {
    if (!key) {
      items_.push_back(Entry{std::move(item), {}, false});
      return;
    }
    const std::size_t hash = HashNoCaseAscii(*key);
    if (Locate(*key, hash) != kNone) throw RuntimeError(457);
    if (2 * (keyed_ + 1) > slots_.size()) Rehash(slots_.empty() ? 16 : 2 * slots_.size());
    items_.push_back(Entry{std::move(item), std::u16string(*key), true});
    Insert(hash, items_.size() - 1);
    ++keyed_;
  }

  T* Find(std::int32_t number) {
    return number >= 1 && number <= Count() ? &items_[static_cast<std::size_t>(number - 1)].item : nullptr;
  }
  const T* Find(std::int32_t number) const { return const_cast<KeyedCollection*>(this)->Find(number); }
  T* Find(std::u16string_view key) {
    const std::size_t slot = Locate(key, HashNoCaseAscii(key));
    return slot == kNone ? nullptr : &items_[slots_[slot].position - 1].item;
  }
  const T* Find(std::u16string_view key) const { return const_cast<KeyedCollection*>(this)->Find(key); }
  // A variant index: a string is a key, a number a position (one by-reference level allowed).
  T* Find(const VARIANT& index) {
    const VARIANT& value = index.vt == (VT_BYREF | VT_VARIANT) ? *index.pvarVal : index;
    switch (value.vt) {
      case VT_BSTR: return Find(View(value.bstrVal));
      case VT_BYREF | VT_BSTR: return Find(View(*value.pbstrVal));
      case VT_I2: return Find(std::int32_t{value.iVal});
      case VT_BYREF | VT_I2: return Find(std::int32_t{*value.piVal});
      case VT_I4: return Find(value.lVal);
      case VT_BYREF | VT_I4: return Find(*value.plVal);
      default: return nullptr;
    }
  }

  T& Item(std::int32_t number) {
    T* item = Find(number);
    if (item == nullptr) throw RuntimeError(9);
    return *item;
  }
  T& Item(std::u16string_view key) {
    T* item = Find(key);
    if (item == nullptr) throw RuntimeError(5);
    return *item;
  }

  void Remove(std::int32_t number) {
    if (Find(number) == nullptr) throw RuntimeError(9);
    Erase(static_cast<std::size_t>(number - 1));
  }
  void Remove(std::u16string_view key) {
    const std::size_t slot = Locate(key, HashNoCaseAscii(key));
    if (slot == kNone) throw RuntimeError(5);
    Erase(slots_[slot].position - 1);
  }

  // The key of item number n; none when it was added without one.
  std::optional<std::u16string_view> KeyOf(std::int32_t number) const {
    const Entry& entry = items_.at(static_cast<std::size_t>(number - 1));
    if (!entry.keyed) return std::nullopt;
    return std::u16string_view(entry.key);
  }

 private:
  struct Entry {
    T item;
    std::u16string key;
    bool keyed;
  };
  // An open-addressing index over the keyed items: the hash's lower half (which gives the home
  // slot) and position + 1 (0: free), small so that large collections stay in the caches.
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t position = 0;
  };
  static std::uint32_t Tag(std::size_t hash) { return static_cast<std::uint32_t>(hash); }
  static constexpr std::size_t kNone = ~std::size_t{0};

  std::size_t Mask() const { return slots_.size() - 1; }

  std::size_t Locate(std::u16string_view key, std::size_t hash) const {
    if (slots_.empty()) return kNone;
    for (std::size_t at = hash & Mask(); slots_[at].position != 0; at = (at + 1) & Mask()) {
      if (slots_[at].hash == Tag(hash) && EqualNoCaseAscii(items_[slots_[at].position - 1].key, key)) return at;
    }
    return kNone;
  }

  void Insert(std::size_t hash, std::size_t position) {
    std::size_t at = hash & Mask();
    while (slots_[at].position != 0) at = (at + 1) & Mask();
    slots_[at] = {Tag(hash), static_cast<std::uint32_t>(position + 1)};
  }

  void Rehash(std::size_t size) {
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(size));
    for (const Slot& slot : old) {
      if (slot.position != 0) Insert(slot.hash, slot.position - 1);
    }
  }

  void Erase(std::size_t position) {
    if (items_[position].keyed) {
      std::size_t hole = Locate(items_[position].key, HashNoCaseAscii(items_[position].key));
      // Backward-shift deletion keeps every probe sequence unbroken.
      for (std::size_t next = (hole + 1) & Mask(); slots_[next].position != 0; next = (next + 1) & Mask()) {
        const std::size_t home = slots_[next].hash & Mask();
        const bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
        if (stays) continue;
        slots_[hole] = slots_[next];
        hole = next;
      }
      slots_[hole] = {};
      --keyed_;
    }
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(position));
    for (Slot& slot : slots_) {
      if (slot.position > position + 1) --slot.position;
    }
  }

  std::vector<Entry> items_;
  std::vector<Slot> slots_;
  std::size_t keyed_ = 0;
};

}  // namespace platform::com
