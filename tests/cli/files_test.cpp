// The host's file rules: inputs and outputs it refuses, the add-ins' base names, copying and
// replacing OUT safely, and the staged names told as the user's.
#include "files.hpp"
#include "staged_names.hpp"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <string_view>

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

// What a command refuses before any work: an output that exists (without --force), and even
// with --force a folder or a read-only file.
TEST_F(HostFiles, OutputsThatExistAreRefusedUnlessForcedAndFoldersAlways) {
  const fs::path taken = Write("taken.xml", "old");
  const fs::path readOnly = Write("read-only.xml", "old");
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read);
  fs::create_directory(dir_ / "folder.mdl");
  fs::create_symlink(dir_ / "nowhere", dir_ / "dangling.xml");
  const fs::path free = dir_ / "free.xml";
  const struct {
    fs::path output;
    bool force;
    std::optional<std::string> problem;
  } cases[] = {
      {free, false, std::nullopt},
      {taken, false, taken.string() + ": exists; --force replaces it"},
      {taken, true, std::nullopt},
      {dir_ / "dangling.xml", false, (dir_ / "dangling.xml").string() + ": exists; --force replaces it"},
      {dir_ / "dangling.xml", true, std::nullopt},
      {dir_ / "folder.mdl", false, (dir_ / "folder.mdl").string() + ": Is a directory"},
      {dir_ / "folder.mdl", true, (dir_ / "folder.mdl").string() + ": Is a directory"},
      {readOnly, true, readOnly.string() + ": read-only, not replaced"},
  };
  for (const auto& c : cases) EXPECT_EQ(files::OutputProblem({free, c.output}, c.force), c.problem) << c.output;
}

// A copy that fails says why, as the system said it, and leaves no part of the copy.
TEST_F(HostFiles, AFailedCopyNamesItsReason) {
  const fs::path from = Write("in.xml", std::string(64 * 1024, 'x'));
  EXPECT_EQ(files::CopyToNew(from, dir_ / "copy.xml"), std::nullopt);
  EXPECT_EQ(Read(dir_ / "copy.xml"), Read(from));
  EXPECT_EQ(files::CopyToNew(from, dir_ / "copy.xml"), (dir_ / "copy.xml").string() + ": File exists");
  EXPECT_EQ(files::CopyToNew(dir_ / "missing", dir_ / "other.xml"),
            (dir_ / "missing").string() + ": No such file or directory");

  // A file that cannot grow, as on a full file system: the write's own reason.
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = before;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const auto failed = files::CopyToNew(from, dir_ / "cut.xml");
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(failed, (dir_ / "cut.xml").string() + ": File too large");
  EXPECT_FALSE(fs::exists(dir_ / "cut.xml"));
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

// The add-ins' texts name their staged files: the user reads their own names instead.
TEST(StagedNames, TellStagedFilesByTheUsersNames) {
  xmi_rose::StagedNames names("out/.xmi-rose-AbC123", "out");
  names.Add("out/.xmi-rose-AbC123/in.xml", "../xmi/shop.xml");
  names.Add("out/.xmi-rose-AbC123/in.xml.log", "out/shop.log");
  names.AddAny(".mdl", "out/shop.mdl");
  const struct {
    const char* text;
    const char* told;
  } cases[] = {
      {"Parsing: out/.xmi-rose-AbC123/in.xml: Error: at 3", "Parsing: ../xmi/shop.xml: Error: at 3"},
      {"see out/.xmi-rose-AbC123/in.xml.log", "see out/shop.log"},  // the longest name that fits
      {"Cannot write model file: out/.xmi-rose-AbC123/Sample Model.mdl: File name too long",
       "Cannot write model file: out/shop.mdl: File name too long"},
      {"folder out/.xmi-rose-AbC123 is full", "folder out is full"},
      {"out/.xmi-rose-AbC123/other.txt\nnext.mdl", "out/other.txt\nnext.mdl"},  // the model's name is on its line
      {"twice: out/.xmi-rose-AbC123/in.xml out/.xmi-rose-AbC123/in.xml", "twice: ../xmi/shop.xml ../xmi/shop.xml"},
      {"nothing staged", "nothing staged"},
  };
  for (const auto& c : cases) EXPECT_EQ(names(c.text), c.told) << c.text;
}

// A name of the staging folder that is none of its files is looked at on its own line: a log of
// many such lines is read once, ten times the lines taking about ten times as long.
TEST(StagedNames, ALogOfManyLinesIsReadOnce) {
  xmi_rose::StagedNames names("out/.xmi-rose-AbC123", "out");
  names.AddAny(".mdl", "out/shop.mdl");
  constexpr int kRounds = 3;
  const auto seconds = [&](int lines) {
    std::string log;
    for (int line = 0; line < lines; ++line) log += "out/.xmi-rose-AbC123/other.txt\n";
    double best = 0;
    for (int round = 0; round < kRounds; ++round) {  // the best of a few, against a busy machine
      const auto start = std::chrono::steady_clock::now();
      EXPECT_EQ(names(log).size(), log.size() - lines * std::string_view("/.xmi-rose-AbC123").size());
      const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      best = round == 0 ? took : std::min(best, took);
    }
    return best;
  };
  constexpr int kFew = 10'000, kMany = 100'000;
  const double few = seconds(kFew), many = seconds(kMany);
  EXPECT_LT(many / few, 30.0) << few << " s for " << kFew << " lines, " << many << " s for " << kMany;
}

// A trace or log goes over the user's file with the user's names inside, in its own encoding.
TEST_F(HostFiles, StagedTextsAreMovedWithTheUsersNames) {
  fs::create_directory(dir_ / ".xmi-rose-x");
  xmi_rose::StagedNames names(dir_ / ".xmi-rose-x", dir_);
  names.Add(dir_ / ".xmi-rose-x" / "out.xml", dir_ / "Out.XML");
  const std::string staged = (dir_ / ".xmi-rose-x" / "out.xml").string();
  const std::string user = (dir_ / "Out.XML").string();
  const auto utf16 = [](const std::string& text) {
    std::string bytes = "\xFF\xFE";
    for (const char c : text) bytes += std::string{c, '\0'};
    return bytes;
  };
  const struct {
    std::string before, after;
  } cases[] = {
      {"Error writing " + staged + "\n", "Error writing " + user + "\n"},
      {utf16("Error writing " + staged + "\r\n"), utf16("Error writing " + user + "\r\n")},
  };
  for (const auto& c : cases) {
    std::ofstream(dir_ / ".xmi-rose-x" / "out.log", std::ios::binary) << c.before;
    EXPECT_EQ(names.MoveText(dir_ / ".xmi-rose-x" / "out.log", dir_ / "out.log"), std::nullopt);
    EXPECT_EQ(Read(dir_ / "out.log"), c.after);
    EXPECT_FALSE(fs::exists(dir_ / ".xmi-rose-x" / "out.log"));
  }
}

}  // namespace
