/*
 * Connects Rose items to the symbol tables and the UML model for the builders. An item's text
 * properties form the lookup key, the table gives an index, and the index gives the id. Lookups
 * come in two forms, one that throws on a missing symbol and one that returns the caller's
 * placeholder.
 */
#include "rose_export/model/build_support.hpp"

#include "rose_common/rose_automation/members.hpp"
#include "rose_export/support/namespaces.hpp"
#include "rose_export/symbols/symbol_keys.hpp"

#include <platform/com/errors.hpp>

namespace dovrett {

using namespace ra::dispid;

// Checking here keeps kNotFound from being used as a table index. Callers nest it inside the table
// access, so the throw comes before the record is touched.
std::int32_t FoundOrThrow(std::int32_t index) {
  if (index == kNotFound) throw com::RuntimeError(com::kSubscriptOutOfRange);
  return index;
}

const std::u16string& ScopedId(std::int32_t index) { return Tables().Scoped(FoundOrThrow(index)).Id; }
const std::u16string& GlobalId(std::int32_t index) { return Tables().Global(FoundOrThrow(index)).Id; }

std::int32_t ScopedIndexOf(com::IDispatch* item) {
  // The kind text is needed twice, as part of the lookup and as input to the unique key.
  const std::u16string kind = ra::Text(item, Item::KindText);
  return Tables().FindScopedSymbol(ra::Text(item, Item::QualifiedName), kind, ScopedUniqueKey(item, kind));
}

std::u16string ScopedIdOf(com::IDispatch* item) { return ScopedId(ScopedIndexOf(item)); }

// Only a missing symbol leads to the placeholder; an error while reading the item's properties
// still propagates.
std::u16string ScopedIdOr(com::IDispatch* item, std::u16string_view placeholder) {
  const std::int32_t index = ScopedIndexOf(item);
  return index == kNotFound ? std::u16string(placeholder) : Tables().Scoped(index).Id;
}

std::u16string GlobalIdOr(std::u16string_view key, std::u16string_view kind, std::u16string_view placeholder) {
  const std::int32_t index = Tables().FindGlobalSymbol(key, kind);
  return index == kNotFound ? std::u16string(placeholder) : Tables().Global(index).Id;
}

void ForEachSubPackage(const Procedure& procedure, com::IDispatch* category,
                       const std::function<void(com::IDispatch*, Uml*)>& visit) {
  ForEach(procedure, category, Category::Categories, com::IID_Category, [&](com::IDispatch* sub) {
    std::int32_t index = kNotFound;
    Guarded(procedure, [&] { index = ScopedIndexOf(sub); });
    if (index == kNotFound) return;
    com::ComPtr<lissow::IUMLModelElement> package;
    // The package stays null if no element has this id, and visit is called all the same, so visit
    // must be ready for a null package. The local pointer holds the reference only until visit
    // returns.
    Guarded(procedure, [&] { package = FindById(Tables().Scoped(index).Id); });
    visit(sub, package.Get());
  });
}

std::u16string DocumentationOf(com::IDispatch* item) { return ra::Text(item, Item::Documentation); }
std::u16string StereotypeOf(com::IDispatch* item) { return ra::Text(item, Item::Stereotype); }
std::u16string RoseQualifiedName(com::IDispatch* item) { return ra::Text(item, Item::QualifiedName); }

// Owner 'Sales' with separator '::' and name 'Order' gives 'Sales::Order'. An empty owner name
// gives 'Order', without a leading separator.
std::u16string Qualified(Uml* owner, std::u16string_view separator, std::u16string_view name) {
  const std::u16string ownerName = QualifiedNameOf(owner);
  if (ownerName.empty()) return std::u16string(name);
  return ownerName + std::u16string(separator) + std::u16string(name);
}

}  // namespace dovrett
