// A text dump of a built UML graph for golden comparisons: one line per element (TypeUML, xid,
// name, qualified name, then every other non-empty member of its class in slot order), owned
// elements below it, two blanks deeper.
#pragma once

#include <platform/com/ole.h>

#include <string>

namespace dovrett_test {

std::string DumpGraph(platform::com::IUnknown* root);

}  // namespace dovrett_test
