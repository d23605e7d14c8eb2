// The real Rose models of the corpus: each single file, and the multi-file model with the path
// map that finds its units.
#pragma once

#include "shared_data.hpp"

#include <platform/rose/loaded.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace xmi_test {

struct CorpusModel {
  std::filesystem::path model;
  platform::rose::PathMap pathMap;  // empty for a single file
};

inline std::filesystem::path RoseCorpus() { return RoseCorpusFolder().path; }

// In file-name order; the multi-file model's folder holds its model file and units. Without the
// corpus, the folder alone, so that a suite over the models has one test to skip (test
// discovery runs without the tests' environment).
inline std::vector<CorpusModel> RoseCorpusModels() {
  if (!Absent(RoseCorpusFolder()).empty()) return {{RoseCorpus(), {}}};
  std::vector<CorpusModel> models;
  for (const auto& entry : std::filesystem::directory_iterator(RoseCorpus())) {
    if (entry.is_directory())
      models.push_back({entry.path() / "org.eclipse.jem.beaninfo/rose/introspect.mdl",
                        {{"WorkspaceRoot", entry.path().string()}}});
    else if (entry.path().extension() == ".mdl")
      models.push_back({entry.path(), {}});
  }
  std::sort(models.begin(), models.end(),
            [](const CorpusModel& a, const CorpusModel& b) { return a.model.filename() < b.model.filename(); });
  return models;
}

// How a test's output names the model it ran on.
inline void PrintTo(const CorpusModel& corpusModel, std::ostream* out) { *out << corpusModel.model.string(); }

// A test name for a corpus model: its file's stem with every character outside [A-Za-z0-9] as '_'.
inline std::string TestNameOf(const CorpusModel& corpusModel) {
  std::string name = corpusModel.model.stem().string();
  std::replace_if(name.begin(), name.end(), [](unsigned char c) { return !std::isalnum(c); }, '_');
  return name;
}

// What `xmi-rose export` answers for a model that loads: 80 when some of its units are missing
// (a corpus model copied alone, or one whose units are not all in the corpus), else 0.
inline int ExportStatusOf(const std::vector<std::string>& loadWarnings) {
  constexpr int kPartialModel = 80;
  const bool partial = std::any_of(loadWarnings.begin(), loadWarnings.end(), [](const std::string& warning) {
    return warning.find("controlled unit \"") != std::string::npos;
  });
  return partial ? kPartialModel : 0;
}

// The message boxes echoed in a command's output that report an internal error rather than
// something the model holds.
inline std::vector<std::string> InternalErrorBoxes(std::string_view echoed) {
  static const char* const kInternal[] = {"Contact support", "Contact Support", "The parameter is incorrect",
                                          "Subscript out of range", "Object variable or With block variable not set",
                                          "Exception in ", "Error in "};
  std::vector<std::string> found;
  while (!echoed.empty()) {
    const std::string_view line = echoed.substr(0, echoed.find('\n'));
    echoed.remove_prefix(std::min(line.size() + 1, echoed.size()));
    if (line.find("msgbox [") == std::string_view::npos) continue;
    for (const char* text : kInternal)
      if (line.find(text) != std::string_view::npos) {
        found.emplace_back(line.substr(0, line.find("\\r\\n")));
        break;
      }
  }
  return found;
}

}  // namespace xmi_test
