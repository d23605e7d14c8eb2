// The error-reporting module through the UI recorder, as each add-in carries it.
#include "addin_procedures.hpp"

#include "rose_export/support/export_strings.hpp"
#include "rose_import/support/import_strings.hpp"

#include <platform/com/registry.hpp>
#include "platform/win/message_box.hpp"
#include "platform/win/status_window.hpp"
#include "win_test_support.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace win = platform::win;
namespace ui = platform::win::ui;

namespace {

// Drives two add-ins through their procedure tables and checks what a user and a log file would
// see. A test opens a run with InitErrorHandling, sends messages with ReportError or LogMessage,
// and usually closes it with EndErrorHandling. Boxes and status window calls land in ui::Recorder,
// which Sequence and Boxes read back in order, while log text is read from a temporary folder. The
// handlers belong to the thread and outlive a test, so the recorder is cleared before each test
// and both add-ins' runs are ended after it.
constexpr char16_t kQuestion[] = u"\r\n\r\nDo you wish to see further instances of this message?";
constexpr std::uint32_t kReportBox = win::MB_YESNO | win::MB_ICONEXCLAMATION | win::MB_SETFOREGROUND;
// Shared by the closing summary of a run and by the box for a log that cannot be opened or
// written.
constexpr std::uint32_t kCriticalBox = win::MB_OK | win::MB_ICONSTOP;

// Each UTF-16 unit is cut down to one char, so the result is right for ASCII text such as the
// messages and paths used here, but not for wider characters.
std::string Narrow(std::u16string_view text) { return {text.begin(), text.end()}; }

// The recorder's events in one line each: "box <title>|<text>", "showing", "hide", "show".
std::vector<std::string> Sequence() {
  std::vector<std::string> lines;
  for (const ui::Event& event : ui::Recorder::Events()) {
    switch (event.kind) {
      case ui::EventKind::Box: lines.push_back("box " + Narrow(event.title) + "|" + Narrow(event.text)); break;
      case ui::EventKind::StatusShowing: lines.push_back("showing"); break;
      case ui::EventKind::StatusHide: lines.push_back("hide"); break;
      case ui::EventKind::StatusShow: lines.push_back("show"); break;
    }
  }
  return lines;
}

// Keeps the whole event, unlike Sequence, so that a test can also check a box's type flags.
std::vector<ui::Event> Boxes() {
  std::vector<ui::Event> boxes;
  for (const ui::Event& event : ui::Recorder::Events()) {
    if (event.kind == ui::EventKind::Box) boxes.push_back(event);
  }
  return boxes;
}

class ErrorHandlersTest : public ::testing::Test {
 protected:
  void SetUp() override { ui::Recorder::Clear(); }
  // Ends runs that a test left open, as TitlesAndArguments does, so that no open log or silenced
  // number reaches the next test. This runs on the test's own thread and cannot end a run opened
  // on another one. It also comes before folder_ is destroyed, while the log's folder still
  // exists.
  void TearDown() override {
    exporter_.EndErrorHandling();
    importer_.EndErrorHandling();
  }

  std::u16string PathOf(const std::string& name) const { return folder_.PathOf(name); }
  std::string FileOf(const std::string& name) const { return folder_.BytesOf(name); }
  bool Exists(const std::string& name) const { return folder_.Exists(name); }
  // Fits the exporter's summary; the importer's table words it without the colon and with a full
  // stop after the path.
  std::string SummaryOf(const std::string& name) const {
    return "box XMI Import/Export Error Handler|There are errors or warnings.  See file: " + (root_ / name).string();
  }

