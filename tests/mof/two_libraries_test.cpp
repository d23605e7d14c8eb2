// Ferrand and Kestrom in one process: Kestrom opened by dlopen, reached by name; each keeps its
// own table stack and id counter, and imports of both may be open at once.
#include "support/ferrand_support.hpp"

#include <dlfcn.h>

#include <cstring>
#include <string>

namespace {

using namespace ferrand_test;

// Kestrom's flat functions, found by name.
class Kestrom {
 public:
  // RTLD_LOCAL keeps Kestrom's names out of the global scope, because both libraries have
  // functions such as findById and setXid. RTLD_NOW makes an unresolved function fail here and not
  // at its first call.
  Kestrom() : library_(dlopen(KESTROM_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL)) {}
  Kestrom(const Kestrom&) = delete;
  Kestrom& operator=(const Kestrom&) = delete;
  ~Kestrom() {
    if (library_ != nullptr) dlclose(library_);
  }
  bool loaded() const { return library_ != nullptr; }

  // The signature is taken on trust: the caller must name the exact function type, as nothing
  // compares it with the library. A name that is not found gives a null pointer.
  template <typename Function>
  Function* function(const char* name) const {
    return reinterpret_cast<Function*>(dlsym(library_, name));
  }

 private:
  void* library_;
};

class TwoLibrariesTest : public FerrandTest {
 protected:
  void SetUp() override {
    FerrandTest::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so no test calls through a
    // library that did not load.
    ASSERT_TRUE(kestrom_.loaded()) << dlerror();
    // The base class empties only Ferrand's stack; Kestrom's own has to be emptied through its own
    // PopRefTable.
    while (kestrom_.function<void*()>("PopRefTable")() != nullptr) {
    }
  }
  Kestrom kestrom_;
};

TEST_F(TwoLibrariesTest, NeitherSeesTheOthersTables) {
  auto* kestromCreateTable = kestrom_.function<void*(const char*, const char*)>("CreateRefTable");
  auto* kestromCreate = kestrom_.function<void*(const char*)>("UMLCreate");
  auto* kestromSetXid = kestrom_.function<void(void*, const char*)>("setXid");
  auto* kestromSetRefTable = kestrom_.function<void(void*, void*)>("setRefTable");
  auto* kestromFindById = kestrom_.function<void*(const char*)>("findById");
  auto* kestromDestroy = kestrom_.function<std::int16_t(void*)>("UMLDestroy");
  auto* kestromPop = kestrom_.function<void*()>("PopRefTable");
  ASSERT_NE(kestromCreateTable, nullptr);
  // If both lookups led to the same function, the checks below would compare one library with
  // itself.
  ASSERT_NE(reinterpret_cast<void*>(kestromFindById), reinterpret_cast<void*>(&findById));

  void* umlClass = kestromCreate("UML:Class");
  kestromSetXid(umlClass, "shared");
  kestromSetRefTable(umlClass, kestromCreateTable("uml", ""));
  FerrandObject* mofClass = make("Model:Class", "mof-only");
  setRefTable(mofClass, CreateRefTable("mof", ""));

  EXPECT_EQ(kestromFindById("shared"), umlClass);
  EXPECT_EQ(kestromFindById("mof-only"), nullptr);
  EXPECT_EQ(findById("mof-only"), mofClass);
  EXPECT_EQ(findById("shared"), nullptr);
  // The fixture's list holds only Ferrand objects, so the Kestrom object and its table are cleaned
  // up by hand.
  EXPECT_EQ(kestromDestroy(umlClass), 1);
  kestromPop();
}

TEST_F(TwoLibrariesTest, BothCountGeneratedIdsAndImportsOpenInEitherOrder) {
  auto* kestromImport = kestrom_.function<void*(const char*, const char*, std::int16_t)>("initializeImport");
  auto* kestromItem = kestrom_.function<void*(void*, std::int32_t, void*)>("importContentItem");
  auto* kestromXid = kestrom_.function<const char*(void*)>("getXid");
  auto* kestromFinalize = kestrom_.function<void(void*)>("finalizeImport");
  auto* kestromDestroy = kestrom_.function<std::int16_t(void*)>("UMLDestroy");

  const std::string umlPath = scratch_.path("uml.xml");
  const std::string mofPath = scratch_.path("mof.xml");
  writeFile(umlPath, documentWith("<UML:Class/><UML:Class/>"));
  writeFile(mofPath, documentWith("<Model:Class/><Model:Class/>"));

  // In both passes the two readers are open together and each yields an object before either is
  // closed. Only the order of closing changes.
  for (const bool kestromFirst : {true, false}) {
    SCOPED_TRACE(kestromFirst ? "Kestrom finishes first" : "Ferrand finishes first");
    void* umlReader = kestromImport(umlPath.c_str(), nullptr, 0);
    FerrandReader* mofReader = initializeImport(mofPath.c_str(), nullptr, 0);
    ASSERT_NE(umlReader, nullptr);
    ASSERT_NE(importParseOK(mofReader), 0);
    void* umlObject = kestromItem(umlReader, 0, nullptr);
    // Ferrand reads the second item and Kestrom the first, yet the ids are expected to be equal in
    // the first pass: they follow the order of generation, not the place in the document.
    const Owned mofObject(importContentItem(mofReader, 1, nullptr));
    ASSERT_NE(umlObject, nullptr);
    ASSERT_NE(mofObject, nullptr);
    const std::string umlId = kestromXid(umlObject);
    const std::string mofId = getXid(mofObject.get());
    // rfind with position 0 answers 0 just when the text starts with the prefix.
    EXPECT_EQ(umlId.rfind("X..", 0), 0u) << umlId;
    EXPECT_EQ(mofId.rfind("X..", 0), 0u) << mofId;
    if (kestromFirst) {
      // Each library counts from its own start: the first ids either one generated are equal.
      EXPECT_EQ(umlId, mofId);
      kestromFinalize(umlReader);
      finalizeImport(mofReader);
    } else {
      finalizeImport(mofReader);
      kestromFinalize(umlReader);
    }
    // Destroyed after its reader was closed, as is the Ferrand object, which goes at the end of
    // the pass.
    kestromDestroy(umlObject);
  }
}

}  // namespace
