/*
 * Maps numeric ids to the English texts the import reports with, including the wording the shared
 * error handler needs for its own prompts. The table is handed to each thread's ErrorHandlers in
 * import_state.cpp, and ReportGuardedFailure then names its message by id.
 */
#include "rose_import/support/import_strings.hpp"

#include "rose_common/error_reporting/error_handlers.hpp"

namespace palmund {

const platform::win::StringTable& ImportStrings() {
  // A function-local static is built once, on the first call, even when threads arrive together.
  // That matters because the thread-local handlers in import_state.cpp use the table in their own
  // initialisation, where the order of globals across source files cannot be relied on. In the
  // texts, %1, %2 and %3 mark places for values. The three pass failure messages put the
  // procedure's name at %1 and the description at %2, the order in which ReportGuardedFailure
  // passes them, so keep those numbers when rewording.
  static const platform::win::StringTable strings{
      {kUserServices, u"User Services"},
      {kDataServices, u"Data Services"},
      {kBusinessServices, u"Business Services"},
      {kObjectFlowStatesDiscarded,
       u"An Activity Model diagram has object flow states (%1).  These are not supported in this version of Rose and "
       u"will be discarded."},
      {kSecondPassFailed, u"Error in second pass (%1): %2.  Contact support."},
      {kElementNotProcessed,
       u"Warning: Loss of information.  A <%1> element appears in a <%2> element and cannot be further processed."},
      {kRoseParentNotSet, u"Error: Could not set Rose parent (%1) of class %2"},
      {kClassesNotAssociated,
       u"Warning: Loss of information: Could not associate class of type \"%1\" with class of type \"%2\""},
      {kRoseObjectMissing, u"Error: Unable to locate Rose object for class of type %1"},
      {kModuleDependencyUnexpected, u"Error: Unexpected type for Module Dependency Assignment: %1"},
      {kSubsystemDependencyLost,
       u"Warning: Loss of information.  Inter-subsystem dependencies (%1 --> %2) are not supported by Rose."},
      {kAssociationWithoutToolObject, u"Association found with no tool object: %1"},
      {kDiagramImportFailed, u"Exception in Diagram Import (%1): %2"},
      {kSubsystemExpected, u"Subsystem expected: %1"},
      {kTransitionActionIgnored,
       u"Warning: Rose does not support setting transition actions.  Action \"%1\" from \"%2\" to \"%3\" is ignored."},
      {kXmlParseFailed, u"Error parsing XML file: %1 at line %2, col %3.  See the log file for more information."},
      {kParsingError, u"Parsing: %1: Error: %2"},
      {kFirstPassFailed, u"Error in first pass (%1): %2.  Contact Support"},
      {kElementUnhandled, u"Error: Unhandled <%1> element: %2"},
      {kImportTitle, u"Rose XMI Import"},
      {kPartialElementUnhandled, u"Unhandled partial model element: <%1>"},
      {rose_common::error_reporting::kQuestion, u"Do you wish to see further instances of this message?"},
      {rose_common::error_reporting::kSummary, u"There are errors or warnings.  See file %1."},
      {rose_common::error_reporting::kModuleTitle, u"Rose Import Error Handler"},
      {rose_common::error_reporting::kLogOpenFailure, u"Error opening log file: "},
      {kInformationLost, u"Warning: Loss of information.  %1"},
  };
  // The table has static storage, so a caller may hold on to the reference.
  return strings;
}

}  // namespace palmund
