// Use cases of the UML model, and the generalizations between use cases.
#pragma once

#include "rose_export/support/namespaces.hpp"
#include "rose_export/support/uml_objects.hpp"

#include <platform/com/ole.h>

namespace dovrett {

// The use case's element in `owner` (its package) with documentation, properties, association
// ends and, from Rose 6.1 on, its state machines.
void CreateUseCase(com::IDispatch* useCase, Uml* owner);
// The generalizations of every use case of the category tree, each level in its package.
void CreateUseCaseGeneralizations(com::IDispatch* category, Uml* owner);
// The generalizations whose child is `useCase`, in `owner`.
void CreateAUseCaseGeneralization(com::IDispatch* useCase, Uml* owner);

}  // namespace dovrett
