// xmi-rose as a process: command lines, exit statuses and what it says and leaves on disk.
#include "../support/command.hpp"
#include "../support/shared_data.hpp"
#include "../support/shared_mechanism.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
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

  // Runs xmi-rose in the test's folder and sends `signal` once its staging folder is there;
  // SIGPIPE instead comes from its standard error, a pipe whose reader has gone. The wait status.
  int RunInterrupted(const std::vector<std::string>& arguments, int signal) const {
    constexpr auto kPoll = std::chrono::microseconds(200);
    constexpr auto kLongest = std::chrono::seconds(60);
    int pipe[2] = {-1, -1};
    if (signal == SIGPIPE && ::pipe(pipe) != 0) return -1;
    if (pipe[0] >= 0) ::close(pipe[0]);
    std::vector<std::string> words = {XMI_ROSE_BINARY};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDOUT_FILENO);
      ::dup2(pipe[1] >= 0 ? pipe[1] : null, STDERR_FILENO);
      for (const int each : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) std::signal(each, SIG_DFL);
      sigset_t none;
      sigemptyset(&none);
      ::sigprocmask(SIG_SETMASK, &none, nullptr);
      if (::chdir(dir_.c_str()) == 0) ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    if (pipe[1] >= 0) ::close(pipe[1]);
    int status = 0;
    const auto until = std::chrono::steady_clock::now() + kLongest;
    while (signal != SIGPIPE && ::waitpid(child, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < until) {
      const std::vector<std::string> names = Files();
      if (std::any_of(names.begin(), names.end(), [](const std::string& n) { return n.starts_with(".xmi-rose-"); })) {
        ::kill(child, signal);
        break;
      }
      std::this_thread::sleep_for(kPoll);
    }
    ::waitpid(child, &status, 0);
    return status;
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
  std::ofstream(Path("shop.xmi")) << "<XMI/>";
  std::ofstream(Path("read-only.xml")) << "keep";
  fs::permissions(Path("read-only.xml"), fs::perms::owner_read);
  const Case cases[] = {
      // Usage errors: the message, then the usage of the command.
      {"", 64, "usage: xmi-rose export"},
      {"bogus", 64, "xmi-rose: no command \"bogus\"\nusage: xmi-rose export"},
      {"exprot model.mdl", 64, "xmi-rose: no command \"exprot\"; did you mean \"export\"?"},
      {"-q improt in.xml", 64, "no command \"improt\"; did you mean \"import\"?"},
      {"comapre a b", 64, "did you mean \"compare\"?"},
      {"export", 64, "MODEL.mdl is required\nusage: xmi-rose export MODEL.mdl"},
      {"export a.mdl b.xml c", 64, "usage: xmi-rose export"},
      {"import", 64, "usage: xmi-rose import IN.xml"},
      {"sample", 64, "usage: xmi-rose sample OUT.mdl"},
      {"compare a.mdl", 64, "usage: xmi-rose compare A.mdl B.mdl"},
      {"export a.mdl --unicode --mbcs", 64, "excludes"},
      {"import a.xml --start --attach", 64, "excludes"},
      {"export a.mdl --rose-version", 64, "usage: xmi-rose export"},
      {"export a.mdl --nonsense", 64, "--nonsense"},
      {"export a.mdl --path-map Root", 64, "NAME=DIR"},
      {"export a.mdl --path-map =/x", 64, "NAME=DIR"},
      {"help exprot", 64, "no command \"exprot\"; did you mean \"export\"?"},
      // The conventions of a command-line tool.
      {"--version", 0, "xmi-rose 1."},
      {"-h", 0, "usage: xmi-rose export"},
      {"--help", 0, "usage: xmi-rose export"},
      {"help", 0, "usage: xmi-rose export"},
      {"export --help", 0, "OUT.xml"},
      {"help export", 0, "usage: xmi-rose export MODEL.mdl [OUT.xml]"},
      {"import -h", 0, "--validate"},
      {"help demo", 0, "--path-map"},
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
      // Names the add-ins refuse, refused before any work with the add-in's status.
      {"import shop.xmi", 2, "xmi-rose: shop.xmi: the XMI file's name must hold \".xml\""},
      {"export model.mdl out.txt", 3, "xmi-rose: out.txt: the XMI file's name must hold \".xml\""},
      {"export text.mdl out.txt", 3, "out.txt: the XMI file's name must hold"},
      // Outputs that exist are left without --force, before any work; a folder or a read-only
      // file even with it; a folder that is missing or cannot be written is named.
      {"sample model.mdl", 73, "model.mdl: exists; --force replaces it"},
      {"export model.mdl taken.xml", 73, "taken.xml: exists; --force replaces it"},
      {"import in.xml", 73, "in.mdl: exists; --force replaces it"},
      {"import taken.xml in.mdl", 73, "in.mdl: exists; --force replaces it"},
      {"import in.xml folder.mdl --force", 73, "xmi-rose: folder.mdl: Is a directory"},
      {"export model.mdl read-only.xml --force", 73, "read-only.xml: read-only, not replaced"},
      {"export model.mdl nodir/out.xml", 73, "xmi-rose: nodir: no file can be made there: No such file or directory"},
      {"export text.mdl nodir/out.xml", 73, "nodir: no file can be made there"},
      {"import in.xml nodir/in.mdl", 73, "xmi-rose: nodir: no file can be made there: No such file or directory"},
      {"sample nodir/s.mdl", 73, "xmi-rose: nodir: no file can be made there: No such file or directory"},
      {"export model.mdl /sys/out.xml", 73, "xmi-rose: /sys: no file can be made there: "},
      {"import in.xml /sys/in.mdl", 73, "xmi-rose: /sys: no file can be made there: "},
  };
  const std::vector<std::string> before = Files();
  for (const Case& c : cases) {
    const Outcome outcome = Run(c.arguments);
    EXPECT_EQ(outcome.status, c.status) << c.arguments << "\n" << outcome.output;
    EXPECT_NE(outcome.output.find(c.said), std::string::npos) << c.arguments << "\n" << outcome.output;
    if (c.status == 64) {
      EXPECT_NE(outcome.output.find("usage: xmi-rose"), std::string::npos) << c.arguments;
    }
    // Refused before any work: one message, never the add-in's.
    if (c.status == 2 || c.status == 3 || c.status == 73) {
      EXPECT_EQ(Occurrences(outcome.output, "\n"), 1u) << c.arguments << "\n" << outcome.output;
    }
  }
  // No command of the table wrote or replaced anything, nor left a staging folder.
  EXPECT_EQ(Files(), before);
  EXPECT_EQ(Contents(Path("in.mdl")), "keep");
  EXPECT_EQ(Contents(Path("taken.xml")), "keep");
}

