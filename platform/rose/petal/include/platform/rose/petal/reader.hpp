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

// A unit not loaded in its file (is_unit TRUE, is_loaded FALSE): its file_name, and how deep
// the stub object nests in the file (0 at the top).
struct UnitStub {
  PlacedText fileName;
  int depth = 0;
};

// What the reader notes of a file while reading it, so that loading a model needs no further
// walk of its tree.
struct Survey {
  std::size_t objects = 0;  // (object ...) nodes, the header's included
  std::size_t values = 0;   // every node of the tree
  int maxViewId = 0;        // the largest @N that an object takes
  std::vector<PlacedText> quids;
  std::vector<PlacedText> quidus;  // kNoQuid left out
  std::vector<UnitStub> unitStubs;  // in the order of the file
};

struct ReadResult {
  std::optional<Document> document;  // empty after an error
  Survey survey;
  std::vector<Diagnostic> diagnostics;
  std::uintmax_t bytesRead = 0;  // by ReadFile, whether the file reads or not
};

// Parentheses nest at most this deep in a file that reads, and in a model through its units:
// a unit's levels count from the depth of its stub.
inline constexpr int kMaxDepth = 128;

// Whether the reader takes the tree's nesting, so that the tree written reads again.
bool WithinDepthLimit(const Document& document);

// The largest petal file read: real models are a few megabytes.
inline constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{256} << 20;

// The most values a tree holds, so that memory stays bounded whatever the density of the file:
// a node takes about 200 bytes, and real files have about one value per 20 bytes, so this is
// what 160 MB of such files hold, in about 1.7 GB of tree.
inline constexpr std::size_t kMaxValues = std::size_t{1} << 23;

// What one read may take. `levelsAbove` are those of the files that hold this one as a unit.
struct ReadLimits {
  std::uintmax_t bytes = kMaxFileBytes;
  std::size_t values = kMaxValues;
  int levelsAbove = 0;
};

// Reads one file's bytes; fileName is used in the diagnostics only.
ReadResult Read(std::string_view bytes, const std::string& fileName, const ReadLimits& limits = {});
// One value in UTF-8, as WriteValue writes it; none when the text is not one value alone.
std::optional<Node> ReadValue(std::string_view text);

// Reads a file of at most limits.bytes; a larger one is refused unread (TooLarge), like one that
// cannot be opened, and one that does not begin as a petal file is refused after its first bytes.
ReadResult ReadFile(const std::filesystem::path& path, const ReadLimits& limits = {});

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
// for files whose stubs name each other over and over. Files that do not read count too.
struct LoadLimits {
  std::size_t files = 10'000;
  std::uintmax_t bytes = std::uintmax_t{1} << 30;
  std::size_t values = kMaxValues;  // of all the files' trees together
};

// Loads a model and its units (is_unit TRUE, is_loaded FALSE, file_name), relative to the
// model's folder. Each file is read once, for its first stub, whether it reads or not. A missing,
// cyclic, repeated or unreadable unit, one past the limits, or one nesting deeper than kMaxDepth
// from the model's top, is reported and the rest loads; a quidu that names no quid of any file
// is reported as a warning.
Model LoadModel(const std::filesystem::path& path, const PathMap& pathMap = {}, LoadLimits limits = {});

// Where a unit's file_name leads: $NAME from the map, '\' and '/' as separators, relative to
// folder. Empty when a $NAME is not in the map.
std::optional<std::filesystem::path> ResolveUnitPath(std::string_view fileName, const PathMap& pathMap,
                                                     const std::filesystem::path& folder);
// The $NAMEs of a unit's file_name that the map does not give, once each, in their order.
std::vector<std::string> UnmappedNames(std::string_view fileName, const PathMap& pathMap);

}  // namespace platform::rose::petal
