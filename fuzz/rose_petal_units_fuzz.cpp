// A model and its controlled units loaded into the stand-in's model on arbitrary bytes: the input
// holds up to four files, each after a separator line, written as model.mdl, a.cat, b.cat and
// c.cat. Never a crash; a model that loads without errors saves to files that load again and
// save to the same texts.
#include <platform/rose/petal_file.hpp>

#include "scratch_folder.hpp"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kSeparator = "\n%%file\n";
constexpr std::array<const char*, 4> kNames = {"model.mdl", "a.cat", "b.cat", "c.cat"};

// The files a clean load saves; none when the load had errors, or when one file was loaded for
// two stubs (its texts would overwrite each other).
std::vector<platform::rose::PetalFile> SavedFiles(const platform::rose::PetalLoaded& loaded) {
  if (!loaded.arena || !loaded.errors.empty()) return {};
  std::vector<platform::rose::PetalFile> files = platform::rose::WritePetalFiles(*loaded.arena);
  std::set<std::string> paths;
  for (const platform::rose::PetalFile& file : files)
    if (!paths.insert(std::filesystem::weakly_canonical(file.path).string()).second) return {};
  return files;
}

void Write(const std::string& path, std::string_view text) {
  if (!fuzz::writeInput(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size())) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace platform::rose;
  static const fuzz::ScratchFolder folder("rose-petal-units-fuzz");
  std::string_view input(reinterpret_cast<const char*>(data), size);
  for (const char* name : kNames) {
    const std::string path = folder.path() + "/" + name;
    if (input.data() == nullptr) {  // fewer files this time
      std::error_code ignored;
      std::filesystem::remove(path, ignored);
      continue;
    }
    const std::size_t end = input.find(kSeparator);
    Write(path, input.substr(0, end));
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + kSeparator.size());
  }
  const std::string model = folder.path() + "/" + kNames[0];
  const std::vector<PetalFile> saved = SavedFiles(LoadPetal(model));
  if (saved.empty()) return 0;
  for (const PetalFile& file : saved) Write(file.path.empty() ? model : file.path, file.text);
  const std::vector<PetalFile> again = SavedFiles(LoadPetal(model));
  if (again.size() != saved.size()) std::abort();
  for (std::size_t i = 0; i < saved.size(); ++i)
    if (again[i].text != saved[i].text) std::abort();
  return 0;
}