// The help says the usage once, names the program with the command, lists every option, and
// shows nothing of the parser's own notation; help that cannot be written is a failure.
TEST_F(XmiRoseTest, HelpIsTheUsageOnceAndFailsWhenItCannotBeWritten) {
  for (const std::string arguments : {"--help", "-h", "help"}) {
    const Outcome help = Run(arguments);
    EXPECT_EQ(help.status, 0) << arguments;
    EXPECT_EQ(Occurrences(help.output, "usage:"), 1u) << arguments << "\n" << help.output;
    EXPECT_EQ(Occurrences(help.output, "xmi-rose export MODEL.mdl"), 1u) << arguments << "\n" << help.output;
  }
  for (const std::string command : {"export", "import", "sample", "compare", "demo", "help"}) {
    for (const Outcome& help : {Run(command + " --help"), Run("help " + command)}) {
      EXPECT_EQ(help.status, 0) << command;
      EXPECT_EQ(help.output.find("\nusage: xmi-rose " + command + " "), help.output.find('\n')) << help.output;
      EXPECT_EQ(Occurrences(help.output, "usage:"), 1u) << help.output;
      EXPECT_NE(help.output.find("--quiet"), std::string::npos) << help.output;
      for (const char* internal : {"NAME=DIR:", "(0x)", "MODEL_AND_DIR", "TEXT REQUIRED", "Usage: "})
        EXPECT_EQ(help.output.find(internal), std::string::npos) << internal << "\n" << help.output;
    }
  }
  for (const std::string arguments : {"--help", "export --help", "help import", "--version"}) {
    const Outcome full = xmi_test::RunCommand("( " XMI_ROSE_BINARY " " + arguments + " > /dev/full )");
    EXPECT_EQ(full.status, 74) << arguments;
    EXPECT_NE(full.output.find("xmi-rose: cannot write standard output: No space left on device"), std::string::npos)
        << arguments << "\n" << full.output;
  }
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
  XMI_SKIP_WITHOUT(xmi_test::RoseCorpusFolder());
  const fs::path jem = xmi_test::RoseCorpusFolder().path / "multi-p47-jem";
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
  EXPECT_NE(listed.output.find("equal except 1 expected loss\n"), std::string::npos) << listed.output;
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

// The add-in names its XMI file BASE + "xml" whatever OUT's case or what follows ".xml": the
// user's OUT is written as given, and no other file is replaced.
TEST_F(XmiRoseTest, OutIsWrittenAsGivenWhateverTheAddInCallsIt) {
  ASSERT_EQ(Run("sample model.mdl").status, 0);
  const struct {
    const char* out;
    const char* trace;  // BASE.dvt, as the add-in names it
    const char* other;  // the file the add-in would write in OUT's place
  } cases[] = {
      {"Model.XML", "Model.dvt", "Model.xml"},
      {"out.xml.bak", "out.dvt", "out.xml"},
      {"sub/x.xml.xml", "sub/x.dvt", "sub/x.xml"},
  };
  fs::create_directory(Path("sub"));
  for (const auto& c : cases) {
    std::ofstream(Path(c.other)) << "precious";
    const Outcome exported = Run(std::string("export model.mdl ") + c.out);
    EXPECT_EQ(exported.status, 0) << exported.output;
    EXPECT_EQ(Contents(Path(c.other)), "precious") << c.out;
    EXPECT_EQ(Contents(Path(c.out)).find("\xFF\xFE<\0?\0x\0m\0l\0"), 0u) << c.out;
    EXPECT_NE(exported.output.find(std::string("wrote ") + c.out + "\n"), std::string::npos) << exported.output;
    EXPECT_NE(exported.output.find(std::string("wrote ") + c.trace + "\n"), std::string::npos) << exported.output;
    EXPECT_EQ(Occurrences(exported.output, "wrote "), 3u) << exported.output;  // OUT, its trace and log
    // Its trace and log are the add-in's names: a second run refuses them without --force.
    std::ofstream(Path(c.out), std::ios::trunc) << "again";
    const Outcome again = Run(std::string("export model.mdl ") + c.out + " --force");
    EXPECT_EQ(again.status, 0) << again.output;
    fs::remove(Path(c.out));
    const Outcome refused = Run(std::string("export model.mdl ") + c.out);
    EXPECT_EQ(refused.status, 73) << refused.output;
    EXPECT_NE(refused.output.find(std::string(c.trace) + ": exists"), std::string::npos) << refused.output;
  }
  ExpectNoStagingLeft();
}

// What the add-in writes goes to the user's names only at the end: an output that is a folder is
// refused at once, a link in its place is replaced, not written through.
TEST_F(XmiRoseTest, AnOutputThatIsAFolderOrALink) {
  ASSERT_EQ(Run("sample model.mdl").status, 0);
  std::ofstream(Path("out.xml")) << "earlier";
  fs::create_directory(Path("out.dvt"));
  const Outcome folder = Run("export model.mdl out.xml --force");
  EXPECT_EQ(folder.status, 73) << folder.output;
  EXPECT_EQ(folder.output, "xmi-rose: out.dvt: Is a directory\n");
  EXPECT_EQ(Contents(Path("out.xml")), "earlier");

  fs::remove(Path("out.dvt"));
  std::ofstream(Path("elsewhere")) << "keep";
  fs::create_symlink(Path("elsewhere"), Path("out.dvt"));
  const Outcome linked = Run("export model.mdl out.xml --force");
  EXPECT_EQ(linked.status, 0) << linked.output;
  EXPECT_EQ(Contents(Path("elsewhere")), "keep");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Path("out.dvt"))));
  EXPECT_NE(Contents(Path("out.dvt")).find("R\0o\0s\0e\0 \0V\0e\0r\0s\0i\0o\0n\0", 0, 24), std::string::npos);

  // A failed export names nothing as written and leaves the earlier OUT.
  const Outcome failed = Run("export model.mdl out.txt --force");
  EXPECT_EQ(failed.status, 3) << failed.output;
  EXPECT_EQ(failed.output.find("wrote"), std::string::npos) << failed.output;
  EXPECT_FALSE(fs::exists(Path("out.txt")));
  ExpectNoStagingLeft();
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
  EXPECT_NE(validated.output.find("xmi-rose: --validate reads the DTD that dtd.xml names, \"missing.dtd\", from "
                                  "./missing.dtd: No such file or directory"),
            std::string::npos) << validated.output;
  std::ofstream(Path("nodtd.xml")) << "<?xml version=\"1.0\"?>\n<XMI xmi.version=\"1.1\"/>\n";
  const Outcome none = Run("import nodtd.xml --validate");
  EXPECT_EQ(none.status, 3) << none.output;
  EXPECT_NE(none.output.find("xmi-rose: --validate needs the DTD that nodtd.xml names: it names none"), std::string::npos)
      << none.output;
  // The DTD beside IN is the one read, in a folder of its own too.
  fs::create_directories(Path("dtd"));
  std::ofstream(Path("dtd/missing.dtd")) << "<!ELEMENT XMI (XMI.header, XMI.content)>\n"
                                            "<!ATTLIST XMI xmi.version CDATA #IMPLIED>\n"
                                            "<!ELEMENT XMI.header EMPTY>\n<!ELEMENT XMI.content EMPTY>\n";
  fs::copy_file(Path("dtd.xml"), Path("dtd/dtd.xml"));
  const Outcome found = Run("import dtd/dtd.xml valid.mdl --validate");
  EXPECT_EQ(found.output.find("Parsing: "), std::string::npos) << found.output;
  EXPECT_EQ(found.output.find("--validate"), std::string::npos) << found.output;
  EXPECT_NE(found.status, 3) << found.output;
  // One above IN's folder is not read, even where it is.
  fs::create_directories(Path("dtd/sub"));
  std::ofstream(Path("dtd/sub/up.xml")) << "<?xml version=\"1.0\"?>\n<!DOCTYPE XMI SYSTEM \"../missing.dtd\">\n"
                                           "<XMI xmi.version=\"1.1\"><XMI.header/><XMI.content/></XMI>\n";
  const Outcome above = Run("import dtd/sub/up.xml up.mdl --validate");
  EXPECT_EQ(above.status, 3) << above.output;
  EXPECT_NE(above.output.find("\"../missing.dtd\", from dtd/sub/../missing.dtd: a DTD outside IN's folder is not read"),
            std::string::npos) << above.output;
  EXPECT_FALSE(fs::exists(Path("missing.dtd")));

  std::ofstream(Path("uml13.xml")) << "<?xml version=\"1.0\"?>\n<XMI xmi.version=\"1.1\"><XMI.header><XMI.metamodel "
                                      "xmi.name=\"UML\" xmi.version=\"1.3\"/></XMI.header><XMI.content/></XMI>";
  const Outcome newer = Run("import uml13.xml");
  EXPECT_EQ(newer.status, 104) << newer.output;
  EXPECT_NE(newer.output.find("this import reads UML 1.1 XMI; uml13.xml is UML 1.3"), std::string::npos)
      << newer.output;
}

