// Activation: the class-object table with its ProgID overlay, the running-object table, the
// module cache of loaded servers, the servers' Module records and the ends of a run.
#include "internal.hpp"

#include <platform/com/activation.hpp>
#include <platform/com/bstr.hpp>
#include <platform/com/registry.hpp>

#include <dlfcn.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::com {

namespace {

// Turns a CLSID or ProgID into a class object, looking first at objects registered in this process
// and then at server libraries named in the registry. CoCreateInstance goes through
// CoGetClassObject, which uses a cached server or has LoadServer open one, and then asks it for
// the factory. The tables live in one State behind one mutex. That mutex is released before
// loading, closing, getClassObject and the final Release calls, since these run foreign code that
// may call back here; AddRef and canUnloadNow do run under it. Shutdown and UnloadModule run
// release hooks before they try to unload.
std::atomic<std::uint64_t> registryGeneration{1};
// Kept per thread, so a caller reads the reason for its own failure. It stays as it was on success
// and on REGDB_E_CLASSNOTREG, so it has meaning only right after an error that sets it.
thread_local std::string lastLoadError;
thread_local int initializeCount = 0;

struct GuidHash {
  std::size_t operator()(const GUID& guid) const noexcept {
    std::uint64_t tail = 0;
    std::memcpy(&tail, guid.data4, sizeof tail);
    // Packs the first three fields into 64 bits without overlap and mixes in the last eight bytes.
    // For example, data1=1, data2=2, data3=3 give 0x0000000100020003 before the XOR.
    return std::hash<std::uint64_t>{}(tail ^ (std::uint64_t{guid.data1} << 32 | std::uint64_t{guid.data2} << 16 | guid.data3));
  }
};

struct LoadedServer {
  std::string path;
  // Stands for one dlopen count. Whoever removes the record must pass the handle to dlclose once.
  void* handle;
  DllGetClassObjectFunction getClassObject;
  DllCanUnloadNowFunction canUnloadNow;  // null: never unloaded
  // Calls of getClassObject under way (under the state's mutex): the server is not unloaded
  // while one runs, since the object it makes is not counted yet.
  std::size_t activations = 0;
};

struct CachedClass {
  LoadedServer* server;
  // The registry generation the entry was read under. Once the current number differs, the entry
  // no longer counts as a hit and the registry is read again.
  std::uint64_t generation;
};

struct ClassObject {
  DWORD cookie;
  CLSID clsid;
  // A counted reference held by the table: added on registration, dropped by revoking or by
  // Shutdown. As a raw pointer it is not released when the entry is erased, so the code that
  // erases must do it.
  IUnknown* object;
  std::u16string progId;
};

struct RunningObject {
  DWORD token;
  CLSID clsid;
  IUnknown* object;
};

struct State {
  std::mutex mutex;
  std::vector<ClassObject> classObjects;
  // Starts at 1, so 0 is not handed out as a cookie unless the counter wraps.
  DWORD nextCookie = 1;
  std::vector<RunningObject> running;
  DWORD nextToken = 1;
  // Held by pointer so that a record keeps its address when the vector grows; byClsid and running
  // activations point straight at it.
  std::vector<std::unique_ptr<LoadedServer>> servers;
  std::unordered_map<CLSID, CachedClass, GuidHash> byClsid;
  std::vector<Module*> modules;  // in load order
};

State& GetState() {
  // Built on first use, so a static initializer elsewhere can reach ModuleLoaded whatever the
  // initialization order.
  static detail::Immortal<State> state;
  return *state;
}

std::u16string ClassKey(REFCLSID clsid) {
  // The braced text form takes 38 characters and a NUL, 39 in all, so 40 is enough.
  OLECHAR text[40];
  StringFromGUID2(clsid, text, 40);
  return std::u16string(u"CLSID\\") + text;
}

HRESULT Failed(HRESULT hr, std::string text) {
  lastLoadError = std::move(text);
  return hr;
}

// The server for clsid from the registry, loaded once, with an activation counted; S_OK or the
// activation error.
HRESULT LoadServer(State& state, REFCLSID clsid, LoadedServer*& loaded) {
  // Read before the registry is. If a change lands during the look-ups below, the entry is cached
  // under the old number and the next activation reads again; taking the number afterwards could
  // mark stale data as current.
  const std::uint64_t generation = detail::RegistryGeneration();
  const std::u16string classKey = ClassKey(clsid);
  if (!registry::KeyExists(HKEY_CLASSES_ROOT, classKey)) return REGDB_E_CLASSNOTREG;
  const std::optional<std::u16string> path = registry::GetValue(HKEY_CLASSES_ROOT, classKey + u"\\InprocServer32", u"");
  if (!path) return REGDB_E_CLASSNOTREG;
  const std::string registered = ToUtf8(*path);
  // A relative path would depend on the process's current directory. The empty test comes first
  // because front() needs a character.
  if (registered.empty() || registered.front() != '/') {
    return Failed(CO_E_DLLNOTFOUND, "server path is not absolute: \"" + registered + "\"");
  }
  char resolved[PATH_MAX];
  // Links and dot segments are resolved so that different spellings of one file share one server
  // record.
  if (::realpath(registered.c_str(), resolved) == nullptr) {
    return Failed(CO_E_DLLNOTFOUND, registered + ": " + std::strerror(errno));
  }
  const std::string file = resolved;
  {
    std::lock_guard lock(state.mutex);
    for (const auto& server : state.servers) {
      if (server->path == file) {
        // A second class of a library already loaded, or a class whose cache entry went stale,
        // ends here without another dlopen.
        state.byClsid[clsid] = {server.get(), generation};
        loaded = server.get();
        // Counted under the same lock that found the server, so it cannot be unloaded between here
        // and the call of getClassObject.
        ++loaded->activations;
        return S_OK;
      }
    }
  }
  // Loading runs the server's own initialization: no lock is held.
  void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  // With RTLD_NOW an unresolved symbol fails here with a message rather than at some later call,
  // and RTLD_LOCAL keeps the server's symbols from serving libraries loaded later.
  if (handle == nullptr) {
    const char* error = ::dlerror();
    return Failed(CO_E_DLLNOTFOUND, error != nullptr ? error : file + ": cannot be loaded");
  }
  auto entry = reinterpret_cast<DllGetClassObjectFunction>(::dlsym(handle, "DllGetClassObject"));
  if (entry == nullptr) {
    const char* error = ::dlerror();
    // Copied before dlclose, which may overwrite or free the text that dlerror returned.
    std::string text = error != nullptr ? error : file + ": no DllGetClassObject";
    ::dlclose(handle);
    return Failed(CO_E_ERRORINDLL, std::move(text));
  }
  // This entry is optional: without it the server still works but stays loaded.
  auto canUnload = reinterpret_cast<DllCanUnloadNowFunction>(::dlsym(handle, "DllCanUnloadNow"));
  void* extraHandle = nullptr;
  {
    std::lock_guard lock(state.mutex);
    LoadedServer* server = nullptr;
    // Searched again because the lock was free during dlopen, and another thread may have added
    // the same file.
    for (const auto& known : state.servers) {
      if (known->path == file) server = known.get();
    }
    if (server != nullptr) {
      // dlopen counts its calls, so closing the extra handle drops only this thread's count and
      // the library stays mapped for the record already in the table.
      extraHandle = handle;  // loaded meanwhile by another thread
    } else {
      state.servers.push_back(std::make_unique<LoadedServer>(LoadedServer{file, handle, entry, canUnload}));
      server = state.servers.back().get();
    }
    state.byClsid[clsid] = {server, generation};
    loaded = server;
    ++loaded->activations;
  }
  if (extraHandle != nullptr) ::dlclose(extraHandle);
  return S_OK;
}

// Ends the activation counted on a server.
struct ActivationEnd {
  State& state;
  LoadedServer& server;
  ~ActivationEnd() {
    std::lock_guard lock(state.mutex);
    --server.activations;
  }
};

// Whether the server may be closed now; under the state's mutex.
bool Unloadable(const LoadedServer& server) {
  // The count is tested first: while getClassObject runs, the server may report itself idle
  // although it is making an object. The server's answer is asked for under the mutex, which is
  // not recursive, so canUnloadNow must not call functions here that lock it.
  return server.activations == 0 && server.canUnloadNow != nullptr && server.canUnloadNow() == S_OK;
}

// Takes an unloadable server out of the tables; its handle to close (without the lock), or null.
void* TakeOutIfUnloadable(State& state, const LoadedServer* server) {
  // The pointer is only compared until it is found in the table, so a caller may pass one whose
  // record has been removed since.
  const auto found = std::find_if(state.servers.begin(), state.servers.end(),
                                  [&](const auto& known) { return known.get() == server; });
  if (found == state.servers.end() || !Unloadable(**found)) return nullptr;
  void* handle = (*found)->handle;
  // Cache entries hold raw pointers to the record, so they go before it is destroyed.
  std::erase_if(state.byClsid, [&](const auto& entry) { return entry.second.server == server; });
  state.servers.erase(found);
  return handle;
}

// Takes the entry with the given cookie or token out of a table; its object, or null.
template <class Entry, class Member>
IUnknown* TakeOut(std::vector<Entry>& table, Member id, DWORD value) {
  // The member pointer lets one search serve both ClassObject::cookie and RunningObject::token.
  const auto found = std::find_if(table.begin(), table.end(), [&](const Entry& entry) { return entry.*id == value; });
  if (found == table.end()) return nullptr;
  IUnknown* object = found->object;
  table.erase(found);
  return object;
}

void ReleaseAll(std::vector<IUnknown*>& objects) {
  // Call without the state's mutex: a last Release may run a destructor that comes back into this
  // code.
  for (IUnknown* object : objects) object->Release();
}

}  // namespace

