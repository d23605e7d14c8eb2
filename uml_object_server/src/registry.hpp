// The element registry: one process-wide list of every element added to an object collection,
// with the id it had then. Look-ups by id answer the first entry added under that id; each
// entry is left by its id and the ticket its entering gave, so a collection removes exactly
// its own entries.
#pragma once

#include <lissow/interfaces.hpp>
#include <platform/com/ptr.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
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
    Entry first;
    std::vector<Entry> later;
  };
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view text) const { return std::hash<std::u16string_view>{}(text); }
  };

  std::unordered_map<std::u16string, Entries, Hash, std::equal_to<>> entries_;
  Ticket next_ = 1;
};

// The server's one registry.
ElementRegistry& Registry();

}  // namespace lissow
