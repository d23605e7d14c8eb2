/*
 * Runs one import from file name to saved model. DoImport derives the file names and catches
 * failures, while Import does the work in a fixed order: trace and error log, XML document, Rose,
 * first pass, second pass, save. The document, the Rose objects and the model's name travel in the
 * shared ImportState, which outlives a run and so is cleared along the way. Negative results stop
 * the run before the save, and Opened records which logs still have to be closed.
 */
#include "rose_import/controller/controller.hpp"

#include "rose_common/error_reporting/description.hpp"
#include "rose_common/results/entry_flags.hpp"
#include "rose_common/results/results.hpp"
#include "rose_common/rose_automation/members.hpp"
#include "rose_common/rose_automation/rose_automation.hpp"
#include "rose_common/rose_automation/rose_versions.hpp"
#include "rose_import/controller/load_data.hpp"
#include "rose_import/pass1/load_symbols.hpp"
#include "rose_import/support/dom.hpp"
#include "rose_import/support/import_state.hpp"
#include "rose_import/support/import_strings.hpp"
#include "rose_import/support/namespaces.hpp"

#include <platform/com/bstr.hpp>
#include <platform/com/dispatch_client.h>
#include <platform/win/do_events.hpp>
#include <platform/win/message_box.hpp>
#include <platform/win/objects.hpp>
#include <platform/win/text.hpp>
#include <platform/win/windows.hpp>

#include <vector>

namespace palmund {

using namespace rose_common::results;

using namespace ra::dispid;

namespace win = platform::win;

// The search starts at the last path component, so a folder named "a.xml" does not count, and it
// ignores case. For "C:\in\Shop.XML" the component starts at 6 and the extension at 10, which
// gives the base "C:\in\Shop." and the folder "C:\in\". The base keeps its dot, so callers append
// a bare extension. On false, files is left as it was.
bool DeriveFiles(std::u16string_view xmlName, ImportFiles& files) {
  const std::size_t separator = xmlName.find_last_of(u"/\\");
  const std::size_t component = separator == std::u16string_view::npos ? 0 : separator + 1;
  const std::size_t extension = win::LCase(xmlName).find(u".xml", component);
  if (extension == std::u16string::npos) return false;
  files.base = std::u16string(xmlName.substr(0, extension + 1));
  files.folder = std::u16string(xmlName.substr(0, component));
  return true;
}

std::u16string ModelFileName(std::u16string_view modelName) {
  if (modelName.empty() || modelName == u"." || modelName == u"..") return win::FormatStamp(win::Now());
  // The file name's bytes in UTF-8, ".mdl" included, as the file systems count them.
  constexpr std::size_t kLongestFileName = 255;
  // 255 less the four bytes of ".mdl" leaves 251 for the name itself.
  constexpr std::size_t kLongestName = kLongestFileName - std::u16string_view(u".mdl").size();
  std::u16string name;
  std::size_t bytes = 0;
  for (std::size_t at = 0; at < modelName.size(); ++at) {
    char16_t c = modelName[at];
    // A high surrogate counts as a pair only with a low one right behind it; the size test keeps
    // the look-ahead inside the text.
    const bool pair = c >= 0xD800 && c < 0xDC00 && at + 1 < modelName.size() && modelName[at + 1] >= 0xDC00 &&
                      modelName[at + 1] < 0xE000;
    // The size is added before the character is, so one that does not fit is left out whole: of a
    // name made of three-byte characters, 83 are kept (249 bytes), as the 84th would make 252.
    // Characters replaced below take one byte, and so does "_", so the count stays right.
    bytes += pair ? 4 : c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
    if (bytes > kLongestName) break;
    if (c == u'/' || c == u'\\' || c == u':' || c < 0x20 || c == 0x7F) c = u'_';
    name += c;
    // Takes the low half along and steps over it, or the next round would count it as a character
    // of its own.
    if (pair) name += modelName[++at];
  }
  return name;
}

namespace {

const std::vector<std::u16string> kExtenders = {u"Corvan.Orlavane.1", u"Corvan.Orlavane.2"};

// What the controller has opened, closed again on every way out.
struct Opened {
  bool trace = false;
  bool errorReporting = false;

