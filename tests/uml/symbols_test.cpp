// The library's C interface is exactly its list of flat functions: every listed name is
// exported, nothing else unmangled is, and none of them is also a C library function.

// The C library's declarations come first on purpose: a flat function that shares a name with
// one of them does not compile here.
#include <fcntl.h>
#include <math.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include "support/test_support.hpp"

#include "../support/elf_symbols.hpp"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using NameSet = std::set<std::string>;

using elf_symbols::exportedCFunctions;

// Every name of the flat-name lists, with the list it comes from.
std::map<std::string, std::string> listedFlatNames() {
  std::map<std::string, std::string> listed;
  for (const auto& entry : std::filesystem::directory_iterator(KESTROM_FLAT_NAMES_DIR)) {
    if (entry.path().extension() != ".txt") continue;
    std::ifstream in(entry.path());
    for (std::string name; std::getline(in, name);) {
      if (name.empty()) continue;
      const auto [at, added] = listed.emplace(name, entry.path().filename().string());
      EXPECT_TRUE(added) << name << " is listed in " << at->second << " and in " << entry.path().filename();
    }
  }
  return listed;
}

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += " " + name;
  return text;
}

TEST(Symbols, TheLibraryExportsExactlyTheListedFlatFunctions) {
  const NameSet exported = exportedCFunctions(KESTROM_LIBRARY_PATH);
  const std::map<std::string, std::string> listed = listedFlatNames();
  std::vector<std::string> missing, extra;
  for (const auto& [name, list] : listed) {
    if (!exported.contains(name)) missing.push_back(name + " (" + list + ")");
  }
  std::copy_if(exported.begin(), exported.end(), std::back_inserter(extra),
               [&](const std::string& name) { return !listed.contains(name); });
  EXPECT_TRUE(missing.empty()) << "listed but not exported:" << joined(missing);
  EXPECT_TRUE(extra.empty()) << "exported but not listed:" << joined(extra);
  EXPECT_EQ(listed.size(), 679u);
  EXPECT_EQ(exported.size(), 679u);
}

// A caller that links the C library and Kestrom must reach each flat function, not a system
// function of the same name.
TEST(Symbols, NoFlatFunctionIsAlsoASystemFunction) {
  std::vector<std::string> clashes;
  for (const char* library : {"libc.so.6", "libm.so.6"}) {
    void* system = dlopen(library, RTLD_LAZY | RTLD_LOCAL);
    ASSERT_NE(system, nullptr) << dlerror();
    for (const std::string& name : exportedCFunctions(KESTROM_LIBRARY_PATH)) {
      if (dlsym(system, name.c_str()) != nullptr) clashes.push_back(name + " (" + library + ")");
    }
    dlclose(system);
  }
  EXPECT_TRUE(clashes.empty()) << "also defined by the system:" << joined(clashes);
}

// Ferrand and Tylbur export some of Kestrom's unmangled names, and some of each other's; the
// CMake package (and the README) lists them per pair, since a program that links both libraries
// of a pair silently gets one library's function for the other's calls.
TEST(Symbols, TheNamesTwoLibrariesShareAreTheListedOnes) {
  const std::string lists = kestrom_test::readFile(XMI_SHARED_NAMES);
  const struct {
    const char* pair;
    const char* first;
    const char* second;
  } pairs[] = {
      {"Kestrom_Ferrand", KESTROM_LIBRARY_PATH, FERRAND_LIBRARY_PATH},
      {"Kestrom_Tylbur", KESTROM_LIBRARY_PATH, TYLBUR_LIBRARY_PATH},
      {"Ferrand_Tylbur", FERRAND_LIBRARY_PATH, TYLBUR_LIBRARY_PATH},
  };
  for (const auto& p : pairs) {
    const NameSet first = exportedCFunctions(p.first);
    NameSet shared;
    for (const std::string& name : exportedCFunctions(p.second))
      if (first.contains(name)) shared.insert(name);
    const std::string opening = std::string("set(xmi_toolkit_SHARED_C_NAMES_") + p.pair + "\n";
    const std::size_t start = lists.find(opening);
    ASSERT_NE(start, std::string::npos) << "the package lists no names for " << p.pair;
    std::istringstream list(lists.substr(start + opening.size(), lists.find(')', start) - start - opening.size()));
    NameSet listed;
    for (std::string name; list >> name;) listed.insert(name);
    EXPECT_FALSE(shared.empty()) << p.pair;
    EXPECT_EQ(shared, listed) << p.pair;
  }
}

}  // namespace
