// The module of libDovrett.so, which its classes count their objects in.
#pragma once

#include <platform/com/module.hpp>

namespace dovrett {

extern platform::com::Module gServerModule;

}  // namespace dovrett
