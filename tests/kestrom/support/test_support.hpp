// Shared fixtures of the Kestrom tests: a clean table stack per test, scratch files, and
// reading what was written.
#pragma once

#include <kestrom/kestrom.h>
#include <kestrom/kestrom.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace kestrom_test {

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
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& text);

// Every test starts and ends with an empty table stack.
class KestromTest : public ::testing::Test {
 protected:
  void SetUp() override { popAllTables(); }
  void TearDown() override { popAllTables(); }
};

inline KestromObject* create(const char* name) { return UMLCreate(name); }
inline kestrom::RefBaseObj* object(KestromObject* h) { return reinterpret_cast<kestrom::RefBaseObj*>(h); }

}  // namespace kestrom_test