  platform::com::registry::ScopedRegistry registry_;
  const AddinProcedures& exporter_ = *export_addin_procedures();
  const AddinProcedures& importer_ = *import_addin_procedures();
  TempFolder folder_;
  // Refers into folder_, so it must stay declared after it: members are initialised in the order
  // of declaration.
  const std::filesystem::path& root_ = folder_.path();
};

const std::string kDuplicate = "Warning: Class \"A\" is a duplicate.  Check and correct the model--this export will not be usable.";

TEST_F(ErrorHandlersTest, ReportLogsTheLineAndAsksWhetherToShowMore) {
  exporter_.InitErrorHandling(PathOf("m.log"), false);
  // Opening a run does not create the file; the first message does.
  EXPECT_FALSE(Exists("m.log"));
  exporter_.ReportError(dovrett::kSymbolDuplicated, dovrett::kExportTitle, u"Class", u"A", {});
  // One character on each side of the single-byte limit: U+00E9 is written as the byte E9, while
  // U+2260 has no such byte and becomes a question mark.
  exporter_.ReportError(dovrett::kGenerateFailed, dovrett::kExportTitle, u"CreateClass", u"caf\u00e9 \u2260", {});
  exporter_.EndErrorHandling();

  const auto boxes = Boxes();
  // One box for each report, and the summary that EndErrorHandling adds.
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text, u"Warning: Class \"A\" is a duplicate.  Check and correct the model--this export will not be usable." + std::u16string(kQuestion));
  EXPECT_EQ(boxes[0].title, u"Rose Export");
  EXPECT_EQ(boxes[0].type, kReportBox);
  EXPECT_EQ(boxes[2].type, kCriticalBox);
  EXPECT_EQ(Sequence().back(), SummaryOf("m.log"));
  EXPECT_EQ(FileOf("m.log"), kDuplicate + "\nError in Generate (CreateClass): caf\xE9 ?\n");
}

TEST_F(ErrorHandlersTest, UnicodeLogStartsWithByteOrderMark) {
  exporter_.InitErrorHandling(PathOf("u.log"), true);
  exporter_.LogMessage(dovrett::kCdataFailed, {}, {}, {});
  exporter_.EndErrorHandling();
  // The length is given because the text holds zero bytes, at which a plain C string would end: 2
  // bytes of mark plus 24 characters of 2 bytes make 50. The literal is split after FE because the
  // E that follows is a hex digit and would be read as part of the escape.
  EXPECT_EQ(FileOf("u.log"), std::string("\xFF\xFE" "E\0r\0r\0o\0r\0 \0i\0n\0 \0C\0D\0A\0T\0A\0 \0f\0u\0n\0c\0t\0i\0o\0n\0\n\0", 50));
}

TEST_F(ErrorHandlersTest, NoSilencesTheNumberUntilTheNextRun) {
  ui::Script script;
  // Answers the first box with No. Later boxes find no scripted answer and silence nothing.
  script.push(win::IDNO);
  exporter_.InitErrorHandling(PathOf("s.log"), false);
  exporter_.ReportError(dovrett::kSymbolDuplicated, dovrett::kExportTitle, u"Class", u"A", {});
  // The same number with other arguments: it gets no box, but its line is still logged. The next
  // report has another number and is shown.
  exporter_.ReportError(dovrett::kSymbolDuplicated, dovrett::kExportTitle, u"Package", u"B", {});
  exporter_.ReportError(dovrett::kSymbolBuildFailed, dovrett::kExportTitle, u"DoClass", u"failed", {});
  exporter_.EndErrorHandling();
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[1].text, u"Error Building Symbols(DoClass): failed" + std::u16string(kQuestion));
  EXPECT_EQ(FileOf("s.log"), kDuplicate +
                                 "\nWarning: Package \"B\" is a duplicate.  Check and correct the model--this export "
                                 "will not be usable.\nError Building Symbols(DoClass): failed\n");

  ui::Recorder::Clear();
  exporter_.InitErrorHandling(PathOf("s.log"), false);
  exporter_.ReportError(dovrett::kSymbolDuplicated, dovrett::kExportTitle, u"Class", u"A", {});
  exporter_.EndErrorHandling();
  // The number silenced in the first run is shown again: one report box and one summary.
  EXPECT_EQ(Boxes().size(), 2u);
}

