// Classes of the UML model: one element per Rose class (class, interface, actor, association
// class or data type) with its features, relationships and nested classes; template parameters
// and bindings; the association ends a classifier lists.
#pragma once

#include "rose_export/support/namespaces.hpp"
#include "rose_export/support/uml_objects.hpp"

#include <platform/com/ole.h>

namespace dovrett {

// Builds the class's element in `owner` (a namespace) and everything below it.
void CreateClass(com::IDispatch* roseClass, Uml* owner);
void ParameterizeClass(com::IDispatch* roseClass, Uml* element);
void InstantiatedClass(com::IDispatch* roseClass, Uml* element);
// Appends to the classifier's associationEnds the end(s) of the association that are its own.
void CreateAssociationRef(Uml* classifier, com::IDispatch* item, com::IDispatch* association);

}  // namespace dovrett
