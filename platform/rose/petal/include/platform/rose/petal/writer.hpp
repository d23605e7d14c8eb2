// Writes a tree as petal text in Rose's own layout: one attribute per line, a nested object opened
// on its attribute's line, names on one line, the document's line ends and character set.
#pragma once

#include "platform/rose/petal/tree.hpp"

#include <string>

namespace platform::rose::petal {

std::string Write(const Document& document);

}  // namespace platform::rose::petal
