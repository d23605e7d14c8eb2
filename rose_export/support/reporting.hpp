// The export's per-thread error handlers and trace, kept with the module data (module_data.cpp);
// the symbol tables, which the module data holds, report through them.
#pragma once

#include "rose_common/error_reporting/error_handlers.hpp"
#include "rose_export/support/export_strings.hpp"
#include "rose_export/support/namespaces.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dovrett {

error_reporting::ErrorHandlers& Handlers();
void ReportError(ExportText message, ExportText title, const error_reporting::Argument& first = {},
                 const error_reporting::Argument& second = {}, const error_reporting::Argument& third = {});

// Lines go to the trace file when one is open and to the record when recording; a failing
// write throws to the caller.
void TraceLine(std::u16string_view text);
void OpenTraceFile(std::u16string_view path, bool unicode);
void CloseTraceFile();
void RecordTrace();
std::vector<std::u16string> TakeTrace();  // the recorded lines; recording goes on

}  // namespace dovrett
