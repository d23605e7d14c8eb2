// The deployment view as UML nodes at the top of the model: devices and processors, each with a
// comment per connection, and the processes of each processor inside its node.
#pragma once

#include "rose_export/support/namespaces.hpp"
#include "rose_export/support/uml_objects.hpp"

#include <platform/com/ole.h>

namespace dovrett {

void CreateDeploymentObjects(com::IDispatch* roseModel, Uml* model);

}  // namespace dovrett
