#include "platform/rose/petal/diagnostic.hpp"

#include <algorithm>

namespace platform::rose::petal {

std::string Describe(const Diagnostic& diagnostic) {
  return diagnostic.file + ":" + std::to_string(diagnostic.at.line) + ":" + std::to_string(diagnostic.at.column) +
         (diagnostic.error ? ": error: " : ": warning: ") + diagnostic.message;
}

bool HasError(const std::vector<Diagnostic>& diagnostics) {
  return std::any_of(diagnostics.begin(), diagnostics.end(), [](const Diagnostic& d) { return d.error; });
}

}  // namespace platform::rose::petal
