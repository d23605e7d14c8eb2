// xmi-rose as a process: command lines, exit statuses and what it says and leaves on disk.
#include "../support/command.hpp"
#include "../support/shared_mechanism.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Outcome = xmi_test::CommandResult;

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

class XmiRoseTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("xmi_rose_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::ofstream(dir_ / "empty.reg") << "; xmi-toolkit registry 1\n";
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // Runs xmi-rose in the test's folder; `environment` is put before it as `env` assignments.
  Outcome Run(const std::string& arguments, const std::string& environment = "") const {
    return xmi_test::RunCommand("cd " + dir_.string() + " && env " + environment + " timeout 120 " XMI_ROSE_BINARY " " +
                                arguments);
  }

  std::string EmptyRegistry() const { return "XMI_COM_REGISTRY=" + Path("empty.reg"); }

  // The test folder's files, by name, leaving out the ones given.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  void ExpectNoStagingLeft() const {
    for (const std::string& name : Files()) EXPECT_EQ(name.rfind(".xmi-rose-", 0), std::string::npos) << name;
  }

  fs::path dir_;
};

struct Case {
  const char* arguments;
  int status;
  const char* said;  // a part of what it prints
};

TEST_F(XmiRoseTest, CommandLinesAndTheirStatuses) {
  ASSERT_EQ(Run("sample model.mdl").status, 0);
  fs::create_directory(Path("folder.mdl"));
  ASSERT_EQ(::mkfifo(Path("fifo.mdl").c_str(), 0600), 0);
  std::ofstream(Path("empty.mdl"));
  std::ofstream(Path("text.mdl")) << "hello\n";
  std::ofstream(Path("in.xml")) << "<XMI/>";
  std::ofstream(Path("in.mdl")) << "keep";
  std::ofstream(Path("taken.xml")) << "keep";
  const Case cases[] = {
      // Usage errors: the message, then the usage.
      {"", 64, "usage: xmi-rose export"},
      {"bogus", 64, "usage: xmi-rose export"},
      {"export", 64, "MODEL.mdl is required"},
      {"export a.mdl b.xml c", 64, "usage: xmi-rose export"},
      {"import", 64, "usage: xmi-rose export"},
      {"sample", 64, "usage: xmi-rose export"},
      {"compare a.mdl", 64, "usage: xmi-rose export"},
      {"export a.mdl --unicode --mbcs", 64, "excludes"},
      {"import a.xml --start --attach", 64, "excludes"},
      {"export a.mdl --rose-version", 64, "usage: xmi-rose export"},
      {"export a.mdl --nonsense", 64, "--nonsense"},
      {"export a.mdl --path-map Root", 64, "NAME=DIR"},
      {"export a.mdl --path-map =/x", 64, "NAME=DIR"},
      // The conventions of a command-line tool.
      {"--version", 0, "xmi-rose 1."},
      {"-h", 0, "usage: xmi-rose export"},
      {"--help", 0, "usage: xmi-rose export"},
      {"export --help", 0, "OUT.xml"},
      {"import -h", 0, "--validate"},
      {"compare model.mdl -- model.mdl", 0, "compare: equal"},
      {"compare model.mdl model.mdl --quiet", 0, "compare: equal"},
      // Inputs that are missing or not files: nothing runs.
      {"export missing.mdl", 66, "xmi-rose: missing.mdl: No such file or directory"},
      {"export folder.mdl out.xml", 66, "xmi-rose: folder.mdl: is a folder"},
      {"export fifo.mdl out.xml", 66, "xmi-rose: fifo.mdl: not a regular file"},
      {"import missing.xml", 66, "xmi-rose: missing.xml: No such file or directory"},
      {"compare model.mdl missing.mdl", 66, "xmi-rose: missing.mdl: No such file or directory"},
      {"compare model.mdl model.mdl --losses folder.mdl", 66, "folder.mdl: is a folder"},
      {"demo missing.mdl d", 66, "xmi-rose: missing.mdl: No such file or directory"},
      // Files that are not models.
      {"export empty.mdl out.xml", 65, "empty.mdl: not a Rose model file (it must start with '(object Petal')"},
      {"export text.mdl out.xml", 65, "text.mdl: not a Rose model file"},
      // Outputs that exist are left without --force, before any work.
      {"sample model.mdl", 73, "model.mdl: exists; --force replaces it"},
      {"export model.mdl taken.xml", 73, "taken.xml: exists; --force replaces it"},
      {"import in.xml", 73, "in.mdl: exists; --force replaces it"},
      {"import taken.xml in.mdl", 73, "in.mdl: exists; --force replaces it"},
  };
  const std::vector<std::string> before = Files();
  for (const Case& c : cases) {
    const Outcome outcome = Run(c.arguments);
    EXPECT_EQ(outcome.status, c.status) << c.arguments << "\n" << outcome.output;
    EXPECT_NE(outcome.output.find(c.said), std::string::npos) << c.arguments << "\n" << outcome.output;
    if (c.status == 64) {
      EXPECT_NE(outcome.output.find("usage: xmi-rose"), std::string::npos) << c.arguments;
    }
  }
  // No command of the table wrote or replaced anything.
  EXPECT_EQ(Files(), before);
  EXPECT_EQ(Contents(Path("in.mdl")), "keep");
  EXPECT_EQ(Contents(Path("taken.xml")), "keep");
}

