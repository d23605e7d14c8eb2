// KeyedCollection<T>: the automation run time's keyed collection. Items are numbered from 1 in
// the order of adding, each with an optional string key; keys compare case-insensitively for
// ASCII letters, and an empty key is a key like any other (distinct from no key). Lookups by
// key go through a hash index (SlotIndex). The keys are kept end to end in one buffer, in the
// order of their items, rather than one allocation each. Errors are run-time errors: 457 for a
// duplicate key, 9 for a number outside 1..Count, 5 for an unknown key.
#pragma once

#include <platform/com/bstr.hpp>
#include <platform/com/packed_strings.hpp>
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
      items_.push_back(Entry{std::move(item), {0, PackedStrings::kNoLength}});
      return;
    }
    const std::size_t hash = HashNoCaseAscii(*key);
    if (Locate(*key, hash) != SlotIndex::kNone) throw RuntimeError(kKeyInUse);
    index_.ReserveOneMore(keyed_, items_.size());
    const PackedStrings::Place place = keys_.Append(*key);
    try {
      items_.push_back(Entry{std::move(item), place});
    } catch (...) {
      keys_.Unappend(place);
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
    if (item == nullptr) throw RuntimeError(kSubscriptOutOfRange);
    return *item;
  }
  T& Item(std::u16string_view key) {
    T* item = Find(key);
    if (item == nullptr) throw RuntimeError(kInvalidProcedureCall);
    return *item;
  }

  void Remove(std::int32_t number) {
    if (Find(number) == nullptr) throw RuntimeError(kSubscriptOutOfRange);
    Erase(static_cast<std::size_t>(number - 1));
  }
  void Remove(std::u16string_view key) {
    const std::size_t slot = Locate(key, HashNoCaseAscii(key));
    if (slot == SlotIndex::kNone) throw RuntimeError(kInvalidProcedureCall);
    Erase(index_.PositionAt(slot));
  }

  // The key of item number n, valid until the collection changes; none when it was added without one.
  std::optional<std::u16string_view> KeyOf(std::int32_t number) const {
    const Entry& entry = items_.at(static_cast<std::size_t>(number - 1));
    if (!entry.Keyed()) return std::nullopt;
    return keys_.View(entry.key);
  }

 private:
  static constexpr std::size_t kMostItems = std::numeric_limits<std::int32_t>::max();

  struct Entry {
    T item;
    PackedStrings::Place key;  // of length kNoLength for an item without a key
    bool Keyed() const { return key.length != PackedStrings::kNoLength; }
  };

  std::size_t Locate(std::u16string_view key, std::size_t hash) const {
    return index_.Locate(hash, [&](std::size_t position) { return EqualNoCaseAscii(keys_.View(items_[position].key), key); });
  }

  void Erase(std::size_t position) {
    const Entry& entry = items_[position];
    if (entry.Keyed()) {
      const std::u16string_view key = keys_.View(entry.key);
      index_.Erase(Locate(key, HashNoCaseAscii(key)));
      keys_.Release(entry.key);
      --keyed_;
    }
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(position));
    index_.CloseGapAt(position);
    if (keys_.WantsCompacting())
      keys_.Compact([this](const auto& visit) {
        for (Entry& kept : items_)
          if (kept.Keyed()) visit(kept.key);
      });
  }

  std::vector<Entry> items_;
  PackedStrings keys_;  // the items' keys
  SlotIndex index_;  // of the keyed items
  std::size_t keyed_ = 0;
};

}  // namespace platform::com
