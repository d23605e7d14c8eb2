// xmi-regsvr [-u] lib.so...: loads each server and calls its DllRegisterServer (with -u its
// DllUnregisterServer), printing the result and its description. Exit status 0 when every call
// succeeded, else 1.
#include <platform/com/bstr.hpp>
#include <platform/com/errors.hpp>
#include <platform/com/ole.h>

#include <dlfcn.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using namespace platform::com;

HRESULT Run(const char* library, bool unregister, std::string& detail) {
  char resolved[PATH_MAX];
  if (::realpath(library, resolved) == nullptr) {
    detail = std::strerror(errno);
    return CO_E_DLLNOTFOUND;
  }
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
  const HRESULT hr = function();
  ::dlclose(handle);
  return hr;
}

}  // namespace

int main(int argc, char** argv) {
  bool unregister = false;
  int first = 1;
  if (first < argc && std::strcmp(argv[first], "-u") == 0) {
    unregister = true;
    ++first;
  }
  if (first >= argc) {
    std::fprintf(stderr, "usage: xmi-regsvr [-u] lib.so...\n");
    return 1;
  }
  bool failed = false;
  for (int i = first; i < argc; ++i) {
    std::string detail;
    const HRESULT hr = Run(argv[i], unregister, detail);
    std::string line = ToUtf8(Describe(hr));
    if (!detail.empty()) line += " (" + detail + ")";
    std::printf("%s: 0x%08X %s\n", argv[i], static_cast<unsigned>(hr), line.c_str());
    failed = failed || FAILED(hr);
  }
  return failed ? 1 : 0;
}
