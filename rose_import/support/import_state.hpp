// The import's state, one copy per thread: the controller's objects, the first pass's namespaces,
// model, extender ids and id counter, the trace file, and the thread's error reporting. Main sets
// a thread's controller state up once, before the thread's first import.
#pragma once

#include "rose_common/error_reporting/error_handlers.hpp"

#include <lissow/interfaces.hpp>
#include <sarnec/interfaces.hpp>
#include <platform/com/ptr.hpp>
#include <platform/win/text_stream.hpp>
#include <vendle/xmldom.hpp>

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace palmund {

// The ids an owner's object collection took in this first pass.
struct HeldIds {
  platform::com::ComPtr<lissow::IUMLObjectCollection> collection;  // kept, so its address stays its own
  std::unordered_set<std::u16string> ids;
};

struct ImportState {
  // Controller state.
  platform::com::ComPtr<platform::com::IDispatch> gRoseApp;
  platform::com::ComPtr<platform::com::IDispatch> gRoseModel;
  bool gStartedRose = false;
  std::u16string gModelFileName;
  platform::com::ComPtr<vendle::IXMLDOMDocument> gXMLDoc;
  std::int16_t gRoseVersion = 0;
  std::optional<platform::win::SequentialFile> traceFile;  // open while an import traces

  // First-pass state.
  platform::com::ComPtr<lissow::IUMLNamespace> gUMLNamespace;
  platform::com::ComPtr<lissow::IUMLModel> gUMLModel;
  platform::com::ComPtr<sarnec::_YelNamespace> gYelNamespace;
  std::u16string gOpenDelim;
  std::u16string gCloseDelim;
  std::vector<std::u16string> gExtenders;
  std::int32_t gIdCounter = 0;
  // Pseudostate kinds the object model refused, by the vertex's id, for the second pass.
  std::unordered_map<std::u16string, std::u16string> refusedPseudostateKinds;
  // While the first pass runs: the ids each owner collection holds, by collection.
  std::unordered_map<lissow::IUMLObjectCollection*, HeldIds> heldIds;

  // Second-pass state: the view roots of the Rose model, held while LoadData runs.
  platform::com::ComPtr<platform::com::IDispatch> gRoseUseCaseRoot;
  platform::com::ComPtr<platform::com::IDispatch> gRoseLogicalRoot;
  platform::com::ComPtr<platform::com::IDispatch> gRoseComponentRoot;
};

// This thread's state.
ImportState& State();
// The root subsystem of the component view while LoadData runs; none outside it.
platform::com::ComPtr<platform::com::IDispatch> RoseComponentRoot();
error_reporting::ErrorHandlers& Errors();

void Main();

// Opens the import trace file (created or emptied), in the ANSI code page.
void OpenTrace(std::u16string_view path);
// Writes one line to the trace file when it is open.
void Trace(std::u16string_view line);
void CloseTrace();


}  // namespace palmund
