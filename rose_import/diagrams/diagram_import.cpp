/*
 * Walks the model tree and recreates the diagrams attached to its elements. AddDiagrams finds an
 * element's extension element by id, has its diagrams drawn, and then descends into owned elements
 * and substates, so an element's own diagrams come before those below it. YelModelElement22 lets
 * through only diagrams made by the supported tool, and YelDiagram2 chooses the creator by the
 * diagram's style. The import state is read but not changed: it supplies the extension namespace,
 * the Rose version and the Rose model.
 */
#include "rose_import/diagrams/diagram_import.hpp"

#include "rose_common/rose_automation/members.hpp"
#include "rose_common/rose_automation/rose_automation.hpp"
#include "rose_common/rose_automation/rose_versions.hpp"
#include "rose_import/diagrams/class_diagrams.hpp"
#include "rose_import/diagrams/other_diagrams.hpp"
#include "rose_import/support/guard.hpp"
#include "rose_import/support/import_state.hpp"
#include "rose_import/support/member_walk.hpp"
#include "rose_import/support/namespaces.hpp"
#include "rose_import/support/uml.hpp"

#include <platform/com/variant.hpp>
#include <platform/win/text.hpp>
#include <sarnec/interfaces.hpp>

namespace palmund {

using namespace ra::dispid;

namespace {

constexpr Procedure kAddDiagrams = DiagramRoutine(u"AddDiagrams");
constexpr Procedure kYelModelElement22 = DiagramRoutine(u"YelModelElement22");
constexpr Procedure kYelDiagram2 = DiagramRoutine(u"YelDiagram2");

// Runs AddDiagrams on each member of a collection, the count read once.
void AddDiagramsOf(const ImportState& state, const com::ComPtr<lissow::IUMLObjectCollection>& members) {
  ForEachMemberOf(kAddDiagrams, members.Get(), [&](lissow::IUMLModelElement* member) { AddDiagrams(state, member); });
}

// The subsystem a module diagram goes under: the component view's root for the top category,
// the owner itself otherwise; none with kSubsystemExpected for another category.
bool ModuleDiagramSubsystem(com::IDispatch* owner, com::ComPtr<com::IDispatch>& subsystem) {
  std::u16string kind;
  Guarded(kYelDiagram2, [&] { kind = ra::Text(owner, Item::KindText); });
  if (kind != u"Category") {
    Guarded(kYelDiagram2, [&] { subsystem = com::Narrow<com::IDispatch>(owner, com::IID_Subsystem); });
    return true;
  }
  // Only the top category stands for a whole view, so only it can be exchanged for the component
  // view's root. Any other category has no matching subsystem, and the false result makes the
  // caller drop the diagram after the report.
  if (GuardedTest(kYelDiagram2, [&] { return ra::Bool(owner, Category::TopLevel); })) {
    subsystem = RoseComponentRoot();
    return true;
  }
  std::u16string name;
  Guarded(kYelDiagram2, [&] { name = ra::Text(owner, Item::Name); });
  Errors().ReportError(kSubsystemExpected, kImportTitle, name);
  return false;
}

}  // namespace

void AddDiagrams(const ImportState& state, lissow::IUMLModelElement* element) {
  std::u16string extensionId;
  Guarded(kAddDiagrams, [&] {
    uml::Require(element);
    extensionId = uml::Text(*element, &lissow::IUMLModelElement::get_extensionId);
  });
  // Asked once and used twice: for the choice of the owner and for the way down to the substates.
  const bool machine = GuardedTest(kAddDiagrams, [&] { return uml::IsType(element, u"UMLStateMachine"); });
  // An element without an extension id has no diagrams to draw, but the walk below still visits
  // its members.
  if (!extensionId.empty()) {
    com::ComPtr<sarnec::_YelModelElement> extension;
    Guarded(kAddDiagrams, [&] {
      const com::ComPtr<sarnec::_YelNamespace> extensions = uml::As<sarnec::_YelNamespace>(state.yelNamespace.Get());
      com::Variant key(extensionId);
      uml::Check(extensions->GetOwnedElement(&key, extension.Out()));
    });
    com::ComPtr<com::IDispatch> owner;
    // Diagrams of a state machine go under the Rose item of the machine's context, the element
    // whose behaviour it describes. Other elements own their diagrams themselves.
    Guarded(kAddDiagrams, [&] {
      if (!machine) {
        owner = uml::ToolObject(element);
        return;
      }
      const com::ComPtr<lissow::IUMLModelElement> context =
          uml::Get(*uml::As<lissow::IUMLStateMachine>(element), &lissow::IUMLStateMachine::GetContext);
      uml::Require(context.Get());
      owner = uml::ToolObject(context.Get());
    });
    YelModelElement22(state, extension.Get(), owner.Get());
  }
  if (GuardedTest(kAddDiagrams, [&] { return uml::IsType(element, u"UMLNamespace"); })) {
    com::ComPtr<lissow::IUMLObjectCollection> owned;
    Guarded(kAddDiagrams, [&] {
      owned = uml::Get(*uml::As<lissow::IUMLNamespace>(element), &lissow::IUMLNamespace::get_ownedElements);
    });
    AddDiagramsOf(state, owned);
  }
  // The substates of a machine's top state and of every composite state below it.
  com::ComPtr<lissow::IUMLState> composite;
  // The top state is only a way in: its substates are visited, not the state itself. If it holds
  // S1 and a composite S2 that holds S3, the machine's call visits S1 and S2, and the call for S2
  // visits S3 through the branch below.
  if (machine) {
    Guarded(kAddDiagrams, [&] {
      composite = uml::Get(*uml::As<lissow::IUMLStateMachine>(element), &lissow::IUMLStateMachine::get_top);
    });
  } else if (GuardedTest(kAddDiagrams, [&] { return uml::IsType(element, u"UMLCompositeState"); })) {
    Guarded(kAddDiagrams, [&] { composite = uml::As<lissow::IUMLState>(element); });
  }
  if (composite) {
    com::ComPtr<lissow::IUMLObjectCollection> subStates;
    Guarded(kAddDiagrams, [&] {
      subStates = uml::Get(*uml::As<lissow::IUMLCompositeState>(composite.Get()),
                           &lissow::IUMLCompositeState::get_subStates);
    });
    if (subStates) AddDiagramsOf(state, subStates);
  }
}

void YelModelElement22(const ImportState& state, sarnec::_YelModelElement* extension, com::IDispatch* owner) {
  std::int32_t count = 0;
  // The count stays 0 when the extension element is null or cannot be read, and the loop is then
  // skipped.
  Guarded(kYelModelElement22, [&] {
    uml::Require(extension);
    count = uml::Number(*extension, &sarnec::_YelModelElement::CountOwneddiagrams);
  });
  for (std::int32_t index = 1; index <= count; ++index) {
    com::ComPtr<sarnec::_YelDiagram> diagram;
    std::u16string tool;
    // One guard for each diagram: if it cannot be fetched, the tool name stays empty, it is traced
    // as unhandled, and the loop goes on to the next.
    Guarded(kYelModelElement22, [&] {
      com::Variant position(index);
      uml::Check(extension->GetOwnedDiagram(&position, diagram.Out()));
      uml::Require(diagram.Get());
      tool = uml::Text(*diagram, &sarnec::_YelDiagram::get_toolName);
    });
    if (platform::win::LCase(tool) == u"rational rose 98") {
      YelDiagram2(state, diagram.Get(), owner);
    } else {
      Trace(u"Unhandled diagram tool type: " + tool);
    }
  }
}

void YelDiagram2(const ImportState& state, sarnec::_YelDiagram* diagram, com::IDispatch* owner) {
  std::u16string style;
  Guarded(kYelDiagram2, [&] {
    uml::Require(diagram);
    style = uml::Text(*diagram, &sarnec::_YelDiagram::get_style);
  });
  // The comparisons ignore case, while the trace at the end prints the style as it was stored.
  const std::u16string kind = platform::win::LCase(style);
  if (kind == u"modulediagram") {
    com::ComPtr<com::IDispatch> subsystem;
    // A false result has already been reported, so nothing more is said here.
    if (ModuleDiagramSubsystem(owner, subsystem)) CreateModuleDiagram(diagram, subsystem.Get());
  } else if (kind == u"sequencediagram" || kind == u"collaborationdiagram") {
    CreateScenarioDiagram(diagram, owner, kind == u"sequencediagram" ? 1 : 2);
  } else if (kind == u"classdiagram") {
    CreateClassDiagram(diagram, owner);
  } else if (kind == u"statediagram" || kind == u"activitydiagram") {
    // Below that Rose version, state and activity diagrams are skipped without a trace line.
    if (state.roseVersion >= ra::kStateMachines) CreateStateActivityDiagram(diagram, owner, kind == u"statediagram");
  } else if (kind == u"deploymentdiagram") {
    // Deployment diagrams go to the Rose model, whatever element owns them.
    CreateDeploymentDiagram(diagram, state.roseModel.Get());
  } else {
    Trace(u"**** Unexpected diagram type: " + style);
  }
}

}  // namespace palmund
