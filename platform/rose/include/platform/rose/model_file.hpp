// The stand-in's own model file: a readable text form of one model, so that a saved model can
// be reopened and compared. It is not the modelling tool's file format, and says so in its
// first line. The same model always gives the same bytes.
#pragma once

#include <platform/rose/model.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform::rose {

inline constexpr std::string_view kModelFileHeader =
    "; xmi-toolkit rose stand-in model 1 -- not Rose's file format";

struct TextForm {
  bool uids = true;        // false: no "#uid" after names
  bool refsByName = false; // true: references as qualified names instead of "@uid"
};

// The model of the arena as file text (the default form) or as the form `Dump` shows.
ROSE_API std::string WriteModel(const Arena& arena, TextForm form = {});
// Through a temporary file renamed over `path` (see SaveText). Throws ModelError
// "Cannot write model file: <path>".
ROSE_API void Save(const Arena& arena, const std::string& path);

struct LoadError {
  std::size_t line = 0;  // 1-based; 0 when the file could not be read
  std::string message;
};

struct Loaded {
  std::unique_ptr<Arena> arena;  // null when `error` is set
  std::optional<LoadError> error;
};

// Parses file text; never throws on bad input: the first error comes back with its line.
ROSE_API Loaded ReadModel(std::string_view text);

// Text escaping of the file format (\" \\ \n \t \uXXXX).
ROSE_API std::string Quote(std::string_view text);

}  // namespace platform::rose
