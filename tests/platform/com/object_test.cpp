// Objects and class factories of the test server: one identity per object, aggregation,
// allocation failures at each step of a creation, locks and unloading.
#include "support.hpp"
#include "test_interfaces.hpp"

#include <platform/com/activation.hpp>
#include <platform/com/object.hpp>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <climits>

using namespace platform::com;
using namespace xmi_test;

namespace {

// Drives the test server both through the COM activation calls and through its exported entry
// points. An activation call has to come first, because ServerEntryPoints finds the library only
// when it is already loaded. DllCanUnloadNow then serves as the measure of what is still alive in
// the server: the tests expect S_OK once objects, factories and locks are gone. The outer objects
// used for aggregation belong to this module instead, so they do not count there.
Module module;

// The server's own entry points, reached like any caller of the library would.
struct ServerEntryPoints {
  DllGetClassObjectFunction getClassObject = nullptr;
  DllCanUnloadNowFunction canUnloadNow = nullptr;

  ServerEntryPoints() {
    // RTLD_NOLOAD gives a handle only to a library that is already loaded; otherwise both pointers
    // stay null, which callers check. The dlclose below gives back this extra reference, so the
    // pointers are valid only while something else keeps the library loaded.
    void* handle = ::dlopen(XMI_TEST_SERVER, RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) return;
    getClassObject = reinterpret_cast<DllGetClassObjectFunction>(::dlsym(handle, "DllGetClassObject"));
    canUnloadNow = reinterpret_cast<DllCanUnloadNowFunction>(::dlsym(handle, "DllCanUnloadNow"));
    ::dlclose(handle);
  }
};

ComPtr<IClassFactory> FactoryOf(const CLSID& clsid) {
  ComPtr<IClassFactory> factory;
  EXPECT_EQ(CoGetClassObject(clsid, CLSCTX_ALL, nullptr, IID_IClassFactory, factory.OutVoid()), S_OK)
      << LastLoadError();
  return factory;
}

// An outer object that aggregates a TestInner and hands out its ITestInner.
class Outer final : public Object<Outer, module, IUnknown> {
 public:
  HRESULT FinalConstruct() {
    // COM lets an aggregating object ask for IID_IUnknown alone. The pointer it gets is the inner
    // object's own IUnknown, and queries on it are answered by the inner object rather than sent
    // back here.
    return CoCreateInstance(CLSID_TestInner, Identity(), CLSCTX_ALL, IID_IUnknown, inner_.OutVoid());
  }
  HRESULT QueryInterface(REFIID iid, void** result) override {
    if (iid == IID_ITestInner) return inner_->QueryInterface(iid, result);
    return Object::QueryInterface(iid, result);
  }
  ULONG References() {
    AddRef();
    return Release();
  }