TEST_F(ErrorHandlersTest, TitlesAndArguments) {
  exporter_.InitErrorHandling(u"", false);
  // Any number with a text can serve as the message, here that of a title. Title 0 means no title
  // of its own and gives "Error", unlike an unknown title number, which brings up the handler's
  // box.
  exporter_.ReportError(dovrett::kExportTitle, 0, {}, {}, {});
  exporter_.ReportError(dovrett::kLinkUnspecified, dovrett::kCollaborationExportTitle, u"3", u"o", u"d");
  exporter_.ReportError(dovrett::kSymbolDuplicated, dovrett::kExportTitle, {}, {}, {});
  // An empty first argument ends the replacing: %2 stays although a second argument is given. The
  // next report stops in the same way at its missing third argument and keeps %3.
  exporter_.ReportError(dovrett::kSymbolDuplicated, dovrett::kExportTitle, {}, u"ignored", u"ignored");
  exporter_.ReportError(dovrett::kUnnamedObjectDuplicated, dovrett::kExportTitle, u"sequence", u"D", {});
  const auto boxes = Boxes();
  // The run is still open, so there is no summary among the boxes.
  ASSERT_EQ(boxes.size(), 5u);
  EXPECT_EQ(boxes[0].title, u"Error");
  EXPECT_EQ(boxes[1].title, u"Collaboration Diagram Export");
  EXPECT_EQ(boxes[1].text, u"Link #3 of object 'o' in diagram 'd' is unspecified.  It cannot be exported." + std::u16string(kQuestion));
  const std::u16string untouched = u"Warning: %1 \"%2\" is a duplicate.  Check and correct the model--this export will not be usable.";
  EXPECT_EQ(boxes[2].text, untouched + kQuestion);
  EXPECT_EQ(boxes[3].text, untouched + kQuestion);
  EXPECT_EQ(boxes[4].text, u"Error in sequence diagram: D: Duplicated unnamed object.  This diagram will not be exportable until a name is given for the object of type: %3." + std::u16string(kQuestion));
}

// The table text is scanned once: an argument holding "%2" keeps it (replacing in turn would
// put the second argument there and leave the text's own "%2").
TEST_F(ErrorHandlersTest, PlaceholdersInArgumentsStayAsGiven) {
  exporter_.InitErrorHandling(PathOf("p.log"), false);
  exporter_.LogMessage(dovrett::kGenerateFailed, u"a%2b", u"desc", {});
  // The importer's run opens while the exporter's is still open, and each message must reach its
  // own add-in's file.
  importer_.InitErrorHandling(PathOf("i.log"), false);
  importer_.LogMessage(palmund::kInformationLost, u"x", u"y", {});
  exporter_.EndErrorHandling();
  importer_.EndErrorHandling();
  EXPECT_EQ(FileOf("p.log"), "Error in Generate (a%2b): desc\n");
  EXPECT_EQ(FileOf("i.log"), "x then %1 and y\n");
}

TEST_F(ErrorHandlersTest, RunWithoutMessagesLeavesNoTrace) {
  // The stream is a temporary, destroyed at the end of this statement, so the text is on disk
  // before the run starts.
  std::ofstream(root_ / "old.log") << "from an earlier run";
  exporter_.InitErrorHandling(PathOf("old.log"), false);
  exporter_.EndErrorHandling();
  EXPECT_TRUE(Sequence().empty());
  // With no message the log is not opened, so the old content survives.
  EXPECT_EQ(FileOf("old.log"), "from an earlier run");

  exporter_.InitErrorHandling(PathOf("old.log"), false);
  exporter_.LogMessage(dovrett::kCdataFailed, {}, {}, {});
  exporter_.EndErrorHandling();
  // LogMessage alone shows no box and does not bring up the summary either; ReportError does. The
  // file is now replaced, not appended to.
  EXPECT_TRUE(Sequence().empty());
  EXPECT_EQ(FileOf("old.log"), "Error in CDATA function\n");
}

TEST_F(ErrorHandlersTest, EmptyPathLogsNothing) {
  exporter_.InitErrorHandling(u"", false);
  exporter_.ReportError(dovrett::kCdataFailed, dovrett::kExportTitle, {}, {}, {});
  exporter_.EndErrorHandling();
  // The summary still appears after a report without a log, and its file name is simply empty.
  EXPECT_EQ(Sequence(), (std::vector<std::string>{
                            "box Rose Export|Error in CDATA function" + Narrow(kQuestion),
                            "box XMI Import/Export Error Handler|There are errors or warnings.  See file: ",
                        }));
}

