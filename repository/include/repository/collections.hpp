// The two collections of a metaclass object's many-valued features: a composition that owns
// its objects and indexes them in its document's table, and a list of reference strings that
// owns nothing but the strings. Positions count from 1.
#pragma once

#include "repository/compact_list.hpp"
#include "repository/config.hpp"
#include "repository/text.hpp"

#include <memory>

namespace REPO_NAMESPACE {

class REPO_EXPORT ObjectCollection {
 public:
  // holder: the object whose feature this collection is, so that nothing can be added to its
  // own descendants.
  explicit ObjectCollection(RootObject* holder = nullptr) noexcept;
  ObjectCollection(const ObjectCollection&) = delete;
  ObjectCollection& operator=(const ObjectCollection&) = delete;
  ~ObjectCollection();

  // Takes ownership. Refused (false, nothing changes) for null, for an object that already has
  // an owner, and for the holder itself or any of its ancestors.
  bool Add(RootObject* object);
  std::int32_t Count() const noexcept { return static_cast<std::int32_t>(members_.size()); }
  // The member at the position, a pending link proxy first resolved. The object read from the
  // link takes the proxy's place; the proxy lives on, owned by the collection, as long as the
  // member, since a caller may hold it. A link that cannot be followed leaves the proxy the member.
  RootObject* Item(std::int32_t position);
  RootObject* ItemTransparent(std::int32_t position) const;
  bool IsPresent(std::int32_t position) const;
  const char* Item_URL(std::int32_t position) const;
  // Lookups by the xmi.id or xmi.uuid the member had when it was added.
  RootObject* Item(const char* id) const;
  RootObject* Item2(const char* uuid) const;
  void Delete(std::int32_t position);
  void Delete(const char* id);
  // Hands the member back to the caller.
  RootObject* Remove(std::int32_t position);
  RootObject* Remove(const char* id);
  // The holder's table is the collection's: members it has given none get this one.
  void setRefTable(RefTablePtr* table);
  RefTablePtr* getRefTable() const noexcept;
  RootObject* getHolder() const noexcept { return holder_; }

 private:
  struct Member {
    std::unique_ptr<RootObject> object;
    Text id;
    Text uuid;
    std::unique_ptr<RootObject> resolvedProxy;  // the link proxy the object replaced
  };
  Member* at(std::int32_t position);
  const Member* at(std::int32_t position) const;
  std::int32_t positionOf(const char* id) const;
  std::unique_ptr<RootObject> take(std::int32_t position);
  RootObject* resolveProxy(Member& member);

  CompactList<Member> members_;
  RootObject* holder_;
};

class ReferenceCollection;
// An empty list, for objects that hold none.
REPO_EXPORT const ReferenceCollection& noReferences() noexcept;

class REPO_EXPORT ReferenceCollection {
 public:
  ReferenceCollection() = default;
  ReferenceCollection(const ReferenceCollection&) = delete;
  ReferenceCollection& operator=(const ReferenceCollection&) = delete;

  void AddRefTo(const char* reference);
  std::int32_t Count() const noexcept { return static_cast<std::int32_t>(references_.size()); }
  const char* ItemRef(std::int32_t position) const;
  RootObject* ReferencedItem(std::int32_t position) const;
  void RemoveRefTo(const char* reference);
  void clear() noexcept { references_.clear(); }
  // The position of the first equal reference, -1 when none.
  std::int32_t ReferenceIndex(const char* reference) const;

 private:
  CompactList<Text> references_;
};

}  // namespace REPO_NAMESPACE
