/*
 * Supplies the texts of the export's messages, titles and inserted words from one table keyed by
 * row number. Reporting code passes an ExportText row with its arguments to ReportError, which
 * hands them to the thread's error handlers, and those are constructed with this table. The error
 * module's own rows sit in the same table, so both enumerations share one range of numbers and a
 * number may not stand for two texts. The table is constant once built.
 */
#include "rose_export/support/export_strings.hpp"

#include "rose_common/error_reporting/error_handlers.hpp"
#include "rose_export/support/namespaces.hpp"

namespace dovrett {

// Texts as the export add-in has always shown them, double blanks included (stray quotes and one missing
// blank mended).
const platform::win::StringTable& ExportStrings() {
  // The marks %1, %2 and %3 number a message's arguments. ReportGuardedFailure gives the
  // procedure's name first and the description second, so kGenerateFailed with CreateUseCaseModel
  // and "Type mismatch" reads "Error in Generate (CreateUseCaseModel): Type mismatch"; exchanging
  // the marks would exchange what the user sees. Neighbouring literals join without a separator,
  // so a blank before the closing quote at a line break belongs to the text: without it "cannot "
  // and "be exported." would run together. kSequenceWord and kCollaborationWord are bare words, of
  // the kind that fits the %1 in "Error in %1 diagram".
  static const platform::win::StringTable strings{
      {kCategoryDependencyOnClass,
       u"Category  (%1) has a dependency on an Interface or Class. Due to a problem with Rose, this dependency cannot "
       u"be exported."},
      {kObjectWithoutState,
       u"The Object Instance \"%1\" and associated object flows cannot be exported from Activity Model \"%2\" because "
       u"it has no specified state."},
      {kFlowOfCompositeActivity,
       u"The activity  \"%1\" in activity graph \"%2\" was converted to a UML composite state.  An object flow into or "
       u"from it cannot be exported."},
      {kNoDummyClassForActivities,
       u"The Activity Model \"%1\" will not be exported; a dummy class for unspecified objects could not be created."},
      {kObjectWithoutIncomingFlow,
       u"The Object Instance \"%1\" and associated object flow cannot be exported from Activity Model \"%2\" because "
       u"it has no incoming object flow."},
      {kActivityWithStates,
       u"An activity with embedded states has been found (%1).  This is not allowed in UML, and the Activity will be "
       u"converted to a UML CompositeState."},
      {kAssociationNotDerived, u"Association \"%1\" is not derived but begins with \"/\".  The \"/\" will be removed."},
      {kAssociationDerived, u"Association \"%1\" is derived.  Its name will be modified to begin with \"/\"."},
      {kAttributeNotDerived,
       u"Attribute \"%1\" of class \"%2\" is not derived but begins with \"/\".  The \"/\" will be removed."},
      {kAttributeDerived,
       u"Attribute \"%1\" of class \"%2\" is derived.  Its name will be modified to begin with \"/\"."},
      {kUnnamedObjectDuplicated,
       u"Error in %1 diagram: %2: Duplicated unnamed object.  This diagram will not be exportable until a name is "
       u"given for the object of type: %3."},
      {kDeploymentItemDuplicated,
       u"Deployment Diagram: %1 \"%2\" has been duplicated in a manner Rose cannot distinguish.  It will be re-used; "
       u"the results might be unsatisfactory."},
      {kObjectDuplicated,
       u"Error in %1 diagram: %2.  The object \"%3\" is duplicated.  This diagram cannot be exported as it is.  An "
       u"attempt will be made to make it exportable by creating a dummy class for these objects."},
      {kDummyClassAssigned,
       u"Warning: The %1 diagram \"%2\" has been modified to assign the dummy class to an object."},
      {kDummyClassAdded,
       u"Warning: The class \"%1\" has been added to the model to serve as a base for objects with no class "
       u"specified."},
      {kSequenceWord, u"sequence"},
      {kCollaborationWord, u"collaboration"},
      {kDiagramKindUnsupported,
       u"This version of Rose does not support exporting %1 diagrams.  The diagram \"%2\" will not be exported."},
      {kActorWithNestedClass,
       u"Warning: Actor '%1' contains a nested Class.  UML prohibits this, and the subclass information might be "
       u"ignored by an importer."},
      {kCdataFailed, u"Error in CDATA function"},
      {kGenerateFailed, u"Error in Generate (%1): %2"},
      {kParameterWithoutType,
       u"Operation '%1', Parameter '%2' has no type.  It will be assigned the type \"<undefined>\"."},
      {kInterfaceAsAssociationEnd,
       u"Interface '%1' as Association End is not valid UML.  Some UML 1.1-conformant tools might be not be able to "
       u"import this Association."},
      {kAttributeWithoutType, u"Attribute '%1.%2' does not have a type.  The type \"<undefined>\" will be assigned."},
      {kLinkUnspecified, u"Link #%1 of object '%2' in diagram '%3' is unspecified.  It cannot be exported."},
      {kCollaborationExportTitle, u"Collaboration Diagram Export"},
      {kSymbolBuildFailed, u"Error Building Symbols(%1): %2"},
      {kDiagramExportFailed, u"Exception in diagram export (%1) : %2"},
      {kDiagramSymbolMissing, u"Diagram Export failed to find symbol for %1: %2"},
      {kItemViewUnhandled, u"Unhandled item view for %1"},
      {kSymbolDuplicated,
       u"Warning: %1 \"%2\" is a duplicate.  Check and correct the model--this export will not be usable."},
      {kExportFailed, u"Exception in export (%1): %2"},
      {kMakeName1Unknown, u"Unknown object passed to MakeName1: %1 '%2'"},
      {kDiagramObjectUntyped,
       u"The %1 diagram \"%2\" contains at least one object for which a type could not be created or which was "
       u"unnamed.  Such a diagram cannot be exported and will be skipped."},
      {kMakeName2Unknown, u"Unknown object passed to MakeName2: %1 '%2'"},
      {kTriggerParameterLost,
       u"Cannot export  parameter value for trigger event %1 in state %2 due to limitations of UML 1.1"},
      {kMakeName3Unknown, u"Unknown object passed to MakeName3: %1 '%2'"},
      {kExportTitle, u"Rose Export"},
      {kYelElementUnknown, u"Unknown Yel element (%1) in YelPackage"},
      {kExtensionOutputFailed, u"Exception in Extension Output (%1) : %2"},
      {kUmlObjectWriteFailed, u"Error writing UML Object: %1.  File will not be usable."},
      {error_reporting::kQuestion, u"Do you wish to see further instances of this message?"},
      {error_reporting::kSummary, u"There are errors or warnings.  See file: %1"},
      {error_reporting::kModuleTitle, u"XMI Import/Export Error Handler"},
      {error_reporting::kLogOpenFailure, u"Error opening log file:"},
      {kFileOpenFailed, u"Error opening file %1: %2"},
  };
  // The table is built on the first call and lives until the program ends, so callers may keep the
  // reference. Being local to the function, it is ready whenever it is asked for, even by the
  // initializer of the thread-local handlers in module_data.cpp, whatever the order in which
  // source files are initialized. Threads that make the first call together wait until one has
  // built it, then share the same table.
  return strings;
}

}  // namespace dovrett
