// The error-reporting module of the Rose add-ins. A run (InitErrorHandling ... EndErrorHandling)
// formats messages from the add-in's string table, logs each as one line to an error log
// created at the first message, shows each in a Yes/No box in which the user can silence that
// message number until the next run, and ends with one summary box when anything was reported.
// Each add-in keeps one thread_local instance; no call raises an error to its caller.
#pragma once

#include "platform/win/collection.hpp"
#include "platform/win/string_table.hpp"
#include "platform/win/text_stream.hpp"

#include <platform/com/ole.h>
#include <platform/com/ptr.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rose_common::error_reporting {

// The rows every add-in's string table holds for the error reporting.
enum HandlerText : std::int16_t {
  kQuestion = 125,        // asked after a message: show further instances?
  kSummary = 126,         // the closing box's text, with the log file's name
  kModuleTitle = 127,     // the closing box's and the log failure's title
  kLogOpenFailure = 128,  // the log file cannot be opened
};
inline constexpr std::array<HandlerText, 4> kHandlerTexts{kQuestion, kSummary, kModuleTitle, kLogOpenFailure};

using Argument = std::optional<std::u16string>;

class ErrorHandlers {
 public:
  // defaultTitle is the add-in's box title, used where no text of the table applies.
  ErrorHandlers(const platform::win::StringTable& strings, std::u16string defaultTitle);

  void InitErrorHandling(std::u16string_view errorLogPath, bool unicode);
  // Title number below 1 gives the title "Error".
  void ReportError(std::int16_t message, std::int16_t title, const Argument& first = {}, const Argument& second = {},
                   const Argument& third = {});
  void LogMessage(std::int16_t message, const Argument& first = {}, const Argument& second = {},
                  const Argument& third = {});
  void EndErrorHandling();

 private:
  bool OpenErrorLog();
  void WriteLog(std::u16string_view line);
  void CloseErrorLog();
  bool HideStatus() const;
  void RestoreStatus(bool showing) const;
  void ShowHandlerFailure() const;

  const platform::win::StringTable& strings_;
  std::u16string defaultTitle_;

  bool hadErrors_ = false;
  std::optional<platform::win::Collection<std::u16string>> suppressed_;
  std::u16string errFile_;
  std::optional<platform::win::TextStream> errStream_;
  platform::com::ComPtr<platform::com::IDispatch> status_;
  bool unicode_ = false;
  std::optional<std::u16string> logFailure_;  // description of the first failed write or close
};

}  // namespace rose_common::error_reporting
