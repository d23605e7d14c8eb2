// A model with controlled units: units load from their file_name, a missing, cyclic, broken or
// oversized one is reported and the rest loads, quidu that name no quid are warnings.
#include "platform/rose/petal/reader.hpp"
#include "platform/rose/petal/writer.hpp"

#include "../../../support/shared_data.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace petal = platform::rose::petal;

namespace {

std::filesystem::path RoseCorpus() { return xmi_test::RoseCorpusFolder().path; }

std::vector<const petal::Diagnostic*> Of(const petal::Model& model, petal::Problem problem) {
  std::vector<const petal::Diagnostic*> found;
  for (const petal::Diagnostic& diagnostic : model.diagnostics)
    if (diagnostic.problem == problem) found.push_back(&diagnostic);
  return found;
}

// A scratch folder of petal files, removed afterwards.
class Folder {
 public:
  Folder() : path_(std::filesystem::temp_directory_path() / ("petal-units-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path_);
  }
  ~Folder() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }

  void Add(const std::string& name, const std::string& body) {
    std::filesystem::create_directories((path_ / name).parent_path());
    std::ofstream(path_ / name, std::ios::binary) << "(object Petal version 47)\n" << body;
  }

 private:
  std::filesystem::path path_;
};

std::string Unit(const std::string& name, const std::string& fileName) {
  return "(object Class_Category \"" + name + "\" is_unit TRUE is_loaded FALSE file_name \"" + fileName + "\")";
}

}  // namespace

TEST(PetalUnits, CorpusModelLoadsItsUnitsAndReportsTheMissingOne) {
  XMI_SKIP_WITHOUT(xmi_test::RoseCorpusFolder());
  const std::filesystem::path root = std::filesystem::absolute(RoseCorpus() / "multi-p47-jem");
  const petal::Model model = petal::LoadModel(root / "org.eclipse.jem.beaninfo/rose/introspect.mdl", {{"WorkspaceRoot", root.string()}});
  ASSERT_EQ(model.files.size(), 3u);
  EXPECT_FALSE(petal::HasError(model.diagnostics));
  EXPECT_EQ(model.files[1].path.filename(), "edocjava2.cat");
  EXPECT_EQ(model.files[1].fileName, "$WorkspaceRoot\\org.eclipse.jem\\rose\\edocjava2.cat");
  EXPECT_EQ(model.files[1].owner, 0u);
  EXPECT_EQ(model.files[2].path.filename(), "beaninfo.cat");
  EXPECT_EQ(model.files[2].document.objects.front().names.front(), "beaninfo");

  const auto missing = Of(model, petal::Problem::MissingUnit);
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_NE(missing[0]->message.find("org.eclipse.emf.Ecore.cat"), std::string::npos);
  EXPECT_EQ(std::filesystem::path(missing[0]->file).filename(), "introspect.mdl");
  EXPECT_EQ(missing[0]->at.line, 100);
  // What dangles points into the missing unit only.
  EXPECT_EQ(Of(model, petal::Problem::DanglingQuidu).size(), 24u);
}

TEST(PetalUnits, WithoutThePathMapEveryUnitIsMissing) {
  XMI_SKIP_WITHOUT(xmi_test::RoseCorpusFolder());
  const petal::Model model = petal::LoadModel(RoseCorpus() / "multi-p47-jem/org.eclipse.jem.beaninfo/rose/introspect.mdl");
  ASSERT_EQ(model.files.size(), 1u);
  EXPECT_EQ(Of(model, petal::Problem::MissingUnit).size(), 3u);
}

