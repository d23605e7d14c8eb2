/*
 * Parses the built-in property sets into one tree per process and fills new models from it.
 * Reading shortens the module names first, then derives the enumerations and an index by class,
 * tool and name, so both see the final texts. The index points into the tree, which must therefore
 * stay unchanged and alive as long as the index is used. Models share that tree through a shared
 * pointer.
 */
#include "tool_defaults.hpp"

#include "petal_maps.hpp"

#include <platform/rose/petal/reader.hpp>

#include <stdexcept>

namespace platform::rose {

// Without extern a const at namespace scope would be local to this file and would need its value
// here.
extern const std::string_view kToolDefaultsText;

namespace {

// The value of the object's attribute of that name, or none.
petal::Node* ValueOf(petal::Node& object, std::string_view name) {
  // Gives the address inside the tree, so callers can change the value in place. With duplicate
  // names the first one wins.
  for (petal::Attribute& attribute : object.attributes)
    if (attribute.name == name) return &attribute.value;
  return nullptr;
}

// The built-in text writes a module's part in full where Rose writes it in short: in the class of
// a module's set ("default__Module-Body") and as a literal of the Ada tools' sets.
void ShortenParts(petal::Node& properties) {
  // For the set "default__Module-Body" the part after this prefix is "Body", which is what
  // ModuleClassName receives.
  const std::string moduleSets = std::string(petal_map::kDefaultSet) + "Module-";
  petal::Node* sets = ValueOf(properties, "attributes");
  if (!petal_map::IsNestedSet(sets)) return;
  for (petal::Node& set : sets->items) {
    if (petal::Node* name = ValueOf(set, "name"); name && name->text.starts_with(moduleSets))
      name->text = std::string(petal_map::kDefaultSet)
                       .append(ModuleClassName(std::string_view(name->text).substr(moduleSets.size())));
    petal::Node* entries = ValueOf(set, "value");
    // Sets without a nested list of entries are skipped, as are entries whose value is a plain
    // one. The test precedes the dereference because ValueOf may give null.
    if (!petal_map::IsNestedSet(entries)) continue;
    for (petal::Node& entry : entries->items) {
      petal::Node* literals = ValueOf(entry, "value");
      if (!petal_map::IsNestedSet(literals)) continue;
      for (petal::Node& literal : literals->items)
        if (petal::Node* name = ValueOf(literal, "name"); name && name->text == kDeclarationPart)
          name->text = std::string(PartInShort(kDeclarationPart));
    }
  }
}

std::shared_ptr<ToolDefaults> Read() {
  auto defaults = std::make_shared<ToolDefaults>();
  std::optional<petal::Node> properties = petal::ReadValue(kToolDefaultsText);
  // The text is part of the program, so a failure to parse it is a programming error and not bad
  // input.
  if (!properties) throw std::logic_error("the built-in default property sets do not read");
  ShortenParts(*properties);
  // The tree moves to its final place before indexing, since the entries keep addresses of its
  // nodes.
  defaults->properties = std::move(*properties);
  defaults->enumerations = petal_map::Enumerations(defaults->properties);
  petal_map::ForEachDefaultEntry(defaults->properties, [&](std::string_view className, const petal::Node& entry) {
    // emplace keeps the first entry when a class, tool and name occur twice.
    defaults->entries.emplace(std::array{std::string(className), std::string(petal_map::TextOf(entry.Find("tool"))),
                                         std::string(petal_map::TextOf(entry.Find("name")))},
                              &entry);
  });
  return defaults;
}

}  // namespace

const petal::Node* ToolDefaults::EntryOf(std::string_view className, std::string_view tool,
                                         std::string_view name) const {
  // The key is made of views while the map holds strings; the map's comparator takes both, so a
  // lookup copies no text.
  const auto found = entries.find(std::array{className, tool, name});
  return found == entries.end() ? nullptr : found->second;
}

std::shared_ptr<const ToolDefaults> InstalledToolDefaults() {
  // Initialised at the first call, even with several threads. If Read throws, the next call tries
  // again.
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
  // Comes last because the loop above still reads the tree through this pointer, which the move
  // empties.
  arena.setToolDefaults(std::move(defaults));
}

}  // namespace platform::rose
