// The stand-in's model file: identity of save and load, safe saving, and load errors by line.
#include <platform/rose/compare.hpp>
#include <platform/rose/load.hpp>
#include <platform/rose/model_file.hpp>

#include "support/sample_model.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace platform::rose;
namespace fs = std::filesystem;

// Binary mode keeps line ends as they are stored, which the search for a carriage return and the
// byte comparisons rely on. A file that cannot be opened reads as an empty string.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class ModelFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side apart. Tests within one process
    // get the same folder name, so each relies on the TearDown before it to start with an empty
    // folder.
    dir_ = fs::temp_directory_path() / ("rose_model_file_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(ModelFileTest, SaveLoadSaveGivesTheSameBytes) {
  Fixture f = rose_test::BuildSample();
  const fs::path first = dir_ / "first.mdl";
  Save(f.arena(), first);
  const std::string text = ReadFile(first);
  // With position 0, rfind can match only at the very start, so this is a prefix test: the header
  // must be the whole first line.
  ASSERT_EQ(text.rfind(std::string(kModelFileHeader) + "\n", 0), 0u);
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_EQ(text, WriteModel(rose_test::BuildSample().arena()));  // deterministic

  LoadedModel loaded = Load(first);
  ASSERT_TRUE(loaded.arena) << loaded.errors.front();
  EXPECT_TRUE(loaded.errors.empty());
  EXPECT_EQ(WriteModel(*loaded.arena), text);
  EXPECT_TRUE(Compare(f.arena(), *loaded.arena).empty());

  // The loaded model keeps its rules: R1 finds by qualified name, fresh uids follow the old.
  Fixture reopened{std::move(loaded.arena)};
  Node* account = reopened.find("Logical View::Banking::Account");
  ASSERT_NE(account, nullptr);
  EXPECT_EQ(reopened.arena().resolve("Logical View::Banking::Account", kClassKinds), account);
  Node& added = reopened.arena().create(reopened.arena().logicalView(), Kind::Class, "New");
  EXPECT_EQ(reopened.arena().findUid(added.uid()), &added);
  // Had the uid counter restarted after loading, a new node could take a uid that the file already
  // uses.
  EXPECT_GT(added.uid(), account->uid());
}

TEST_F(ModelFileTest, TextsWithEscapesSurvive) {
  Fixture f;
  // The space after \x01 is needed: a hex escape takes in all hex digits that follow, and c, a and
  // f are such digits. The text mixes a quote, a backslash, a newline, a tab, a control byte and
  // UTF-8 characters of two and three bytes.
  const std::string awkward = "q\"b\\s\nn\tt\x01 caf\xC3\xA9 \xE2\x82\xAC";
  f.logicalView().cls(awkward).doc(awkward);
  Loaded loaded = ReadModel(WriteModel(f.arena()));
  ASSERT_FALSE(loaded.error) << loaded.error->message;
  Node* cls = loaded.arena->logicalView().children().front();
  EXPECT_EQ(cls->name(), awkward);
  EXPECT_EQ(cls->text("documentation"), awkward);
}

