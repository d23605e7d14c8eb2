// The pieces the state-machine, transition, action and activity builders call of each other.
#pragma once

#include "rose_export/model/build_support.hpp"
#include "rose_export/support/namespaces.hpp"

#include <cstdint>
#include <string>

namespace dovrett {

template <class I>
using UmlPtr = com::ComPtr<I>;

// Vertices, with their transitions and actions, under a new top state; then the incoming
// references of every transition.
void CreateStateMachine(com::IDispatch* machineItem, lissow::IUMLStateMachine* machine);

void CreateStateMachineTransitions(lissow::IUMLStateVertex* vertex, com::IDispatch* item,
                                   lissow::IUMLStateMachine* machine);
void AddAllIncomingTransitions(lissow::IUMLCompositeState* composite);

void CreateStateActions(com::IDispatch* item, lissow::IUMLState* state);
// Model-wide trigger events and signals, made once per key.
UmlPtr<lissow::IUMLSignalEvent> GetTriggerEvent(com::IDispatch* event);
UmlPtr<lissow::IUMLSignal> GetSignal(const std::u16string& name);
// None for an empty guard text or no action.
UmlPtr<lissow::IUMLGuard> CreateGuard(com::IDispatch* event);
UmlPtr<lissow::IUMLAction> CreateAction(com::IDispatch* action, bool send);

void CreateActivityModel(com::IDispatch* machineItem, lissow::IUMLActivityModel* model, lissow::IUMLPackage* package);

// A new element of the class with an empty name, the id and visibility "public".
template <class I>
UmlPtr<I> NewPart(const com::GUID& clsid, std::u16string_view id) {
  auto element = NewUml<I>(clsid);
  SetName(element.Get(), u"");
  SetXid(element.Get(), id);
  SetVisibility(element.Get(), u"public");
  return element;
}

// The global symbol of a Rose item: key MakeName1(item), kind its class-name text.
struct ItemSymbol {
  std::u16string key;
  std::u16string kind;
  std::int32_t index = kNotFound;
  bool found() const { return index != kNotFound; }
  const std::u16string& id() const { return GlobalId(index); }
};
ItemSymbol FindItemSymbol(com::IDispatch* item);

// A UML expression with an empty language.
UmlPtr<lissow::IUMLExpression> NewExpression(std::u16string_view body);

}  // namespace dovrett
