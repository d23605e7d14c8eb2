// The server's class table (generated from the class description) and its type library.
#pragma once

#include <platform/com/server.hpp>

namespace lissow {

extern const platform::com::ServerTable kServer;

}  // namespace lissow
