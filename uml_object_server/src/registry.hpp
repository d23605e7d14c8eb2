// The element registry: one process-wide list of every element added to an object collection,
// with the id it had then. Look-ups by id answer the first entry added under that id; each
// entry is left by its id and the ticket its entering gave, so a collection removes exactly
// its own entries.
#pragma once

#include <lissow/interfaces.hpp>
#include <platform/com/packed_strings.hpp>
#include <platform/com/ptr.hpp>
#include <platform/com/slot_index.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <functional>
#include <vector>

namespace lissow {

class ElementRegistry {
 public:
  using Ticket = std::uint64_t;

  ElementRegistry() = default;
  ElementRegistry(const ElementRegistry&) = delete;
  ElementRegistry& operator=(const ElementRegistry&) = delete;
  // At process exit the entries are dropped unreleased: their objects may live in modules
  // that are gone by then.
  ~ElementRegistry();

  // Holds one reference to element under id; throws std::bad_alloc, entering nothing.
  Ticket Enter(platform::com::ComPtr<IUnknown> element, const std::u16string& id);
  // Drops the entry that Enter(…, id) gave ticket for, if it is still there.
  void Leave(const std::u16string& id, Ticket ticket) noexcept;
  // The first element entered under id and still there, or null.
  platform::com::ComPtr<IUnknown> Find(std::u16string_view id) const;
  // Detaches every entry, then releases them: releasing may make collections leave again.
  void Release() noexcept;

 private:
  struct Entry {
    Ticket ticket;
    platform::com::ComPtr<IUnknown> element;
  };
  // The entries under one id in the order of entering; the first one inline, since an id
  // seldom names two elements.
  struct Entries {
    platform::com::PackedStrings::Place id;  // in idChars_
    std::size_t hash;
    Entry first;
    std::vector<Entry> later;
  };
  static std::size_t HashOf(std::u16string_view id) noexcept { return std::hash<std::u16string_view>{}(id); }
  // The index slot of id, or SlotIndex::kNone.
  std::size_t Locate(std::u16string_view id, std::size_t hash) const;
  // Takes id's entries out; the last ones move into their place.
  void Erase(std::size_t slot) noexcept;

  // In the order of entering, so that look-ups of a large model stay near each other.
  std::vector<Entries> ids_;
  platform::com::PackedStrings idChars_;  // the entries' ids
  platform::com::SlotIndex index_;
  Ticket next_ = 1;
};

// The server's one registry.
ElementRegistry& Registry();

}  // namespace lissow
