// A text dump of a built UML graph for golden comparisons: one line per element (TypeUML, xid,
// name, qualified name, then every other non-empty member of its class in slot order), owned
// elements below it, two blanks deeper. Held model elements (a state machine's top, a guard, an
// action sequence) are "object" unless expanded below their owner like owned elements.
#pragma once

#include <platform/com/ole.h>

#include <string>

namespace dovrett_test {

enum class HeldElements { AsWord, Expanded };

std::string DumpGraph(platform::com::IUnknown* root, HeldElements held = HeldElements::AsWord);

}  // namespace dovrett_test
