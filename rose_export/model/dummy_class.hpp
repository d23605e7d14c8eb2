// The class "<DummyClass>" of the logical view's root category: the base of scenario and
// activity objects that have no class. It is added to the Rose model and built in the UML model
// once per export, by whichever builder needs it first.
#pragma once

#include "rose_export/support/guard.hpp"

#include <platform/com/ole.h>

namespace dovrett {

// True when the class exists or was made now (kDummyClassAdded); false when Rose refused it.
// A failure goes to the caller.
bool EnsureDummyClass();

// Every object of the owner's collection `objects` has a class (414).
bool AllObjectsHaveClasses(platform::com::IDispatch* owner, platform::com::DISPID objects, const Procedure& procedure);
// Gives the class-less objects the dummy class; false when it could not be made.
bool MakeObjectsExportable(platform::com::IDispatch* owner, platform::com::DISPID objects, const Procedure& procedure);

// Scenario diagrams (objects 411) are exportable when all their objects have classes.
bool ExportableDiagram(platform::com::IDispatch* diagram);
bool MakeDiagramExportable(platform::com::IDispatch* diagram);

}  // namespace dovrett