// An import whose second pass reports errors: its own status and a summary; an existing OUT stays.
TEST_F(XmiRoseTest, AnImportWithErrorsIsToldApartAndKeepsOut) {
  XMI_SKIP_WITHOUT(xmi_test::Repro());
  const fs::path repro = xmi_test::Repro().path / "idref_missing.xml";
  fs::copy_file(repro, Path("damaged.xml"));
  const Outcome first = Run("import damaged.xml");
  EXPECT_EQ(first.status, 81) << first.output;
  // One result line, which says both the add-in's result and the errors.
  EXPECT_NE(first.output.find("xmi-rose: import: result 0, but the import reported 47 errors (damaged.log lists them)\n"),
            std::string::npos) << first.output;
  EXPECT_EQ(first.output.find("success"), std::string::npos) << first.output;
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
  // The staging folder is kept, as the message says, holding the new model alone.
  std::vector<fs::path> kept;
  for (const auto& entry : fs::directory_iterator(dir_))
    if (entry.path().filename().string().starts_with(".xmi-rose-")) kept.push_back(entry.path());
  ASSERT_EQ(kept.size(), 1u);
  std::vector<fs::path> inside;
  for (const auto& entry : fs::directory_iterator(kept.front())) inside.push_back(entry.path());
  ASSERT_EQ(inside.size(), 1u);
  EXPECT_EQ(inside.front().extension(), ".mdl");
  EXPECT_NE(forced.output.find("the model imported with errors is " + inside.front().lexically_relative(dir_).string()),
            std::string::npos) << forced.output;
  // --silence-repeats answers No to the first box, which then stays silent.
  EXPECT_NE(forced.output.find("-> no"), std::string::npos) << forced.output;
  EXPECT_EQ(forced.output.find("-> yes"), std::string::npos) << forced.output;
  EXPECT_EQ(Occurrences(forced.output, "Error in second pass"), 1u) << forced.output;
}

