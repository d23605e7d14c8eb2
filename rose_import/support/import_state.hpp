// The import's state, one copy per thread: the controller's objects, the first pass's namespaces,
// model, extender ids and id counter, the trace file, and the thread's error reporting. Main sets
// a thread's controller state up once, before the thread's first import.
#pragma once

#include "rose_common/error_reporting/error_handlers.hpp"
#include "rose_import/support/namespaces.hpp"

#include <lissow/interfaces.hpp>
#include <platform/com/ptr.hpp>
#include <platform/win/text_stream.hpp>
#include <sarnec/interfaces.hpp>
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

// A Rose category's child categories by name, the first of each name; the parent is kept, so
// its address stays its own.
struct ChildCategories {
  platform::com::ComPtr<platform::com::IUnknown> parent;
  std::unordered_map<std::u16string, platform::com::ComPtr<platform::com::IDispatch>> byName;
};

struct ImportState {
  // Controller state.
  platform::com::ComPtr<platform::com::IDispatch> roseApp;
  platform::com::ComPtr<platform::com::IDispatch> roseModel;
  bool startedRose = false;
  std::u16string modelFileName;
  platform::com::ComPtr<vendle::IXMLDOMDocument> xmlDoc;
  std::int16_t roseVersion = 0;
  std::optional<platform::win::SequentialFile> traceFile;  // open while an import traces

  // First-pass state.
  platform::com::ComPtr<lissow::IUMLNamespace> umlNamespace;
  platform::com::ComPtr<lissow::IUMLModel> umlModel;
  platform::com::ComPtr<sarnec::_YelNamespace> yelNamespace;
  std::u16string openDelim;
  std::u16string closeDelim;
  std::vector<std::u16string> extenders;
  std::int32_t idCounter = 0;
  // Every xmi.id of the document being read: the ids NewId makes pass them over.
  std::unordered_set<std::u16string> documentIds;
  // Pseudostate kinds the object model refused, by the vertex's id, for the second pass.
  std::unordered_map<std::u16string, std::u16string> refusedPseudostateKinds;
  // While the first pass runs: the ids each owner collection holds, by collection.
  std::unordered_map<lissow::IUMLObjectCollection*, HeldIds> heldIds;

  // Second-pass state: the view roots of the Rose model, held while LoadData runs.
  platform::com::ComPtr<platform::com::IDispatch> roseUseCaseRoot;
  platform::com::ComPtr<platform::com::IDispatch> roseLogicalRoot;
  platform::com::ComPtr<platform::com::IDispatch> roseComponentRoot;
  // While ProcessData runs: the child categories of each parent category looked in, by name.
  std::unordered_map<platform::com::IUnknown*, ChildCategories> childCategories;
};

// This thread's state.
ImportState& State();
// The root subsystem of the component view while LoadData runs; none outside it.
platform::com::ComPtr<platform::com::IDispatch> RoseComponentRoot();
rose_common::error_reporting::ErrorHandlers& Errors();

void Main();

// Opens the import trace file (created or emptied), in the ANSI code page.
void OpenTrace(std::u16string_view path);
// Writes one line to the trace file when it is open.
void Trace(std::u16string_view line);
void CloseTrace();

}  // namespace palmund
