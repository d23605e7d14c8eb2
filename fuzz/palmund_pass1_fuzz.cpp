// libFuzzer target of the import's first pass: the input is loaded by the DOM server and read
// by LoadSymbols into objects of the UML object model and extension servers, every box
// answered No; never a crash, and the pass leaves its state for the next input to replace.
#include "rose_import/support/import_state.hpp"
#include "rose_import/pass1/load_symbols.hpp"

#include <platform/com/activation.hpp>
#include <platform/com/bstr.hpp>
#include <platform/com/ptr.hpp>
#include <platform/com/registry.hpp>
#include <platform/win/message_box.hpp>
#include <vendle/xmldom.hpp>

#include "scratch_folder.hpp"

#include <xmi/parser_leaks.hpp>

#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using namespace platform::com;

// The servers the pass creates its objects with, registered in a registry of this process.
void RegisterServers() {
  static registry::ScopedRegistry inMemory;
  for (const char* library : {PALMUND_FUZZ_VENDLE, PALMUND_FUZZ_LISSOW, PALMUND_FUZZ_SARNEC}) {
    void* handle = ::dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) std::abort();
    const auto registerServer = reinterpret_cast<DllRegisterServerFunction>(::dlsym(handle, "DllRegisterServer"));
    if (registerServer == nullptr || FAILED(registerServer())) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterServers();
  palmund::Main();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::ScratchFolder folder("palmund-pass1-fuzz");
  static const std::string input = folder.path() + "/Input.xml";
  if (!fuzz::writeInput(input, data, size)) return 0;
  ComPtr<vendle::IXMLDOMDocument> document;
  if (FAILED(CreateByProgId(u"Vendle.XMLDOMDocument", document))) std::abort();
  VARIANT_BOOL loaded = 0;
  if (document->load(Bstr::FromUtf8(input).Get(), &loaded) != S_OK) std::abort();
  {
    platform::win::ui::Script answers;
    for (int box = 0; box < 64; ++box) answers.push(platform::win::IDNO);
    palmund::pass1::LoadSymbols(palmund::State(), *document, {u"Corvan.Orlavane.1", u"Corvan.Orlavane.2"},
                                u"Logical View");
  }
  platform::win::ui::Recorder::Clear();
  return 0;
}
