// Speed of the export: ExportXML of a generated Rose model (classes with attributes and an
// operation, categories of 100 classes with a class diagram each showing them), as UML elements
// and megabytes written per second; and, in the same run, Kestrom writing a UML 1.3 model of the
// same counts through its flat interface, as a time ratio.
#include "../measure.hpp"
#include "../servers.hpp"

#include <kestrom/kestrom.h>
#include <platform/com/activation.hpp>
#include <platform/com/bstr.hpp>
#include <platform/com/dispatch_client.h>
#include <platform/com/registry.hpp>
#include <platform/com/variant.hpp>
#include <platform/rose/fixture.hpp>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace com = platform::com;
namespace fs = std::filesystem;
constexpr int kClassesPerCategory = 100;
constexpr int kAttributes = 3;

platform::rose::Fixture RoseModel(int classes) {
  platform::rose::Fixture f("bench/Model.mdl");
  f.version("7.0");
  auto logical = f.logicalView();
  for (int c = 0; c < classes; c += kClassesPerCategory) {
    auto category = logical.category("Package" + std::to_string(c / kClassesPerCategory));
    auto diagram = category.classDiagram("Main");
    // The second condition cuts the last category short when the count is no multiple of 100: 250
    // classes give categories of 100, 100 and 50.
    for (int n = c; n < c + kClassesPerCategory && n < classes; ++n) {
      auto cls = category.cls("Class" + std::to_string(n));
      for (int a = 0; a < kAttributes; ++a) cls.attribute("attribute" + std::to_string(a), "int");
      cls.op("run", "void");
      // The pair of n % 50 and n % 40 repeats only after 200 classes, and a diagram shows at most
      // 100 in a row, so no two boxes of a diagram share a position, though they overlap. Class 99
      // lies at 490, 190.
      diagram.show(cls).at(10 * (n % 50), 10 * (n % 40)).size(100, 60);
    }
  }
  return f;
}

struct Figures {
  double seconds = 0;
  double elements = 0;
  double megabytes = 0;
};

// The model is built before the clock starts, so the seconds cover the export call alone, as the
// better of two runs.
Figures Export(com::IDispatch* dovrett, int classes, const fs::path& file) {
  platform::rose::Fixture f = RoseModel(classes);
  Figures figures;
  figures.seconds = bench::bestOf(2, [&] {
    com::Call(dovrett, 2, com::Variant(f.modelObject()), com::Variant(com::ToUtf16(file.string())), com::Variant(0));
  });
  // That makes six elements a class, 6 000 for 1 000 classes. Categories and diagrams are left out
  // of the count.
  figures.elements = classes * (1.0 + kAttributes + 2.0);  // class, attributes, operation with its return
  // Both runs write the same path, so this is the size of one export. file_size throws if the
  // export left no file.
  figures.megabytes = static_cast<double>(fs::file_size(file)) / 1e6;
  return figures;
}

// Builds the object tree once, untimed, then times two exports of it and returns the shorter. The
// attributes name their type by the id "int" and hold no pointer to it.
double KestromWrite(int classes, const fs::path& file) {
  KestromRefTable* table = CreateRefTable("", nullptr);
  KestromObject* type = UMLCreate("DataType");
  setXid(type, "int");
  setRefTable(type, table);
  KestromObject* root = UMLCreate("Namespace");
  setXid(root, "G.1");
  setRefTable(root, table);
  for (int c = 0; c < classes; ++c) {
    const std::string id = "S." + std::to_string(c);
    KestromObject* cls = UMLCreate("Class");
    setXid(cls, id.c_str());
    setName(cls, ("Class" + std::to_string(c)).c_str());
    Add_Object(getOwnedElement(root), cls);
    for (int a = 0; a < kAttributes; ++a) {
      KestromObject* attribute = UMLCreate("Attribute");
      setXid(attribute, (id + ".a" + std::to_string(a)).c_str());
      setName(attribute, ("attribute" + std::to_string(a)).c_str());
      setType_ref(attribute, "int");
      Add_Object(getFeature(cls), attribute);
    }
    KestromObject* operation = UMLCreate("Operation");
    setXid(operation, (id + ".o").c_str());
    setName(operation, "run");
    Add_Object(getFeature(cls), operation);
  }
  const double seconds = bench::bestOf(2, [&] {
    // The stream is opened and finalized within the timed run, so the cost of finishing the file
    // is counted.
    KestromStream* out = initializeExport(file.string().c_str(), "UML13.dtd", "bench", "UML", "1.3", "1.0", 0);
    initializeContent(out);
    exportObject(out, root, 0);
    finalizeContent(out);
    finalizeExport(out);
  });
  UMLDestroy(root);
  // The data type was never added to the root, so it has to be destroyed on its own.
  UMLDestroy(type);
  // Pops until no table is left, so that the next call starts with none from this one.
  while (PopRefTable() != nullptr) {
  }
  return seconds;
}

}  // namespace

int main() {
  com::registry::ScopedRegistry registry;
  // The servers are registered before CreateByProgId looks one up by name, and a library that
  // fails to register ends the program with 1.
  for (const char* library : {LISSOW_LIBRARY, SARNEC_LIBRARY, DOVRETT_LIBRARY}) {
    if (!bench::RegisterServer(library)) return 1;
  }
  com::ComPtr<com::IDispatch> dovrett;
  if (com::CreateByProgId(u"Ambrel.Dovrett", dovrett) != com::S_OK) return 1;
  const fs::path dir = fs::temp_directory_path() / ("rose-export-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  Figures runs[2];
  const int counts[2] = {1000, 10000};
  for (int i = 0; i < 2; ++i) {
    runs[i] = Export(dovrett.Get(), counts[i], dir / "bench.xml");
    const double kestrom = KestromWrite(counts[i], dir / "kestrom.xmi");
    std::printf("N=%d classes: export %.2f s, %.0f UML elements/s, %.1f MB/s; Kestrom %.3f s; ratio %.1f\n",
                counts[i], runs[i].seconds, runs[i].elements / runs[i].seconds, runs[i].megabytes / runs[i].seconds,
                kestrom, runs[i].seconds / kestrom);
  }
  // The limit is only printed; the exit code stays 0 whatever the ratio. With 0.5 s and 5.5 s the
  // line shows 11.0.
  std::printf("time ratio 1000 -> 10000 classes (at most 12): %.1f\n", runs[1].seconds / runs[0].seconds);
  // The object is released by hand because the pointer's destructor would run only at the end of
  // main, after Shutdown.
  dovrett.Reset();
  fs::remove_all(dir);
  com::Shutdown();
  return 0;
}