// Makes cached classes stale without touching the table, so it needs no lock. An entry stored
// under generation 5 misses once the number is 6, and LoadServer then stores it anew under 6.
void detail::RegistryChanged() noexcept { registryGeneration.fetch_add(1, std::memory_order_acq_rel); }

std::uint64_t detail::RegistryGeneration() noexcept { return registryGeneration.load(std::memory_order_acquire); }

void detail::ModuleLoaded(Module* module) {
  State& state = GetState();
  std::lock_guard lock(state.mutex);
  // Appending keeps load order, which Shutdown walks backwards.
  state.modules.push_back(module);
}

void detail::ModuleUnloaded(Module* module) {
  State& state = GetState();
  std::lock_guard lock(state.mutex);
  std::erase(state.modules, module);
}

extern "C" {

// Counts per thread: the first call answers S_OK and nested ones S_FALSE, which is also a success
// code.
HRESULT CoInitialize(void*) { return ++initializeCount == 1 ? S_OK : S_FALSE; }

HRESULT CoInitializeEx(void* reserved, DWORD) { return CoInitialize(reserved); }

void CoUninitialize() {
  // Surplus calls are ignored, so the unsigned-looking count stays at 0 or above and the next
  // CoInitialize answers S_OK again.
  if (initializeCount > 0) --initializeCount;
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD, void*, REFIID iid, void** result) {
  if (result == nullptr) return E_POINTER;
  *result = nullptr;
  State& state = GetState();
  IUnknown* registered = nullptr;
  LoadedServer* server = nullptr;
  {
    std::lock_guard lock(state.mutex);
    // Searched from the end, so the latest registration for a CLSID wins and revoking it brings
    // back the one before.
    for (auto entry = state.classObjects.rbegin(); entry != state.classObjects.rend(); ++entry) {
      if (entry->clsid == clsid) {
        registered = entry->object;
        // Taken under the lock, so a revocation on another thread cannot destroy the object before
        // QueryInterface is called below.
        registered->AddRef();
        break;
      }
    }
    if (registered == nullptr) {
      const auto cached = state.byClsid.find(clsid);
      if (cached != state.byClsid.end() && cached->second.generation == detail::RegistryGeneration()) {
        server = cached->second.server;
        ++server->activations;
      }
    }
  }
  try {
    if (registered != nullptr) {
      const HRESULT hr = registered->QueryInterface(iid, result);
      registered->Release();
      return hr;
    }
    if (server == nullptr) {
      if (const HRESULT hr = LoadServer(state, clsid, server); FAILED(hr)) return hr;
    }
    // Ends the count taken by the cache hit or by LoadServer, on return and on an exception alike.
    // It runs after getClassObject has finished, so the server can count its new object first.
    const ActivationEnd end{state, *server};
    return server->getClassObject(clsid, iid, result);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** result) {
  if (result == nullptr) return E_POINTER;
  *result = nullptr;
  ComPtr<IClassFactory> factory;
  if (const HRESULT hr = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, factory.OutVoid()); FAILED(hr)) {
    return hr;
  }
  return factory->CreateInstance(outer, iid, result);
}

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* classObject, DWORD, DWORD, DWORD* cookie) {
  // Shares the table and cookie numbering with RegisterClassObject, so CoRevokeClassObject serves
  // both.
  return RegisterClassObject(clsid, classObject, u"", cookie);
}

