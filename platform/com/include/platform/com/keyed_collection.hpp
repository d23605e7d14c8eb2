// KeyedCollection<T>: the automation run time's keyed collection. Items are numbered from 1 in
// the order of adding, each with an optional string key; keys compare case-insensitively for
// ASCII letters, and an empty key is a key like any other (distinct from no key). Lookups by
// key go through a hash index (SlotIndex). The keys are kept end to end in one buffer, in the
// order of their items, rather than one allocation each. Errors are run-time errors: 457 for a
// duplicate key, 9 for a number outside 1..Count, 5 for an unknown key.
#pragma once

#include <platform/com/bstr.hpp>
#include <platform/com/errors.hpp>
#include <platform/com/ole.h>
#include <platform/com/slot_index.hpp>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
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

  // Adds at the end; a key already present throws 457 and changes nothing, and so does
  // std::bad_alloc for an item past the last number.
  void Add(T item, std::optional<std::u16string_view> key = std::nullopt) {
    if (items_.size() >= kMostItems) throw std::bad_alloc();
    if (!key) {
      items_.push_back(Entry{std::move(item), 0, kNoKey});
      return;
    }
    const std::size_t hash = HashNoCaseAscii(*key);
    if (Locate(*key, hash) != SlotIndex::kNone) throw RuntimeError(457);
    if (key->size() >= kNoKey - keys_.size()) throw std::bad_alloc();  // the key store's limit
    index_.ReserveOneMore(keyed_, items_.size());
    const auto keyAt = static_cast<std::uint32_t>(keys_.size());
    keys_.append(*key);
    try {
      items_.push_back(Entry{std::move(item), keyAt, static_cast<std::uint32_t>(key->size())});
    } catch (...) {
      keys_.resize(keyAt);
      throw;
    }
    index_.Place(hash, items_.size() - 1);
    ++keyed_;
  }

  T* Find(std::int32_t number) {
    return number >= 1 && number <= Count() ? &items_[static_cast<std::size_t>(number - 1)].item : nullptr;
  }
  const T* Find(std::int32_t number) const { return const_cast<KeyedCollection*>(this)->Find(number); }
  T* Find(std::u16string_view key) {
    const std::size_t slot = Locate(key, HashNoCaseAscii(key));
    return slot == SlotIndex::kNone ? nullptr : &items_[index_.PositionAt(slot)].item;
  }
  const T* Find(std::u16string_view key) const { return const_cast<KeyedCollection*>(this)->Find(key); }
  // A variant index: a string is a key, a number a position (one by-reference level allowed; a
  // null reference finds nothing).
  T* Find(const VARIANT& index) {
    if (index.vt == (VT_BYREF | VT_VARIANT) && index.pvarVal == nullptr) return nullptr;
    const VARIANT& value = index.vt == (VT_BYREF | VT_VARIANT) ? *index.pvarVal : index;
    if ((value.vt & VT_BYREF) != 0 && value.byref == nullptr) return nullptr;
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
    if (slot == SlotIndex::kNone) throw RuntimeError(5);
    Erase(index_.PositionAt(slot));
  }

  // The key of item number n, valid until the collection changes; none when it was added without one.
  std::optional<std::u16string_view> KeyOf(std::int32_t number) const {
    const Entry& entry = items_.at(static_cast<std::size_t>(number - 1));
    if (!entry.Keyed()) return std::nullopt;
    return KeyOf(entry);
  }

 private:
  static constexpr std::uint32_t kNoKey = std::numeric_limits<std::uint32_t>::max();
  static constexpr std::size_t kMostItems = std::numeric_limits<std::int32_t>::max();

  struct Entry {
    T item;
    std::uint32_t keyAt;      // in keys_
    std::uint32_t keyLength;  // kNoKey for an item without a key
    bool Keyed() const { return keyLength != kNoKey; }
  };

  std::u16string_view KeyOf(const Entry& entry) const {
    return std::u16string_view(keys_).substr(entry.keyAt, entry.keyLength);
  }

  std::size_t Locate(std::u16string_view key, std::size_t hash) const {
    return index_.Locate(hash, [&](std::size_t position) { return EqualNoCaseAscii(KeyOf(items_[position]), key); });
  }

  void Erase(std::size_t position) {
    const Entry& entry = items_[position];
    if (entry.Keyed()) {
      index_.Erase(Locate(KeyOf(entry), HashNoCaseAscii(KeyOf(entry))));
      removedKeyChars_ += entry.keyLength;
      --keyed_;
    }
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(position));
    index_.CloseGapAt(position);
    if (2 * removedKeyChars_ > keys_.size()) CompactKeys();
  }

  // Moves the keys of the remaining items together, in their order; the buffer keeps its room.
  void CompactKeys() noexcept {
    std::uint32_t end = 0;
    for (Entry& entry : items_) {
      if (!entry.Keyed()) continue;
      std::char_traits<char16_t>::move(keys_.data() + end, keys_.data() + entry.keyAt, entry.keyLength);
      entry.keyAt = end;
      end += entry.keyLength;
    }
    keys_.resize(end);
    removedKeyChars_ = 0;
  }

  std::vector<Entry> items_;
  std::u16string keys_;  // the items' keys end to end, in the order of the items
  std::size_t removedKeyChars_ = 0;  // of removed items' keys, still in keys_
  SlotIndex index_;  // of the keyed items
  std::size_t keyed_ = 0;
};

}  // namespace platform::com
