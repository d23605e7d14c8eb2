// Raises a run-time error of the automation run time with its fixed description.
#pragma once

#include <cstdint>

namespace platform::win::detail {

[[noreturn]] void Raise(std::int32_t number);

}  // namespace platform::win::detail
