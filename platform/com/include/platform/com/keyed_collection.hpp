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
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::com {

template <class T>
class KeyedCollection {
 public:
  std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }

  // Adds at the end; a key already present throws 457 and changes nothing.
  void Add(T item, std::optional<std::u16string_view> key = std::nullopt) {
    if (key && index_.find(*key) != index_.end()) throw RuntimeError(457);
    auto entry = std::make_unique<Entry>(Entry{std::move(item), std::nullopt});
    if (key) entry->key.emplace(*key);
    Entry& added = *entry;
    items_.push_back(std::move(entry));
    if (!key) return;
    try {
      index_.emplace(*added.key, &added);
    } catch (...) {
      items_.pop_back();
      throw;
    }
  }

  T* Find(std::int32_t number) {
    return number >= 1 && number <= Count() ? &items_[static_cast<std::size_t>(number - 1)]->item : nullptr;
  }
  const T* Find(std::int32_t number) const { return const_cast<KeyedCollection*>(this)->Find(number); }
  T* Find(std::u16string_view key) {
    const auto found = index_.find(key);
    return found == index_.end() ? nullptr : &found->second->item;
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
    const auto found = index_.find(key);
    if (found == index_.end()) throw RuntimeError(5);
    const Entry* entry = found->second;
    for (std::size_t at = 0; at < items_.size(); ++at) {
      if (items_[at].get() == entry) return Erase(at);
    }
  }

  // The key of item number n, none when it was added without one.
  const std::optional<std::u16string>& KeyOf(std::int32_t number) const {
    return items_.at(static_cast<std::size_t>(number - 1))->key;
  }

 private:
  struct Entry {
    T item;
    std::optional<std::u16string> key;
  };
  void Erase(std::size_t at) {
    std::unique_ptr<Entry> entry = std::move(items_[at]);
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(at));
    if (entry->key) index_.erase(index_.find(std::u16string_view(*entry->key)));
  }

  std::vector<std::unique_ptr<Entry>> items_;
  std::unordered_map<std::u16string_view, Entry*, NoCaseAsciiHash, NoCaseAsciiEqual> index_;
};

}  // namespace platform::com
