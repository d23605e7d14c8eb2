// xmi-regsvr [-u] LIB.so...: registers each server library in the registry (with -u removes
// it). Silent when every library succeeded; a failure is said on standard error with its
// result code. Exit status 0, 1 when a library failed, 64 for a bad command line.
#include <platform/com/bstr.hpp>
#include <platform/com/errors.hpp>
#include <platform/com/registration.hpp>
#include <platform/com/registry.hpp>

#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 64;

}  // namespace

int main(int argc, char** argv) {
  using namespace platform::com;
  CLI::App app("Registers COM server libraries in the registry that XMI_COM_REGISTRY names (default: "
               "${XDG_DATA_HOME:-~/.local/share}/xmi-toolkit/registry.reg).",
               "xmi-regsvr");
  bool unregister = false;
  std::vector<std::string> libraries;
  app.add_flag("-u,--unregister", unregister, "remove the libraries' entries instead");
  app.add_option("LIB.so", libraries, "server libraries")->required();
  app.set_version_flag("--version", XMI_VERSION);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::printf("%s", app.help().c_str());
    return 0;
  } catch (const CLI::CallForVersion&) {
    std::printf("xmi-regsvr %s\n", XMI_VERSION);
    return 0;
  } catch (const CLI::ParseError& error) {
    std::fprintf(stderr, "xmi-regsvr: %s\nusage: xmi-regsvr [-u] LIB.so... (--help tells more)\n", error.what());
    return kUsage;
  }
  bool failed = false;
  for (const std::string& library : libraries) {
    std::string detail;
    const HRESULT hr = RegisterServerLibrary(library, unregister, detail);
    if (SUCCEEDED(hr)) continue;
    std::string reason = ToUtf8(Describe(hr));
    if (!detail.empty()) reason += " (" + detail + ")";
    std::fprintf(stderr, "xmi-regsvr: %s: %s [0x%08X] in %s\n", library.c_str(), reason.c_str(),
                 static_cast<unsigned>(hr), registry::StorePath().c_str());
    failed = true;
  }
  return failed ? kFailed : 0;
}
