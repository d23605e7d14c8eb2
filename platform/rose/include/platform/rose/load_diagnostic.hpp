// What loading a model found, as values for a caller to decide from: the kind of problem, the
// file and line, and the controlled unit it concerns. The loader's texts say the same for people.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::rose {

enum class LoadProblem {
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
  UndecodableByte,  // kept in the text as U+10FF00 + the byte (kKeptByteBase), written back as it was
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

struct LoadDiagnostic {
  LoadProblem problem = LoadProblem::Syntax;
  bool error = true;  // the file it is in did not load
  std::string file = {};
  std::int64_t line = 0;  // 0: the file as a whole
  // The controlled unit concerned, as its stub names it: the stub's own problem, or one of the
  // unit's file. Empty for the model file.
  std::string unit = {};
  std::vector<std::string> unmapped = {};  // the unit's $NAMEs that no path map gives, without the '$'
};

}  // namespace platform::rose