TEST_F(XmiRoseTest, OptionsTakeTheirValueAfterAnEqualsSign) {
  ASSERT_EQ(Run("sample model.mdl").status, 0);
  const Outcome exported = Run("export --rose-version=8.0.0 model.mdl out.xml --trace");
  ASSERT_EQ(exported.status, 0) << exported.output;
  EXPECT_NE(exported.output.find("answers as Rose 8.0.0"), std::string::npos) << exported.output;
  // The trace is shown in UTF-8, without the file's byte-order mark.
  EXPECT_NE(exported.output.find("Rose Version: 8.0.0"), std::string::npos) << exported.output;
  EXPECT_EQ(exported.output.find("\xFF\xFE"), std::string::npos);
  const Outcome quiet = Run("export model.mdl out.xml --force --quiet");
  ASSERT_EQ(quiet.status, 0) << quiet.output;
  EXPECT_EQ(quiet.output, "xmi-rose: export: result 0: the export ran to the end\n");
}

TEST_F(XmiRoseTest, AModelThatDoesNotLoadIsNamedWithItsLine) {
  std::ofstream(Path("broken.mdl")) << "\n(object Petal\n    version    47\n    charSet 0)\n\n(object Design \"Logical View\"\n    is_unit TRUE\n";
  const Outcome broken = Run("export broken.mdl broken.xml");
  EXPECT_EQ(broken.status, 65);
  EXPECT_NE(broken.output.find("broken.mdl:"), std::string::npos) << broken.output;
  EXPECT_NE(broken.output.find("error"), std::string::npos) << broken.output;
  EXPECT_FALSE(fs::exists(Path("broken.xml")));
}

// A unit that is missing or is not petal: what loaded is exported, and the status says it.
TEST_F(XmiRoseTest, AModelWithoutSomeOfItsUnitsIsExportedWithItsOwnStatus) {
  const char* corpus = std::getenv("XMI_CORPUS_DIR");
  const fs::path jem = fs::path(corpus ? corpus : "") / "rose" / "multi-p47-jem";
  if (!fs::exists(jem)) GTEST_SKIP() << jem << " is not there";
  fs::copy(jem, Path("jem"), fs::copy_options::recursive);
  const std::string model = "jem/org.eclipse.jem.beaninfo/rose/introspect.mdl";
  const Outcome unmapped = Run("export " + model + " unmapped.xml");
  EXPECT_EQ(unmapped.status, 80) << unmapped.output;
  EXPECT_NE(unmapped.output.find("$WorkspaceRoot has no folder: give it with --path-map WorkspaceRoot=DIR"),
            std::string::npos) << unmapped.output;
  EXPECT_NE(unmapped.output.find("was exported without the units named above"), std::string::npos) << unmapped.output;
  EXPECT_TRUE(fs::is_regular_file(Path("unmapped.xml")));

  std::ofstream(Path("jem/org.eclipse.jem.beaninfo/rose/beaninfo.cat"), std::ios::trunc) << "root:x:0:0\n";
  const Outcome broken = Run("export " + model + " broken.xml --path-map '$WorkspaceRoot=" + Path("jem") + "'");
  EXPECT_EQ(broken.status, 80) << broken.output;
  EXPECT_NE(broken.output.find("beaninfo.cat"), std::string::npos) << broken.output;
  EXPECT_EQ(broken.output.find("$WorkspaceRoot has no folder"), std::string::npos) << broken.output;
}

