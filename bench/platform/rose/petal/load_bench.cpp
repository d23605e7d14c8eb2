// Loading Rose's own files into the stand-in (petal reading and mapping): the largest real file
// and generated models of 1 000 and 10 000 classes, in MB/s and items/s, beside the DOM server
// parsing the XMI that the export writes of the same model, as a time ratio. The last lines are
// the growths from 1 000 to 10 000 classes (at most 11), from a model of 5 000 controlled
// units to one of 10 000 (at most 2.5), and from a chain of 900 units to one of 9 000, each unit
// the stub of the next (at most 11).
#include "../../../measure.hpp"
#include "../../../servers.hpp"

#include <platform/com/activation.hpp>
#include <platform/com/bstr.hpp>
#include <platform/com/dispatch_client.h>
#include <platform/com/registry.hpp>
#include <platform/com/variant.hpp>
#include <platform/rose/fixture.hpp>
#include <platform/rose/petal_file.hpp>
#include <vendle/entry_points.hpp>
#include <vendle/xmldom.hpp>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace {

namespace com = platform::com;
namespace fs = std::filesystem;
namespace rose = platform::rose;
constexpr int kClassesPerCategory = 100;

// Classes with two attributes and an operation, each inheriting from the one before and
// associated with one of the first half, in categories of 100.
rose::Fixture Generated(int classes) {
  rose::Fixture f("bench/Model.mdl");
  std::vector<rose::ClassRef> made;
  auto logical = f.logicalView();
  for (int c = 0; c < classes; c += kClassesPerCategory) {
    auto category = logical.category("Package" + std::to_string(c / kClassesPerCategory));
    for (int n = c; n < c + kClassesPerCategory && n < classes; ++n) {
      made.push_back(category.cls("Class" + std::to_string(n)));
      made.back().attribute("count", "int");
      made.back().attribute("label", "String");
      made.back().op("run", "void");
      if (n == 0) continue;
      made.back().inherits(made[static_cast<std::size_t>(n - 1)]);
      f.associate(made.back(), made[static_cast<std::size_t>(n / 2)]);
    }
  }
  return f;
}

struct Row {
  double loadSeconds = std::numeric_limits<double>::max();
  double megabytes = 0;
  double items = 0;
  double xmiSeconds = 0;
  double xmiMegabytes = 0;
};

bool VendleLoads(const fs::path& xmi) {
  com::ComPtr<com::IClassFactory> factory;
  com::ComPtr<vendle::IXMLDOMDocument> document;
  if (com::FAILED(DllGetClassObject(com::CLSID_XMLDOMDocument, com::IID_IClassFactory, factory.OutVoid())) ||
      com::FAILED(factory->CreateInstance(nullptr, com::IID_IXMLDOMDocument, document.OutVoid())))
    return false;
  const com::Bstr source = com::Bstr::FromUtf8(xmi.string());
  com::VARIANT_BOOL loaded = 0;
  return com::SUCCEEDED(document->load(source.Get(), &loaded)) && loaded == com::VARIANT_TRUE;
}

// Loads the petal file once, keeping the best time in the row (and the model when asked), and
// returns the time. Freeing the model is not part of a load, nor is the allocator's tidying
// after it.
double Load(const fs::path& model, Row& row, rose::PetalLoaded* keep = nullptr) {
  malloc_trim(0);
  rose::PetalLoaded loaded;
  const double time = bench::seconds([&] { loaded = rose::LoadPetal(model.string()); });
  row.loadSeconds = std::min(row.loadSeconds, time);
  if (keep) *keep = std::move(loaded);
  return time;
}

// Exports the loaded model and has the DOM server parse the XMI (best of reps).
bool MeasureXmi(com::IDispatch* dovrett, const fs::path& model, rose::PetalLoaded loaded, const fs::path& xmi, int reps,
                Row& row) {
  if (!loaded.arena) return std::fprintf(stderr, "%s did not load\n", model.c_str()), false;
  row.megabytes = static_cast<double>(fs::file_size(model)) / 1e6;
  row.items = static_cast<double>(loaded.arena->nodeCount());
  rose::ArenaRef arena = rose::Arena::Adopt(std::move(loaded.arena));
  arena->rename(*arena->model(), model.string());
  com::Call(dovrett, 2, com::Variant(static_cast<com::IDispatch*>(arena->model())), com::Variant(com::ToUtf16(xmi.string())),
            com::Variant(0));
  if (!fs::exists(xmi)) return std::fprintf(stderr, "no XMI of %s\n", model.c_str()), false;
  row.xmiMegabytes = static_cast<double>(fs::file_size(xmi)) / 1e6;
  bool parsed = true;
  row.xmiSeconds = bench::bestOf(reps, [&] { parsed = parsed && VendleLoads(xmi); });
  if (!parsed) return std::fprintf(stderr, "the DOM server did not load %s\n", xmi.c_str()), false;
  return true;
}

void Print(const char* name, const Row& row) {
  std::printf("%-28s %8.2f %9.1f %8.1f %10.0f %8.2f %9.1f %6.1f\n", name, row.megabytes, row.loadSeconds * 1e3,
              row.megabytes / row.loadSeconds, row.items / row.loadSeconds, row.xmiMegabytes, row.xmiSeconds * 1e3,
              row.loadSeconds / row.xmiSeconds);
}

}  // namespace

