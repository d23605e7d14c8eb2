// Activation end to end: registration by xmi-regsvr, creation by ProgID from another library,
// calls by name and by vtable, unloading and unregistration; then the error paths of
// activation, class objects, running objects and the ends of a run.
#include "support.hpp"
#include "test_interfaces.hpp"

#include <platform/com/activation.hpp>
#include <platform/com/dispatch_client.h>
#include <platform/com/object.hpp>
#include <platform/com/ptr.hpp>
#include <platform/com/registry.hpp>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

using namespace platform::com;
using namespace xmi_test;
using com_test::TempDir;

extern "C" HRESULT XmiTestCreateDual(IDispatch** result);

namespace {

// Resolves links and relative parts, because the result is compared with the InprocServer32 text
// that registration wrote and is passed to UnloadModule. If realpath fails, the build's path is
// used as it stands.
std::string ServerPath() {
  char resolved[PATH_MAX];
  return ::realpath(XMI_TEST_SERVER, resolved) != nullptr ? resolved : XMI_TEST_SERVER;
}

bool ServerLoaded() {
  // RTLD_NOLOAD gives a handle only when the library is already in the process, so asking never
  // loads it. The handle still counts as a reference, and without the dlclose below the question
  // itself would keep the server loaded and later unload checks would fail.
  void* handle = ::dlopen(ServerPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return false;
  ::dlclose(handle);
  return true;
}

std::u16string Clsid(const GUID& guid) {
  // The braced form is 38 characters and a NUL, 39 in all, so 40 is enough.
  OLECHAR text[40];
  StringFromGUID2(guid, text, 40);
  return text;
}

TEST(Activation, RegisterCreateCallUnloadUnregister) {
  TempDir dir;
  const std::string file = dir.File("registry.reg");
  const com_test::CommandResult registered = com_test::RegisterServer(file, "");
  ASSERT_EQ(registered.status, 0) << registered.output;
  EXPECT_EQ(registered.output, "");  // silent when it succeeded

  // The store is opened on the file that registration has just written. The same store is read
  // again after unregistration, so it must also show changes made to that file by another command
  // while it is open.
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
    // Values are read one by one, so a wrong or absent one is reported with its own key path and
    // the others are still checked.
    EXPECT_EQ(registry::GetValue(HKEY_CLASSES_ROOT, key.path, key.name), key.value) << com_test::Utf8(key.path);
  }
  EXPECT_TRUE(registry::KeyExists(HKEY_CLASSES_ROOT, u"CLSID\\" + Clsid(CLSID_TestInner) + u"\\Programmable"));
  // The four subkeys are ProgID, VersionIndependentProgID, InprocServer32 and TypeLib.
  // ThreadingModel is a value under InprocServer32 and does not count. An extra key such as the
  // Programmable one of TestInner would make this five.
  EXPECT_EQ(registry::EnumKeys(HKEY_CLASSES_ROOT, classKey).size(), 4u);

  {
    // The block ends the life of both interface pointers before the libraries are freed again
    // below. A pointer that outlived it would keep the server in use, and the check for an
    // unloaded server would fail.
    ComPtr<IDispatch> dual;
    ASSERT_EQ(XmiTestCreateDual(dual.Out()), S_OK) << LastLoadError();
    EXPECT_TRUE(ServerLoaded());
    EXPECT_EQ(CallByName(dual.Get(), u"add", 2, 40).AsI4(), 42);
    PutByName(dual.Get(), u"Name", u"changed");
    // The name was put through IDispatch and is read back through the vtable interface, which
    // shows that both ways of calling reach the same object.
    ComPtr<ITestDual> vtable = dual.As<ITestDual>();
    ASSERT_TRUE(vtable);
    Bstr name;
    ASSERT_EQ(vtable->get_Name(name.Out()), S_OK);
    EXPECT_EQ(name.View(), u"changed");
    LONG sum = 0;
    EXPECT_EQ(vtable->Add(1, 2, &sum), S_OK);
    EXPECT_EQ(sum, 3);
    // Closing the server here would leave the two pointers with vtables in unmapped memory, so a
    // server with living objects must stay.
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
  // Unregistration takes away the server's own keys and leaves the shared parent.
  EXPECT_TRUE(registry::KeyExists(HKEY_CLASSES_ROOT, u"CLSID"));
  ComPtr<IDispatch> gone;
  // The ProgID no longer resolves, so creation stops at the name lookup with CO_E_CLASSSTRING and
  // never gets as far as a missing class.
  EXPECT_EQ(XmiTestCreateDual(gone.Out()), CO_E_CLASSSTRING);
}

TEST(Activation, TheBuildRegistryHoldsTheTestServer) {
  // The register_servers fixture filled the registry this test got in XMI_COM_REGISTRY.
  ComPtr<IDispatch> dual;
  ASSERT_EQ(XmiTestCreateDual(dual.Out()), S_OK) << LastLoadError();
  // The name belongs to each object: a new one starts with its initial text whatever other objects
  // were given.
  EXPECT_EQ(GetByName(dual.Get(), u"Name").AsText(), u"initial");
}

// Object takes the module as a template argument, so it has to be a variable with static storage
// and cannot live inside a test.
Module module;

// Counts its references; used as a class object and as a running object.
class Probe final : public Object<Probe, module, IClassFactory> {
 public:
  explicit Probe(std::u16string nestedProgId = {}) : nestedProgId_(std::move(nestedProgId)) {}
  // Release returns the count left after it, so the pair reports the current count without
  // changing it. With one ComPtr holding the probe, AddRef makes 2 and Release returns 1.
  ULONG References() {
    AddRef();
    return Release();
  }
  // Creates through activation again when asked to, as a server that builds other servers'
  // objects while constructing does.
  HRESULT CreateInstance(IUnknown*, REFIID iid, void** result) override {
    // Without a nested ProgID the probe hands out itself, so a creation can be recognised by
    // comparing pointers. The caller owns the reference that QueryInterface adds.
    if (nestedProgId_.empty()) return QueryInterface(iid, result);
    return CreateByProgId(nestedProgId_, iid, result);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }

 private:
  std::u16string nestedProgId_;
};

TEST(Activation, FailuresNameTheirCause) {
  registry::ScopedRegistry store;
  com_test::TempDir dir;
  // This file exists and has an absolute path, so it gets past both of those conditions and fails
  // only when the loader tries to open it.
  const std::string text = dir.File("not-a-library.so");
  std::ofstream(text) << "text";
  const std::u16string key = u"CLSID\\" + Clsid(CLSID_TestDual);
  const struct {
    const char* what;
    std::u16string server;  // empty: no InprocServer32 key
    HRESULT hr;
    const char* error;  // part of LastLoadError
  } cases[] = {
      {"no server key", u"", REGDB_E_CLASSNOTREG, ""},
      {"relative path", u"libXmiTestServer.so", CO_E_DLLNOTFOUND, "not absolute"},
      {"missing file", u"/nonexistent/libServer.so", CO_E_DLLNOTFOUND, "No such file"},
      {"not a library", ToUtf16(text), CO_E_DLLNOTFOUND, "not-a-library.so"},
      {"no entry point", ToUtf16(XMI_TEST_CLIENT), CO_E_ERRORINDLL, "DllGetClassObject"},
  };
  void* object = nullptr;
  // A class with no key at all gives the same code as the first case below, where the class key
  // exists without a server.
  EXPECT_EQ(CoCreateInstance(CLSID_TestDual, nullptr, CLSCTX_ALL, IID_IUnknown, &object), REGDB_E_CLASSNOTREG);
  for (const auto& c : cases) {
    // Each case starts from a removed class key, or the InprocServer32 of the case before would
    // still be there. Any success code will do, since this test has not yet written the key on the
    // first pass.
    ASSERT_EQ(registry::DeleteTree(HKEY_CLASSES_ROOT, key) >= 0, true);
    ASSERT_EQ(registry::SetValue(HKEY_CLASSES_ROOT, key, u"", u"TestDual Class"), S_OK);
    if (!c.server.empty()) {
      ASSERT_EQ(registry::SetValue(HKEY_CLASSES_ROOT, key + u"\\InprocServer32", u"", c.server), S_OK);
    }
    EXPECT_EQ(CoCreateInstance(CLSID_TestDual, nullptr, CLSCTX_ALL, IID_IUnknown, &object), c.hr) << c.what;
    EXPECT_EQ(object, nullptr);
    // Only a part of the text is compared, as the rest may hold paths and the loader's own
    // wording. The last case names a library that loads well but exports only its creation
    // function, so the missing entry point is the cause reported.
    EXPECT_NE(LastLoadError().find(c.error), std::string::npos) << c.what << ": " << LastLoadError();
  }
  std::string otherThread = "unset";
  // The error text is kept per thread: a new thread does not see the failure that the last case
  // left on this one. The join comes before the read, so the string is not shared while it is
  // written.
  std::thread([&] { otherThread = LastLoadError(); }).join();
  EXPECT_EQ(otherThread, "");

  CLSID clsid{};
  EXPECT_EQ(CLSIDFromProgID(u"Nobody.Knows", &clsid), CO_E_CLASSSTRING);
  EXPECT_EQ(CLSIDFromProgID(u"A\\CLSID", &clsid), CO_E_CLASSSTRING);
  // Here the ProgID is found but its CLSID value does not parse, and the caller gets the same code
  // as for an unknown name.
  ASSERT_EQ(registry::SetValue(HKEY_CLASSES_ROOT, u"Bad.Value\\CLSID", u"", u"{not a guid}"), S_OK);
  EXPECT_EQ(CLSIDFromProgID(u"Bad.Value", &clsid), CO_E_CLASSSTRING);
}

TEST(Activation, ClassObjectsAndRunningObjectsOfThisProcess) {
  registry::ScopedRegistry store;
  ComPtr<Probe> probe = New<Probe>();
  ASSERT_TRUE(probe);
  DWORD cookie = 0;
  ASSERT_EQ(RegisterClassObject(CLSID_TestDual, probe->Identity(), u"Rose.Application", &cookie), S_OK);
  // One reference is held by the local pointer and one by the registration, which makes 2.
  EXPECT_EQ(probe->References(), 2u);
  CLSID clsid{};
  // ProgIDs of registered class objects are matched without regard to case.
  ASSERT_EQ(CLSIDFromProgID(u"rose.APPLICATION", &clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_TestDual);
  ComPtr<IClassFactory> created;
  ASSERT_EQ(CreateByProgId(u"Rose.Application", created), S_OK);
  // The probe's CreateInstance returns the probe, so equal pointers prove that the registered
  // class object was asked.
  EXPECT_EQ(created.Get(), static_cast<IClassFactory*>(probe.Get()));
  // Given back before the count is checked below; otherwise it would be 2 instead of 1 after the
  // revocation.
  created.Reset();
  EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
  // A cookie works once. The second use is reported as an error and must not release the probe
  // again.
  EXPECT_EQ(CoRevokeClassObject(cookie), E_INVALIDARG);
  EXPECT_EQ(CLSIDFromProgID(u"Rose.Application", &clsid), CO_E_CLASSSTRING);
  EXPECT_EQ(probe->References(), 1u);

  ComPtr<IUnknown> running;
  EXPECT_EQ(GetActiveObject(CLSID_TestDual, nullptr, running.Out()), MK_E_UNAVAILABLE);
  DWORD token = 0;
  // A strong registration keeps its own reference until the token is revoked, which the count of 1
  // at the end confirms.
  ASSERT_EQ(RegisterActiveObject(probe->Identity(), CLSID_TestDual, ACTIVEOBJECT_STRONG, &token), S_OK);
  ASSERT_EQ(GetActiveObject(CLSID_TestDual, nullptr, running.Out()), S_OK);
  EXPECT_EQ(running.Get(), probe->Identity());
  running.Reset();
  EXPECT_EQ(RevokeActiveObject(token, nullptr), S_OK);
  EXPECT_EQ(RevokeActiveObject(token, nullptr), E_INVALIDARG);
  EXPECT_EQ(GetActiveObject(CLSID_TestDual, nullptr, running.Out()), MK_E_UNAVAILABLE);
  EXPECT_EQ(probe->References(), 1u);

  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  // A second initialization on the same thread returns S_FALSE but still counts, so two calls to
  // CoUninitialize are needed to balance the pair.
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
  CoUninitialize();
  CoUninitialize();
}

TEST(Activation, CreationInsideACreationHoldsNoLock) {
  ComPtr<Probe> nested = New<Probe>(u"XmiTest.TestDual");
  ASSERT_TRUE(nested);
  DWORD cookie = 0;
  // Registered under the id of TestInner, so that the nested request for TestDual still leads to
  // the real server and not back to the probe.
  ASSERT_EQ(RegisterClassObject(CLSID_TestInner, nested->Identity(), u"Nested.Creator", &cookie), S_OK);
  ComPtr<ITestDual> dual;
  // The outer creation is still running when Probe::CreateInstance activates the second class. If
  // activation kept a non-recursive lock while it called a class object, this line would hang.
  ASSERT_EQ(CreateByProgId(u"Nested.Creator", dual), S_OK) << LastLoadError();
  LONG sum = 0;
  EXPECT_EQ(dual->Add(20, 22, &sum), S_OK);
  EXPECT_EQ(sum, 42);
  EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
}

TEST(Activation, ShutdownRunsReleaseHooksAndRevokesEverything) {
  com_test::TempDir dir;
  const std::string log = dir.File("hooks.log");
  ::setenv("XMI_TEST_HOOK_LOG", log.c_str(), 1);
  ComPtr<Probe> probe = New<Probe>();
  DWORD cookie = 0, token = 0;
  // The class table and the running object table each take a reference to the probe. With the
  // local pointer that makes the 3 expected before the shutdown, and 1 after it.
  ASSERT_EQ(RegisterClassObject(CLSID_TestInner, probe->Identity(), u"", &cookie), S_OK);
  ASSERT_EQ(RegisterActiveObject(probe->Identity(), CLSID_TestInner, ACTIVEOBJECT_STRONG, &token), S_OK);
  {
    ComPtr<IUnknown> object;
    // Creating an object loads the server, so the shutdown has a module whose hook it can run. The
    // object is released at the end of the block, yet the server stays loaded, as the check below
    // shows.
    ASSERT_EQ(CoCreateInstance(CLSID_TestDual, nullptr, CLSCTX_ALL, IID_IUnknown, object.OutVoid()), S_OK);
  }
  EXPECT_EQ(probe->References(), 3u);
  ASSERT_TRUE(ServerLoaded());
  Shutdown();
  // One line means that the hook ran exactly once, while the server's code was still there to run
  // it.
  EXPECT_EQ(com_test::ReadFile(log), "release\n");
  EXPECT_EQ(probe->References(), 1u);
  EXPECT_FALSE(ServerLoaded());
  ComPtr<IUnknown> running;
  EXPECT_EQ(GetActiveObject(CLSID_TestInner, nullptr, running.Out()), MK_E_UNAVAILABLE);
  ::unsetenv("XMI_TEST_HOOK_LOG");
}

TEST(Activation, UnloadModuleRunsTheHookAndClosesWhenUnused) {
  com_test::TempDir dir;
  const std::string log = dir.File("hooks.log");
  ::setenv("XMI_TEST_HOOK_LOG", log.c_str(), 1);
  // This needs the server to be closed at the start. The refused call runs no hook, so it adds
  // nothing to the log that is compared below.
  EXPECT_EQ(UnloadModule(ServerPath()), E_INVALIDARG);  // not loaded yet
  ComPtr<IUnknown> object;
  ASSERT_EQ(CoCreateInstance(CLSID_TestDual, nullptr, CLSCTX_ALL, IID_IUnknown, object.OutVoid()), S_OK);
  // The hook runs even though the object keeps the server in use; S_FALSE says that the module was
  // not closed.
  EXPECT_EQ(UnloadModule(ServerPath()), S_FALSE);
  EXPECT_TRUE(ServerLoaded());
  object.Reset();
  // The path is given as the build wrote it, without resolving it first, and must still find the
  // module.
  EXPECT_EQ(UnloadModule(XMI_TEST_SERVER), S_OK);
  EXPECT_FALSE(ServerLoaded());
  // One line comes from the call that returned S_FALSE and one from the call that closed the
  // server. A release hook must therefore bear being run more than once in one load.
  EXPECT_EQ(com_test::ReadFile(log), "release\nrelease\n");
  // Loaded again on demand.
  ASSERT_EQ(CoCreateInstance(CLSID_TestDual, nullptr, CLSCTX_ALL, IID_IUnknown, object.OutVoid()), S_OK);
  ::unsetenv("XMI_TEST_HOOK_LOG");
}

// A server is never closed while another thread is making its first object: the unloading
// threads here would otherwise close it under the creating ones. Each round starts with the server
// closed; the objects are released once the unloading threads stop, since a last Release returning
// into a server that another thread closes at that moment is outside what the run time guards.
TEST(Activation, UnloadingRacesNoCreationOnAnotherThread) {
  // This makes 30 rounds of 3 threads with 20 creations each, 1800 in all, against two unloading
  // threads.
  constexpr int kRounds = 30;
  constexpr int kCreators = 3;
  constexpr int kCreations = 20;
  int failures = 0;
  for (int round = 0; round < kRounds; ++round) {
    std::atomic<bool> done{false};
    std::vector<std::thread> unloaders;
    for (int i = 0; i < 2; ++i) {
      unloaders.emplace_back([&] {
        while (!done) {
          CoFreeUnusedLibraries();
          // The result is ignored: depending on the moment, the server is not loaded, in use or
          // closed, and each of these is expected here.
          UnloadModule(ServerPath());
        }
      });
    }
    // Each creating thread writes only to its own element of the two vectors, which are sized
    // before the threads start. No lock is needed, and the main thread reads them after the joins.
    std::vector<std::vector<ComPtr<ITestDual>>> made(kCreators);
    std::vector<int> failed(kCreators, 0);
    std::vector<std::thread> creators;
    for (int i = 0; i < kCreators; ++i) {
      creators.emplace_back([&, i] {
        for (int n = 0; n < kCreations; ++n) {
          ComPtr<ITestDual> dual;
          LONG sum = 0;
          if (CoCreateInstance(CLSID_TestDual, nullptr, CLSCTX_ALL, IID_ITestDual, dual.OutVoid()) != S_OK ||
              dual->Add(20, 22, &sum) != S_OK || sum != 42)
            ++failed[i];
          made[i].push_back(std::move(dual));
        }
      });
    }
    for (std::thread& creator : creators) creator.join();
    // Set only after the last creator has ended, so the unloaders keep pressing during every
    // creation. They are joined before the objects are released.
    done = true;
    for (std::thread& unloader : unloaders) unloader.join();
    for (const int count : failed) failures += count;
    made.clear();
    CoFreeUnusedLibraries();
    // With all objects gone one call must close the server. The assertion ends the test at once,
    // because the next round would otherwise not start from a closed server.
    ASSERT_FALSE(ServerLoaded()) << "round " << round;
  }
  EXPECT_EQ(failures, 0);
}

TEST(Activation, NoHookRunsAtProcessExit) {
  com_test::TempDir dir;
  const std::string log = dir.File("hooks.log");
  // Process exit can only be observed from outside, so a separate program is run. It ends with a
  // living object in a static pointer, and the hook would create the log file if it ran.
  const com_test::CommandResult result = com_test::RunCommand("XMI_TEST_HOOK_LOG='" + log + "' '" XMI_EXIT_PROBE "'");
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_FALSE(std::filesystem::exists(log)) << com_test::ReadFile(log);
}

TEST(Activation, AServerExportsExactlyItsFourEntryPoints) {
  const com_test::CommandResult symbols = com_test::RunCommand("nm -D --defined-only '" XMI_TEST_SERVER "'");
  ASSERT_EQ(symbols.status, 0) << symbols.output;
  std::set<std::string> names;
  // Each line of nm for a defined symbol has three columns: address, kind and name. Only the name
  // is kept.
  std::istringstream lines(symbols.output);
  std::string address, kind, name;
  while (lines >> address >> kind >> name) names.insert(name);
  // The sets must be equal, so a symbol exported by accident fails the test just as a missing
  // entry point does.
  EXPECT_EQ(names, (std::set<std::string>{"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer",
                                          "DllUnregisterServer"}));
}

}  // namespace