// Each run logs into its own file: a log a run left open is closed by the next run, an empty
// path means no log (not the previous run's), and a message outside a run is only shown.
TEST_F(ErrorHandlersTest, RunsNeverShareALog) {
  exporter_.InitErrorHandling(PathOf("a.log"), false);
  exporter_.LogMessage(dovrett::kCdataFailed, {}, {}, {});
  // No EndErrorHandling comes before this. The next line can read the full text of a.log because
  // starting a run closes the log left open.
  exporter_.InitErrorHandling(PathOf("b.log"), false);
  EXPECT_EQ(FileOf("a.log"), "Error in CDATA function\n");
  exporter_.LogMessage(dovrett::kDiagramSymbolMissing, u"X", u"y", {});
  exporter_.EndErrorHandling();
  EXPECT_EQ(FileOf("a.log"), "Error in CDATA function\n");
  EXPECT_EQ(FileOf("b.log"), "Diagram Export failed to find symbol for X: y\n");

  exporter_.InitErrorHandling(u"", false);
  // Would add a line to b.log if the path of the previous run were kept.
  exporter_.LogMessage(dovrett::kItemViewUnhandled, u"V", {}, {});
  exporter_.EndErrorHandling();
  EXPECT_EQ(FileOf("b.log"), "Diagram Export failed to find symbol for X: y\n");

  ui::Recorder::Clear();
  // No run is open here: the box is shown, and neither a log nor a summary follows.
  exporter_.ReportError(dovrett::kFileOpenFailed, dovrett::kExportTitle, u"/x/m.xml", u"Path not found", {});
  EXPECT_EQ(Sequence(), (std::vector<std::string>{"box Rose Export|Error opening file /x/m.xml: Path not found" +
                                                  Narrow(kQuestion)}));
  EXPECT_EQ(FileOf("b.log"), "Diagram Export failed to find symbol for X: y\n");
}

TEST_F(ErrorHandlersTest, MissingTextIsLoggedBesideTheHandlerBox) {
  exporter_.InitErrorHandling(PathOf("x.log"), false);
  // Number 300 has no text, so the log gets the number and the arguments instead: "message 300: a,
  // b". The box shown is the handler's own, without the question.
  exporter_.ReportError(300, dovrett::kExportTitle, u"a", u"b", {});
  // Here the title is the missing part. The box is again the handler's own, but the message has
  // its text, so the log line is the normal one.
  exporter_.ReportError(dovrett::kSymbolDuplicated, 301, u"Class", u"A", {});
  // LogMessage, otherwise without a box, shows one when the text is missing.
  exporter_.LogMessage(106, {}, {}, {});
  exporter_.EndErrorHandling();
  EXPECT_EQ(Sequence(), (std::vector<std::string>{
                            "box Dovrett|Error in Error Handler.  Contact Support",
                            "box Dovrett|Error in Error Handler.  Contact Support",
                            "box Dovrett|Error in Error Handler.  Contact Support",
                            SummaryOf("x.log"),
                        }));
  EXPECT_EQ(Boxes()[0].type, win::MB_OK);
  EXPECT_EQ(FileOf("x.log"), "message 300: a, b\n" + kDuplicate + "\nmessage 106:\n");
}

TEST_F(ErrorHandlersTest, FailedOpenIsShownAtEveryMessage) {
  // The folder "missing" does not exist, so the file cannot be created.
  exporter_.InitErrorHandling(PathOf("missing/m.log"), false);
  exporter_.ReportError(dovrett::kCdataFailed, dovrett::kExportTitle, {}, {}, {});
  exporter_.LogMessage(dovrett::kCdataFailed, {}, {}, {});
  const auto boxes = Boxes();
  // Order of the boxes: failed open, the report itself, failed open again. The second message
  // tries the open once more, and the report is shown although it could not be logged.
  ASSERT_EQ(boxes.size(), 3u);
  // A search limited to position 0 tests for a prefix. The size check then requires a reason after
  // the colon without fixing its wording.
  EXPECT_EQ(boxes[0].text.rfind(u"Error opening log file:", 0), 0u);
  EXPECT_GT(boxes[0].text.size(), std::u16string(u"Error opening log file:").size());
  EXPECT_EQ(boxes[0].title, u"XMI Import/Export Error Handler");
  EXPECT_EQ(boxes[0].type, kCriticalBox);
  EXPECT_EQ(boxes[1].text, u"Error in CDATA function" + std::u16string(kQuestion));
  EXPECT_EQ(boxes[2].text, boxes[0].text);
}

