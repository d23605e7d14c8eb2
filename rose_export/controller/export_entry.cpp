/*
 * Runs one export from the choice of file names to the closing of the files. The base path yields
 * the log name, the output files and the model file name; then the platform and Rose version are
 * traced, the symbol table is built, the model is created and the XMI document is written. These
 * steps share the ModuleData from Data(). Early exits return their own result code, while later
 * steps run under Skipping and hand no outcome back.
 */
#include "rose_export/controller/export_entry.hpp"

#include "rose_common/results/results.hpp"
#include "rose_common/rose_automation/members.hpp"
#include "rose_common/rose_automation/rose_automation.hpp"
#include "rose_common/rose_automation/rose_versions.hpp"
#include "rose_common/text/leading_number.hpp"
#include "rose_export/controller/model_builder.hpp"
#include "rose_export/support/guard.hpp"
#include "rose_export/support/module_data.hpp"
#include "rose_export/support/namespaces.hpp"
#include "rose_export/support/output_files.hpp"
#include "rose_export/symbols/symbol_pass.hpp"
#include "rose_export/xmi/xmi_document.hpp"

#include <platform/com/bstr.hpp>
#include <platform/win/do_events.hpp>
#include <platform/win/windows.hpp>

#include <cstdint>

namespace dovrett {

using namespace ra::dispid;
using namespace rose_common::results;
namespace {

namespace win = platform::win;

// Yield lets waiting messages run, so a second export call can arrive on this thread while the
// first is still at work. The flag turns it away before it touches the shared data.
thread_local bool tExporting = false;

// The destructor clears the flag on every way out, exceptions included. An instance may be made
// only after tExporting was found false, or its end would clear the flag of the run around it.
class ExportRun {
 public:
  ExportRun() { tExporting = true; }
  ExportRun(const ExportRun&) = delete;
  ExportRun& operator=(const ExportRun&) = delete;
  ~ExportRun() { tExporting = false; }
};

// Gives the index just past the last slash or backslash, or 0 without one, so substr from it is
// the bare file name.
std::size_t LastSeparator(std::u16string_view path) {
  const auto slash = path.find_last_of(u"/\\");
  return slash == std::u16string_view::npos ? 0 : slash + 1;
}

// A version field: its digits are read while the value stays within kLargest.
std::int32_t LeadingNumber(std::u16string_view text) {
  // Bounds the sum in RoseVersionNumber to 11 * 1000009 = 11000099, well inside 32 bits. A longer
  // field is cut, not refused: "12345678" reads as 123456.
  constexpr std::int64_t kLargest = 1000009;
  return static_cast<std::int32_t>(rose_common::text::ReadLeadingNumber(text, kLargest).value);
}

template <class Statement>
void Skipping(Statement&& statement) {
  Guarded(kSkipFailures, std::forward<Statement>(statement));
}

void Yield() { win::DoEvents(); }

}  // namespace

std::u16string OutputBasePath(std::u16string_view name, std::u16string_view extension) {
  const std::size_t folder = LastSeparator(name);
  // Only the search copy is lowered, so the result keeps the caller's letter case, and `extension`
  // must be given in lower case.
  const std::u16string component = platform::com::LowerAscii(name.substr(folder));
  const auto found = component.find(extension);
  if (found == std::u16string::npos) return {};
  // The dot stays, ready for a new extension: "out/My.XML" has folder 4 and found 2, so 7
  // characters remain, "out/My.". The first match counts, wherever it stands in the file name.
  return std::u16string(name.substr(0, folder + found + 1));
}

std::u16string ModelFileNameOf(std::u16string_view basePath) {
  std::u16string_view name = basePath.substr(LastSeparator(basePath));
  if (name.ends_with(u'.')) name.remove_suffix(1);
  return std::u16string(name);
}

std::int32_t RoseVersionNumber(std::u16string_view text) {
  // Without a dot the whole text is the major field, so "7" gives 70. Reading the minor field
  // stops at a second dot, so "6.5.1" gives 65.
  const auto dot = text.find(u'.');
  const std::int32_t major = LeadingNumber(text.substr(0, dot));
  const std::int32_t minor = dot == std::u16string_view::npos ? 0 : LeadingNumber(text.substr(dot + 1));
  return 10 * major + minor;
}

std::int16_t ExportXML(platform::com::IDispatch* model, std::u16string_view xmlName, std::int32_t flags) {
  if (tExporting) return kExportRunning;
  const ExportRun run;
  if (model == nullptr) return kNoModel;
  ModuleData& data = Data();
  data.roseModel = platform::com::ComPtr<platform::com::IDispatch>(model);

  std::u16string base;
  if (!xmlName.empty()) {
    base = OutputBasePath(xmlName, u".xml");
    if (base.empty()) return kNoXmlName;
  } else {
    std::u16string modelPath;
    // If the name cannot be read, modelPath stays empty, no ".mdl" is found and the run ends with
    // kNoModelFile.
    Skipping([&] { modelPath = ra::Text(model, Item::Name); });
    base = OutputBasePath(modelPath, u".mdl");
    if (base.empty()) return kNoModelFile;
  }
  data.modelFileName = ModelFileNameOf(base);

  win::OSVERSIONINFOA version{};
  // GetVersionExA needs the structure's size filled in before the call.
  version.dwOSVersionInfoSize = sizeof version;
  if (win::GetVersionExA(&version) == 0) return kNoPlatform;
  const bool nt = version.dwPlatformId == win::VER_PLATFORM_WIN32_NT;
  bool unicode = nt;
  if ((flags & kForceUnicode) != 0) unicode = true;
  // Tested last, so kForceMbcs wins when both flags are set; with neither, NT gets Unicode.
  if ((flags & kForceMbcs) != 0) unicode = false;

  // Error reporting starts before the files open, so a file that cannot be made is logged here.
  Handlers().InitErrorHandling(base + u"log", unicode);
  if (!OpenOutputFiles(base, unicode)) {
    // Reporting has already begun, so this early return must end it as the normal path does.
    Handlers().EndErrorHandling();
    return kOutputFailed;
  }
  Skipping([&] { TraceLine(nt ? u"Platform: NT" : u"Platform: Win 9x"); });
  Skipping([&] { TraceLine(unicode ? u"Output: Unicode" : u"Output: MBCS"); });

  std::u16string versionText;
  Skipping([&] {
    const auto application = ra::Object(model, Model::Application, platform::com::IID_Application);
    versionText = ra::Text(application.Get(), Application::Version);
  });
  Skipping([&] { TraceLine(u"Rose Version: " + versionText); });
  // Set before the attempt, so a version that cannot be read or does not fit leaves 0, which is
  // below all three gates that follow.
  data.roseVersion = 0;
  Skipping([&] {
    const std::int32_t number = RoseVersionNumber(versionText);
    // Compared in 32 bits before narrowing; a cast first would turn 32768 into a negative version.
    if (number > INT16_MAX) throw platform::com::RuntimeError(platform::com::kOverflow);
    data.roseVersion = static_cast<std::int16_t>(number);
  });
  // Version 60 gets the state machine and object flow notes but not the collaboration one.
  if (data.roseVersion < ra::kStateMachines) {
    Skipping([] { TraceLine(u"**********State/Activity models NOT supported**********"); });
  }
  if (data.roseVersion < ra::kCollaborationModels) {
    Skipping([] { TraceLine(u"*********Collaboration Diagrams NOT exportable**********"); });
  }
  if (data.roseVersion < ra::kObjectFlows)
    Skipping([] { TraceLine(u"********Object Flows Not supported ***********"); });

  data.dummyElementId.clear();
  Yield();
  Yield();
  // The symbol pass comes before model creation, and writing comes last, all on the same data.
  Skipping([&] { BuildSymbolTable(data); });
  Yield();
  Skipping([&] { CreateModel(data); });
  Yield();
  Skipping([&] { WriteXmiDocument(data, u"Corvan.Orlavane.2", u"4.0.3", unicode, nt); });
  // The server's id index is process-wide: a model kept past the call would answer for its ids
  // in a later import in this process.
  data.umlModel.Reset();
  // The files close before reporting ends, so a failure found at close is reported and logged.
  const bool written = CloseOutputFiles();
  Handlers().EndErrorHandling();
  // The code rests on the close alone; a failure inside a skipped step does not alter it.
  return written ? kExportDone : kOutputFailed;
}

}  // namespace dovrett
