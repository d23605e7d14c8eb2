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

// A server library of the tree and a ProgID it registers.
struct Server {
  std::string_view library;
  std::u16string_view progId;
};

constexpr int kGuidTextSize = 40;  // "{8-4-4-4-12}" and its NUL, with room

constexpr Server kServers[] = {
    {XMI_LISSOW_LIBRARY, u"Lissow.UMLClass"},
    {XMI_SARNEC_LIBRARY, u"Sarnec.YelPackage"},
    {XMI_VENDLE_LIBRARY, u"Vendle.XMLDOMDocument"},
    {XMI_DOVRETT_LIBRARY, u"Ambrel.Dovrett"},
    {XMI_PALMUND_LIBRARY, u"Palmund.XML2Rose"},
};

fs::path ProgramFolder() {
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path() : program.parent_path();
}

// Whether the registry names a library for the ProgID that is there.
bool Registered(std::u16string_view progId) {
  com::CLSID clsid{};
  if (com::FAILED(com::CLSIDFromProgID(std::u16string(progId).c_str(), &clsid))) return false;
  com::OLECHAR text[kGuidTextSize];
  com::StringFromGUID2(clsid, text, kGuidTextSize);
  const auto path = com::registry::GetValue(com::HKEY_CLASSES_ROOT,
                                            u"CLSID\\" + std::u16string(text) + u"\\InprocServer32", u"");
  std::error_code error;
  return path && fs::is_regular_file(com::ToUtf8(*path), error);
}

void RegisterOwnServers(const fs::path& libraries) {
  const std::string store = com::registry::StorePath();
  for (const Server& server : kServers) {
    const fs::path library = libraries / server.library;
    std::string detail;
    const com::HRESULT hr = com::RegisterServerLibrary(library.string(), false, detail);
    if (com::FAILED(hr))
      console::Error("cannot register " + library.string() + " in " + store + ": " + com::ToUtf8(com::Describe(hr)) +
                     (detail.empty() ? "" : " (" + detail + ")"));
  }
  console::Step("registered the servers of " + libraries.string() + " in " + store);
}

// Registers the tree's servers when one of them is missing from the registry in use.
void RegisterWhenMissing() {
  const fs::path libraries = (ProgramFolder() / XMI_LIB_FROM_BIN).lexically_normal();
  std::error_code error;
  if (!fs::is_regular_file(libraries / kServers[0].library, error)) return;  // not an installed tree
  for (const Server& server : kServers) {
    if (Registered(server.progId)) continue;
    RegisterOwnServers(libraries);
    return;
  }
}

}  // namespace

fs::path DataFolder() { return (ProgramFolder() / XMI_DATA_FROM_BIN).lexically_normal(); }

void ChooseRegistry() {
  const char* named = std::getenv("XMI_COM_REGISTRY");
  if (named != nullptr && *named != 0) return;
  const fs::path own = DataFolder() / "registry.reg";
  std::error_code error;
  if (fs::is_regular_file(own, error)) setenv("XMI_COM_REGISTRY", own.c_str(), 1);
}

com::ComPtr<com::IDispatch> Create(std::u16string_view progId) {
  static const bool prepared = (RegisterWhenMissing(), true);
  static_cast<void>(prepared);
  com::ComPtr<com::IDispatch> server;
  const com::HRESULT hr = com::CreateByProgId(progId, server);
  if (com::SUCCEEDED(hr) && server) return server;
  std::string reason = com::ToUtf8(com::Describe(hr));
  if (const std::string load = com::LastLoadError(); !load.empty()) reason += " (" + load + ")";
  const std::string store = com::registry::StorePath();
  console::Error("cannot create " + com::ToUtf8(progId) + ": " + reason + "; registry " +
                 (store.empty() ? "in memory" : store) + " (run xmi-regsvr on the server library)");
  return {};
}

}  // namespace xmi_rose::servers
