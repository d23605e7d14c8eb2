#include "rose_import/support/import_strings.hpp"

namespace palmund {

const platform::win::StringTable& ImportStrings() {
  static const platform::win::StringTable strings{
      {81, u"User Services"},
      {82, u"Data Services"},
      {83, u"Business Services"},
      {101,
       u"An Activity Model diagram has object flow states (%1).  These are not supported in this version of Rose and "
       u"will be discarded."},
      {103, u"Error in second pass (%1): %2.  Contact support."},
      {104,
       u"Warning: Loss of information.  A <%1> element appears in a <%2> element and cannot be further processed."},
      {107, u"Error: Could not set Rose parent (%1) of class %2"},
      {108, u"Warning: Loss of information: Could not associate class of type \"%1\" with class of type \"%2\""},
      {109, u"Error: Unable to locate Rose object for class of type %1"},
      {110, u"Error: Unexpected type for Module Dependency Assignment: %1"},
      {111, u"Warning: Loss of information.  Inter-subsystem dependencies (%1 --> %2) are not supported by Rose."},
      {112, u"Association found with no tool object: %1"},
      {113, u"Exception in Diagram Import (%1): %2"},
      {114, u"Subsystem expected: %1"},
      {115,
       u"Warning: Rose does not support setting transition actions.  Action \"%1\" from \"%2\" to \"%3\" is ignored."},
      {116, u"Error parsing XML file: %1 at line %2, col %3.  See the log file for more information."},
      {117, u"Parsing: %1: Error: %2"},
      {120, u"Error in first pass (%1): %2.  Contact Support"},
      {121, u"Error: Unhandled <%1> element: %2"},
      {122, u"Rose XMI Import"},
      {123, u"Unhandled partial model element: <%1>"},
      {125, u"Do you wish to see further instances of this message?"},
      {126, u"There are errors or warnings.  See file %1."},
      {127, u"Rose Import Error Handler"},
      {128, u"Error opening log file: "},
      {130, u"Warning: Loss of information.  %1"},
  };
  return strings;
}

}  // namespace palmund
