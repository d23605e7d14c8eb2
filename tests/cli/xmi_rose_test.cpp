// xmi-rose as a process: command lines, exit statuses and what it says and leaves on disk.
#include "../support/command.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Outcome = xmi_test::CommandResult;

class XmiRoseTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("xmi_rose_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    std::ofstream(dir_ / "empty.reg") << "; xmi-toolkit registry 1\n";
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // Runs xmi-rose with the arguments; `environment` is put before it as `env` assignments.
  Outcome Run(const std::string& arguments, const std::string& environment = "") const {
    return xmi_test::RunCommand("cd " + dir_.string() + " && env " + environment + " " XMI_ROSE_BINARY " " + arguments);
  }

  std::string EmptyRegistry() const { return "XMI_COM_REGISTRY=" + Path("empty.reg"); }

  fs::path dir_;
};

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(XmiRoseTest, BadCommandLinesAreUsageErrors) {
  for (const std::string arguments : {"", "bogus", "export", "export a.mdl b.xml c", "import", "sample",
                                      "compare a.mdl", "export a.mdl --unicode --mbcs", "import a.xml --start --attach",
                                      "export a.mdl --rose-version", "export a.mdl --nonsense",
                                      "export a.mdl --path-map Root", "export a.mdl --path-map =/x"}) {
    const Outcome outcome = Run(arguments);
    EXPECT_EQ(outcome.status, 64) << arguments;
    EXPECT_NE(outcome.output.find("usage: xmi-rose export"), std::string::npos) << arguments;
  }
}

TEST_F(XmiRoseTest, AModelThatDoesNotLoadIsNamedWithItsLine) {
  std::ofstream(Path("broken.mdl")) << "\n(object Petal\n    version    47\n    charSet 0)\n\n(object Design \"Logical View\"\n    is_unit TRUE\n";
  const Outcome broken = Run("export broken.mdl broken.xml");
  EXPECT_EQ(broken.status, 65);
  EXPECT_NE(broken.output.find("broken.mdl:"), std::string::npos) << broken.output;
  EXPECT_NE(broken.output.find("error"), std::string::npos) << broken.output;

  fs::create_directory(Path("folder.mdl"));
  for (const std::string model : {"missing.mdl", "folder.mdl"}) {
    const Outcome unread = Run("export " + model + " out.xml");
    EXPECT_EQ(unread.status, 65) << model;
    EXPECT_NE(unread.output.find(model + ": cannot read the model file"), std::string::npos) << unread.output;
    EXPECT_FALSE(fs::exists(Path("out.xml")));
  }
}

TEST_F(XmiRoseTest, AServerThatIsNotRegisteredIsNamed) {
  ASSERT_EQ(Run("sample model.mdl").status, 0);
  const Outcome exported = Run("export model.mdl model.xml", EmptyRegistry());
  EXPECT_EQ(exported.status, 69);
  EXPECT_NE(exported.output.find("cannot create Ambrel.Dovrett"), std::string::npos) << exported.output;

  std::ofstream(Path("in.xml")) << "<XMI/>";
  const Outcome imported = Run("import in.xml", EmptyRegistry());
  EXPECT_EQ(imported.status, 69);
  EXPECT_NE(imported.output.find("cannot create Palmund.XML2Rose"), std::string::npos) << imported.output;
  // The staging folder is gone, the input untouched.
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_EQ(entry.path().filename().string().rfind(".xmi-rose-", 0), std::string::npos);
  EXPECT_EQ(Contents(Path("in.xml")), "<XMI/>");
}

TEST_F(XmiRoseTest, AnExistingModelAtOutIsLeftWithoutForce) {
  std::ofstream(Path("in.xml")) << "<XMI/>";
  std::ofstream(Path("out.mdl")) << "keep";
  const Outcome outcome = Run("import in.xml out.mdl");
  EXPECT_EQ(outcome.status, 73);
  EXPECT_NE(outcome.output.find("out.mdl exists; --force replaces it"), std::string::npos) << outcome.output;
  EXPECT_EQ(Contents(Path("out.mdl")), "keep");
}

TEST_F(XmiRoseTest, TheSampleWritesPetalAndComparesEqualToItself) {
  const Outcome sample = Run("sample first.mdl");
  ASSERT_EQ(sample.status, 0) << sample.output;
  EXPECT_EQ(Contents(Path("first.mdl")).find("\r\n(object Petal"), 0u);
  ASSERT_EQ(Run("sample second.mdl").status, 0);
  EXPECT_EQ(Contents(Path("first.mdl")), Contents(Path("second.mdl")));  // deterministic
  const Outcome same = Run("compare first.mdl second.mdl");
  EXPECT_EQ(same.status, 0) << same.output;
  EXPECT_NE(same.output.find("equal except 0 expected losses"), std::string::npos) << same.output;
}

