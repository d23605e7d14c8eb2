// A model file as the commands open it: checked as an input and by its first bytes (Rose's petal
// or the stand-in's own text), loaded with its units (platform/rose/load.hpp), and described.
#pragma once

#include <platform/rose/loaded.hpp>
#include <platform/rose/model.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace xmi_rose {

struct OpenedModel {
  std::optional<platform::rose::ArenaRef> arena;  // none when `status` is not 0
  int status = 0;                                 // kNoInput or kBadModel
  std::string writtenBy;                          // the header's _written text ("Rose 8.3.0407.2800"), if any
  bool partial = false;                           // some unit's content is missing
  int charSet = 0;                                // the model file's character set
};

// The model is named after `path`, as the application names a model after its file; its
// problems are said as they are found.
OpenedModel OpenModel(const std::filesystem::path& path, const platform::rose::PathMap& pathMap = {});

// The $NAME folders of controlled units from NAME=DIR texts (a leading '$' is the variable's
// mark), which the command line has checked.
platform::rose::PathMap PathMapOf(const std::vector<std::string>& options);

// "N items, M views"
std::string Describe(const platform::rose::Arena& arena);

}  // namespace xmi_rose
