// The real Rose models of the corpus: each single file, and the multi-file model with the path
// map that finds its units.
#pragma once

#include <platform/rose/loaded.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace xmi_test {

struct CorpusModel {
  std::filesystem::path model;
  platform::rose::PathMap pathMap;  // empty for a single file
};

inline std::filesystem::path RoseCorpus() {
  const char* corpus = std::getenv("XMI_CORPUS_DIR");
  return std::filesystem::absolute(std::filesystem::path(corpus ? corpus : "../shared/corpus") / "rose");
}

// In file-name order; the multi-file model's folder holds its model file and units.
inline std::vector<CorpusModel> RoseCorpusModels() {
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

}  // namespace xmi_test
