#include "tool_defaults.hpp"

#include "petal_maps.hpp"

#include <platform/rose/petal/reader.hpp>

#include <stdexcept>

namespace platform::rose {

extern const std::string_view kToolDefaultsText;

namespace {

std::shared_ptr<ToolDefaults> Read() {
  auto defaults = std::make_shared<ToolDefaults>();
  std::optional<petal::Node> properties = petal::ReadValue(kToolDefaultsText);
  if (!properties) throw std::logic_error("the built-in default property sets do not read");
  defaults->properties = std::move(*properties);
  defaults->enumerations = petal_map::Enumerations(defaults->properties);
  petal_map::ForEachDefaultEntry(defaults->properties, [&](std::string_view className, const petal::Node& entry) {
    defaults->entries.emplace(std::array{std::string(className), std::string(petal_map::TextOf(entry.Find("tool"))),
                                         std::string(petal_map::TextOf(entry.Find("name")))},
                              &entry);
  });
  return defaults;
}

}  // namespace

const petal::Node* ToolDefaults::EntryOf(std::string_view className, std::string_view tool,
                                         std::string_view name) const {
  const auto found = entries.find(std::array{className, tool, name});
  return found == entries.end() ? nullptr : found->second;
}

std::shared_ptr<const ToolDefaults> InstalledToolDefaults() {
  static const std::shared_ptr<const ToolDefaults> defaults = Read();
  return defaults;
}

void AddToolDefaults(Arena& arena) {
  std::shared_ptr<const ToolDefaults> defaults = InstalledToolDefaults();
  Node& holder = arena.defaultProperties();
  petal_map::ForEachDefaultEntry(defaults->properties, [&](std::string_view className, const petal::Node& entry) {
    Node& definition = arena.create(holder, Kind::PropertyDefinition, "");
    petal_map::FillDefinition(arena, definition, className, entry, defaults->enumerations);
  });
  arena.setToolDefaults(std::move(defaults));
}

}  // namespace platform::rose
