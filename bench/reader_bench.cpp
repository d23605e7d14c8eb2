// Speed of the XMI reader: a document of 100 000 classes with five attributes each, written once,
// then imported through the flat interface; beside it a bare DOM parse of the same file with the
// reader's parser settings, so that the share of the parse in an import shows.
#include <kestrom/kestrom.h>

#include <xmi/xml_input.hpp>

#include <benchmark/benchmark.h>
#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int classCount = 100000;
constexpr int attributesPerClass = 5;

// The document, written on first use and removed at exit.
class Document {
 public:
  Document() : path_(std::filesystem::temp_directory_path() / ("kestrom-reader-bench-" + std::to_string(getpid()) + ".xml")) {
    KestromRefTable* table = CreateRefTable("bench", "");
    KestromObject* model = UMLCreate("Model");
    setXid(model, "model");
    setName(model, "Model");
    setRefTable(model, table);
    KestromObject* type = UMLCreate("DataType");
    setXid(type, "int");
    setName(type, "Integer");
    Add_Object(getOwnedElement(model), type);
    for (int c = 0; c < classCount; ++c) {
      const std::string classId = "c" + std::to_string(c);
      KestromObject* cls = UMLCreate("Class");
      setXid(cls, classId.c_str());
      setName(cls, ("Class" + std::to_string(c)).c_str());
      for (int a = 0; a < attributesPerClass; ++a) {
        KestromObject* attribute = UMLCreate("Attribute");
        setXid(attribute, (classId + "a" + std::to_string(a)).c_str());
        setName(attribute, ("attribute" + std::to_string(a)).c_str());
        setType_ref(attribute, "int");
        Add_Object(getFeature(cls), attribute);
      }
      Add_Object(getOwnedElement(model), cls);
    }
    KestromStream* out = initializeExport(path_.c_str(), "UML13.dtd", "bench", "UML", "1.3", "1", 0);
    initializeContent(out);
    exportObject(out, model, 1);
    finalizeContent(out);
    if (finalizeExport(out) == 0) std::abort();
    UMLDestroy(model);
    PopRefTable();
  }
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;
  ~Document() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }

  const std::string& path() const { return path_.native(); }
  std::int64_t bytes() const { return static_cast<std::int64_t>(std::filesystem::file_size(path_)); }

 private:
  std::filesystem::path path_;
};

const Document& document() {
  static const Document written;
  return written;
}

void Import(benchmark::State& state) {
  const Document& doc = document();
  for (auto _ : state) {
    KestromRefTable* table = CreateRefTable("import", "");
    KestromReader* reader = initializeImport(doc.path().c_str(), nullptr, 0);
    if (importParseOK(reader) == 0) state.SkipWithError("parse failed");
    for (std::int32_t i = 0, n = countImportableContents(reader); i < n; ++i) {
      KestromObject* model = importContentItem(reader, i, table);
      benchmark::DoNotOptimize(model);
      UMLDestroy(model);
    }
    finalizeImport(reader);
    PopRefTable();
  }
  state.SetBytesProcessed(state.iterations() * doc.bytes());
  state.counters["classes"] = classCount;
}

// The parser as the reader sets it up, without anything read from the tree.
void DomParse(benchmark::State& state) {
  const Document& doc = document();
  xercesc::XMLPlatformUtils::Initialize();
  XMLCh* path = xercesc::XMLString::transcode(doc.path().c_str());
  for (auto _ : state) {
    xmi::UntrustedDomParser parser(false, static_cast<std::size_t>(doc.bytes()));
    parser.parse(xercesc::LocalFileInputSource(path));
    benchmark::DoNotOptimize(parser.getDocument());
  }
  xercesc::XMLString::release(&path);
  state.SetBytesProcessed(state.iterations() * doc.bytes());
}

}  // namespace

BENCHMARK(Import)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(DomParse)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
