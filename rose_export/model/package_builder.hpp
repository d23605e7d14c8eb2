// Packages of the logical view: one UMLPackage per category below the view's root, each built
// with everything its category holds; then the bindings of instantiated classes linked to the
// elements at their ends.
#pragma once

#include "rose_export/support/guard.hpp"
#include "rose_export/support/namespaces.hpp"
#include "rose_export/support/uml_objects.hpp"

#include <platform/com/ole.h>

#include <string_view>

namespace dovrett {

void CreatePackage(com::IDispatch* category, Uml* owner);
// A new package for the category in `owner`: name, id, qualified name, namespace, tool object and
// documentation.
com::ComPtr<Uml> NewCategoryPackage(const Procedure& procedure, com::IDispatch* category, Uml* owner,
                                    std::u16string_view name, std::u16string_view qualifiedName);
void FinishBindings(com::IDispatch* category);
void FinishClassBindings(com::IDispatch* roseClass);

}  // namespace dovrett
