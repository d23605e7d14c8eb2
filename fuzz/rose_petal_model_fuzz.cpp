// Rose's own files loaded into the stand-in's model on arbitrary bytes: never a crash, and a
// model that loads without errors saves (or is refused with its reason) to a file that loads again
// and saves to the same text.
#include <platform/rose/petal_file.hpp>

#include "scratch_folder.hpp"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace platform::rose;
  static const fuzz::ScratchFolder folder("rose-petal-model-fuzz");
  const std::string input = folder.path() + "/input.mdl";
  const std::string saved = folder.path() + "/saved.mdl";
  if (!fuzz::writeInput(input, data, size)) std::abort();
  const PetalLoaded loaded = LoadPetal(input);
  if (!loaded.arena || !loaded.errors.empty()) return 0;
  std::string text;
  try {
    text = WritePetal(*loaded.arena);
  } catch (const ModelError&) {
    return 0;  // a save refused with its reason (no one character set holds every text)
  }
  if (!fuzz::writeInput(saved, reinterpret_cast<const std::uint8_t*>(text.data()), text.size())) std::abort();
  const PetalLoaded again = LoadPetal(saved);
  if (!again.arena || !again.errors.empty() || WritePetal(*again.arena) != text) std::abort();
  return 0;
}
