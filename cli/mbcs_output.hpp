// The code page of an export's MBCS output (--mbcs): the platform's ANSI code page when it holds
// every text of the model, else the code page of the model's own character set when that does.
// Without one the export is refused before anything is written, naming the first character
// that cannot be written.
#pragma once

#include <platform/rose/model.hpp>

namespace xmi_rose {

// Makes the chosen code page the process's ANSI code page, and says so when it is not the
// platform's. False, after saying why, when no code page holds the model's text.
bool ChooseMbcsCodePage(const platform::rose::Arena& arena, int charSet);

}  // namespace xmi_rose