// An XMI of packages nested deeper than a model file holds: the save fails, and the user is told
// of OUT (never of the staged file) and of the limit; nothing is written at OUT.
TEST_F(XmiRoseTest, AnImportTooDeepToSaveNamesOutAndTheLimit) {
  XMI_SKIP_WITHOUT(xmi_test::Repro());
  fs::create_directory(Path("c"));
  fs::copy_file(xmi_test::Repro().path / "nestpkg100.xml", Path("deep.xml"));
  const Outcome imported = Run("import deep.xml c/o.mdl");
  EXPECT_EQ(imported.status, 7) << imported.output;
  EXPECT_NE(imported.output.find("Cannot write model file: c/o.mdl: the model nests deeper than the 128 levels"),
            std::string::npos) << imported.output;
  EXPECT_EQ(imported.output.find(".xmi-rose-"), std::string::npos) << imported.output;
  EXPECT_FALSE(fs::exists(Path("c/o.mdl")));
  ExpectNoStagingLeft();
}

// Many classes under one xmi.id import in about the time of as many under ids of their own: the
// save does not walk the items that share one id or one name for each of them.
TEST_F(XmiRoseTest, ClassesUnderOneIdImportAsFastAsClassesOfTheirOwnIds) {
  XMI_SKIP_WITHOUT(xmi_test::Repro());
  constexpr int kClasses = 8'000;
  ASSERT_EQ(Run("sample S.mdl").status, 0);
  ASSERT_EQ(Run("export S.mdl S.xml").status, 0);
  ASSERT_EQ(xmi_test::RunCommand("cd " + dir_.string() + " && iconv -f UTF-16 -t UTF-8 S.xml | sed '1s/UTF-16/UTF-8/' > S8.xml")
                .status,
            0);
  const auto importSeconds = [&](const std::string& mode, int expectedStatus) {
    const std::string xmi = mode + ".xml";
    const Outcome made = xmi_test::RunCommand("cd " + dir_.string() + " && python3 " +
                                              (xmi_test::Repro().path / "gendup.py").string() + " " +
                                              std::to_string(kClasses) + " S8.xml " + xmi + " " + mode);
    EXPECT_EQ(made.status, 0) << made.output;
    const auto start = std::chrono::steady_clock::now();
    const Outcome imported = Run("import " + xmi + " " + mode + ".mdl -q");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(imported.status, expectedStatus) << imported.output;
    EXPECT_TRUE(fs::exists(Path(mode + ".mdl")) || expectedStatus != 0) << imported.output;
    return seconds;
  };
  const double distinct = importSeconds("distinct", 0);
  // Every class after the first is refused as a second element of its id: an import with errors.
  const double oneId = importSeconds("dup", 81);
  EXPECT_LT(oneId / distinct, 3.0) << distinct << " s with ids of their own, " << oneId << " s under one id";
}

