// VeskColl, the owning collection through which constructed TypeCodes hold their parts: insertion
// order, positions from 1, lookup by the id a TypeCode had when it was added.
#pragma once

#include <tylbur/vesk_base.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tylbur {

class VeskColl {
 public:
  // The collection is a part of holder, whose member it is.
  explicit VeskColl(const VeskBase& holder) noexcept : holder_(holder) {}
  VeskColl(const VeskColl&) = delete;
  VeskColl& operator=(const VeskColl&) = delete;
  ~VeskColl() { clear(); }

  // Takes typeCode over, unless it is null, has an owner, or is the holder or contains it: a
  // TypeCode has one owner and never contains itself. When this answers false, or throws,
  // typeCode stays the caller's.
  bool add(VeskBase* typeCode);
  // The same for a TypeCode the caller holds: released into the collection when accepted.
  bool add(std::unique_ptr<VeskBase>&& typeCode);

  std::int32_t count() const noexcept { return static_cast<std::int32_t>(nodes_.size()); }
  // Position from 1; below 1 gives the first, above the count null.
  VeskBase* item(std::int32_t index) const noexcept;
  // The first TypeCode added under this id; null for a null id. "" finds one added without id.
  VeskBase* item(const char* key) const noexcept;
  // Destroy what they remove; positions as for item.
  void remove(std::int32_t index) noexcept;
  void remove(const char* key) noexcept;
  // Destroys every TypeCode, in order from the first.
  void clear() noexcept;
  // Moves every TypeCode of other, in order, to the end of this collection.
  void takeAllFrom(VeskColl& other);

 private:
  struct Node {
    std::unique_ptr<VeskBase> typeCode;
    std::string key;
  };

  bool containsHolder(const VeskBase& typeCode) const noexcept;
  void reserveOneMore();
  void erase(std::size_t position) noexcept;
  std::size_t positionOf(const char* key) const noexcept;

  const VeskBase& holder_;
  std::vector<Node> nodes_;
};

}  // namespace tylbur
