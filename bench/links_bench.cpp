// Speed of following links: a model whose 1 000 proxies link into one document of 5 000 classes
// (about 220 KB), every proxy resolved by writing the model out.
#include <kestrom/kestrom.h>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Ids run from t0 to t4999, and the modulo below keeps every href inside that range whatever
// linkCount is.
constexpr int targetCount = 5000;
constexpr int linkCount = 1000;

// The linked document and the model of proxies, written on first use and removed at exit.
class Documents {
 public:
  // The process id in the folder name keeps benchmarks running at the same time out of each
  // other's files.
  Documents() : folder_(std::filesystem::temp_directory_path() / ("kestrom-links-bench-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(folder_);
    std::ofstream types(folder_ / "Types.xml");
    types << "<XMI xmi.version='1.1'><XMI.content><UML:Package xmi.id='types'><UML:Namespace.ownedElement>\n";
    for (int i = 0; i < targetCount; ++i) types << "<UML:Class xmi.id='t" << i << "' name='Target" << i << "'/>\n";
    types << "</UML:Namespace.ownedElement></UML:Package></XMI.content></XMI>\n";
    std::ofstream model(folder_ / "Model.xml");
    model << "<XMI xmi.version='1.1'><XMI.content><UML:Package xmi.id='m'><UML:Namespace.ownedElement>\n";
    for (int i = 0; i < linkCount; ++i) {
      // Since 7 shares no factor with 5000, the 1000 links name 1000 different classes: proxy 714
      // points at t4998, proxy 715 wraps to t5. The href is a bare file name, as both documents
      // lie in one folder.
      model << "<UML:Class xml:link='simple' href='Types.xml|t" << (i * 7) % targetCount << "'/>\n";
    }
    model << "</UML:Namespace.ownedElement></UML:Package></XMI.content></XMI>\n";
  }
  // A copy's destructor would delete the folder the original still uses.
  Documents(const Documents&) = delete;
  Documents& operator=(const Documents&) = delete;
  ~Documents() {
    std::error_code ignored;
    // The error_code overload reports failure without throwing out of the destructor. Out.xml goes
    // with the folder.
    std::filesystem::remove_all(folder_, ignored);
  }

  std::string path(const char* name) const { return (folder_ / name).string(); }

 private:
  std::filesystem::path folder_;
};

const Documents& documents() {
  static const Documents written;
  return written;
}

void ResolveLinks(benchmark::State& state) {
  // Fetched before the loop, so that writing the documents is not timed.
  const Documents& docs = documents();
  for (auto _ : state) {
    // The timed body covers reading, export and teardown, with a new reference table each
    // iteration that PopRefTable ends.
    KestromRefTable* table = CreateRefTable("Model", "");
    KestromReader* reader = initializeImport(docs.path("Model.xml").c_str(), nullptr, 0);
    KestromObject* model = importContentItem(reader, 0, table);
    finalizeImport(reader);
    KestromStream* out = initializeExport(docs.path("Out.xml").c_str(), "UML13.dtd", "bench", "UML", "1.3", "1", 0);
    initializeContent(out);
    exportObject(out, model, 1);
    finalizeContent(out);
    // SkipWithError does not leave the body, so the cleanup below still runs.
    if (finalizeExport(out) == 0) state.SkipWithError("export failed");
    UMLDestroy(model);
    PopRefTable();
  }
  state.counters["links"] = linkCount;
}

}  // namespace

BENCHMARK(ResolveLinks)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
