// A Rose scenario diagram (sequence or collaboration diagram) as a UML collaboration: classifier
// roles for its objects, association roles for the links of a collaboration diagram, one
// interaction with the messages, and an action per message in the owning namespace.
#pragma once

#include "rose_export/support/namespaces.hpp"
#include "rose_export/support/uml_objects.hpp"

#include <platform/com/ole.h>

namespace dovrett {

void CreateScenario(com::IDispatch* diagram, Uml* owner);

}  // namespace dovrett
