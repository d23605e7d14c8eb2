// Writes a tree as petal text in Rose's own layout: one attribute per line, a nested object opened
// on its attribute's line, names on one line, the document's line ends and character set.
#pragma once

#include "platform/rose/petal/tree.hpp"

#include <string>

namespace platform::rose::petal {

std::string Write(const Document& document);
// One value alone, in UTF-8 with '\n' line ends, laid out as at the start of a line.
std::string WriteValue(const Node& value);

}  // namespace platform::rose::petal
