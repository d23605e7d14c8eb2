// Yielding to the message loop: there is no loop, so DoEvents only counts its calls and runs
// the hook a test set (to check what happens when the caller re-enters during the yield).
#pragma once

#include "platform/win/export.hpp"

#include <cstdint>
#include <functional>

namespace platform::win {

// Answers 0, as the run time does without open forms.
PLATFORM_WIN_API std::int32_t DoEvents();

namespace testing {
PLATFORM_WIN_API std::uint64_t DoEventsCount();
// Runs hook at every later DoEvents; an empty function removes it.
PLATFORM_WIN_API void SetDoEventsHook(std::function<void()> hook);
}  // namespace testing

}  // namespace platform::win