TEST_F(XmiRoseTest, AServerThatIsNotRegisteredIsNamedWithTheRegistry) {
  ASSERT_EQ(Run("sample model.mdl").status, 0);
  const Outcome exported = Run("export model.mdl model.xml", EmptyRegistry());
  EXPECT_EQ(exported.status, 69);
  EXPECT_NE(exported.output.find("cannot create Ambrel.Dovrett"), std::string::npos) << exported.output;
  EXPECT_NE(exported.output.find(Path("empty.reg")), std::string::npos) << exported.output;
  EXPECT_NE(exported.output.find("run xmi-regsvr"), std::string::npos) << exported.output;

  std::ofstream(Path("in.xml")) << "<XMI/>";
  const Outcome imported = Run("import in.xml", EmptyRegistry());
  EXPECT_EQ(imported.status, 69);
  EXPECT_NE(imported.output.find("cannot create Palmund.XML2Rose"), std::string::npos) << imported.output;
  ExpectNoStagingLeft();
  EXPECT_EQ(Contents(Path("in.xml")), "<XMI/>");
}

TEST_F(XmiRoseTest, TheSampleWritesPetalAndComparesEqualToItself) {
  const Outcome sample = Run("sample first.mdl");
  ASSERT_EQ(sample.status, 0) << sample.output;
  EXPECT_EQ(Contents(Path("first.mdl")).find("\r\n(object Petal"), 0u);
  ASSERT_EQ(Run("sample second.mdl").status, 0);
  EXPECT_EQ(Contents(Path("first.mdl")), Contents(Path("second.mdl")));  // deterministic
  const Outcome same = Run("compare first.mdl second.mdl");
  EXPECT_EQ(same.status, 0) << same.output;
  EXPECT_NE(same.output.find("compare: equal\n"), std::string::npos) << same.output;
  EXPECT_EQ(Run("sample first.mdl --force").status, 0);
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
  EXPECT_NE(exported.output.find("wrote out.xml"), std::string::npos) << exported.output;
  EXPECT_TRUE(fs::is_regular_file(Path("out.xml")));
  EXPECT_TRUE(fs::is_regular_file(Path("out.dvt")));
  const Outcome beside = Run("export model.mdl --mbcs");
  EXPECT_EQ(beside.status, 0) << beside.output;
  EXPECT_TRUE(fs::is_regular_file(Path("model.xml")));  // without OUT the XMI goes beside the model
  const Outcome refused = Run("export model.mdl out.txt");
  EXPECT_EQ(refused.status, 3) << refused.output;
  EXPECT_FALSE(fs::exists(Path("out.txt")));

  for (const std::string road : {"", "--start", "--attach"}) {
    const std::string out = "road" + road;
    const Outcome imported = Run("import out.xml " + out + ".mdl " + road);
    EXPECT_EQ(imported.status, 0) << road << "\n" << imported.output;
    EXPECT_TRUE(fs::is_regular_file(Path(out + ".mdl"))) << road;
    EXPECT_EQ(Contents(Path(out + ".mdl")).find("\r\n(object Petal"), 0u) << road;
    // The trace goes beside OUT under OUT's name.
    EXPECT_TRUE(fs::is_regular_file(Path(out + ".pmt"))) << road;
    EXPECT_FALSE(fs::exists(Path("out.pmt"))) << road;
  }
  ExpectNoStagingLeft();
}

