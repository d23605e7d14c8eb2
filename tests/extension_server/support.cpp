/*
 * Prepares the test program and supplies its shared helpers. A global environment loads both
 * servers and has them register themselves before any test, so that creation by ProgID works
 * throughout. The other functions build presentations with a resolvable model and query a loaded
 * server.
 */
#include "support.hpp"

#include <platform/com/registry.hpp>

#include <dlfcn.h>

#include <memory>
#include <vector>

namespace sarnec::test {
namespace {

// Registers Lissow and Sarnec into an in-memory registry before the first test and shuts the
// run time down after the last one.
class ServerEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // The scoped registry must exist before DllRegisterServer runs, because the entries are meant
    // to go into it.
    registry_ = std::make_unique<platform::com::registry::ScopedRegistry>();
    for (const char* server : {"Lissow", "Sarnec"}) {
      void* library = dlopen(LibraryPath(server).c_str(), RTLD_NOW | RTLD_LOCAL);
      ASSERT_NE(library, nullptr) << dlerror();
      libraries_.push_back(library);
      auto registerServer = reinterpret_cast<HRESULT (*)()>(dlsym(library, "DllRegisterServer"));
      ASSERT_NE(registerServer, nullptr);
      ASSERT_EQ(registerServer(), S_OK) << server;
    }
  }
  void TearDown() override {
    // The order matters: the run time lets go of the servers first, then their libraries are
    // closed, and the registry goes last.
    platform::com::Shutdown();
    for (void* library : libraries_) dlclose(library);
    registry_.reset();
  }

 private:
  std::unique_ptr<platform::com::registry::ScopedRegistry> registry_;
  std::vector<void*> libraries_;
};

// This runs during static initialisation, before the tests start. GoogleTest owns and deletes the
// environment.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ServerEnvironment);

}  // namespace

Presentation MakePresentation(std::u16string_view id, std::u16string_view modelId) {
  Presentation made;
  made.keeper = Create<lissow::IUMLObjectCollection>(u"Lissow.UMLObjectCollection");
  if (!modelId.empty()) {
    made.model = Create<lissow::IUMLModelElement>(u"Lissow.UMLClass");
    EXPECT_EQ(made.model->put_xid(Text(modelId).Get()), S_OK);
    // The model is added to the keeper before the presentation refers to it, since the reference
    // is only an id that has to be resolved.
    EXPECT_EQ(made.keeper->Add(made.model.Get()), S_OK);
  }
  made.presentation = Create<lissow::IUMLPresentation>(u"Lissow.UMLPresentation");
  EXPECT_EQ(made.presentation->put_xid(Text(id).Get()), S_OK);
  if (made.model) {
    EXPECT_EQ(made.presentation->SetModelRef(Text(modelId).Get()), S_OK);
  }
  return made;
}

std::string LibraryPath(std::string_view server) {
  // Any name other than "Lissow" gives the Sarnec path.
  return server == "Lissow" ? SARNEC_TEST_LISSOW : SARNEC_TEST_SARNEC;
}

bool Loaded(std::string_view server, HRESULT* canUnload) {
  void* library = dlopen(LibraryPath(server).c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (library == nullptr) return false;
  auto entry = reinterpret_cast<HRESULT (*)()>(dlsym(library, "DllCanUnloadNow"));
  *canUnload = entry();
  dlclose(library);
  return true;
}

}  // namespace sarnec::test
