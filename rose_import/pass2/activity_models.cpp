/*
 * Turns the object flow states of activity models into Rose objects, and their transitions to and
 * from action states into Rose object flows. The work takes two walks over the same models. The
 * first creates the objects and stores them as tool objects; the second fetches them again with
 * RoseItemOf to add the flows, so it has to run after the first. Steps are guarded in small
 * groups: a failed read leaves a null pointer or a zero count behind, and the walk continues.
 */
#include "rose_import/pass2/activity_models.hpp"

#include "rose_common/rose_automation/members.hpp"
#include "rose_common/rose_automation/rose_automation.hpp"
#include "rose_import/pass2/step_walk.hpp"
#include "rose_import/pass2/tagged_values.hpp"
#include "rose_import/support/guard.hpp"
#include "rose_import/support/namespaces.hpp"
#include "rose_import/support/rose_item.hpp"
#include "rose_import/support/uml.hpp"
#include "rose_import/support/utilities.hpp"

#include <platform/com/variant.hpp>

#include <functional>

namespace palmund {

using namespace ra::dispid;

namespace {

// Names under which the guards report. The shared walks take theirs as a parameter, so a failure
// is listed under the step that asked for it; ForEachOutgoing and KeepFlow serve one procedure and
// use its name directly.
constexpr Procedure kClassifierInStates = Pass2Procedure(u"AddActivityModelClassifierInStates");
constexpr Procedure kObjectFlowStates = Pass2Procedure(u"AddActivityModelObjectFlowStates");
constexpr Procedure kAdClassifierInsStates = Pass2Procedure(u"AdClassifierInsStates");
constexpr Procedure kClassifierInState2 = Pass2Procedure(u"ClassifierInState2");
constexpr Procedure kAddObjectFlowStates = Pass2Procedure(u"AddObjectFlowStates");

// Calls visit with each activity model of the namespace and of its packages, at any depth.
void ForEachActivityModel(const Procedure& procedure, lissow::IUMLNamespace* ns,
                          const std::function<void(lissow::IUMLStateMachine*)>& visit) {
  // Recursion goes into packages alone; an activity model is handed to visit and not searched for
  // further models.
  ForEachOwnedElement(procedure, ns, [&](lissow::IUMLModelElement* element) {
    if (GuardedTest(procedure, [&] { return uml::IsType(element, u"UMLActivityModel"); })) {
      com::ComPtr<lissow::IUMLStateMachine> model;
      Guarded(procedure, [&] { model = uml::As<lissow::IUMLStateMachine>(element); });
      if (model) visit(model.Get());
    } else if (GuardedTest(procedure, [&] { return uml::IsType(element, u"UMLPackage"); })) {
      com::ComPtr<lissow::IUMLNamespace> package;
      Guarded(procedure, [&] { package = uml::As<lissow::IUMLNamespace>(element); });
      if (package) ForEachActivityModel(procedure, package.Get(), visit);
    }
  });
}

// The top state of the activity model when it is a composite state; none otherwise.
com::ComPtr<lissow::IUMLCompositeState> CompositeTop(const Procedure& procedure, lissow::IUMLStateMachine* model) {
  com::ComPtr<lissow::IUMLState> top;
  Guarded(procedure, [&] { top = uml::Get(*model, &lissow::IUMLStateMachine::get_top); });
  com::ComPtr<lissow::IUMLCompositeState> composite;
  // A top of another kind gives an empty pointer, and both callers then skip the model.
  if (GuardedTest(procedure, [&] { return uml::IsType(top.Get(), u"UMLCompositeState"); })) {
    Guarded(procedure, [&] { composite = uml::As<lissow::IUMLCompositeState>(top.Get()); });
  }
  return composite;
}

template <class Visit>
void ForEachSubState(const Procedure& procedure, lissow::IUMLCompositeState* state, Visit&& visit) {
  com::ComPtr<lissow::IUMLObjectCollection> subStates;
  std::int32_t count = 0;
  Guarded(procedure, [&] {
    uml::Require(state);
    subStates = uml::Get(*state, &lissow::IUMLCompositeState::get_subStates);
    // Set last, so a failure in an earlier step leaves 0 and the loop below doesn't run. Positions
    // start at 1: a count of 3 reads 1, 2 and 3.
    count = uml::Count(subStates.Get());
  });
  for (std::int32_t position = 1; position <= count; ++position) {
    com::ComPtr<lissow::IUMLModelElement> vertex;
    Guarded(procedure, [&] { vertex = uml::Member(subStates.Get(), position); });
    if (vertex) visit(vertex.Get());
  }
}

// Hands visit the transition together with the element it leads to. When the target can't be read,
// visit still gets the transition, with a null target, so visitors test the target's type before
// they use it.
template <class Visit>
void ForEachOutgoing(lissow::IUMLModelElement* vertex, Visit&& visit) {
  com::ComPtr<lissow::IUMLReferenceCollection> outgoing;
  std::int32_t count = 0;
  Guarded(kAddObjectFlowStates, [&] {
    outgoing = uml::Get(*uml::As<lissow::IUMLStateVertex>(vertex), &lissow::IUMLStateVertex::get_outgoing);
    count = uml::Count(outgoing.Get());
  });
  for (std::int32_t position = 1; position <= count; ++position) {
    com::ComPtr<lissow::IUMLTransition> transition;
    Guarded(kAddObjectFlowStates,
            [&] { transition = uml::As<lissow::IUMLTransition>(uml::Member(outgoing.Get(), position).Get()); });
    if (!transition) continue;
    com::ComPtr<lissow::IUMLModelElement> target;
    Guarded(kAddObjectFlowStates, [&] { target = uml::Get(*transition, &lissow::IUMLTransition::GetTarget); });
    visit(transition.Get(), target.Get());
  }
}

// Has no guard of its own: a failure here rises into the guard that both callers put around the
// call.
com::ComPtr<lissow::IUMLClassifierInState> TypeState(lissow::IUMLModelElement* flowState) {
  const com::ComPtr<lissow::IUMLModelElement> typeState =
      uml::Get(*uml::As<lissow::IUMLObjectFlowState>(flowState), &lissow::IUMLObjectFlowState::GetTypeState);
  uml::Require(typeState.Get());
  return uml::As<lissow::IUMLClassifierInState>(typeState.Get());
}

// Names the new flow after the transition, gives it the transition's attributes and links it.
void KeepFlow(lissow::IUMLTransition* transition, com::IDispatch* flow) {
  // Naming and linking sit in separate guards, so a flow whose name can't be set can still be
  // linked to its transition.
  Guarded(kAddObjectFlowStates, [&] { ra::Put(flow, Item::Name, uml::Name(transition)); });
  SetModelElementAttribs(uml::As<lissow::IUMLModelElement>(transition).Get(), flow);
  Guarded(kAddObjectFlowStates, [&] { uml::SetToolObject(transition, flow); });
}

}  // namespace

void AddActivityModelClassifierInStates(lissow::IUMLNamespace* ns) {
  ForEachActivityModel(kClassifierInStates, ns, [](lissow::IUMLStateMachine* model) {
    com::ComPtr<com::IDispatch> roseMachine;
    Guarded(kClassifierInStates,
            [&] { roseMachine = RoseItemOf(uml::As<lissow::IUMLModelElement>(model).Get(), com::IID_StateMachine); });
    const com::ComPtr<lissow::IUMLCompositeState> top = CompositeTop(kClassifierInStates, model);
    if (top) AdClassifierInsStates(top.Get(), roseMachine.Get());
  });
}

void AddActivityModelObjectFlowStates(lissow::IUMLNamespace* ns) {
  // No Rose machine is looked up here, since flows are added to objects and activities that must
  // already exist.
  ForEachActivityModel(kObjectFlowStates, ns, [](lissow::IUMLStateMachine* model) {
    const com::ComPtr<lissow::IUMLCompositeState> top = CompositeTop(kObjectFlowStates, model);
    if (top) AddObjectFlowStates(top.Get());
  });
}

void AdClassifierInsStates(lissow::IUMLCompositeState* state, com::IDispatch* roseMachine) {
  ForEachSubState(kAdClassifierInsStates, state, [&](lissow::IUMLModelElement* vertex) {
    if (GuardedTest(kAdClassifierInsStates, [&] { return uml::IsType(vertex, u"UMLObjectFlowState"); })) {
      com::ComPtr<lissow::IUMLClassifierInState> typeState;
      Guarded(kAdClassifierInsStates, [&] { typeState = TypeState(vertex); });
      const com::ComPtr<com::IDispatch> object = ClassifierInState2(typeState.Get(), roseMachine);
      // ClassifierInState2 stores the object on the classifier-in-state as well, but several flow
      // states may share that one. With two flow states of the same type, two objects are made;
      // the vertex's own link keeps them apart, and AddObjectFlowStates looks them up by vertex.
      Guarded(kAdClassifierInsStates, [&] { uml::SetToolObject(vertex, object.Get()); });
    } else if (GuardedTest(kAdClassifierInsStates, [&] { return uml::IsType(vertex, u"UMLCompositeState"); })) {
      com::ComPtr<com::IDispatch> machines;
      std::int32_t count = 0;
      // The nested machines are reached from the state's Rose item through its state machine
      // owner. count comes last, so a failure on the way leaves 0 and the composite's contents are
      // skipped.
      Guarded(kAdClassifierInsStates, [&] {
        const com::ComPtr<com::IDispatch> owner = ra::Object(RoseItemOf(vertex, com::IID_IRoseItem).Get(),
                                                             Item::StateMachineOwner, com::IID_StateMachineOwner);
        machines = ra::Object(owner.Get(), StateMachineOwner::StateMachines, com::IID_Collection);
        count = ra::Count(machines.Get());
      });
      com::ComPtr<lissow::IUMLCompositeState> composite;
      Guarded(kAdClassifierInsStates, [&] { composite = uml::As<lissow::IUMLCompositeState>(vertex); });
      for (std::int32_t position = 1; position <= count; ++position) {
        com::ComPtr<com::IDispatch> nested;
        Guarded(kAdClassifierInsStates, [&] { nested = ra::Item(machines.Get(), position, com::IID_StateMachine); });
        // Runs once per nested machine with the same composite: with two machines, its sub-states
        // are walked twice, once for each; with none, they are not walked at all.
        AdClassifierInsStates(composite.Get(), nested.Get());
      }
    }
  });
}

com::ComPtr<com::IDispatch> ClassifierInState2(lissow::IUMLClassifierInState* classifierInState,
                                               com::IDispatch* roseMachine) {
  com::ComPtr<com::IDispatch> object;
  // Separate guards keep a failure in the class name, the link or the persistence from stopping
  // the steps after it. If the object itself can't be made, the function returns null.
  Guarded(kClassifierInState2, [&] {
    object = ra::AsKind(ra::Call(roseMachine, StateMachine::AddObject, uml::Name(classifierInState)), com::IID_Object);
  });
  Guarded(kClassifierInState2, [&] {
    uml::Require(classifierInState);
    const com::ComPtr<lissow::IUMLModelElement> type =
        uml::Get(*classifierInState, &lissow::IUMLClassifierInState::GetType);
    ra::Put(object.Get(), Object::ClassName, uml::Name(type.Get()));
  });
  Guarded(kClassifierInState2, [&] { uml::SetToolObject(classifierInState, object.Get()); });
  Guarded(kClassifierInState2, [&] {
    const std::u16string persistence =
        GetTaggedValue(*uml::As<lissow::IUMLModelElement>(classifierInState), u"persistence");
    // -1 means nothing to store: an empty or unknown tag leaves the Rose property as it was. The
    // match is exact, so "static" stores 1 while "Static" stores nothing.
    std::int16_t value = -1;
    if (persistence == u"persistent") value = 0;
    if (persistence == u"static") value = 1;
    if (persistence == u"transient") value = 2;
    if (value >= 0) ra::Put(object.Get(), Object::Persistence, value);
  });
  return object;
}

void AddObjectFlowStates(lissow::IUMLCompositeState* state) {
  // Follows outgoing transitions from both kinds of state, so a transition between an object flow
  // state and an action state is handled at its source: the flow is added on the source's Rose
  // item, with the target's item as argument. Transitions between two states of the same kind make
  // no flow here.
  ForEachSubState(kAddObjectFlowStates, state, [&](lissow::IUMLModelElement* vertex) {
    if (GuardedTest(kAddObjectFlowStates, [&] { return uml::IsType(vertex, u"UMLObjectFlowState"); })) {
      com::ComPtr<com::IDispatch> object;
      Guarded(kAddObjectFlowStates, [&] { object = RoseItemOf(vertex, com::IID_Object); });
      ForEachOutgoing(vertex, [&](lissow::IUMLTransition* transition, lissow::IUMLModelElement* target) {
        if (!GuardedTest(kAddObjectFlowStates, [&] { return uml::IsType(target, u"UMLActionState"); })) return;
        com::ComPtr<com::IDispatch> flow;
        Guarded(kAddObjectFlowStates, [&] {
          const com::ComPtr<com::IDispatch> activity = RoseItemOf(target, com::IID_Activity);
          flow = ra::AsKind(ra::Call(object.Get(), Object::AddObjectFlow, com::Variant(activity.Get())),
                            com::IID_ObjectFlow);
        });
        KeepFlow(transition, flow.Get());
      });
    } else if (GuardedTest(kAddObjectFlowStates, [&] { return uml::IsType(vertex, u"UMLActionState"); })) {
      com::ComPtr<com::IDispatch> activity;
      Guarded(kAddObjectFlowStates, [&] { activity = RoseItemOf(vertex, com::IID_Activity); });
      ForEachOutgoing(vertex, [&](lissow::IUMLTransition* transition, lissow::IUMLModelElement* target) {
        if (!GuardedTest(kAddObjectFlowStates, [&] { return uml::IsType(target, u"UMLObjectFlowState"); })) return;
        com::ComPtr<com::IDispatch> inState, object, flow;
        // Read apart from the flow's creation, so that a state that can't be found doesn't stop
        // the flow from being made.
        Guarded(kAddObjectFlowStates, [&] {
          const com::ComPtr<lissow::IUMLModelElement> in =
              uml::Get(*TypeState(target), &lissow::IUMLClassifierInState::GetInState);
          inState = RoseItemOf(in.Get(), com::IID_State);
        });
        Guarded(kAddObjectFlowStates, [&] { object = RoseItemOf(target, com::IID_Object); });
        Guarded(kAddObjectFlowStates, [&] {
          flow = ra::AsKind(ra::Call(activity.Get(), Activity::AddObjectFlow, com::Variant(object.Get())),
                            com::IID_ObjectFlow);
        });
        KeepFlow(transition, flow.Get());
        // Done after KeepFlow and under its own guard, so a failure here doesn't undo the naming
        // and linking. Flows out of an object flow state are given no delivered state.
        Guarded(kAddObjectFlowStates,
                [&] { ra::Call(flow.Get(), ObjectFlow::SetDeliveredState, com::Variant(inState.Get())); });
      });
    } else if (GuardedTest(kAddObjectFlowStates, [&] { return uml::IsType(vertex, u"UMLCompositeState"); })) {
      com::ComPtr<lissow::IUMLCompositeState> composite;
      Guarded(kAddObjectFlowStates, [&] { composite = uml::As<lissow::IUMLCompositeState>(vertex); });
      // Unlike AdClassifierInsStates, this recursion needs no machine and enters a nested
      // composite once, however many machines its Rose item has.
      if (composite) AddObjectFlowStates(composite.Get());
    }
  });
}

}  // namespace palmund