// Sequence diagrams that all name one mechanism: each after the first adds as much to the XMI
// whatever the size of the mechanism, which is written once.
TEST_F(XmiRoseTest, DiagramsThatShareAMechanismExportItOnce) {
  const auto xmiBytes = [&](int objects, int diagrams) {
    std::ofstream(Path("shared.mdl"), std::ios::binary) << xmi_test::SharedMechanismModel(objects, diagrams, false);
    const Outcome exported = Run("export shared.mdl shared.xml --force --quiet");
    EXPECT_EQ(exported.status, 0) << exported.output;
    return static_cast<double>(fs::file_size(Path("shared.xml")));
  };
  constexpr int kFew = 2, kMany = 12;
  const double perDiagramSmall = (xmiBytes(4, kMany) - xmiBytes(4, kFew)) / (kMany - kFew);
  const double perDiagramLarge = (xmiBytes(40, kMany) - xmiBytes(40, kFew)) / (kMany - kFew);
  EXPECT_LT(perDiagramLarge, perDiagramSmall * 1.1) << perDiagramSmall << " bytes a diagram for 4 objects";
}

// BASE is the file name up to its first ".xml", as the add-in takes it, whatever the folders say.
TEST_F(XmiRoseTest, TheFilesOfARunAreNamedAsTheAddInNamesThem) {
  ASSERT_EQ(Run("sample model.mdl").status, 0);
  fs::create_directory(Path("a.xmldir"));
  const Outcome exported = Run("export model.mdl a.xmldir/out.xml --trace");
  ASSERT_EQ(exported.status, 0) << exported.output;
  EXPECT_NE(exported.output.find("wrote a.xmldir/out.dvt"), std::string::npos) << exported.output;
  EXPECT_NE(exported.output.find("a.xmldir/out.dvt:\n"), std::string::npos) << exported.output;
  EXPECT_FALSE(fs::exists(Path("a.dvt")));
}

// A failed export names nothing as written, and leaves the earlier OUT as it was.
TEST_F(XmiRoseTest, AFailedExportListsNoFile) {
  ASSERT_EQ(Run("sample model.mdl").status, 0);
  std::ofstream(Path("out.xml")) << "earlier";
  fs::create_directory(Path("out.dvt"));  // the trace cannot be made
  const Outcome failed = Run("export model.mdl out.xml --force");
  EXPECT_EQ(failed.status, 4) << failed.output;
  EXPECT_EQ(failed.output.find("wrote out.xml"), std::string::npos) << failed.output;
  EXPECT_EQ(failed.output.find("wrote out.dvt"), std::string::npos) << failed.output;
  EXPECT_EQ(Contents(Path("out.xml")), "earlier");

  // A link where the trace goes is not written through.
  fs::remove(Path("out.dvt"));
  std::ofstream(Path("elsewhere")) << "keep";
  fs::create_symlink(Path("elsewhere"), Path("out.dvt"));
  const Outcome linked = Run("export model.mdl out.xml --force");
  EXPECT_EQ(linked.status, 4) << linked.output;
  EXPECT_EQ(Contents(Path("elsewhere")), "keep");
  EXPECT_EQ(Contents(Path("out.xml")), "earlier");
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
  // The parser's reason, naming the user's file, never the staging folder, also in the log.
  EXPECT_NE(broken.output.find("xmi-rose: Parsing: broken.xml: Error: "), std::string::npos) << broken.output;
  EXPECT_EQ(broken.output.find(".xmi-rose-"), std::string::npos) << broken.output;
  const std::string log = Contents(Path("broken.log"));
  EXPECT_EQ(log.find(".\0x\0m\0i\0-\0r\0o\0s\0e\0-\0", 0, 20), std::string::npos);
  EXPECT_NE(log.find("b\0r\0o\0k\0e\0n\0.\0x\0m\0l\0", 0, 20), std::string::npos);
  EXPECT_TRUE(fs::is_regular_file(Path("broken.pmt")));  // beside OUT, under OUT's name
  for (const auto& entry : fs::directory_iterator(dir_)) EXPECT_NE(entry.path().extension(), ".mdl");
  ExpectNoStagingLeft();

  // Validation against a DTD that is not there: the parser's answer (under the sanitizers too,
  // where the parser's own leak of the DTD's record is not the host's).
  std::ofstream(Path("dtd.xml")) << "<?xml version=\"1.0\"?>\n<!DOCTYPE XMI SYSTEM \"missing.dtd\">\n"
                                    "<XMI xmi.version=\"1.1\"><XMI.header/><XMI.content/></XMI>\n";
  const Outcome validated = Run("import dtd.xml --validate");
  EXPECT_EQ(validated.status, 3) << validated.output;
  EXPECT_NE(validated.output.find("xmi-rose: Parsing: dtd.xml: Error: "), std::string::npos) << validated.output;

  std::ofstream(Path("uml13.xml")) << "<?xml version=\"1.0\"?>\n<XMI xmi.version=\"1.1\"><XMI.header><XMI.metamodel "
                                      "xmi.name=\"UML\" xmi.version=\"1.3\"/></XMI.header><XMI.content/></XMI>";
  const Outcome newer = Run("import uml13.xml");
  EXPECT_EQ(newer.status, 104) << newer.output;
  EXPECT_NE(newer.output.find("this import reads UML 1.1 XMI; uml13.xml is UML 1.3"), std::string::npos)
      << newer.output;
}

