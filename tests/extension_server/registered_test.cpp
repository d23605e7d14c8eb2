// After regsvr registered the built servers, the four classes are created by class identifier
// and ProgID, and a released tree of packages and diagrams leaves both servers free to unload.
#include <sarnec/interfaces.hpp>

#include <platform/com/activation.hpp>
#include <platform/com/bstr.hpp>
#include <platform/com/ptr.hpp>
#include <platform/com/variant.hpp>

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

using namespace platform::com;
using namespace sarnec;

// The server's answer to DllCanUnloadNow while it is loaded; false when it is not loaded.
bool Loaded(const char* path, HRESULT* canUnload) {
  // RTLD_NOLOAD never loads the library; it only finds one that is already in the process. The
  // dlclose below gives back the reference taken here, so asking does not keep the server loaded.
  void* library = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
  if (library == nullptr) return false;
  auto entry = reinterpret_cast<HRESULT (*)()>(dlsym(library, "DllCanUnloadNow"));
  *canUnload = entry();
  dlclose(library);
  return true;
}

template <class I>
ComPtr<I> Named(const char16_t* progId, const char16_t* extId) {
  // If creation fails, the expectation is recorded but the next line still uses the object, so the
  // ProgID must be registered.
  ComPtr<I> object;
  EXPECT_EQ(CreateByProgId(progId, object), S_OK);
  EXPECT_EQ(object->put_extId(Bstr(extId).Get()), S_OK);
  return object;
}

TEST(Registered, EveryClassByClassIdAndProgId) {
  const struct {
    const CLSID* clsid;
    const char16_t* progId;
  } classes[] = {{&CLSID_YelModelElement, u"Sarnec.YelModelElement"},
                 {&CLSID_YelNamespace, u"Sarnec.YelNamespace"},
                 {&CLSID_YelPackage, u"Sarnec.YelPackage"},
                 {&CLSID_YelDiagram, u"Sarnec.YelDiagram"}};
  for (const auto& c : classes) {
    // Each class is asked for a different interface on each route: IDispatch by class identifier
    // and the common base _YelModelElement by ProgID.
    ComPtr<IDispatch> byId;
    EXPECT_EQ(CoCreateInstance(*c.clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, byId.OutVoid()), S_OK);
    ComPtr<_YelModelElement> byName;
    EXPECT_EQ(CreateByProgId(c.progId, byName), S_OK);
    EXPECT_TRUE(byId && byName);
  }
  // Both pointers went out of scope inside the loop, so Shutdown runs with no object of this test
  // alive.
  Shutdown();
}

TEST(Registered, AReleasedTreeFreesEverythingAndBothServersCanUnload) {
  HRESULT canUnload = S_OK;
  {
    // The tree is root, then inner, which owns space and diagram; diagram in turn owns nested and
    // holds the presentation. The enclosing block releases root before the final checks.
    auto root = Named<_YelPackage>(u"Sarnec.YelPackage", u"root");
    auto package = Named<_YelPackage>(u"Sarnec.YelPackage", u"inner");
    auto space = Named<_YelNamespace>(u"Sarnec.YelNamespace", u"space");
    auto diagram = Named<_YelDiagram>(u"Sarnec.YelDiagram", u"diagram");
    auto nested = Named<_YelDiagram>(u"Sarnec.YelDiagram", u"nested");
    ComPtr<lissow::IUMLPresentation> presentation;
    ASSERT_EQ(CreateByProgId(u"Lissow.UMLPresentation", presentation), S_OK);
    ASSERT_EQ(presentation->put_xid(Bstr(u"P.1").Get()), S_OK);
    lissow::IUMLPresentation* p = presentation.Get();
    ASSERT_EQ(diagram->AddPresentation(&p), S_OK);
    _YelDiagram* d = nested.Get();
    ASSERT_EQ(diagram->AddOwnedDiagram(&d), S_OK);
    d = diagram.Get();
    ASSERT_EQ(package->AddOwnedDiagram(&d), S_OK);
    _YelModelElement* e = nullptr;
    ASSERT_EQ(space.As<_YelModelElement>()->QueryInterface(IID__YelModelElement, reinterpret_cast<void**>(&e)), S_OK);
    ASSERT_EQ(package->AddOwnedElement(&e), S_OK);
    // QueryInterface handed e a reference of its own. It must be released after the add, or the
    // object would outlive the tree and the server could not report S_OK.
    e->Release();
    // The same variable is used again, which is sound only because its earlier reference has been
    // released.
    ASSERT_EQ(package.Get()->QueryInterface(IID__YelModelElement, reinterpret_cast<void**>(&e)), S_OK);
    ASSERT_EQ(root->AddOwnedElement(&e), S_OK);
    e->Release();
    package.Reset();
    // Once all locals but root are reset, only the ownership links keep the other objects alive.
    space.Reset();
    diagram.Reset();
    nested.Reset();
    presentation.Reset();
    ASSERT_TRUE(Loaded(SARNEC_TEST_SARNEC, &canUnload));
    EXPECT_EQ(canUnload, S_FALSE);  // the root holds the tree
    ASSERT_TRUE(Loaded(SARNEC_TEST_LISSOW, &canUnload));
    EXPECT_EQ(canUnload, S_FALSE);  // the diagram's collection and its presentation
  }
  // Root is gone by now. S_OK from both servers shows that its release went down through every
  // level, the Lissow objects included.
  ASSERT_TRUE(Loaded(SARNEC_TEST_SARNEC, &canUnload));
  EXPECT_EQ(canUnload, S_OK);
  ASSERT_TRUE(Loaded(SARNEC_TEST_LISSOW, &canUnload));
  EXPECT_EQ(canUnload, S_OK);
  Shutdown();
  // Shutdown must really unload the server, which it can only do if no library handle is left
  // open.
  EXPECT_FALSE(Loaded(SARNEC_TEST_SARNEC, &canUnload));
}

}  // namespace
