// What the builders of the UML model share: the Rose members every item answers and the symbol
// lookups by a Rose item.
#pragma once

#include "rose_export/support/module_data.hpp"
#include "rose_export/support/namespaces.hpp"
#include "rose_export/support/rose_calls.hpp"
#include "rose_export/support/uml_objects.hpp"

#include <functional>
#include <string>
#include <string_view>

namespace dovrett {

// The index itself; a missing one (kNotFound) throws "Subscript out of range".
std::int32_t FoundOrThrow(std::int32_t index);
// The Id of a record; a missing one throws the same way.
const std::u16string& ScopedId(std::int32_t index);
const std::u16string& GlobalId(std::int32_t index);

// The item's scoped symbol by its qualified name and kind text, with an empty unique key.
std::int32_t ScopedIndexOf(com::IDispatch* item);
std::u16string ScopedIdOf(com::IDispatch* item);  // throws when there is none
std::u16string ScopedIdOr(com::IDispatch* item, std::u16string_view placeholder);
std::u16string GlobalIdOr(std::u16string_view key, std::u16string_view kind, std::u16string_view placeholder);

// Calls visit with each sub-category (414) of the category and the UML package found for it by
// its scoped symbol; one without a symbol is passed over. Failures follow the procedure's policy.
void ForEachSubPackage(const Procedure& procedure, com::IDispatch* category,
                       const std::function<void(com::IDispatch*, Uml*)>& visit);

// The Rose item's documentation, stereotype and qualified name.
std::u16string DocumentationOf(com::IDispatch* item);
std::u16string StereotypeOf(com::IDispatch* item);
std::u16string RoseQualifiedName(com::IDispatch* item);

// owner's qualified name + separator + name, or the name alone when the owner's is empty.
std::u16string Qualified(Uml* owner, std::u16string_view separator, std::u16string_view name);

}  // namespace dovrett
