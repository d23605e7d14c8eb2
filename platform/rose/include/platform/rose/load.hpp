// Opening a model file of either form: Rose's own petal text (a .mdl with the controlled units it
// names, see petal_file.hpp) or the stand-in's own text (see model_file.hpp), told apart by the
// file's first bytes.
//
//   const LoadedModel loaded = Load(path, {{"CURDIR", folder}});
//   for (const std::string& warning : loaded.warnings) Report(warning);
//   for (const std::string& error : loaded.errors) Report(error);
//   if (loaded.arena) Use(*loaded.arena);
#pragma once

#include <platform/rose/loaded.hpp>

#include <string>

namespace platform::rose {

// Never throws on bad input. A file that is not a readable regular file gives the error
// "Cannot read model file: <path>". A petal model is named after `path`; the stand-in's text
// keeps the name it holds.
ROSE_API LoadedModel Load(const std::string& path, const PathMap& pathMap = {});

}  // namespace platform::rose
