// What xmi-rose tells its user, all on standard error: the steps of a command (left out with
// --quiet), warnings grouped by their shape (the first few of each, then "... and N more like
// it"), errors and the final result (always).
#pragma once

#include <string>
#include <string_view>

namespace xmi_rose::console {

void SetQuiet(bool quiet);
void Step(std::string_view line);
void Warning(std::string_view line);
void Error(std::string_view line);
void Result(std::string_view line);
// Says how many warnings of each shape were not shown, and forgets them.
void FlushWarnings();

// The text with its control characters (C0 but tab and, when kept, line feed; DEL; C1) written
// as \xNN or \u00NN, so that a model's text cannot act on the terminal. Every line said
// through this module is printable.
std::string Printable(std::string_view text, bool keepLineFeeds = false);

// A text the add-ins write (UTF-16 with its byte-order mark, or 8-bit) as UTF-8.
std::string TextAsUtf8(std::string_view bytes);
// The same of a whole file.
std::string TextFileAsUtf8(const std::string& path);

}  // namespace xmi_rose::console
