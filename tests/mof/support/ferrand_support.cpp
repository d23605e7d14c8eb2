/*
 * Gives the tests an empty table stack, a scratch folder, objects with a clear owner, and whole
 * XMI documents. Content goes in through documentWith, writeFile and readAll; objects go out
 * through writeDocument, which returns the file's text, and contentOf cuts out the part between
 * the content tags. Objects from make belong to the fixture, those from add to the collection they
 * join, and those from readAll to the caller. When an object or an export file cannot be created,
 * a nonfatal failure is recorded and null or an empty text returned, so the calling test goes on
 * running.
 */
#include "support/ferrand_support.hpp"

#include <fstream>
#include <random>
#include <sstream>

namespace ferrand_test {

void popAllTables() {
  while (PopRefTable() != nullptr) {
  }
}

ScratchDir::ScratchDir() {
  std::random_device random;
  // The random number keeps test processes that run side by side out of each other's folders.
  root_ = std::filesystem::temp_directory_path() / ("ferrand-test-" + std::to_string(random()));
  std::filesystem::create_directories(root_);
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // The overload with an error code does not throw for a file system error, which would end the
  // process if it left a destructor.
  std::filesystem::remove_all(root_, ignored);
}

// An empty name gives the folder itself, which the tests pass to CreateRefTable.
std::string ScratchDir::path(const std::string& name) const { return (root_ / name).string(); }

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // The temporary stream closes at the end of this statement, so the file can be read as soon as
  // the function returns.
  std::ofstream(path, std::ios::binary) << text;
}

FerrandObject* FerrandTest::make(const char* className, const char* id, const char* name) {
  FerrandObject* object = MOFCreate(className);
  if (object == nullptr) {
    ADD_FAILURE() << "no class " << className;
    return nullptr;
  }
  // Owned from here on, before anything else is done with it.
  owned_.emplace_back(object);
  if (id != nullptr) setXid(object, id);
  if (name != nullptr) setName(object, name);
  return object;
}

FerrandObject* FerrandTest::add(FerrandObjectColl* members, const char* className, const char* id,
                                const char* name) {
  FerrandObject* object = MOFCreate(className);
  if (object == nullptr) {
    ADD_FAILURE() << "no class " << className;
    return nullptr;
  }
  setXid(object, id);
  if (name != nullptr) setName(object, name);
  // The object is not put into owned_, since the collection owns it once added and it would
  // otherwise be destroyed twice.
  EXPECT_EQ(Add_Object(members, object), 1) << "refused " << id;
  return object;
}

void addRefs(FerrandReferenceColl* references, std::initializer_list<const char*> ids) {
  for (const char* id : ids) AddRefTo(references, id);
}

std::vector<std::string> refs(FerrandReferenceColl* references) {
  std::vector<std::string> all;
  // Reference lists count from 1. The strings are copied, so the result outlives changes to the
  // list.
  for (std::int32_t i = 1; i <= Count_Reference(references); ++i) all.emplace_back(ItemRef(references, i));
  return all;
}

std::string writeDocument(const std::string& path, std::initializer_list<FerrandObject*> objects,
                          std::int32_t style) {
  return writeDocument(path, std::vector<FerrandObject*>(objects), style);
}

std::string writeDocument(const std::string& path, const std::vector<FerrandObject*>& objects, std::int32_t style) {
  FerrandHeader* header = createExportHeader();
  setExportHeader(header, "xmi.version", "1.1");
  // A constant time keeps two writes of the same objects equal byte for byte, which the round trip
  // tests compare.
  setExportHeader(header, "timestamp", "Mon Jan  1 00:00:00 2024");
  setExportHeader(header, "exporter", "ferrand tests");
  setExportHeader(header, "metamodel", "MOF");
  setExportHeader(header, "metamodelversion", "1.3");
  FerrandStream* out = initializeExportEx(path.c_str(), "MOF13.dtd", header, 0);
  // Destroyed before the null check, so that the early return does not leak it.
  destroyExportHeader(header);
  if (out == nullptr) {
    ADD_FAILURE() << "cannot create " << path;
    return {};
  }
  initializeContent(out);
  for (FerrandObject* object : objects) exportObject(out, object, style);
  finalizeContent(out);
  // The file is read back only after the export is finished; -1 is the answer for success.
  EXPECT_EQ(finalizeExport(out), -1);
  return readFile(path);
}

std::string contentOf(const std::string& document) {
  static const std::string open = "<XMI.content>\n";
  static const std::string close = "</XMI.content>";
  const std::size_t start = document.find(open);
  const std::size_t end = document.find(close);
  if (start == std::string::npos || end == std::string::npos || end < start) return {};
  // For "<XMI.content>\nab</XMI.content>" the opening tag with its line break takes 14 characters
  // and the closing tag starts at 16, so 16 - 0 - 14 = 2 characters are returned, "ab".
  return document.substr(start + open.size(), end - start - open.size());
}

std::string documentWith(const std::string& content) {
  // The text is declared as Latin-1, so characters beyond it have to be given as character
  // references.
  return "<?xml version='1.0' encoding='ISO-8859-1'?>\n<XMI xmi.version='1.1'><XMI.content>" + content +
         "</XMI.content></XMI>\n";
}

std::vector<FerrandObject*> readAll(const std::string& path, FerrandRefTable* table) {
  // The reader is closed on every return, and the objects read from it stay usable afterwards.
  const Reader reader(initializeImport(path.c_str(), nullptr, 0));
  std::vector<FerrandObject*> read;
  if (importParseOK(reader.get()) == 0) return read;
  const std::int32_t count = countImportableContents(reader.get());
  // Content items count from 0, unlike the reference lists.
  for (std::int32_t i = 0; i < count; ++i) read.push_back(importContentItem(reader.get(), i, table));
  return read;
}

std::string golden(const std::string& name) { return readFile(std::string(FERRAND_TEST_DATA_DIR) + "/" + name); }

}  // namespace ferrand_test
