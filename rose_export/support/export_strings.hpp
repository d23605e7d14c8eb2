// The export add-in's string resources: its messages and titles (ExportText) and the error
// module's texts (error_reporting::HandlerText).
#pragma once

#include "platform/win/string_table.hpp"

#include <cstdint>

namespace dovrett {

// The rows of the export's messages and titles.
enum ExportText : std::int16_t {
  kCategoryDependencyOnClass = 82,
  kObjectWithoutState = 83,
  kFlowOfCompositeActivity = 84,
  kNoDummyClassForActivities = 85,
  kObjectWithoutIncomingFlow = 86,
  kActivityWithStates = 87,
  kAssociationNotDerived = 88,
  kAssociationDerived = 89,
  kAttributeNotDerived = 90,
  kAttributeDerived = 91,
  kUnnamedObjectDuplicated = 92,
  kDeploymentItemDuplicated = 93,
  kObjectDuplicated = 94,
  kDummyClassAssigned = 95,
  kDummyClassAdded = 96,
  kSequenceWord = 97,
  kCollaborationWord = 98,
  kDiagramKindUnsupported = 99,
  kActorWithNestedClass = 100,
  kCdataFailed = 101,
  kGenerateFailed = 102,
  kParameterWithoutType = 103,
  kInterfaceAsAssociationEnd = 104,
  kAttributeWithoutType = 105,
  kLinkUnspecified = 107,
  kCollaborationExportTitle = 108,
  kSymbolBuildFailed = 109,
  kDiagramExportFailed = 110,
  kDiagramSymbolMissing = 111,
  kItemViewUnhandled = 112,
  kSymbolDuplicated = 113,
  kExportFailed = 114,
  kMakeName1Unknown = 115,
  kDiagramObjectUntyped = 116,
  kMakeName2Unknown = 117,
  kTriggerParameterLost = 118,
  kMakeName3Unknown = 119,
  kExportTitle = 120,
  kYelElementUnknown = 121,
  kExtensionOutputFailed = 122,
  kUmlObjectWriteFailed = 124,
  kFileOpenFailed = 129,
};

// Also holds the error reporting's rows (error_reporting::HandlerText).

const platform::win::StringTable& ExportStrings();

}  // namespace dovrett
