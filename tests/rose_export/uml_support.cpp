#include "uml_support.hpp"

#include "dovrett/module_data.hpp"
#include "rose_automation.hpp"

#include <sstream>

namespace dovrett_test {

namespace com = platform::com;
using dovrett::GetObject;
using dovrett::GetText;
using dovrett::QueryAs;
using lissow::IUMLModelElement;

namespace {

std::string U8(std::u16string_view text) { return com::ToUtf8(text); }

std::string NameOrId(IUMLModelElement* element) {
  if (!element) return "none";
  const std::u16string name = GetText(element, &IUMLModelElement::get_name);
  return name.empty() ? "@" + U8(dovrett::XidOf(element)) : U8(name);
}

template <class I>
std::string Ref(I* element, com::HRESULT (I::*getter)(IUMLModelElement**)) {
  Uml<IUMLModelElement> target;
  if ((element->*getter)(target.Out()) < 0) return "?";
  return NameOrId(target.Get());
}

std::string Refs(lissow::IUMLReferenceCollection* references) {
  std::string text = "[";
  const com::LONG count = dovrett::CountOf(references);
  for (com::LONG i = 1; i <= count; ++i) {
    if (i > 1) text += " ";
    Uml<IUMLModelElement> item;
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

std::string Expression(lissow::IUMLExpression* expression) {
  if (!expression) return "none";
  return "'" + U8(GetText(expression, &lissow::IUMLExpression::get_body)) + "'";
}

std::string Documentation(IUMLModelElement* element) {
  std::string text;
  const auto values = GetObject(element, &IUMLModelElement::get_taggedValues);
  const com::LONG count = [&] {
    com::LONG n = 0;
    values->Count(&n);
    return n;
  }();
  for (com::LONG i = 1; i <= count; ++i) {
    Uml<lissow::IUMLElement> item;
    values->Item(com::Variant(i), item.Out());
    const auto value = QueryAs<lissow::IUMLTaggedValue>(item);
    text += " " + U8(GetText(value.Get(), &lissow::IUMLTaggedValue::get_tag)) + "='" +
            U8(GetText(value.Get(), &lissow::IUMLTaggedValue::get_value)) + "'";
  }
  const auto stereotypes = GetObject(element, &IUMLModelElement::get_stereotypes);
  if (dovrett::CountOf(stereotypes.Get()) > 0) {
    text += " stereotypes=[";
    const com::LONG n = dovrett::CountOf(stereotypes.Get());
    for (com::LONG i = 1; i <= n; ++i) {
      com::Bstr id;
      stereotypes->ItemRef(com::Variant(i), id.Out());
      text += (i > 1 ? " " : "") + U8(id.View());
    }
    text += "]";
  }
  return text;
}

std::string Actions(lissow::IUMLActionSequence* sequence) {
  if (!sequence) return "none";
  std::string text = "@" + U8(dovrett::XidOf(sequence)) + "[";
  const auto actions = GetObject(sequence, &lissow::IUMLActionSequence::get_actions);
  const com::LONG count = dovrett::CountOf(actions.Get());
  for (com::LONG i = 1; i <= count; ++i) {
    const auto action = QueryAs<lissow::IUMLAction>(dovrett::ItemOf(actions.Get(), com::Variant(i)));
    text += (i > 1 ? " " : "") + U8(dovrett::TypeUMLOf(action.Get())) + ":" + NameOrId(QueryAs<IUMLModelElement>(action).Get());
    Uml<lissow::IUMLExpression> expression;
    action->GetTarget(expression.Out());
    if (expression) text += " target=" + Expression(expression.Get());
    const auto arguments = GetObject(action.Get(), &lissow::IUMLAction::get_actualArguments);
    com::LONG argumentCount = 0;
    arguments->Count(&argumentCount);
    for (com::LONG j = 1; j <= argumentCount; ++j) {
      Uml<lissow::IUMLElement> item;
      arguments->Item(com::Variant(j), item.Out());
      Uml<lissow::IUMLExpression> value;
      QueryAs<lissow::IUMLArgument>(item)->GetValue(value.Out());
      text += " argument=" + Expression(value.Get());
    }
    if (dovrett::IsUMLType(action.Get(), u"UMLSendAction"))
      text += " request=" + Ref(action.Get(), &lissow::IUMLAction::GetRequest);
    if (dovrett::IsUMLType(action.Get(), u"UMLUninterpretedAction"))
      text += " body='" +
              U8(GetText(QueryAs<lissow::IUMLUninterpretedAction>(action).Get(), &lissow::IUMLUninterpretedAction::get_body)) +
              "'";
    Uml<lissow::IUMLExpression> recurrence;
    action->GetRecurrence(recurrence.Out());
    text += " recurrence=" + Expression(recurrence.Get()) + Documentation(QueryAs<IUMLModelElement>(action).Get());
  }
  return text + "]";
}

void DumpTransition(std::ostream& out, const std::string& indent, lissow::IUMLTransition* transition) {
  using T = lissow::IUMLTransition;
  out << indent << "transition '" << U8(GetText(transition, &T::get_name)) << "' @" << U8(dovrett::XidOf(transition))
      << " " << Ref(transition, &T::GetSource) << " -> " << Ref(transition, &T::GetTarget)
      << " trigger=" << Ref(transition, &T::GetTrigger) << " effect=" << Actions(GetObject(transition, &T::get_effect).Get());
  const auto guard = GetObject(transition, &T::get_guard);
  if (guard) {
    Uml<lissow::IUMLExpression> expression;
    guard->GetExpression(expression.Out());
    out << " guard@" << U8(dovrett::XidOf(guard.Get())) << "=" << Expression(expression.Get());
  }
  out << Documentation(QueryAs<IUMLModelElement>(transition).Get()) << "\n";
}

void DumpVertex(std::ostream& out, const std::string& indent, IUMLModelElement* element) {
  using V = lissow::IUMLStateVertex;
  const auto vertex = QueryAs<V>(element);
  out << indent << U8(dovrett::TypeUMLOf(element)) << " '" << U8(GetText(element, &IUMLModelElement::get_name)) << "' @"
      << U8(dovrett::XidOf(element)) << " " << U8(GetText(element, &IUMLModelElement::get_elementVisibility));
  if (dovrett::IsUMLType(element, u"UMLPseudoState"))
    out << " kind=" << U8(GetText(QueryAs<lissow::IUMLPseudoState>(element).Get(), &lissow::IUMLPseudoState::get_kind));
  out << " in=" << Refs(GetObject(vertex.Get(), &V::get_incoming).Get())
      << " out=" << Refs(GetObject(vertex.Get(), &V::get_outgoing).Get());
  if (dovrett::IsUMLType(element, u"UMLObjectFlowState"))
    out << " typeState="
        << Ref(QueryAs<lissow::IUMLObjectFlowState>(element).Get(), &lissow::IUMLObjectFlowState::GetTypeState);
  const bool composite = dovrett::IsUMLType(element, u"UMLCompositeState");
  if (dovrett::IsUMLType(element, u"UMLState")) {
    using S = lissow::IUMLState;
    const auto state = QueryAs<S>(element);
    if (!composite)
      out << " entry=" << Actions(GetObject(state.Get(), &S::get_entryActionSequence).Get())
          << " exit=" << Actions(GetObject(state.Get(), &S::get_exitActionSequence).Get());
    const auto classifiers = GetObject(state.Get(), &S::get_classifierInState);
    if (dovrett::CountOf(classifiers.Get()) > 0) out << " classifierInState=" << Refs(classifiers.Get());
  }
  out << Documentation(element) << "\n";
  if (dovrett::IsUMLType(element, u"UMLState")) {
    const auto internal = GetObject(QueryAs<lissow::IUMLState>(element).Get(), &lissow::IUMLState::get_internalTransitions);
    const com::LONG count = dovrett::CountOf(internal.Get());
    for (com::LONG i = 1; i <= count; ++i)
      DumpTransition(out, indent + "  internal ",
                     QueryAs<lissow::IUMLTransition>(dovrett::ItemOf(internal.Get(), com::Variant(i))).Get());
  }
  if (composite) {
    const auto subStates = GetObject(QueryAs<lissow::IUMLCompositeState>(element).Get(),
                                     &lissow::IUMLCompositeState::get_subStates);
    const com::LONG count = dovrett::CountOf(subStates.Get());
    for (com::LONG i = 1; i <= count; ++i)
      DumpVertex(out, indent + "  ", dovrett::ItemOf(subStates.Get(), com::Variant(i)).Get());
  }
}

void DumpMachine(std::ostream& out, IUMLModelElement* element) {
  using M = lissow::IUMLStateMachine;
  const auto machine = QueryAs<M>(element);
  out << U8(dovrett::TypeUMLOf(element)) << " '" << U8(GetText(element, &IUMLModelElement::get_name)) << "' @"
      << U8(dovrett::XidOf(element)) << " qn='" << U8(GetText(element, &IUMLModelElement::get_qualifiedName)) << "' "
      << U8(GetText(element, &IUMLModelElement::get_elementVisibility)) << " context=" << Ref(machine.Get(), &M::GetContext)
      << Documentation(element) << "\n";
  if (dovrett::IsUMLType(element, u"UMLActivityModel")) {
    const auto partitions =
        GetObject(QueryAs<lissow::IUMLActivityModel>(element).Get(), &lissow::IUMLActivityModel::get_ownedPartitions);
    const com::LONG count = dovrett::CountOf(partitions.Get());
    for (com::LONG i = 1; i <= count; ++i) {
      const auto partition = QueryAs<lissow::IUMLPartition>(dovrett::ItemOf(partitions.Get(), com::Variant(i)));
      out << "  partition '" << U8(GetText(partition.Get(), &lissow::IUMLPartition::get_name)) << "' @"
          << U8(dovrett::XidOf(partition.Get())) << " qn='"
          << U8(GetText(partition.Get(), &lissow::IUMLPartition::get_qualifiedName)) << "' contents="
          << Refs(GetObject(partition.Get(), &lissow::IUMLPartition::get_contents).Get()) << "\n";
    }
  }
  const auto top = GetObject(machine.Get(), &M::get_top);
  if (top) {
    com::LONG concurrent = 1;
    QueryAs<lissow::IUMLCompositeState>(top)->get_isConcurrent(&concurrent);
    out << "  top concurrent=" << concurrent << "\n";
    DumpVertex(out, "  ", QueryAs<IUMLModelElement>(top).Get());
  }
  const auto transitions = GetObject(machine.Get(), &M::get_transitions);
  const com::LONG count = dovrett::CountOf(transitions.Get());
  for (com::LONG i = 1; i <= count; ++i)
    DumpTransition(out, "  ", QueryAs<lissow::IUMLTransition>(dovrett::ItemOf(transitions.Get(), com::Variant(i))).Get());
}

}  // namespace

UmlModel::UmlModel(std::u16string_view name) {
  root_ = dovrett::NewElement<lissow::IUMLNamespace>(lissow::CLSID_UMLNamespace);
  model_ = dovrett::NewElement<lissow::IUMLModel>(lissow::CLSID_UMLModel);
  dovrett::PutText(model_.Get(), &lissow::IUMLModel::put_name, name);
  dovrett::PutText(model_.Get(), &lissow::IUMLModel::put_xid, u"G.1");
  dovrett::PutText(model_.Get(), &lissow::IUMLModel::put_qualifiedName, u"");
  dovrett::AddObject(GetObject(root_.Get(), &lissow::IUMLNamespace::get_ownedElements).Get(), model_.Get());
  modelNamespace_ = QueryAs<lissow::IUMLNamespace>(model_);
}

Uml<lissow::IUMLNamespace> UmlModel::AddPackage(lissow::IUMLNamespace* owner, com::IDispatch* category) {
  namespace ra = rose_automation;
  const auto package = dovrett::NewElement<lissow::IUMLPackage>(lissow::CLSID_UMLPackage);
  const std::u16string name = ra::Text(category, 100);
  const auto& tables = dovrett::Data().symbols;
  const std::int32_t index = tables.FindScopedSymbol(ra::Text(category, 12555), u"Category", u"");
  dovrett::PutText(package.Get(), &lissow::IUMLPackage::put_name, name);
  dovrett::PutText(package.Get(), &lissow::IUMLPackage::put_xid, tables.Scoped(index).Id);
  const std::u16string ownerName = GetText(owner, &lissow::IUMLNamespace::get_qualifiedName);
  dovrett::PutText(package.Get(), &lissow::IUMLPackage::put_qualifiedName,
                   ownerName.empty() ? name : ownerName + u"::" + name);
  dovrett::AddObject(GetObject(owner, &lissow::IUMLNamespace::get_ownedElements).Get(), package.Get());
  dovrett::PutText(package.Get(), &lissow::IUMLPackage::SetNamespaceRef, dovrett::XidOf(owner));
  return QueryAs<lissow::IUMLNamespace>(package);
}

Uml<IUMLModelElement> UmlModel::Find(std::u16string_view id) const {
  Uml<IUMLModelElement> element;
  const com::Bstr text(id);
  model_->FindById(text.Get(), element.Out());
  return element;
}

std::string DumpMachines(lissow::IUMLNamespace* owner) {
  std::ostringstream out;
  const auto owned = GetObject(owner, &lissow::IUMLNamespace::get_ownedElements);
  const com::LONG count = dovrett::CountOf(owned.Get());
  for (com::LONG i = 1; i <= count; ++i) {
    const auto element = dovrett::ItemOf(owned.Get(), com::Variant(i));
    if (dovrett::IsUMLType(element.Get(), u"UMLStateMachine")) {
      DumpMachine(out, element.Get());
    } else if (dovrett::IsUMLType(element.Get(), u"UMLClassifierInState")) {
      const auto cis = QueryAs<lissow::IUMLClassifierInState>(element);
      out << "UMLClassifierInState '" << U8(GetText(element.Get(), &IUMLModelElement::get_name)) << "' @"
          << U8(dovrett::XidOf(element.Get())) << " inState=" << Ref(cis.Get(), &lissow::IUMLClassifierInState::GetInState)
          << " type=" << Ref(cis.Get(), &lissow::IUMLClassifierInState::GetType) << "\n";
    } else if (dovrett::IsUMLType(element.Get(), u"UMLSignalEvent")) {
      out << "UMLSignalEvent '" << U8(GetText(element.Get(), &IUMLModelElement::get_name)) << "' @"
          << U8(dovrett::XidOf(element.Get())) << " signal="
          << Ref(QueryAs<lissow::IUMLSignalEvent>(element).Get(), &lissow::IUMLSignalEvent::GetSignal) << "\n";
    } else {
      out << U8(dovrett::TypeUMLOf(element.Get())) << " '" << U8(GetText(element.Get(), &IUMLModelElement::get_name))
          << "' @" << U8(dovrett::XidOf(element.Get())) << "\n";
    }
  }
  return out.str();
}

}  // namespace dovrett_test
