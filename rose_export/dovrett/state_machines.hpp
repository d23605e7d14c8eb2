// The state machines and activity models of a Rose item (category, class, operation or use
// case) as UML objects: each goes into the nearest UML package enclosing `owner`, with
// `ownerId` as its context. The builders call this only from Rose 6.1 on. Failures are
// reported (114) and the build goes on; nothing reaches the caller.
#pragma once

#include <lissow/interfaces.hpp>
#include <platform/com/ole.h>

#include <string_view>

namespace dovrett {

void CreateStateMachines(platform::com::IDispatch* ownerItem, lissow::IUMLNamespace* owner, std::u16string_view ownerId);

}  // namespace dovrett
