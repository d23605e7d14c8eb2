// The host's file rules: inputs it refuses, the add-ins' base names, replacing OUT safely and
// telling what a step wrote.
#include "files.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
namespace files = xmi_rose::files;

namespace {

class HostFiles : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("xmi_rose_files_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path Write(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return dir_ / name;
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path dir_;
};

TEST(AddinBase, IsTheFileNameUpToItsFirstMarker) {
  const struct {
    const char* name;
    const char* marker;
    std::optional<std::string> base;
  } cases[] = {
      {"/d/a.xmldir/out.xml", ".xml", "/d/a.xmldir/out."},
      {"out.XML", ".xml", "out."},
      {"x.xml.xml", ".xml", "x."},
      {"model.mdl", ".mdl", "model."},
      {"/d/a.xmldir/out.txt", ".xml", std::nullopt},
      {"noext", ".mdl", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(files::AddinBase(c.name, c.marker), c.base) << c.name;
}

TEST_F(HostFiles, InputsThatAreNotReadableFilesAreRefusedWithoutBeingOpened) {
  const fs::path fifo = dir_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(files::InputProblem(fifo), "not a regular file");  // would block if opened
  EXPECT_EQ(files::InputProblem("/dev/zero"), "not a regular file");
  EXPECT_EQ(files::InputProblem(dir_), "is a folder");
  EXPECT_EQ(files::InputProblem(dir_ / "missing"), "No such file or directory");
  EXPECT_EQ(files::InputProblem(Write("model.mdl", "x")), std::nullopt);
  EXPECT_EQ(files::Head(Write("long.mdl", std::string(10000, 'a')), 16), std::string(16, 'a'));
}

TEST_F(HostFiles, ExistingOutputsAreNamedUnlessForced) {
  const fs::path taken = Write("taken.xml", "old");
  EXPECT_EQ(files::ExistingOutput({dir_ / "free.xml", taken}, false), taken);
  EXPECT_EQ(files::ExistingOutput({dir_ / "free.xml", taken}, true), std::nullopt);
  fs::create_symlink(dir_ / "nowhere", dir_ / "dangling.xml");
  EXPECT_EQ(files::ExistingOutput({dir_ / "dangling.xml"}, false), dir_ / "dangling.xml");
}

// Across file systems the new file is copied beside OUT and renamed over it; a failure keeps
// both files as they were.
TEST_F(HostFiles, MovingReplacesOutWholeOrNotAtAll) {
  const fs::path other = fs::path("/dev/shm") / ("xmi_rose_files_" + std::to_string(::getpid()));
  std::error_code error;
  fs::create_directories(other, error);
  const std::vector<fs::path> sources = {dir_ / "staged.mdl", other / "staged.mdl"};
  for (const fs::path& from : sources) {
    std::ofstream(from, std::ios::binary) << "new model";
    const fs::path out = Write("out.mdl", "old model");
    EXPECT_EQ(files::MoveReplacing(from, out), std::nullopt) << from;
    EXPECT_EQ(Read(out), "new model");
    EXPECT_FALSE(fs::exists(from));
  }
  std::ofstream(other / "staged.mdl", std::ios::binary) << "new model";
  const auto failed = files::MoveReplacing(other / "staged.mdl", dir_ / "missing" / "out.mdl");
  EXPECT_NE(failed, std::nullopt);
  EXPECT_EQ(Read(other / "staged.mdl"), "new model");  // kept, for the user to be told where
  EXPECT_EQ(Names(), std::vector<std::string>{"out.mdl"});  // no temporary file left
  fs::remove_all(other, error);
}

TEST_F(HostFiles, ChangesNameOnlyWhatAStepWrote) {
  const fs::path kept = Write("kept.xml", "old");
  const fs::path replaced = Write("replaced.dvt", "old");
  const files::Changes changes({kept, replaced, dir_ / "made.log", dir_ / "never.log"});
  std::ofstream(dir_ / "made.log") << "new";
  const fs::path temporary = Write("replaced.dvt.part", "new");
  fs::rename(temporary, replaced);
  EXPECT_EQ(changes.Written(), (std::vector<fs::path>{replaced, dir_ / "made.log"}));
}

}  // namespace
