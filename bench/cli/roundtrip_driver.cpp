// The round trip's phases, one per process, so that no phase's memory or warm caches reach
// another's figures:
//
//   rose_roundtrip_driver save N MODEL.mdl      a generated model of N classes saved as petal
//   rose_roundtrip_driver load MODEL.mdl        the model file loaded
//   rose_roundtrip_driver export MODEL.mdl OUT.xml   ExportXML of the loaded model
//   rose_roundtrip_driver vendle OUT.xml        the DOM server's load of the XMI file alone
//   rose_roundtrip_driver pass1 OUT.xml         the import's first pass (after the load)
//   rose_roundtrip_driver pass2 OUT.xml         the import's second pass (after load and pass 1)
//   rose_roundtrip_driver import OUT.xml        the whole import into a fresh application
//
// Each prints one line of "key=value" fields: the phase's seconds, the bytes of the file it
// reads or writes, the Rose objects it carries (save, load, export) and the process's peak RSS.
#include "rose_import/controller/controller.hpp"
#include "rose_import/support/import_state.hpp"
#include "model_generator.hpp"
#include "rose_import/pass1/load_symbols.hpp"
#include "rose_import/controller/load_data.hpp"

#include <platform/com/activation.hpp>
#include <platform/com/bstr.hpp>
#include <platform/com/dispatch_client.h>
#include <platform/com/registry.hpp>
#include <platform/com/variant.hpp>
#include <platform/rose/automation.hpp>
#include <platform/rose/petal_file.hpp>
#include <vendle/xmldom.hpp>

#include "../measure.hpp"
#include "../servers.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>

namespace {

namespace com = platform::com;
namespace rose = platform::rose;
namespace fs = std::filesystem;

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "rose_roundtrip_driver: %s\n", why.c_str());
  std::exit(1);
}

void Report(std::string_view phase, const std::string& file, double seconds, std::size_t objects) {
  std::printf("phase=%.*s seconds=%.6f bytes=%ld objects=%zu peak_rss_kb=%ld\n", static_cast<int>(phase.size()),
              phase.data(), seconds, bench::fileBytes(file.c_str()), objects, bench::statusKb("VmHWM"));
}

void RegisterServers() {
  std::istringstream paths(ROUNDTRIP_SERVERS);
  for (std::string path; std::getline(paths, path, ':');) {
    if (!bench::RegisterServer(path.c_str())) Fail("cannot register " + path);
  }
}

rose::ArenaRef LoadModel(const std::string& path) {
  rose::PetalLoaded loaded = rose::LoadPetal(path);
  if (!loaded.arena) Fail(path + " did not load");
  return rose::Arena::Adopt(std::move(loaded.arena));
}

int Save(int classes, const std::string& path) {
  const rose::Fixture model = rose_export_bench::GenerateModel(classes);
  const double seconds = bench::seconds([&] { rose::SavePetal(*model.share(), path); });
  Report("save", path, seconds, model.share()->nodeCount());
  return 0;
}

int Load(const std::string& path) {
  std::size_t objects = 0;
  const double seconds = bench::seconds([&] { objects = LoadModel(path)->nodeCount(); });
  Report("load", path, seconds, objects);
  return 0;
}

int Export(const std::string& modelPath, const std::string& xmlPath) {
  RegisterServers();
  const rose::ArenaRef arena = LoadModel(modelPath);
  com::ComPtr<com::IDispatch> dovrett;
  if (com::CreateByProgId(u"Ambrel.Dovrett", dovrett) != com::S_OK) Fail("no Ambrel.Dovrett");
  int result = 0;
  const double seconds = bench::seconds([&] {
    result = com::CallByName(dovrett.Get(), u"ExportXML", com::Variant(static_cast<com::IDispatch*>(arena->model())),
                             com::Variant(com::ToUtf16(xmlPath)), com::Variant(0))
                 .AsI2();
  });
  if (result != 0) Fail("ExportXML answered " + std::to_string(result));
  Report("export", xmlPath, seconds, arena->nodeCount());
  return 0;
}