// A log that cannot be written is reported once, at the end, instead of being lost silently.
TEST_F(ErrorHandlersTest, FailedWritesAreShownOnceAtTheEnd) {
  // On Linux this device opens normally, but writing to it fails for lack of space, which
  // separates a failed write from a failed open.
  exporter_.InitErrorHandling(u"/dev/full", false);
  exporter_.ReportError(dovrett::kCdataFailed, dovrett::kExportTitle, {}, {}, {});
  exporter_.ReportError(dovrett::kCdataFailed, dovrett::kExportTitle, {}, {}, {});
  // Two reports and nothing about the log yet. Both have the same number and both are shown, since
  // neither was answered with No.
  EXPECT_EQ(Boxes().size(), 2u);
  exporter_.EndErrorHandling();
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[2].text, u"There are errors or warnings.  See file: /dev/full");
  // The failure box follows the summary and reuses the table's text for a failed open, with the
  // reason appended.
  EXPECT_EQ(boxes[3].text, u"Error opening log file:Disk full");
  EXPECT_EQ(boxes[3].type, kCriticalBox);
}

// A thread keeps its status window from run to run, so these tests run on threads of their own.
TEST_F(ErrorHandlersTest, StatusWindowIsHiddenAroundEachBox) {
  std::thread([&] {
    // Must come before InitErrorHandling, which gets the thread's status window for the run.
    win::RegisterStatusWindow();
    exporter_.InitErrorHandling(PathOf("w.log"), false);
    exporter_.ReportError(dovrett::kCdataFailed, dovrett::kExportTitle, {}, {}, {});
    // Leaves no mark in the sequence below: the first hide and show belong to the report, the
    // second pair to the summary.
    exporter_.LogMessage(dovrett::kCdataFailed, {}, {}, {});
    exporter_.EndErrorHandling();
    win::RevokeStatusWindow();
    // The summary reads the window's state before hiding it, so the window comes back.
    EXPECT_EQ(Sequence(), (std::vector<std::string>{
                              "showing", "hide", "box Rose Export|Error in CDATA function" + Narrow(kQuestion),
                              "show", "showing", "hide", SummaryOf("w.log"), "show",
                          }));

    // A run that cannot create the window keeps the one it had.
    ui::Recorder::Clear();
    exporter_.InitErrorHandling(u"", false);
    exporter_.ReportError(dovrett::kCdataFailed, dovrett::kExportTitle, {}, {}, {});
    // Registration was revoked above, yet the handlers still ask a window for its state, so the
    // earlier one is in use.
    EXPECT_EQ(Sequence().front(), "showing");
  }).join();
}

TEST_F(ErrorHandlersTest, HiddenStatusWindowStaysHidden) {
  // Set before the thread starts, so that its window begins as hidden.
  platform::com::registry::SetValue(platform::com::HKEY_CURRENT_USER, u"Software\\XmiToolkit\\Platform",
                                    u"StatusShowing", u"0");
  std::thread([&] {
    win::RegisterStatusWindow();
    exporter_.InitErrorHandling(u"", false);
    exporter_.ReportError(dovrett::kCdataFailed, dovrett::kExportTitle, {}, {}, {});
    exporter_.EndErrorHandling();
    win::RevokeStatusWindow();
    // The state is asked and the window hidden before each box as usual, but no "show" follows,
    // because it was not showing beforehand.
    EXPECT_EQ(Sequence(), (std::vector<std::string>{
                              "showing", "hide", "box Rose Export|Error in CDATA function" + Narrow(kQuestion),
                              "showing", "hide",
                              "box XMI Import/Export Error Handler|There are errors or warnings.  See file: ",
                          }));
  }).join();
}

