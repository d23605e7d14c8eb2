// The transitions that leave each vertex, and afterwards the incoming references of their
// targets, which may be built after their sources.
#include "dovrett/model_helpers.hpp"
#include "dovrett/module_data.hpp"
#include "dovrett/rose_loops.hpp"
#include "dovrett/state_machine_parts.hpp"
#include "rose_automation.hpp"

namespace dovrett {
namespace {

namespace ra = rose_automation;
using Disp = com::IDispatch;
using Ptr = com::ComPtr<Disp>;
using lissow::IUMLActionSequence;
using lissow::IUMLStateVertex;
using lissow::IUMLTransition;

// Second pass over one vertex: each outgoing reference is resolved to its transition, and the
// transition's id is added to the incoming list of its target. The transitions and their target
// vertices must exist by then, since the references are followed to the objects.
void AddIncomingTransitions(IUMLStateVertex* vertex) {
  const Procedure procedure{114, u"AddIncomingTransitions"};
  Uml<lissow::IUMLReferenceCollection> outgoing;
  // Stays 0 until the list has been read, which leaves the loop below with nothing to do.
  com::LONG count = 0;
  Guarded(procedure, [&] {
    TraceLine(u"Add incoming refs for outgoing transitions from " + XidOf(vertex));
    outgoing = GetObject(vertex, &IUMLStateVertex::get_outgoing);
    count = CountOf(outgoing.Get());
  });
  for (com::LONG i = 1; i <= count; ++i) {
    Guarded(procedure, [&] {
      const auto transition = QueryAs<IUMLTransition>(ReferencedItemOf(outgoing.Get(), i));
      Uml<lissow::IUMLModelElement> target;
      Check(transition->GetTarget(target.Out()));
      // Leaves the lambda, not the function, so a missing or non-vertex target ends this entry and
      // the loop goes on with the next one.
      if (!target || !IsUMLType(target.Get(), u"UMLStateVertex")) return;
      const std::u16string id = XidOf(transition.Get());
      TraceLine(u"Trans @ " + id + u" added as incoming to " + XidOf(target.Get()));
      AddRefTo(GetObject(QueryAs<IUMLStateVertex>(target).Get(), &IUMLStateVertex::get_incoming).Get(), id);
    });
  }
}

// Adds `action` to the transition's effect, making the effect sequence when there is none yet.
void AddEffectAction(IUMLTransition* transition, lissow::IUMLAction* action, std::u16string_view traceText) {
  auto effect = GetObject(transition, &IUMLTransition::get_effect);
  // The two effect calls for one transition share this sequence: the first action that gets this
  // far creates it, the second finds it and is appended.
  if (!effect) {
    effect = NewElement<IUMLActionSequence>(lissow::CLSID_UMLActionSequence);
    PutText(effect.Get(), &IUMLActionSequence::put_xid, Data().symbols.NewId());
    PutText(effect.Get(), &IUMLActionSequence::put_name, u"");
    TraceLine(std::u16string(traceText) + XidOf(effect.Get()));
    PutObject(transition, &IUMLTransition::put_effect, effect.Get());
  }
  AddObject(GetObject(effect.Get(), &IUMLActionSequence::get_actions).Get(), action);
}

}  // namespace

// Builds one UML transition for each Rose transition of the item. The vertex receives the
// transition's id as an outgoing reference, while the machine's transition list receives the
// object. The incoming side is left to AddAllIncomingTransitions.
void CreateStateMachineTransitions(IUMLStateVertex* vertex, Disp* item, lissow::IUMLStateMachine* machine) {
  const Procedure procedure{114, u"CreateStateMachineTransitions"};
  bool known = false;
  Guarded(procedure, [&] { known = FindItemSymbol(item).found(); });
  if (!known) return;
  ForEach(procedure, item, 422, com::IID_Transition, [&](Disp* roseTransition) {
    ItemSymbol symbol;
    Guarded(procedure, [&] { symbol = FindItemSymbol(roseTransition); });
    if (!symbol.found()) {
      Guarded(procedure, [&] {
        TraceLine(u"****Error: Failed to find symbol table index for " + symbol.kind + u" " + symbol.key);
        ReportError(114, 120, std::u16string(procedure.name),
                    u"No symbol for " + symbol.kind + u" " + symbol.key + u"; the transition is not exported");
      });
      // Ends the callback for this one transition, before any UML object has been made for it.
      return;
    }
    Uml<IUMLTransition> transition;
    std::u16string vertexId;
    Guarded(procedure, [&] {
      transition = NewElement<IUMLTransition>(lissow::CLSID_UMLTransition);
      PutText(transition.Get(), &IUMLTransition::put_name, ra::Text(roseTransition, 100));
      PutText(transition.Get(), &IUMLTransition::put_xid, symbol.id());
      PutText(transition.Get(), &IUMLTransition::put_elementVisibility, u"public");
    });
    if (!transition) return;
    Guarded(procedure, [&] {
      AddDocumentation(QueryAs<lissow::IUMLModelElement>(transition).Get(), ra::Text(roseTransition, 203));
    });
    Guarded(procedure, [&] {
      vertexId = XidOf(vertex);
      TraceLine(u"Creating transition #" + symbol.id());
      TraceLine(u"  Source set for transition: " + vertexId);
    });
    // The target is read before the transition is attached anywhere. A transition skipped here
    // therefore leaves neither an outgoing reference on the vertex nor an entry in the machine.
    Ptr target;
    Guarded(procedure, [&] { target = ra::Object(roseTransition, 12609, com::IID_IRoseItem); });
    if (!target) {
      Guarded(procedure, [&] { TraceLine(u"***No target for transition--skipped " + vertexId); });
      return;
    }
    Guarded(procedure, [&] { AddRefTo(GetObject(vertex, &IUMLStateVertex::get_outgoing).Get(), symbol.id()); });
    Guarded(procedure, [&] { PutText(transition.Get(), &IUMLTransition::SetSourceRef, vertexId); });
    Guarded(procedure, [&] {
      AddObject(GetObject(machine, &lissow::IUMLStateMachine::get_transitions).Get(), transition.Get());
    });
    Guarded(procedure, [&] {
      const ItemSymbol targetSymbol = FindItemSymbol(target.Get());
      // A target without a symbol leaves the target reference unset, but the transition itself
      // stays in the machine's list.
      if (!targetSymbol.found()) return;
      PutText(transition.Get(), &IUMLTransition::SetTargetRef, targetSymbol.id());
      TraceLine(u"  Target set for transition: " + targetSymbol.id());
    });
    // Declared outside the guarded step because the guard at the end is built from the same event.
    Ptr event;
    Guarded(procedure, [&] {
      event = ra::Object(roseTransition, 12633, com::IID_Event);
      // An event whose text is empty sets no trigger. It can still supply a guard, because that
      // step tests only the event pointer.
      if (event && !ra::Text(event.Get(), 216).empty())
        PutText(transition.Get(), &IUMLTransition::SetTriggerRef, XidOf(GetTriggerEvent(event.Get()).Get()));
    });
    // Handles one action property: an absent or nameless action adds nothing, any other is
    // converted and appended to the shared effect sequence.
    const auto effect = [&](com::DISPID id, bool send, std::u16string_view traceText) {
      Guarded(procedure, [&] {
        const Ptr roseAction = ra::Object(roseTransition, id, com::IID_Action);
        if (!roseAction || ra::Text(roseAction.Get(), 100).empty()) return;
        const Uml<lissow::IUMLAction> action = CreateAction(roseAction.Get(), send);
        if (action) AddEffectAction(transition.Get(), action.Get(), traceText);
      });
    };
    // The order of these two calls is the order of the actions in the sequence.
    effect(12629, false, u"Create effect action sequence1 for transition @ ");
    effect(12630, true, u"Create effect action sequence2 for transition @ ");
    if (event) {
      Guarded(procedure, [&] {
        const Uml<lissow::IUMLGuard> guard = CreateGuard(event.Get());
        if (guard) PutObject(transition.Get(), &IUMLTransition::put_guard, guard.Get());
      });
    }
  });
}

// Walks the states below the composite depth first, treating each vertex before its own substates.
// The composite passed in is not treated itself. Call it once the whole tree and its transitions
// are built.
void AddAllIncomingTransitions(lissow::IUMLCompositeState* composite) {
  const Procedure procedure{114, u"AddAllIncomingTransitions"};
  Uml<lissow::IUMLObjectCollection> subStates;
  com::LONG count = 0;
  Guarded(procedure, [&] {
    subStates = GetObject(composite, &lissow::IUMLCompositeState::get_subStates);
    count = CountOf(subStates.Get());
  });
  for (com::LONG i = 1; i <= count; ++i) {
    Uml<IUMLStateVertex> vertex;
    Guarded(procedure, [&] { vertex = QueryAs<IUMLStateVertex>(ItemOf(subStates.Get(), com::Variant(i))); });
    // Skips an entry that could not be read as a vertex and continues with its siblings.
    if (!vertex) continue;
    AddIncomingTransitions(vertex.Get());
    Uml<lissow::IUMLCompositeState> inner;
    Guarded(procedure, [&] {
      if (IsUMLType(vertex.Get(), u"UMLCompositeState")) inner = QueryAs<lissow::IUMLCompositeState>(vertex);
    });
    if (inner) AddAllIncomingTransitions(inner.Get());
  }
}

}  // namespace dovrett
