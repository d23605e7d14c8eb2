// Shared fixtures of the Kestrom tests: a clean table stack per test, scratch files, and
// reading what was written.
#pragma once

#include <kestrom/kestrom.h>
#include <kestrom/kestrom.hpp>

#include <gtest/gtest.h>

#include "../../support/scratch.hpp"

#include <filesystem>
#include <string>

namespace kestrom_test {

// Pops every reference table, so each test starts with an empty stack.
void popAllTables();

using xmi_test::ScratchDir;
using xmi_test::readFile;
using xmi_test::writeFile;

// Every test starts and ends with an empty table stack.
class KestromTest : public ::testing::Test {
 protected:
  void SetUp() override { popAllTables(); }
  void TearDown() override { popAllTables(); }
};

inline KestromObject* create(const char* name) { return UMLCreate(name); }
inline kestrom::RefBaseObj* object(KestromObject* h) { return reinterpret_cast<kestrom::RefBaseObj*>(h); }

}  // namespace kestrom_test
