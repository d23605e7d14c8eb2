// The property readers: per metaclass, the child tags it knows and what each stores. A chained
// reader asks its parents first; the first reader that knows a tag handles it.
#include "pass1/readers.hpp"

#include "controller/import_state.hpp"
#include "controller/utilities.hpp"
#include "pass1/load_symbols.hpp"

#include <platform/win/text.hpp>

#include <algorithm>

namespace palmund::pass1 {

namespace {

enum class Form {
  Name,            // trimmed text as name, joined to the qualified name
  Value,           // "xmi.value", unchanged
  Flag,            // "xmi.value" lower-cased is "true"
  ExactFlag,       // "xmi.value" is "true"
  Text,            // the text, unchanged
  Trimmed,         // the text trimmed
  Multiplicity,    // a multiplicity object from the trimmed text
  Expression,      // the nested expression of a kind
  Reference,       // handed to a reference reader
  Containment,     // handed to a containment reader
  Extension,       // an extension link of an accepted extender
  ExtensionPoints, // the use case's extension points from the trimmed text
  Ignored,
};

// What a row stores, as the row's form reads it.
struct Stored {
  std::u16string text;
  bool flag = false;
  IUnknown* object = nullptr;
};

using Store = void (*)(IUnknown& target, const Stored& value);

template <class>
struct PutOf;
template <class I>
struct PutOf<lissow::HRESULT (I::*)(lissow::BSTR)> {
  static void Call(I& target, lissow::HRESULT (I::*put)(lissow::BSTR), const Stored& value) {
    Put(target, put, value.text);
  }
};
template <class I>
struct PutOf<lissow::HRESULT (I::*)(lissow::LONG)> {
  static void Call(I& target, lissow::HRESULT (I::*put)(lissow::LONG), const Stored& value) {
    Check((target.*put)(value.flag ? -1 : 0));
  }
};
template <class I, class Held>
struct PutOf<lissow::HRESULT (I::*)(Held*)> {
  static void Call(I& target, lissow::HRESULT (I::*put)(Held*), const Stored& value) {
    Check((target.*put)(View<Held>(*value.object).Get()));
  }
};

template <class>
struct ClassOf;
template <class I, class A>
struct ClassOf<lissow::HRESULT (I::*)(A)> {
  using Interface = I;
};

// Stores a value through the member, on the target seen through the member's interface.
template <auto member>
void StoreBy(IUnknown& target, const Stored& value) {
  using Interface = typename ClassOf<decltype(member)>::Interface;
  PutOf<decltype(member)>::Call(*View<Interface>(target), member, value);
}

// A kind the object model refuses stays known to the second pass by the vertex's id.
void StorePseudostateKind(IUnknown& target, const Stored& value) {
  const ComPtr<lissow::IUMLPseudoState> vertex = View<lissow::IUMLPseudoState>(target);
  const Bstr kind(value.text);
  if (const lissow::HRESULT hr = vertex->put_kind(kind.Get()); platform::com::FAILED(hr)) {
    State().refusedPseudostateKinds[Get(*vertex, &lissow::IUMLPseudoState::get_xid)] = value.text;
    Check(hr);
  }
}

}  // namespace

struct PropertyRow {
  std::u16string_view tag;
  Form form;
  Store store = nullptr;
  std::u16string_view kind = {};        // Expression: the expression kind word
  bool trimBody = true;                 // Expression: the body is trimmed first
  const ReferenceReader* reference = nullptr;
  const ContainmentReader* containment = nullptr;
  const platform::com::IID* view = nullptr;  // Containment: the target must answer it
  std::u16string_view onlyFor = {};     // the row counts only for objects of this class
};

namespace {

using namespace lissow;

constexpr PropertyRow Value(std::u16string_view tag, Store store, std::u16string_view onlyFor = {}) {
  return {.tag = tag, .form = Form::Value, .store = store, .onlyFor = onlyFor};
}
constexpr PropertyRow Flag(std::u16string_view tag, Store store) { return {.tag = tag, .form = Form::Flag, .store = store}; }
constexpr PropertyRow ExactFlag(std::u16string_view tag, Store store) {
  return {.tag = tag, .form = Form::ExactFlag, .store = store};
}
constexpr PropertyRow Text(std::u16string_view tag, Store store, std::u16string_view onlyFor = {}) {
  return {.tag = tag, .form = Form::Text, .store = store, .onlyFor = onlyFor};
}
constexpr PropertyRow Trimmed(std::u16string_view tag, Store store) {
  return {.tag = tag, .form = Form::Trimmed, .store = store};
}
constexpr PropertyRow Multiplicity(std::u16string_view tag, Store store) {
  return {.tag = tag, .form = Form::Multiplicity, .store = store};
}
constexpr PropertyRow Expression(std::u16string_view tag, std::u16string_view kind, Store store, bool trimBody = true) {
  return {.tag = tag, .form = Form::Expression, .store = store, .kind = kind, .trimBody = trimBody};
}
constexpr PropertyRow Reference(std::u16string_view tag, const ReferenceReader& reader, std::u16string_view onlyFor = {}) {
  return {.tag = tag, .form = Form::Reference, .reference = &reader, .onlyFor = onlyFor};
}
constexpr PropertyRow Contains(std::u16string_view tag, const ContainmentReader& reader,
                               const platform::com::IID* view = nullptr) {
  return {.tag = tag, .form = Form::Containment, .containment = &reader, .view = view};
}
constexpr PropertyRow Ignored(std::u16string_view tag) { return {.tag = tag, .form = Form::Ignored}; }

constexpr PropertyRow kModelElement[] = {
    {.tag = u"Foundation.Core.ModelElement.name", .form = Form::Name},
    Value(u"Foundation.Core.ModelElement.visibility", StoreBy<&IUMLModelElement::put_elementVisibility>),
    Reference(u"Foundation.Core.ModelElement.stereotype", ModelElementAssn),
    Reference(u"Foundation.Core.ModelElement.provision", ModelElementAssn),
    Reference(u"Foundation.Core.ModelElement.requirement", ModelElementAssn),
    Reference(u"Foundation.Core.ModelElement.implementation", ModelElementAssn),
    Reference(u"Foundation.Core.ModelElement.behavior", ModelElementAssn),
    Reference(u"Foundation.Core.ModelElement.constraint", ModelElementAssn),
    Ignored(u"Foundation.Core.ModelElement.namespace"),
    Reference(u"Foundation.Core.ModelElement.template", ModelElementAssn),
    Reference(u"Foundation.Core.ModelElement.templateParameter", ModelElementAssn),
    Contains(u"Foundation.Core.ModelElement.taggedValue", TaggedValueComposition),
    {.tag = u"XMI.extension", .form = Form::Extension},
};
constexpr PropertyRow kNamespace[] = {
    Contains(u"Foundation.Core.Namespace.ownedElement", OwnedElementComposition),
};
constexpr PropertyRow kGeneralizableElement[] = {
    Flag(u"Foundation.Core.GeneralizableElement.isRoot", StoreBy<&IUMLGeneralizableElement::put_isRoot>),
    Flag(u"Foundation.Core.GeneralizableElement.isLeaf", StoreBy<&IUMLGeneralizableElement::put_isLeaf>),
    Flag(u"Foundation.Core.GeneralizableElement.isAbstract", StoreBy<&IUMLGeneralizableElement::put_isAbstract>),
    Reference(u"Foundation.Core.GeneralizableElement.specialization", GeneralizableElementAssn),
    Reference(u"Foundation.Core.GeneralizableElement.generalization", GeneralizableElementAssn),
};
// The chained classifier reader knows all but the last row.
constexpr PropertyRow kClassifier[] = {
    Reference(u"Foundation.Core.Classifier.associationEnd", ClassifierAssn),
    Reference(u"Foundation.Core.Classifier.realization", ClassifierAssn),
    Reference(u"Foundation.Core.Classifier.specification", ClassifierAssn),
    Reference(u"Foundation.Core.Classifier.parameter", ClassifierAssn),
    Contains(u"Foundation.Core.Classifier.feature", FeatureComposition),
    Ignored(u"Foundation.Core.Classifier.structuralFeature"),
};
constexpr PropertyRow kGeneralization[] = {
    Trimmed(u"Foundation.Core.Generalization.discriminator", StoreBy<&IUMLGeneralization::put_discriminator>),
    Reference(u"Foundation.Core.Generalization.subtype", GeneralizationAssn),
    Reference(u"Foundation.Core.Generalization.supertype", GeneralizationAssn),
};
constexpr PropertyRow kClass[] = {
    Flag(u"Foundation.Core.Class.isActive", StoreBy<&IUMLClass::put_isActive>),
};
constexpr PropertyRow kClassifierInState[] = {
    Ignored(u"Behavioral_Elements.State_Machines.ClassifierInState.objectFlowState"),
    Reference(u"Behavioral_Elements.State_Machines.ClassifierInState.inState", ClassifierInStateAssn),
    Reference(u"Behavioral_Elements.State_Machines.ClassifierInState.type", ClassifierInStateAssn),
};
constexpr PropertyRow kNode[] = {
    Reference(u"Foundation.Auxiliary_Elements.Node.component", NodeAssn),
};
constexpr PropertyRow kClassifierRole[] = {
    Multiplicity(u"Behavioral_Elements.Collaborations.ClassifierRole.multiplicity",
                 StoreBy<&IUMLClassifierRole::SetMultiplicity>),
    Reference(u"Behavioral_Elements.Collaborations.ClassifierRole.message", ClassifierRoleAssn),
    Reference(u"Behavioral_Elements.Collaborations.ClassifierRole.message2", ClassifierRoleAssn),
    Reference(u"Behavioral_Elements.Collaborations.ClassifierRole.base", ClassifierRoleAssn),
    Reference(u"Behavioral_Elements.Collaborations.ClassifierRole.availableFeature", ClassifierRoleAssn),
};
constexpr PropertyRow kFeature[] = {
    Value(u"Foundation.Core.Feature.ownerScope", StoreBy<&IUMLFeature::put_ownerScope>),
    Ignored(u"Foundation.Core.Feature.owner"),
};
constexpr PropertyRow kAttribute[] = {
    Multiplicity(u"Foundation.Core.StructuralFeature.multiplicity", StoreBy<&IUMLStructuralFeature::SetMultiplicity>),
    Value(u"Foundation.Core.StructuralFeature.changeable", StoreBy<&IUMLStructuralFeature::put_changeable>),
    Value(u"Foundation.Core.StructuralFeature.targetScope", StoreBy<&IUMLStructuralFeature::put_targetScope>),
    Expression(u"Foundation.Core.Attribute.initialValue", u"", StoreBy<&IUMLAttribute::SetInitialValue>),
    Reference(u"Foundation.Core.StructuralFeature.type", AttributeAssn),
};
constexpr PropertyRow kBehavioralFeature[] = {
    Flag(u"Foundation.Core.BehavioralFeature.isQuery", StoreBy<&IUMLBehavioralFeature::put_isQuery>),
    Reference(u"Foundation.Core.BehavioralFeature.raisedException", BehavioralFeatureAssn),
    Contains(u"Foundation.Core.BehavioralFeature.parameter", ParameterComposition),
};
constexpr PropertyRow kOperation[] = {
    Trimmed(u"Foundation.Core.Operation.specification", StoreBy<&IUMLOperation::put_specification>),
    Value(u"Foundation.Core.Operation.concurrency", StoreBy<&IUMLOperation::put_concurrency>),
    ExactFlag(u"Foundation.Core.Operation.isPolymorphic", StoreBy<&IUMLOperation::put_isPolymorphic>),
    Reference(u"Foundation.Core.Operation.method", OperationAssn),
    Reference(u"Foundation.Core.Operation.realization", OperationAssn),  // the writer's spelling
};
constexpr PropertyRow kMethod[] = {
    Expression(u"Foundation.Core.Method.body", u"Procedure", StoreBy<&IUMLMethod::SetBody>, false),
    Reference(u"Foundation.Core.Method.specification", MethodAssn),
};
constexpr PropertyRow kParameter[] = {
    Expression(u"Foundation.Core.Parameter.defaultValue", u"", StoreBy<&IUMLParameter::SetDefaultValue>),
    Value(u"Foundation.Core.Parameter.kind", StoreBy<&IUMLParameter::put_kind>),
    Reference(u"Foundation.Core.Parameter.type", ParamAssn),
    Ignored(u"Foundation.Core.Parameter.behavioralFeature"),
};
constexpr PropertyRow kAssociation[] = {
    Contains(u"Foundation.Core.Association.connection", ConnectionComposition),
};
constexpr PropertyRow kAssociationRole[] = {
    Multiplicity(u"Behavioral_Elements.Collaborations.AssociationRole.multiplicity",
                 StoreBy<&IUMLAssociationRole::SetMultiplicity>),
    Reference(u"Behavioral_Elements.Collaborations.AssociationRole.base", AssociationRoleAssn),
};
constexpr PropertyRow kAssociationEnd[] = {
    Flag(u"Foundation.Core.AssociationEnd.isNavigable", StoreBy<&IUMLAssociationEnd::put_isNavigable>),
    Flag(u"Foundation.Core.AssociationEnd.isOrdered", StoreBy<&IUMLAssociationEnd::put_isOrdered>),
    Value(u"Foundation.Core.AssociationEnd.aggregation", StoreBy<&IUMLAssociationEnd::put_aggregation>),
    Multiplicity(u"Foundation.Core.AssociationEnd.multiplicity", StoreBy<&IUMLAssociationEnd::SetMultiplicity>),
    Value(u"Foundation.Core.AssociationEnd.changeable", StoreBy<&IUMLAssociationEnd::put_changeable>),
    Value(u"Foundation.Core.AssociationEnd.targetScope", StoreBy<&IUMLAssociationEnd::put_targetScope>),
    Reference(u"Foundation.Core.AssociationEnd.type", AssociationEndAssn),
    Reference(u"Foundation.Core.AssociationEnd.specification", AssociationEndAssn),
    Contains(u"Foundation.Core.AssociationEnd.qualifier", QualifierComposition),
};
constexpr PropertyRow kAssociationEndRole[] = {
    Reference(u"Behavioral_Elements.Collaborations.AssociationEndRole.base", AssociationEndRoleAssn),
};
constexpr PropertyRow kSubsystem[] = {
    Flag(u"Model_Management.Subsystem.isInstantiable", StoreBy<&IUMLSubsystem::put_isInstantiable>),
};
constexpr PropertyRow kComponent[] = {
    Reference(u"Foundation.Auxiliary_Elements.Component.implements", ComponentAssn),
};
constexpr PropertyRow kStereotype[] = {
    Trimmed(u"Foundation.Extension_Mechanisms.Stereotype.baseClass", StoreBy<&IUMLStereotype::put_baseClass>),
    Ignored(u"Foundation.Extension_Mechanisms.Stereotype.extendedElement"),
    Ignored(u"Foundation.Extension_Mechanisms.Stereotype.icon"),
};
constexpr PropertyRow kUseCase[] = {
    {.tag = u"Behavioral_Elements.Use_Cases.UseCase.extensionPoint", .form = Form::ExtensionPoints},
};
constexpr PropertyRow kDependency[] = {
    Text(u"Foundation.Core.Dependency.description", StoreBy<&IUMLDependency::put_description>),
    Reference(u"Foundation.Core.Dependency.client", DependencyAssn),
    Reference(u"Foundation.Core.Dependency.supplier", DependencyAssn),
    Contains(u"Foundation.Core.Dependency.dependency", DependencyComposition),
    Contains(u"Foundation.Core.Dependency.subDependencies", DependencyComposition),  // the writer's spelling
};
constexpr PropertyRow kBinding[] = {
    Contains(u"Foundation.Auxiliary_Elements.Binding.argument", ArgumentComposition),
};
constexpr PropertyRow kConstraint[] = {
    Expression(u"Foundation.Core.Constraint.body", u"Boolean", StoreBy<&IUMLConstraint::SetBody>, false),
    Reference(u"Foundation.Core.Constraint.constrainedElement", ConstraintAssn),
};
constexpr PropertyRow kEnumeration[] = {
    Contains(u"Foundation.Data_Types.Enumeration.literal", LiteralComposition),
};
constexpr PropertyRow kCollaboration[] = {
    Reference(u"Behavioral_Elements.Collaborations.Collaboration.representedClassifier", CollaborationAssn),
    Reference(u"Behavioral_Elements.Collaborations.Collaboration.representedOperation", CollaborationAssn),
    Reference(u"Behavioral_Elements.Collaborations.Collaboration.constrainingElement", CollaborationAssn),
    Contains(u"Behavioral_Elements.Collaborations.Collaboration.interaction", InteractionComposition),
};
constexpr PropertyRow kInteraction[] = {
    Contains(u"Behavioral_Elements.Collaborations.Interaction.message", MessageComposition),
    Ignored(u"Behavioral_Elements.Collaborations.Interaction.context"),
};
constexpr PropertyRow kMessage[] = {
    Reference(u"Behavioral_Elements.Collaborations.Message.predecessor", MessageAssn),
    Reference(u"Behavioral_Elements.Collaborations.Message.message", MessageAssn),
    Reference(u"Behavioral_Elements.Collaborations.Message.action", MessageAssn),
    Reference(u"Behavioral_Elements.Collaborations.Message.activator", MessageAssn),
    Reference(u"Behavioral_Elements.Collaborations.Message.receiver", MessageAssn),
    Reference(u"Behavioral_Elements.Collaborations.Message.sender", MessageAssn),
    Ignored(u"Behavioral_Elements.Collaborations.Message.interaction"),
};
constexpr PropertyRow kAction[] = {
    Expression(u"Behavioral_Elements.Common_Behavior.Action.recurrence", u"", StoreBy<&IUMLAction::SetRecurrence>),
    Expression(u"Behavioral_Elements.Common_Behavior.Action.target", u"ObjectSet", StoreBy<&IUMLAction::SetTarget>),
    Flag(u"Behavioral_Elements.Common_Behavior.Action.isAsynchronous", StoreBy<&IUMLAction::put_isAsynchronous>),
    Trimmed(u"Behavioral_Elements.Common_Behavior.Action.script", StoreBy<&IUMLAction::put_script>),
    Reference(u"Behavioral_Elements.Common_Behavior.Action.request", ActionAssn),
    Ignored(u"Behavioral_Elements.Common_Behavior.Action.message"),
    Ignored(u"Behavioral_Elements.Common_Behavior.Action.actionSequence"),
    Contains(u"Behavioral_Elements.Common_Behavior.Action.actualArgument", ActualArgumentComposition),
    Value(u"Behavioral_Elements.Common_Behavior.CallAction.mode", StoreBy<&IUMLCallAction::put_mode>, u"UMLCallAction"),
    Text(u"Behavioral_Elements.Common_Behavior.UninterpretedAction.body", StoreBy<&IUMLUninterpretedAction::put_body>,
         u"UMLUninterpretedAction"),
    Reference(u"Behavioral_Elements.Common_Behavior.CreateAction.instantiation", ActionAssn, u"UMLCreateAction"),
    // the writer's spelling of the same row
    Reference(u"Behavioral_Elements.Common_Behavior.CallAction.instantiation", ActionAssn, u"UMLCreateAction"),
};
constexpr PropertyRow kStateMachine[] = {
    Reference(u"Behavioral_Elements.State_Machines.StateMachine.context", StateMachineAssn),
    Contains(u"Behavioral_Elements.State_Machines.StateMachine.top", TopComposition),
    Contains(u"Behavioral_Elements.State_Machines.StateMachine.transitions", TransitionsComposition),
};
constexpr PropertyRow kActivityModel[] = {
    Contains(u"Behavioral_Elements.State_Machines.ActivityModel.partition", PartitionComposition),
};
constexpr PropertyRow kPartition[] = {
    Reference(u"Behavioral_Elements.State_Machines.Partition.contents", PartitionAssn),
    Ignored(u"Behavioral_Elements.State_Machines.Partition.activityModel"),
};
constexpr PropertyRow kStateVertex[] = {
    Reference(u"Behavioral_Elements.State_Machines.StateVertex.outgoing", StateVertexAssn),
    Reference(u"Behavioral_Elements.State_Machines.StateVertex.incoming", StateVertexAssn),
    Ignored(u"Behavioral_Elements.State_Machines.StateVertex.parent"),
    Value(u"Behavioral_Elements.State_Machines.PseudoState.kind", StorePseudostateKind),
    Flag(u"Behavioral_Elements.State_Machines.CompositeState.isConcurrent",
         StoreBy<&IUMLCompositeState::put_isConcurrent>),
    Reference(u"Behavioral_Elements.State_Machines.State.classifierInState", StateVertexAssn),
    Ignored(u"Behavioral_Elements.State_Machines.State.stateMachine"),
    Reference(u"Behavioral_Elements.State_Machines.State.deferredEvent", StateVertexAssn),
    Reference(u"Behavioral_Elements.State_Machines.SubmachineState.stateMachine", StateVertexAssn),
    Reference(u"Behavioral_Elements.State_Machines.ObjectFlowState.typeState", StateVertexAssn),
    Contains(u"Behavioral_Elements.State_Machines.State.internalTransition", InternalTransitionComposition,
             &IID_IUMLState),
    Contains(u"Behavioral_Elements.State_Machines.State.entry", EntryComposition, &IID_IUMLState),
    Contains(u"Behavioral_Elements.State_Machines.State.exit", ExitComposition, &IID_IUMLState),
    Contains(u"Behavioral_Elements.State_Machines.CompositeState.substate", SubstateComposition,
             &IID_IUMLCompositeState),
};
constexpr PropertyRow kTransition[] = {
    Reference(u"Behavioral_Elements.State_Machines.Transition.source", TransitionAssn),
    Reference(u"Behavioral_Elements.State_Machines.Transition.target", TransitionAssn),
    Reference(u"Behavioral_Elements.State_Machines.Transition.trigger", TransitionAssn),
    Ignored(u"Behavioral_Elements.State_Machines.Transition.statemachine"),
    Ignored(u"Behavioral_Elements.State_Machines.Transition.state"),
    Contains(u"Behavioral_Elements.State_Machines.Transition.guard", GuardComposition),
    Contains(u"Behavioral_Elements.State_Machines.Transition.effect", EffectComposition),
};
constexpr PropertyRow kGuard[] = {
    Expression(u"Behavioral_Elements.State_Machines.Guard.expression", u"Boolean", StoreBy<&IUMLGuard::SetExpression>),
    Ignored(u"Behavioral_Elements.State_Machines.Guard.transition"),
};
constexpr PropertyRow kActionSequence[] = {
    Ignored(u"Behavioral_Elements.Common_Behavior.ActionSequence.transition"),
    Ignored(u"Behavioral_Elements.Common_Behavior.ActionSequence.state"),
    Ignored(u"Behavioral_Elements.Common_Behavior.ActionSequence.state2"),
    Contains(u"Behavioral_Elements.Common_Behavior.ActionSequence.action", ActionComposition),
};
constexpr PropertyRow kEvent[] = {
    Expression(u"Behavioral_Elements.State_Machines.TimeEvent.duration", u"Time", StoreBy<&IUMLTimeEvent::SetDuration>),
    Expression(u"Behavioral_Elements.State_Machines.ChangeEvent.changeExpression", u"Boolean",
               StoreBy<&IUMLChangeEvent::SetChangeExpression>),
    Ignored(u"Behavioral_Elements.State_Machines.Event.state"),
    Ignored(u"Behavioral_Elements.State_Machines.Event.transition"),
    Reference(u"Behavioral_Elements.State_Machines.SignalEvent.signal", EventAssn),
    Reference(u"Behavioral_Elements.State_Machines.CallEvent.operation", EventAssn),
};
constexpr PropertyRow kRequest[] = {
    Ignored(u"Behavioral_Elements.Common_Behavior.Request.action"),
    Ignored(u"Behavioral_Elements.Common_Behavior.Request.messageInstance"),
};
constexpr PropertyRow kSignal[] = {
    Reference(u"Behavioral_Elements.Common_Behavior.Signal.reception", SignalAssn),
    Ignored(u"Behavioral_Elements.Common_Behavior.Signal.occurrence"),
    Contains(u"Behavioral_Elements.Common_Behavior.Signal.parameter", ParameterComposition),
};
constexpr PropertyRow kException[] = {
    Reference(u"Behavioral_Elements.Common_Behavior.Exception.context", ExceptionAssn),
};
constexpr PropertyRow kArgument[] = {
    Expression(u"Behavioral_Elements.Common_Behavior.Argument.value", u"", StoreBy<&IUMLArgument::SetValue>),
    Ignored(u"Behavioral_Elements.Common_Behavior.Argument.action"),
};

constexpr std::span<const PropertyRow> kClassifier2 = std::span(kClassifier).first(std::size(kClassifier) - 1);

bool IsAcceptedExtender(std::u16string_view extender) {
  const std::vector<std::u16string>& extenders = State().gExtenders;
  return std::find(extenders.begin(), extenders.end(), extender) != extenders.end();
}

void Name(vendle::IXMLDOMElement& child, IUnknown& target, const std::u16string_view* prefix) {
  const ComPtr<IUMLModelElement> element = View<IUMLModelElement>(target);
  const std::u16string name = TrimString(dom::Text(child));
  Put(*element, &IUMLModelElement::put_name, name);
  const std::u16string joined =
      prefix != nullptr ? std::u16string(*prefix) : Get(*element, &IUMLModelElement::get_qualifiedName);
  const std::u16string shown = name.empty() ? u"<unnamed>" : name;
  Put(*element, &IUMLModelElement::put_qualifiedName, joined.empty() ? shown : joined + u"::" + shown);
}

// Runs the row on the child; false when the row turns out not to apply.
bool Apply(const PropertyRow& row, vendle::IXMLDOMElement& child, IUnknown& target, const std::u16string_view* prefix) {
  Stored value;
  switch (row.form) {
    case Form::Name:
      Name(child, target, prefix);
      return true;
    case Form::Value:
      value.text = dom::Attribute(child, u"xmi.value");
      break;
    case Form::Flag:
      value.flag = platform::win::LCase(dom::Attribute(child, u"xmi.value")) == u"true";
      break;
    case Form::ExactFlag:
      value.flag = dom::Attribute(child, u"xmi.value") == u"true";
      break;
    case Form::Text:
      value.text = dom::Text(child);
      break;
    case Form::Trimmed:
      value.text = TrimString(dom::Text(child));
      break;
    case Form::Multiplicity: {
      // An empty text (what is written for no multiplicity) sets none.
      const std::u16string text = TrimString(dom::Text(child));
      if (text.empty()) return true;
      const ComPtr<IUMLMultiplicity> multiplicity = NewObject<IUMLMultiplicity>(CLSID_UMLMultiplicity);
      ParseMultiplicity(*multiplicity, text);
      value.object = multiplicity.Get();
      row.store(target, value);
      return true;
    }
    case Form::Expression: {
      const ComPtr<IUMLExpression> expression = ExpressionValue(child, row.kind);
      if (!expression) return false;
      if (row.trimBody) {
        Put(*expression, &IUMLExpression::put_body, TrimString(Get(*expression, &IUMLExpression::get_body)));
      }
      value.object = expression.Get();
      row.store(target, value);
      return true;
    }
    case Form::Reference:
      ReadReferences(*row.reference, child, target);
      return true;
    case Form::Containment:
      if (row.view != nullptr) {
        void* viewed = nullptr;
        Check(target.QueryInterface(*row.view, &viewed));
        static_cast<IUnknown*>(viewed)->Release();
      }
      return ReadContainment(*row.containment, child, target);
    case Form::Extension:
      if (IsAcceptedExtender(dom::Attribute(child, u"xmi.extender"))) {
        Put(*View<IUMLModelElement>(target), &IUMLModelElement::put_extensionId, XMI_Reference(child));
      }
      return true;
    case Form::ExtensionPoints:
      ExtensionPointValue(child, *View<IUMLUseCase>(target), TrimString(dom::Text(child)));
      return true;
    case Form::Ignored:
      return true;
  }
  row.store(target, value);
  return true;
}

}  // namespace

const PropertyReader ModelElementSymbol{u"ModelElementSymbol", {}, kModelElement, true};
const PropertyReader ModelElementSymbol2{u"ModelElementSymbol2", {}, kModelElement};
const PropertyReader NamespaceSymbol{u"NamespaceSymbol", {}, kNamespace};
const PropertyReader NamespaceSymbol2{u"NamespaceSymbol2", {&ModelElementSymbol2}, kNamespace};
const PropertyReader GeneralizableElementSymbol{u"GeneralizableElementSymbol", {}, kGeneralizableElement};
const PropertyReader GeneralizableElementSymbol2{u"GeneralizableElementSymbol2", {&NamespaceSymbol2},
                                                 kGeneralizableElement};
const PropertyReader ClassifierSymbol{u"ClassifierSymbol", {}, kClassifier};
const PropertyReader ClassifierSymbol2{u"ClassifierSymbol2", {&GeneralizableElementSymbol2}, kClassifier2};
const PropertyReader GeneralizationSymbol{u"GeneralizationSymbol", {}, kGeneralization};
const PropertyReader ClassSymbol{u"ClassSymbol", {&ClassifierSymbol2}, kClass};
const PropertyReader ClassifierInStateSymbol{u"ClassifierInStateSymbol", {&ClassifierSymbol2}, kClassifierInState};
const PropertyReader NodeSymbol{u"NodeSymbol", {&ClassifierSymbol2}, kNode};
const PropertyReader ClassifierRoleSymbol{u"ClassifierRoleSymbol", {&ClassifierSymbol2}, kClassifierRole};
const PropertyReader FeatureSymbol{u"FeatureSymbol", {}, kFeature};
const PropertyReader AttributeSymbol{u"AttributeSymbol", {}, kAttribute};
const PropertyReader BehavioralFeatureSymbol{u"BehavioralFeatureSymbol", {}, kBehavioralFeature};
const PropertyReader OperationSymbol{u"OperationSymbol", {}, kOperation};
const PropertyReader MethodSymbl{u"MethodSymbl", {}, kMethod};
const PropertyReader ParameterSymbol{u"ParameterSymbol", {&ModelElementSymbol2}, kParameter};
const PropertyReader AssociationSymbol{u"AssociationSymbol", {&GeneralizableElementSymbol2}, kAssociation};
const PropertyReader AssociationRoleSymbol{u"AssociationRoleSymbol", {&AssociationSymbol}, kAssociationRole};
const PropertyReader AssociationEndSymbol{u"AssociationEndSymbol", {&ModelElementSymbol2}, kAssociationEnd};
const PropertyReader AssociationEndRoleSymbol{u"AssociationEndRoleSymbol", {&AssociationEndSymbol},
                                              kAssociationEndRole};
const PropertyReader SubsystemSymbol{u"SubsystemSymbol", {}, kSubsystem};
const PropertyReader ComponentSymbol{u"ComponentSymbol", {}, kComponent};
const PropertyReader StereotypeSymbol{u"StereotypeSymbol", {}, kStereotype};
const PropertyReader UseCaseSymbol{u"UseCaseSymbol", {}, kUseCase};
const PropertyReader DependencySymbol2{u"DependencySymbol2", {&ModelElementSymbol2}, kDependency};
const PropertyReader BindingSymbol{u"BindingSymbol", {&DependencySymbol2}, kBinding};
const PropertyReader ConstraintSymbol{u"ConstraintSymbol", {}, kConstraint};
const PropertyReader EnumerationSymbol{u"EnumerationSymbol", {}, kEnumeration};
const PropertyReader CollaborationSymbol{u"CollaborationSymbol", {&NamespaceSymbol2}, kCollaboration};
const PropertyReader InteractionSymbol{u"InteractionSymbol", {&ModelElementSymbol2}, kInteraction};
const PropertyReader MessageSymbol{u"MessageSymbol", {&ModelElementSymbol2}, kMessage};
const PropertyReader ActionSymbol{u"ActionSymbol", {&ModelElementSymbol2}, kAction};
const PropertyReader StateMachineSymbol{u"StateMachineSymbol", {&ModelElementSymbol2}, kStateMachine};
const PropertyReader ActivityModelSymbol{u"ActivityModelSymbol", {&StateMachineSymbol}, kActivityModel};
const PropertyReader PartitionSymbol{u"PartitionSymbol", {&ModelElementSymbol2}, kPartition};
const PropertyReader StateVertexSymbol{u"StateVertexSymbol", {&ModelElementSymbol2}, kStateVertex};
const PropertyReader TransitionSymbol{u"TransitionSymbol", {&ModelElementSymbol2}, kTransition};
const PropertyReader GuardSymbol{u"GuardSymbol", {&ModelElementSymbol2}, kGuard};
const PropertyReader ActionSequenceSymbol{u"ActionSequenceSymbol", {&ModelElementSymbol2}, kActionSequence};
const PropertyReader EventSymbol{u"EventSymbol", {&ModelElementSymbol2}, kEvent};
const PropertyReader RequestSymbol{u"RequestSymbol", {}, kRequest};
const PropertyReader SignalSymbol{u"SignalSymbol", {&GeneralizableElementSymbol2, &RequestSymbol}, kSignal};
const PropertyReader ExceptionSymbol{u"ExceptionSymbol", {&SignalSymbol}, kException};
const PropertyReader ArgumentSymbol{u"ArgumentSymbol", {}, kArgument};

bool ReadProperty(const PropertyReader& reader, vendle::IXMLDOMElement& child, IUnknown& target,
                  std::u16string_view prefix) {
  for (const PropertyReader* parent : reader.parents) {
    if (parent != nullptr && ReadProperty(*parent, child, target)) return true;
  }
  std::u16string tag;
  Statement(reader.name, [&] { tag = dom::TagName(child); });
  const auto row = std::find_if(reader.rows.begin(), reader.rows.end(), [&](const PropertyRow& r) { return r.tag == tag; });
  if (row == reader.rows.end()) return false;
  bool answer = true;
  Statement(reader.name, [&] {
    if (!row->onlyFor.empty() && !IsUMLType(target, row->onlyFor)) {
      answer = false;
      return;
    }
    answer = Apply(*row, child, target, reader.takesPrefix ? &prefix : nullptr);
  });
  return answer;
}

}  // namespace palmund::pass1
