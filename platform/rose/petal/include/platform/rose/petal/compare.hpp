// Compares two trees; each difference names its path, e.g.
// Design "Logical View"/root_category/logical_models[2]/quid.
#pragma once

#include "platform/rose/petal/tree.hpp"

#include <string>
#include <vector>

namespace platform::rose::petal {

struct Difference {
  std::string path;
  std::string what;
};

std::vector<Difference> Compare(const Node& left, const Node& right);
std::vector<Difference> Compare(const Document& left, const Document& right);

}  // namespace platform::rose::petal
