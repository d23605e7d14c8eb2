#include "platform/rose/petal/reader.hpp"
#include "platform/rose/petal/slot_order.hpp"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>

namespace platform::rose::petal {

namespace {

// Where the name of the $NAME starting at `at` ends.
std::size_t VariableEnd(std::string_view fileName, std::size_t at) {
  std::size_t end = at + 1;
  while (end < fileName.size() && (std::isalnum(static_cast<unsigned char>(fileName[end])) || fileName[end] == '_')) ++end;
  return end;
}

// "$A", "$A, $B"
std::string Variables(const std::vector<std::string>& names) {
  std::string listed;
  for (const std::string& name : names) listed += (listed.empty() ? "$" : ", $") + name;
  return listed;
}

class Loader {
 public:
  Loader(Model& model, const PathMap& pathMap, std::filesystem::path folder, LoadLimits limits)
      : model_(model), pathMap_(pathMap), folder_(std::move(folder)), limits_(limits) {}

  // The model and its units, depth first in the order of their stubs, without recursion: a file
  // being loaded waits on a stack while the units of its stubs load.
  void LoadAll(const std::filesystem::path& path) {
    Load(path, std::filesystem::weakly_canonical(path).string(), {}, 0, {}, 0);
    while (!open_.empty()) {
      OpenFile& top = open_.back();
      if (top.next == top.stubs.size()) {
        loading_[top.file] = false;
        open_.pop_back();
        continue;
      }
      const std::size_t owner = top.file;
      const int levels = top.levels;
      LoadUnit(owner, levels, std::move(top.stubs[top.next++]));
    }
  }

  // Reports each quidu that names no quid of any file. A model has many: both sides are looked
  // at in the order of their slots in one table of quids.
  void CheckQuidus() {
    struct Quid {
      std::size_t hash;
      const std::string* text;  // null: a free slot
    };
    struct Quidu {
      std::size_t hash;
      std::size_t file;
      const PlacedText* quidu;
    };
    const std::hash<std::string_view> hashOf;
    std::vector<Quid> quids;
    quids.reserve(quids_.size());
    for (const std::string& quid : quids_) quids.push_back({hashOf(quid), &quid});
    std::vector<Quidu> quidus;
    for (std::size_t file = 0; file < quidus_.size(); ++file)
      for (const PlacedText& quidu : quidus_[file]) quidus.push_back({hashOf(quidu.text), file, &quidu});

    std::vector<Quid> slots(std::bit_ceil(std::max<std::size_t>(16, quids.size() * 2)));
    const std::size_t mask = slots.size() - 1;
    const auto slotOf = [&](std::size_t hash, std::string_view text) -> Quid& {
      std::size_t at = hash & mask;
      while (slots[at].text && !(slots[at].hash == hash && *slots[at].text == text)) at = (at + 1) & mask;
      return slots[at];
    };
    for (const Quid& quid : InSlotOrder<Quid>(quids, mask)) {
      Quid& slot = slotOf(quid.hash, *quid.text);
      if (!slot.text) slot = quid;
    }
    std::vector<std::pair<std::size_t, const PlacedText*>> dangling;
    for (const Quidu& quidu : InSlotOrder<Quidu>(quidus, mask))
      if (!slotOf(quidu.hash, quidu.quidu->text).text) dangling.emplace_back(quidu.file, quidu.quidu);
    std::sort(dangling.begin(), dangling.end());
    for (const auto& [file, quidu] : dangling)
      model_.diagnostics.push_back({Problem::DanglingQuidu, false, model_.files[file].path.string(), quidu->at,
                                    "quidu \"" + quidu->text + "\" names no quid of the model"});
  }

 private:
  // A file whose stubs are being loaded; levels: how deep its top objects nest in the model.
  struct OpenFile {
    std::size_t file;
    int levels;
    std::vector<UnitStub> stubs;
    std::size_t next = 0;
  };

  // What became of a file read for a stub: loaded, or not readable.
  struct Tried {
    std::optional<std::size_t> file;  // its index in the model, when loaded
    std::size_t owner;                // where its first stub is
    Location at;
  };

  // Reads the file, counting what it takes against the limits; a file that loads is opened for
  // its own stubs.
  void Load(const std::filesystem::path& path, std::string canonical, std::string fileName, std::size_t owner,
            Location at, int levels) {
    const ReadLimits readLimits{.values = limits_.values - std::min(values_, limits_.values), .levelsAbove = levels};
    ReadResult read = ReadFile(path, readLimits);
    bytes_ += read.bytesRead;
    Tried& tried = tried_.try_emplace(std::move(canonical), Tried{{}, owner, at}).first->second;
    for (Diagnostic& diagnostic : read.diagnostics) {
      diagnostic.unit = fileName;
      model_.diagnostics.push_back(std::move(diagnostic));
    }
    if (!read.document) return;
    const std::size_t index = model_.files.size();
    Survey& survey = read.survey;
    values_ += survey.values;
    model_.files.push_back(
        {path, std::move(fileName), owner, at, std::move(*read.document), survey.objects, survey.maxViewId});
    loading_.push_back(true);
    tried.file = index;
    for (PlacedText& quid : survey.quids) quids_.push_back(std::move(quid.text));
    quidus_.push_back(std::move(survey.quidus));
    open_.push_back({index, levels, std::move(survey.unitStubs)});
  }