// A signal that ends a run while the add-in works in its staging folder: nothing of the run
// stays (no staging folder, no OUT.part), and the earlier run's files stay whole, or are all
// replaced when the signal came as the run replaced them; the run ends by the signal, never by
// the failure its cleanup caused. SIGPIPE comes
// from standard error, a pipe that no one reads, at the run's first message.
TEST_F(XmiRoseTest, ASignalEndsARunWithoutDebris) {
  ASSERT_EQ(Run("sample model.mdl").status, 0);
  ASSERT_EQ(Run("export model.mdl big.xml").status, 0);
  const struct {
    std::vector<std::string> arguments;
    std::vector<std::string> earlier;  // the files an earlier run left
    int signal;
  } cases[] = {
      {{"export", "model.mdl", "out.xml", "--force"}, {"out.xml", "out.dvt", "out.log"}, SIGINT},
      {{"export", "model.mdl", "out.xml", "--force"}, {"out.xml", "out.dvt", "out.log"}, SIGTERM},
      {{"export", "model.mdl", "out.xml", "--force"}, {"out.xml", "out.dvt", "out.log"}, SIGHUP},
      {{"export", "model.mdl", "out.xml", "--force"}, {"out.xml", "out.dvt", "out.log"}, SIGPIPE},
      {{"import", "big.xml", "cut.mdl", "--force"}, {"cut.mdl", "cut.pmt", "cut.log"}, SIGINT},
      {{"import", "big.xml", "cut.mdl", "--force"}, {"cut.mdl", "cut.pmt", "cut.log"}, SIGTERM},
      {{"import", "big.xml", "cut.mdl", "--force"}, {"cut.mdl", "cut.pmt", "cut.log"}, SIGHUP},
      {{"import", "big.xml", "cut.mdl", "--force"}, {"cut.mdl", "cut.pmt", "cut.log"}, SIGPIPE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments[0] + " " + strsignal(c.signal));
    for (const std::string& name : c.earlier) std::ofstream(Path(name), std::ios::trunc) << "earlier";
    const int status = RunInterrupted(c.arguments, c.signal);
    ExpectNoStagingLeft();
    EXPECT_FALSE(fs::exists(Path("out.xml.part")));
    if (c.signal == SIGPIPE) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << status;
    }
    if (!WIFSIGNALED(status)) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;  // it ended before the signal
      continue;
    }
    EXPECT_EQ(WTERMSIG(status), c.signal);
    // The signal came before the run replaced the earlier files, or it waited until all were.
    const auto isEarlier = [&](const std::string& name) { return Contents(Path(name)) == "earlier"; };
    const bool kept = std::all_of(c.earlier.begin(), c.earlier.end(), isEarlier);
    EXPECT_TRUE(kept || std::none_of(c.earlier.begin(), c.earlier.end(), isEarlier));
  }
}

