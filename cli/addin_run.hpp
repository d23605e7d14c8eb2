// What an export and an import share around the call into their add-in: the stand-in's
// version and the message boxes' answers, the call by name, the boxes and the trace said
// afterwards.
#pragma once

#include "cleanup.hpp"
#include "commands.hpp"
#include "staged_names.hpp"

#include <platform/com/bstr.hpp>
#include <platform/com/dispatch_client.h>
#include <platform/com/errors.hpp>
#include <platform/rose/model.hpp>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace xmi_rose {

// The version the stand-in answers as: --rose-version, else its own.
std::string VersionOf(const RunSettings& settings);
// Says what the export leaves out as the Rose version the stand-in answers as.
void SayWhatTheVersionLeavesOut(const platform::rose::Arena& arena);
// Sets what the run's message boxes answer and forgets earlier boxes.
void ApplyRunSettings(const RunSettings& settings);

// The names of a run's files as the user knows them, in a text of the add-in.
using Renaming = std::function<std::string(std::string)>;

// The boxes of the run, said as warnings with their texts renamed. Answers how many reported an
// error rather than a warning.
std::size_t SayMessageBoxes(const Renaming& rename = {});
// Says that no staging folder, and so no output, can be made in `folder`; answers the status.
int SayNoStaging(const std::filesystem::path& folder, const cleanup::Staging& staging);
// Moves each staged trace or log that the add-in wrote over the user's file and says so; a
// failure is said and makes a `status` of 0 kIoError. Answers the status.
int MoveTexts(const std::vector<std::pair<std::filesystem::path, std::filesystem::path>>& stagedAndUser,
              const StagedNames& names, int status);

// A trace or log of an add-in, in UTF-8 on standard error.
void ShowFile(const std::filesystem::path& shown, const std::filesystem::path& read);

// Says a member the server lacks, or a call that failed, and answers none.
void SayCallFailure(std::u16string_view progId, std::u16string_view member, const platform::com::AutomationError& error);

// Calls a member by name: its result, or none after saying why.
std::optional<int> CallEntry(platform::com::IDispatch* server, std::u16string_view progId, std::u16string_view member,
                             auto&&... arguments) {
  try {
    return platform::com::CallByName(server, member, std::forward<decltype(arguments)>(arguments)...).AsI2();
  } catch (const platform::com::AutomationError& error) {
    SayCallFailure(progId, member, error);
  }
  return std::nullopt;
}

}  // namespace xmi_rose
