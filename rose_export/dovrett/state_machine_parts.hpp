// The pieces the state-machine, transition, action and activity builders call of each other.
#pragma once

#include "dovrett/uml_calls.hpp"

#include <platform/com/ole.h>

#include <cstdint>
#include <string>

namespace dovrett {

// Vertices, with their transitions and actions, under a new top state; then the incoming
// references of every transition.
void CreateStateMachine(com::IDispatch* machineItem, lissow::IUMLStateMachine* machine);

void CreateStateMachineTransitions(lissow::IUMLStateVertex* vertex, com::IDispatch* item,
                                   lissow::IUMLStateMachine* machine);
void AddAllIncomingTransitions(lissow::IUMLCompositeState* composite);

void CreateStateActions(com::IDispatch* item, lissow::IUMLState* state);
// Model-wide trigger events and signals, made once per key.
Uml<lissow::IUMLSignalEvent> GetTriggerEvent(com::IDispatch* event);
Uml<lissow::IUMLSignal> GetSignal(const std::u16string& name);
// None for an empty guard text or no action.
Uml<lissow::IUMLGuard> CreateGuard(com::IDispatch* event);
Uml<lissow::IUMLAction> CreateAction(com::IDispatch* action, bool send);

void CreateActivityModel(com::IDispatch* machineItem, lissow::IUMLActivityModel* model, lissow::IUMLPackage* package);

// A new element of the class with an empty name, the id and visibility "public".
template <class I>
Uml<I> NewPart(const com::GUID& clsid, std::u16string_view id) {
  auto element = NewElement<I>(clsid);
  PutText(element.Get(), &I::put_name, u"");
  PutText(element.Get(), &I::put_xid, id);
  PutText(element.Get(), &I::put_elementVisibility, u"public");
  return element;
}

// The global symbol of a Rose item: key MakeName1(item), kind its class-name text.
struct ItemSymbol {
  std::u16string key;
  std::u16string kind;
  std::int32_t index = -1;
  bool found() const { return index >= 0; }
  const std::u16string& id() const;
};
ItemSymbol FindItemSymbol(com::IDispatch* item);

// A UML expression with an empty language.
Uml<lissow::IUMLExpression> NewExpression(std::u16string_view body);

}  // namespace dovrett
