// Speed of the XMI writer: a model of classes with five attributes each, built through the
// flat interface and written to a scratch file in the short and the package-qualified style.
#include <kestrom/kestrom.h>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace {

constexpr int attributesPerClass = 5;

// A Namespace owning the classes, each attribute typed by one DataType of the same table.
class Model {
 public:
  // The table is set on the DataType and the root only; classes and attributes are tied in through
  // the collections they are added to.
  explicit Model(int classes) {
    KestromRefTable* table = CreateRefTable("", nullptr);
    type_ = UMLCreate("DataType");
    setXid(type_, "int");
    setName(type_, "Integer");
    setRefTable(type_, table);
    root_ = UMLCreate("Namespace");
    setXid(root_, "model");
    setName(root_, "Model");
    setRefTable(root_, table);
    KestromObjectColl* contents = getOwnedElement(root_);
    for (int c = 0; c < classes; ++c) {
      const std::string classId = "c" + std::to_string(c);
      KestromObject* cls = UMLCreate("Class");
      setXid(cls, classId.c_str());
      setName(cls, ("Class" + std::to_string(c)).c_str());
      setQualifiedName(cls, ("Model::Class" + std::to_string(c)).c_str());
      Add_Object(contents, cls);
      KestromObjectColl* features = getFeature(cls);
      for (int a = 0; a < attributesPerClass; ++a) {
        KestromObject* attribute = UMLCreate("Attribute");
        setXid(attribute, (classId + ".a" + std::to_string(a)).c_str());
        setName(attribute, ("attribute" + std::to_string(a)).c_str());
        // Type and owner are given by id, not by pointer, so these strings must match the ids set
        // above: attribute 2 of class 7 is "c7.a2", with owner "c7" and type "int".
        setType_ref(attribute, "int");
        setOwner_ref(attribute, classId.c_str());
        Add_Object(features, attribute);
      }
    }
  }
  // The destructor destroys both objects, so a copy would destroy them a second time.
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;
  ~Model() {
    UMLDestroy(root_);
    // The DataType was never added to the root's collection, so it needs a call of its own.
    UMLDestroy(type_);
    // Pops until no table is left, not just the one made here, so a table pushed by other code
    // would not outlive a Model.
    while (PopRefTable() != nullptr) {
    }
  }

  KestromObject* root() const { return root_; }

 private:
  KestromObject* root_ = nullptr;
  KestromObject* type_ = nullptr;
};

void exportModel(benchmark::State& state, std::int32_t style) {
  const int classes = static_cast<int>(state.range(0));
  // Built before the timed loop, so that only the writing is measured.
  const Model model(classes);
  // The process id keeps benchmarks running side by side from writing to the same file.
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("kestrom-writer-bench-" + std::to_string(::getpid()) + ".xmi"))
                               .string();
  std::uintmax_t bytes = 0;
  for (auto _ : state) {
    KestromStream* out = initializeExport(path.c_str(), "UML13.dtd", "bench", "UML", "1.3", "1.0", 0);
    if (out == nullptr) {
      state.SkipWithError("cannot open the scratch file");
      break;
    }
    initializeContent(out);
    exportObject(out, model.root(), style);
    finalizeContent(out);
    // Here -1 is the result that counts as success; any other value ends the benchmark with an
    // error.
    if (finalizeExport(out) != -1) {
      state.SkipWithError("write failed");
      break;
    }
    bytes = std::filesystem::file_size(path);
  }
  std::error_code ignored;
  // With an error_code the removal does not throw, even if the file was never created.
  std::filesystem::remove(path, ignored);
  // Each class counts with its attributes, so 1000 classes give 6000 objects; the root and the
  // DataType are left out.
  const auto objects = static_cast<std::int64_t>(classes) * (1 + attributesPerClass);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
  state.SetItemsProcessed(state.iterations() * objects);
}

}  // namespace

BENCHMARK_CAPTURE(exportModel, short_form, 1)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(exportModel, package_qualified, 0)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