// A model whose name makes a file name too long for the file system: the import saves it all the
// same, as OUT; a failed save would name OUT, never the staging folder.
TEST_F(XmiRoseTest, AModelOfALongNameIsImported) {
  ASSERT_EQ(Run("sample model.mdl").status, 0);
  ASSERT_EQ(Run("export model.mdl m.xml --mbcs").status, 0);
  std::string xmi = Contents(Path("m.xml"));
  const std::string name = "<Foundation.Core.ModelElement.name>m</Foundation.Core.ModelElement.name>";
  ASSERT_NE(xmi.find(name), std::string::npos);
  xmi.replace(xmi.find(name), name.size(),
              "<Foundation.Core.ModelElement.name>" + std::string(300, 'M') + "</Foundation.Core.ModelElement.name>");
  std::ofstream(Path("long.xml"), std::ios::binary) << xmi;
  const Outcome imported = Run("import long.xml");
  EXPECT_EQ(imported.status, 0) << imported.output;
  EXPECT_NE(imported.output.find("wrote long.mdl"), std::string::npos) << imported.output;
  ASSERT_EQ(Run("import m.xml short.mdl").status, 0);
  const Outcome same = Run("compare long.mdl short.mdl");  // model names are not compared
  EXPECT_EQ(same.status, 0) << same.output;
  ExpectNoStagingLeft();
}

