// Entry, exit and do actions and internal transitions of states, and the model-wide
// trigger events and signals, guards and actions that transitions share.
#include "rose_common/rose_automation/members.hpp"
#include "rose_common/rose_automation/rose_automation.hpp"
#include "rose_export/model/state_machine_parts.hpp"
#include "rose_export/model/stereotypes.hpp"
#include "rose_export/model/tagged_values.hpp"
#include "rose_export/support/module_data.hpp"
#include "rose_export/support/namespaces.hpp"
#include "rose_export/support/rose_calls.hpp"
#include "rose_export/symbols/symbol_keys.hpp"

namespace dovrett {

using namespace ra::dispid;
namespace {

// The model's element with that id, as interface I.
template <class I>
UmlPtr<I> OwnedElement(const std::u16string& id) {
  return Face<I>(FindById(id));
}

// Turns each Rose action of one collection into a UML action and adds it to the sequence that
// `sequence`, a getter on the state, returns. The getter is called anew for each action, so the
// sequence must already be attached to the state.
void AddToSequence(const Procedure& procedure, Disp* item, com::DISPID actions, lissow::IUMLState* state,
                   com::HRESULT (lissow::IUMLState::*sequence)(lissow::IUMLActionSequence**),
                   std::u16string_view traceText) {
  ForEach(procedure, item, actions, com::IID_Action, [&](Disp* roseAction) {
    Guarded(procedure, [&] {
      // With `send` false the Rose action itself decides the kind: a target or arguments make it a
      // send action, neither makes it an uninterpreted one.
      const UmlPtr<lissow::IUMLAction> action = CreateAction(roseAction, false);
      TraceLine(std::u16string(traceText) + XidOf(action.Get()));
      AddTo(Held(state, sequence).Get(), &lissow::IUMLActionSequence::get_actions, action.Get());
    });
  });
}

}  // namespace

// Fills the state's action sequences, then builds an internal transition with effect, trigger and
// guard for each internal event. The state needs its id and both sequences before this call.
void CreateStateActions(Disp* item, lissow::IUMLState* state) {
  const Procedure procedure{kExportFailed, u"CreateStateActions"};
  AddToSequence(procedure, item, State::EntryActions, state, &lissow::IUMLState::get_entryActionSequence,
                u"Added to entry action seq: # ");
  AddToSequence(procedure, item, State::ExitActions, state, &lissow::IUMLState::get_exitActionSequence,
                u"Added to exit action seq: # ");
  // Do actions join the entry sequence, after the entry actions added above; only the trace text
  // marks them as do actions.
  AddToSequence(procedure, item, State::DoActions, state, &lissow::IUMLState::get_entryActionSequence,
                u"Added to entry (do) action seq: # ");
  ForEach(procedure, item, State::InternalEvents, com::IID_Event, [&](Disp* event) {
    // Declared outside the Guarded steps because they share it. If it is still null after the
    // first step, the event is skipped and the loop goes on.
    UmlPtr<lissow::IUMLTransition> transition;
    Guarded(procedure, [&] {
      transition = NewPart<lissow::IUMLTransition>(lissow::CLSID_UMLTransition, Tables().NewId());
      TraceLine(u"Create internal transition @ " + XidOf(transition.Get()));
      AddTo(state, &lissow::IUMLState::get_internalTransitions, transition.Get());
    });
    if (!transition) return;
    UmlPtr<lissow::IUMLActionSequence> effect;
    Guarded(procedure, [&] {
      effect = NewUml<lissow::IUMLActionSequence>(lissow::CLSID_UMLActionSequence);
      SetName(effect.Get(), u"");
      SetXid(effect.Get(), Tables().NewId());
      TraceLine(u"Create effect action sequence @ " + XidOf(effect.Get()));
      SetVisibility(effect.Get(), u"public");
      // The sequence is attached while still empty, so an event without an action also gets an
      // effect.
      Hold(transition.Get(), &lissow::IUMLTransition::put_effect, effect.Get());
    });
    Guarded(procedure, [&] {
      // The trigger is stored as a reference by id, so states whose events have the same key point
      // to one model-wide element.
      PutText(transition.Get(), &lissow::IUMLTransition::SetTriggerRef, XidOf(GetTriggerEvent(event).Get()));
    });
    Guarded(procedure, [&] {
      const Ptr roseAction = ra::Object(event, Event::Action, com::IID_Action);
      // Ends only this step; the source, target and guard steps below still run.
      if (!roseAction) return;
      const UmlPtr<lissow::IUMLAction> action = CreateAction(roseAction.Get(), false);
      // The event's arguments are not passed on to the action. Non-empty ones are reported with
      // the event and state names, and the action is still added.
      if (!ra::Text(event, Event::Arguments).empty())
        ReportError(kTriggerParameterLost, kExportTitle, ra::Text(event, Event::Name), ra::Text(item, Item::Name));
      TraceLine(u"Added to effect action seq: " + XidOf(action.Get()));
      AddTo(effect.Get(), &lissow::IUMLActionSequence::get_actions, action.Get());
    });
    Guarded(procedure, [&] {
      // Both ends of an internal transition refer to the state that holds it.
      const std::u16string id = XidOf(state);
      PutText(transition.Get(), &lissow::IUMLTransition::SetTargetRef, id);
      PutText(transition.Get(), &lissow::IUMLTransition::SetSourceRef, id);
    });
    Guarded(procedure, [&] {
      const UmlPtr<lissow::IUMLGuard> guard = CreateGuard(event);
      if (guard) Hold(transition.Get(), &lissow::IUMLTransition::put_guard, guard.Get());
    });
  });
}

// Searches the global symbols by key and class-name text. A hit is resolved to its element through
// the stored id; a miss registers the key and creates the event in the model. The result is null
// if no element could be found or made.
UmlPtr<lissow::IUMLSignalEvent> GetTriggerEvent(Disp* event) {
  const Procedure procedure{kExportFailed, u"GetTriggerEvent"};
  UmlPtr<lissow::IUMLSignalEvent> trigger;
  Guarded(procedure, [&] {
    const std::u16string key = MakeName1(event);
    const std::u16string kind = ra::Text(event, Item::KindText);
    std::int32_t index = Tables().FindGlobalSymbol(key, kind);
    if (index != kNotFound) {
      trigger = OwnedElement<lissow::IUMLSignalEvent>(Tables().Global(index).Id);
      TraceLine(u"Use existing trigger event: " + NameOf(trigger.Get()));
      return;
    }
    trigger = NewUml<lissow::IUMLSignalEvent>(lissow::CLSID_UMLSignalEvent);
    // Entered before SetXid because the new entry supplies the id, and later events with this key
    // find the element through it.
    index = Tables().EnterGlobalSymbol(key, key, kind);
    const std::u16string name = ra::Text(event, Event::Name);
    SetName(trigger.Get(), name);
    SetXid(trigger.Get(), Tables().Global(index).Id);
    SetVisibility(trigger.Get(), u"public");
    TraceLine(u"Create Trigger Event: " + name);
    AddOwned(Data().umlModel.Get(), trigger.Get());
    // The signal is looked up by the event's name alone, not by its key. Two events with different
    // keys that are both named Stop therefore refer to one signal Stop.
    PutText(trigger.Get(), &lissow::IUMLSignalEvent::SetSignalRef, XidOf(GetSignal(name).Get()));
  });
  return trigger;
}

// Works like GetTriggerEvent, but under a fixed kind that keeps signals apart from events in the
// same table. Send actions use it too, so an action Stop and an event Stop meet in the same
// signal.
UmlPtr<lissow::IUMLSignal> GetSignal(const std::u16string& name) {
  const Procedure procedure{kExportFailed, u"GetSignal"};
  UmlPtr<lissow::IUMLSignal> signal;
  Guarded(procedure, [&] {
    std::int32_t index = Tables().FindGlobalSymbol(name, u"StateMachineSignal");
    if (index != kNotFound) {
      signal = OwnedElement<lissow::IUMLSignal>(Tables().Global(index).Id);
      TraceLine(u"Use existing Signal: " + NameOf(signal.Get()));
      return;
    }
    signal = NewUml<lissow::IUMLSignal>(lissow::CLSID_UMLSignal);
    index = Tables().EnterGlobalSymbol(name, name, u"StateMachineSignal");
    SetName(signal.Get(), name);
    SetXid(signal.Get(), Tables().Global(index).Id);
    TraceLine(u"Create Signal: " + name);
    SetVisibility(signal.Get(), u"public");
    AddOwned(Data().umlModel.Get(), signal.Get());
  });
  return signal;
}

UmlPtr<lissow::IUMLGuard> CreateGuard(Disp* event) {
  const Procedure procedure{kExportFailed, u"CreateGuard"};
  UmlPtr<lissow::IUMLGuard> guard;
  Guarded(procedure, [&] {
    const std::u16string text = ra::Text(event, Event::GuardCondition);
    // An unguarded event leaves the result null, and CreateStateActions then attaches no guard.
    if (text.empty()) return;
    guard = NewPart<lissow::IUMLGuard>(lissow::CLSID_UMLGuard, Tables().NewId());
    const auto expression = NewExpression(text);
    TraceLine(u"Create Guard @ " + XidOf(guard.Get()) + u":  " +
              GetText(expression.Get(), &lissow::IUMLExpression::get_body));
    Check(guard->SetExpression(expression.Get()));
  });
  return guard;
}

// An action named Notify with target Printer becomes a send action whose request is the signal
// Notify. An action named x = 0 with neither target nor arguments, and `send` false, becomes an
// uninterpreted action with the body x = 0.
UmlPtr<lissow::IUMLAction> CreateAction(Disp* roseAction, bool send) {
  const Procedure procedure{kExportFailed, u"CreateAction"};
  if (roseAction == nullptr) return {};
  UmlPtr<lissow::IUMLAction> action;
  Guarded(procedure, [&] {
    const std::u16string name = ra::Text(roseAction, Item::Name);
    const std::u16string target = ra::Text(roseAction, Action::SendTarget);
    const std::u16string arguments = ra::Text(roseAction, Action::SendArguments);
    if (send || !target.empty() || !arguments.empty()) {
      action = Face<lissow::IUMLAction>(NewUml<lissow::IUMLSendAction>(lissow::CLSID_UMLSendAction));
      if (!target.empty()) Check(action->SetTarget(NewExpression(target).Get()));
      // The argument text is not split: "a, b" becomes a single argument whose value is the
      // expression "a, b".
      if (!arguments.empty()) {
        const auto argument = NewUml<lissow::IUMLArgument>(lissow::CLSID_UMLArgument);
        Check(argument->SetValue(NewExpression(arguments).Get()));
        Check(Face<lissow::IUMLSimpleCollection>(Held(action.Get(), &lissow::IUMLAction::get_actualArguments))
                  ->Add(argument.Get()));
      }
      TraceLine(u"Create send action: " + name);
      PutText(action.Get(), &lissow::IUMLAction::SetRequestRef, XidOf(GetSignal(name).Get()));
    } else {
      const auto uninterpreted = NewUml<lissow::IUMLUninterpretedAction>(lissow::CLSID_UMLUninterpretedAction);
      PutText(uninterpreted.Get(), &lissow::IUMLUninterpretedAction::put_body, name);
      TraceLine(u"Create uninterpreted action: " + name);
      // Both branches end in the common action interface, so the steps below serve either kind.
      action = Face<lissow::IUMLAction>(uninterpreted);
    }
    SetName(action.Get(), name);
    SetVisibility(action.Get(), u"public");
    // Each call makes a separate action with a fresh id. Unlike events and signals it is not
    // shared, and the caller has to attach it.
    SetXid(action.Get(), Tables().NewId());
    AddDocumentation(Face<lissow::IUMLModelElement>(action).Get(), ra::Text(roseAction, Item::Documentation));
    Check(action->SetRecurrence(NewExpression(u"1").Get()));
  });
  return action;
}

}  // namespace dovrett
