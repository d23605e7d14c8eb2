#include "internal.hpp"

#include <platform/com/module.hpp>

#include <dlfcn.h>

#include <climits>
#include <cstdlib>

namespace platform::com {

Module::Module() { detail::ModuleLoaded(this); }

Module::~Module() { detail::ModuleUnloaded(this); }

std::string Module::Path() const {
  Dl_info info{};
  if (::dladdr(this, &info) == 0 || info.dli_fname == nullptr) return {};
  char resolved[PATH_MAX];
  return ::realpath(info.dli_fname, resolved) != nullptr ? std::string(resolved) : std::string();
}

void Module::SetReleaseHook(std::function<void()> hook) { releaseHook_ = std::move(hook); }

void Module::RunReleaseHook() {
  if (!releaseHook_) return;
  try {
    releaseHook_();
  } catch (...) {
    // A hook runs at the end of a run: a failure there has nobody to report to.
  }
}

}  // namespace platform::com
