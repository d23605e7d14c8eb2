/*
 * Builds a Rose state or activity diagram from an extension diagram. The owner leads to its state
 * machine owner and from there to the first state machine, in which the diagram is found by name
 * or added; a missing link ends the work with a trace line. Two passes follow: the first places
 * vertices, swimlanes, objects and notes with their geometry, the second adds transition views.
 * Object views and transition views also depend on the Rose version held in the shared import
 * state.
 */
#include "rose_common/rose_automation/members.hpp"
#include "rose_common/rose_automation/rose_automation.hpp"
#include "rose_common/rose_automation/rose_versions.hpp"
#include "rose_import/diagrams/class_diagrams.hpp"
#include "rose_import/diagrams/geometry_style.hpp"
#include "rose_import/diagrams/other_diagrams.hpp"
#include "rose_import/diagrams/presentations.hpp"
#include "rose_import/support/guard.hpp"
#include "rose_import/support/import_state.hpp"
#include "rose_import/support/namespaces.hpp"
#include "rose_import/support/rose_item.hpp"
#include "rose_import/support/uml.hpp"

#include <platform/com/variant.hpp>
#include <platform/win/text.hpp>

#include <array>

namespace palmund {

using namespace ra::dispid;

namespace {

constexpr Procedure kCreateStateActivityDiagram = DiagramRoutine(u"CreateStateActivityDiagram");
constexpr Procedure kStateActivityPresentation = DiagramRoutine(u"StateActivityPresentation");
constexpr Procedure kStateActivityPresentation2 = DiagramRoutine(u"StateActivityPresentation2");

// The item's view on the diagram, else a new one that `add` makes; none without an item.
template <class Add>
com::ComPtr<com::IDispatch> Place(com::IDispatch* stateDiagram, com::IDispatch* item, Add&& add) {
  if (!item) return {};
  // An existing view is reused, so showing an item again moves that view instead of adding a
  // second one. A failed lookup also gives none and leads to the add.
  com::ComPtr<com::IDispatch> view = ViewOf(kStateActivityPresentation, stateDiagram, item);
  if (!view) Guarded(kStateActivityPresentation, [&] { view = ra::AsKind(add(), com::IID_IRoseItemView); });
  return view;
}

com::ComPtr<com::IDispatch> PlaceWith(com::IDispatch* stateDiagram, com::IDispatch* item, com::DISPID add) {
  // For the add methods whose single argument is the item; synchronization bars need one more and
  // call Place directly.
  return Place(stateDiagram, item, [&] { return ra::Call(stateDiagram, add, com::Variant(item)); });
}

bool CanOwnStateDiagrams(std::u16string_view kind) {
  constexpr std::array<std::u16string_view, 6> owners{u"Category", u"Class", u"Operation",
                                                      u"State",    u"Activity", u"UseCase"};
  // The comparison is exact and case-sensitive. An empty kind, left by a failed read, matches none
  // and so stops the import of the diagram.
  for (const auto owner : owners) {
    if (kind == owner) return true;
  }
  return false;
}

// The text after the first colon of the style as written.
std::u16string NoteText(lissow::IUMLPresentation* presentation) {
  // The style is read again here because the caller's copy is lower-cased, which would change the
  // note's wording.
  const com::ComPtr<lissow::IUMLGraphicMarker> style = uml::Get(*presentation, &lissow::IUMLPresentation::GetStyle);
  uml::Require(style.Get());
  const std::u16string text = uml::Text(*style, &lissow::IUMLGraphicMarker::get_body);
  // For "Note:Check Input" the colon is at 4, so the text from 5, "Check Input", is returned.
  // Without a colon, npos + 1 wraps to 0 and the whole text is kept.
  return text.substr(text.find(u':') + 1);
}

}  // namespace

void CreateStateActivityDiagram(sarnec::_YelDiagram* diagram, com::IDispatch* owner, bool stateDiagram) {
  std::u16string name, kind, ownerName;
  Guarded(kCreateStateActivityDiagram, [&] { name = DiagramName(diagram); });
  Guarded(kCreateStateActivityDiagram, [&] { kind = ra::Text(owner, Item::KindText); });
  Guarded(kCreateStateActivityDiagram, [&] { ownerName = ra::Text(owner, Item::QualifiedName); });
  // This and the next three checks return before ProcessingInPasses, so a rejected diagram leaves
  // one explaining trace line and no start or finish line.
  if (!CanOwnStateDiagrams(kind)) {
    Trace(u"State Diagram " + platform::win::Trim(name) + u" is not processed for this Rose item: " + ownerName +
          u", " + kind);
    return;
  }
  com::ComPtr<com::IDispatch> machineOwner, machines, machine;
  Guarded(kCreateStateActivityDiagram,
          [&] { machineOwner = ra::Object(owner, Item::StateMachineOwner, com::IID_StateMachineOwner); });
  if (!machineOwner) {
    Trace(u"The rose item, " + ownerName + u" is not a valid state machine owner.  No further process.");
    return;
  }
  Guarded(kCreateStateActivityDiagram,
          [&] { machines = ra::Object(machineOwner.Get(), StateMachineOwner::StateMachines, com::IID_Collection); });
  if (!machines) {
    Trace(u"The rose item, " + ownerName + u" does not have valid state machines.  No further process.");
    return;
  }
  std::int32_t count = 0;
  Guarded(kCreateStateActivityDiagram, [&] { count = ra::Count(machines.Get()); });
  // A count that could not be read is still 0 and ends here as well.
  if (count == 0) {
    Trace(u"The rose item, " + ownerName + u" does not have a single state machine.  No further process.");
    return;
  }
  // Collections count from 1. Further state machines of the owner are not looked at.
  Guarded(kCreateStateActivityDiagram, [&] { machine = ra::Item(machines.Get(), 1, com::IID_StateMachine); });
  // stateDiagram matters only when a diagram is added. One of the same name already in the machine
  // is taken whichever kind was asked for.
  const com::ComPtr<com::IDispatch> roseDiagram =
      FindOrAdd(kCreateStateActivityDiagram, machine.Get(), StateMachine::Diagrams, name, [&] {
        return ra::AsKind(
            ra::Call(machine.Get(), stateDiagram ? StateMachine::AddStateDiagram : StateMachine::AddActivityDiagram,
                     name),
            com::IID_StateDiagram);
      });
  ProcessingInPasses(u"State/Activity Diagram", name, kCreateStateActivityDiagram, diagram,
                     {[&](lissow::IUMLPresentation* presentation) {
                        if (presentation && roseDiagram) StateActivityPresentation(presentation, roseDiagram.Get());
                      },
                      [&](lissow::IUMLPresentation* presentation) {
                        if (presentation && roseDiagram) StateActivityPresentation2(presentation, roseDiagram.Get());
                      }});
}

void StateActivityPresentation(lissow::IUMLPresentation* presentation, com::IDispatch* stateDiagram) {
  std::u16string style;
  // Without a style object this is reported and style stays empty; an element can still be placed,
  // but a presentation without one then has no colon and is skipped.
  Guarded(kStateActivityPresentation, [&] { style = LowerStyleText(*presentation); });
  const com::ComPtr<lissow::IUMLModelElement> element = ModelOf(kStateActivityPresentation, presentation);
  if (!element) {
    const std::size_t colon = style.find(u':');
    if (colon == std::u16string::npos) {
      Trace(u"State/Activity diagram presentation skipped -- no model element: " +
            PresentationId(kStateActivityPresentation, presentation));
      return;
    }
    // The prefix includes the colon: "note:check input" has it at 4, giving the five characters
    // "note:". A "label:" text is dropped silently, other prefixes with a trace line.
    const std::u16string_view prefix = std::u16string_view(style).substr(0, colon + 1);
    if (prefix == u"note:") {
      com::ComPtr<com::IDispatch> note;
      Guarded(kStateActivityPresentation, [&] {
        note = ra::AsKind(ra::Call(stateDiagram, Diagram::AddNoteView, NoteText(presentation), std::int16_t{2}),
                          com::IID_NoteView);
      });
      SetViewGeometry(note.Get(), *presentation);
    } else if (prefix != u"label:") {
      Trace(u"Scenario diagram presentation skipped -- unknown style");
    }
    return;
  }
  std::u16string type;
  Guarded(kStateActivityPresentation, [&] { type = uml::TypeName(element.Get()); });
  com::ComPtr<com::IDispatch> item, view;
  // The item may be none. Place then returns no view, and the presentation ends at the view test
  // below without a trace.
  Guarded(kStateActivityPresentation, [&] { item = uml::ToolObject(element.Get()); });
  // Pseudostates and partitions clear this: they get their geometry but not the font, line and
  // fill items.
  bool styled = true;
  if (type == u"UMLPseudoState") {
    styled = false;
    std::u16string kind;
    // One UML type covers three Rose kinds, so the Rose item decides which view is added. With no
    // item the kind stays empty and no branch applies.
    if (item) Guarded(kStateActivityPresentation, [&] { kind = ra::Text(item.Get(), Item::KindText); });
    if (kind == u"State") view = PlaceWith(stateDiagram, item.Get(), StateDiagram::AddStateView);
    if (kind == u"Decision") view = PlaceWith(stateDiagram, item.Get(), StateDiagram::AddDecisionView);
    if (kind == u"SyncItem") {
      view = Place(stateDiagram, item.Get(), [&] {
        // The orientation is passed only when the bar's view is created; a view already there
        // keeps its own. "horizontal=0," gives false, and a style without that item gives true.
        return ra::Call(stateDiagram, StateDiagram::AddSynchronizationView, com::Variant(item.Get()),
                        IsHorizontal(style));
      });
    }
  } else if (type == u"UMLCompositeState" || type == u"UMLSimpleState") {
    view = PlaceWith(stateDiagram, item.Get(), StateDiagram::AddStateView);
  } else if (type == u"UMLActionState") {
    view = PlaceWith(stateDiagram, item.Get(), StateDiagram::AddActivityView);
  } else if (type == u"UMLObjectFlowState") {
    // Rose versions before kObjectFlows get no object view; the loss is reported with the
    // diagram's qualified name instead.
    if (State().roseVersion < ra::kObjectFlows) {
      std::u16string diagramName;
      Guarded(kStateActivityPresentation, [&] { diagramName = ra::Text(stateDiagram, Item::QualifiedName); });
      Errors().ReportError(kObjectFlowStatesDiscarded, kImportTitle, diagramName);
      return;
    }
    view = PlaceWith(stateDiagram, item.Get(), StateDiagram::AddObjectView);
  } else if (type == u"UMLPartition") {
    styled = false;
    view = PlaceWith(stateDiagram, item.Get(), StateDiagram::AddSwimLaneView);
  } else if (type == u"UMLComment") {
    CommentPresentation(presentation, stateDiagram);
    return;
  } else {
    // Transitions are expected here and left for the second pass, so they are not traced as
    // unhandled.
    if (type != u"UMLTransition") Trace(u"Unhandled UML type for State/Activity diagram: " + type);
    return;
  }
  if (!view) return;
  SetViewGeometry(view.Get(), *presentation);
  if (styled) SetItemViewStyle(view.Get(), *presentation);
}

void StateActivityPresentation2(lissow::IUMLPresentation* presentation, com::IDispatch* stateDiagram) {
  // Below this version the second pass adds nothing and writes no trace line, so the diagram keeps
  // its vertices without transition views.
  if (State().roseVersion < ra::kVertexTransitions) return;
  const com::ComPtr<lissow::IUMLModelElement> element = ModelOf(kStateActivityPresentation2, presentation);
  // Other types were dealt with in the first pass and are skipped silently.
  if (!element ||
      !GuardedTest(kStateActivityPresentation2, [&] { return uml::TypeName(element.Get()) == u"UMLTransition"; })) {
    return;
  }
  Guarded(kStateActivityPresentation2, [&] {
    const com::ComPtr<com::IDispatch> transition = uml::ToolObject(element.Get());
    if (!transition || ra::Text(transition.Get(), Item::KindText) != u"Transition") return;
    // The lookup shares the guard with the add, so if it fails no view is added. The ViewOf helper
    // would turn that failure into none and let the add go ahead, risking a second view.
    if (ra::AsKind(ra::Call(stateDiagram, Diagram::ViewOf, com::Variant(transition.Get())), com::IID_IRoseItemView))
      return;
    // The new view gets neither geometry nor style from the presentation.
    ra::Call(stateDiagram, StateDiagram::AddTransitionView, com::Variant(transition.Get()));
  });
}

}  // namespace palmund
