// libFuzzer target of the petal reader: the input is read; what reads is written, read again and
// compared, and must come back the same tree and the same text.
#include "platform/rose/petal/compare.hpp"
#include "platform/rose/petal/reader.hpp"
#include "platform/rose/petal/writer.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace petal = platform::rose::petal;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const petal::ReadResult first = petal::Read(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.mdl");
  for (const petal::Diagnostic& diagnostic : first.diagnostics) (void)petal::Describe(diagnostic);
  // Other character sets may map two byte sequences to one character, so only the default one
  // must come back exactly.
  if (!first.document || first.document->charSet != 0) return 0;
  const std::string written = petal::Write(*first.document);
  const petal::ReadResult second = petal::Read(written, "written.mdl");
  if (!second.document || !petal::Compare(*first.document, *second.document).empty()) std::abort();
  if (petal::Write(*second.document) != written) std::abort();
  return 0;
}
