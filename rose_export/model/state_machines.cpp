/*
 * Exports the state charts and activity diagrams of a Rose item as UML state machines or activity
 * models, placed in the nearest enclosing package. CreateStateMachines sorts them: a machine with
 * activities goes to CreateActivityModel, one with states but no activities to CreateStateMachine,
 * and one with neither is skipped. CreateStateMachine hangs a top composite state on the machine
 * and descends from it level by level, building each vertex, what is nested in it, its actions and
 * its transitions. Incoming references follow once the whole tree stands. Ids come from the symbol
 * tables, so machines and vertices must be registered beforehand; those without an entry are left
 * out.
 */
#include "rose_export/model/state_machines.hpp"

#include "rose_common/rose_automation/members.hpp"
#include "rose_common/rose_automation/rose_automation.hpp"
#include "rose_export/model/state_machine_parts.hpp"
#include "rose_export/model/stereotypes.hpp"
#include "rose_export/model/tagged_values.hpp"
#include "rose_export/support/module_data.hpp"
#include "rose_export/support/namespaces.hpp"
#include "rose_export/support/rose_calls.hpp"
#include "rose_export/symbols/symbol_keys.hpp"

#include <array>
#include <unordered_set>

namespace dovrett {

using namespace ra::dispid;
namespace {

// The four vertex collections of one level: states, activities, decisions, synchronizations.
using VertexSets = std::array<com::DISPID, 4>;
using VertexCollections = std::array<Ptr, 4>;
// These sets and kVertexKinds run in parallel: a position selects both the collection and the
// interface of its items. Positions 0 and 1 are also the ones that get nested vertices and
// actions, so a change of order must be made in all three arrays and in CreateStateMachineStates.
constexpr VertexSets kMachineVertices{StateMachine::States, StateMachine::Activities, StateMachine::Decisions,
                                      StateMachine::Synchronizations};
constexpr VertexSets kNestedVertices{State::SubStates, State::SubActivities, State::SubDecisions,
                                     State::SubSynchronizations};
constexpr std::array<const com::IID*, 4> kVertexKinds{&com::IID_State, &com::IID_Activity, &com::IID_Decision,
                                                      &com::IID_SyncItem};

std::int32_t RoseCount(Disp* item, com::DISPID id) {
  return ra::Count(ra::Object(item, id, com::IID_Collection).Get());
}

// Stops at the first collection that is not empty, so the order of the ids affects only how many
// are read, not the answer.
bool HasNested(Disp* item, std::initializer_list<com::DISPID> sets) {
  for (const com::DISPID id : sets)
    if (RoseCount(item, id) > 0) return true;
  return false;
}

// The nearest package at or above `owner`; the model when the chain breaks off or runs in a circle.
UmlPtr<lissow::IUMLPackage> EnclosingPackage(Uml* owner) {
  // Elements are compared by their IUnknown pointer, because COM promises one such pointer per
  // object, while other interface pointers to the same object may differ.
  std::unordered_set<com::IUnknown*> seen;
  UmlPtr<lissow::IUMLModelElement> element = Face<lissow::IUMLModelElement>(owner);
  while (element) {
    // Tested before moving up, so an owner that is itself a package is its own answer. A class C
    // in package P yields P.
    if (IsUMLType(element.Get(), u"UMLPackage")) return Face<lissow::IUMLPackage>(element);
    if (!seen.insert(Face<com::IUnknown>(element).Get()).second) break;
    UmlPtr<lissow::IUMLModelElement> next;
    // A failed call counts as the end of the chain; the loop then stops and the model is used.
    if (element->GetNamespace(next.Out()) < 0) next = nullptr;
    element = next;
  }
  TraceLine(u"No enclosing package for " + QualifiedNameOf(owner) + u"; the state machines go into the model");
  return Face<lissow::IUMLPackage>(Data().umlModel.Get());
}

// The UML vertex of a Rose state, activity, decision or synchronization, in `parent`.
UmlPtr<lissow::IUMLStateVertex> CreateStateMachineState(Disp* item, lissow::IUMLCompositeState* parent) {
  const Procedure procedure{kExportFailed, u"CreateStateMachineState"};
  ItemSymbol symbol;
  Guarded(procedure, [&] { symbol = FindItemSymbol(item); });
  // Without a symbol there is no id for transitions and other references to use. The empty result
  // makes the caller skip the item together with its nested vertices and transitions.
  if (!symbol.found()) {
    Guarded(procedure,
            [&] { TraceLine(u"****Error: Failed to find symbol table index for " + symbol.kind + u" " + symbol.key); });
    return {};
  }
  UmlPtr<lissow::IUMLStateVertex> vertex;
  // Stays empty for real states. A value marks the vertex as a pseudostate, and the kind is
  // written after the object exists.
  std::u16string pseudoKind;
  Guarded(procedure, [&] {
    const std::u16string& kind = symbol.kind;
    const auto pseudo = [&](std::u16string_view value) {
      pseudoKind = value;
      return Face<lissow::IUMLStateVertex>(NewUml<lissow::IUMLPseudoState>(lissow::CLSID_UMLPseudoState));
    };
    if (kind == u"State") {
      const std::u16string stateKind =
          ra::Text(ra::Object(item, State::Kind, com::IID_NamedValue).Get(), NamedValue::Value);
      if (stateKind == u"Normal") {
        // Nested activities, decisions or synchronizations make a composite too, so that
        // their vertices get built.
        vertex =
            HasNested(item, {State::SubStates, State::SubActivities, State::SubDecisions, State::SubSynchronizations})
                ? Face<lissow::IUMLStateVertex>(NewUml<lissow::IUMLCompositeState>(lissow::CLSID_UMLCompositeState))
                : NewUml<lissow::IUMLStateVertex>(lissow::CLSID_UMLSimpleState);
      } else if (stateKind == u"Initial") {
        vertex = pseudo(u"initial");
      } else if (stateKind == u"Final") {
        vertex = pseudo(u"final");
      } else if (stateKind == u"History") {
        vertex = pseudo(u"shallowHistory");
      } else {
        // Any other kind text, an empty one included, still yields a vertex, so the state's
        // transitions keep an end to attach to.
        TraceLine(u"Unknown state kind '" + stateKind + u"' for " + symbol.key + u" -- exported as a simple state");
        vertex = NewUml<lissow::IUMLStateVertex>(lissow::CLSID_UMLSimpleState);
      }
    } else if (kind == u"Activity") {
      if (HasNested(item, {State::SubActivities, State::SubStates, State::SubDecisions, State::SubSynchronizations})) {
        // An activity with nested vertices is reported by name and exported as a composite state
        // instead of an action state, which leaves room for its contents.
        ReportError(kActivityWithStates, kExportTitle, ra::Text(item, Item::Name));
        vertex = Face<lissow::IUMLStateVertex>(NewUml<lissow::IUMLCompositeState>(lissow::CLSID_UMLCompositeState));
      } else {
        vertex = NewUml<lissow::IUMLStateVertex>(lissow::CLSID_UMLActionState);
      }
    } else if (kind == u"Decision") {
      vertex = pseudo(u"branch");
    } else if (kind == u"SyncItem") {
      // The number of entries in the item's own transition collection decides: two or more make a
      // fork, one or none a join. A bar with two incoming and two outgoing transitions that lists
      // 2 here is thus a fork.
      vertex = pseudo(RoseCount(item, Vertex::Transitions) > 1 ? u"fork" : u"join");
    } else {
      // Leaves `vertex` null, so the test after this step ends the call with an empty result.
      throw com::RuntimeError(com::kObjectNotSet);
    }
  });
  if (!vertex) return {};
  if (!pseudoKind.empty())
    Guarded(procedure, [&] {
      PutText(Face<lissow::IUMLPseudoState>(vertex).Get(), &lissow::IUMLPseudoState::put_kind, pseudoKind);
    });
  UmlPtr<lissow::IUMLModelElement> element;
  Guarded(procedure, [&] { element = Face<lissow::IUMLModelElement>(vertex); });
  // Uses the registered id rather than a new one; the pending entries looked up below are keyed by
  // the same id.
  Guarded(procedure, [&] { SetXid(vertex.Get(), symbol.id()); });
  Guarded(procedure, [&] { SetName(vertex.Get(), ra::Text(item, Item::Name)); });
  Guarded(procedure, [&] {
    const std::u16string stereotype = ra::Text(item, Item::Stereotype);
    if (!stereotype.empty()) AddStereotypeRef(element.Get(), stereotype, symbol.kind);
  });
  Guarded(procedure, [&] { AddTo(parent, &lissow::IUMLCompositeState::get_subStates, vertex.Get()); });
  Guarded(procedure, [&] {
    // References that were parked under this vertex's id are attached now that the vertex exists.
    // The range is erased after the loop, so none is attached twice; with nothing waiting, both
    // steps do nothing.
    auto& pending = Data().pendingClassifiersInState;
    const auto [first, last] = pending.equal_range(symbol.id());
    for (auto waiting = first; waiting != last; ++waiting)
      AddRefTo(Face<lissow::IUMLState>(vertex).Get(), &lissow::IUMLState::get_classifierInState, waiting->second);
    pending.erase(first, last);
  });
  Guarded(procedure, [&] { SetVisibility(vertex.Get(), u"public"); });
  Guarded(procedure, [&] { AddDocumentation(element.Get(), ra::Text(item, Item::Documentation)); });
  Guarded(procedure, [&] {
    TraceLine(u"Create " + TypeUMLOf(vertex.Get()) + u": " + NameOf(vertex.Get()) + u" @ " + XidOf(vertex.Get()));
  });
  if (!pseudoKind.empty()) {
    Guarded(procedure, [&] {
      TraceLine(u"---> Pseudostate kind is " +
                GetText(Face<lissow::IUMLPseudoState>(vertex).Get(), &lissow::IUMLPseudoState::get_kind));
    });
  }
  return vertex;
}

// The sequence comes back unattached; the caller has to put it on a state.
UmlPtr<lissow::IUMLActionSequence> NewActionSequence(std::u16string_view traceText) {
  auto sequence = NewPart<lissow::IUMLActionSequence>(lissow::CLSID_UMLActionSequence, Tables().NewId());
  TraceLine(std::u16string(traceText) + XidOf(sequence.Get()));
  return sequence;
}

// One level of vertices: all states (each with its subtree), then activities, decisions and
// synchronizations. Items enclosed by another Rose state than `roseParent` belong elsewhere.
VertexCollections ReadVertexSets(const Procedure& procedure, Disp* item, const VertexSets& sets) {
  // A collection that cannot be read stays null in its place, so the others keep the position that
  // selects their item interface.
  VertexCollections collections;
  for (std::size_t set = 0; set < sets.size(); ++set)
    Guarded(procedure, [&] { collections[set] = ra::Object(item, sets[set], com::IID_Collection); });
  return collections;
}

// Entry and exit action sequences of a state, filled with the item's actions and internal events.
void AddStateBody(const Procedure& procedure, Disp* item, lissow::IUMLStateVertex* vertex) {
  UmlPtr<lissow::IUMLState> state;
  Guarded(procedure, [&] {
    state = Face<lissow::IUMLState>(vertex);
    Hold(state.Get(), &lissow::IUMLState::put_entryActionSequence,
         NewActionSequence(u"Create entry action seq @ ").Get());
  });
  Guarded(procedure, [&] {
    Hold(state.Get(), &lissow::IUMLState::put_exitActionSequence,
         NewActionSequence(u"Create exit action seq @ ").Get());
  });
  // Runs after both sequences are attached, because it adds the actions through the state's
  // getters. A vertex that gave no state interface gets no actions.
  if (state) CreateStateActions(item, state.Get());
}

// Whether the item has entry, exit or do actions or internal events.
bool HasStateActions(const Procedure& procedure, Disp* item) {
  // Stays true once a list has entries, and the later lists are then no longer counted. A list
  // that cannot be read counts as empty.
  bool any = false;
  for (const com::DISPID list : {State::EntryActions, State::ExitActions, State::DoActions, State::InternalEvents})
    Guarded(procedure, [&] {
      const Ptr collection = ra::Object(item, list, com::IID_Collection);
      any = any || (collection && ra::Count(collection.Get()) > 0);
    });
  return any;
}

// Builds one level of vertices into `parent` and calls itself for composites. `roseParent` is the
// Rose state whose collections are given, null at the top level. For a composite A with a substate
// B the order is: vertex A, vertex B, B's actions and transitions, then A's own actions and
// transitions.
void CreateStateMachineStates(const VertexCollections& collections, lissow::IUMLCompositeState* parent,
                              lissow::IUMLStateMachine* machine, Disp* roseParent) {
  const Procedure procedure{kExportFailed, u"CreateStateMachineStates"};
  for (std::size_t set = 0; set < collections.size(); ++set) {
    const bool withBody = set < 2;  // states and activities
    ForEachItem(procedure, collections[set].Get(), *kVertexKinds[set], [&](Disp* item, std::int32_t) {
      bool elsewhere = false;
      // An item listed here but enclosed by another state is left to the level of that state,
      // which keeps it from being built twice. An item without an enclosing state is accepted at
      // the level that lists it.
      Guarded(procedure, [&] {
        const Ptr enclosing = ra::Object(item, Vertex::Parent, com::IID_IRoseItem);
        elsewhere = enclosing && !ra::Same(enclosing.Get(), roseParent);
      });
      if (elsewhere) return;
      const UmlPtr<lissow::IUMLStateVertex> vertex = CreateStateMachineState(item, parent);
      if (!vertex) return;
      if (withBody) {
        bool composite = false;
        bool state = false;
        Guarded(procedure, [&] {
          composite = IsUMLType(vertex.Get(), u"UMLCompositeState");
          // The composite test comes first, since a composite is a state as well. A vertex that is
          // neither, such as a pseudostate, gets no action sequences.
          state = !composite && IsUMLType(vertex.Get(), u"UMLState");
        });
        if (composite) {
          UmlPtr<lissow::IUMLCompositeState> inner;
          Guarded(procedure, [&] { inner = Face<lissow::IUMLCompositeState>(vertex); });
          if (inner)
            CreateStateMachineStates(ReadVertexSets(procedure, item, kNestedVertices), inner.Get(), machine, item);
          // A composite gets action sequences only when there is something to fill them with,
          // whereas a simple state below gets both even if they stay empty.
          if (HasStateActions(procedure, item)) AddStateBody(procedure, item, vertex.Get());
        } else if (state) {
          AddStateBody(procedure, item, vertex.Get());
        }
      }
      // Reached for decisions and synchronizations too, and for a composite only after its nested
      // vertices have been built.
      CreateStateMachineTransitions(vertex.Get(), item, machine);
    });
  }
}

}  // namespace

// The lookup can miss, in which case `index` stays kNotFound; callers must test found() before
// they use id().
ItemSymbol FindItemSymbol(Disp* item) {
  ItemSymbol symbol;
  symbol.key = MakeName1(item);
  symbol.kind = ra::Text(item, Item::KindText);
  symbol.index = Tables().FindGlobalSymbol(symbol.key, symbol.kind);
  return symbol;
}

UmlPtr<lissow::IUMLExpression> NewExpression(std::u16string_view body) {
  auto expression = NewUml<lissow::IUMLExpression>(lissow::CLSID_UMLExpression);
  PutText(expression.Get(), &lissow::IUMLExpression::put_language, u"");
  PutText(expression.Get(), &lissow::IUMLExpression::put_body, body);
  return expression;
}

void CreateStateMachine(Disp* machineItem, lissow::IUMLStateMachine* machine) {
  const Procedure procedure{kExportFailed, u"CreateStateMachine"};
  Guarded(procedure, [&] { TraceLine(u"Create State Machine: " + QualifiedNameOf(machine)); });
  const VertexCollections collections = ReadVertexSets(procedure, machineItem, kMachineVertices);
  UmlPtr<lissow::IUMLCompositeState> top;
  Guarded(procedure, [&] {
    // The top state stands for no Rose item, so it has an empty name and a new id instead of one
    // from the symbol table.
    top = NewPart<lissow::IUMLCompositeState>(lissow::CLSID_UMLCompositeState, Tables().NewId());
    Check(top->put_isConcurrent(0));
    Hold(machine, &lissow::IUMLStateMachine::put_top, Face<lissow::IUMLState>(top).Get());
  });
  if (!top) return;
  // Null because the vertices of the machine's first level have no enclosing Rose state.
  CreateStateMachineStates(collections, top.Get(), machine, nullptr);
  // Has to wait for the complete tree, because a transition may lead to a vertex that is built
  // later than its source.
  AddAllIncomingTransitions(top.Get());
}

void CreateStateMachines(Disp* ownerItem, Uml* owner, std::u16string_view ownerId) {
  const Procedure procedure{kExportFailed, u"CreateStateMachines"};
  Ptr machineOwner;
  Guarded(procedure,
          [&] { machineOwner = ra::Object(ownerItem, Item::StateMachineOwner, com::IID_StateMachineOwner); });
  // An item that yields no state machine owner has nothing to export.
  if (!machineOwner) return;
  UmlPtr<lissow::IUMLPackage> package;
  Guarded(procedure, [&] {
    // The package is searched for only when there is a machine to place, so owners without one
    // cause no walk and no trace line.
    if (ra::Count(ra::Object(machineOwner.Get(), StateMachineOwner::StateMachines, com::IID_Collection).Get()) > 0)
      package = EnclosingPackage(owner);
  });
  ForEachOf(procedure, machineOwner.Get(), StateMachineOwner::StateMachines, com::IID_StateMachine,
            [&](Disp* machineItem, std::int32_t i) {
              std::u16string name;
              std::u16string qualifiedName;
              std::int32_t index = kNotFound;
              bool activities = false;
              bool states = false;
              Guarded(procedure, [&] {
                name = ra::Text(machineItem, Item::Name);
                qualifiedName = ra::Text(machineItem, Item::QualifiedName);
                const std::u16string kind = ra::Text(machineItem, Item::KindText);
                // An unnamed machine is named after its position, for example StateMachine2 for i
                // = 2. The symbol lookup below uses the Rose qualified name and the unique key, so
                // the made-up name does not affect it.
                if (name.empty()) name = u"StateMachine" + DecimalText(i);
                index = Tables().FindScopedSymbol(qualifiedName, kind, MachineUniqueKey(machineItem));
                if (index == kNotFound) {
                  TraceLine(u"Error***Failed to find symbol table entry for state machine: " + qualifiedName);
                  // Leaves only this step; both flags are still false, so the test after it skips
                  // the machine.
                  return;
                }
                // Activities take precedence: one activity among five states gives an activity
                // model, five states alone a state machine. Decisions and synchronizations do not
                // count, so a diagram with nothing else is not exported.
                activities = RoseCount(machineItem, StateMachine::Activities) >= 1;
                states = !activities && RoseCount(machineItem, StateMachine::States) >= 1;
                if (!activities && !states)
                  TraceLine(u"StateChart/Activity Diagram with no states not exported: " + qualifiedName);
              });
              if (!activities && !states) return;
              UmlPtr<lissow::IUMLStateMachine> machine;
              Guarded(procedure, [&] {
                // Either class is held through the state machine interface, so the naming, id and
                // ownership steps below are the same for both.
                machine = NewUml<lissow::IUMLStateMachine>(activities ? lissow::CLSID_UMLActivityModel
                                                                      : lissow::CLSID_UMLStateMachine);
              });
              if (!machine) return;
              UmlPtr<lissow::IUMLModelElement> element;
              Guarded(procedure, [&] { element = Face<lissow::IUMLModelElement>(machine); });
              Guarded(procedure, [&] { SetName(machine.Get(), name); });
              // The name follows the owner although the package owns the element: a machine M of
              // class P::C is called P::C::M but is added to package P. The context reference
              // below is what links it back to the class.
              Guarded(procedure, [&] { SetQualifiedName(machine.Get(), QualifiedNameOf(owner) + u"::" + name); });
              Guarded(procedure, [&] { SetXid(machine.Get(), Tables().Scoped(index).Id); });
              Guarded(procedure, [&] { SetVisibility(machine.Get(), u"public"); });
              Guarded(procedure, [&] {
                const std::u16string stereotype = ra::Text(machineItem, Item::Stereotype);
                if (!stereotype.empty()) AddStereotypeRef(element.Get(), stereotype, u"StateMachine");
              });
              Guarded(procedure, [&] { AddOwned(package.Get(), machine.Get()); });
              Guarded(procedure, [&] { PutText(machine.Get(), &lissow::IUMLStateMachine::SetContextRef, ownerId); });
              Guarded(procedure, [&] { AddDocumentation(element.Get(), ra::Text(machineItem, Item::Documentation)); });
              if (activities) {
                UmlPtr<lissow::IUMLActivityModel> model;
                Guarded(procedure, [&] { model = Face<lissow::IUMLActivityModel>(machine); });
                if (model) CreateActivityModel(machineItem, model.Get(), package.Get());
              } else {
                CreateStateMachine(machineItem, machine.Get());
              }
            });
}

// For callers that have the element but not its id: the id is read here and becomes the context
// reference of each machine.
void CreateStateMachinesOf(const Procedure& procedure, Disp* ownerItem, Uml* element) {
  std::u16string id;
  Guarded(procedure, [&] { id = XidOf(element); });
  CreateStateMachines(ownerItem, element, id);
}

}  // namespace dovrett
