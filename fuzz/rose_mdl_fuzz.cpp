// The stand-in's model file reader on arbitrary bytes: never a crash, and whatever it accepts
// it writes back to text that reads to the same bytes again.
#include <platform/rose/model_file.hpp>

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace platform::rose;
  Loaded loaded = ReadModel(std::string_view(reinterpret_cast<const char*>(data), size));
  if (loaded.error) return 0;
  const std::string text = WriteModel(*loaded.arena);
  Loaded again = ReadModel(text);
  if (again.error || WriteModel(*again.arena) != text) std::abort();
  return 0;
}