TEST_F(XmiRoseTest, CompareListsDifferencesOutsideTheLosses) {
  ASSERT_EQ(Run("sample a.mdl").status, 0);
  std::string text = Contents(Path("a.mdl"));
  const std::string from = "\"Overdraft\"";
  ASSERT_NE(text.find(from), std::string::npos);
  text.replace(text.find(from), from.size(), "\"Underflow\"");
  std::ofstream(Path("b.mdl"), std::ios::binary) << text;

  const Outcome different = Run("compare a.mdl b.mdl");
  EXPECT_EQ(different.status, 1);
  EXPECT_NE(different.output.find("deposit (Operation) exceptions: \"Overdraft\" / \"Underflow\""), std::string::npos)
      << different.output;
  std::ofstream(Path("losses.txt")) << "# reason\nOperation.exceptions   changed on purpose\n";
  const Outcome listed = Run("compare a.mdl b.mdl --losses losses.txt");
  EXPECT_EQ(listed.status, 0) << listed.output;
  EXPECT_NE(listed.output.find("equal except 1 expected losses"), std::string::npos) << listed.output;
}

// Both directions with the registered add-ins: the sample exported, then imported on each road.
TEST_F(XmiRoseTest, ExportAndImportOnEveryRoad) {
  ASSERT_EQ(Run("sample model.mdl").status, 0);
  const Outcome exported = Run("export model.mdl out.xml");
  ASSERT_EQ(exported.status, 0) << exported.output;
  EXPECT_NE(exported.output.find("result 0: the export ran to the end"), std::string::npos);
  EXPECT_TRUE(fs::is_regular_file(Path("out.xml")));
  EXPECT_TRUE(fs::is_regular_file(Path("out.dvt")));
  const Outcome beside = Run("export model.mdl --mbcs");
  EXPECT_EQ(beside.status, 0) << beside.output;
  EXPECT_TRUE(fs::is_regular_file(Path("model.xml")));  // without OUT the XMI goes beside the model
  const Outcome refused = Run("export model.mdl out.txt");
  EXPECT_EQ(refused.status, 3) << refused.output;
  EXPECT_FALSE(fs::exists(Path("out.txt")));

  for (const std::string road : {"", "--start", "--attach"}) {
    const std::string out = "road" + road + ".mdl";
    const Outcome imported = Run("import out.xml " + out + " " + road);
    EXPECT_EQ(imported.status, 0) << road << "\n" << imported.output;
    EXPECT_TRUE(fs::is_regular_file(Path(out))) << road;
    EXPECT_EQ(Contents(Path(out)).find("\r\n(object Petal"), 0u) << road;
    EXPECT_TRUE(fs::is_regular_file(Path("out.pmt"))) << road;
  }
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_EQ(entry.path().filename().string().rfind(".xmi-rose-", 0), std::string::npos);
}

// The demo exports and imports in one process: the import must not find the export's elements
// under the ids they share, so it builds the model an import in a process of its own builds.
TEST_F(XmiRoseTest, AnImportAfterAnExportInOneProcessBuildsTheSameModel) {
  const Outcome demo = Run("demo demo");
  ASSERT_TRUE(fs::is_regular_file(Path("demo/export/Sample.xml"))) << demo.output;
  ASSERT_TRUE(fs::is_regular_file(Path("demo/import/Sample.mdl"))) << demo.output;
  EXPECT_EQ(demo.output.find("Error in second pass"), std::string::npos) << demo.output;
  const Outcome alone = Run("import demo/export/Sample.xml alone.mdl");
  ASSERT_EQ(alone.status, 0) << alone.output;
  const Outcome same = Run("compare demo/import/Sample.mdl alone.mdl");
  EXPECT_EQ(same.status, 0) << same.output;
}

TEST_F(XmiRoseTest, RefusedAndBrokenXmiFilesGiveTheImportsCodes) {
  std::ofstream(Path("x.txt")) << "<XMI/>";
  std::ofstream(Path("broken.xml")) << "<XMI><unclosed";
  const Outcome named = Run("import x.txt");
  EXPECT_EQ(named.status, 2) << named.output;
  const Outcome broken = Run("import broken.xml");
  EXPECT_EQ(broken.status, 3) << broken.output;
  EXPECT_NE(broken.output.find("result -3: the XMI file did not parse"), std::string::npos);
  EXPECT_TRUE(fs::is_regular_file(Path("broken.pmt")));  // the trace goes beside the XMI file
  for (const auto& entry : fs::directory_iterator(dir_)) EXPECT_NE(entry.path().extension(), ".mdl");
}

}  // namespace
