/*
 * Answers message boxes without showing a window and records each one as an event. An answer comes
 * from the innermost live Script, or from the environment's list when there is no script, and
 * otherwise from the box's default button. Events, scripts and environment answers share one
 * UiState behind one mutex. MsgBox chooses and records under that lock, then echoes the box to
 * stderr after releasing it.
 */
#include "platform/win/message_box.hpp"

#include <platform/com/bstr.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>

namespace platform::win {

namespace {

struct UiState {
  std::mutex mutex;
  std::vector<ui::Event> events;
  // One queue for each live Script, the innermost at the back.
  std::vector<std::deque<std::int32_t>> scripts;
  std::deque<std::int32_t> environmentAnswers;
  std::int32_t standingAnswer = 0;  // once the list is used up, for every box that offers it
  bool environmentRead = false;
};

UiState& State() {
  // Built on first use, so it is ready even for a call made during static initialisation.
  static UiState state;
  return state;
}

std::int32_t AnswerNamed(std::string_view name) {
  if (name == "yes") return IDYES;
  if (name == "no") return IDNO;
  if (name == "ok") return IDOK;
  // 0 is no button, so an unknown name still takes its turn in the list and is then refused by the
  // box that draws it.
  return 0;
}

const char* NameOf(std::int32_t answer) {
  switch (answer) {
    case IDYES: return "yes";
    case IDNO: return "no";
    case IDOK: return "ok";
    default: return "?";
  }
}

// XMI_UI_ANSWERS, read once: answers separated by commas, letter case ignored; one ending in
// '*' stands once the others are used up.
void ReadEnvironmentAnswers(UiState& state) {
  if (state.environmentRead) return;
  // Set before the lookup, so a variable that is not there is not looked up again.
  state.environmentRead = true;
  const char* list = std::getenv("XMI_UI_ANSWERS");
  if (list == nullptr) return;
  std::string name;
  // The closing NUL is handled like a comma so that the last name counts too. "Yes, no*" queues
  // IDYES and makes IDNO the standing answer.
  for (const char* at = list;; ++at) {
    if (*at == ',' || *at == '\0') {
      if (name.ends_with('*')) state.standingAnswer = AnswerNamed(std::string_view(name).substr(0, name.size() - 1));
      else if (!name.empty()) state.environmentAnswers.push_back(AnswerNamed(name));
      name.clear();
      if (*at == '\0') break;
    } else if (*at != ' ') {
      name += static_cast<char>(*at >= 'A' && *at <= 'Z' ? *at + ('a' - 'A') : *at);
    }
  }
}

std::vector<std::int32_t> ButtonsOf(std::uint32_t type) {
  // The low four bits hold the kind of buttons; a kind other than MB_YESNO offers OK alone.
  if ((type & 0xF) == MB_YESNO) return {IDYES, IDNO};
  return {IDOK};
}

// Line breaks are spelled out so that each box stays on one line of the echo.
std::string EchoText(std::u16string_view text) {
  std::string line;
  for (const char c : com::ToUtf8(text)) {
    if (c == '\r') {
      line += "\\r";
    } else if (c == '\n') {
      line += "\\n";
    } else {
      line += c;
    }
  }
  return line;
}

void Echo(const ui::Event& box, const std::vector<std::int32_t>& buttons) {
  const char* echo = std::getenv("XMI_UI_ECHO");
  if (echo == nullptr || std::string_view(echo) != "1") return;
  std::string offered;
  for (const std::int32_t button : buttons) offered += (offered.empty() ? "" : "/") + std::string(NameOf(button));
  std::fprintf(stderr, "msgbox [%s] %s {%s} -> %s%s\n", EchoText(box.title).c_str(), EchoText(box.text).c_str(),
               offered.c_str(), NameOf(box.answer), box.refusedScriptedAnswer ? " (scripted answer not offered)" : "");
}

}  // namespace

std::int32_t MsgBox(std::u16string_view prompt, std::uint32_t buttons, std::u16string_view title) {
  ui::Event box;
  box.text = prompt;
  box.title = title;
  box.type = buttons;
  const std::vector<std::int32_t> offered = ButtonsOf(buttons);
  // MB_DEFBUTTON2 counts only where there is a second button: a yes/no box falls back to no, an OK
  // box still to OK.
  const std::int32_t fallback = (buttons & MB_DEFBUTTON2) != 0 && offered.size() > 1 ? offered[1] : offered[0];
  UiState& state = State();
  {
    const std::lock_guard lock(state.mutex);
    ReadEnvironmentAnswers(state);
    // A live script hides the environment's answers even when its own queue is empty.
    std::deque<std::int32_t>& queue = state.scripts.empty() ? state.environmentAnswers : state.scripts.back();
    box.answer = fallback;
    if (!queue.empty()) {
      const std::int32_t scripted = queue.front();
      // The answer is used up even if the box does not offer it; the box then keeps its fallback
      // and is marked.
      queue.pop_front();
      if (std::find(offered.begin(), offered.end(), scripted) != offered.end()) {
        box.answer = scripted;
      } else {
        box.refusedScriptedAnswer = true;
      }
    } else if (state.scripts.empty() &&
               std::find(offered.begin(), offered.end(), state.standingAnswer) != offered.end()) {
      box.answer = state.standingAnswer;
    }
    state.events.push_back(box);
  }
  Echo(box, offered);
  return box.answer;
}

std::int32_t MessageBoxW(void*, const char16_t* text, const char16_t* caption, std::uint32_t type) {
  try {
    return MsgBox(text != nullptr ? text : u"", type, caption != nullptr ? caption : u"Error");
  } catch (...) {
    // Exceptions must not reach callers of a Windows-style function; 0 is how MessageBoxW reports
    // failure.
    return 0;
  }
}

namespace ui {

std::vector<Event> Recorder::Events() {
  const std::lock_guard lock(State().mutex);
  return State().events;
}

void Recorder::Clear() {
  const std::lock_guard lock(State().mutex);
  State().events.clear();
}

void Recorder::Record(Event event) {
  const std::lock_guard lock(State().mutex);
  State().events.push_back(std::move(event));
}

Script::Script() {
  const std::lock_guard lock(State().mutex);
  // The depth before adding is the index of this script's own queue.
  level_ = State().scripts.size();
  State().scripts.emplace_back();
}

Script::~Script() {
  const std::lock_guard lock(State().mutex);
  // Drops this queue and any above it, so scripts must end in the reverse order of their creation.
  State().scripts.resize(level_);
}

void Script::push(std::int32_t answer) {
  const std::lock_guard lock(State().mutex);
  // Goes to this script's own queue even while a nested script is supplying the answers.
  State().scripts[level_].push_back(answer);
}

}  // namespace ui

}  // namespace platform::win
