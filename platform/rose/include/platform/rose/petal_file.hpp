// Rose's own model files (petal text: a .mdl with its .cat and .sub units) as stand-in models.
// Loading maps what the stand-in models into nodes and keeps every other object and attribute of
// the files; saving writes the kept text back in place around the model's current state, and a
// model that no file gave is written in Rose's layout from its nodes alone.
#pragma once

#include <platform/rose/loaded.hpp>
#include <platform/rose/petal/reader.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace platform::rose {

using PetalLoaded = LoadedModel;

// The model is named after `path`, as the application names a model after its file.
ROSE_API PetalLoaded LoadPetal(const std::string& path, const PathMap& pathMap = {});
// True when the text starts (after blank lines) with a petal header.
ROSE_API bool IsPetal(std::string_view text);

struct PetalFile {
  std::string path;  // as loaded; empty for a model no file gave
  std::string text;
  bool changed = true;  // false for a unit whose content is as it was loaded
};

// The model file first, then each controlled unit that was loaded. Each file is in a character
// set that holds all its texts (the one it was loaded with while it does, else the first of the
// table; XMI_ROSE_CHARSET=N: set N). Throws ModelError naming the first character that no set
// holds with the texts before it, and the item it is in.
ROSE_API std::vector<PetalFile> WritePetalFiles(const Arena& arena);
ROSE_API std::string WritePetal(const Arena& arena);
// The model file to `path` and each changed unit to its own file, through temporary files
// renamed over them once all are written. Throws ModelError "Cannot write model file:
// <path>[: <why>]"; nothing is written then.
ROSE_API void SavePetal(const Arena& arena, const std::string& path);

// A package (category or subsystem) k packages below its view's root is written 2k + 1 levels of
// parentheses deep, and its lists one level deeper: the most a petal file can hold.
inline constexpr int kMaxPackageLevels = (petal::kMaxDepth - 3) / 2;
// The first package, in model order, that nests deeper than a petal file can hold; none when
// every package can be saved.
ROSE_API const Node* PackageTooDeepToSave(const Arena& arena);

}  // namespace platform::rose
