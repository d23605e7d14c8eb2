/*
 * Finds the tree the program runs from and makes its COM servers creatable. ChooseRegistry must
 * run first, since it sets the environment variable that names the registry and keeps later
 * changes in memory. The first Create then registers the installed servers, if there are any, and
 * each Create looks its ProgID up in the result.
 */
#include "servers.hpp"

#include "console.hpp"

#include <platform/com/activation.hpp>
#include <platform/com/bstr.hpp>
#include <platform/com/errors.hpp>
#include <platform/com/registration.hpp>
#include <platform/com/registry.hpp>

#include <cstdlib>
#include <string>

namespace xmi_rose::servers {
namespace {

namespace com = platform::com;
namespace fs = std::filesystem;

// The server libraries of the tree.
constexpr std::string_view kServerLibraries[] = {XMI_LISSOW_LIBRARY, XMI_SARNEC_LIBRARY, XMI_VENDLE_LIBRARY,
                                                 XMI_DOVRETT_LIBRARY, XMI_PALMUND_LIBRARY};

// The link gives the program's real place even when it was started through a symbolic link or
// PATH. An unreadable link gives an empty path.
fs::path ProgramFolder() {
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path() : program.parent_path();
}

// The folder of an installed tree's servers; empty for the build tree, whose servers the build
// registered.
fs::path InstalledServers() {
  // The first library's presence alone decides that the tree is installed. The ".." parts are
  // folded as text, without following links.
  const fs::path libraries = (ProgramFolder() / XMI_LIB_FROM_BIN).lexically_normal();
  std::error_code error;
  return fs::is_regular_file(libraries / kServerLibraries[0], error) ? libraries : fs::path();
}

// Registers the installed tree's servers for this run; false after saying which failed.
bool RegisterOwnServers(const fs::path& libraries) {
  // Goes on after a failure, so that one run names each library that does not register.
  bool registered = true;
  for (const std::string_view name : kServerLibraries) {
    const fs::path library = libraries / name;
    std::string detail;
    const com::HRESULT hr = com::RegisterServerLibrary(library.string(), false, detail);
    if (com::SUCCEEDED(hr)) continue;
    console::Error("cannot register " + library.string() + ": " + com::ToUtf8(com::Describe(hr)) +
                   (detail.empty() ? "" : " (" + detail + ")"));
    registered = false;
  }
  return registered;
}

}  // namespace

fs::path DataFolder() { return (ProgramFolder() / XMI_DATA_FROM_BIN).lexically_normal(); }

void ChooseRegistry() {
  const char* named = std::getenv("XMI_COM_REGISTRY");
  // A variable set to nothing counts as unset.
  if (named == nullptr || *named == 0) {
    const fs::path own = DataFolder() / "registry.reg";
    std::error_code error;
    if (fs::is_regular_file(own, error)) setenv("XMI_COM_REGISTRY", own.c_str(), 1);
  }
  com::registry::KeepChangesInMemory();
}

com::ComPtr<com::IDispatch> Create(std::u16string_view progId) {
  // Both statics are set once per process, in this order, because the second reads the first. A
  // failed registration is not tried again, but the server is still asked for, as its own library
  // may have registered.
  static const fs::path installed = InstalledServers();
  static const bool registered = installed.empty() || RegisterOwnServers(installed);
  com::ComPtr<com::IDispatch> server;
  const com::HRESULT hr = com::CreateByProgId(progId, server);
  // A success code without an object is also treated as a failure.
  if (com::SUCCEEDED(hr) && server) return server;
  std::string reason = com::ToUtf8(com::Describe(hr));
  if (const std::string load = com::LastLoadError(); !load.empty()) reason += " (" + load + ")";
  const std::string store = com::registry::StorePath();
  const std::string where = !installed.empty() ? "the servers of " + installed.string() +
                                                     (registered ? "" : ", not all of which registered")
                            : "registry " + (store.empty() ? std::string("in memory") : store) +
                                  " (run xmi-regsvr on the server library)";
  console::Error("cannot create " + com::ToUtf8(progId) + ": " + reason + "; " + where);
  return {};
}

}  // namespace xmi_rose::servers
