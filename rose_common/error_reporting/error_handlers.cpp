/*
 * Turns message numbers into text, logs the text and shows it in boxes, with the state of one run
 * kept between InitErrorHandling and EndErrorHandling. ReportError and LogMessage both load a row,
 * fill it through Substitute and write it through OpenErrorLog and WriteLog; ReportError then asks
 * the user and remembers a No in suppressed_. The four calls of a run catch std::exception, and
 * ShowHandlerFailure is the fallback box when a text cannot be loaded.
 */
#include "rose_common/error_reporting/error_handlers.hpp"

#include "platform/win/message_box.hpp"
#include "platform/win/objects.hpp"
#include "rose_common/error_reporting/description.hpp"
#include "rose_common/text/decimal_text.hpp"

#include <platform/com/dispatch_client.h>
#include <platform/com/errors.hpp>

#include <exception>
#include <string>
#include <utility>

namespace rose_common::error_reporting {

namespace com = platform::com;
namespace win = platform::win;
using rose_common::text::DecimalText;

namespace {

constexpr char16_t kHandlerFailure[] = u"Error in Error Handler.  Contact Support";

// Replaces the first "%1", "%2" and "%3" of the table text in one pass, so that placeholder
// characters an argument brings in stay as given. A later argument counts only when the one
// before it is given.
std::u16string Substitute(std::u16string_view text, const Argument& first, const Argument& second,
                          const Argument& third) {
  struct Replacement {
    std::size_t at;
    const std::u16string* argument;
  };
  Replacement replacements[3];
  std::size_t count = 0;
  const Argument* arguments[] = {&first, &second, &third};
  for (std::size_t i = 0; i < 3 && arguments[i]->has_value(); ++i) {
    const char16_t placeholder[] = {u'%', static_cast<char16_t>(u'1' + i), 0};
    const std::size_t at = text.find(placeholder);
    if (at == std::u16string_view::npos) continue;
    // Insertion sort by position, since a text may name %2 before %1. For "%2 in %1" with A and B,
    // %1 is found at 6 and %2 at 0, so B moves ahead of A and the result is "B in A".
    std::size_t slot = count++;
    for (; slot > 0 && replacements[slot - 1].at > at; --slot) replacements[slot] = replacements[slot - 1];
    replacements[slot] = {at, &**arguments[i]};
  }
  std::u16string result;
  std::size_t from = 0;
  for (std::size_t i = 0; i < count; ++i) {
    result.append(text.substr(from, replacements[i].at - from));
    result += *replacements[i].argument;
    from = replacements[i].at + 2;
  }
  result.append(text.substr(from));
  return result;
}

// What is logged for a message whose text cannot be loaded, so that it is not lost.
std::u16string FallbackLine(std::int16_t message, const Argument& first, const Argument& second,
                            const Argument& third) {
  // Message 102 with A, nothing and C gives "message 102: A, C". Unlike in Substitute, a missing
  // argument is passed over and later ones still count.
  std::u16string line = u"message " + DecimalText(message) + u":";
  const char16_t* separator = u" ";
  for (const Argument* argument : {&first, &second, &third}) {
    if (!argument->has_value()) continue;
    line += separator;
    line += **argument;
    separator = u", ";
  }
  return line;
}

}  // namespace

// The table is kept by reference and must outlive this object; the title is owned.
ErrorHandlers::ErrorHandlers(const win::StringTable& strings, std::u16string defaultTitle)
    : strings_(strings), defaultTitle_(std::move(defaultTitle)) {}

void ErrorHandlers::InitErrorHandling(std::u16string_view errorLogPath, bool unicode) {
  try {
    hadErrors_ = false;
    suppressed_.emplace();
    // The old stream has to go before the new run logs: OpenErrorLog returns early while a stream
    // exists, so new messages would land in the previous file.
    CloseErrorLog();
    errFile_ = errorLogPath;
    try {
      status_ = win::CreateObject(u"Status.clsStatus");
    } catch (const std::exception&) {
      // No status window: the previous one, if any, stays.
    }
    unicode_ = unicode;
  } catch (const std::exception&) {
  }
}

void ErrorHandlers::ReportError(std::int16_t message, std::int16_t title, const Argument& first, const Argument& second,
                                const Argument& third) {
  try {
    hadErrors_ = true;
    std::optional<std::u16string_view> caption;
    std::optional<std::u16string> text;
    try {
      caption = title >= 1 ? std::u16string_view(strings_.LoadResString(title)) : u"Error";
    } catch (const std::exception&) {
    }
    try {
      text = Substitute(strings_.LoadResString(message), first, second, third);
    } catch (const std::exception&) {
    }
    // A message text that did load is logged even when only the title failed; the user then gets
    // the fixed handler text instead of the message box.
    if (!caption || !text) {
      if (OpenErrorLog()) WriteLog(text ? *text : FallbackLine(message, first, second, third));
      ShowHandlerFailure();
      return;
    }
    const std::u16string key = DecimalText(message);
    // Logging comes before the check for silenced numbers, so a message the user answered with No
    // still goes to the log while its box stays away.
    if (OpenErrorLog()) WriteLog(*text);
    if (suppressed_ && suppressed_->Find(key) != nullptr) return;

    std::u16string prompt;
    try {
      prompt = *text + u"\r\n\r\n" + strings_.LoadResString(kQuestion);
    } catch (const std::exception&) {
      ShowHandlerFailure();
      return;
    }
    const bool showing = HideStatus();
    const std::int32_t answer =
        win::MsgBox(prompt, win::MB_YESNO | win::MB_ICONEXCLAMATION | win::MB_SETFOREGROUND, *caption);
    // Before the first InitErrorHandling suppressed_ is empty and a No has no lasting effect. A
    // failed Add is swallowed so that the status window is still restored.
    if (answer == win::IDNO && suppressed_) {
      try {
        suppressed_->Add(key, key);
      } catch (const std::exception&) {
      }
    }
    RestoreStatus(showing);
  } catch (const std::exception&) {
    ShowHandlerFailure();
  }
}

void ErrorHandlers::LogMessage(std::int16_t message, const Argument& first, const Argument& second,
                               const Argument& third) {
  try {
    std::u16string text;
    try {
      text = Substitute(strings_.LoadResString(message), first, second, third);
    } catch (const std::exception&) {
      if (OpenErrorLog()) WriteLog(FallbackLine(message, first, second, third));
      ShowHandlerFailure();
      return;
    }
    if (OpenErrorLog()) WriteLog(text);
  } catch (const std::exception&) {
    ShowHandlerFailure();
  }
}

void ErrorHandlers::EndErrorHandling() {
  try {
    if (hadErrors_) {
      try {
        const std::u16string text = Substitute(strings_.LoadResString(kSummary), errFile_, {}, {});
        const std::u16string caption = strings_.LoadResString(kModuleTitle);
        const bool showing = HideStatus();
        win::MsgBox(text, win::MB_OK | win::MB_ICONSTOP, caption);
        RestoreStatus(showing);
      } catch (const std::exception&) {
      }
    }
    // Comes after the summary, which needs errFile_. With the path cleared, OpenErrorLog returns
    // false until the next InitErrorHandling.
    CloseErrorLog();
    suppressed_.reset();
    errFile_.clear();
  } catch (const std::exception&) {
  }
}

// An empty path means no log and no box. A failed open leaves errStream_ empty, so the next
// message tries again.
bool ErrorHandlers::OpenErrorLog() {
  if (errStream_) return true;
  if (errFile_.empty()) return false;
  try {
    errStream_ = win::TextStream::Create(errFile_, true, unicode_);
    return true;
  } catch (const std::exception& error) {
    try {
      win::MsgBox(strings_.LoadResString(kLogOpenFailure) + DescriptionOf(error), win::MB_OK | win::MB_ICONSTOP,
                  strings_.LoadResString(kModuleTitle));
    } catch (const std::exception&) {
    }
    return false;
  }
}

// Needs an open errStream_, so callers test OpenErrorLog first. The first failure is kept for
// CloseErrorLog to show, which avoids a box for every line.
void ErrorHandlers::WriteLog(std::u16string_view line) {
  try {
    errStream_->WriteLine(line);
  } catch (const std::exception& error) {
    if (!logFailure_) logFailure_ = DescriptionOf(error);
  }
}

// Closes the log; a write or close that failed is shown once, in the box of a failed open.
void ErrorHandlers::CloseErrorLog() {
  if (errStream_) {
    try {
      errStream_->Close();
    } catch (const std::exception& error) {
      if (!logFailure_) logFailure_ = DescriptionOf(error);
    }
    errStream_.reset();
  }
  if (!logFailure_) return;
  // Empties logFailure_ before the box is built, so a later close does not show the same failure
  // again even if loading the text throws.
  const std::u16string description = *std::exchange(logFailure_, std::nullopt);
  try {
    win::MsgBox(strings_.LoadResString(kLogOpenFailure) + description, win::MB_OK | win::MB_ICONSTOP,
                strings_.LoadResString(kModuleTitle));
  } catch (const std::exception&) {
  }
}

// Whether the status window was showing, read before it is hidden (read after Hide, it would
// always answer hidden and never come back). Failures count as not showing.
bool ErrorHandlers::HideStatus() const {
  if (!status_) return false;
  bool showing = false;
  try {
    showing = com::GetByName(status_.Get(), u"statusShowing").AsBool();
  } catch (const std::exception&) {
  }
  try {
    com::CallByName(status_.Get(), u"Hide");
  } catch (const std::exception&) {
  }
  return showing;
}

void ErrorHandlers::RestoreStatus(bool showing) const {
  if (!showing) return;
  try {
    com::CallByName(status_.Get(), u"Show");
  } catch (const std::exception&) {
  }
}

// Relies only on the constant and the title given at construction, so it does not need the string
// table that may just have failed.
void ErrorHandlers::ShowHandlerFailure() const {
  try {
    win::MsgBox(kHandlerFailure, win::MB_OK, defaultTitle_);
  } catch (const std::exception&) {
  }
}

}  // namespace rose_common::error_reporting