TEST_F(ModelFileTest, FailedSaveKeepsTheExistingFile) {
  Fixture f;
  const fs::path path = dir_ / "keep.mdl";
  { std::ofstream(path) << "old"; }
  // Only the folder loses its write permission; keep.mdl keeps its own. A save that wrote straight
  // into the old file would therefore succeed here and fail the test.
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  const bool writable = ::access(dir_.c_str(), W_OK) == 0;  // root writes anyway
  if (!writable) {
    try {
      Save(f.arena(), path);
      ADD_FAILURE() << "saving into a read-only folder succeeded";
    } catch (const ModelError& error) {
      EXPECT_EQ(std::string(error.what()), "Cannot write model file: " + path.string());
    }
    EXPECT_EQ(ReadFile(path), "old");
  }
  // Permissions must come back before the saves below, and before TearDown, which could not delete
  // keep.mdl from a read-only folder.
  fs::permissions(dir_, fs::perms::owner_all);
  EXPECT_THROW(Save(f.arena(), (dir_ / "missing" / "x.mdl").string()), ModelError);
  Save(f.arena(), path);
  EXPECT_EQ(ReadFile(path), WriteModel(f.arena()));
  // The one entry is keep.mdl: neither the failed saves nor the good one may leave a temporary
  // file or a new folder behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

struct BadFile {
  const char* body;  // after the header line
  std::size_t line;
  // A part of the expected message, not the whole of it.
  const char* message;
};

TEST_F(ModelFileTest, LoadReportsTheLineOfEachError) {
  const std::string roots =
      "  Category \"Logical View\" #A2\n  Category \"Use Case View\" #A3\n"
      "  Subsystem \"Component View\" #A4\n  DeploymentDiagram \"Deployment View\" #A5\n"
      "  DefaultProperties\n";
  const std::string model = "Model \"m\" #A1\n" + roots;
  std::string deep = model;
  for (int depth = 1; depth <= 70; ++depth)
    deep += std::string(2 * depth, ' ') + "Category \"c\" #B" + std::to_string(depth) + "\n";
  // The table keeps a bare pointer into this string, so it must stay alive and unchanged until the
  // loop ends.
  const std::string deepBody = deep;
  // All bodies but the deep one also lack the Logical View, so their own error has to be reported
  // ahead of that one.
  const BadFile cases[] = {
      {"", 1, "no model"},
      {"Model m #A1\n", 2, "expected a quoted text"},
      {"Category \"x\" #A1\n", 2, "top node must be a Model"},
      {"Model \"m\" #A1\n   Category \"odd\" #A9\n", 3, "indentation"},
      {"Model \"m\" #A1\n  Widget \"w\" #A9\n", 3, "unknown kind Widget"},
      {"Model \"m\" #A1\n  Category \"c\" #A9\n    colour = \"red\"\n", 4, "unknown field colour"},
      {"Model \"m\" #A1\n  Category \"c\" #A1\n", 3, "duplicate uid A1"},
      {"Model \"m\" #A1\n  Category \"c\" #A9\n    Class \"k\" #AA\n      "
       "InheritRelation \"\" #AB\n        supplier = @FF\n",
       6, "reference to no uid FF"},
      {"Model \"m\" #A1\n  Category \"a\\qb\" #A9\n", 3, "bad escape"},
      {"Model \"m\" #A1\n  Category \"a\\u12\" #A9\n", 3, "bad escape"},
      {"Model \"m\" #A1\n  Category \"a\\uD800\" #A9\n", 3, "bad escape"},
      {"Model \"m\" #A1\n  Category \"open #A9\n", 3, "unterminated"},
      {"Model \"m\" #A1\n  Category \"c\" #A8\n    Class \"c\" #A9\n      access = Open\n", 5, "access set"},
      {"Model \"m\" #A1\n  Category \"c\" #A8\n    Class \"c\" #A9\n      abstract = yes\n", 5, "true or false"},
      {"Model \"m\" #A1\n  Attribute \"a\" #A9\n", 3, "cannot hold Attribute"},
      {"Model \"m\" #A1\n  Category \"c\"\n", 3, "expected a uid"},
      {"Model \"m\" #A1\n        Category \"c\" #A9\n", 3, "indentation"},
      {"Model \"m\" #A1\nModel \"n\" #A2\n", 3, "a second model"},
      {"Model \"m\" #A1\n", 2, "has no Logical View"},
      {deepBody.c_str(), 72, "nesting deeper"},
  };
  for (const BadFile& bad : cases) {
    const std::string text = std::string(kModelFileHeader) + "\n" + bad.body;
    Loaded loaded = ReadModel(text);
    // Stops the test here on failure, because the checks below dereference the error.
    ASSERT_TRUE(loaded.error) << bad.body;
    EXPECT_EQ(loaded.arena, nullptr);
    EXPECT_EQ(loaded.error->line, bad.line) << bad.body << loaded.error->message;
    EXPECT_NE(loaded.error->message.find(bad.message), std::string::npos)
        << bad.body << " gave " << loaded.error->message;
  }
  EXPECT_TRUE(ReadModel("not a model").error);
  EXPECT_EQ(Load((dir_ / "none.mdl").string()).errors,
            std::vector<std::string>{"Cannot read model file: " + (dir_ / "none.mdl").string()});
  // A folder gives the same message as a missing file, with no line number, as no text was read.
  EXPECT_EQ(Load(dir_.string()).errors, std::vector<std::string>{"Cannot read model file: " + dir_.string()});
  // Through Load, an error of the stand-in's text names the file and the line; leading blanks
  // before a petal header still make a petal file.
  const fs::path bad = dir_ / "bad.mdl";
  // The temporary stream closes at the end of this statement, so the text is on disk before Load
  // opens the file.
  std::ofstream(bad) << kModelFileHeader << "\nModel m #A1\n";
  EXPECT_EQ(Load(bad.string()).errors, std::vector<std::string>{bad.string() + ":2: expected a quoted text"});
  const fs::path petal = dir_ / "petal.mdl";
  std::ofstream(petal) << "\r\n\n  (object Petal version 50 _written \"Rose 7\" charSet 0)\n";
  const LoadedModel petalModel = Load(petal.string());
  ASSERT_TRUE(petalModel.arena);
  // This petal text has a header and no design, and the model is then named after the path it was
  // loaded from.
  EXPECT_EQ(petalModel.arena->model()->name(), petal.string());
  // A header line ending in \r\n is accepted even though the other lines end in \n. It also shows
  // that the model text under the deep case loads by itself, so that case fails for its depth
  // alone.
  Loaded good = ReadModel(std::string(kModelFileHeader) + "\r\n" + model);
  EXPECT_FALSE(good.error) << good.error->message;
}

}  // namespace
