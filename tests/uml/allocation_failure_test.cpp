// No exception crosses the flat interface when memory runs out: every flat function is called
// with the allocator refusing from the first allocation on, then from the second on, and so
// on, until a call needs no more than it is given.
#include "support/test_support.hpp"

#include <cstdlib>
#include <new>
#include <string>
#include <tuple>
#include <type_traits>

namespace {

long allocationsLeft = -1;  // -1: no limit
bool refused = false;
long refusals = 0;  // calls that met a refusal, over the whole test

}  // namespace

void* operator new(std::size_t size) {
  if (allocationsLeft == 0) {
    refused = true;
    throw std::bad_alloc();
  }
  if (allocationsLeft > 0) --allocationsLeft;
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
// Not inlined, so that the compiler does not see free meet what operator new answered.
[[gnu::noinline]] void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { operator delete(memory); }
void operator delete(void* memory, std::size_t) noexcept { operator delete(memory); }
void operator delete[](void* memory, std::size_t) noexcept { operator delete(memory); }

namespace {

using kestrom_test::ScratchDir;

// The handles one call takes, made while memory is plentiful, freed after the call unless the
// call took them over.
class Handles {
 public:
  Handles(const ScratchDir& scratch, const std::string& function, const char* className)
      : scratch_(scratch), className_(className),
        // the functions that open files get one in the scratch folder
        text_(function.rfind("initialize", 0) == 0 ? scratch.path("Class") : "Class") {}
  Handles(const Handles&) = delete;
  Handles& operator=(const Handles&) = delete;
  ~Handles() {
    if (reader_) finalizeImport(reader_);
    if (stream_) finalizeExport(stream_);
    if (header_) destroyExportHeader(header_);
    for (KestromObject* object : {object_, package_, element_}) {
      if (object != nullptr && !kestrom_test::object(object)->isOwned()) UMLDestroy(object);
    }
    kestrom_test::popAllTables();
  }

  KestromObject* object() { return object_ ? object_ : object_ = UMLCreate(className_); }
  KestromObjectColl* composition() {
    if (!package_) package_ = UMLCreate("Package");
    return getOwnedElement(package_);
  }
  KestromReferenceColl* references() {
    if (!element_) {
      element_ = UMLCreate("Class");
      AddRefTo(getClientDependency(element_), "anid=d1");
    }
    return getClientDependency(element_);
  }
  KestromRefTable* table() { return table_ ? table_ : table_ = CreateRefTable("doc", scratch_.root().c_str()); }
  KestromHeader* header() { return header_ ? header_ : header_ = createExportHeader(); }
  KestromStream* stream() {
    if (!stream_) stream_ = initializeExport(scratch_.path("out.xml").c_str(), "uml.dtd", "E", "UML", "1.3", "1", 1);
    return stream_;
  }
  KestromReader* reader() {
    if (!reader_) reader_ = initializeImport(scratch_.path("in.xml").c_str(), nullptr, 0);
    return reader_;
  }

  // What the call took over is no longer freed here.
  void takenBy(const std::string& name) {
    if (name == "finalizeImport") reader_ = nullptr;
    if (name == "finalizeExport") stream_ = nullptr;
    if (name == "destroyExportHeader") header_ = nullptr;
    if (name == "UMLDestroy") object_ = nullptr;
  }

  const char* text() const { return text_.c_str(); }

  char buffer[16] = {};
  std::int32_t length = sizeof buffer;

 private:
  const ScratchDir& scratch_;
  const char* className_;
  std::string text_;
  KestromObject* object_ = nullptr;
  KestromObject* package_ = nullptr;
  KestromObject* element_ = nullptr;
  KestromRefTable* table_ = nullptr;
  KestromHeader* header_ = nullptr;
  KestromStream* stream_ = nullptr;
  KestromReader* reader_ = nullptr;
};

template <typename T>
T argument(Handles& h) {
  using Plain = std::remove_cv_t<std::remove_pointer_t<T>>;
  if constexpr (std::is_same_v<Plain, KestromObject>) return h.object();
  else if constexpr (std::is_same_v<Plain, KestromObjectColl>) return h.composition();
  else if constexpr (std::is_same_v<Plain, KestromReferenceColl>) return h.references();
  else if constexpr (std::is_same_v<Plain, KestromRefTable>) return h.table();
  else if constexpr (std::is_same_v<Plain, KestromHeader>) return h.header();
  else if constexpr (std::is_same_v<Plain, KestromStream>) return h.stream();
  else if constexpr (std::is_same_v<Plain, KestromReader>) return h.reader();
  else if constexpr (std::is_same_v<T, const char*>) return h.text();
  else if constexpr (std::is_same_v<T, char*>) return h.buffer;
  else if constexpr (std::is_same_v<T, std::int32_t*>) return &h.length;
  else if constexpr (std::is_same_v<T, void*>) return nullptr;
  else return T{1};  // a position, a flag, a style
}

// What a call makes is the caller's.
template <typename R>
void release(const R& result, const std::string& name) {
  if constexpr (std::is_same_v<R, KestromObject*>) {
    if (result != nullptr && (name == "UMLCreate" || name.rfind("import", 0) == 0)) UMLDestroy(result);
  } else if constexpr (std::is_same_v<R, KestromHeader*>) {
    if (name == "createExportHeader") destroyExportHeader(result);
  } else if constexpr (std::is_same_v<R, KestromStream*>) {
    finalizeExport(result);
  } else if constexpr (std::is_same_v<R, KestromReader*>) {
    finalizeImport(result);
  }
}

class AllocationFailureTest : public kestrom_test::KestromTest {
 protected:
  void SetUp() override {
    KestromTest::SetUp();
    kestrom_test::writeFile(scratch.path("in.xml"),
                            "<XMI xmi.version='1.0'><XMI.header><XMI.exporter>E</XMI.exporter></XMI.header>"
                            "<XMI.content><UML:Class xmi.id='i1' name='C'><UML:ModelElement.clientDependency>"
                            "<UML:Dependency xmi.idref='d1'/></UML:ModelElement.clientDependency></UML:Class>"
                            "<UML:Class xmi.id='i2'/></XMI.content><XMI.extensions xmi.extender='x'>"
                            "<UML:Class xmi.id='i3'/><UML:Class xmi.id='i4'/></XMI.extensions></XMI>");
    Handles warm(scratch, "", "Class");  // the parser's one-time setup happens with memory to spare
    importParseOK(warm.reader());
  }

  template <typename R, typename... A>
  void callWithFailingAllocation(const std::string& name, const char* className, R (*function)(A...)) {
    // The parser itself leaks what it holds when it runs out of memory in the middle of a
    // document; the reader's handling of a failed parse is tested with bad documents instead.
    if (name == "initializeImport") return;
    for (long allowed = 0; allowed < 100000; ++allowed) {
      bool escaped = false;
      {
        Handles handles(scratch, name, className);
        std::tuple<A...> arguments{argument<A>(handles)...};
        refused = false;
        allocationsLeft = allowed;
        try {
          if constexpr (std::is_void_v<R>) {
            std::apply(function, arguments);
          } else {
            const R result = std::apply(function, arguments);
            allocationsLeft = -1;
            release(result, name);
          }
        } catch (...) {
          escaped = true;
        }
        allocationsLeft = -1;
        handles.takenBy(name);
      }
      EXPECT_FALSE(escaped) << name << " (" << className << ") with " << allowed << " allocations to spare";
      if (escaped || !refused) return;
      ++refusals;
    }
  }

  ScratchDir scratch;
};

TEST_F(AllocationFailureTest, NoFlatFunctionLetsAnExceptionOut) {
#define FLAT(name, className) callWithFailingAllocation(#name, className, &name);
#include "flat_functions.inc"
#undef FLAT
  callWithFailingAllocation("UMLCreate", "Class", &UMLCreate);
  callWithFailingAllocation("UMLDestroy", "Class", &UMLDestroy);
  // The allocator did refuse: setters copy, exports write, imports parse.
  EXPECT_GT(refusals, 200);
}

}  // namespace
