// The library's interface is exactly its list of flat functions, and its C++ classes live in
// its own namespace, so that it can share a process with the UML library.
#include "support/ferrand_support.hpp"

#include "../support/elf_symbols.hpp"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

std::set<std::string> listedFlatNames() {
  std::set<std::string> listed;
  std::ifstream in(FERRAND_FLAT_NAMES);
  for (std::string name; std::getline(in, name);) {
    if (!name.empty()) {
      EXPECT_TRUE(listed.insert(name).second) << name << " is listed twice";
    }
  }
  return listed;
}

std::string demangled(const std::string& name) {
  int status = 0;
  const std::unique_ptr<char, decltype(&std::free)> text(abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status),
                                                         &std::free);
  return status == 0 ? text.get() : name;
}

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += "\n  " + name;
  return text;
}

TEST(Symbols, TheLibraryExportsExactlyTheListedFlatFunctions) {
  const std::set<std::string> exported = elf_symbols::exportedCFunctions(FERRAND_LIBRARY_PATH);
  const std::set<std::string> listed = listedFlatNames();
  std::vector<std::string> missing, extra;
  std::set_difference(listed.begin(), listed.end(), exported.begin(), exported.end(), std::back_inserter(missing));
  std::set_difference(exported.begin(), exported.end(), listed.begin(), listed.end(), std::back_inserter(extra));
  EXPECT_TRUE(missing.empty()) << "listed but not exported:" << joined(missing);
  EXPECT_TRUE(extra.empty()) << "exported but not listed:" << joined(extra);
  EXPECT_EQ(listed.size(), 178u);
}

// Of the TypeCode library, loaded with this one, only the factory is called by name; the names
// the two share are this library's own too.
TEST(Symbols, TheTypeCodeLibraryIsReachedThroughItsFactoryAlone) {
  const std::set<std::string> offered = elf_symbols::exported(TYLBUR_LIBRARY_PATH, elf_symbols::Kind::all);
  std::set<std::string> taken;
  // Functions only: the sanitizer build's type checks also read the TypeCode root's type information.
  for (const std::string& name : elf_symbols::imported(FERRAND_LIBRARY_PATH, elf_symbols::Kind::functions)) {
    if (offered.contains(name)) taken.insert(name);
  }
  EXPECT_EQ(taken, std::set<std::string>{"VESKCreate"});
  const std::set<std::string> exported = elf_symbols::exportedCFunctions(FERRAND_LIBRARY_PATH);
  for (const char* shared : {"isA", "getClassType", "VBgetClassType", "export", "Add_Object", "Count_Object",
                             "Item_Object_inx", "Item_Object_pKey", "Remove_Object_inx", "Remove_Object_pKey"}) {
    EXPECT_TRUE(offered.contains(shared) && exported.contains(shared)) << shared;
  }
}

TEST(Symbols, NoneOfTheUmlLibrarysOwnFunctions) {
  const std::set<std::string> exported = elf_symbols::exportedCFunctions(FERRAND_LIBRARY_PATH);
  for (const char* name : {"setQualifiedName", "getQualifiedName", "VBgetQualifiedName", "setToolObject",
                           "getToolObject", "setToolPointer", "getToolPointer", "UMLCreate", "UMLDestroy"}) {
    EXPECT_FALSE(exported.contains(name)) << name;
  }
}

// Instances of the standard library's templates keep its namespace; nothing is Kestrom's.
TEST(Symbols, EveryExportedClassMemberIsInTheLibrarysNamespace) {
  std::vector<std::string> foreign;
  std::size_t members = 0;
  for (const std::string& name : elf_symbols::exported(FERRAND_LIBRARY_PATH, elf_symbols::Kind::all)) {
    if (name.rfind("_Z", 0) != 0) continue;
    const std::string symbol = demangled(name);
    if (symbol.find("kestrom::") != std::string::npos) {
      foreign.push_back(symbol);
    } else if (symbol.find("ferrand::") != std::string::npos) {
      ++members;
    } else if (symbol.find("std::") == std::string::npos && symbol.find("__gnu_cxx::") == std::string::npos) {
      foreign.push_back(symbol);
    }
  }
  EXPECT_GT(members, 0u);
  EXPECT_TRUE(foreign.empty()) << "outside namespace ferrand:" << joined(foreign);
}

}  // namespace