TEST(PetalUnits, CyclicAndBrokenUnitsAreReportedAndTheRestLoads) {
  Folder folder;
  folder.Add("model.mdl", "(object Design \"Logical View\" units (list L " + Unit("a", "units\\\\a.cat") + " " +
                              Unit("bad", "units/bad.cat") + " " + Unit("huge", "units/huge.cat") + "))");
  folder.Add("units/a.cat", "(object Class_Category \"a\" quid \"A1\" units (list L " + Unit("b", "$U\\\\b.cat") + "))");
  folder.Add("units/b.cat", "(object Class_Category \"b\" quidu \"A1\" units (list L " + Unit("a", "units/a.cat") + "))");
  folder.Add("units/bad.cat", "(object Class_Category \"bad\" quid \"12)");
  folder.Add("units/huge.cat", "");
  std::filesystem::resize_file(folder.path() / "units/huge.cat", std::uintmax_t{1} << 40);  // sparse: claims 1 TB
  const petal::Model model = petal::LoadModel(folder.path() / "model.mdl", {{"U", "units"}});
  ASSERT_EQ(model.files.size(), 3u);
  EXPECT_EQ(model.files[2].owner, 1u);
  const auto cyclic = Of(model, petal::Problem::CyclicUnit);
  ASSERT_EQ(cyclic.size(), 1u);
  EXPECT_EQ(std::filesystem::path(cyclic[0]->file).filename(), "b.cat");
  EXPECT_EQ(cyclic[0]->at.line, 2);
  const auto broken = Of(model, petal::Problem::UnterminatedString);
  ASSERT_EQ(broken.size(), 1u);
  EXPECT_EQ(std::filesystem::path(broken[0]->file).filename(), "bad.cat");
  const auto huge = Of(model, petal::Problem::TooLarge);
  ASSERT_EQ(huge.size(), 1u);
  EXPECT_EQ(std::filesystem::path(huge[0]->file).filename(), "huge.cat");
  EXPECT_TRUE(huge[0]->error);
  EXPECT_TRUE(Of(model, petal::Problem::DanglingQuidu).empty());
}

// Quids and quidus of both files meet in one table; what dangles is reported in file order, but
// not the quidu of twelve zeros, which names nothing on purpose.
TEST(PetalUnits, DanglingQuidusAreReportedInFileOrder) {
  Folder folder;
  std::string model = "(object Design \"Logical View\" units (list L " + Unit("a", "a.cat");
  std::string unit = "(object Class_Category \"a\" quid \"Q0\" items (list L";
  for (int i = 1; i <= 40; ++i) {
    model += "\n(object Class \"m" + std::to_string(i) + "\" quid \"M" + std::to_string(i) + "\" quidu \"" +
             (i % 4 == 0 ? "gone-m" : "U") + std::to_string(i) + "\")";
    unit += "\n(object Class \"u" + std::to_string(i) + "\" quid \"U" + std::to_string(i) + "\" quidu \"" +
            (i % 5 == 0 ? "gone-u" : "M") + std::to_string(i) + "\")";
  }
  unit += "\n(object Message \"no operation\" quid \"N1\" quidu \"000000000000\")";
  folder.Add("model.mdl", model + "))");
  folder.Add("a.cat", unit + "))");
  const petal::Model loaded = petal::LoadModel(folder.path() / "model.mdl");
  ASSERT_EQ(loaded.files.size(), 2u);
  std::vector<std::string> reported;
  for (const petal::Diagnostic* dangling : Of(loaded, petal::Problem::DanglingQuidu))
    reported.push_back(std::filesystem::path(dangling->file).filename().string() + ":" +
                       std::to_string(dangling->at.line) + " " + dangling->message);
  std::vector<std::string> expected;
  for (int i = 4; i <= 40; i += 4)
    expected.push_back("model.mdl:" + std::to_string(i + 2) + " quidu \"gone-m" + std::to_string(i) +
                       "\" names no quid of the model");
  for (int i = 5; i <= 40; i += 5)
    expected.push_back("a.cat:" + std::to_string(i + 2) + " quidu \"gone-u" + std::to_string(i) +
                       "\" names no quid of the model");
  EXPECT_EQ(reported, expected);
}

TEST(PetalUnits, FileNamesResolveThroughPathMaps) {
  const petal::PathMap map{{"A", "/root"}, {"A_1", "relative\\dir"}};
  struct Case {
    const char* fileName;
    const char* folder;
    std::optional<std::filesystem::path> expected;
  };
  const Case cases[] = {
      {"$A\\x\\y.cat", "/model", "/root/x/y.cat"},
      {"$A/x\\y.sub", "/model", "/root/x/y.sub"},
      {"sub/u.cat", "/model", "/model/sub/u.cat"},
      {"..\\u.cat", "/model/folder", "/model/u.cat"},
      {"$A_1\\u.cat", "/model", "/model/relative/dir/u.cat"},
      {"$B\\u.cat", "/model", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileName);
    EXPECT_EQ(petal::ResolveUnitPath(c.fileName, map, c.folder), c.expected);
  }
}

