// The server as COM sees it: registration keys, refused aggregation, and allocation failures
// while a class is created or an element added.
#include "support.hpp"

#include <lissow/positions.hpp>
#include <platform/com/object.hpp>
#include <platform/com/registry.hpp>

#include <dlfcn.h>

#include <string>

namespace lissow::test {
namespace {

using platform::com::E_OUTOFMEMORY;
using platform::com::HKEY_CLASSES_ROOT;
using platform::com::S_OK;
namespace registry = platform::com::registry;

// The position table can hold several rows for one class, so the set reduces them to one name each
// and every loop over it visits a class once.
std::set<std::string> ClassNames() {
  std::set<std::string> names;
  for (const auto& row : positions::kPositions) names.insert(row.class_name);
  return names;
}

// 39 units hold the braced form of the identifier, 38 characters such as {8-4-4-4-12} in hex
// digits, and the terminating null.
std::u16string ClassKey(std::string_view name) {
  platform::com::OLECHAR text[39];
  platform::com::StringFromGUID2(*ClassId(name), text, 39);
  return u"CLSID\\" + std::u16string(text);
}

// The test environment already holds the library open, so dlopen here only adds a reference and
// dlclose gives that one back. The entry runs in the same loaded instance that serves the other
// tests.
HRESULT CallEntry(const char* name) {
  void* library = dlopen(ServerPath().c_str(), RTLD_NOW | RTLD_LOCAL);
  auto entry = reinterpret_cast<HRESULT (*)()>(dlsym(library, name));
  const HRESULT hr = entry();
  dlclose(library);
  return hr;
}

// Runs against the registry that the whole program shares, so it has to end with the server
// registered again: the environment registers it once, and the other tests create their objects
// through these keys.
TEST(Server, RegistrationWritesTheKeysAndUnregistrationRemovesThem) {
  const std::u16string classKey = ClassKey("UMLClass");
  EXPECT_EQ(registry::GetValue(HKEY_CLASSES_ROOT, u"Lissow.UMLClass.1", u""), u"UMLClass Class");
  EXPECT_EQ(registry::GetValue(HKEY_CLASSES_ROOT, u"Lissow.UMLClass\\CurVer", u""), u"Lissow.UMLClass.1");
  EXPECT_EQ(registry::GetValue(HKEY_CLASSES_ROOT, classKey, u""), u"UMLClass Class");
  EXPECT_EQ(registry::GetValue(HKEY_CLASSES_ROOT, classKey + u"\\ProgID", u""), u"Lissow.UMLClass.1");
  EXPECT_EQ(registry::GetValue(HKEY_CLASSES_ROOT, classKey + u"\\VersionIndependentProgID", u""),
            u"Lissow.UMLClass");
  EXPECT_EQ(registry::GetValue(HKEY_CLASSES_ROOT, classKey + u"\\InprocServer32", u"ThreadingModel"),
            u"Apartment");
  EXPECT_TRUE(registry::KeyExists(HKEY_CLASSES_ROOT, classKey + u"\\TypeLib"));
  // The library identifier is not known here, so each registered type library is tried until one
  // carries the expected name under version 1.0.
  bool library = false;
  for (const std::u16string& libid : registry::EnumKeys(HKEY_CLASSES_ROOT, u"TypeLib")) {
    library = library || registry::GetValue(HKEY_CLASSES_ROOT, u"TypeLib\\" + libid + u"\\1.0", u"") == u"LissowLib";
  }
  EXPECT_TRUE(library);

  ASSERT_EQ(CallEntry("DllUnregisterServer"), S_OK);
  for (const std::string& name : ClassNames()) {
    EXPECT_FALSE(registry::KeyExists(HKEY_CLASSES_ROOT, ClassKey(name))) << name;
    EXPECT_FALSE(registry::KeyExists(HKEY_CLASSES_ROOT, platform::com::ToUtf16("Lissow." + name)));
    EXPECT_FALSE(registry::KeyExists(HKEY_CLASSES_ROOT, platform::com::ToUtf16("Lissow." + name + ".1")));
  }
  // Removing the classes must leave their common parent key in place.
  EXPECT_TRUE(registry::KeyExists(HKEY_CLASSES_ROOT, u"CLSID"));
  ASSERT_EQ(CallEntry("DllRegisterServer"), S_OK);
  EXPECT_TRUE(Create<IUnknown>("UMLClass"));
}

// The outer object is a live one and the interface asked for is IUnknown, the only one COM allows
// when aggregating, so the refusal can only come from the class itself.
TEST(Server, NoClassCanBeAggregated) {
  ComPtr<IUnknown> outer = Create<IUnknown>("UMLComment");
  for (const std::string& name : ClassNames()) {
    ComPtr<IUnknown> object;
    EXPECT_EQ(platform::com::CoCreateInstance(*ClassId(name), outer.Get(), platform::com::CLSCTX_INPROC_SERVER,
                                              platform::com::IID_IUnknown, object.OutVoid()),
              platform::com::CLASS_E_NOAGGREGATION)
        << name;
    EXPECT_FALSE(object);
  }
}

// Creating a UMLClass allocates the object alone: its collections are made at their first get.
// Each allocation failing in turn gives E_OUTOFMEMORY with nothing left alive, and a collection
// whose making failed is made at the next get, which every later get answers again.
TEST(Server, AllocationFailureAtEachStepOfCreatingAClass) {
  // The factory is fetched before any failure is armed, so the steps below count the allocations
  // of CreateInstance alone.
  ComPtr<platform::com::IClassFactory> factory;
  ASSERT_EQ(platform::com::CoGetClassObject(*ClassId("UMLClass"), platform::com::CLSCTX_INPROC_SERVER, nullptr,
                                            platform::com::IID_IClassFactory, factory.OutVoid()),
            S_OK);
  int failures = 0;
  ComPtr<IUMLClass> cls;
  // Step n lets n allocations pass and fails the next. Step 0 fails the object itself and counts
  // one failure; at step 1 the armed failure is not reached, creation succeeds and the loop ends.
  for (long step = 0;; ++step) {
    cls.Reset();
    platform::com::testing::FailAllocationAfter(step);
    const HRESULT hr = factory->CreateInstance(nullptr, IID_IUMLClass, cls.OutVoid());
    // Disarms the failure and tells whether it struck, which is what separates a failed step from
    // the final successful one.
    const bool failed = platform::com::testing::ResetAllocationFailure();
    if (!failed) {
      ASSERT_EQ(hr, S_OK);
      break;
    }
    EXPECT_EQ(hr, E_OUTOFMEMORY) << "step " << step;
    EXPECT_FALSE(cls);
    ++failures;
    // The loop has no condition of its own, so this bound stops it if creation never succeeds.
    ASSERT_LT(step, 100);
  }
  EXPECT_EQ(failures, 1);

  ComPtr<IUMLObjectCollection> features;
  platform::com::testing::FailAllocationAfter(0);
  EXPECT_EQ(cls->get_features(features.Out()), E_OUTOFMEMORY);
  EXPECT_TRUE(platform::com::testing::ResetAllocationFailure());
  EXPECT_FALSE(features);
  ASSERT_EQ(cls->get_features(features.Out()), S_OK);
  ASSERT_TRUE(features);
  ComPtr<IUMLObjectCollection> again;
  // Armed again, but this get must not allocate: the reset answers false because the failure was
  // never reached, and the pointer is that of the collection made before.
  platform::com::testing::FailAllocationAfter(0);
  EXPECT_EQ(cls->get_features(again.Out()), S_OK);
  EXPECT_FALSE(platform::com::testing::ResetAllocationFailure());
  EXPECT_EQ(again.Get(), features.Get());
}

TEST(Server, AllocationFailureLeavesCollectionsAndRegistryUnchanged) {
  ComPtr<IUMLModel> model = Create<IUMLModel>("UMLModel");
  ComPtr<IUMLObjectCollection> objects = Create<IUMLObjectCollection>("UMLObjectCollection");
  ComPtr<IUMLModelElement> element = Create<IUMLModelElement>("UMLClass");
  ASSERT_EQ(element->put_xid(Text("oom.1").Get()), S_OK);
  // Strikes the first allocation inside Add, after the element has received its id.
  platform::com::testing::FailAllocationAfter(0);
  EXPECT_EQ(objects->Add(element.Get()), E_OUTOFMEMORY);
  platform::com::testing::ResetAllocationFailure();
  LONG count = -1;
  EXPECT_EQ(objects->Count(&count), S_OK);
  EXPECT_EQ(count, 0);
  ComPtr<IUMLModelElement> found;
  // An unknown id is no error: FindById answers S_OK with a null element, so the pointer shows
  // that the failed Add registered nothing.
  EXPECT_EQ(model->FindById(Text("oom.1").Get(), found.Out()), S_OK);
  EXPECT_FALSE(found);
  platform::com::testing::FailAllocationAfter(0);
  Bstr name;
  EXPECT_EQ(element->get_name(name.Out()), E_OUTOFMEMORY);
  platform::com::testing::ResetAllocationFailure();
}

}  // namespace
}  // namespace lissow::test
