// Reads petal text (.mdl, .cat, .sub) into a tree, and a model with its controlled units.
#pragma once

#include "platform/rose/petal/diagnostic.hpp"
#include "platform/rose/petal/tree.hpp"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::rose::petal {

// A String value of the file, with where it is.
struct PlacedText {
  std::string text;
  Location at;
};

// The quidu that names nothing, as Rose writes it (a message that calls no operation).
inline constexpr std::string_view kNoQuid = "000000000000";

// What the reader notes of a file while reading it, so that loading a model needs no further
// walk of its tree.
struct Survey {
  std::size_t objects = 0;  // (object ...) nodes, the header's included
  int maxViewId = 0;        // the largest @N that an object takes
  std::vector<PlacedText> quids;
  std::vector<PlacedText> quidus;  // kNoQuid left out
  // The file_name of each unit not loaded in this file (is_unit TRUE, is_loaded FALSE), in the
  // order of the file.
  std::vector<PlacedText> unitStubs;
};

struct ReadResult {
  std::optional<Document> document;  // empty after an error
  Survey survey;
  std::vector<Diagnostic> diagnostics;
};

// Parentheses nest at most this deep in a file that reads.
inline constexpr int kMaxDepth = 128;

// Whether the reader takes the tree's nesting, so that the tree written reads again.
bool WithinDepthLimit(const Document& document);

// Reads one file's bytes; fileName is used in the diagnostics only.
ReadResult Read(std::string_view bytes, const std::string& fileName);
// One value in UTF-8, as WriteValue writes it; none when the text is not one value alone.
std::optional<Node> ReadValue(std::string_view text);

// The largest petal file read: real models are a few megabytes.
inline constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{256} << 20;

// Reads a file of at most maxBytes; a larger one is refused unread (TooLarge), like one that
// cannot be opened.
ReadResult ReadFile(const std::filesystem::path& path, std::uintmax_t maxBytes = kMaxFileBytes);

// Values of the $NAME path maps used in file_name (without the '$').
using PathMap = std::map<std::string, std::string, std::less<>>;

// One file of a model: the model itself first, then each controlled unit that was loaded.
struct ModelFile {
  std::filesystem::path path;
  std::string fileName;   // the unit's file_name as written; empty for the model
  std::size_t owner = 0;  // the file holding the unit's stub
  Location at;            // where the stub is in its owner
  Document document;
  std::size_t objects = 0;  // as the reader counted them
  int maxViewId = 0;
};

struct Model {
  std::vector<ModelFile> files;  // empty when the model file itself did not load
  std::vector<Diagnostic> diagnostics;
};

// What one model may load, units included: enough for the largest real models, and a clear end
// for files whose stubs name each other over and over.
struct LoadLimits {
  std::size_t files = 10'000;
  std::uintmax_t bytes = std::uintmax_t{1} << 30;
};

// Loads a model and its units (is_unit TRUE, is_loaded FALSE, file_name), relative to the
// model's folder. Each file is loaded once, for its first stub. A missing, cyclic or repeated
// unit, or one past the limits, is reported and the rest loads; a quidu that names no quid of
// any file is reported as a warning.
Model LoadModel(const std::filesystem::path& path, const PathMap& pathMap = {}, LoadLimits limits = {});

// Where a unit's file_name leads: $NAME from the map, '\' and '/' as separators, relative to
// folder. Empty when a $NAME is not in the map.
std::optional<std::filesystem::path> ResolveUnitPath(std::string_view fileName, const PathMap& pathMap,
                                                     const std::filesystem::path& folder);
// The $NAMEs of a unit's file_name that the map does not give, once each, in their order.
std::vector<std::string> UnmappedNames(std::string_view fileName, const PathMap& pathMap);

}  // namespace platform::rose::petal
