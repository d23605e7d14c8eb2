#include "rose_export/support/export_strings.hpp"

namespace dovrett {

// Texts as the export add-in has always shown them, typos and double blanks included.
const platform::win::StringTable& ExportStrings() {
  static const platform::win::StringTable strings{
      {82,
       u"Category  (%1) has a dependency on an Interface or Class. Due to a problem with Rose, this dependency cannot "
       u"be exported."},
      {83,
       u"The Object Instance \"%1\" and associated object flows cannot be exported from Activity Model \"%2\" because "
       u"it has no specified state."},
      {84,
       u"The activity  \"%1\" in activity graph \"%2\" was converted to a UML composite state.  An object flow into or "
       u"from it cannot be exported."},
      {85,
       u"The Activity Model \"%1\" will not be exported; a dummy class for unspecified objects could not be created."},
      {86,
       u"The Object Instance \"%1\" and associated object flow cannot be exported from Activity Model \"%2\" because "
       u"it has no incoming object flow."},
      {87,
       u"An activity with embedded states has been found (%1).  This is not allowed in UML, and the Activity will be "
       u"converted to a UML CompositeState."},
      {88, u"Association \"%1\" is not derived but begins with \"/\".  The \"/\" will be removed."},
      {89, u"Association \"%1\" is derived.  Its name will be modified to begin with \"/\"."},
      {90, u"Attribute \"%1\" of class \"%2\" is not derived but begins with \"/\".  The \"/\" will be removed."},
      {91, u"Attribute \"%1\" of class \"%2\" is derived.  Its name will be modified to begin with \"/\"."},
      {92,
       u"Error in %1 diagram: %2: Duplicated unnamed object.  This diagram will not be exportable until a name is "
       u"given for the object of type: %3."},
      {93,
       u"Deployment Diagram: %1 \"%2\" has been duplicated in a manner Rose cannot distinguish.  It will be re-used; "
       u"the results might be unsatisfactory."},
      {94,
       u"Error in %1 diagram: %2.  The object \"%3\" is duplicated.  This diagram cannot be exported as it is.  An "
       u"attempt will be made to make it exportable by creating a dummy class for these objects."},
      {95, u"Warning: The %1 diagram \"%2\" has been modified to assign the dummy class to an object."},
      {96,
       u"Warning: The class \"%1\" has been added to the model to serve as a base for objects with no class "
       u"specified."},
      {97, u"sequence"},
      {98, u"collaboration"},
      {99, u"This version of Rose does not support exporting %1 diagrams.  The diagram \"%2\" will not be exported."},
      {100,
       u"Warning: Actor '%1' contains a nested Class.  UML prohibits this, and the subclass information might be "
       u"ignored by an importer."},
      {101, u"Error in CDATA function"},
      {102, u"Error in Generate (%1): %2"},
      {103, u"Operation '%1', Parameter '%2' has no type.  It will be assigned the type \"<undefined>\"."},
      {104,
       u"Interface '%1' as Association End is not valid UML.  Some UML 1.1-conformant tools might be not be able to "
       u"import this Association."},
      {105, u"Attribute '%1.%2' does not have a type.  The type \"<undefined>\" will be assigned."},
      {107, u"Link #%1 of object '%2' in diagram '%3' is unspecified.  It cannot be exported."},
      {108, u"Collaboration Diagram Export"},
      {109, u"Error Building Symbols(%1): %2"},
      {110, u"Exception in diagram export (%1) : %2"},
      {111, u"Diagram Export failed to find symbol for %1: %2"},
      {112, u"Unhandled item view for %1"},
      {113, u"Warning: %1 \"%2\" is a duplicate.  Check and correct the model--this export will not be usable."},
      {114, u"Exception in export (%1): %2"},
      {115, u"Unknown object passed to MakeName1: %1 '%2'"},
      {116,
       u"The %1 diagram \"%2\" contains at least one object for which a type could not be created or which was "
       u"unnamed.  Such a diagram cannot be exported and will be skipped."},
      {117, u"Unknown object passed to MakeName2: %1 '%2'"},
      {118, u"Cannot export  parameter value for trigger event %1 in state %2 due to limitations of UML 1.1"},
      {119, u"Unknown object passed to MakeName3: %1 '%2'"},
      {120, u"Rose Export"},
      {121, u"Unknown Yel element (%1) in YelPackage"},
      {122, u"Exception in Extension Output (%1) : %2"},
      {124, u"Error writing UML Object: %1.  File will not be usable."},
      {125, u"Do you wish to see further instances of this message?"},
      {126, u"There are errors or warnings.  See file: %1"},
      {127, u"XMI Import/Export Error Handler"},
      {128, u"Error opening log file:"},
      {129, u"Error opening file %1: %2"},
  };
  return strings;
}

}  // namespace dovrett
