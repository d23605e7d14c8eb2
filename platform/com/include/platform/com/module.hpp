// Module: the per-server state of a COM server (objects alive, locks, its own path, an
// optional release hook). Each server defines exactly one, at namespace scope; the run time
// learns of it when the server is loaded.
#pragma once

#include <platform/com/ole.h>

#include <atomic>
#include <functional>
#include <string>

namespace platform::com {

class PLATFORM_COM_API Module {
 public:
  Module();
  ~Module();
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  void ObjectCreated() noexcept { objects_.fetch_add(1, std::memory_order_relaxed); }
  void ObjectDestroyed() noexcept { objects_.fetch_sub(1, std::memory_order_acq_rel); }
  void Lock() noexcept { locks_.fetch_add(1, std::memory_order_relaxed); }
  void Unlock() noexcept { locks_.fetch_sub(1, std::memory_order_acq_rel); }
  long Objects() const noexcept { return objects_.load(std::memory_order_acquire); }
  long Locks() const noexcept { return locks_.load(std::memory_order_acquire); }
  // DllCanUnloadNow's answer: S_OK when no object is alive and no lock is held, else S_FALSE.
  HRESULT CanUnloadNow() const noexcept { return Objects() + Locks() == 0 ? S_OK : S_FALSE; }

  // The absolute, resolved path of the shared object that holds this module.
  std::string Path() const;

  // Runs in Shutdown() and UnloadModule(), never at process exit: it releases what the server
  // holds in process-wide state (which may call into other modules' objects).
  void SetReleaseHook(std::function<void()> hook);
  void RunReleaseHook();

 private:
  std::atomic<long> objects_{0};
  std::atomic<long> locks_{0};
  std::function<void()> releaseHook_;
};

}  // namespace platform::com