  // Each flag is cleared before its close call, so a second Close, even after one that threw, does
  // not close the same thing again.
  void Close() {
    if (trace) {
      trace = false;
      CloseTrace();
    }
    if (errorReporting) {
      errorReporting = false;
      Errors().EndErrorHandling();
    }
  }
};

// Needs the trace and the error log open, as it writes to both. All details are read from the
// parser before the first report is made.
std::int16_t ParseFailure(ImportState& state, vendle::IXMLDOMDocument& document, Opened& opened) {
  com::ComPtr<vendle::IXMLDOMParseError> error;
  dom::Check(document.get_parseError(error.Out()));
  if (!error) throw com::AutomationError(com::E_POINTER);
  com::Bstr url, source, reason;
  vendle::LONG line = 0, column = 0;
  dom::Check(error->get_url(url.Out()));
  dom::Check(error->get_line(&line));
  dom::Check(error->get_linepos(&column));
  dom::Check(error->get_srcText(source.Out()));
  dom::Check(error->get_reason(reason.Out()));
  Errors().ReportError(kXmlParseFailed, kImportTitle, std::u16string(url.View()), win::Str(line), win::Str(column));
  Errors().LogMessage(kParsingError, std::u16string(source.View()), std::u16string(reason.View()));
  Trace(u"Parse error in: " + std::u16string(url.View()) + u" at line " + win::PrintNumber(line) + u", col " +
        win::PrintNumber(column));
  Trace(u"Error: " + std::u16string(reason.View()));
  Trace(u"Parsing: " + std::u16string(source.View()));
  // Comes after the last message, since closing ends both logs. The document parameter refers to
  // the object held by state.xmlDoc and must not be used after the reset below.
  opened.Close();
  state.xmlDoc.Reset();
  return kNotParsed;
}

// Starts or attaches to Rose when neither object was passed; kNoCurrentModel or
// kModelOrApplication when Rose cannot be used.
std::int16_t ObtainRose(ImportState& state, com::IDispatch* model, com::IDispatch* app, bool attach) {
  if (model && app) {
    state.roseModel = com::ComPtr<com::IDispatch>(model);
    state.roseApp = com::ComPtr<com::IDispatch>(app);
    state.startedRose = false;
    return kImportDone;
  }
  // Only one of the two was passed; a model without its application, or the reverse, is refused.
  if (model || app) return kModelOrApplication;
  state.roseApp = attach ? win::GetObject(u"Rose.Application") : win::CreateObject(u"Rose.Application");
  state.roseModel = ra::Object(state.roseApp.Get(), Application::CurrentModel, com::IID_Model);
  if (!state.roseModel) return kNoCurrentModel;
  // Set for an attached Rose as well: it means that the objects did not come from the caller, and
  // Import hands them back on the strength of it.
  state.startedRose = true;
  return kImportDone;
}

// The number stored here also decides later whether LoadData runs the activity-model steps.
void ReadRoseVersion(ImportState& state) {
  const std::u16string version = ra::Text(state.roseApp.Get(), Application::Version);
  Trace(u"Rose Version: " + version);
  state.roseVersion = ra::VersionNumber(version);
  if (state.roseVersion < ra::kStateMachines) {
    Trace(u"**** This is an old version of Rose (Rose 98)");
    Trace(u"**********State/Activity models NOT supported**********");
  }
  if (state.roseVersion < ra::kObjectFlows) Trace(u"********Object Flows Not supported ***********");
}

// The caller's variable owns a reference, so the old object is released and the new one gets a
// reference of its own. The state can then drop its pointers without taking the object from the
// caller.
void HandBack(com::IDispatch** variable, const com::ComPtr<com::IDispatch>& object) {
  if (*variable) (*variable)->Release();
  *variable = object.Get();
  if (*variable) (*variable)->AddRef();
}

std::int16_t Import(ImportState& state, com::IDispatch** model, com::IDispatch** app, std::u16string_view xmlName,
                    std::int32_t flags, bool attach, const ImportFiles& files, Opened& opened) {
  win::OSVERSIONINFOA version{};
  // GetVersionExA fails unless the structure's size is filled in first. Nothing is open yet at
  // this point, so the return below needs no closing.
  version.dwOSVersionInfoSize = sizeof(version);
  if (win::GetVersionExA(&version) == 0) return kNoWindowsVersion;
  OpenTrace(files.base + u"pmt");
  // Set only once the trace has been opened, so that Close never closes one that failed to open;
  // the error log's flag follows the same rule.
  opened.trace = true;
  Errors().InitErrorHandling(files.base + u"log", version.dwPlatformId == win::VER_PLATFORM_WIN32_NT);
  opened.errorReporting = true;
  state.xmlDoc.Reset();
  dom::Check(com::CoCreateInstance(com::CLSID_XMLDOMDocument, nullptr, com::CLSCTX_INPROC_SERVER,
                                   vendle::IXMLDOMDocument::iid, state.xmlDoc.OutVoid()));
  if ((flags & rose_common::results::kNoValidation) == 0)
    dom::Check(state.xmlDoc->put_validateOnParse(com::VARIANT_TRUE));
  com::VARIANT_BOOL loaded = com::VARIANT_FALSE;
  dom::Check(state.xmlDoc->load(com::Bstr(xmlName).Get(), &loaded));
  // load can succeed as a call and still report through its flag that the text did not parse. Rose
  // is obtained only after this test, so an unreadable file does not start it.
  if (!loaded) return ParseFailure(state, *state.xmlDoc, opened);
  const std::int16_t obtained = ObtainRose(state, *model, *app, attach);
  if (obtained != 0) {
    opened.Close();
    state.xmlDoc.Reset();
    return obtained;
  }
  ReadRoseVersion(state);
  win::DoEvents();
  // The second pass runs only when the first gives zero or more. LoadData's own negative result,
  // for a document without content, likewise prevents the save.
  std::int16_t result = pass1::LoadSymbols(state, *state.xmlDoc, kExtenders, u"Logical View");
  if (result >= 0) {
    win::DoEvents();
    result = LoadData(state);
  }
  state.xmlDoc.Reset();
  // The trace ends before Rose saves; with its flag cleared, the Close at the end deals with the
  // error log alone.
  opened.trace = false;
  CloseTrace();
  if (result >= 0) {
    if (state.startedRose) {
      HandBack(model, state.roseModel);
      HandBack(app, state.roseApp);
    }
    // The model is saved in the XML file's folder under the model's own name: "C:\in\" and "Shop"
    // give "C:\in\Shop.mdl".
    com::Variant path(files.folder + ModelFileName(state.modelFileName) + u".mdl");
    ra::Call(state.roseApp.Get(), Application::Save, com::ByRef(path), true);
    if (!attach) ra::Call(state.roseApp.Get(), Application::Close);
    state.roseApp.Reset();
    state.roseModel.Reset();
  }
  opened.Close();
  return result;
}

}  // namespace

std::int16_t DoImport(com::IDispatch** model, com::IDispatch** app, std::u16string_view xmlName, std::int32_t flags,
                      bool attach) {
  // Declared outside the try block so that the handler can still close whatever Import had opened
  // when it threw.
  Opened opened;
  try {
    if (xmlName.empty()) return kNoFileName;
    ImportFiles files;
    if (!DeriveFiles(xmlName, files)) return kNotXmlName;
    ImportState& state = State();
    // The state is shared between runs; without this, a run that finds no model name would save
    // under the previous one's.
    state.modelFileName.clear();
    return Import(state, model, app, xmlName, flags, attach, files, opened);
  } catch (const std::exception& failure) {
    win::MsgBox(u"Failure in import controller: " + rose_common::error_reporting::DescriptionOf(failure),
                win::MB_OK | win::MB_ICONSTOP, u"Rose XMI Import");
    // Closing may throw too, and that must not leave the handler or replace the result code.
    try {
      opened.Close();
    } catch (const std::exception&) {
    }
    return kControllerFailed;
  }
}

}  // namespace palmund
