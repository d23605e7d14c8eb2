// Activation beyond the Windows calls of ole.h: creation by ProgID, class objects registered
// in this process under a ProgID (how the stand-ins for outside applications appear), the
// last load error, and the ends of a run: Shutdown() and UnloadModule().
//
// CoGetClassObject and CoCreateInstance look first in the process's class-object table, then
// in the registry: HKCR\CLSID\{clsid}\InprocServer32 names the server by absolute path, which is
// loaded once and kept in a module cache. Activation needs no CoInitialize. No lock of the run
// time is held while server code runs.
//
// A server is closed (CoFreeUnusedLibraries, UnloadModule, Shutdown) only when it counts no
// object and no lock and no activation of it is under way on any thread. An object's last
// Release on another thread may still be returning into the server after its count drops: close
// servers where no other thread releases their objects at that moment.
#pragma once

#include <platform/com/export.h>
#include <platform/com/ole.h>
#include <platform/com/ptr.hpp>

#include <string>
#include <string_view>

namespace platform::com {

// CLSIDFromProgID + CoCreateInstance(CLSCTX_ALL).
PLATFORM_COM_API HRESULT CreateByProgId(std::u16string_view progId, REFIID iid, void** result);
template <class T>
HRESULT CreateByProgId(std::u16string_view progId, ComPtr<T>& result) {
  return CreateByProgId(progId, IidOf<T>(), result.OutVoid());
}

// CoRegisterClassObject plus a process-local ProgID for it (empty: none), which CLSIDFromProgID
// answers before the registry. CoRevokeClassObject(cookie) removes both.
PLATFORM_COM_API HRESULT RegisterClassObject(REFCLSID clsid, IUnknown* classObject, std::u16string_view progId,
                                             DWORD* cookie);

// The dlerror text of this thread's last failed server load ("" when none failed).
PLATFORM_COM_API std::string LastLoadError();

// Runs the release hooks of the loaded servers in reverse load order, revokes every class
// object and running object, then frees the servers that can unload (CoFreeUnusedLibraries).
PLATFORM_COM_API void Shutdown();

// Runs the release hook of the server loaded from path, then closes it when its
// DllCanUnloadNow answers S_OK: S_OK when closed, S_FALSE when it stays, E_INVALIDARG when no
// server is loaded from that path.
PLATFORM_COM_API HRESULT UnloadModule(const std::string& path);

}  // namespace platform::com
