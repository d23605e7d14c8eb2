/*
 * Loads a server library, calls its registration or unregistration entry point and returns that
 * function's result. Path, load and lookup failures come back as an HRESULT with the reason in
 * detail.
 */
#include <platform/com/registration.hpp>

#include <dlfcn.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace platform::com {

HRESULT RegisterServerLibrary(const std::string& library, bool unregister, std::string& detail) {
  char resolved[PATH_MAX];
  if (::realpath(library.c_str(), resolved) == nullptr) {
    detail = std::strerror(errno);
    return CO_E_DLLNOTFOUND;
  }
  // RTLD_NOW makes unresolved functions fail here, with a message, and not later inside the entry
  // point.
  void* handle = ::dlopen(resolved, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* error = ::dlerror();
    detail = error != nullptr ? error : "cannot be loaded";
    return CO_E_DLLNOTFOUND;
  }
  const char* entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
  auto function = reinterpret_cast<DllRegisterServerFunction>(::dlsym(handle, entry));
  if (function == nullptr) {
    detail = std::string("no ") + entry;
    ::dlclose(handle);
    return CO_E_ERRORINDLL;
  }
  // From here on detail is left untouched, even when the server reports a failure.
  const HRESULT hr = function();
  ::dlclose(handle);
  return hr;
}

}  // namespace platform::com
