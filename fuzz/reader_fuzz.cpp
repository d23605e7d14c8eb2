// libFuzzer target of the Kestrom reader: the input is read as an XMI document, every content
// and extension item is imported, the objects are written out again (which follows their links)
// and everything is freed.
#include <kestrom/kestrom.h>

#include "scratch_folder.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace {

const std::string& scratchFolder() {
  static const fuzz::ScratchFolder folder("kestrom-reader-fuzz");
  return folder.path();
}

using fuzz::writeInput;

}  // namespace

// The parser library leaks the entity record of every external DTD it loads (about 130 bytes a
// validated document); the leak is the library's, not the reader's.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:xercesc_3_2::XMLScanner::scanProlog\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input = scratchFolder() + "/Input.xml";
  const std::string output = scratchFolder() + "/Output.xml";
  if (!writeInput(input, data, size)) return 0;

  // Validation loads the document's own DTD; try it on a share of the inputs.
  KestromReader* reader = initializeImport(input.c_str(), "fuzz", size % 5 == 0 ? 1 : 0);
  KestromRefTable* table = CreateRefTable("fuzz", scratchFolder().c_str());
  std::vector<KestromObject*> objects;
  for (std::int32_t i = 0, n = countImportableContents(reader); i < n; ++i) {
    objects.push_back(importContentItem(reader, i, table));
  }
  for (std::int32_t i = 0, n = countImportableExtensions(reader); i < n; ++i) {
    objects.push_back(importExtensionItem(reader, i));
  }
  finalizeImport(reader);

  KestromStream* out = initializeExport(output.c_str(), "UML13.dtd", "fuzz", "UML", "1.3", "1", 0);
  initializeContent(out);
  for (KestromObject* object : objects) exportObject(out, object, static_cast<std::int32_t>(size % 2));
  finalizeContent(out);
  finalizeExport(out);

  for (KestromObject* object : objects) UMLDestroy(object);
  while (PopRefTable() != nullptr) {
  }
  return 0;
}