// A model whose logical view holds `units` controlled units, a small file each.
fs::path UnitsModel(const fs::path& dir, int units) {
  const fs::path folder = dir / ("units-" + std::to_string(units));
  fs::create_directories(folder);
  std::string stubs;
  for (int i = 0; i < units; ++i) {
    const std::string name = "u" + std::to_string(i);
    stubs += "(object Class_Category \"" + name + "\" is_unit TRUE is_loaded FALSE file_name \"" + name + ".cat\")\n";
    std::ofstream(folder / (name + ".cat")) << "(object Petal version 50)\n(object Class_Category \"" << name
                                            << "\" logical_models (list unit_reference_list (object Class \"C\")))\n";
  }
  std::ofstream(folder / "model.mdl") << "(object Petal version 50)\n(object Design \"Logical View\" root_category "
                                         "(object Class_Category \"Logical View\" logical_models (list unit_reference_list\n"
                                      << stubs << ")))\n";
  return folder / "model.mdl";
}

// A chain of `units` files: the model and each unit but the last are the stub of the next one.
fs::path ChainModel(const fs::path& dir, int units) {
  const fs::path folder = dir / ("chain-" + std::to_string(units));
  fs::create_directories(folder);
  const auto stub = [](int next) {
    return "(object Class_Category \"u" + std::to_string(next) + "\" is_unit TRUE is_loaded FALSE file_name \"u" +
           std::to_string(next) + ".cat\")\n";
  };
  std::ofstream(folder / "model.mdl") << "(object Petal version 50)\n" << stub(1);
  for (int i = 1; i <= units; ++i)
    std::ofstream(folder / ("u" + std::to_string(i) + ".cat"))
        << "(object Petal version 50)\n" << (i < units ? stub(i + 1) : "(object Class_Category \"last\")\n");
  return folder / "model.mdl";
}

int main() {
  com::registry::ScopedRegistry registry;
  for (const char* library : {LISSOW_LIBRARY, SARNEC_LIBRARY, DOVRETT_LIBRARY})
    if (!bench::RegisterServer(library)) return 1;
  com::ComPtr<com::IDispatch> dovrett;
  if (com::CreateByProgId(u"Ambrel.Dovrett", dovrett) != com::S_OK) return 1;
  const fs::path dir = fs::temp_directory_path() / ("rose-petal-load-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::printf("%-28s %8s %9s %8s %10s %8s %9s %6s\n", "model", "MB", "load ms", "MB/s", "items/s", "XMI MB",
              "XMI ms", "ratio");
  rose::PetalLoaded loaded;
  if (fs::exists(PETAL_LARGEST_FILE)) {
    Row largest;
    for (int i = 0; i < 5; ++i) Load(PETAL_LARGEST_FILE, largest, &loaded);
    if (!MeasureXmi(dovrett.Get(), PETAL_LARGEST_FILE, std::move(loaded), dir / "largest.xml", 5, largest)) return 1;
    Print("largest corpus file", largest);
  } else {
    std::printf("%s is absent (the CMake cache variable XMI_CORPUS_DIR names the corpus): no row for it\n",
                PETAL_LARGEST_FILE);
  }
  const int counts[2] = {1000, 10000};
  fs::path models[2];
  for (int i = 0; i < 2; ++i) {
    models[i] = dir / ("generated-" + std::to_string(counts[i]) + ".mdl");
    rose::SavePetal(Generated(counts[i]).arena(), models[i].string());
  }
  // The growth: rounds of two loads of the smaller model, one of the larger and two more of the
  // smaller (bench::growthInRounds).
  constexpr int kRounds = 15;
  Row generated[2];
  const bench::Growth growth = bench::growthInRounds(kRounds, [&] { return Load(models[0], generated[0]); },
                                                     [&] { return Load(models[1], generated[1]); });
  for (int i = 0; i < 2; ++i) {
    const fs::path xmi = dir / ("generated-" + std::to_string(counts[i]) + ".xml");
    Load(models[i], generated[i], &loaded);
    if (!MeasureXmi(dovrett.Get(), models[i], std::move(loaded), xmi, i == 0 ? 10 : 3, generated[i])) return 1;
    Print((std::to_string(counts[i]) + " classes").c_str(), generated[i]);
  }
  std::printf("load time 1000 -> 10000 classes (at most 11): %.1f (median of %d rounds, %.1f to %.1f)\n",
              growth.median, growth.rounds, growth.lowest, growth.highest);
  // Units: each stub finds its unit's file at once, so the time grows with the units' count.
  const fs::path fewUnits = UnitsModel(dir, 5000);
  const fs::path manyUnits = UnitsModel(dir, 10000);
  const auto loadUnits = [](const fs::path& model) {
    return bench::seconds([&] {
      if (!rose::LoadPetal(model.string()).arena) std::abort();
    });
  };
  const bench::Growth unitGrowth =
      bench::growthInRounds(3, [&] { return loadUnits(fewUnits); }, [&] { return loadUnits(manyUnits); });
  std::printf("load time 5000 -> 10000 units (at most 2.5): %.1f (median of %d rounds, %.1f to %.1f)\n",
              unitGrowth.median, unitGrowth.rounds, unitGrowth.lowest, unitGrowth.highest);
  // A chain loads one unit after another, each found at once.
  const fs::path shortChain = ChainModel(dir, 900);
  const fs::path longChain = ChainModel(dir, 9000);
  const bench::Growth chainGrowth =
      bench::growthInRounds(3, [&] { return loadUnits(shortChain); }, [&] { return loadUnits(longChain); });
  std::printf("load time 900 -> 9000 chained units (at most 11): %.1f (median of %d rounds, %.1f to %.1f)\n",
              chainGrowth.median, chainGrowth.rounds, chainGrowth.lowest, chainGrowth.highest);
  dovrett.Reset();
  fs::remove_all(dir);
  com::Shutdown();
  return 0;
}
