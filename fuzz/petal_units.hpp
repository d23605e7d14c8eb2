// What the units fuzzers check of a model loaded with its units into the stand-in's model: a
// model that loads without errors saves to files that load again and save to the same texts.
#pragma once

#include <platform/rose/petal_file.hpp>

#include "scratch_folder.hpp"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// Between the files of one input.
inline constexpr std::string_view kFileSeparator = "\n%%file\n";

inline void writeText(const std::string& path, std::string_view text) {
  if (!writeInput(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size())) std::abort();
}

// The files a clean load saves; none when the load had errors, or when one file was loaded for
// two stubs (its texts would overwrite each other).
inline std::vector<platform::rose::PetalFile> savedFiles(const platform::rose::PetalLoaded& loaded) {
  if (!loaded.arena || !loaded.errors.empty()) return {};
  std::vector<platform::rose::PetalFile> files = platform::rose::WritePetalFiles(*loaded.arena);
  std::set<std::string> paths;
  for (const platform::rose::PetalFile& file : files)
    if (!paths.insert(std::filesystem::weakly_canonical(file.path).string()).second) return {};
  return files;
}

// Loads the model, and when it loads cleanly saves it over its files and checks the round.
inline void loadSaveAndLoadAgain(const std::string& model) {
  using namespace platform::rose;
  const std::vector<PetalFile> saved = savedFiles(LoadPetal(model));
  if (saved.empty()) return;
  for (const PetalFile& file : saved) writeText(file.path.empty() ? model : file.path, file.text);
  const std::vector<PetalFile> again = savedFiles(LoadPetal(model));
  if (again.size() != saved.size()) std::abort();
  for (std::size_t i = 0; i < saved.size(); ++i)
    if (again[i].text != saved[i].text) std::abort();
}

}  // namespace fuzz
