/*
 * Prepares an add-in run and reports on it at the console. ApplyRunSettings sets the answers for
 * message boxes and empties the box recorder; SayMessageBoxes turns what has been recorded since
 * into warnings and counts the errors. Both clear the recorder, so boxes must be reported before
 * the settings are applied again, or they are lost. The remaining functions bring staged files to
 * the user's paths and word failures and version limits.
 */
#include "addin_run.hpp"

#include "console.hpp"
#include "results.hpp"

#include <platform/rose/automation.hpp>
#include <platform/win/message_box.hpp>
#include <rose_common/rose_automation/rose_versions.hpp>

#include <algorithm>
#include <cstdlib>
#include <iostream>

namespace xmi_rose {
namespace {

namespace com = platform::com;
namespace win = platform::win;

// Turns "a\r\nb" into "a b". Going byte by byte cannot split a character, since in UTF-8 the bytes
// of CR and LF never occur inside a longer sequence.
std::string OneLine(std::u16string_view text) {
  std::string line;
  for (const char c : com::ToUtf8(text)) line += c == '\r' ? std::string() : c == '\n' ? std::string(" ") : std::string(1, c);
  return line;
}

const char* AnswerName(std::int32_t answer) {
  switch (answer) {
    case win::IDYES: return "yes";
    case win::IDNO: return "no";
    default: return "ok";
  }
}

// The add-ins report errors and warnings through the same box; an error says so first.
bool ReportsAnError(const win::ui::Event& box) {
  // These are prefixes of the text, matched with case, so "Errors found" counts too but "2 Errors"
  // does not.
  constexpr std::u16string_view kErrorStarts[] = {u"Error", u"Exception in "};
  return box.icon() == win::MB_ICONEXCLAMATION &&
         std::any_of(std::begin(kErrorStarts), std::end(kErrorStarts),
                     [&](std::u16string_view start) { return box.text.starts_with(start); });
}

// What the export builds only from a Rose version on: the add-in's own gates.
struct VersionGate {
  rose_common::rose_automation::RoseVersion from;
  const char* content;
};
constexpr VersionGate kExportGates[] = {
    {rose_common::rose_automation::kStateMachines, "state machines and activity models with their diagrams"},
    {rose_common::rose_automation::kCollaborationModels, "collaboration diagrams"},
    {rose_common::rose_automation::kObjectFlows, "object flows"},
};

// "6.1" of 61, ten times the major version plus the minor.
std::string VersionText(int version) { return std::to_string(version / 10) + "." + std::to_string(version % 10); }

}  // namespace

// A gate names the first version that has its content: with a gate at 65, version 64 is warned and
// version 65 is not.
void SayWhatTheVersionLeavesOut(const platform::rose::Arena& arena) {
  std::string left;
  for (const VersionGate& gate : kExportGates)
    if (arena.versionNumber() < gate.from)
      left += (left.empty() ? "" : ", ") + std::string(gate.content) + " (from " + VersionText(gate.from) + ")";
  if (!left.empty()) console::Warning("export: as Rose " + arena.version() + " the export leaves out " + left);
}

// The default application is asked only when the settings name no version.
std::string VersionOf(const RunSettings& settings) {
  return settings.roseVersion ? *settings.roseVersion : platform::rose::DefaultApplication()->version();
}

void ApplyRunSettings(const RunSettings& settings) {
  // The only Yes/No box of both add-ins asks whether to show further instances.
  if (settings.silenceRepeats) {
    const char* answers = std::getenv("XMI_UI_ANSWERS");
    // Copied before setenv, which may invalidate the pointer from getenv.
    const std::string given = answers != nullptr ? answers : "";
    // Answers already given stay in front: "yes" becomes "yes,no*", and unset or empty becomes
    // "no*". The check of the ending keeps repeated calls from appending it again.
    if (!given.ends_with("no*")) setenv("XMI_UI_ANSWERS", (given.empty() ? "no*" : given + ",no*").c_str(), 1);
  }
  win::ui::Recorder::Clear();
}

std::size_t SayMessageBoxes(const Renaming& rename) {
  std::size_t errors = 0;
  for (const win::ui::Event& box : win::ui::Recorder::Events()) {
    if (box.kind != win::ui::EventKind::Box) continue;
    const std::string text = "msgbox [" + OneLine(box.title) + "] " + OneLine(box.text);
    console::Warning((rename ? rename(text) : text) + " -> " + AnswerName(box.answer));
    // Judged on the box itself, not on the renamed text, so a renaming cannot change the count.
    if (ReportsAnError(box)) ++errors;
  }
  console::FlushWarnings();
  win::ui::Recorder::Clear();
  return errors;
}

int SayNoStaging(const std::filesystem::path& folder, const cleanup::Staging& staging) {
  console::Error(folder.string() + ": no file can be made there: " + staging.problem());
  return kCannotCreate;
}

// A failed move does not stop the others. A nonzero status passed in is kept, so an earlier
// failure is not masked: with status 0 and the second of three moves failing, the third is still
// tried and kIoError is returned.
int MoveTexts(const std::vector<std::pair<std::filesystem::path, std::filesystem::path>>& stagedAndUser,
              const StagedNames& names, int status) {
  for (const auto& [staged, user] : stagedAndUser) {
    std::error_code error;
    // A staged file that does not exist is passed over without a message or a change of status.
    if (!std::filesystem::is_regular_file(staged, error)) continue;
    if (const auto failure = names.MoveText(staged, user)) {
      console::Error("cannot write " + user.string() + ": " + *failure);
      if (status == 0) status = kIoError;
      continue;
    }
    console::Step("wrote " + user.string());
  }
  return status;
}

// The heading names one path while the text comes from the other, so a file can be shown under a
// name other than the one it is read from.
void ShowFile(const std::filesystem::path& shown, const std::filesystem::path& read) {
  console::Result(shown.string() + ":");
  std::cerr << console::Printable(console::TextFileAsUtf8(read.string()), true);
}

void SayCallFailure(std::u16string_view progId, std::u16string_view member, const com::AutomationError& error) {
  if (error.hresult() == com::DISP_E_UNKNOWNNAME || error.hresult() == com::DISP_E_MEMBERNOTFOUND)
    console::Error(com::ToUtf8(progId) + " offers no " + com::ToUtf8(member) + " in this build");
  else
    console::Error(com::ToUtf8(member) + " failed: " + error.what());
}

}  // namespace xmi_rose
