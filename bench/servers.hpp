// COM servers for the benchmark drivers: a server library registered in this process's registry.
#pragma once

#include <platform/com/ole.h>

#include <dlfcn.h>

#include <cstdio>

namespace bench {

// Loads the library and calls its DllRegisterServer; says why when that fails.
inline bool RegisterServer(const char* path) {
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    std::fprintf(stderr, "%s\n", dlerror());
    return false;
  }
  const auto registerServer =
      reinterpret_cast<platform::com::DllRegisterServerFunction>(dlsym(library, "DllRegisterServer"));
  return registerServer != nullptr && registerServer() == platform::com::S_OK;
}

}  // namespace bench