com::ComPtr<vendle::IXMLDOMDocument> LoadDocument(const std::string& path) {
  com::ComPtr<vendle::IXMLDOMDocument> document;
  if (com::FAILED(com::CreateByProgId(u"Vendle.XMLDOMDocument", document))) Fail("no Vendle.XMLDOMDocument");
  com::VARIANT_BOOL loaded = com::VARIANT_FALSE;
  if (document->load(com::Bstr::FromUtf8(path).Get(), &loaded) != com::S_OK || loaded == com::VARIANT_FALSE)
    Fail(path + " did not load");
  return document;
}

int Vendle(const std::string& path) {
  RegisterServers();
  const double seconds = bench::seconds([&] { LoadDocument(path); });
  Report("vendle", path, seconds, 0);
  return 0;
}

// The passes as the import controller runs them, into a fresh application at 7.0.
int Pass(int pass, const std::string& path) {
  RegisterServers();
  palmund::Main();
  palmund::ImportState& state = palmund::State();
  const rose::ArenaRef application = rose::DefaultApplication();
  state.roseApp = com::ComPtr<com::IDispatch>(&application->application());
  state.roseModel = com::ComPtr<com::IDispatch>(application->model());
  state.roseVersion = 70;
  state.xmlDoc = LoadDocument(path);
  const std::vector<std::u16string> extenders = {u"Corvan.Orlavane.1", u"Corvan.Orlavane.2"};
  const auto firstPass = [&] {
    if (palmund::pass1::LoadSymbols(state, *state.xmlDoc, extenders, u"Logical View") < 0)
      Fail("the first pass failed");
  };
  double seconds = 0;
  if (pass == 1) {
    seconds = bench::seconds(firstPass);
  } else {
    firstPass();
    seconds = bench::seconds([&] {
      if (palmund::LoadData(state) < 0) Fail("the second pass failed");
    });
  }
  Report(pass == 1 ? "pass1" : "pass2", path, seconds, 0);
  palmund::Main();
  state.umlModel.Reset();
  state.umlNamespace.Reset();
  state.yelNamespace.Reset();
  return 0;
}

// The whole import of a copy of the file in a folder of its own, where it saves the model.
int Import(const std::string& path) {
  RegisterServers();
  const fs::path folder = fs::path(path).parent_path() / ("import-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const fs::path copy = folder / fs::path(path).filename();
  fs::copy_file(path, copy);
  palmund::Main();
  const rose::ArenaRef application = rose::DefaultApplication();
  com::IDispatch* model = application->model();
  com::IDispatch* app = &application->application();
  model->AddRef();
  app->AddRef();
  int result = 0;
  const double seconds =
      bench::seconds([&] { result = palmund::DoImport(&model, &app, com::ToUtf16(copy.string()), 1, false); });
  model->Release();
  app->Release();
  if (result != 0) Fail("the import answered " + std::to_string(result));
  Report("import", path, seconds, application->nodeCount());
  fs::remove_all(folder);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const com::registry::ScopedRegistry registry;
  const std::string_view phase = argc > 1 ? argv[1] : "";
  int status = 2;
  if (phase == "save" && argc == 4) status = Save(std::atoi(argv[2]), argv[3]);
  else if (phase == "load" && argc == 3) status = Load(argv[2]);
  else if (phase == "export" && argc == 4) status = Export(argv[2], argv[3]);
  else if (phase == "vendle" && argc == 3) status = Vendle(argv[2]);
  else if (phase == "pass1" && argc == 3) status = Pass(1, argv[2]);
  else if (phase == "pass2" && argc == 3) status = Pass(2, argv[2]);
  else if (phase == "import" && argc == 3) status = Import(argv[2]);
  else std::fprintf(stderr, "usage: rose_roundtrip_driver save N MODEL.mdl | load MODEL.mdl | export MODEL.mdl OUT.xml"
                            " | vendle|pass1|pass2|import OUT.xml\n");
  com::Shutdown();
  return status;
}
