// The add-in's per-thread module data: the Rose model being exported, the UML model being built,
// the symbol tables, the error handlers and the trace. Tests set the fields directly;
// ResetModuleData releases everything a thread holds (before the servers unload).
#pragma once

#include "rose_common/error_reporting/error_handlers.hpp"
#include "rose_export/support/namespaces.hpp"
#include "rose_export/support/symbol_tables.hpp"

#include <lissow/interfaces.hpp>
#include <platform/com/ptr.hpp>
#include <sarnec/interfaces.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::win {
class TextStream;
}

namespace dovrett {

struct ModuleData {
  platform::com::ComPtr<platform::com::IDispatch> roseModel;
  std::int16_t roseVersion = 0;  // ten times the major plus the minor version
  std::u16string modelFileName;
  platform::com::ComPtr<lissow::IUMLNamespace> umlNamespace;  // holds umlModel only
  platform::com::ComPtr<lissow::IUMLModel> umlModel;
  platform::com::ComPtr<sarnec::_YelNamespace> yelNamespace;
  SymbolTables symbols;
  // The XMI header's texts and the diagram pass's placeholder comment.
  std::u16string encoding;
  std::u16string exporter;
  std::u16string exporterVersion;
  std::u16string dummyElementId;
  // Classifiers in state whose state is built later: state xid -> classifier-in-state xids.
  std::multimap<std::u16string, std::u16string> pendingClassifiersInState;
};

ModuleData& Data();
void ResetModuleData();

error_reporting::ErrorHandlers& Handlers();
void ReportError(std::int16_t message, std::int16_t title, const error_reporting::Argument& first = {},
                 const error_reporting::Argument& second = {}, const error_reporting::Argument& third = {});

// Lines go to the trace file when one is open and to the record when recording; a failing
// write throws to the caller.
void TraceLine(std::u16string_view text);
void OpenTraceFile(std::u16string_view path, bool unicode);
void CloseTraceFile();
void RecordTrace();
std::vector<std::u16string> TakeTrace();  // the recorded lines; recording goes on

}  // namespace dovrett
