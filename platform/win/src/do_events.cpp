/*
 * Counts the calls to DoEvents and runs the hook a test may have set, then answers 0.
 */
#include "platform/win/do_events.hpp"

#include <atomic>
#include <mutex>

namespace platform::win {

namespace {

std::atomic<std::uint64_t> calls{0};
std::mutex hookMutex;
std::function<void()> hook;

}  // namespace

std::int32_t DoEvents() {
  ++calls;
  std::function<void()> current;
  {
    // The hook is copied under the lock and run outside it, so it may itself call SetDoEventsHook
    // without deadlock.
    const std::lock_guard lock(hookMutex);
    current = hook;
  }
  if (current) current();
  return 0;
}

std::uint64_t testing::DoEventsCount() { return calls; }

void testing::SetDoEventsHook(std::function<void()> newHook) {
  const std::lock_guard lock(hookMutex);
  hook = std::move(newHook);
}

}  // namespace platform::win
