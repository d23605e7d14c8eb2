// The library's dynamic symbol table carries exactly the flat functions of the list, each
// reachable by its plain name; everything else it exports is C++ of namespace tylbur.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

namespace {

std::set<std::string> listedFunctions() {
  std::ifstream list(TYLBUR_SYMBOL_LIST);
  std::set<std::string> names;
  for (std::string line; std::getline(list, line);) {
    if (!line.empty()) names.insert(line);
  }
  return names;
}

struct DynamicSymbols {
  std::set<std::string> plain;    // not C++-mangled
  std::set<std::string> mangled;  // C++
};

// The defined symbols of the dynamic table, as nm prints them ("value type name@version"),
// without their versions.
DynamicSymbols definedSymbols() {
  DynamicSymbols symbols;
  const std::string command = std::string("nm -D --defined-only '") + TYLBUR_LIBRARY_FILE + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return symbols;
  char line[4096];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::istringstream fields(line);
    std::string value, type, name;
    fields >> value >> type;
    std::getline(fields >> std::ws, name);
    name = name.substr(0, name.find('@'));
    if (name.empty()) continue;
    // Section boundaries that the linker defines.
    if (type == "A" || name == "_init" || name == "_fini") continue;
    (name.starts_with("_Z") ? symbols.mangled : symbols.plain).insert(name);
  }
  pclose(pipe);
  return symbols;
}

TEST(TylburSymbols, TheFlatFunctionsAreExactlyTheListedOnes) {
  const std::set<std::string> listed = listedFunctions();
  ASSERT_EQ(listed.size(), 49u);
  const DynamicSymbols symbols = definedSymbols();
  EXPECT_EQ(symbols.plain, listed);
}

// True when the mangled name's outermost scope is the namespace std: "_ZSt...", "_ZNSt...",
// "_ZNKSt...", or a local entity of such a function ("_ZZNSt...").
bool inStandardLibrary(std::string_view mangled) {
  mangled.remove_prefix(2);
  if (mangled.starts_with("Z")) mangled.remove_prefix(1);
  if (mangled.starts_with("N")) mangled.remove_prefix(1);
  while (mangled.starts_with("K") || mangled.starts_with("V")) mangled.remove_prefix(1);
  return mangled.starts_with("St");
}

TEST(TylburSymbols, EveryOtherExportIsOfTheLibrarysNamespace) {
  for (const std::string& name : definedSymbols().mangled) {
    const bool ours = name.find("6tylbur") != std::string::npos;
    // Vague linkage of the standard library's templates, which its headers mark for export.
    EXPECT_TRUE(ours || inStandardLibrary(name)) << name;
  }
}

TEST(TylburSymbols, EveryListedFunctionIsFoundByItsPlainName) {
  void* library = dlopen(TYLBUR_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  for (const std::string& name : listedFunctions()) EXPECT_NE(dlsym(library, name.c_str()), nullptr) << name;
  dlclose(library);
}

}  // namespace
