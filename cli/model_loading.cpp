/*
 * Opens a model file in two stages: a cheap check of the path and its first bytes, then the full
 * load with its units. The outcome is an OpenedModel that holds either an arena or a nonzero
 * status. Problems go to the console along the way, so a caller acts only on the status, the
 * partial flag and the arena. The --path-map texts become the map the loader finds units with, and
 * a walk of the loaded tree gives the counts.
 */
#include "model_loading.hpp"

#include "console.hpp"
#include "files.hpp"
#include "results.hpp"

#include <platform/rose/load.hpp>
#include <platform/rose/model_file.hpp>
#include <platform/rose/petal_file.hpp>

#include <set>

namespace xmi_rose {
namespace {

namespace rose = platform::rose;
namespace fs = std::filesystem;

// Enough of a file to tell a model file by its first bytes.
constexpr std::size_t kHeadBytes = 4096;

// A diagnostic after which the model lacks a unit's content: a stub whose file was not read, or
// a unit file that did not load.
bool LeavesOutAUnit(const rose::LoadDiagnostic& diagnostic) {
  // A missing or refused unit counts even when it is not marked as an error; an error that names
  // no unit does not count by itself.
  return diagnostic.problem == rose::LoadProblem::MissingUnit || diagnostic.problem == rose::LoadProblem::UnitLimit ||
         (diagnostic.error && !diagnostic.unit.empty());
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
  opened.writtenBy = loaded.written;
  opened.charSet = loaded.charSet;
  // A set, so that a variable several units share is reported once, in name order.
  std::set<std::string> unmapped;
  for (const rose::LoadDiagnostic& diagnostic : loaded.diagnostics) {
    if (!LeavesOutAUnit(diagnostic)) continue;
    opened.partial = true;
    unmapped.insert(diagnostic.unmapped.begin(), diagnostic.unmapped.end());
  }
  for (const std::string& warning : loaded.warnings) console::Warning(warning);
  console::FlushWarnings();
  for (const std::string& name : unmapped)
    console::Error("$" + name + " has no folder: give it with --path-map " + name + "=DIR");
  for (const std::string& error : loaded.errors) console::Error(error);
  // Tested only after the diagnostics are said, so that a failed load has already explained
  // itself.
  if (!loaded.arena) return Failed(kBadModel);
  loaded.arena->rename(*loaded.arena->model(), path.string());
  opened.arena = rose::Arena::Adopt(std::move(loaded.arena));
  return opened;
}

rose::PathMap PathMapOf(const std::vector<std::string>& options) {
  rose::PathMap map;
  for (const std::string& option : options) {
    const std::size_t equals = option.find('=');
    // For "$LIB=/a=b", name is 1 and equals is 4: the key is the 3 characters "LIB" and the folder
    // is "/a=b", since only the first '=' splits. A repeated name keeps its last folder.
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
