// libFuzzer target of a model library's reader: the input is read as an XMI document, every
// content and extension item is imported, the objects are written out again (which follows
// their links) and everything is freed. Built once per model library (FUZZ_FERRAND: the MOF
// library, else the UML library).
#if FUZZ_FERRAND
#include <ferrand/ferrand.h>
using Reader = FerrandReader;
using RefTable = FerrandRefTable;
using Object = FerrandObject;
using Stream = FerrandStream;
#define destroyObject MOFDestroy
#else
#include <kestrom/kestrom.h>
using Reader = KestromReader;
using RefTable = KestromRefTable;
using Object = KestromObject;
using Stream = KestromStream;
#define destroyObject UMLDestroy
#endif

#include "scratch_folder.hpp"

#include <xmi/parser_leaks.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace {

const std::string& scratchFolder() {
  static const fuzz::ScratchFolder folder("reader-fuzz");
  return folder.path();
}

using fuzz::writeInput;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input = scratchFolder() + "/Input.xml";
  const std::string output = scratchFolder() + "/Output.xml";
  if (!writeInput(input, data, size)) return 0;

  // Validation loads the document's own DTD; try it on a share of the inputs.
  Reader* reader = initializeImport(input.c_str(), "fuzz", size % 5 == 0 ? 1 : 0);
  RefTable* table = CreateRefTable("fuzz", scratchFolder().c_str());
  std::vector<Object*> objects;
  for (std::int32_t i = 0, n = countImportableContents(reader); i < n; ++i) {
    objects.push_back(importContentItem(reader, i, table));
  }
  for (std::int32_t i = 0, n = countImportableExtensions(reader); i < n; ++i) {
    objects.push_back(importExtensionItem(reader, i));
  }
  finalizeImport(reader);

  Stream* out = initializeExport(output.c_str(), "fuzz.dtd", "fuzz", "fuzz", "1", "1", 0);
  initializeContent(out);
  for (Object* object : objects) exportObject(out, object, static_cast<std::int32_t>(size % 2));
  finalizeContent(out);
  finalizeExport(out);

  for (Object* object : objects) destroyObject(object);
  while (PopRefTable() != nullptr) {
  }
  return 0;
}
