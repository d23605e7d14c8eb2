// What loading a model file gives back, whatever its form.
#pragma once

#include <platform/rose/model.hpp>
#include <platform/rose/petal/diagnostic.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform::rose {

// Values of the $NAME path maps of controlled units' file names (without the '$').
using PathMap = std::map<std::string, std::string, std::less<>>;

// What loading found, as values: the kind of problem, the file and place, the unit concerned.
using LoadProblem = petal::Problem;
using LoadDiagnostic = petal::Diagnostic;
using petal::kKeptByteBase;

struct LoadedModel {
  std::unique_ptr<Arena> arena;       // null when the model file did not load
  std::vector<std::string> errors;    // "<file>:<line>[:<column>]: ..."; a unit's may come with a model
  std::vector<std::string> warnings;  // missing units, dangling references, undecodable bytes
  // The problems of the files and their units as values, in the order of their texts among
  // `errors` and `warnings` (which also say what mapping the files into nodes found).
  std::vector<LoadDiagnostic> diagnostics;
  std::string written;  // the model file header's _written text ("Rose 8.3.0407.2800"), if any
  int charSet = 0;      // the model file's character set, its header's charSet
};

}  // namespace platform::rose
