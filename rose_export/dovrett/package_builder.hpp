// Packages of the logical view: one UMLPackage per category below the view's root, each built
// with everything its category holds; then the bindings of instantiated classes linked to the
// elements at their ends.
#pragma once

#include "dovrett/uml_objects.hpp"

#include <platform/com/ole.h>

namespace dovrett {

void CreatePackage(com::IDispatch* category, Uml* owner);
void FinishBindings(com::IDispatch* category);
void FinishClassBindings(com::IDispatch* roseClass);

}  // namespace dovrett
