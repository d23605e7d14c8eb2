// The use-case view as a nested UMLModel "Use Case View" with a package per category, and the
// links of use-case generalizations to their use cases.
#pragma once

#include "rose_export/support/namespaces.hpp"
#include "rose_export/support/uml_objects.hpp"

#include <platform/com/ole.h>

namespace dovrett {

void CreateUseCaseModel(com::IDispatch* topCategory, Uml* owner);
void CreateUseCasePackage(com::IDispatch* category, Uml* owner);
void LinkUseCaseGeneralizations(Uml* owner);

}  // namespace dovrett
