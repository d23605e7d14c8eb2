// A model with controlled units: units load from their file_name, a missing, cyclic, broken or
// oversized one is reported and the rest loads, quidu that name no quid are warnings.
#include "platform/rose/petal/reader.hpp"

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