  void LoadUnit(std::size_t owner, int ownerLevels, UnitStub unit) {
    PlacedText& stub = unit.fileName;
    const std::string ownerFile = model_.files[owner].path.string();
    const std::optional<std::filesystem::path> path = ResolveUnitPath(stub.text, pathMap_, folder_);
    if (!path) {
      std::vector<std::string> unmapped = UnmappedNames(stub.text, pathMap_);
      std::string message = "controlled unit \"" + stub.text + "\": no path map gives " + Variables(unmapped);
      model_.diagnostics.push_back(
          {Problem::MissingUnit, false, ownerFile, stub.at, std::move(message), stub.text, std::move(unmapped)});
      return;
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(*path, error)) {
      model_.diagnostics.push_back({Problem::MissingUnit, false, ownerFile, stub.at,
                                    "controlled unit \"" + stub.text + "\" not found: " + path->string(), stub.text});
      return;
    }
    // A file is read once, for its first stub; a further stub of it stays as it is.
    std::string canonical = std::filesystem::weakly_canonical(*path).string();
    if (const auto first = tried_.find(canonical); first != tried_.end()) {
      const Tried& tried = first->second;
      if (tried.file && loading_[*tried.file]) {
        model_.diagnostics.push_back({Problem::CyclicUnit, false, ownerFile, stub.at,
                                      "controlled unit \"" + stub.text + "\" contains itself: " + path->string(),
                                      stub.text});
        return;
      }
      const std::string firstStub = model_.files[tried.owner].path.string() + ":" + std::to_string(tried.at.line);
      model_.diagnostics.push_back({Problem::RepeatedUnit, false, ownerFile, stub.at,
                                    "controlled unit \"" + stub.text + "\" " +
                                        (tried.file ? "is loaded already" : "did not read") + ", for the stub at " +
                                        firstStub + ": this stub stays unloaded",
                                    stub.text});
      return;
    }
    // A file too large on its own is the reader's to refuse.
    if (tried_.size() >= limits_.files || bytes_ >= limits_.bytes || values_ >= limits_.values) {
      if (!limitReported_)
        model_.diagnostics.push_back({Problem::UnitLimit, false, ownerFile, stub.at,
                                      "controlled unit \"" + stub.text + "\" not loaded: a model loads at most " +
                                          std::to_string(limits_.files) + " files, " + std::to_string(limits_.bytes) +
                                          " bytes and " + std::to_string(limits_.values) + " values; no further unit loads",
                                      stub.text});
      limitReported_ = true;
      return;
    }
    Load(*path, std::move(canonical), std::move(stub.text), owner, stub.at, ownerLevels + unit.depth);
  }

  Model& model_;
  const PathMap& pathMap_;
  std::filesystem::path folder_;
  std::vector<OpenFile> open_;
  std::vector<bool> loading_;  // by file: its stubs are being loaded
  std::unordered_map<std::string, Tried> tried_;  // by canonical path
  LoadLimits limits_;
  std::uintmax_t bytes_ = 0;
  std::size_t values_ = 0;
  bool limitReported_ = false;
  std::vector<std::string> quids_;
  std::vector<std::vector<PlacedText>> quidus_;  // by file
};

}  // namespace

std::vector<std::string> UnmappedNames(std::string_view fileName, const PathMap& pathMap) {
  std::vector<std::string> names;
  for (std::size_t at = fileName.find('$'); at != std::string_view::npos; at = fileName.find('$', at + 1)) {
    const std::string_view name = fileName.substr(at + 1, VariableEnd(fileName, at) - at - 1);
    if (!pathMap.contains(name) && std::find(names.begin(), names.end(), name) == names.end()) names.emplace_back(name);
  }
  return names;
}

std::optional<std::filesystem::path> ResolveUnitPath(std::string_view fileName, const PathMap& pathMap,
                                                     const std::filesystem::path& folder) {
  std::string resolved;
  for (std::size_t at = 0; at < fileName.size();) {
    if (fileName[at] != '$') {
      resolved += fileName[at] == '\\' ? '/' : fileName[at];
      ++at;
      continue;
    }
    const std::size_t end = VariableEnd(fileName, at);
    const auto value = pathMap.find(fileName.substr(at + 1, end - at - 1));
    if (value == pathMap.end()) return std::nullopt;
    for (const char c : value->second) resolved += c == '\\' ? '/' : c;
    at = end;
  }
  const std::filesystem::path path(resolved);
  return (path.is_absolute() ? path : folder / path).lexically_normal();
}

Model LoadModel(const std::filesystem::path& path, const PathMap& pathMap, LoadLimits limits) {
  Model model;
  Loader loader(model, pathMap, path.parent_path(), limits);
  loader.LoadAll(path);
  loader.CheckQuidus();
  return model;
}

}  // namespace platform::rose::petal
