/*
 * Builds Rose state machines with their vertices, swimlanes and transitions from the UML state
 * machines that the first pass left in the object model. StateMachinePass2 finds a machine by its
 * id, and StateMachine2 creates the Rose one and then handles vertices, partitions and transitions
 * in that order. Transitions come last because Transition2 looks up the Rose items that
 * StateVertex2 attached to the vertices. StateVertex2 and StateSteps call each other to go down
 * through composite states. Small steps are guarded separately, so one that fails leaves its
 * result null or empty while later steps go on.
 */
#include "rose_import/pass2/state_machines.hpp"

#include "rose_common/rose_automation/members.hpp"
#include "rose_common/rose_automation/rose_automation.hpp"
#include "rose_common/rose_automation/rose_versions.hpp"
#include "rose_import/pass2/tagged_values.hpp"
#include "rose_import/support/dom.hpp"
#include "rose_import/support/guard.hpp"
#include "rose_import/support/import_state.hpp"
#include "rose_import/support/member_walk.hpp"
#include "rose_import/support/namespaces.hpp"
#include "rose_import/support/uml.hpp"

#include <platform/com/variant.hpp>

#include <functional>

namespace palmund {

using namespace ra::dispid;

namespace {

// Each constant carries the name of the function whose steps it guards. The helpers that belong to
// StateVertex2, such as StateSteps and AddInternalTransition, use kStateVertex2 as well.
constexpr Procedure kStateMachinePass2 = Pass2Procedure(u"StateMachinePass2");
constexpr Procedure kStateMachine2 = Pass2Procedure(u"StateMachine2");
constexpr Procedure kStateVertex2 = Pass2Procedure(u"StateVertex2");
constexpr Procedure kPartition2 = Pass2Procedure(u"Partition2");
constexpr Procedure kTransition2 = Pass2Procedure(u"Transition2");

// Visits the members of a collection seen as interface T; the count, each member and its
// interface are statements of the procedure.
template <class T>
void ForEachMember(const Procedure& procedure, lissow::IUMLObjectCollection* collection,
                   const std::function<void(T*)>& visit) {
  ForEachMemberOf(procedure, collection, [&](lissow::IUMLModelElement* element) {
    if (element == nullptr) return;  // one that could not be read is reported already
    com::ComPtr<T> member;
    // A member that does not convert to T leaves the pointer null and is skipped, while the rest
    // are still visited. The visit itself runs outside this guard, so visitors guard their own
    // steps.
    Guarded(procedure, [&] { member = uml::As<T>(element); });
    if (member) visit(member.Get());
  });
}

// Checks the expression before it is dereferenced, so callers may pass on what they got without a
// test, provided they call from inside a guard.
std::u16string Body(lissow::IUMLExpression* expression) {
  uml::Require(expression);
  return uml::Text(*expression, &lissow::IUMLExpression::get_body);
}

std::u16string GuardText(lissow::IUMLGuard* guard) {
  // The temporary smart pointer lives until the end of the full expression, so the raw pointer
  // handed to Body stays valid throughout the call.
  return Body(uml::Get(*guard, &lissow::IUMLGuard::GetExpression).Get());
}

// Meant to be called from inside a guard, as a sequence that is absent is treated as a failure
// here. Callers for whom it is optional test for null first.
com::ComPtr<lissow::IUMLObjectCollection> Actions(lissow::IUMLActionSequence* sequence) {
  uml::Require(sequence);
  return uml::Get(*sequence, &lissow::IUMLActionSequence::get_actions);
}

// What a vertex becomes in Rose.
enum class VertexItem { None, Activity, State, Decision, SyncItem, Refused };

// The default item None means that the vertex is skipped. stateKind is filled only together with
// State, and a non-empty one makes StateVertex2 stop after writing the kind.
struct Placement {
  VertexItem item = VertexItem::None;
  std::u16string_view stateKind;  // "Initial", "Final", "History" or none
};

// The kind the first pass read, also one the object model refused ("junction").
std::u16string PseudostateKind(lissow::IUMLStateVertex* vertex) {
  // The kinds kept by the first pass, keyed by id, win over the model. For a junction recorded
  // there "junction" is returned and get_kind is not asked at all.
  const auto& refused = State().refusedPseudostateKinds;
  if (const auto kept = refused.find(uml::Xid(vertex)); kept != refused.end()) return kept->second;
  return uml::Text(*uml::As<lissow::IUMLPseudoState>(vertex), &lissow::IUMLPseudoState::get_kind);
}

// A junction becomes a decision like a branch; a kind Rose has no item for is refused.
Placement PseudostatePlacement(std::u16string_view kind) {
  // The kinds are compared exactly, including case. Shallow and deep history both become "History"
  // and fork and join both become a synchronization item, so those differences do not reach Rose
  // through the placement.
  if (kind == u"initial") return {VertexItem::State, u"Initial"};
  if (kind == u"final") return {VertexItem::State, u"Final"};
  if (kind == u"shallowHistory" || kind == u"deepHistory") return {VertexItem::State, u"History"};
  if (kind == u"branch" || kind == u"junction") return {VertexItem::Decision, {}};
  if (kind == u"fork" || kind == u"join") return {VertexItem::SyncItem, {}};
  return {VertexItem::Refused, {}};
}

Placement PlacementOf(lissow::IUMLStateVertex* vertex) {
  // Activity and action states are picked out before the last line, which would otherwise turn
  // them into plain states. That last line takes whatever is left, such as simple and composite
  // states.
  if (uml::IsType(vertex, u"UMLActivityState") || uml::IsType(vertex, u"UMLActionState")) {
    return {VertexItem::Activity, {}};
  }
  // Object flow states get no Rose item. Transition2 leaves out transitions that start or end at
  // one for the same reason.
  if (uml::IsType(vertex, u"UMLObjectFlowState")) return {VertexItem::None, {}};
  if (uml::IsType(vertex, u"UMLPseudoState")) return PseudostatePlacement(PseudostateKind(vertex));
  return {VertexItem::State, {}};
}

com::ComPtr<com::IDispatch> NewVertexItem(com::IDispatch* roseMachine, VertexItem item, const std::u16string& name) {
  // The switch names every value and has no default, so a compiler can warn when VertexItem gains
  // one. None and Refused give a null pointer, though StateVertex2 returns before calling with
  // either.
  switch (item) {
    case VertexItem::Activity:
      return ra::AsKind(ra::Call(roseMachine, StateMachine::AddActivity, name), com::IID_Activity);
    case VertexItem::State:
      return ra::AsKind(ra::Call(roseMachine, StateMachine::AddState, name), com::IID_State);
    case VertexItem::Decision:
      return ra::AsKind(ra::Call(roseMachine, StateMachine::AddDecision, name), com::IID_Decision);
    case VertexItem::SyncItem:
      return ra::AsKind(ra::Call(roseMachine, StateMachine::AddSynchronization, name), com::IID_SyncItem);
    case VertexItem::None:
    case VertexItem::Refused: break;
  }
  return {};
}

// Serves entry and exit actions alike; the creator id decides which kind is added to the item. A
// state without such a sequence passes null and is left as it is.
void AddStateActions(lissow::IUMLActionSequence* sequence, com::IDispatch* roseItem, com::DISPID creator) {
  if (sequence == nullptr) return;
  com::ComPtr<lissow::IUMLObjectCollection> actions;
  Guarded(kStateVertex2, [&] { actions = Actions(sequence); });
  ForEachMember<lissow::IUMLModelElement>(kStateVertex2, actions.Get(), [&](lissow::IUMLModelElement* action) {
    // Creating and attaching share a guard, so an action is not given a tool object when the
    // creating call fails, and the next action is still tried.
    Guarded(kStateVertex2, [&] {
      const com::ComPtr<com::IDispatch> roseAction =
          ra::AsKind(ra::Call(roseItem, creator, uml::Name(action)), com::IID_Action);
      uml::SetToolObject(action, roseAction.Get());
    });
  });
}

// ",x,y" for the arguments x and y; "" without arguments.
std::u16string ArgumentsText(lissow::IUMLModelElement* action) {
  const com::ComPtr<lissow::IUMLSimpleCollection> arguments =
      uml::Get(*uml::As<lissow::IUMLAction>(action), &lissow::IUMLAction::get_actualArguments);
  std::u16string text;
  const std::int32_t count = uml::Count(arguments.Get());
  for (std::int32_t position = 1; position <= count; ++position) {
    const com::ComPtr<lissow::IUMLArgument> argument =
        uml::As<lissow::IUMLArgument>(uml::Member(arguments.Get(), position).Get());
    // The comma is added whatever the body holds, so an empty argument keeps its place: x, an
    // empty one and z give ",x,,z".
    text += u',';
    text += Body(uml::Get(*argument, &lissow::IUMLArgument::GetValue).Get());
  }
  return text;
}

// One Rose event per effect action of an internal transition that has a trigger and an effect.
void AddInternalTransition(lissow::IUMLTransition* transition, com::IDispatch* roseItem) {
  com::ComPtr<lissow::IUMLModelElement> trigger;
  com::ComPtr<lissow::IUMLActionSequence> effect;
  com::ComPtr<lissow::IUMLGuard> guard;
  Guarded(kStateVertex2, [&] { trigger = uml::Get(*transition, &lissow::IUMLTransition::GetTrigger); });
  Guarded(kStateVertex2, [&] { effect = uml::Get(*transition, &lissow::IUMLTransition::get_effect); });
  // A Rose event here needs a name, taken from the trigger, and an action, taken from the effect.
  // A failed read leaves the pointer null and ends the transition in the same way as a missing
  // part.
  if (!trigger || !effect) return;
  Guarded(kStateVertex2, [&] { guard = uml::Get(*transition, &lissow::IUMLTransition::get_guard); });
  std::u16string eventName;
  Guarded(kStateVertex2, [&] { eventName = uml::Name(trigger.Get()); });
  com::ComPtr<lissow::IUMLObjectCollection> actions;
  Guarded(kStateVertex2, [&] { actions = Actions(effect.Get()); });
  // The trigger name is repeated for each action: trigger t with the actions a and b gives the
  // events t with a and t with b. Both carry the same guard condition, but each has the arguments
  // of its own action.
  ForEachMember<lissow::IUMLModelElement>(kStateVertex2, actions.Get(), [&](lissow::IUMLModelElement* action) {
    com::ComPtr<com::IDispatch> event;
    Guarded(kStateVertex2, [&] {
      event = ra::AsKind(ra::Call(roseItem, State::AddInternalEvent, eventName, uml::Name(action)), com::IID_Event);
    });
    SetModelElementAttribs(action, event.Get());
    Guarded(kStateVertex2, [&] { ra::Put(event.Get(), Event::Arguments, ArgumentsText(action)); });
    if (guard) Guarded(kStateVertex2, [&] { ra::Put(event.Get(), Event::GuardCondition, GuardText(guard.Get())); });
  });
}

// Entry and exit actions, internal transitions and, for a composite state, its nested machine.
void StateSteps(lissow::IUMLStateVertex* vertex, const std::u16string& name, com::IDispatch* roseItem) {
  com::ComPtr<lissow::IUMLState> state;
  Guarded(kStateVertex2, [&] { state = uml::As<lissow::IUMLState>(vertex); });
  // The steps below need the state interface, so a vertex that does not provide it is left with
  // the bare Rose item.
  if (!state) return;
  com::ComPtr<lissow::IUMLActionSequence> entry, exit;
  Guarded(kStateVertex2, [&] { entry = uml::Get(*state, &lissow::IUMLState::get_entryActionSequence); });
  AddStateActions(entry.Get(), roseItem, State::AddEntryAction);
  Guarded(kStateVertex2, [&] { exit = uml::Get(*state, &lissow::IUMLState::get_exitActionSequence); });
  AddStateActions(exit.Get(), roseItem, State::AddExitAction);
  com::ComPtr<lissow::IUMLObjectCollection> internals;
  Guarded(kStateVertex2, [&] { internals = uml::Get(*state, &lissow::IUMLState::get_internalTransitions); });
  if (internals) {
    ForEachMember<lissow::IUMLTransition>(kStateVertex2, internals.Get(), [&](lissow::IUMLTransition* transition) {
      AddInternalTransition(transition, roseItem);
    });
  }
  // Entry, exit and internal transitions apply to all states and are done by now; what follows is
  // for composite ones only. A test that fails counts as not composite.
  if (!GuardedTest(kStateVertex2, [&] { return uml::IsType(vertex, u"UMLCompositeState"); })) return;
  com::ComPtr<com::IDispatch> nested;
  Guarded(kStateVertex2, [&] {
    // The nested machine takes its name from the state: "Active" gives "ActiveStates".
    nested = ra::AsKind(ra::Call(roseItem, State::AddNestedStateMachine, name + u"States"), com::IID_StateMachine);
  });
  com::ComPtr<lissow::IUMLObjectCollection> subStates;
  Guarded(kStateVertex2, [&] {
    subStates = uml::Get(*uml::As<lissow::IUMLCompositeState>(vertex), &lissow::IUMLCompositeState::get_subStates);
  });
  // The recursion passes the nested machine as the new parent, so the depth in Rose follows the
  // nesting in the model. Only vertices are added on the way down; transitions come from the list
  // of the outer machine, in StateMachine2.
  ForEachMember<lissow::IUMLStateVertex>(kStateVertex2, subStates.Get(),
                                         [&](lissow::IUMLStateVertex* sub) { StateVertex2(sub, nested.Get()); });
}

}  // namespace

void StateMachinePass2(vendle::IXMLDOMElement& element, lissow::IUMLNamespace* ns) {
  std::u16string id;
  Guarded(kStateMachinePass2, [&] { id = dom::Attribute(element, u"xmi.id"); });
  com::ComPtr<lissow::IUMLStateMachine> machine;
  // The machine has to be among the elements owned directly by the namespace. If the lookup fails,
  // the pointer stays null and nothing is built.
  Guarded(kStateMachinePass2, [&] {
    uml::Require(ns);
    machine = uml::As<lissow::IUMLStateMachine>(
        uml::MemberById(uml::Get(*ns, &lissow::IUMLNamespace::get_ownedElements).Get(), id).Get());
  });
  if (machine) StateMachine2(machine.Get());
}

void StateMachine2(lissow::IUMLStateMachine* machine) {
  // A plain Guarded would let the function go on after a failed check and dereference the machine
  // below. GuardedTest gives a result to act on, so the function can stop here.
  if (!GuardedTest(kStateMachine2, [&] {
        uml::Require(machine);
        return true;
      })) {
    return;
  }
  std::u16string name;
  com::ComPtr<lissow::IUMLModelElement> context;
  Guarded(kStateMachine2, [&] { name = uml::Name(machine); });
  Guarded(kStateMachine2, [&] { context = uml::Get(*machine, &lissow::IUMLStateMachine::GetContext); });
  // The context supplies the Rose item that will own the machine. Without one there is no place to
  // create it, so the machine is traced and skipped with all its contents.
  if (!context) {
    std::u16string xid;
    Guarded(kStateMachine2, [&] { xid = uml::Xid(machine); });
    Trace(u"Failed to find context for state machine @ " + xid);
    return;
  }
  com::ComPtr<com::IDispatch> owner, roseMachine;
  Guarded(kStateMachine2, [&] {
    // The new machine is not added to the context's item directly but to the state machine owner
    // reached through it, so the context must already have its Rose item.
    owner = ra::Object(uml::ToolObject(context.Get()).Get(), Item::StateMachineOwner, com::IID_StateMachineOwner);
  });
  Guarded(kStateMachine2, [&] {
    roseMachine = ra::AsKind(ra::Call(owner.Get(), StateMachineOwner::AddStateMachine, name), com::IID_StateMachine);
  });
  Guarded(kStateMachine2, [&] { uml::SetToolObject(machine, roseMachine.Get()); });
  Guarded(kStateMachine2,
          [&] { SetModelElementAttribs(uml::As<lissow::IUMLModelElement>(machine).Get(), roseMachine.Get()); });

  com::ComPtr<lissow::IUMLState> top;
  Guarded(kStateMachine2, [&] { top = uml::Get(*machine, &lissow::IUMLStateMachine::get_top); });
  // The top state is only a container: it gets no Rose item, and its sub-states go straight into
  // the Rose machine. If it is missing or not composite, the function stops and the Rose machine
  // stays without vertices, swimlanes and transitions.
  if (!top) {
    Trace(u"****Activity Model: " + name + u" has no top state");
    return;
  }
  if (!GuardedTest(kStateMachine2, [&] { return uml::IsType(top.Get(), u"UMLCompositeState"); })) {
    Trace(u"****Activity Model: " + name + u" Top state is not composite");
    return;
  }
  com::ComPtr<lissow::IUMLObjectCollection> subStates;
  Guarded(kStateMachine2, [&] {
    subStates = uml::Get(*uml::As<lissow::IUMLCompositeState>(top.Get()), &lissow::IUMLCompositeState::get_subStates);
  });
  ForEachMember<lissow::IUMLStateVertex>(kStateMachine2, subStates.Get(), [&](lissow::IUMLStateVertex* vertex) {
    StateVertex2(vertex, roseMachine.Get());
  });

  // Partitions are read through the activity model interface, so the type is tested before the
  // conversion; other machines go straight on to their transitions.
  if (GuardedTest(kStateMachine2, [&] { return uml::IsType(machine, u"UMLActivityModel"); })) {
    com::ComPtr<lissow::IUMLObjectCollection> partitions;
    Guarded(kStateMachine2, [&] {
      partitions = uml::Get(*uml::As<lissow::IUMLActivityModel>(machine), &lissow::IUMLActivityModel::get_ownedPartitions);
    });
    ForEachMember<lissow::IUMLPartition>(kStateMachine2, partitions.Get(), [&](lissow::IUMLPartition* partition) {
      Partition2(partition, roseMachine.Get());
    });
  }

  // Has to follow the walk over the vertices, nested ones included, since both ends of a
  // transition are looked up by the Rose items attached there.
  com::ComPtr<lissow::IUMLObjectCollection> transitions;
  Guarded(kStateMachine2, [&] { transitions = uml::Get(*machine, &lissow::IUMLStateMachine::get_transitions); });
  ForEachMember<lissow::IUMLTransition>(kStateMachine2, transitions.Get(),
                                        [&](lissow::IUMLTransition* transition) { Transition2(transition); });
}

void StateVertex2(lissow::IUMLStateVertex* vertex, com::IDispatch* roseMachine) {
  std::u16string name;
  Guarded(kStateVertex2, [&] { name = uml::Name(vertex); });
  Placement placement;
  // If the placement cannot be determined, it keeps its default None and the vertex is skipped by
  // the next test.
  Guarded(kStateVertex2, [&] { placement = PlacementOf(vertex); });
  if (placement.item == VertexItem::None) return;
  if (placement.item == VertexItem::Refused) {
    // The error is thrown inside the guard on purpose, so that a refused kind takes the same path
    // as any failed step, with the id and kind in its text. The function then returns without
    // creating an item.
    Guarded(kStateVertex2, [&] {
      throw com::AutomationError(com::E_INVALIDARG, u"Rose has no item for the pseudostate " + uml::Xid(vertex) +
                                                        u" of kind " + PseudostateKind(vertex));
    });
    return;
  }
  com::ComPtr<com::IDispatch> item;
  Guarded(kStateVertex2, [&] { item = NewVertexItem(roseMachine, placement.item, name); });
  Guarded(kStateVertex2, [&] { SetModelElementAttribs(uml::As<lissow::IUMLModelElement>(vertex).Get(), item.Get()); });
  // Transition2 finds the vertex in Rose through this tool object, so a vertex whose step fails
  // here cannot be connected.
  Guarded(kStateVertex2, [&] { uml::SetToolObject(vertex, item.Get()); });
  // Initial, final and history vertices need their kind written and nothing else. The kind is a
  // named value of the item, so that object is fetched first and its value set.
  if (!placement.stateKind.empty()) {
    Guarded(kStateVertex2, [&] {
      ra::Put(ra::Object(item.Get(), State::Kind, com::IID_NamedValue).Get(), NamedValue::Value, placement.stateKind);
    });
    return;
  }
  // Decisions and synchronization items are not states and have no entry, exit or nested parts, so
  // the type test keeps them out of StateSteps.
  if (GuardedTest(kStateVertex2, [&] { return uml::IsType(vertex, u"UMLState"); }))
    StateSteps(vertex, name, item.Get());
}

void Partition2(lissow::IUMLPartition* partition, com::IDispatch* roseMachine) {
  // One guard is enough, since each step needs the one before it: if the lane cannot be created,
  // no tool object is set.
  Guarded(kPartition2, [&] {
    const com::ComPtr<com::IDispatch> lane =
        ra::AsKind(ra::Call(roseMachine, StateMachine::AddSwimLane, uml::Name(partition)), com::IID_SwimLane);
    uml::SetToolObject(partition, lane.Get());
  });
}

void Transition2(lissow::IUMLTransition* transition) {
  if (!GuardedTest(kTransition2, [&] {
        uml::Require(transition);
        return true;
      })) {
    return;
  }
  std::u16string xid;
  // Read early because the traces of the skipped cases below identify the transition by it.
  Guarded(kTransition2, [&] { xid = uml::Xid(transition); });
  com::ComPtr<lissow::IUMLModelElement> source, target;
  Guarded(kTransition2, [&] { source = uml::Get(*transition, &lissow::IUMLTransition::GetSource); });
  Guarded(kTransition2, [&] { target = uml::Get(*transition, &lissow::IUMLTransition::GetTarget); });
  // A failed read of either end looks the same as a missing one and leads to the same trace.
  if (!source || !target) {
    Trace(u"*** Transition @ " + xid + u" has missing start and/or end state");
    return;
  }
  // StateVertex2 made no Rose item for an object flow state, so a transition touching one has
  // nothing to connect to at that end. Both ends are tested, each with its own trace.
  if (GuardedTest(kTransition2, [&] { return uml::IsType(target.Get(), u"UMLObjectFlowState"); })) {
    Trace(u"*** Transition @ " + xid + u" target is Object Flow State");
    return;
  }
  if (GuardedTest(kTransition2, [&] { return uml::IsType(source.Get(), u"UMLObjectFlowState"); })) {
    Trace(u"*** Transition @ " + xid + u" source is Object Flow State");
    return;
  }
  com::ComPtr<lissow::IUMLModelElement> trigger;
  Guarded(kTransition2, [&] { trigger = uml::Get(*transition, &lissow::IUMLTransition::GetTrigger); });
  // Stays empty for a transition without a trigger; the transition is then created with an empty
  // event name.
  std::u16string eventName;
  if (trigger) Guarded(kTransition2, [&] { eventName = uml::Name(trigger.Get()); });
  com::ComPtr<com::IDispatch> sourceItem, targetItem;
  Guarded(kTransition2, [&] { sourceItem = uml::ToolObject(source.Get()); });
  Guarded(kTransition2, [&] { targetItem = uml::ToolObject(target.Get()); });

  com::ComPtr<com::IDispatch> roseTransition;
  // From kVertexTransitions on, the target is passed as the item it is, whatever kind of vertex
  // that may be. The older call takes a state, so there the target is narrowed to one first, and
  // its failures go through kSkipFailures instead of this procedure.
  if (State().roseVersion >= ra::kVertexTransitions) {
    Guarded(kTransition2, [&] {
      roseTransition =
          ra::AsKind(ra::Call(sourceItem.Get(), Vertex::AddTransition, eventName, com::Variant(targetItem.Get())),
                     com::IID_Transition);
    });
  } else {
    Guarded(kSkipFailures, [&] {
      const com::ComPtr<com::IDispatch> targetState = com::Narrow<com::IDispatch>(targetItem.Get(), com::IID_State);
      roseTransition = ra::AsKind(
          ra::Call(sourceItem.Get(), Vertex::AddTransitionToState, eventName, com::Variant(targetState.Get())),
          com::IID_Transition);
    });
  }
  Guarded(kTransition2, [&] { uml::SetToolObject(transition, roseTransition.Get()); });
  // Without a Rose transition there is nothing to carry the attributes or the guard, and the
  // effect actions are not reported either.
  if (!roseTransition) return;

  SetModelElementAttribs(uml::As<lissow::IUMLModelElement>(transition).Get(), roseTransition.Get());
  com::ComPtr<lissow::IUMLGuard> guard;
  Guarded(kTransition2, [&] { guard = uml::Get(*transition, &lissow::IUMLTransition::get_guard); });
  if (guard) {
    Guarded(kTransition2, [&] {
      // In Rose the condition belongs to the event that triggers the transition, so that event is
      // fetched from the transition and written to.
      ra::Put(ra::Object(roseTransition.Get(), Transition::TriggerEvent, com::IID_Event).Get(), Event::GuardCondition,
              GuardText(guard.Get()));
    });
  }
  com::ComPtr<lissow::IUMLActionSequence> effect;
  Guarded(kTransition2, [&] { effect = uml::Get(*transition, &lissow::IUMLTransition::get_effect); });
  if (!effect) return;
  com::ComPtr<lissow::IUMLObjectCollection> actions;
  Guarded(kTransition2, [&] { actions = Actions(effect.Get()); });
  ForEachMember<lissow::IUMLModelElement>(kTransition2, actions.Get(), [&](lissow::IUMLModelElement* action) {
    Guarded(kTransition2, [&] {
      // The effect actions of an ordinary transition are not carried over to Rose. Each one is
      // reported by its name with the names of both ends, so an effect of two actions gives two
      // messages; internal transitions, in contrast, turn theirs into events.
      Errors().ReportError(kTransitionActionIgnored, kImportTitle, uml::Name(action),
                           ra::Text(sourceItem.Get(), Item::Name), ra::Text(targetItem.Get(), Item::Name));
    });
  });
}

}  // namespace palmund
