// The COM module of libplatform_win.so, which holds the status window class.
#pragma once

#include <platform/com/module.hpp>

namespace platform::win::detail {

extern com::Module module;

}  // namespace platform::win::detail
