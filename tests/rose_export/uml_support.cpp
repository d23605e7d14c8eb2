/*
 * Builds a small UML model and prints the state machines in it as text that tests can compare.
 * UmlModel holds a root namespace with one model in it, and AddPackage hangs packages below,
 * taking their ids from the shared symbol tables, which must be filled first. DumpMachines goes
 * through the elements of one namespace; a machine is printed by DumpMachine, its states by
 * DumpVertex, which calls itself for sub-states, and its transitions by DumpTransition. Links to
 * other elements are written as a name or id and not followed.
 */
#include "uml_support.hpp"

#include "rose_common/rose_automation/rose_automation.hpp"
#include "rose_export/support/module_data.hpp"

#include <sstream>

namespace dovrett_test {

namespace com = platform::com;
using dovrett::Held;
using dovrett::GetText;
using dovrett::Face;
using lissow::IUMLModelElement;

namespace {

std::string U8(std::u16string_view text) { return com::ToUtf8(text); }

// Works for any collection with a Count method, and a failing call goes to Check instead of
// passing as an empty list.
template <class C>
com::LONG Count(C* collection) {
  com::LONG count = 0;
  dovrett::Check(collection->Count(&count));
  return count;
}

// Positions start at 1, so the callers loop from 1 up to and including the count.
com::ComPtr<IUMLModelElement> Item(lissow::IUMLObjectCollection* collection, com::LONG index) {
  com::ComPtr<IUMLModelElement> item;
  dovrett::Check(collection->Item(com::Variant(index), item.Out()));
  return item;
}

// A named element is shown by its name alone; an unnamed one by its id, such as "@S.10000", so
// that it can still be told apart. The null test comes first because both getters need an object.
std::string NameOrId(IUMLModelElement* element) {
  if (!element) return "none";
  const std::u16string name = GetText(element, &IUMLModelElement::get_name);
  return name.empty() ? "@" + U8(dovrett::XidOf(element)) : U8(name);
}

// Tells two cases apart: "?" when the getter fails, and "none" when it succeeds but there is no
// target.
template <class I>
std::string Ref(I* element, com::HRESULT (I::*getter)(IUMLModelElement**)) {
  com::ComPtr<IUMLModelElement> target;
  if ((element->*getter)(target.Out()) < 0) return "?";
  return NameOrId(target.Get());
}

std::string Refs(lissow::IUMLReferenceCollection* references) {
  std::string text = "[";
  const com::LONG count = Count(references);
  for (com::LONG i = 1; i <= count; ++i) {
    if (i > 1) text += " ";
    com::ComPtr<IUMLModelElement> item;
    // An id that leads to no element is printed with a question mark, so a dangling reference
    // stays visible. A list may read "[Idle @S.10001 ?S.10002]": a named, an unnamed and an
    // unresolved element.
    if (references->ReferencedItem(com::Variant(i), item.Out()) < 0 || !item) {
      com::Bstr id;
      references->ItemRef(com::Variant(i), id.Out());
      text += "?" + U8(id.View());
    } else {
      text += NameOrId(item.Get());
    }
  }
  return text + "]";
}

// Prints the body alone; the language of the expression does not appear in the dump.
std::string Expression(lissow::IUMLExpression* expression) {
  if (!expression) return "none";
  return "'" + U8(GetText(expression, &lissow::IUMLExpression::get_body)) + "'";
}

// Tagged values come first, then stereotypes. Each part starts with its own blank, so callers
// append the result directly, and an element with neither adds nothing to its line.
std::string Documentation(IUMLModelElement* element) {
  std::string text;
  const auto values = Held(element, &IUMLModelElement::get_taggedValues);
  const com::LONG count = [&] {
    com::LONG n = 0;
    values->Count(&n);
    return n;
  }();
  for (com::LONG i = 1; i <= count; ++i) {
    com::ComPtr<lissow::IUMLElement> item;
    values->Item(com::Variant(i), item.Out());
    const auto value = Face<lissow::IUMLTaggedValue>(item);
    text += " " + U8(GetText(value.Get(), &lissow::IUMLTaggedValue::get_tag)) + "='" +
            U8(GetText(value.Get(), &lissow::IUMLTaggedValue::get_value)) + "'";
  }
  const auto stereotypes = Held(element, &IUMLModelElement::get_stereotypes);
  if (Count(stereotypes.Get()) > 0) {
    text += " stereotypes=[";
    const com::LONG n = Count(stereotypes.Get());
    for (com::LONG i = 1; i <= n; ++i) {
      com::Bstr id;
      // Stereotypes are printed by their stored ids and not resolved to names as Refs does.
      stereotypes->ItemRef(com::Variant(i), id.Out());
      text += (i > 1 ? " " : "") + U8(id.View());
    }
    text += "]";
  }
  return text;
}

// The text is the id of the sequence followed by its actions in brackets. A missing sequence is
// "none", while one without actions still shows its id and "[]".
std::string Actions(lissow::IUMLActionSequence* sequence) {
  if (!sequence) return "none";
  std::string text = "@" + U8(dovrett::XidOf(sequence)) + "[";
  const auto actions = Held(sequence, &lissow::IUMLActionSequence::get_actions);
  const com::LONG count = Count(actions.Get());
  for (com::LONG i = 1; i <= count; ++i) {
    const auto action = Face<lissow::IUMLAction>(Item(actions.Get(), i));
    text += (i > 1 ? " " : "") + U8(dovrett::TypeUMLOf(action.Get())) + ":" + NameOrId(Face<IUMLModelElement>(action).Get());
    com::ComPtr<lissow::IUMLExpression> expression;
    action->GetTarget(expression.Out());
    // The target is left out when there is none, whereas the recurrence further down is always
    // written, as "none" if it is missing.
    if (expression) text += " target=" + Expression(expression.Get());
    const auto arguments = Held(action.Get(), &lissow::IUMLAction::get_actualArguments);
    com::LONG argumentCount = 0;
    arguments->Count(&argumentCount);
    for (com::LONG j = 1; j <= argumentCount; ++j) {
      com::ComPtr<lissow::IUMLElement> item;
      // Arguments are reached as plain elements and then through IUMLArgument for their value, so
      // each prints the body of its expression in order.
      arguments->Item(com::Variant(j), item.Out());
      com::ComPtr<lissow::IUMLExpression> value;
      Face<lissow::IUMLArgument>(item)->GetValue(value.Out());
      text += " argument=" + Expression(value.Get());
    }
    // Request and body belong to one kind of action each, so the type is tested before either is
    // read.
    if (dovrett::IsUMLType(action.Get(), u"UMLSendAction"))
      text += " request=" + Ref(action.Get(), &lissow::IUMLAction::GetRequest);
    if (dovrett::IsUMLType(action.Get(), u"UMLUninterpretedAction"))
      text += " body='" +
              U8(GetText(Face<lissow::IUMLUninterpretedAction>(action).Get(), &lissow::IUMLUninterpretedAction::get_body)) +
              "'";
    com::ComPtr<lissow::IUMLExpression> recurrence;
    action->GetRecurrence(recurrence.Out());
    text += " recurrence=" + Expression(recurrence.Get()) + Documentation(Face<IUMLModelElement>(action).Get());
  }
  return text + "]";
}

// Writes one line per transition. Source, target and trigger appear as names or ids, so their own
// details have to be looked up on their own lines.
void DumpTransition(std::ostream& out, const std::string& indent, lissow::IUMLTransition* transition) {
  using T = lissow::IUMLTransition;
  out << indent << "transition '" << U8(GetText(transition, &T::get_name)) << "' @" << U8(dovrett::XidOf(transition))
      << " " << Ref(transition, &T::GetSource) << " -> " << Ref(transition, &T::GetTarget)
      << " trigger=" << Ref(transition, &T::GetTrigger) << " effect=" << Actions(Held(transition, &T::get_effect).Get());
  // A guard is optional and leaves no text when missing. Its id is printed beside the condition,
  // as the guard is an element of its own.
  const auto guard = Held(transition, &T::get_guard);
  if (guard) {
    com::ComPtr<lissow::IUMLExpression> expression;
    guard->GetExpression(expression.Out());
    out << " guard@" << U8(dovrett::XidOf(guard.Get())) << "=" << Expression(expression.Get());
  }
  out << Documentation(Face<IUMLModelElement>(transition).Get()) << "\n";
}

// The line of the vertex comes first, then its internal transitions, then its sub-states. The
// indent grows by two blanks per level: the top state is written at two blanks and its direct
// sub-states at four.
void DumpVertex(std::ostream& out, const std::string& indent, IUMLModelElement* element) {
  using V = lissow::IUMLStateVertex;
  const auto vertex = Face<V>(element);
  out << indent << U8(dovrett::TypeUMLOf(element)) << " '" << U8(GetText(element, &IUMLModelElement::get_name)) << "' @"
      << U8(dovrett::XidOf(element)) << " " << U8(GetText(element, &IUMLModelElement::get_elementVisibility));
  if (dovrett::IsUMLType(element, u"UMLPseudoState"))
    out << " kind=" << U8(GetText(Face<lissow::IUMLPseudoState>(element).Get(), &lissow::IUMLPseudoState::get_kind));
  out << " in=" << Refs(Held(vertex.Get(), &V::get_incoming).Get())
      << " out=" << Refs(Held(vertex.Get(), &V::get_outgoing).Get());
  if (dovrett::IsUMLType(element, u"UMLObjectFlowState"))
    out << " typeState="
        << Ref(Face<lissow::IUMLObjectFlowState>(element).Get(), &lissow::IUMLObjectFlowState::GetTypeState);
  const bool composite = dovrett::IsUMLType(element, u"UMLCompositeState");
  // Composite states are expected to pass this test as well, which is why the branch consults
  // composite to tell them from simple ones.
  if (dovrett::IsUMLType(element, u"UMLState")) {
    using S = lissow::IUMLState;
    const auto state = Face<S>(element);
    const auto entry = Held(state.Get(), &S::get_entryActionSequence);
    const auto exit = Held(state.Get(), &S::get_exitActionSequence);
    // A simple state always shows both actions, even as "none". A composite state shows them only
    // if it has at least one, and then prints both.
    if (!composite || entry || exit) out << " entry=" << Actions(entry.Get()) << " exit=" << Actions(exit.Get());
    const auto classifiers = Held(state.Get(), &S::get_classifierInState);
    // Unlike the incoming and outgoing lists, an empty list is not written here.
    if (Count(classifiers.Get()) > 0) out << " classifierInState=" << Refs(classifiers.Get());
  }
  out << Documentation(element) << "\n";
  if (dovrett::IsUMLType(element, u"UMLState")) {
    // Internal transitions stay with their state and get the word "internal" in front, which
    // separates them from the transitions the machine lists at its end.
    const auto internal = Held(Face<lissow::IUMLState>(element).Get(), &lissow::IUMLState::get_internalTransitions);
    const com::LONG count = Count(internal.Get());
    for (com::LONG i = 1; i <= count; ++i)
      DumpTransition(out, indent + "  internal ",
                     Face<lissow::IUMLTransition>(Item(internal.Get(), i)).Get());
  }
  if (composite) {
    const auto subStates = Held(Face<lissow::IUMLCompositeState>(element).Get(),
                                     &lissow::IUMLCompositeState::get_subStates);
    const com::LONG count = Count(subStates.Get());
    // Each sub-state prints its complete subtree before the next one starts, so nesting can be
    // read from the indent.
    for (com::LONG i = 1; i <= count; ++i)
      DumpVertex(out, indent + "  ", Item(subStates.Get(), i).Get());
  }
}

// Prints the machine's own line, then partitions, the state tree from the top state, and finally
// the machine's transitions. Vertices mention transitions by name or id, and the full lines follow
// here.
void DumpMachine(std::ostream& out, IUMLModelElement* element) {
  using M = lissow::IUMLStateMachine;
  const auto machine = Face<M>(element);
  out << U8(dovrett::TypeUMLOf(element)) << " '" << U8(GetText(element, &IUMLModelElement::get_name)) << "' @"
      << U8(dovrett::XidOf(element)) << " qn='" << U8(GetText(element, &IUMLModelElement::get_qualifiedName)) << "' "
      << U8(GetText(element, &IUMLModelElement::get_elementVisibility)) << " context=" << Ref(machine.Get(), &M::GetContext)
      << Documentation(element) << "\n";
  // Partitions exist for activity models only. Their contents are references, so the states named
  // there are printed in full in the tree below.
  if (dovrett::IsUMLType(element, u"UMLActivityModel")) {
    const auto partitions =
        Held(Face<lissow::IUMLActivityModel>(element).Get(), &lissow::IUMLActivityModel::get_ownedPartitions);
    const com::LONG count = Count(partitions.Get());
    for (com::LONG i = 1; i <= count; ++i) {
      const auto partition = Face<lissow::IUMLPartition>(Item(partitions.Get(), i));
      out << "  partition '" << U8(GetText(partition.Get(), &lissow::IUMLPartition::get_name)) << "' @"
          << U8(dovrett::XidOf(partition.Get())) << " qn='"
          << U8(GetText(partition.Get(), &lissow::IUMLPartition::get_qualifiedName)) << "' contents="
          << Refs(Held(partition.Get(), &lissow::IUMLPartition::get_contents).Get()) << "\n";
    }
  }
  const auto top = Held(machine.Get(), &M::get_top);
  if (top) {
    // Starts at 1 so that a 0 in the dump can only have come from the getter.
    com::LONG concurrent = 1;
    Face<lissow::IUMLCompositeState>(top)->get_isConcurrent(&concurrent);
    out << "  top concurrent=" << concurrent << "\n";
    DumpVertex(out, "  ", Face<IUMLModelElement>(top).Get());
  }
  const auto transitions = Held(machine.Get(), &M::get_transitions);
  const com::LONG count = Count(transitions.Get());
  for (com::LONG i = 1; i <= count; ++i)
    DumpTransition(out, "  ", Face<lissow::IUMLTransition>(Item(transitions.Get(), i)).Get());
}

}  // namespace

// The model has the fixed id G.1 and an empty qualified name. Because of the empty name, packages
// directly below it have qualified names that start with their own name and carry no model prefix.
UmlModel::UmlModel(std::u16string_view name) {
  root_ = dovrett::NewUml<lissow::IUMLNamespace>(lissow::CLSID_UMLNamespace);
  model_ = dovrett::NewUml<lissow::IUMLModel>(lissow::CLSID_UMLModel);
  dovrett::PutText(model_.Get(), &lissow::IUMLModel::put_name, name);
  dovrett::PutText(model_.Get(), &lissow::IUMLModel::put_xid, u"G.1");
  dovrett::PutText(model_.Get(), &lissow::IUMLModel::put_qualifiedName, u"");
  dovrett::AddOwned(root_.Get(), model_.Get());
  // The same model object seen through its namespace interface, which is the type AddPackage takes
  // as owner.
  modelNamespace_ = Face<lissow::IUMLNamespace>(model_);
}

com::ComPtr<lissow::IUMLNamespace> UmlModel::AddPackage(lissow::IUMLNamespace* owner, com::IDispatch* category) {
  namespace ra = rose_common::rose_automation;
  const auto package = dovrett::NewUml<lissow::IUMLPackage>(lissow::CLSID_UMLPackage);
  const std::u16string name = ra::Text(category, 100);
  const auto& tables = dovrett::Data().symbols;
  // The category must already be entered in the symbol tables, because the package takes its id
  // from the record at this index.
  const std::int32_t index = tables.FindScopedSymbol(ra::Text(category, 12555), u"Category", u"");
  dovrett::PutText(package.Get(), &lissow::IUMLPackage::put_name, name);
  dovrett::PutText(package.Get(), &lissow::IUMLPackage::put_xid, tables.Scoped(index).Id);
  const std::u16string ownerName = GetText(owner, &lissow::IUMLNamespace::get_qualifiedName);
  // Below the model, package A is just "A"; below A, package B becomes "A::B". This depends on the
  // owner's qualified name being set, so owners are added before the packages they contain.
  dovrett::PutText(package.Get(), &lissow::IUMLPackage::put_qualifiedName,
                   ownerName.empty() ? name : ownerName + u"::" + name);
  dovrett::AddOwned(owner, package.Get());
  // Besides standing in the owner's list, the package refers to its owner by id, so the owner
  // needs its id by now.
  dovrett::PutText(package.Get(), &lissow::IUMLPackage::SetNamespaceRef, dovrett::XidOf(owner));
  return Face<lissow::IUMLNamespace>(package);
}

// The result code is not looked at, so callers have to test the returned pointer before using it.
com::ComPtr<IUMLModelElement> UmlModel::Find(std::u16string_view id) const {
  com::ComPtr<IUMLModelElement> element;
  const com::Bstr text(id);
  model_->FindById(text.Get(), element.Out());
  return element;
}

// Looks at the direct elements of the owner and no deeper: a package found here gives a single
// line, and its machines need a call of their own with that package as owner. Elements appear in
// the order of the owned list.
std::string DumpMachines(lissow::IUMLNamespace* owner) {
  std::ostringstream out;
  const auto owned = Held(owner, &lissow::IUMLNamespace::get_ownedElements);
  const com::LONG count = Count(owned.Get());
  for (com::LONG i = 1; i <= count; ++i) {
    const auto element = Item(owned.Get(), i);
    if (dovrett::IsUMLType(element.Get(), u"UMLStateMachine")) {
      DumpMachine(out, element.Get());
    } else if (dovrett::IsUMLType(element.Get(), u"UMLClassifierInState")) {
      // A classifier in state is printed with both its links, so a test can check which state and
      // which type it joins.
      const auto cis = Face<lissow::IUMLClassifierInState>(element);
      out << "UMLClassifierInState '" << U8(GetText(element.Get(), &IUMLModelElement::get_name)) << "' @"
          << U8(dovrett::XidOf(element.Get())) << " inState=" << Ref(cis.Get(), &lissow::IUMLClassifierInState::GetInState)
          << " type=" << Ref(cis.Get(), &lissow::IUMLClassifierInState::GetType) << "\n";
    } else if (dovrett::IsUMLType(element.Get(), u"UMLSignalEvent")) {
      out << "UMLSignalEvent '" << U8(GetText(element.Get(), &IUMLModelElement::get_name)) << "' @"
          << U8(dovrett::XidOf(element.Get())) << " signal="
          << Ref(Face<lissow::IUMLSignalEvent>(element).Get(), &lissow::IUMLSignalEvent::GetSignal) << "\n";
    } else {
      // Other elements get just type, name and id, which still shows anything unexpected among the
      // owned elements.
      out << U8(dovrett::TypeUMLOf(element.Get())) << " '" << U8(GetText(element.Get(), &IUMLModelElement::get_name))
          << "' @" << U8(dovrett::XidOf(element.Get())) << "\n";
    }
  }
  return out.str();
}

}  // namespace dovrett_test