// Two add-ins in one process: each keeps its own log, silenced set and titles.
TEST_F(ErrorHandlersTest, EachAddinKeepsItsOwnState) {
  ui::Script script;
  // Taken by the exporter's first box, so the number is silenced in the exporter alone.
  script.push(win::IDNO);
  exporter_.InitErrorHandling(PathOf("e.log"), false);
  exporter_.ReportError(dovrett::kSymbolDuplicated, dovrett::kExportTitle, u"Class", u"A", {});
  importer_.InitErrorHandling(PathOf("i.log"), false);
  // The leading spaces in the arguments are kept, which is why the expected text has two spaces
  // before 12 and 7.
  importer_.ReportError(palmund::kXmlParseFailed, palmund::kImportTitle, u"f.xml", u" 12", u" 7");
  importer_.LogMessage(palmund::kParsingError, u"<a>", u"bad", {});
  importer_.ReportError(300, palmund::kImportTitle, {}, {}, {});
  importer_.EndErrorHandling();
  // Still silenced after a whole run of the importer in between: it adds a second line to e.log
  // but no box.
  exporter_.ReportError(dovrett::kSymbolDuplicated, dovrett::kExportTitle, u"Class", u"A", {});
  exporter_.EndErrorHandling();

  // Each add-in's boxes carry its own titles, down to "Palmund" for the missing number 300 and the
  // importer's own name on its summary.
  EXPECT_EQ(Sequence(), (std::vector<std::string>{
                            "box Rose Export|" + kDuplicate + Narrow(kQuestion),
                            "box XML Import|Error parsing XML file: f.xml at line  12, col  7.  See the log file for "
                            "more information." + Narrow(kQuestion),
                            "box Palmund|Error in Error Handler.  Contact Support",
                            "box Rose Import Error Handler|There are errors or warnings.  See file " +
                                (root_ / "i.log").string() + ".",
                            SummaryOf("e.log"),
                        }));
  EXPECT_EQ(FileOf("e.log"), kDuplicate + "\n" + kDuplicate + "\n");
  EXPECT_EQ(FileOf("i.log"),
            "Error parsing XML file: f.xml at line  12, col  7.  See the log file for more information.\n"
            "Parsing: <a>: Error: bad\nmessage 300:\n");
}

TEST_F(ErrorHandlersTest, EachThreadKeepsItsOwnState) {
  ui::Script script;
  script.push(win::IDNO);
  exporter_.InitErrorHandling(PathOf("t.log"), false);
  exporter_.ReportError(dovrett::kSymbolDuplicated, dovrett::kExportTitle, u"Class", u"A", {});
  // The other thread ends its run itself, since TearDown reaches just the handlers of the test's
  // thread.
  std::thread other([this] {
    exporter_.InitErrorHandling(PathOf("u.log"), false);
    exporter_.ReportError(dovrett::kSymbolDuplicated, dovrett::kExportTitle, u"Class", u"A", {});
    exporter_.EndErrorHandling();
  });
  // Joining before the next report keeps the recorder's order fixed and the two threads from using
  // it at once.
  other.join();
  exporter_.ReportError(dovrett::kSymbolDuplicated, dovrett::kExportTitle, u"Class", u"A", {});
  exporter_.EndErrorHandling();
  const auto boxes = Boxes();
  // The first thread's report, the same report on the other thread, then the two summaries. The No
  // given on the first thread did not silence the other, and the last report, on the first thread
  // again, shows no box but is logged in t.log.
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[1].text, boxes[0].text);
  EXPECT_EQ(boxes[2].text, u"There are errors or warnings.  See file: " + PathOf("u.log"));
  EXPECT_EQ(boxes[3].text, u"There are errors or warnings.  See file: " + PathOf("t.log"));
  EXPECT_EQ(FileOf("t.log"), kDuplicate + "\n" + kDuplicate + "\n");
  EXPECT_EQ(FileOf("u.log"), kDuplicate + "\n");
}

}  // namespace
