#include "platform/rose/petal/reader.hpp"

#include <algorithm>
#include <cctype>
#include <unordered_set>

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

// Every String value of the quid and quidu attributes.
void CollectIds(const Node& node, std::vector<const Node*>& quids, std::vector<const Node*>& quidus) {
  for (const Attribute& attribute : node.attributes) {
    if (attribute.value.kind == Node::Kind::String) {
      if (attribute.name == "quid") quids.push_back(&attribute.value);
      else if (attribute.name == "quidu") quidus.push_back(&attribute.value);
    }
    CollectIds(attribute.value, quids, quidus);
  }
  for (const Node& item : node.items) CollectIds(item, quids, quidus);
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
  std::vector<std::vector<const Node*>> quidus(model.files.size());
  std::vector<const Node*> quids;
  for (std::size_t i = 0; i < model.files.size(); ++i)
    for (const Node& object : model.files[i].document.objects) CollectIds(object, quids, quidus[i]);
  std::unordered_set<std::string_view> known;
  known.reserve(quids.size());
  for (const Node* quid : quids) known.insert(quid->text);
  for (std::size_t i = 0; i < model.files.size(); ++i)
    for (const Node* quidu : quidus[i])
      if (!known.contains(quidu->text))
        model.diagnostics.push_back({Problem::DanglingQuidu, false, model.files[i].path.string(), quidu->at,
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
