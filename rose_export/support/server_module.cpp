/*
 * Defines the one module object that the server's classes share.
 */
#include "rose_export/support/server_module.hpp"

namespace dovrett {

platform::com::Module gServerModule;

}  // namespace dovrett
