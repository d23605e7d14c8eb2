/*
 * Keeps the import's working objects and error handlers in thread-local variables and hands out
 * references to them, so each thread works on its own copy. Trace lines go to an optional file in
 * that state and are dropped while none is open.
 */
#include "rose_import/support/import_state.hpp"

#include "rose_import/support/guard.hpp"
#include "rose_import/support/import_strings.hpp"
#include "rose_import/support/namespaces.hpp"

#include <platform/com/bstr.hpp>
#include <platform/com/errors.hpp>

namespace palmund {

namespace {

thread_local ImportState state;
thread_local rose_common::error_reporting::ErrorHandlers errors(ImportStrings(), u"Palmund");

}  // namespace

ImportState& State() { return state; }
platform::com::ComPtr<platform::com::IDispatch> RoseComponentRoot() { return state.roseComponentRoot; }
rose_common::error_reporting::ErrorHandlers& Errors() { return errors; }

// Leaves roseVersion, the trace file and the state of both passes as they are.
void Main() {
  state.roseModel.Reset();
  state.roseApp.Reset();
  state.xmlDoc.Reset();
  state.startedRose = false;
  state.modelFileName.clear();
}

void OpenTrace(std::u16string_view path) {
  // With the old file dropped first, a failed open leaves no trace file and Trace writes nothing.
  state.traceFile.reset();
  state.traceFile.emplace(platform::win::SequentialFile::OpenForOutput(path));
}

void Trace(std::u16string_view line) {
  if (state.traceFile) state.traceFile->Print(line);
}

void CloseTrace() {
  if (!state.traceFile) return;
  std::optional<platform::win::SequentialFile> file = std::move(state.traceFile);
  // A moved-from optional still counts as filled, so only this reset makes Trace see no file; it
  // comes before Close so that it holds even if Close throws.
  state.traceFile.reset();
  file->Close();
}

void ReportGuardedFailure(std::int16_t message, std::u16string_view name, std::u16string_view description) {
  Errors().ReportError(message, kImportTitle, std::u16string(name), std::u16string(description));
}

}  // namespace palmund
