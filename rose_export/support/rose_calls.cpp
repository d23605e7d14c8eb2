/*
 * Walks Rose collections by index, from 1 up to the count read at the start, and adds a few shared
 * tests on Rose items. ForEachOwned goes through ForEach to ForEachOf, which reads the collection
 * from its owner and hands it to ForEachItem, where the loop runs. The loops guard their Rose
 * reads with the caller's policy, but visit callbacks run outside those guards.
 */
#include "rose_export/support/rose_calls.hpp"

#include "rose_common/rose_automation/members.hpp"
#include "rose_export/support/namespaces.hpp"

namespace dovrett {

using namespace ra::dispid;

void ForEachItem(const Procedure& procedure, com::IDispatch* collection, const com::IID& kind,
                 const std::function<void(com::IDispatch*, std::int32_t)>& visit, const Procedure* fetch) {
  if (collection == nullptr) return;
  // Stays 0 when the count read fails and the policy carries on, so nothing is visited.
  std::int32_t count = 0;
  Guarded(procedure, [&] { count = ra::Count(collection); });
  for (std::int32_t i = 1; i <= count; ++i) {
    // Fresh for each index, so a failed fetch leaves it empty instead of still holding the item
    // before.
    com::ComPtr<com::IDispatch> item;
    Guarded(fetch ? *fetch : procedure, [&] { item = ra::Item(collection, i, kind); });
    if (item) visit(item.Get(), i);
  }
}

void ForEachOf(const Procedure& procedure, com::IDispatch* owner, com::DISPID id, const com::IID& kind,
               const std::function<void(com::IDispatch*, std::int32_t)>& visit, const Procedure* fetch) {
  com::ComPtr<com::IDispatch> collection;
  Guarded(procedure, [&] { collection = ra::Object(owner, id, com::IID_Collection); });
  ForEachItem(procedure, collection.Get(), kind, visit, fetch);
}

void ForEach(const Procedure& procedure, com::IDispatch* owner, com::DISPID id, const com::IID& kind,
             const std::function<void(com::IDispatch*)>& visit, const Procedure* fetch) {
  ForEachOf(
      procedure, owner, id, kind, [&](com::IDispatch* item, std::int32_t) { visit(item); }, fetch);
}

bool ParentIs(com::IDispatch* item, com::DISPID parentId, const com::IID& parentKind, com::IDispatch* owner) {
  return ra::Same(ra::Object(item, parentId, parentKind).Get(), owner);
}

void ForEachOwned(const Procedure& procedure, com::IDispatch* owner, com::DISPID id, const com::IID& kind,
                  com::DISPID parentId, const com::IID& parentKind, const std::function<void(com::IDispatch*)>& visit) {
  ForEach(procedure, owner, id, kind, [&](com::IDispatch* item) {
    // An item whose parent cannot be read counts as not owned and is passed over.
    bool owned = false;
    Guarded(procedure, [&] { owned = ParentIs(item, parentId, parentKind, owner); });
    if (owned) visit(item);
  });
}

bool HasBothEnds(com::IDispatch* relation) {
  return ra::Bool(relation, Relation::HasClient) && ra::Bool(relation, Relation::HasSupplier);
}

std::u16string NamedValueText(com::IDispatch* item, com::DISPID id) {
  return ra::Text(ra::Object(item, id, com::IID_NamedValue).Get(), NamedValue::Value);
}

}  // namespace dovrett
