// The server's module and entry points. Its release hook empties the element registry when the
// run time shuts down or unloads the server, never at process exit.
#include "class_table.hpp"
#include "registry.hpp"

#include <platform/com/module.hpp>

namespace lissow {

platform::com::Module serverModule;

namespace {
const bool kReleaseHookSet = (serverModule.SetReleaseHook([] { Registry().Release(); }), true);
}  // namespace

}  // namespace lissow

COM_SERVER_ENTRY_POINTS(lissow::kServer, lissow::serverModule)
