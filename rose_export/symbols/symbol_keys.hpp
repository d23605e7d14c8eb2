// Keys under which Rose items without a unique qualified name are entered in the global symbol
// table. Every pass builds them with these functions, so the same item always gives the same
// key. A failing Rose call goes to the caller, except in AssociationSymbolName.
#pragma once

#include "rose_export/support/namespaces.hpp"
#include "rose_export/support/role_endpoint.hpp"

#include <platform/com/ole.h>

#include <string>

namespace dovrett {

std::u16string MakeName1(com::IDispatch* item);
// `context`: the diagram, machine or flow in which the item occurs.
std::u16string MakeName2(com::IDispatch* item, com::IDispatch* context);
std::u16string MakeName3(com::IDispatch* relation, com::IDispatch* client, com::IDispatch* supplier);
// The key of an association (kind "Association"); failing reads are skipped.
std::u16string AssociationSymbolName(com::IDispatch* association, IRoleEndpoint* endA, IRoleEndpoint* endB);
// The unique key of a state machine's scoped symbol: none for a named machine; an unnamed one's
// qualified name is its owner's alone, shared by its unnamed siblings, so its unique id keys it.
std::u16string MachineUniqueKey(com::IDispatch* machine);
// The unique key of an item's scoped symbol besides its qualified name and kind (`kind`): a
// module's unique id, since Rose pairs a specification and a body module under one name, whatever
// their type and part; none for any other item (nor for a module whose unique id cannot be read).
std::u16string ScopedUniqueKey(com::IDispatch* item, std::u16string_view kind);

}  // namespace dovrett
