// What a load reports, as values for a caller to decide from: the kind of problem, the file and
// place, and the controlled unit it concerns. Errors stop the file they are in, warnings do not.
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
  UndecodableByte,  // kept in the text as kKeptByteBase + the byte, written back as it was
  MissingUnit,
  CyclicUnit,
  DanglingQuidu,
  DanglingView,
  RepeatedUnit,  // a unit file that another stub loaded already
  UnitLimit,     // past the most files or bytes that one model loads
};

// A byte that does not decode in its file's character set stands in the text as this code point
// plus the byte (the end of the last private-use plane, which no character set maps to), so that
// saving writes the file's own bytes back.
inline constexpr char32_t kKeptByteBase = 0x10FF00;

struct Diagnostic {
  Problem problem = Problem::Syntax;
  bool error = true;
  std::string file;
  Location at;  // line 0: the file as a whole
  std::string message;
  // The controlled unit concerned, as its stub names it: the stub's own problem, or one of the
  // unit's file. Empty for the model file.
  std::string unit = {};
  std::vector<std::string> unmapped = {};  // the unit's $NAMEs that no path map gives, without the '$'
};

// "file:line:column: error: message"
std::string Describe(const Diagnostic& diagnostic);

bool HasError(const std::vector<Diagnostic>& diagnostics);

}  // namespace platform::rose::petal
