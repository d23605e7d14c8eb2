// The first pass's result as short text: the object tree under the root namespace (class, id,
// names, the values set, reference ids, then each group of held objects indented), then the
// extension elements with their diagrams and presentations.
#pragma once

#include <string>

namespace palmund_test {

std::string DumpFirstPass();
// The extension elements alone.
std::string DumpExtensionElements();

}  // namespace palmund_test
