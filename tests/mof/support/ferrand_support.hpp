// Shared fixtures of the Ferrand tests: a clean table stack per test, objects that free
// themselves, scratch files, and whole documents written and read back.
#pragma once

#include <ferrand/ferrand.h>
#include <ferrand/ferrand.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace ferrand_test {

// Pops every reference table, so each test starts with an empty stack.
void popAllTables();

// A scratch folder removed after the test.
class ScratchDir {
 public:
  ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  ~ScratchDir();
  std::string path(const std::string& name) const;

 private:
  std::filesystem::path root_;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& text);

struct Destroy {
  void operator()(FerrandObject* object) const { MOFDestroy(object); }
};
using Owned = std::unique_ptr<FerrandObject, Destroy>;

struct CloseReader {
  void operator()(FerrandReader* reader) const { finalizeImport(reader); }
};
using Reader = std::unique_ptr<FerrandReader, CloseReader>;

// Every test starts and ends with an empty table stack; the objects it makes with make() are
// destroyed with it unless they were added to a composition.
class FerrandTest : public ::testing::Test {
 protected:
  void SetUp() override { popAllTables(); }
  void TearDown() override {
    owned_.clear();
    popAllTables();
  }

  // A new object of the class with the id (none when null) and the name (none when null).
  FerrandObject* make(const char* className, const char* id = nullptr, const char* name = nullptr);
  // A new object added to the composition, which owns it.
  FerrandObject* add(FerrandObjectColl* members, const char* className, const char* id, const char* name = nullptr);

  ScratchDir scratch_;

 private:
  std::vector<Owned> owned_;
};

void addRefs(FerrandReferenceColl* references, std::initializer_list<const char*> ids);
// The reference strings of a list, in order.
std::vector<std::string> refs(FerrandReferenceColl* references);

// Writes the objects as one document with a fixed header; answers the document's text.
std::string writeDocument(const std::string& path, std::initializer_list<FerrandObject*> objects,
                          std::int32_t style);
std::string writeDocument(const std::string& path, const std::vector<FerrandObject*>& objects, std::int32_t style);
// What a document holds between its content tags.
std::string contentOf(const std::string& document);
// An XMI document around the given content elements.
std::string documentWith(const std::string& content);
// Reads every content item of the document into the table; empty when the parse failed.
std::vector<FerrandObject*> readAll(const std::string& path, FerrandRefTable* table);

// The golden file of the writer tests.
std::string golden(const std::string& name);

}  // namespace ferrand_test