// An import whose second pass reports errors: its own status and a summary; an existing OUT stays.
TEST_F(XmiRoseTest, AnImportWithErrorsIsToldApartAndKeepsOut) {
  const fs::path repro = fs::path(XMI_REPRO_DIR) / "idref_missing.xml";
  if (!fs::exists(repro)) GTEST_SKIP() << repro << " is not there";
  fs::copy_file(repro, Path("damaged.xml"));
  const Outcome first = Run("import damaged.xml");
  EXPECT_EQ(first.status, 81) << first.output;
  EXPECT_NE(first.output.find("the import reported"), std::string::npos) << first.output;
  EXPECT_TRUE(fs::is_regular_file(Path("damaged.mdl")));  // nothing was there to keep
  // 47 boxes of three shapes: three of each, then a line for the rest of each.
  EXPECT_LE(Occurrences(first.output, "\n"), 25u) << first.output;
  EXPECT_NE(first.output.find("... and 28 more like it: msgbox [Rose XMI Import] Error in second pass"), std::string::npos)
      << first.output;

  std::ofstream(Path("damaged.mdl")) << "keep";
  const Outcome forced = Run("import damaged.xml --force --silence-repeats");
  EXPECT_EQ(forced.status, 81) << forced.output;
  EXPECT_EQ(Contents(Path("damaged.mdl")), "keep");
  EXPECT_NE(forced.output.find("damaged.mdl was kept"), std::string::npos) << forced.output;
  // --silence-repeats answers No to the first box, which then stays silent.
  EXPECT_NE(forced.output.find("-> no"), std::string::npos) << forced.output;
  EXPECT_EQ(forced.output.find("-> yes"), std::string::npos) << forced.output;
  EXPECT_EQ(Occurrences(forced.output, "Error in second pass"), 1u) << forced.output;
}

// SIGTERM during an import: the staging folder (a copy of IN) does not stay behind.
TEST_F(XmiRoseTest, AnInterruptedImportLeavesNoStagingFolder) {
  ASSERT_EQ(Run("sample model.mdl").status, 0);
  ASSERT_EQ(Run("export model.mdl big.xml").status, 0);
  for (int attempt = 0; attempt < 3; ++attempt) {
    const Outcome interrupted = xmi_test::RunCommand(
        "cd " + dir_.string() + " && (" XMI_ROSE_BINARY " import big.xml cut.mdl --force & pid=$!; "
        "while [ -z \"$(ls -A | grep '^.xmi-rose-')\" ] && kill -0 $pid 2>/dev/null; do :; done; kill -TERM $pid; "
        "wait $pid)");
    EXPECT_NE(interrupted.status, -1);
    ExpectNoStagingLeft();
  }
}

}  // namespace
