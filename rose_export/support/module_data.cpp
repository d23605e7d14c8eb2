/*
 * Keeps the state of an export per thread: the module data, the trace sinks and the error
 * handlers, so exports on two threads do not see each other's. Trace lines go to a file, a record
 * in memory, both or neither, and guarded failures pass through ReportGuardedFailure to the
 * handlers.
 */
#include "rose_export/support/module_data.hpp"

#include "rose_export/support/export_strings.hpp"
#include "rose_export/support/guard.hpp"
#include "rose_export/support/namespaces.hpp"

#include <platform/com/bstr.hpp>
#include <platform/win/text_stream.hpp>

namespace dovrett {
namespace {

struct TraceSinks {
  std::optional<platform::win::TextStream> file;
  std::optional<std::vector<std::u16string>> record;
};

thread_local ModuleData data;
thread_local TraceSinks trace;
thread_local error_reporting::ErrorHandlers handlers(ExportStrings(), u"Dovrett");

}  // namespace

ModuleData& Data() { return data; }

void ResetModuleData() {
  // Closing the trace file can throw, so it comes last, when the COM pointers and the record have
  // been let go. The error handlers are not reset here.
  data = ModuleData{};
  trace.record.reset();
  CloseTraceFile();
}

error_reporting::ErrorHandlers& Handlers() { return handlers; }

void ReportError(ExportText message, ExportText title, const error_reporting::Argument& first,
                 const error_reporting::Argument& second, const error_reporting::Argument& third) {
  handlers.ReportError(message, title, first, second, third);
}

void TraceLine(std::u16string_view text) {
  if (trace.record) trace.record->emplace_back(text);
  if (trace.file) trace.file->WriteLine(text);
}

void OpenTraceFile(std::u16string_view path, bool unicode) {
  CloseTraceFile();
  trace.file.emplace(platform::win::TextStream::Create(path, true, unicode));
}

void CloseTraceFile() {
  if (!trace.file) return;
  // A moved-from optional still counts as full, hence the reset. The stream leaves `trace` before
  // Close, so a failing Close leaves no file there for TraceLine to write to.
  std::optional<platform::win::TextStream> file = std::move(trace.file);
  trace.file.reset();
  file->Close();
}

void RecordTrace() { trace.record.emplace(); }

std::vector<std::u16string> TakeTrace() {
  if (!trace.record) return {};
  return std::exchange(*trace.record, {});
}

void ReportGuardedFailure(std::int16_t message, std::u16string_view name, std::u16string_view description) {
  // The procedures name their messages by the export's rows.
  ReportError(static_cast<ExportText>(message), kExportTitle, std::u16string(name), std::u16string(description));
}

}  // namespace dovrett
