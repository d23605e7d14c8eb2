// Activation end to end: registration by xmi-regsvr, creation by ProgID from another library,
// calls by name and by vtable, unloading and unregistration; then the error paths of
// activation, class objects, running objects and the ends of a run.
#include "support.hpp"
#include "test_interfaces.hpp"

#include <platform/com/activation.hpp>
#include <platform/com/dispatch_client.h>
#include <platform/com/ptr.hpp>
#include <platform/com/registry.hpp>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

using namespace platform::com;
using namespace xmi_test;
using com_test::TempDir;

// Runs a COM test server through its whole life against a registry file, then creates the same
// object from the registry the build prepared. The first test registers the server, compares the
// stored keys with expected values, uses the object by name and by vtable, and finally unregisters
// it. Order matters there: each stage relies on the state left by the one before, and the library
// can unload only after the object pointers are gone. Small helpers supply the server path, its
// load state and GUID text for these comparisons.
extern "C" HRESULT XmiTestCreateDual(IDispatch** result);

namespace {

// Resolves links and relative parts, because the result is compared as text with the path stored
// under InprocServer32. If realpath fails, the configured path is used as it stands.
std::string ServerPath() {
  char resolved[PATH_MAX];
  return ::realpath(XMI_TEST_SERVER, resolved) != nullptr ? resolved : XMI_TEST_SERVER;
}

bool ServerLoaded() {
  // RTLD_NOLOAD gives a handle only when the library is already resident, so asking never loads
  // it. A successful call still adds a reference, which has to be closed again or this check would
  // itself keep the server in memory.
  void* handle = ::dlopen(ServerPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return false;
  ::dlclose(handle);
  return true;
}

std::u16string Clsid(const GUID& guid) {
  // The braced GUID form takes 38 characters plus the terminating null, so 40 is enough.
  OLECHAR text[40];
  StringFromGUID2(guid, text, 40);
  return text;
}

TEST(Activation, RegisterCreateCallUnloadUnregister) {
  TempDir dir;
  const std::string file = dir.File("registry.reg");
  const com_test::CommandResult registered = com_test::RegisterServer(file, "");
  ASSERT_EQ(registered.status, 0) << registered.output;
  EXPECT_NE(registered.output.find("0x00000000"), std::string::npos) << registered.output;

  registry::ScopedRegistry store(file);
  const std::u16string classKey = u"CLSID\\" + Clsid(CLSID_TestDual);
  const std::u16string server = ToUtf16(ServerPath());
  const struct {
    std::u16string path, name, value;
  } keys[] = {
      {u"XmiTest.TestDual.1", u"", u"TestDual Class"},
      {u"XmiTest.TestDual.1\\CLSID", u"", Clsid(CLSID_TestDual)},
      {u"XmiTest.TestDual", u"", u"TestDual Class"},
      {u"XmiTest.TestDual\\CLSID", u"", Clsid(CLSID_TestDual)},
      {u"XmiTest.TestDual\\CurVer", u"", u"XmiTest.TestDual.1"},
      {classKey, u"", u"TestDual Class"},
      {classKey + u"\\ProgID", u"", u"XmiTest.TestDual.1"},
      {classKey + u"\\VersionIndependentProgID", u"", u"XmiTest.TestDual"},
      {classKey + u"\\InprocServer32", u"", server},
      {classKey + u"\\InprocServer32", u"ThreadingModel", u"Apartment"},
      {classKey + u"\\TypeLib", u"", Clsid(LIBID_XmiTestLib)},
      {u"TypeLib\\" + Clsid(LIBID_XmiTestLib) + u"\\1.0", u"", u"XmiTestLib"},
      {u"TypeLib\\" + Clsid(LIBID_XmiTestLib) + u"\\1.0\\409\\linux", u"", server},
  };
  for (const auto& key : keys) {
    EXPECT_EQ(registry::GetValue(HKEY_CLASSES_ROOT, key.path, key.name), key.value) << com_test::Utf8(key.path);
  }
  EXPECT_TRUE(registry::KeyExists(HKEY_CLASSES_ROOT, u"CLSID\\" + Clsid(CLSID_TestInner) + u"\\Programmable"));
  // The four subkeys are ProgID, VersionIndependentProgID, InprocServer32 and TypeLib.
  // ThreadingModel is a value inside InprocServer32 and does not count, while an extra
  // Programmable key here would make five.
  EXPECT_EQ(registry::EnumKeys(HKEY_CLASSES_ROOT, classKey).size(), 4u);

  {
    // Both smart pointers live in this inner scope, so their references are released before the
    // unload check that follows it.
    ComPtr<IDispatch> dual;
    ASSERT_EQ(XmiTestCreateDual(dual.Out()), S_OK) << LastLoadError();
    EXPECT_TRUE(ServerLoaded());
    EXPECT_EQ(CallByName(dual.Get(), u"add", 2, 40).AsI4(), 42);
    PutByName(dual.Get(), u"Name", u"changed");
    ComPtr<ITestDual> vtable = dual.As<ITestDual>();
    ASSERT_TRUE(vtable);
    Bstr name;
    ASSERT_EQ(vtable->get_Name(name.Out()), S_OK);
    EXPECT_EQ(name.View(), u"changed");
    LONG sum = 0;
    EXPECT_EQ(vtable->Add(1, 2, &sum), S_OK);
    EXPECT_EQ(sum, 3);
    CoFreeUnusedLibraries();
    EXPECT_TRUE(ServerLoaded());  // objects alive
  }
  CoFreeUnusedLibraries();
  EXPECT_FALSE(ServerLoaded());

  const com_test::CommandResult removed = com_test::RegisterServer(file, "-u");
  ASSERT_EQ(removed.status, 0) << removed.output;
  EXPECT_FALSE(registry::KeyExists(HKEY_CLASSES_ROOT, classKey));
  EXPECT_FALSE(registry::KeyExists(HKEY_CLASSES_ROOT, u"XmiTest.TestDual"));
  EXPECT_FALSE(registry::KeyExists(HKEY_CLASSES_ROOT, u"XmiTest.TestDual.1"));
  EXPECT_FALSE(registry::KeyExists(HKEY_CLASSES_ROOT, u"TypeLib\\" + Clsid(LIBID_XmiTestLib)));
  // Unregistering must remove the server's own entries but leave the shared CLSID parent in place.
  EXPECT_TRUE(registry::KeyExists(HKEY_CLASSES_ROOT, u"CLSID"));
  ComPtr<IDispatch> gone;
  // With the ProgID keys gone the name no longer maps to a class, so creation fails at that step.
  EXPECT_EQ(XmiTestCreateDual(gone.Out()), CO_E_CLASSSTRING);
}

TEST(Activation, TheBuildRegistryHoldsTheTestServer) {
  // The register_servers fixture filled the registry this test got in XMI_COM_REGISTRY.
  ComPtr<IDispatch> dual;
  ASSERT_EQ(XmiTestCreateDual(dual.Out()), S_OK) << LastLoadError();
  EXPECT_EQ(GetByName(dual.Get(), u"Name").AsText(), u"initial");
}

}  // namespace
