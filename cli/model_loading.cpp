#include "model_loading.hpp"

#include "console.hpp"
#include "files.hpp"
#include "results.hpp"

#include <platform/rose/load.hpp>
#include <platform/rose/model_file.hpp>
#include <platform/rose/petal_file.hpp>

#include <regex>
#include <set>

namespace xmi_rose {
namespace {

namespace rose = platform::rose;
namespace fs = std::filesystem;

// Enough of a file for its header: the petal header's version lines or the stand-in's first line.
constexpr std::size_t kHeadBytes = 4096;

std::string WrittenBy(const std::string& head) {
  static const std::regex written(R"re(_written\s+"Rose\s+([^"]*)")re");
  std::smatch match;
  return std::regex_search(head, match, written) ? match[1].str() : std::string();
}

// The $NAME variables of a unit's file name that no --path-map gives.
std::set<std::string> UnmappedVariables(const std::string& warning) {
  static const std::regex variable(R"(\$([A-Za-z0-9_]+))");
  std::set<std::string> names;
  for (std::sregex_iterator it(warning.begin(), warning.end(), variable), end; it != end; ++it) names.insert((*it)[1]);
  return names;
}

bool DropsAUnit(const std::string& warning) {
  return warning.find("controlled unit \"") != std::string::npos &&
         (warning.find("\" not found: ") != std::string::npos || warning.find("has no path map") != std::string::npos);
}

OpenedModel Failed(int status) {
  OpenedModel failed;
  failed.status = status;
  return failed;
}

}  // namespace

OpenedModel OpenModel(const fs::path& path, const rose::PathMap& pathMap) {
  if (const auto problem = files::InputProblem(path)) {
    console::Error(path.string() + ": " + *problem);
    return Failed(kNoInput);
  }
  const std::string head = files::Head(path, kHeadBytes);
  if (!rose::IsPetal(head) && !head.starts_with(rose::kModelFileHeader)) {
    console::Error(path.string() + ": not a Rose model file (it must start with '(object Petal')");
    return Failed(kBadModel);
  }
  rose::LoadedModel loaded = rose::Load(path.string(), pathMap);
  OpenedModel opened;
  opened.writtenBy = WrittenBy(head);
  std::set<std::string> unmapped;
  for (const std::string& warning : loaded.warnings) {
    console::Warning(warning);
    if (!DropsAUnit(warning)) continue;
    opened.partial = true;
    if (warning.find("has no path map") != std::string::npos)
      for (const std::string& name : UnmappedVariables(warning))
        if (!pathMap.contains(name)) unmapped.insert(name);
  }
  console::FlushWarnings();
  for (const std::string& name : unmapped)
    console::Error("$" + name + " has no folder: give it with --path-map " + name + "=DIR");
  for (const std::string& error : loaded.errors) console::Error(error);
  if (!loaded.arena) return Failed(kBadModel);
  // A unit's errors come with a model that lacks the unit's content.
  opened.partial = opened.partial || !loaded.errors.empty();
  loaded.arena->rename(*loaded.arena->model(), path.string());
  opened.arena = rose::Arena::Adopt(std::move(loaded.arena));
  return opened;
}

rose::PathMap PathMapOf(const std::vector<std::string>& options) {
  rose::PathMap map;
  for (const std::string& option : options) {
    const std::size_t equals = option.find('=');
    const std::size_t name = option.starts_with('$') ? 1 : 0;
    map[option.substr(name, equals - name)] = option.substr(equals + 1);
  }
  return map;
}

std::string Describe(const rose::Arena& arena) {
  std::size_t items = 0, views = 0;
  std::vector<const rose::Node*> pending = {arena.model()};
  while (!pending.empty()) {
    const rose::Node* node = pending.back();
    pending.pop_back();
    if (rose::IsItem(node->kind())) ++items;
    if (rose::IsView(node->kind())) ++views;
    for (const rose::Node* child : node->children()) pending.push_back(child);
  }
  return std::to_string(items) + " items, " + std::to_string(views) + " views";
}

}  // namespace xmi_rose
