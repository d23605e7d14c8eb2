#include "platform/rose/petal/reader.hpp"

#include <algorithm>
#include <cctype>
#include <set>

namespace platform::rose::petal {

namespace {

struct Stub {
  std::string fileName;
  Location at;
};

bool IsWord(const Node* node, std::string_view word) { return node && node->kind == Node::Kind::Word && node->text == word; }

// Units not loaded in this file: is_unit TRUE, is_loaded FALSE, with a file_name.
void CollectStubs(const Node& node, std::vector<Stub>& stubs) {
  if (node.kind == Node::Kind::Object && IsWord(node.Find("is_unit"), "TRUE") && IsWord(node.Find("is_loaded"), "FALSE")) {
    const Node* fileName = node.Find("file_name");
    if (fileName && fileName->kind == Node::Kind::String) stubs.push_back({fileName->text, fileName->at});
  }
  for (const Attribute& attribute : node.attributes) CollectStubs(attribute.value, stubs);
  for (const Node& item : node.items) CollectStubs(item, stubs);
}

// Every String value of attributes of that name.
void CollectTexts(const Node& node, std::string_view name, std::vector<const Node*>& found) {
  for (const Attribute& attribute : node.attributes) {
    if (attribute.name == name && attribute.value.kind == Node::Kind::String) found.push_back(&attribute.value);
    CollectTexts(attribute.value, name, found);
  }
  for (const Node& item : node.items) CollectTexts(item, name, found);
}

std::vector<const Node*> TextsOf(const Document& document, std::string_view name) {
  std::vector<const Node*> found;
  for (const Node& object : document.objects) CollectTexts(object, name, found);
  return found;
}

class Loader {
 public:
  Loader(Model& model, const PathMap& pathMap, std::filesystem::path folder)
      : model_(model), pathMap_(pathMap), folder_(std::move(folder)) {}

  void Load(const std::filesystem::path& path, std::string fileName, std::size_t owner, Location at) {
    ReadResult read = ReadFile(path);
    model_.diagnostics.insert(model_.diagnostics.end(), read.diagnostics.begin(), read.diagnostics.end());
    if (!read.document) return;
    const std::size_t index = model_.files.size();
    std::vector<Stub> stubs;
    for (const Node& object : read.document->objects) CollectStubs(object, stubs);
    model_.files.push_back({path, std::move(fileName), owner, at, std::move(*read.document)});
    chain_.push_back(std::filesystem::weakly_canonical(path));
    for (Stub& stub : stubs) LoadUnit(index, std::move(stub));
    chain_.pop_back();
  }

 private:
  void LoadUnit(std::size_t owner, Stub stub) {
    const std::string ownerFile = model_.files[owner].path.string();
    const std::optional<std::filesystem::path> path = ResolveUnitPath(stub.fileName, pathMap_, folder_);
    if (!path) {
      model_.diagnostics.push_back({Problem::MissingUnit, false, ownerFile, stub.at,
                                    "controlled unit \"" + stub.fileName + "\": a $NAME in it has no path map"});
      return;
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(*path, error)) {
      model_.diagnostics.push_back({Problem::MissingUnit, false, ownerFile, stub.at,
                                    "controlled unit \"" + stub.fileName + "\" not found: " + path->string()});
      return;
    }
    if (std::find(chain_.begin(), chain_.end(), std::filesystem::weakly_canonical(*path)) != chain_.end()) {
      model_.diagnostics.push_back({Problem::CyclicUnit, false, ownerFile, stub.at,
                                    "controlled unit \"" + stub.fileName + "\" contains itself: " + path->string()});
      return;
    }
    Load(*path, std::move(stub.fileName), owner, stub.at);
  }

  Model& model_;
  const PathMap& pathMap_;
  std::filesystem::path folder_;
  std::vector<std::filesystem::path> chain_;
};

void CheckQuidus(Model& model) {
  std::set<std::string, std::less<>> quids;
  for (const ModelFile& file : model.files)
    for (const Node* quid : TextsOf(file.document, "quid")) quids.insert(quid->text);
  for (const ModelFile& file : model.files)
    for (const Node* quidu : TextsOf(file.document, "quidu"))
      if (!quids.contains(quidu->text))
        model.diagnostics.push_back({Problem::DanglingQuidu, false, file.path.string(), quidu->at,
                                     "quidu \"" + quidu->text + "\" names no quid of the model"});
}

}  // namespace

std::optional<std::filesystem::path> ResolveUnitPath(std::string_view fileName, const PathMap& pathMap,
                                                     const std::filesystem::path& folder) {
  std::string resolved;
  for (std::size_t at = 0; at < fileName.size();) {
    if (fileName[at] != '$') {
      resolved += fileName[at] == '\\' ? '/' : fileName[at];
      ++at;
      continue;
    }
    std::size_t end = at + 1;
    while (end < fileName.size() && (std::isalnum(static_cast<unsigned char>(fileName[end])) || fileName[end] == '_')) ++end;
    const auto value = pathMap.find(fileName.substr(at + 1, end - at - 1));
    if (value == pathMap.end()) return std::nullopt;
    for (const char c : value->second) resolved += c == '\\' ? '/' : c;
    at = end;
  }
  const std::filesystem::path path(resolved);
  return (path.is_absolute() ? path : folder / path).lexically_normal();
}

Model LoadModel(const std::filesystem::path& path, const PathMap& pathMap) {
  Model model;
  Loader(model, pathMap, path.parent_path()).Load(path, {}, 0, {});
  CheckQuidus(model);
  return model;
}

}  // namespace platform::rose::petal
