// Keys under which Rose items without a unique qualified name are entered in the global symbol
// table. Every pass builds them with these functions, so the same item always gives the same
// key. A failing Rose call goes to the caller, except in AssociationSymbolName.
#pragma once

#include <platform/com/ole.h>

#include <string>

#include "rose_export/support/role_endpoint.hpp"

namespace dovrett {

std::u16string MakeName1(com::IDispatch* item);
// `context`: the diagram, machine or flow in which the item occurs.
std::u16string MakeName2(com::IDispatch* item, com::IDispatch* context);
std::u16string MakeName3(com::IDispatch* relation, com::IDispatch* client, com::IDispatch* supplier);
// The key of an association (kind "Association"); failing reads are skipped.
std::u16string AssociationSymbolName(com::IDispatch* association, IRoleEndpoint* endA, IRoleEndpoint* endB);

}  // namespace dovrett
