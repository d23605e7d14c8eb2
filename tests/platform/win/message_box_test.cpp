// Message boxes: answers without blocking, the recorder, scripts and whole-program runs.
#include "platform/win/message_box.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace win = platform::win;
namespace ui = platform::win::ui;

namespace {

// The recorder is static and keeps its events from one test to the next, so each in-process test
// starts by emptying it; otherwise the event counts and indexes checked below would shift. Those
// tests answer boxes through a script or the default button, while the whole-program tests run the
// probe as a child process and read what it printed.
class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override { ui::Recorder::Clear(); }
};

TEST_F(MessageBoxTest, UnscriptedBoxesTakeTheirDefaultButton) {
  // A second default button means No on a Yes/No box, but an OK box has just one button, so the
  // flag changes nothing there.
  const struct {
    std::uint32_t type;
    std::int32_t answer;
  } cases[] = {
      {win::MB_OK, win::IDOK},
      {win::MB_OK | win::MB_DEFBUTTON2, win::IDOK},
      {win::MB_YESNO | win::MB_ICONEXCLAMATION | win::MB_SETFOREGROUND, win::IDYES},
      {win::MB_YESNO | win::MB_DEFBUTTON2, win::IDNO},
  };
  for (const auto& c : cases) EXPECT_EQ(win::MsgBox(u"text", c.type, u"title"), c.answer) << c.type;
  EXPECT_EQ(win::MessageBoxW(nullptr, u"direct", nullptr, win::MB_OK | win::MB_ICONSTOP), win::IDOK);

  const auto events = ui::Recorder::Events();
  // Four table rows plus the direct call. Index 2 is the Yes/No row with icon and foreground flag,
  // index 4 the direct call.
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[2].kind, ui::EventKind::Box);
  EXPECT_EQ(events[2].text, u"text");
  EXPECT_EQ(events[2].title, u"title");
  EXPECT_EQ(events[2].buttons(), win::MB_YESNO);
  EXPECT_EQ(events[2].icon(), win::MB_ICONEXCLAMATION);
  EXPECT_TRUE(events[2].foreground());
  EXPECT_EQ(events[4].text, u"direct");
  EXPECT_EQ(events[4].icon(), win::MB_ICONSTOP);
  EXPECT_FALSE(events[4].foreground());
}

TEST_F(MessageBoxTest, ScriptedAnswersInOrderAndRefusedOnesMarked) {
  // A refused answer is still used up. Box 2 is given OK, which it lacks, so it falls back to Yes
  // and is marked; box 3 likewise refuses No; box 4 finds the script empty and takes its default
  // unmarked.
  ui::Script script;
  script.push(win::IDNO);
  script.push(win::IDOK);
  script.push(win::IDNO);
  EXPECT_EQ(win::MsgBox(u"1", win::MB_YESNO, u""), win::IDNO);
  EXPECT_EQ(win::MsgBox(u"2", win::MB_YESNO, u""), win::IDYES);
  EXPECT_EQ(win::MsgBox(u"3", win::MB_OK, u""), win::IDOK);
  EXPECT_EQ(win::MsgBox(u"4", win::MB_YESNO, u""), win::IDYES);
  const auto events = ui::Recorder::Events();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_FALSE(events[0].refusedScriptedAnswer);
  EXPECT_TRUE(events[1].refusedScriptedAnswer);
  EXPECT_TRUE(events[2].refusedScriptedAnswer);
  EXPECT_FALSE(events[3].refusedScriptedAnswer);
}

TEST_F(MessageBoxTest, InnerScriptWinsAndLeftoversAreDropped) {
  // The inner script's second No dies with it. The outer No is still waiting and answers the next
  // box, and the last box gets the default Yes.
  ui::Script outer;
  outer.push(win::IDNO);
  {
    ui::Script inner;
    inner.push(win::IDNO);
    inner.push(win::IDNO);
    EXPECT_EQ(win::MsgBox(u"", win::MB_YESNO, u""), win::IDNO);
  }
  EXPECT_EQ(win::MsgBox(u"", win::MB_YESNO, u""), win::IDNO);
  EXPECT_EQ(win::MsgBox(u"", win::MB_YESNO, u""), win::IDYES);
}

// A file that cannot be opened reads as an empty string.
std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Runs the probe, which shows a Yes/No box, an OK box and a second Yes/No box.
struct ProbeRun {
  std::string answers;
  std::string echo;
};

// Both variables are unset first, so values inherited from the caller's shell cannot change the
// answers. The process id in the file names keeps test processes running side by side apart.
ProbeRun RunProbe(const std::string& environment) {
  const auto folder = std::filesystem::temp_directory_path();
  const auto out = folder / ("xmi_probe_out_" + std::to_string(getpid()));
  const auto err = folder / ("xmi_probe_err_" + std::to_string(getpid()));
  const std::string command = "env -u XMI_UI_ANSWERS -u XMI_UI_ECHO " + environment + " " BOX_PROBE " > " +
                              out.string() + " 2> " + err.string();
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  ProbeRun run{Slurp(out), Slurp(err)};
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return run;
}

TEST(WholeProgram, AnswersComeFromTheEnvironment) {
  EXPECT_EQ(RunProbe("").answers, "6 1 6\n");
  // 6 is Yes, 7 is No and 1 is OK. Letter case does not matter, and each box takes one entry: with
  // "ok,yes" the first two boxes refuse theirs and the third finds none left, giving 6 1 6.
  EXPECT_EQ(RunProbe("XMI_UI_ANSWERS=no,ok,NO").answers, "7 1 7\n");
  EXPECT_EQ(RunProbe("XMI_UI_ANSWERS=ok,yes").answers, "6 1 6\n");
  EXPECT_EQ(RunProbe("XMI_UI_ANSWERS=no").answers, "7 1 6\n");
  EXPECT_EQ(RunProbe("XMI_UI_ANSWERS=no").echo, "");
  // A standing answer skips the boxes that do not offer it and is never used up.
  EXPECT_EQ(RunProbe("XMI_UI_ANSWERS=no*").answers, "7 1 7\n");
  // Yes goes to the first box, the OK box passes over the standing No, and the third box takes it:
  // 6 1 7.
  EXPECT_EQ(RunProbe("XMI_UI_ANSWERS=yes,no*").answers, "6 1 7\n");
  EXPECT_EQ(RunProbe("XMI_UI_ANSWERS=ok*").answers, "6 1 6\n");
}

TEST(WholeProgram, EchoShowsEveryBoxOnOneLine) {
  const ProbeRun run = RunProbe("XMI_UI_ECHO=1 XMI_UI_ANSWERS=ok,yes");
  // Line breaks in the text are escaped to keep one line per box, and other characters come out as
  // UTF-8. The third box has no note because both answers were already used up.
  EXPECT_EQ(run.echo,
            "msgbox [Rose Export] first line\\r\\n\\r\\nDo you wish? {yes/no} -> yes (scripted answer not offered)\n"
            "msgbox [] caf\xC3\xA9 {ok} -> ok (scripted answer not offered)\n"
            "msgbox [T] third {yes/no} -> yes\n");
}

}  // namespace
