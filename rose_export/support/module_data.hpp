// The add-in's per-thread module data: the Rose model being exported, the UML model being built,
// the symbol tables, and with them the error handlers and the trace (support/reporting.hpp). Tests set the fields
// directly; ResetModuleData releases everything a thread holds (before the servers unload).
#pragma once

#include "rose_common/rose_automation/rose_versions.hpp"
#include "rose_export/support/namespaces.hpp"
#include "rose_export/support/reporting.hpp"
#include "rose_export/support/symbol_tables.hpp"

#include <lissow/interfaces.hpp>
#include <platform/com/ptr.hpp>
#include <sarnec/interfaces.hpp>

#include <cstdint>
#include <map>
#include <string>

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

  // The Rose version has state machines and activity models.
  bool WithStateMachines() const { return roseVersion >= ra::kStateMachines; }
};

ModuleData& Data();
void ResetModuleData();

// The run's symbol tables.
inline SymbolTables& Tables() { return Data().symbols; }

}  // namespace dovrett