 private:
  ComPtr<IUnknown> inner_;
};

TEST(Objects, OneIdentityAndRefusedInterfaces) {
  ComPtr<IUnknown> object;
  ASSERT_EQ(CoCreateInstance(CLSID_TestDual, nullptr, CLSCTX_ALL, IID_IUnknown, object.OutVoid()), S_OK);
  ComPtr<ITestDual> dual = object.As<ITestDual>();
  ComPtr<IDispatch> dispatch = object.As<IDispatch>();
  ASSERT_TRUE(dual);
  ASSERT_TRUE(dispatch);
  EXPECT_EQ(static_cast<IDispatch*>(dual.Get()), dispatch.Get());
  EXPECT_EQ(dual.As<IUnknown>(), object);
  EXPECT_EQ(dispatch.As<IUnknown>(), object);

  // Starts as a non-null value so that the check below proves the failed query cleared it.
  void* refused = reinterpret_cast<void*>(1);
  EXPECT_EQ(object->QueryInterface(IID_ITestInner, &refused), E_NOINTERFACE);
  EXPECT_EQ(refused, nullptr);
  EXPECT_EQ(object->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
  UINT count = 7;
  EXPECT_EQ(dispatch->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 0u);
  ITypeInfo* info = nullptr;
  EXPECT_EQ(dispatch->GetTypeInfo(0, 0, &info), E_NOTIMPL);
}

TEST(Objects, AggregationDelegatesToTheOuterObject) {
  ComPtr<Outer> outer = New<Outer>();
  ASSERT_TRUE(outer);
  ComPtr<ITestInner> inner;
  ASSERT_EQ(outer->QueryInterface(IID_ITestInner, inner.OutVoid()), S_OK);
  EXPECT_EQ(inner.As<IUnknown>().Get(), outer->Identity());
  EXPECT_EQ(outer->References(), 2u);  // the interface's reference counts on the outer object
  ASSERT_EQ(inner->put_Value(5), S_OK);
  LONG value = 0;
  ASSERT_EQ(inner->get_Value(&value), S_OK);
  EXPECT_EQ(value, 5);
  Bstr label;
  ASSERT_EQ(inner->get_Label(label.Out()), S_OK);
  EXPECT_EQ(label.View(), u"inner");

  void* object = nullptr;
  const ComPtr<IClassFactory> dualFactory = FactoryOf(CLSID_TestDual);
  // The two refusals have different reasons: TestDual cannot be aggregated at all, while TestInner
  // can, but not when the first interface asked for is other than IUnknown.
  EXPECT_EQ(dualFactory->CreateInstance(outer->Identity(), IID_IUnknown, &object), CLASS_E_NOAGGREGATION);
  const ComPtr<IClassFactory> innerFactory = FactoryOf(CLSID_TestInner);
  EXPECT_EQ(innerFactory->CreateInstance(outer->Identity(), IID_ITestInner, &object), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(object, nullptr);
}

// Counts the allocations a creation makes and fails each in turn.
void ExpectEachFailedAllocationIsClean(const char* what, const std::function<HRESULT(ComPtr<IUnknown>&)>& create) {
  const ServerEntryPoints server;
  ASSERT_NE(server.canUnloadNow, nullptr);
  int failures = 0;
  // Step 0 fails the first allocation, step 1 the second, and so on until a creation ends without
  // reaching the failing one. A creation with two allocations thus fails at steps 0 and 1 and
  // succeeds at step 2, with failures at 2.
  for (long step = 0;; ++step) {
    ComPtr<IUnknown> object;
    platform::com::testing::FailAllocationAfter(step);
    const HRESULT hr = create(object);
    if (!platform::com::testing::ResetAllocationFailure()) {
      EXPECT_EQ(hr, S_OK) << what;
      break;
    }
    ++failures;
    EXPECT_EQ(hr, E_OUTOFMEMORY) << what << " step " << step;
    EXPECT_FALSE(object) << what;
    EXPECT_EQ(server.canUnloadNow(), S_OK) << what << ": step " << step << " left objects behind";
  }
  EXPECT_GE(failures, 2) << what;  // the object and its string
}

// An outer object that holds nothing.
class Bare final : public Object<Bare, module, IUnknown> {};

TEST(Objects, EveryFailedAllocationOfACreationGivesOutOfMemory) {
  // The reference is dropped at the end of the statement; a factory kept alive would make
  // canUnloadNow answer S_FALSE below.
  FactoryOf(CLSID_TestInner);  // loads the server
  ExpectEachFailedAllocationIsClean("plain", [](ComPtr<IUnknown>& object) {
    return CoCreateInstance(CLSID_TestDual, nullptr, CLSCTX_ALL, IID_IUnknown, object.OutVoid());
  });
  ComPtr<Bare> outer = New<Bare>();
  ASSERT_TRUE(outer);
  ExpectEachFailedAllocationIsClean("aggregated", [&](ComPtr<IUnknown>& object) {
    return CoCreateInstance(CLSID_TestInner, outer->Identity(), CLSCTX_ALL, IID_IUnknown, object.OutVoid());
  });
}

TEST(Objects, LocksAndObjectsKeepTheServer) {
  const ComPtr<IClassFactory> factory = FactoryOf(CLSID_TestDual);
  const ServerEntryPoints server;
  ASSERT_NE(server.canUnloadNow, nullptr);
  EXPECT_EQ(server.canUnloadNow(), S_FALSE);  // the factory reference
  ASSERT_EQ(factory->LockServer(1), S_OK);
  IClassFactory* raw = factory.Get();
  {
    ComPtr<IClassFactory> moved = factory;
    moved.Reset();
  }
  EXPECT_EQ(server.canUnloadNow(), S_FALSE);
  // Balances the lock above, without which the server would count as in use for the rest of the
  // process.
  ASSERT_EQ(raw->LockServer(0), S_OK);

  void* object = nullptr;
  EXPECT_EQ(server.getClassObject(CLSID_TestInner, IID_ITestInner, &object), E_NOINTERFACE);
  EXPECT_EQ(server.getClassObject(IID_IDispatch, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(object, nullptr);
}

}  // namespace
