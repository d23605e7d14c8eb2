// The default property sets of the tools a Rose install holds, which a new model starts with, as
// Rose's model files write them: each entry defines a property, and its value's form is the form
// in which the property's values are written.
#pragma once

#include "petal_enumerations.hpp"

#include <platform/rose/definition_index.hpp>
#include <platform/rose/model.hpp>
#include <platform/rose/petal/tree.hpp>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <array>

namespace platform::rose {

struct ToolDefaults {
  petal::Node properties;  // (object Properties attributes (list Attribute_Set ...))
  petal_map::Enumerations enumerations;

  // The entry that defines a property of that class and tool, or none.
  const petal::Node* EntryOf(std::string_view className, std::string_view tool, std::string_view name) const;

  std::map<std::array<std::string, 3>, const petal::Node*, TextsLess> entries;
};

// The sets built into the library, read once.
std::shared_ptr<const ToolDefaults> InstalledToolDefaults();

// Gives the arena's model a definition for each entry of the installed sets.
void AddToolDefaults(Arena& arena);

}  // namespace platform::rose