// The demo of a model with units: read where it is, with --path-map; without the map, the
// round trip of what loaded, its summary, and the export's status.
TEST_F(XmiRoseTest, TheDemoRunsAModelWithUnits) {
  const std::string head = "\n(object Petal\n    version    \t47\n    charSet    \t0)\n\n";
  fs::create_directories(Path("model"));
  fs::create_directories(Path("units"));
  std::ofstream(Path("model/shop.mdl")) << head
      << "(object Design \"Logical View\"\n    is_unit    \tTRUE\n    is_loaded  \tTRUE\n"
         "    quid       \t\"4C0000000012\"\n    root_category \t(object Class_Category \"Logical View\"\n"
         "\tquid       \t\"4C0000000013\"\n\tlogical_models \t(list unit_reference_list\n"
         "\t(object Class_Category \"Shop\"\n\t    is_unit    \tTRUE\n\t    is_loaded  \tFALSE\n"
         "\t    file_name  \t\"$UNITS/shop.cat\"\n\t    quid       \t\"400000000001\")\n)))\n";
  std::ofstream(Path("units/shop.cat")) << head
      << "(object Class_Category \"Shop\"\n    is_unit    \tTRUE\n    quid       \t\"400000000001\"\n"
         "    logical_models \t(list unit_reference_list\n\t(object Class \"Basket\"\n"
         "\t    quid       \t\"C00000000001\")))\n";
  const Outcome mapped = Run("demo model/shop.mdl demo --path-map UNITS=../units");
  EXPECT_EQ(mapped.status, 0) << mapped.output;
  EXPECT_NE(mapped.output.find("demo summary (demo)\n  model:   shop.mdl: 6 items"), std::string::npos) << mapped.output;
  EXPECT_NE(Contents(Path("demo/import/shop.mdl")).find("\"Basket\""), std::string::npos);

  const Outcome unmapped = Run("demo demo model/shop.mdl");
  EXPECT_EQ(unmapped.status, 80) << unmapped.output;
  EXPECT_NE(unmapped.output.find("model:   shop.mdl: 5 items, 0 views (without the units named above)"),
            std::string::npos) << unmapped.output;
  EXPECT_NE(unmapped.output.find("  compare: "), std::string::npos) << unmapped.output;
  EXPECT_EQ(Contents(Path("demo/import/shop.mdl")).find("\"Basket\""), std::string::npos);
  // The model and its unit were read where they are, and only there.
  EXPECT_FALSE(fs::exists(Path("demo/export/shop.mdl")));
  EXPECT_FALSE(fs::exists(Path("demo/export/shop.cat")));
  ExpectNoStagingLeft();
}

}  // namespace
