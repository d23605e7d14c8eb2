// A model and its controlled units loaded into the stand-in's model on arbitrary bytes: the input
// holds up to four files, each after a separator line, written as model.mdl, a.cat, b.cat and
// c.cat. Never a crash; a model that loads without errors saves to files that load again and
// save to the same texts.
#include "petal_units.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

constexpr std::array<const char*, 4> kNames = {"model.mdl", "a.cat", "b.cat", "c.cat"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::ScratchFolder folder("rose-petal-units-fuzz");
  std::string_view input(reinterpret_cast<const char*>(data), size);
  for (const char* name : kNames) {
    const std::string path = folder.path() + "/" + name;
    if (input.data() == nullptr) {  // fewer files this time
      std::error_code ignored;
      std::filesystem::remove(path, ignored);
      continue;
    }
    const std::size_t end = input.find(fuzz::kFileSeparator);
    fuzz::writeText(path, input.substr(0, end));
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + fuzz::kFileSeparator.size());
  }
  fuzz::loadSaveAndLoadAgain(folder.path() + "/" + kNames[0]);
  return 0;
}
