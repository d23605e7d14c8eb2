// Petal files that xmi-rose writes open in an independent modeller that reads Rose files:
// umbrello loads them headless, logs no error of its Rose import, and draws every class diagram.
#include "../support/command.hpp"
#include "../support/scratch.hpp"

#include <platform/rose/petal/reader.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace petal = platform::rose::petal;

namespace {

using Outcome = xmi_test::CommandResult;
using xmi_test::RunCommand;

bool Installed(const std::string& program) { return RunCommand("command -v " + program).status == 0; }

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

void CollectClassDiagrams(const petal::Node& node, std::vector<std::string>& names) {
  if (node.kind == petal::Node::Kind::Object && node.type == "ClassDiagram" && !node.names.empty())
    names.push_back(node.names.front());
  for (const petal::Attribute& attribute : node.attributes) CollectClassDiagrams(attribute.value, names);
  for (const petal::Node& item : node.items) CollectClassDiagrams(item, names);
}

std::vector<std::string> ClassDiagrams(const fs::path& model) {
  std::vector<std::string> names;
  const petal::ReadResult read = petal::ReadFile(model);
  if (read.document)
    for (const petal::Node& object : read.document->objects) CollectClassDiagrams(object, names);
  return names;
}

// Width and height from a PNG header, or 0 x 0.
std::pair<unsigned, unsigned> PngSize(const fs::path& image) {
  const std::string bytes = xmi_test::readFile(image.string());
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
  auto word = [&](std::size_t at) {
    unsigned value = 0;
    for (std::size_t i = at; i < at + 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[i]);
    return value;
  };
  return {word(16), word(20)};
}

// The error lines of the log. Errors of drawing association lines between views that overlap are
// the scene's, not the reading's; a view without a size (Rose writes none where a view has its
// kind's, and umbrello logs the same of Rose's own files) gets umbrello's default.
std::vector<std::string> ImportErrors(const std::string& log) {
  std::vector<std::string> errors;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);)
    if (line.find("[E]") != std::string::npos && line.find("AssociationWidget::") == std::string::npos &&
        line.find(": no width found, using default") == std::string::npos &&
        line.find(": no height found, using default") == std::string::npos)
      errors.push_back(line);
  return errors;
}

class UmbrelloTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!Installed("umbrello5") || !Installed("dbus-run-session"))
      GTEST_SKIP() << "umbrello5 or dbus-run-session is not installed (scripts/run-tests installs both)";
  }

  Outcome XmiRose(const std::string& arguments) const {
    return RunCommand("cd " + Quoted(scratch_.root()) + " && " XMI_ROSE_BINARY " " + arguments);
  }

  // Opens the model in umbrello with a home of its own and exports every diagram as PNG.
  void ExpectOpens(const std::string& name) const {
    SCOPED_TRACE(name);
    const fs::path model = scratch_.root() / name;
    const fs::path home = scratch_.root() / (name + ".home");
    const fs::path images = scratch_.root() / (name + ".png");
    fs::create_directories(home);
    fs::permissions(home, fs::perms::owner_all, fs::perm_options::replace);
    fs::create_directories(images);
    // A dialog waits for an answer that never comes: the timeout ends it, as a failure.
    const Outcome opened = RunCommand("env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME HOME=" + Quoted(home) +
                                 " XDG_RUNTIME_DIR=" + Quoted(home) + " UMBRELLO_LOG_TO_CONSOLE=1"
                                 " QT_QPA_PLATFORM=offscreen timeout 120 dbus-run-session -- umbrello5 --export png"
                                 " --directory " + Quoted(images) + " " + Quoted(model) + " < /dev/null");
    EXPECT_EQ(opened.status, 0) << (opened.status == 124 ? "timed out (a dialog?)\n" : "") << opened.output;
    EXPECT_EQ(ImportErrors(opened.output), std::vector<std::string>{});

    const std::vector<std::string> diagrams = ClassDiagrams(model);
    ASSERT_FALSE(diagrams.empty());
    EXPECT_EQ(std::set<std::string>(diagrams.begin(), diagrams.end()).size(), diagrams.size())
        << "images are named after their diagrams";
    for (const std::string& diagram : diagrams) {
      const auto [width, height] = PngSize(images / (diagram + ".png"));
      EXPECT_GT(width, 10u) << diagram;
      EXPECT_GT(height, 10u) << diagram;
    }
  }

  xmi_test::ScratchDir scratch_;
};

TEST_F(UmbrelloTest, TheSampleSavedAsPetalOpens) {
  const Outcome sample = XmiRose("sample sample.mdl");
  ASSERT_EQ(sample.status, 0) << sample.output;
  ExpectOpens("sample.mdl");
}

TEST_F(UmbrelloTest, AModelThatImportWritesOpens) {
  ASSERT_EQ(XmiRose("sample original.mdl").status, 0);
  const Outcome exported = XmiRose("export original.mdl model.xml --silence-repeats");
  ASSERT_EQ(exported.status, 0) << exported.output;
  const Outcome imported = XmiRose("import model.xml imported.mdl --silence-repeats");
  ASSERT_EQ(imported.status, 0) << imported.output;
  ExpectOpens("imported.mdl");
}

}  // namespace