// Stubs that name one unit file again and again (each level's unit named ten times by the one
// above): the file loads once, for its first stub, and every further stub is reported.
TEST(PetalUnits, AUnitFileLoadsOnceHoweverManyStubsNameIt) {
  Folder folder;
  constexpr int kLevels = 4;
  constexpr int kStubs = 10;
  for (int level = 0; level <= kLevels; ++level) {
    std::string stubs;
    for (int i = 0; level < kLevels && i < kStubs; ++i)
      stubs += Unit("U" + std::to_string(level + 1) + "_" + std::to_string(i), "u" + std::to_string(level + 1) + ".cat") + " ";
    const std::string body = "units (list L " + stubs + ")";
    if (level == 0)
      folder.Add("model.mdl", "(object Design \"Logical View\" " + body + ")");
    else
      folder.Add("u" + std::to_string(level) + ".cat", "(object Class_Category \"u" + std::to_string(level) + "\" " + body + ")");
  }
  const petal::Model model = petal::LoadModel(folder.path() / "model.mdl");
  ASSERT_EQ(model.files.size(), kLevels + 1u);
  for (std::size_t i = 1; i < model.files.size(); ++i) {
    EXPECT_EQ(model.files[i].owner, i - 1);
    EXPECT_EQ(model.files[i].at.line, 2);  // the first stub of its owner
  }
  const auto repeated = Of(model, petal::Problem::RepeatedUnit);
  EXPECT_EQ(repeated.size(), std::size_t{kLevels * (kStubs - 1)});
  EXPECT_NE(repeated.back()->message.find("\"u1.cat\" is loaded already, for the stub at "), std::string::npos);
  EXPECT_FALSE(petal::HasError(model.diagnostics));

  // Past a model's limits, a unit is reported and not loaded.
  const std::filesystem::path path = folder.path() / "model.mdl";
  const petal::Model few = petal::LoadModel(path, {}, {.files = 3});
  EXPECT_EQ(few.files.size(), 3u);
  ASSERT_EQ(Of(few, petal::Problem::UnitLimit).size(), 1u);
  EXPECT_NE(Of(few, petal::Problem::UnitLimit).front()->message.find("\"u3.cat\" not loaded: a model loads at most 3 files"),
            std::string::npos);
  // The files loaded so far count: once they reach the limit, no further unit loads.
  const petal::Model small = petal::LoadModel(path, {}, {.bytes = std::filesystem::file_size(path) + 10});
  EXPECT_EQ(small.files.size(), 2u);
  EXPECT_EQ(Of(small, petal::Problem::UnitLimit).size(), 1u);
}

namespace {

// A chain of units as Rose writes nested packages: the model's logical view holds the stub of
// u1.cat, and each unit holds a class and the stub of the next one.
void WriteChain(Folder& folder, int units) {
  folder.Add("model.mdl", "(object Design \"Logical View\" root_category (object Class_Category \"Logical View\" "
                          "logical_models (list unit_reference_list " + Unit("U1", "u1.cat") + ")))");
  for (int i = 1; i <= units; ++i) {
    const std::string name = "U" + std::to_string(i);
    folder.Add("u" + std::to_string(i) + ".cat",
               "(object Class_Category \"" + name + "\" logical_models (list unit_reference_list (object Class \"C" +
                   std::to_string(i) + "\")" +
                   (i < units ? " " + Unit("U" + std::to_string(i + 1), "u" + std::to_string(i + 1) + ".cat") : "") + "))");
  }
}

// The model's tree with each loaded unit in place of its stub, as one file would hold it.
petal::Node Inlined(const petal::Model& model, std::size_t file) {
  petal::Node top = model.files[file].document.objects.front();
  std::vector<petal::Node*> pending = {&top};
  while (!pending.empty()) {
    petal::Node* node = pending.back();
    pending.pop_back();
    const std::string_view fileName = node->FindText("file_name");
    std::size_t unit = 1;
    while (unit < model.files.size() && !(model.files[unit].owner == file && model.files[unit].fileName == fileName)) ++unit;
    if (!fileName.empty() && unit < model.files.size()) {
      *node = Inlined(model, unit);
      continue;
    }
    for (petal::Attribute& attribute : node->attributes) pending.push_back(&attribute.value);
    for (petal::Node& item : node->items) pending.push_back(&item);
  }
  return top;
}

}  // namespace

