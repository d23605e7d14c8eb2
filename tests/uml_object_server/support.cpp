/*
 * Sets up the COM surroundings of the test program and gives the tests short ways to make and
 * question elements. A global environment registers the server once, so creation by class
 * identifier finds it through the scoped registry. Names are turned into identifiers through the
 * position table, and the helpers record failed calls as test failures instead of returning them.
 */
#include "support.hpp"

#include <lissow/positions.hpp>
#include <platform/com/activation.hpp>
#include <platform/com/registry.hpp>

#include <dlfcn.h>

#include <cstring>
#include <memory>

namespace lissow::test {
namespace {

// Registers the server into an in-memory registry before the first test and shuts the run
// time down after the last one, which releases the element registry.
class ServerEnvironment : public ::testing::Environment {
 public:
  // The scoped registry must exist before DllRegisterServer writes its keys.
  void SetUp() override {
    registry_ = std::make_unique<platform::com::registry::ScopedRegistry>();
    void* library = dlopen(ServerPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto registerServer = reinterpret_cast<HRESULT (*)()>(dlsym(library, "DllRegisterServer"));
    ASSERT_NE(registerServer, nullptr);
    ASSERT_EQ(registerServer(), platform::com::S_OK);
    library_ = library;
  }
  // Shutdown comes first, while the library is still held, because releasing the remaining objects
  // runs the server's code.
  void TearDown() override {
    platform::com::Shutdown();
    if (library_ != nullptr) dlclose(library_);
    registry_.reset();
  }

 private:
  std::unique_ptr<platform::com::registry::ScopedRegistry> registry_;
  void* library_ = nullptr;
};

// Runs during static initialization, before the tests start; GoogleTest owns the environment and
// deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ServerEnvironment);

}  // namespace

// An unknown name fails the test but still yields a valid address, so callers can dereference the
// result.
const GUID* ClassId(std::string_view name) {
  for (const auto& row : positions::kPositions) {
    if (name == row.class_name) return row.clsid;
  }
  ADD_FAILURE() << "no class " << name;
  return &platform::com::IID_IUnknown;
}

Bstr Text(std::u16string_view text) { return Bstr(text); }
Bstr Text(std::string_view utf8) { return Bstr::FromUtf8(utf8); }
std::string Utf8(BSTR text) { return platform::com::ToUtf8(text); }

// The id is put before the element is added, so the collection takes it in with its id.
Registered Register(std::string_view className, std::string_view id) {
  Registered result;
  ComPtr<IUMLElement> element = Create<IUMLElement>(className);
  EXPECT_EQ(element->put_xid(Text(id).Get()), platform::com::S_OK);
  result.collection = Create<IUMLObjectCollection>("UMLObjectCollection");
  EXPECT_EQ(result.collection->ElementAdd(element.Get()), platform::com::S_OK);
  element.As(result.element);
  return result;
}

// True is the COM value -1; an answer of 1 would not count.
bool IsType(IUnknown* element, std::string_view type) {
  ComPtr<IUMLElement> e;
  ComPtr<IUnknown>(element).As(e);
  LONG answer = 0;
  EXPECT_EQ(e->IsUMLType(Text(type).Get(), &answer), platform::com::S_OK);
  return answer == -1;
}

std::string TypeName(IUnknown* element) {
  ComPtr<IUMLElement> e;
  ComPtr<IUnknown>(element).As(e);
  Bstr name;
  EXPECT_EQ(e->get_TypeUML(name.Out()), platform::com::S_OK);
  return name.ToUtf8();
}

std::string ServerPath() { return LISSOW_LIBRARY_PATH; }

}  // namespace lissow::test
