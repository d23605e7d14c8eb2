// Associations of the UML model: one UMLAssociation per Rose association, built at its first
// encounter, with one end per role.
#pragma once

#include "rose_export/support/namespaces.hpp"
#include "rose_export/support/uml_objects.hpp"

#include <platform/com/ole.h>

namespace dovrett {

void ProcessAssociation(com::IDispatch* association, Uml* owner);
// None when the association has an association class, an end without item, or is built already.
com::ComPtr<Uml> CreateAssociation(com::IDispatch* association, Uml* owner);
// `association`: a UMLAssociation or the association side of a UMLAssociationClass.
void CreateAssociationEnds(com::IDispatch* association, Uml* umlAssociation);
void CreateAssociationEnd(com::IDispatch* role, com::IDispatch* otherRole, Uml* umlAssociation);

}  // namespace dovrett
