// What a load reports comes back as values beside its texts: the problem, the file and line, the
// unit concerned and the $NAMEs without a path map, and the model file header's facts.
#include <platform/rose/load.hpp>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
namespace rose = platform::rose;

namespace {

// The process id in the directory's name keeps test processes that run at the same time out of
// each other's files, and the directory is made and removed around each test.
class LoadDiagnosticsTest : public testing::Test {
 protected:
  void SetUp() override { fs::create_directories(dir_); }
  void TearDown() override { fs::remove_all(dir_); }

  // Binary mode keeps the line ends as written. The stream is a temporary, so the file is flushed
  // and closed before the path is returned and Load can read it.
  std::string Add(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return (dir_ / name).string();
  }

  const fs::path dir_ = fs::temp_directory_path() / ("load-diagnostics-" + std::to_string(::getpid()));
};

std::string Stub(const std::string& name, const std::string& fileName) {
  return "\n(object Class_Category \"" + name + "\" is_unit TRUE is_loaded FALSE file_name \"" + fileName + "\")";
}

TEST_F(LoadDiagnosticsTest, EachProblemComesAsAValueBesideItsText) {
  const std::string model =
      Add("model.mdl", "(object Petal version 50 _written \"Rose 8.5.0506.2811\" charSet 134)\n"
                       "(object Design \"Logical View\" root_category (object Class_Category \"Logical View\" quid \"C0\" "
                       "logical_models (list unit_reference_list" +
                           Stub("a", "$LIB\\\\$SUB\\\\a.cat") + Stub("g", "gone.cat") + Stub("b", "bad.cat") +
                           Stub("o", "ok.cat") + Stub("p", "ok.cat") + ")))\n");
  const std::string bad = Add("bad.cat", "(object Petal version 50)\n(object Class_Category \"b\"\n  quid \"12)\n");
  Add("ok.cat", "(object Petal version 50)\n(object Class_Category \"o\" quid \"O1\")\n");
  // Only SUB has a path, so of the two names in a.cat's file name just LIB is reported as
  // unmapped.
  const rose::LoadedModel loaded = rose::Load(model, {{"SUB", "x"}});
  ASSERT_TRUE(loaded.arena);
  EXPECT_EQ(loaded.written, "Rose 8.5.0506.2811");
  EXPECT_EQ(loaded.charSet, 134);
  const struct {
    rose::LoadProblem problem;
    bool error;
    std::string file;
    std::int64_t line;
    std::string unit;
    std::vector<std::string> unmapped;
  } expected[] = {
      {rose::LoadProblem::MissingUnit, false, model, 3, "$LIB\\$SUB\\a.cat", {"LIB"}},
      {rose::LoadProblem::MissingUnit, false, model, 4, "gone.cat", {}},
      {rose::LoadProblem::UnterminatedString, true, bad, 3, "bad.cat", {}},
      {rose::LoadProblem::RepeatedUnit, false, model, 7, "ok.cat", {}},
  };
  // The loop below indexes the diagnostics by the rows of expected, so a different count must stop
  // the test here.
  ASSERT_EQ(loaded.diagnostics.size(), std::size(expected));
  EXPECT_EQ(loaded.errors.size() + loaded.warnings.size(), loaded.diagnostics.size());
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const rose::LoadDiagnostic& diagnostic = loaded.diagnostics[i];
    EXPECT_EQ(diagnostic.problem, expected[i].problem);
    EXPECT_EQ(diagnostic.error, expected[i].error);
    EXPECT_EQ(diagnostic.file, expected[i].file);
    EXPECT_EQ(diagnostic.at.line, expected[i].line);
    EXPECT_EQ(diagnostic.unit, expected[i].unit);
    EXPECT_EQ(diagnostic.unmapped, expected[i].unmapped);
  }
  EXPECT_NE(loaded.warnings.front().find("no path map gives $LIB"), std::string::npos) << loaded.warnings.front();

  const std::string missing = (dir_ / "none.mdl").string();
  // A model file that cannot be opened is itself a diagnostic, and the header facts stay empty.
  const rose::LoadedModel none = rose::Load(missing);
  ASSERT_EQ(none.diagnostics.size(), 1u);
  EXPECT_EQ(none.diagnostics.front().problem, rose::LoadProblem::CannotOpen);
  EXPECT_EQ(none.diagnostics.front().file, missing);
  EXPECT_TRUE(none.written.empty());
}

}  // namespace
