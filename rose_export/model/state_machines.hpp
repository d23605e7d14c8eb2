// The state machines and activity models of a Rose item (category, class, operation or use
// case) as UML objects: each goes into the nearest UML package enclosing `owner`, with
// `ownerId` as its context. The builders call this only from Rose 6.1 on. Failures are
// reported (kExportFailed) and the build goes on; nothing reaches the caller.
#pragma once

#include "rose_export/support/uml_objects.hpp"

#include <platform/com/ole.h>

#include <string_view>

namespace dovrett {

void CreateStateMachines(platform::com::IDispatch* ownerItem, Uml* owner, std::u16string_view ownerId);
// The same with the element's own xid as owner id, read under the caller's procedure.
void CreateStateMachinesOf(const Procedure& procedure, platform::com::IDispatch* ownerItem, Uml* element);

}  // namespace dovrett
