// One add-in's copy of the error-reporting module, as each add-in keeps it: one instance per
// thread behind the procedures. Built twice, with the export's table and with a stand-in for
// the import's.
#include "addin_procedures.hpp"

#include "rose_common/error_reporting/error_handlers.hpp"
#include "rose_export/support/export_strings.hpp"
#include "rose_import/support/import_strings.hpp"

namespace {

#ifdef ADDIN_IMPORT
// Puts one ErrorHandlers object per thread behind a table of plain function pointers, which a test
// fetches through the exported function at the end. The string table and the title are picked by
// ADDIN_IMPORT, and the rest is the same for both builds. A call through the table goes to the
// handlers of the calling thread, so a run must be opened, used and ended on one thread.
const platform::win::StringTable& Strings() {
  // kInformationLost repeats %1 on purpose: with x and y it gives "x then %1 and y", as just the
  // first %1 is replaced.
  static const platform::win::StringTable strings{
      {palmund::kXmlParseFailed,
       u"Error parsing XML file: %1 at line %2, col %3.  See the log file for more information."},
      {palmund::kParsingError, u"Parsing: %1: Error: %2"},
      {palmund::kImportTitle, u"XML Import"},
      {rose_common::error_reporting::kQuestion, u"Do you wish to see further instances of this message?"},
      {rose_common::error_reporting::kSummary, u"There are errors or warnings.  See file %1."},
      {rose_common::error_reporting::kModuleTitle, u"Rose Import Error Handler"},
      {rose_common::error_reporting::kLogOpenFailure, u"Error opening log file: "},
      {palmund::kInformationLost, u"%1 then %1 and %2"},
  };
  return strings;
}
// Title of the box shown when a message number has no text in the table.
constexpr char16_t kTitle[] = u"Palmund";
#else
const platform::win::StringTable& Strings() { return dovrett::ExportStrings(); }
constexpr char16_t kTitle[] = u"Dovrett";
#endif

thread_local rose_common::error_reporting::ErrorHandlers handlers(Strings(), kTitle);

// The lambdas capture nothing, which lets them convert to function pointers. They can still name
// handlers because it has thread storage, and each call looks it up for the current thread.
const AddinProcedures procedures{
    [](std::u16string_view path, bool unicode) { handlers.InitErrorHandling(path, unicode); },
    [](std::int16_t message, std::int16_t title, const Argument& first,
       const Argument& second, const Argument& third) {
      handlers.ReportError(message, title, first, second, third);
    },
    [](std::int16_t message, const Argument& first, const Argument& second,
       const Argument& third) { handlers.LogMessage(message, first, second, third); },
    [] { handlers.EndErrorHandling(); },
};

}  // namespace

#ifdef ADDIN_IMPORT
const AddinProcedures* import_addin_procedures() { return &procedures; }
#else
const AddinProcedures* export_addin_procedures() { return &procedures; }
#endif