HRESULT CoRevokeClassObject(DWORD cookie) {
  State& state = GetState();
  IUnknown* object = nullptr;
  {
    std::lock_guard lock(state.mutex);
    object = TakeOut(state.classObjects, &ClassObject::cookie, cookie);
  }
  if (object == nullptr) return E_INVALIDARG;
  object->Release();
  return S_OK;
}

void CoFreeUnusedLibraries() {
  State& state = GetState();
  std::vector<LoadedServer*> candidates;
  {
    // Only candidates are gathered here; each is checked again under its own lock below, so the
    // mutex can be free during dlclose.
    std::lock_guard lock(state.mutex);
    for (const auto& server : state.servers) {
      if (server->canUnloadNow != nullptr) candidates.push_back(server.get());
    }
  }
  for (const LoadedServer* candidate : candidates) {
    void* handle = nullptr;
    {
      std::lock_guard lock(state.mutex);
      handle = TakeOutIfUnloadable(state, candidate);
    }
    if (handle != nullptr) ::dlclose(handle);  // runs the server's own teardown: no lock is held
  }
}

HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid) {
  if (progId == nullptr || clsid == nullptr) return E_INVALIDARG;
  try {
    const std::u16string_view name(progId);
    // A backslash separates registry keys, so a name containing one would reach into a subkey
    // instead of naming a ProgID.
    if (name.empty() || name.find(u'\\') != std::u16string_view::npos) return CO_E_CLASSSTRING;
    {
      State& state = GetState();
      std::lock_guard lock(state.mutex);
      // Registered ProgIDs come before the registry, the newest first, and match without regard to
      // ASCII case.
      for (auto entry = state.classObjects.rbegin(); entry != state.classObjects.rend(); ++entry) {
        if (!entry->progId.empty() && EqualNoCaseAscii(entry->progId, name)) {
          *clsid = entry->clsid;
          return S_OK;
        }
      }
    }
    const std::optional<std::u16string> text =
        registry::GetValue(HKEY_CLASSES_ROOT, std::u16string(name) + u"\\CLSID", u"");
    if (!text || FAILED(CLSIDFromString(text->c_str(), clsid))) return CO_E_CLASSSTRING;
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

HRESULT RegisterActiveObject(IUnknown* object, REFCLSID clsid, DWORD, DWORD* token) {
  if (object == nullptr || token == nullptr) return E_INVALIDARG;
  State& state = GetState();
  std::lock_guard lock(state.mutex);
  try {
    // Stored before AddRef and before the token advances, so running out of memory leaves no stray
    // reference and uses up no token.
    state.running.push_back({state.nextToken, clsid, object});
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  object->AddRef();
  *token = state.nextToken++;
  return S_OK;
}

HRESULT RevokeActiveObject(DWORD token, void*) {
  State& state = GetState();
  IUnknown* object = nullptr;
  {
    std::lock_guard lock(state.mutex);
    object = TakeOut(state.running, &RunningObject::token, token);
  }
  if (object == nullptr) return E_INVALIDARG;
  object->Release();
  return S_OK;
}

HRESULT GetActiveObject(REFCLSID clsid, void*, IUnknown** result) {
  if (result == nullptr) return E_POINTER;
  *result = nullptr;
  State& state = GetState();
  std::lock_guard lock(state.mutex);
  for (auto entry = state.running.rbegin(); entry != state.running.rend(); ++entry) {
    if (entry->clsid == clsid) {
      // The caller's own reference, added under the lock so that a concurrent revocation cannot
      // free the object first.
      entry->object->AddRef();
      *result = entry->object;
      return S_OK;
    }
  }
  return MK_E_UNAVAILABLE;
}

}  // extern "C"

HRESULT CreateByProgId(std::u16string_view progId, REFIID iid, void** result) {
  if (result == nullptr) return E_POINTER;
  *result = nullptr;
  CLSID clsid{};
  try {
    // A view need not end in a NUL, which CLSIDFromProgID relies on, so the text is copied.
    const std::u16string name(progId);
    if (const HRESULT hr = CLSIDFromProgID(name.c_str(), &clsid); FAILED(hr)) return hr;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return CoCreateInstance(clsid, nullptr, CLSCTX_ALL, iid, result);
}

HRESULT RegisterClassObject(REFCLSID clsid, IUnknown* classObject, std::u16string_view progId, DWORD* cookie) {
  if (classObject == nullptr || cookie == nullptr) return E_INVALIDARG;
  State& state = GetState();
  std::lock_guard lock(state.mutex);
  try {
    state.classObjects.push_back({state.nextCookie, clsid, classObject, std::u16string(progId)});
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  classObject->AddRef();
  *cookie = state.nextCookie++;
  return S_OK;
}

std::string LastLoadError() { return lastLoadError; }

void Shutdown() {
  State& state = GetState();
  std::vector<Module*> modules;
  {
    std::lock_guard lock(state.mutex);
    modules = state.modules;
  }
  // Hooks run in reverse load order, on a copy of the list and without the lock, so a hook may
  // revoke its own registrations.
  for (auto module = modules.rbegin(); module != modules.rend(); ++module) (*module)->RunReleaseHook();
  std::vector<IUnknown*> released;
  {
    std::lock_guard lock(state.mutex);
    // The tables' references pass to this list; clearing the tables then drops only pointers, and
    // each reference is released once, outside the lock.
    for (const ClassObject& entry : state.classObjects) released.push_back(entry.object);
    for (const RunningObject& entry : state.running) released.push_back(entry.object);
    state.classObjects.clear();
    state.running.clear();
    state.byClsid.clear();
  }
  ReleaseAll(released);
  // Comes last because the objects just released may have kept servers in use, and their code may
  // lie in those libraries.
  CoFreeUnusedLibraries();
}

HRESULT UnloadModule(const std::string& path) {
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr) return E_INVALIDARG;
  State& state = GetState();
  LoadedServer* server = nullptr;
  std::vector<Module*> modules;
  {
    std::lock_guard lock(state.mutex);
    for (const auto& known : state.servers) {
      if (known->path == resolved) server = known.get();
    }
    modules = state.modules;
  }
  if (server == nullptr) return E_INVALIDARG;
  for (Module* module : modules) {
    // Runs before the unload test, since what the hook lets go may be what keeps the server in
    // use. It has run even when the answer is S_FALSE.
    if (module->Path() == resolved) module->RunReleaseHook();
  }
  void* handle = nullptr;
  {
    std::lock_guard lock(state.mutex);
    handle = TakeOutIfUnloadable(state, server);
  }
  // The server is still in use, has no DllCanUnloadNow or was taken out meanwhile by another
  // thread.
  if (handle == nullptr) return S_FALSE;
  ::dlclose(handle);
  return S_OK;
}

}  // namespace platform::com
