/*
 * Holds the importer's message texts by number, in a table built at the first call and shared by
 * later ones; "%1" to "%3" mark where a message's values go, so a reworded text must keep its
 * marks.
 */
#include "controller/import_strings.hpp"

namespace palmund {

const platform::win::StringTable& ImportStrings() {
  static const platform::win::StringTable strings{
      {103, u"Error in second pass (%1): %2.  Contact support."},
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
  };
  return strings;
}

}  // namespace palmund