// One nesting limit through the units: a unit nests from the depth of its stub, so a chain stops
// with an error of the unit that would go deeper, and what loads fits one file that reads.
TEST(PetalUnits, NestingIsBoundedThroughTheUnits) {
  Folder folder;
  WriteChain(folder, 100);
  const petal::Model model = petal::LoadModel(folder.path() / "model.mdl");
  // The model's stub is 3 levels deep, each unit's 2: u62 nests to 3 + 61 * 2 + 2 = 127.
  ASSERT_EQ(model.files.size(), 63u);
  const auto deep = Of(model, petal::Problem::TooDeep);
  ASSERT_EQ(deep.size(), 1u);
  EXPECT_TRUE(deep[0]->error);
  EXPECT_EQ(std::filesystem::path(deep[0]->file).filename(), "u63.cat");
  EXPECT_NE(deep[0]->message.find("nesting deeper than 128 levels, 127 of them in the files that hold this unit"),
            std::string::npos) << deep[0]->message;

  petal::Document whole = model.files.front().document;
  whole.objects.front() = Inlined(model, 0);
  EXPECT_TRUE(petal::WithinDepthLimit(whole));
  const petal::ReadResult again = petal::Read(petal::Write(whole), "whole.mdl");
  EXPECT_TRUE(again.document) << petal::Describe(again.diagnostics.front());
}

// Units whose stubs are their files' top objects nest no deeper, however long the chain: they
// load one after another, not each inside the load of the one before.
TEST(PetalUnits, ALongChainOfUnitsLoadsWithoutRecursion) {
  Folder folder;
  constexpr int kUnits = 9000;
  folder.Add("model.mdl", Unit("u1", "u1.cat"));
  for (int i = 1; i <= kUnits; ++i)
    folder.Add("u" + std::to_string(i) + ".cat", i < kUnits ? Unit("u" + std::to_string(i + 1), "u" + std::to_string(i + 1) + ".cat")
                                                              : "(object Class_Category \"last\")");
  const petal::Model model = petal::LoadModel(folder.path() / "model.mdl");
  ASSERT_EQ(model.files.size(), kUnits + 1u);
  EXPECT_EQ(model.files.back().owner, std::size_t{kUnits - 1});
  EXPECT_TRUE(model.diagnostics.empty()) << petal::Describe(model.diagnostics.front());
}

// A unit that does not read is read once however many stubs name it, and what it took counts
// against the model's limits like a unit that loads.
TEST(PetalUnits, AUnitThatDoesNotReadIsReadOnceAndCounts) {
  Folder folder;
  constexpr int kStubs = 20;
  std::string stubs;
  for (int i = 0; i < kStubs; ++i) stubs += Unit("S" + std::to_string(i), "big.cat") + " ";
  folder.Add("model.mdl", "(object Design \"Logical View\" units (list L " + stubs + "))");
  std::ofstream(folder.path() / "big.cat", std::ios::binary).close();
  std::filesystem::resize_file(folder.path() / "big.cat", petal::kMaxFileBytes - 1);  // zeros: no petal file
  const petal::Model model = petal::LoadModel(folder.path() / "model.mdl");
  EXPECT_EQ(model.files.size(), 1u);
  EXPECT_EQ(Of(model, petal::Problem::NotPetal).size(), 1u);
  const auto repeated = Of(model, petal::Problem::RepeatedUnit);
  ASSERT_EQ(repeated.size(), kStubs - 1u);
  EXPECT_NE(repeated[0]->message.find("\"big.cat\" did not read, for the stub at "), std::string::npos) << repeated[0]->message;

  // Units that do not read, one each: the files, bytes and values tried count.
  std::string distinct;
  for (int i = 0; i < 4; ++i) {
    const std::string name = "bad" + std::to_string(i) + ".cat";
    distinct += Unit("B" + std::to_string(i), name) + " ";
    std::ofstream(folder.path() / name, std::ios::binary) << "(object Petal version 47)\n(object Class \"x\" a \""
                                                          << std::string(1000, 'x') << "\" b (list L 1 2 3 4 5 6 7 8 9 @)";
  }
  folder.Add("distinct.mdl", "(object Design \"Logical View\" units (list L " + distinct + "))");
  const std::filesystem::path path = folder.path() / "distinct.mdl";
  const std::uintmax_t bytes = std::filesystem::file_size(path);
  const struct {
    petal::LoadLimits limits;
    petal::Problem problem;
    std::size_t tried;
    bool limited;
  } cases[] = {{{}, petal::Problem::Syntax, 4, false},
               {{.files = 3}, petal::Problem::Syntax, 2, true},
               {{.bytes = bytes + 10}, petal::Problem::Syntax, 1, true},
               {{.values = 25}, petal::Problem::TooLarge, 4, false}};  // 20 in the model, 5 left for each
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tried);
    const petal::Model tried = petal::LoadModel(path, {}, c.limits);
    ASSERT_EQ(tried.files.size(), 1u);
    EXPECT_EQ(Of(tried, c.problem).size(), c.tried);
    EXPECT_EQ(Of(tried, petal::Problem::UnitLimit).size(), c.limited ? 1u : 0u);
  }
}
