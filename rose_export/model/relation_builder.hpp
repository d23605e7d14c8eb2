// Dependencies, realizations and generalizations of the UML model: package and class
// dependencies with their client and supplier references, the realizations and specifications
// of classifiers, and the generalizations between classes.
#pragma once

#include "rose_export/support/namespaces.hpp"
#include "rose_export/support/uml_objects.hpp"

#include <platform/com/ole.h>

#include <cstdint>

namespace dovrett {

void CreatePackageDependencies(com::IDispatch* category, Uml* owner);
void CreatePackageClientReferences(com::IDispatch* category, Uml* package);
void AddPackageProvisionReferences(com::IDispatch* category, Uml* package);
// Appends the Ids of the global symbols that the scoped symbol's Related list names to the
// element's provisions, last first, and empties the list.
void AddRelatedProvisions(std::int32_t scopedIndex, Uml* element);

void CreateClassDependencies(com::IDispatch* rootCategory, Uml* owner);
void CreateAClassDependency(com::IDispatch* roseClass, Uml* owner);
void AddClassSpecifications(com::IDispatch* roseClass, Uml* classifier);
void AddClassRealizations(com::IDispatch* roseClass, Uml* classifier);

void CreateClassGeneralizations(com::IDispatch* category, Uml* owner);
void CreateAClassGeneralization(com::IDispatch* roseClass, Uml* owner);

}  // namespace dovrett
