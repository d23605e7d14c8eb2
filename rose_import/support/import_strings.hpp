// The import add-in's string table: messages, titles and the error handler's texts.
#pragma once

#include "platform/win/string_table.hpp"

#include <cstdint>

namespace palmund {

// The rows of the import's messages, titles and the three-tier package names.
enum ImportText : std::int16_t {
  kUserServices = 81,
  kDataServices = 82,
  kBusinessServices = 83,
  kObjectFlowStatesDiscarded = 101,
  kSecondPassFailed = 103,
  kElementNotProcessed = 104,
  kRoseParentNotSet = 107,
  kClassesNotAssociated = 108,
  kRoseObjectMissing = 109,
  kModuleDependencyUnexpected = 110,
  kSubsystemDependencyLost = 111,
  kAssociationWithoutToolObject = 112,
  kDiagramImportFailed = 113,
  kSubsystemExpected = 114,
  kTransitionActionIgnored = 115,
  kXmlParseFailed = 116,
  kParsingError = 117,
  kFirstPassFailed = 120,
  kElementUnhandled = 121,
  kImportTitle = 122,
  kPartialElementUnhandled = 123,
  kInformationLost = 130,
};

// Also holds the error reporting's rows (error_reporting::HandlerText).

const platform::win::StringTable& ImportStrings();

}  // namespace palmund
