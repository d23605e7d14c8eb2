// What a load reports: errors stop the file they are in, warnings do not.
#pragma once

#include "platform/rose/petal/tree.hpp"

#include <platform/rose/load_diagnostic.hpp>

#include <string>
#include <vector>

namespace platform::rose::petal {

using Problem = LoadProblem;

struct Diagnostic {
  Problem problem = Problem::Syntax;
  bool error = true;
  std::string file;
  Location at;
  std::string message;
  std::string unit = {};                   // as LoadDiagnostic's
  std::vector<std::string> unmapped = {};  // as LoadDiagnostic's
};

// "file:line:column: error: message"
std::string Describe(const Diagnostic& diagnostic);

bool HasError(const std::vector<Diagnostic>& diagnostics);

}  // namespace platform::rose::petal
