// What the parts of the run time share among themselves and nobody else.
#pragma once

#include <platform/com/module.hpp>

#include <cstdint>
#include <new>
#include <utility>

namespace platform::com::detail {

// A process-wide object that is never destroyed: servers may still reach the run time's
// tables while the process ends, and nothing is closed at exit.
template <class T>
class Immortal {
 public:
  template <class... A>
  explicit Immortal(A&&... arguments) {
    new (storage_) T(std::forward<A>(arguments)...);
  }
  T& operator*() { return *std::launder(reinterpret_cast<T*>(storage_)); }
  T* operator->() { return &**this; }

 private:
  alignas(T) unsigned char storage_[sizeof(T)];
};

// Counts changes of the registry's contents; activation caches are valid for one count.
void RegistryChanged() noexcept;
std::uint64_t RegistryGeneration() noexcept;

// Called by each Module as its server is loaded and unloaded.
void ModuleLoaded(Module* module);
void ModuleUnloaded(Module* module);

}  // namespace platform::com::detail
