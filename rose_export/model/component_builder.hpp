// The component view of the UML model: subsystems, components for modules, and the module and
// subsystem dependencies with their client and supplier references.
#pragma once

#include "rose_export/support/namespaces.hpp"
#include "rose_export/support/uml_objects.hpp"

#include <platform/com/ole.h>

namespace dovrett {

void CreateSubsystem(com::IDispatch* subsystem, Uml* owner);
void CreateComponent(com::IDispatch* module, Uml* owner);
void CreateModuleDependencies(com::IDispatch* top, Uml* owner);
void CreateSubsystemDependencies(com::IDispatch* top, Uml* owner);
void CreateModuleClientReferences(com::IDispatch* module, Uml* component);
void CreateSubsystemClientReferences(com::IDispatch* subsystem, Uml* element);
void AddProvisionReferences(com::IDispatch* item, Uml* element);
void AddSubsystemProvisionReferences(com::IDispatch* subsystem, Uml* element);

}  // namespace dovrett
