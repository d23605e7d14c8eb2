// What a load reports: errors stop the file they are in, warnings do not.
#pragma once

#include "platform/rose/petal/tree.hpp"

#include <string>
#include <vector>

namespace platform::rose::petal {

enum class Problem {
  CannotOpen,
  TooLarge,
  NotPetal,
  Unbalanced,
  UnterminatedString,
  Syntax,
  TooDeep,
  BadNumber,  // not finite, or a view id out of range
  UnknownVersion,
  UnknownCharSet,
  UndecodableByte,
  MissingUnit,
  CyclicUnit,
  DanglingQuidu,
  DanglingView,
  RepeatedUnit,  // a unit file that another stub loaded already
  UnitLimit,     // past the most files or bytes that one model loads
};

struct Diagnostic {
  Problem problem = Problem::Syntax;
  bool error = true;
  std::string file;
  Location at;
  std::string message;
};

// "file:line:column: error: message"
std::string Describe(const Diagnostic& diagnostic);

bool HasError(const std::vector<Diagnostic>& diagnostics);

}  // namespace platform::rose::petal
