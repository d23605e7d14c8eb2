// The transitions that leave each vertex, and afterwards the incoming references of their
// targets, which may be built after their sources.
#include "rose_common/rose_automation/members.hpp"
#include "rose_common/rose_automation/rose_automation.hpp"
#include "rose_export/model/state_machine_parts.hpp"
#include "rose_export/model/stereotypes.hpp"
#include "rose_export/model/tagged_values.hpp"
#include "rose_export/support/module_data.hpp"
#include "rose_export/support/namespaces.hpp"
#include "rose_export/support/rose_calls.hpp"

namespace dovrett {

using namespace ra::dispid;
namespace {

// Works from the finished UML objects, not from Rose: it takes the outgoing transitions back from
// the vertex and follows each to its target object. CreateStateMachineTransitions sets the target
// by id only, so the target has to be in the model by now.
void AddIncomingTransitions(lissow::IUMLStateVertex* vertex) {
  const Procedure procedure{kExportFailed, u"AddIncomingTransitions"};
  com::LONG count = 0;
  // If the count cannot be read it stays 0 and the loop below does not run.
  Guarded(procedure, [&] {
    TraceLine(u"Add incoming refs for outgoing transitions from " + XidOf(vertex));
    count = CountOf(vertex, &lissow::IUMLStateVertex::get_outgoing);
  });
  for (com::LONG i = 1; i <= count; ++i) {
    Guarded(procedure, [&] {
      const auto transition = Face<lissow::IUMLTransition>(ItemOf(vertex, &lissow::IUMLStateVertex::get_outgoing, i));
      UmlPtr<lissow::IUMLModelElement> target;
      Check(transition->GetTarget(target.Out()));
      // A transition without a target, or with one that is no state vertex, gets no incoming
      // reference.
      if (!target || !IsUMLType(target.Get(), u"UMLStateVertex")) return;
      const std::u16string id = XidOf(transition.Get());
      TraceLine(u"Trans @ " + id + u" added as incoming to " + XidOf(target.Get()));
      AddRefTo(target.Get(), &lissow::IUMLStateVertex::get_incoming, id);
    });
  }
}

// Adds `action` to the transition's effect, making the effect sequence when there is none yet.
void AddEffectAction(lissow::IUMLTransition* transition, lissow::IUMLAction* action, std::u16string_view traceText) {
  // A transition's action and send action share one sequence. When both exist, the first call
  // makes the sequence and the second finds it through get_effect and only appends.
  auto effect = Held(transition, &lissow::IUMLTransition::get_effect);
  if (!effect) {
    effect = NewUml<lissow::IUMLActionSequence>(lissow::CLSID_UMLActionSequence);
    SetXid(effect.Get(), Tables().NewId());
    SetName(effect.Get(), u"");
    TraceLine(std::u16string(traceText) + XidOf(effect.Get()));
    Hold(transition, &lissow::IUMLTransition::put_effect, effect.Get());
  }
  AddTo(effect.Get(), &lissow::IUMLActionSequence::get_actions, action);
}

}  // namespace

// The machine owns the transitions, while the vertex only gets references to them by id. The
// vertex must have its xid, and the vertex, its transitions and their targets must already be in
// the symbol table, since their ids come from there.
void CreateStateMachineTransitions(lissow::IUMLStateVertex* vertex, Disp* item, lissow::IUMLStateMachine* machine) {
  const Procedure procedure{kExportFailed, u"CreateStateMachineTransitions"};
  bool known = false;
  Guarded(procedure, [&] { known = FindItemSymbol(item).found(); });
  // A vertex without a symbol, or whose lookup fails, gets none of its transitions.
  if (!known) return;
  ForEach(procedure, item, Vertex::Transitions, com::IID_Transition, [&](Disp* roseTransition) {
    ItemSymbol symbol;
    Guarded(procedure, [&] { symbol = FindItemSymbol(roseTransition); });
    if (!symbol.found()) {
      Guarded(procedure, [&] {
        TraceLine(u"****Error: Failed to find symbol table index for " + symbol.kind + u" " + symbol.key);
        ReportError(kExportFailed, kExportTitle, std::u16string(procedure.name),
                    u"No symbol for " + symbol.kind + u" " + symbol.key + u"; the transition is not exported");
      });
      // Leaves only this transition; the walk goes on with the next one.
      return;
    }
    UmlPtr<lissow::IUMLTransition> transition;
    std::u16string vertexId;
    Guarded(procedure, [&] {
      transition = NewUml<lissow::IUMLTransition>(lissow::CLSID_UMLTransition);
      SetName(transition.Get(), ra::Text(roseTransition, Item::Name));
      SetXid(transition.Get(), symbol.id());
      SetVisibility(transition.Get(), u"public");
    });
    // Only a failed creation stops here. If a later step in that block fails, the object is kept.
    if (!transition) return;
    Guarded(procedure, [&] {
      AddDocumentation(Face<lissow::IUMLModelElement>(transition).Get(), ra::Text(roseTransition, Item::Documentation));
    });
    Guarded(procedure, [&] {
      vertexId = XidOf(vertex);
      TraceLine(u"Creating transition #" + symbol.id());
      TraceLine(u"  Source set for transition: " + vertexId);
    });
    // Checked before the transition is added anywhere, so one without a target is dropped with its
    // pointer and leaves neither an outgoing reference nor an entry in the machine. A failed read
    // of the target takes the same way.
    Ptr target;
    Guarded(procedure, [&] { target = ra::Object(roseTransition, Transition::Target, com::IID_IRoseItem); });
    if (!target) {
      Guarded(procedure, [&] { TraceLine(u"***No target for transition--skipped " + vertexId); });
      return;
    }
    Guarded(procedure, [&] { AddRefTo(vertex, &lissow::IUMLStateVertex::get_outgoing, symbol.id()); });
    Guarded(procedure, [&] { PutText(transition.Get(), &lissow::IUMLTransition::SetSourceRef, vertexId); });
    Guarded(procedure, [&] { AddTo(machine, &lissow::IUMLStateMachine::get_transitions, transition.Get()); });
    Guarded(procedure, [&] {
      // Set by id from the symbol table, which works even when the target's vertex is not built
      // yet. A target without a symbol leaves the transition in the model with no target
      // reference.
      const ItemSymbol targetSymbol = FindItemSymbol(target.Get());
      if (!targetSymbol.found()) return;
      PutText(transition.Get(), &lissow::IUMLTransition::SetTargetRef, targetSymbol.id());
      TraceLine(u"  Target set for transition: " + targetSymbol.id());
    });
    // Kept outside the guard because the guard condition further down is read from the same event.
    // An event with an empty name sets no trigger but can still supply a guard.
    Ptr event;
    Guarded(procedure, [&] {
      event = ra::Object(roseTransition, Transition::TriggerEvent, com::IID_Event);
      if (event && !ra::Text(event.Get(), Event::Name).empty())
        PutText(transition.Get(), &lissow::IUMLTransition::SetTriggerRef, XidOf(GetTriggerEvent(event.Get()).Get()));
    });
    const auto effect = [&](com::DISPID id, bool send, std::u16string_view traceText) {
      Guarded(procedure, [&] {
        const Ptr roseAction = ra::Object(roseTransition, id, com::IID_Action);
        // An action with an empty name counts as no action, so it does not create an effect
        // sequence.
        if (!roseAction || ra::Text(roseAction.Get(), Item::Name).empty()) return;
        const UmlPtr<lissow::IUMLAction> action = CreateAction(roseAction.Get(), send);
        if (action) AddEffectAction(transition.Get(), action.Get(), traceText);
      });
    };
    // The order of these two calls is the order in the sequence: action first, then send action.
    effect(Transition::Action, false, u"Create effect action sequence1 for transition @ ");
    effect(Transition::SendAction, true, u"Create effect action sequence2 for transition @ ");
    if (event) {
      Guarded(procedure, [&] {
        const UmlPtr<lissow::IUMLGuard> guard = CreateGuard(event.Get());
        if (guard) Hold(transition.Get(), &lissow::IUMLTransition::put_guard, guard.Get());
      });
    }
  });
}

// Goes depth first through the substates, but does not treat the composite passed in as a vertex
// itself. Call it once all transitions of the machine exist, as later ones would get no incoming
// reference.
void AddAllIncomingTransitions(lissow::IUMLCompositeState* composite) {
  const Procedure procedure{kExportFailed, u"AddAllIncomingTransitions"};
  com::LONG count = 0;
  Guarded(procedure, [&] { count = CountOf(composite, &lissow::IUMLCompositeState::get_subStates); });
  for (com::LONG i = 1; i <= count; ++i) {
    UmlPtr<lissow::IUMLStateVertex> vertex;
    Guarded(procedure, [&] {
      vertex = Face<lissow::IUMLStateVertex>(ItemOf(composite, &lissow::IUMLCompositeState::get_subStates, i));
    });
    if (!vertex) continue;
    AddIncomingTransitions(vertex.Get());
    UmlPtr<lissow::IUMLCompositeState> inner;
    Guarded(procedure, [&] {
      // The type is asked before the cast, so a plain state ends the descent here.
      if (IsUMLType(vertex.Get(), u"UMLCompositeState")) inner = Face<lissow::IUMLCompositeState>(vertex);
    });
    if (inner) AddAllIncomingTransitions(inner.Get());
  }
}

}  // namespace dovrett
