// The process-wide registry: an entry for every TypeCode that a collection holds and that had a
// non-empty id when it was added. It mirrors the collections and owns no TypeCode; an entry
// leaves when its TypeCode leaves its collection, found by identity.
#pragma once

#include <tylbur/export.h>

#include <cstddef>
#include <string>

namespace tylbur {

class VeskBase;
class VeskColl;

class TYLBUR_EXPORT VeskRegistry {
 public:
  VeskRegistry() = delete;

  static std::size_t size() noexcept;
  static bool contains(const VeskBase* typeCode) noexcept;
  // The id under which the TypeCode was registered; null when it is not registered.
  static const char* idOf(const VeskBase* typeCode) noexcept;
  // Forgets every entry (the TypeCodes are untouched), as at unload; tests reset with it.
  static void clear() noexcept;

 private:
  friend class VeskColl;
  static void add(const VeskBase& typeCode, std::string id);
  static void remove(const VeskBase& typeCode) noexcept;
};

}  // namespace tylbur
