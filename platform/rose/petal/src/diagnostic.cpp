#include "platform/rose/petal/diagnostic.hpp"

#include <algorithm>

namespace platform::rose::petal {

std::string Describe(const Diagnostic& diagnostic) {
  // A file-level diagnostic (no line) names the file alone.
  const std::string where = diagnostic.at.line == 0 ? diagnostic.file
                                                    : diagnostic.file + ":" + std::to_string(diagnostic.at.line) + ":" +
                                                          std::to_string(diagnostic.at.column);
  return where + (diagnostic.error ? ": error: " : ": warning: ") + diagnostic.message;
}

bool HasError(const std::vector<Diagnostic>& diagnostics) {
  return std::any_of(diagnostics.begin(), diagnostics.end(), [](const Diagnostic& d) { return d.error; });
}

}  // namespace platform::rose::petal
